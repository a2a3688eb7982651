// Prints a generated file.
#pragma once

#include <string>

#include "model/model.h"

namespace quelt::gen {

std::string emit_file(const PackageFile &file);

}  // namespace quelt::gen
