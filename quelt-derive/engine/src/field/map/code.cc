// The generated code of a map field. The runtime's map modules do the work per entry; the code
// here names the key's and the value's functions by their modules' `Kind`s.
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
Code enum_default(const Ty &ty) { return scalar::DefaultValue::new_value(ty).typed(); }

// The key's or the value's functions, named by its runtime module's `Kind`.
Code kind(const TokenTree &module) { return quote("__q::$module::Kind", {{"module", {module}}}); }

// The runtime module of the value: `message`, `int32` for enumerations, else the scalar's.
TokenTree value_module(const ValueTy &value_ty) {
  if (const Ty *ty = value_ty.scalar_ty()) return ty->module();
  return make_ident("message");
}

}  // namespace

// Every entry is written whole, so an enumeration value's default matters only to decoding.
Code Field::encode(const Code &ident) const {
  return quote("__q::$module::encode_as($K, $V, $tag, &$ident, buf);",
               {{"module", {map_ty.module()}},
                {"K", kind(key_ty.module())},
                {"V", kind(value_module(value_ty))},
                {"tag", make_uint(tag, "u32")},
                {"ident", ident}});
}

// `ident` is passed unchanged, as every kind does: it is a mutable reference already (a `&mut`
// of it would need a mutable binding, which a oneof's match arm does not have). The runtime
// refuses any wire type but length-delimited, as it does for every other field, before a byte
// of the record is read as a length.
Code Field::merge(const Code &ident) const {
  if (const Ty *enum_ty = enum_value(value_ty)) {
    return quote(
        "__q::$module::merge_as_with_default($K, $V, $default, wire_type, $ident, "
        "buf, ctx)",
        {{"module", {map_ty.module()}},
         {"K", kind(key_ty.module())},
         {"V", kind(value_module(value_ty))},
         {"default", enum_default(*enum_ty)},
         {"ident", ident}});
  }
  return quote("__q::$module::merge_as($K, $V, wire_type, $ident, buf, ctx)",
               {{"module", {map_ty.module()}},
                {"K", kind(key_ty.module())},
                {"V", kind(value_module(value_ty))},
                {"ident", ident}});
}

Code Field::encoded_len(const Code &ident) const {
  return quote("__q::$module::encoded_len_as($K, $V, $tag, &$ident)",
               {{"module", {map_ty.module()}},
                {"K", kind(key_ty.module())},
                {"V", kind(value_module(value_ty))},
                {"tag", make_uint(tag, "u32")},
                {"ident", ident}});
}

Code Field::clear(const Code &ident) const { return quote("$ident.clear()", {{"ident", ident}}); }

Code Field::debug(const Code &ident) const {
  // A map's own `Debug` prints its entries as the generated code would; only enumeration
  // values need their names looked up.
  const Ty *enum_ty = enum_value(value_ty);
  if (enum_ty == nullptr) return quote("&$ident", {{"ident", ident}});
  return quote("&::quelt::__private::EnumMapDebug(&$ident, $Enum::from_i32)",
               {{"ident", ident}, {"Enum", enum_ty->enum_path().tokens}});
}

std::optional<Code> Field::methods(const TokenStream &ident) const {
  const Ty *enum_ty = enum_value(value_ty);
  if (enum_ty == nullptr) return std::nullopt;
  const AccessorName name = accessor_name(ident);
  // Numeric keys are looked up by reference; a `string` key is a `&str` already.
  const Code take_ref = key_ty.is_numeric() ? quote("&") : Code();
  return quote(
      "$get_doc "
      "#[inline] pub fn $get(&self, key: $KeyRef) -> ::core::option::Option<$Enum> {"
      "  self.$field.get($take_ref key).cloned().and_then($Enum::from_i32)"
      "}"
      "$insert_doc "
      "#[inline] pub fn $insert(&mut self, key: $Key, value: $Enum) -> "
      "::core::option::Option<$Enum> {"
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
