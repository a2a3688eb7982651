// The references of generated code into files that no one generates. protoc, as libprotobuf
// writes it, compiles only the files it is asked for; a type of another file is then named by a
// module path that exists only if that file is generated too (or mapped by `extern_path`).
#pragma once

#include <google/protobuf/descriptor.h>

#include <vector>

#include "naming/names.h"
#include "options/options.h"
#include "support/result.h"

namespace quelt::gen {

// Fails when code generated for `files` would name a type of a file outside `files` that no
// extern path maps: one line for each importing file and missing file, naming the first
// element that refers to it and the two ways out.
Status check_imports(const std::vector<const pb::FileDescriptor *> &files, const Names &names,
                     const Options &options);

}  // namespace quelt::gen
