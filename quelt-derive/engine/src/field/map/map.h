// Map fields: a hash map or ordered map from scalar keys to scalar, enumeration or message
// values, every entry one length-delimited record under the field's tag. The field model asks
// this kind third.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "field/map/types.h"
#include "field/scalar/scalar.h"
#include "support/error.h"
#include "syntax/code.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::map {

struct Field {
  MapTy map_ty;
  Ty key_ty;
  ValueTy value_ty;
  uint32_t tag = 0;

  // Takes the field when its items are `tag` items and one `map`, `hash_map` or `btree_map`
  // item, and a tag is known. The first item of any other kind ends the reading: the field is
  // not a map field, and what follows is never read.
  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag);
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items);

  Code encode(const Code &ident) const;
  Code merge(const Code &ident) const;
  Code encoded_len(const Code &ident) const;
  Code clear(const Code &ident) const;
  // What the generated `Debug` prints for the map `ident`: a reference to it, or for
  // enumeration values a wrapper that prints them by name.
  Code debug(const Code &ident) const;
  // `get_<name>` and `insert_<name>`, for enumeration values only.
  std::optional<Code> methods(const TokenStream &ident) const;
};

}  // namespace quelt::field::map
