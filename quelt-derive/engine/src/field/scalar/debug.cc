// How the generated `Debug` prints a scalar field: enumeration values by their variant's name,
// everything else through its own `Debug`.
#include "field/scalar/scalar.h"
#include "syntax/builder.h"

namespace quelt::field::scalar {

Code Field::debug(const Code &ident) const {
  if (ty.kind() != Ty::Enumeration) return quote("&$ident", {{"ident", ident}});
  // The runtime's one wrapper serves the stored `i32`, `Option<i32>` and `Vec<i32>` alike.
  return quote("&::quelt::__private::EnumDebug(&$ident, $Enum::from_i32)",
               {{"ident", ident}, {"Enum", ty.enum_path().tokens}});
}

}  // namespace quelt::field::scalar
