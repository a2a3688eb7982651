// Prints a generated file.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace quelt::gen {

std::string emit_file(const PackageFile &file);

// A package file's name and the module it belongs in (its package's scope).
struct PackageModule {
  std::vector<std::string> scope;
  std::string file;
};

// `pub mod a { pub mod b { include!("a.b.rs"); } }` for every package, modules in name order;
// with `register`, a function that calls every package's `register`.
std::string emit_include_file(const std::vector<PackageModule> &packages, bool register_all);

}  // namespace quelt::gen
