// Accessor methods of scalar fields: enumeration fields convert between the stored `i32` and
// the enum, optional fields give their default when unset.
#include "field/accessors.h"
#include "field/scalar/scalar.h"
#include "syntax/builder.h"

namespace quelt::field::scalar {
namespace {

// `{}` takes the field's name; the one text serves both setter templates below.
constexpr std::string_view kSetDoc = "Sets `{}` to the provided enum value.";

}  // namespace

// Non-enumeration fields that are not optional yield no value here, since no accessor is generated
// for them. For a named enumeration field `color` the getter is `color` and the setter
// `set_color`; a list gets `push_color` in place of a setter.
std::optional<Code> Field::methods(const TokenStream &ident) const {
  const AccessorName name = accessor_name(ident);
  // A tuple struct's field `0` gets `get_0`; a named field's getter is the field's own name.
  const Code get = name.positional ? Code{prefixed_ident("get_", name)} : ident;
  // Packing changes only the wire form: both kinds store a `Vec`, so they share the same
  // accessors.
  const bool repeated = kind == Kind::Repeated || kind == Kind::Packed;

  if (ty.kind() != Ty::Enumeration) {
    // This test also guards the dereference of `default_value_` below, which repeated and packed
    // fields do not have.
    if (kind != Kind::Optional) return std::nullopt;
    // A string or bytes value is lent as its `str` or `[u8]`.
    return quote(
        ty.is_numeric()
            ? "$doc #[inline] pub fn $get(&self) -> $ref_ty { self.$field.unwrap_or($default) }"
            : "$doc #[inline] pub fn $get(&self) -> $ref_ty {"
              "  self.$field.as_deref().unwrap_or($default)"
              "}",
        {{"doc", doc_attr(fill("Returns the value of `{}`, or the default value if `{}` is unset.",
                               name.name))},
         {"get", get},
         {"ref_ty", ty.rust_ref_type()},
         {"field", ident},
         {"default", default_value_->to_tokens()}});
  }

  const Code &Enum = ty.enum_path().tokens;
  // Lists must return before the code below, which dereferences `default_value_`.
  if (repeated) {
    // `filter_map` drops each number that `from_i32` turns down, so the iterator can yield fewer
    // items than the list holds: with variants 0 and 1, a stored `[0, 7, 1]` yields two values,
    // while the 7 stays in the field. The return type spells out a `fn` pointer because the type
    // of `from_i32` itself cannot be named there.
    return quote(
        "$iter_doc #[inline] pub fn $get(&self) -> ::core::iter::FilterMap<"
        "  ::core::iter::Cloned<::core::slice::Iter<i32>>,"
        "  fn(i32) -> ::core::option::Option<$Enum>,"
        "> {"
        "  self.$field.iter().cloned().filter_map($Enum::from_i32)"
        "}"
        "$push_doc #[inline] pub fn $push(&mut self, value: $Enum) { self.$field.push(value as "
        "i32); }",
        {{"iter_doc", doc_attr(fill("Returns an iterator which yields the valid enum values "
                                    "contained in `{}`.",
                                    name.name))},
         {"get", get},
         {"Enum", Enum},
         {"field", ident},
         {"push_doc", doc_attr(fill("Appends the provided enum value to `{}`.", name.name))},
         {"push", {prefixed_ident("push_", name)}}});
  }

  // Plain and required fields both store a bare `i32`, so they share the other template.
  const bool optional = kind == Kind::Optional;
  // In the optional getter `and_then` folds unset and unknown numbers into one `None`: a stored
  // `Some(7)` without a variant 7 reads as the default, yet the field keeps its 7. The default
  // comes from `to_tokens`, as in `Color::Red`, because `unwrap_or` works on the enum here; the
  // `i32` form of `typed` would not compile.
  return quote(
      optional ? "$get_doc #[inline] pub fn $get(&self) -> $Enum {"
                 "  self.$field.and_then($Enum::from_i32).unwrap_or($default)"
                 "}"
                 "$set_doc #[inline] pub fn $set(&mut self, value: $Enum) {"
                 "  self.$field = ::core::option::Option::Some(value as i32);"
                 "}"
               : "$get_doc #[inline] pub fn $get(&self) -> $Enum {"
                 "  $Enum::from_i32(self.$field).unwrap_or($default)"
                 "}"
                 "$set_doc #[inline] pub fn $set(&mut self, value: $Enum) { self.$field = value as "
                 "i32; }",
      {{"get_doc",
        doc_attr(fill(optional ? "Returns the enum value of `{}`, or the default if the field "
                                 "is unset or set to an invalid enum value."
                               : "Returns the enum value of `{}`, or the default if the field "
                                 "is set to an invalid enum value.",
                      name.name))},
       {"get", get},
       {"Enum", Enum},
       {"field", ident},
       {"default", default_value_->to_tokens()},
       {"set_doc", doc_attr(fill(kSetDoc, name.name))},
       {"set", {prefixed_ident("set_", name)}}});
}

}  // namespace quelt::field::scalar
