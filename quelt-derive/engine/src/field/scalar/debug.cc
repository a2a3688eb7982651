// How the generated `Debug` prints a scalar field: enumeration values by their variant's name,
// everything else through its own `Debug`.
#include "field/scalar/scalar.h"
#include "syntax/builder.h"

namespace quelt::field::scalar {

TokenStream Field::debug_inner(const TokenStream &wrap_name) const {
  if (ty.kind() != Ty::Enumeration) {
    return quote("fn $wrap<T>(v: T) -> T { v }", {{"wrap", wrap_name}});
  }
  // The arms name `Option`'s variants by path: bare `None` or `Some` would pick up whatever the
  // user's module calls by those names.
  return quote(
      "struct $wrap<'a>(&'a i32);"
      "impl<'a> ::core::fmt::Debug for $wrap<'a> {"
      "  fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
      "    match $Enum::from_i32(*self.0) {"
      "      ::core::option::Option::None => ::core::fmt::Debug::fmt(&self.0, f),"
      "      ::core::option::Option::Some(en) => ::core::fmt::Debug::fmt(&en, f),"
      "    }"
      "  }"
      "}",
      {{"wrap", wrap_name}, {"Enum", ty.enum_path().tokens}});
}

TokenStream Field::debug(const TokenStream &wrapper) const {
  switch (kind) {
    case Kind::Plain:
    case Kind::Required:
      return debug_inner(wrapper);
    case Kind::Optional:
      return quote(
          "struct $wrapper<'a>(&'a ::core::option::Option<$inner_ty>);"
          "impl<'a> ::core::fmt::Debug for $wrapper<'a> {"
          "  fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
          "    $inner"
          "    ::core::fmt::Debug::fmt(&self.0.as_ref().map(Inner), f)"
          "  }"
          "}",
          {{"wrapper", wrapper},
           {"inner_ty", ty.rust_type()},
           {"inner", debug_inner(quote("Inner"))}});
    case Kind::Repeated:
    case Kind::Packed:
      return quote(
          "struct $wrapper<'a>(&'a ::quelt::alloc::vec::Vec<$inner_ty>);"
          "impl<'a> ::core::fmt::Debug for $wrapper<'a> {"
          "  fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
          "    let mut vec_builder = f.debug_list();"
          "    for v in self.0 {"
          "      $inner"
          "      vec_builder.entry(&Inner(v));"
          "    }"
          "    vec_builder.finish()"
          "  }"
          "}",
          {{"wrapper", wrapper},
           {"inner_ty", ty.rust_type()},
           {"inner", debug_inner(quote("Inner"))}});
  }
  return {};
}

}  // namespace quelt::field::scalar
