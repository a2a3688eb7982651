// The walk over the descriptors of one package: every element becomes its item of the generated
// file, named by `Names` and typed by the mapping. What quelt cannot express (extensions,
// services) is skipped with a warning that names it.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "naming/names.h"
#include "options/options.h"
#include "support/result.h"

namespace quelt::gen {

// `files`: the files of one package that are to be generated. Warnings are appended to
// `warnings`, each a line such as `a.proto:3:1: warning: ...`. A failure also names
// the element.
Result<PackageFile> walk_package(const std::vector<const pb::FileDescriptor *> &files,
                                 const Names &names, const Options &options,
                                 std::vector<std::string> &warnings);

// `a.b.rs` for the package `a.b`, `_.rs` for files without a package.
std::string package_file_name(const std::string &package);

}  // namespace quelt::gen
