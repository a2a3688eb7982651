// The types of a map field: its container, its key type and its value type, as named in
// `map = "string, int32"`, `btree_map(int64, message)` and the like.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "field/scalar/ty.h"
#include "support/error.h"
#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt::field::map {

using scalar::Ty;

// The container: `map` and `hash_map` hold a `::std::collections::HashMap`, `btree_map` a
// `::quelt::alloc::collections::BTreeMap`.
class MapTy {
 public:
  enum Value : uint8_t { HashMap, BTreeMap };

  constexpr MapTy(Value value) : value_(value) {}      // NOLINT(google-explicit-constructor)
  constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)

  // `map`, `hash_map` or `btree_map`, exactly; nothing for any other text.
  static std::optional<MapTy> from_str(std::string_view text);
  // The runtime module under `::quelt::encoding::`: `hash_map` or `btree_map`.
  TokenTree module() const;
  // The library that holds the collection, without a leading `::`: `std` or `quelt::alloc`.
  Code lib() const;
  // `HashMap` or `BTreeMap`: the collection's type name, also the debug rendering.
  std::string_view type_name() const;

 private:
  Value value_;
};

// A map's value type: a scalar (enumerations and bytes included) or a nested message.
class ValueTy {
 public:
  static ValueTy scalar(Ty ty) { return ValueTy(std::move(ty)); }
  static ValueTy message() { return ValueTy(std::nullopt); }

  // A scalar type word, `enumeration(Path)` / `enumeration<Path>`, or `message`; anything else
  // fails with "invalid map value type: ..." and the text as given.
  static Result<ValueTy> from_str(std::string_view text);

  bool is_message() const { return !scalar_.has_value(); }
  // The scalar type; nullptr for a message value.
  const Ty *scalar_ty() const { return scalar_ ? &*scalar_ : nullptr; }

 private:
  explicit ValueTy(std::optional<Ty> scalar) : scalar_(std::move(scalar)) {}

  std::optional<Ty> scalar_;
};

// Reads a key type from the text of a map attribute: every scalar type but `double`, `float`,
// `bytes` and enumerations, which fail with "invalid map key type: ..." and the text as given.
Result<Ty> key_ty_from_str(std::string_view text);

// `HashMap`, `BTreeMap`; `Scalar(int32)`, `Message`.
std::string debug_string(MapTy map_ty);
std::string debug_string(const ValueTy &value_ty);

}  // namespace quelt::field::map
