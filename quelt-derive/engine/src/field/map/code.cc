// The generated code of a map field. The runtime's map modules do the work per entry; the code
// here hands them the key's and the value's encode, length and merge functions as values.
#include <string>

#include "field/accessors.h"
#include "field/map/map.h"
#include "field/scalar/default_value.h"
#include "syntax/builder.h"

namespace quelt::field::map {
namespace {

// The type of an enumeration value, which travels as its `i32`; nullptr for other values.
const Ty *enum_value(const ValueTy &value_ty) {
  const Ty *ty = value_ty.scalar_ty();
  return ty != nullptr && ty->kind() == Ty::Enumeration ? ty : nullptr;
}

// A missing enumeration value is the enum's default: `$Enum::default() as i32`.
TokenStream enum_default(const Ty &ty) { return scalar::DefaultValue::new_value(ty).typed(); }

TokenStream function(const TokenTree &module, std::string_view name) {
  return quote("::quelt::encoding::$module::$name",
               {{"module", {module}}, {"name", {make_ident(name)}}});
}

// The runtime module of the value: `message`, `int32` for enumerations, else the scalar's.
TokenTree value_module(const ValueTy &value_ty) {
  if (const Ty *ty = value_ty.scalar_ty()) return ty->module();
  return make_ident("message");
}

}  // namespace

TokenStream Field::encode(const TokenStream &ident) const {
  const TokenTree key = key_ty.module();
  const TokenTree value = value_module(value_ty);
  if (const Ty *enum_ty = enum_value(value_ty)) {
    return quote(
        "::quelt::encoding::$module::encode_with_default("
        "  $KE, $KL, $VE, $VL, &($default), $tag, &$ident, buf,"
        ");",
        {{"module", {map_ty.module()}},
         {"KE", function(key, "encode")},
         {"KL", function(key, "encoded_len")},
         {"VE", function(value, "encode")},
         {"VL", function(value, "encoded_len")},
         {"default", enum_default(*enum_ty)},
         {"tag", make_uint(tag, "u32")},
         {"ident", ident}});
  }
  return quote("::quelt::encoding::$module::encode($KE, $KL, $VE, $VL, $tag, &$ident, buf,);",
               {{"module", {map_ty.module()}},
                {"KE", function(key, "encode")},
                {"KL", function(key, "encoded_len")},
                {"VE", function(value, "encode")},
                {"VL", function(value, "encoded_len")},
                {"tag", make_uint(tag, "u32")},
                {"ident", ident}});
}

TokenStream Field::merge(const TokenStream &ident) const {
  const TokenTree key = key_ty.module();
  const TokenTree value = value_module(value_ty);
  TokenStream call;
  // `ident` is passed unchanged, as every kind does: it is a mutable reference already (a
  // `&mut` of it would need a mutable binding, which a oneof's match arm does not have).
  if (const Ty *enum_ty = enum_value(value_ty)) {
    call = quote(
        "::quelt::encoding::$module::merge_with_default($KM, $VM, $default, $ident, buf, ctx,)",
        {{"module", {map_ty.module()}},
         {"KM", function(key, "merge")},
         {"VM", function(value, "merge")},
         {"default", enum_default(*enum_ty)},
         {"ident", ident}});
  } else {
    call = quote(value_ty.is_message()
                     ? "::quelt::encoding::$module::merge($KM, $VM, $ident, buf, ctx,)"
                     : "::quelt::encoding::$module::merge($KM, $VM, $ident, buf, ctx)",
                 {{"module", {map_ty.module()}},
                  {"KM", function(key, "merge")},
                  {"VM", function(value, "merge")},
                  {"ident", ident}});
  }
  // Every entry is a length-delimited record; any other wire type is refused as it is for every
  // other field, before a byte of the record is read as a length.
  return quote(
      "::quelt::encoding::check_wire_type(::quelt::encoding::WireType::LengthDelimited, "
      "wire_type).and_then(|()| $call)",
      {{"call", call}});
}

TokenStream Field::encoded_len(const TokenStream &ident) const {
  const TokenTree key = key_ty.module();
  const TokenTree value = value_module(value_ty);
  if (const Ty *enum_ty = enum_value(value_ty)) {
    return quote(
        "::quelt::encoding::$module::encoded_len_with_default($KL, $VL, &($default), $tag, "
        "&$ident,)",
        {{"module", {map_ty.module()}},
         {"KL", function(key, "encoded_len")},
         {"VL", function(value, "encoded_len")},
         {"default", enum_default(*enum_ty)},
         {"tag", make_uint(tag, "u32")},
         {"ident", ident}});
  }
  return quote(value_ty.is_message()
                   ? "::quelt::encoding::$module::encoded_len($KL, $VL, $tag, &$ident,)"
                   : "::quelt::encoding::$module::encoded_len($KL, $VL, $tag, &$ident)",
               {{"module", {map_ty.module()}},
                {"KL", function(key, "encoded_len")},
                {"VL", function(value, "encoded_len")},
                {"tag", make_uint(tag, "u32")},
                {"ident", ident}});
}

TokenStream Field::clear(const TokenStream &ident) const {
  return quote("$ident.clear()", {{"ident", ident}});
}

TokenStream Field::debug(const TokenStream &wrapper) const {
  const Ty *value = value_ty.scalar_ty();
  if (value != nullptr && value->kind() == Ty::Bytes) {
    // Printed through the map's own `Debug`: byte values as lists of numbers.
    return quote(
        "struct $W<'a>(&'a dyn ::core::fmt::Debug);"
        "impl<'a> ::core::fmt::Debug for $W<'a> {"
        "  fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { self.0.fmt(f) }"
        "}",
        {{"W", wrapper}});
  }
  const TokenStream fmt = quote(
      "fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
      "  $key_wrapper"
      "  $value_wrapper"
      "  let mut builder = f.debug_map();"
      "  for (k, v) in self.0 {"
      "    builder.entry(&KeyWrapper(k), &ValueWrapper(v));"
      "  }"
      "  builder.finish()"
      "}",
      {{"key_wrapper", fake_scalar(key_ty).debug(quote("KeyWrapper"))},
       {"value_wrapper", value_ty.debug()}});
  const TokenStream type_name = {make_ident(map_ty.type_name())};
  if (value == nullptr) {
    // Any message type prints through its own `Debug`.
    return quote(
        "struct $W<'a, V: 'a>(&'a ::$lib::collections::$TypeName<$Key, V>);"
        "impl<'a, V> ::core::fmt::Debug for $W<'a, V> where V: ::core::fmt::Debug + 'a, { $fmt }",
        {{"W", wrapper},
         {"lib", map_ty.lib()},
         {"TypeName", type_name},
         {"Key", key_ty.rust_type()},
         {"fmt", fmt}});
  }
  return quote(
      "struct $W<'a>(&'a ::$lib::collections::$TypeName<$Key, $Value>);"
      "impl<'a> ::core::fmt::Debug for $W<'a> { $fmt }",
      {{"W", wrapper},
       {"lib", map_ty.lib()},
       {"TypeName", type_name},
       {"Key", key_ty.rust_type()},
       {"Value", value->rust_type()},
       {"fmt", fmt}});
}

std::optional<TokenStream> Field::methods(const TokenStream &ident) const {
  const Ty *enum_ty = enum_value(value_ty);
  if (enum_ty == nullptr) return std::nullopt;
  const AccessorName name = accessor_name(ident);
  // Numeric keys are looked up by reference; a `string` key is a `&str` already.
  const TokenStream take_ref = key_ty.is_numeric() ? quote("&") : TokenStream();
  return quote(
      "$get_doc "
      "pub fn $get(&self, key: $KeyRef) -> ::core::option::Option<$Enum> {"
      "  self.$field.get($take_ref key).cloned().and_then($Enum::from_i32)"
      "}"
      "$insert_doc "
      "pub fn $insert(&mut self, key: $Key, value: $Enum) -> ::core::option::Option<$Enum> {"
      "  self.$field.insert(key, value as i32).and_then($Enum::from_i32)"
      "}",
      {{"get_doc", doc_attr(fill("Returns the enum value for the corresponding key in `{}`, or "
                                 "`None` if the entry does not exist or it is not a valid enum "
                                 "value.",
                                 name.written))},
       {"get", {prefixed_ident("get_", name)}},
       {"KeyRef", key_ty.rust_ref_type()},
       {"Enum", enum_ty->enum_path().tokens},
       {"field", ident},
       {"take_ref", take_ref},
       {"insert_doc", doc_attr(fill("Inserts a key value pair into `{}`.", name.written))},
       {"insert", {prefixed_ident("insert_", name)}},
       {"Key", key_ty.rust_type()}});
}

}  // namespace quelt::field::map
