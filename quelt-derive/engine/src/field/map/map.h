// Map fields: a hash map or ordered map from scalar keys to scalar, enumeration or message
// values. The field model asks this kind third.
//
// The kind is not written yet: its readers take no field, and the record holds only the tag.
// The map's flavour, key and value types, and the code, come with the kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/error.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::map {

struct Field {
  uint32_t tag = 0;

  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag);
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items);

  TokenStream encode(const TokenStream &ident) const;
  TokenStream merge(const TokenStream &ident) const;
  TokenStream encoded_len(const TokenStream &ident) const;
  TokenStream clear(const TokenStream &ident) const;
  // The item named `wrapper` through which the map is printed.
  TokenStream debug(const TokenStream &wrapper) const;
  // The accessor methods of the field named `ident`, if it has any.
  std::optional<TokenStream> methods(const TokenStream &ident) const;
};

}  // namespace quelt::field::map
