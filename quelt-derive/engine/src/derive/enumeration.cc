// The Enumeration derive: `is_valid`, `from_i32`, `Default` and `From<Enum> for i32` for a
// C-like enum whose every variant has an explicit discriminant.
#include <string>
#include <vector>

#include "derive/derive.h"
#include "derive/impl_item.h"
#include "syntax/builder.h"
#include "syntax/declaration.h"

namespace quelt {

Result<Code> try_enumeration(const TokenStream &input) {
  QUELT_TRY_ASSIGN(const Declaration decl, parse_declaration(input));
  if (decl.kind == BodyKind::Struct) return Error("Enumeration can not be derived for a struct");
  if (decl.kind == BodyKind::Union) return Error("Enumeration can not be derived for a union");

  const Code name = {decl.name};
  Code valid_arms;
  Code from_arms;
  for (const Variant &v : decl.variants) {
    if (v.fields.style != FieldsStyle::Unit) {
      return Error("Enumeration variants may not have fields");
    }
    if (!v.discriminant) return Error("Enumeration variants must have a disriminant");
    append(valid_arms, quote("$d => true,", {{"d", *v.discriminant}}));
    append(from_arms, quote("$d => ::core::option::Option::Some($name::$variant),",
                            {{"d", *v.discriminant}, {"name", name}, {"variant", {v.name}}}));
  }
  if (decl.variants.empty()) return Error::stop("Enumeration must have at least one variant");

  const std::string enum_name = decl.name.ident_source();
  const Code is_valid_doc = {
      make_string_lit("Returns `true` if `value` is a variant of `" + enum_name + "`.")};
  const Code from_i32_doc = {make_string_lit("Converts an `i32` to a `" + enum_name +
                                             "`, or `None` if `value` is not a valid variant.")};
  const Generics &g = decl.generics;
  // The enum as a type. Signatures name it with its generic arguments, so that an enum with
  // (const) parameters gets code that compiles; for the usual enum this is just its name.
  Code ty = name;
  append(ty, g.ty_generics);

  Code out = impl_item(
      decl, {},
      quote("#[doc = $is_valid_doc]"
            "pub fn is_valid(value: i32) -> bool { match value { $valid_arms _ => false, } }"
            "#[doc = $from_i32_doc]"
            "pub fn from_i32(value: i32) -> ::core::option::Option<$ty> {"
            "  match value { $from_arms _ => ::core::option::Option::None, }"
            "}",
            {{"ty", ty},
             {"is_valid_doc", is_valid_doc},
             {"from_i32_doc", from_i32_doc},
             {"valid_arms", valid_arms},
             {"from_arms", from_arms}}));
  append(out,
         impl_item(decl, quote("::core::default::Default"),
                   quote("fn default() -> $ty { $name::$first }",
                         {{"name", name}, {"ty", ty}, {"first", {decl.variants.front().name}}})));
  // `#[allow(deprecated)]` here too: a deprecated enum or variant must not warn at the derive.
  append(out,
         quote("#[allow(deprecated)] impl $impl_generics ::core::convert::From::<$ty> for i32 "
               "$where_clause {"
               "  fn from(value: $ty) -> i32 { value as i32 }"
               "}",
               {{"impl_generics", g.impl_generics}, {"where_clause", g.where_clause}, {"ty", ty}}));
  append(out, impl_item(decl, quote("::core::convert::TryFrom<i32>"),
                        quote("type Error = ::quelt::UnknownEnumValue;"
                              "fn try_from(value: i32) -> ::core::result::Result<$ty, "
                              "::quelt::UnknownEnumValue> {"
                              "  $name::from_i32(value).ok_or(::quelt::UnknownEnumValue(value))"
                              "}",
                              {{"ty", ty}, {"name", name}})));
  // What a field's `enumeration = "..."` requires of the enum it names.
  append(out, impl_item(decl, quote("::quelt::Enumeration"), {}));
  return out;
}

}  // namespace quelt
