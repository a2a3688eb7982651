/*
 * Turns the texts of a map attribute into container, key and value types, and those types into the
 * names that generated code and messages use. Keys and values share the scalar type reader: the
 * value side adds `message` to what it accepts, the key side takes some types away.
 */
#include "field/map/types.h"

#include <string>
#include <utility>

#include "field/map/map.h"
#include "support/text.h"
#include "syntax/builder.h"

namespace quelt::field::map {

std::optional<MapTy> MapTy::from_str(std::string_view text) {
  if (text == "map" || text == "hash_map") return HashMap;
  if (text == "btree_map") return BTreeMap;
  return std::nullopt;
}

TokenTree MapTy::module() const { return make_ident(value_ == HashMap ? "hash_map" : "btree_map"); }

Code MapTy::lib() const { return quote(value_ == HashMap ? "std" : "quelt::alloc"); }

std::string_view MapTy::type_name() const { return value_ == HashMap ? "HashMap" : "BTreeMap"; }

Result<ValueTy> ValueTy::from_str(std::string_view text) {
  if (Result<Ty> ty = Ty::from_str(text); ty.ok()) return scalar(std::move(ty).value());
  // The scalar parser's Error says "invalid type"; a value that is neither says more.
  if (trim_white_space(text) == "message") return message();
  return Error("invalid map value type: " + std::string(text));
}

Result<Ty> key_ty_from_str(std::string_view text) {
  QUELT_TRY_ASSIGN(Ty ty, Ty::from_str(text));
  // The kind is checked after the reading, so a text that is no scalar type keeps the scalar
  // reader's own error; a known type such as `double` gets the key message.
  switch (ty.kind()) {
    case Ty::Double:
    case Ty::Float:
    case Ty::Bytes:
    case Ty::Enumeration:
      return Error("invalid map key type: " + std::string(text));
    default:
      return ty;
  }
}

std::string debug_string(MapTy map_ty) { return std::string(map_ty.type_name()); }

std::string debug_string(const ValueTy &value_ty) {
  if (const Ty *ty = value_ty.scalar_ty()) return "Scalar(" + scalar::debug_string(*ty) + ")";
  return "Message";
}

}  // namespace quelt::field::map
