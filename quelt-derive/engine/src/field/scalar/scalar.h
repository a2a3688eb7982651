// Scalar fields: a number, boolean, string, bytes or enumeration value, or a list of them. The
// field model asks this kind first.
//
// The kind is not written yet: its readers take no field, and the record holds only the tag.
// Its type, cardinality and default value, and the code, come with the kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/error.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::scalar {

struct Field {
  uint32_t tag = 0;

  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag);
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items);

  TokenStream encode(const TokenStream &ident) const;
  TokenStream merge(const TokenStream &ident) const;
  TokenStream encoded_len(const TokenStream &ident) const;
  TokenStream clear(const TokenStream &ident) const;
  // The expression that initialises the field.
  TokenStream default_value() const;
  // The item named `wrapper` through which the field's value is printed.
  TokenStream debug(const TokenStream &wrapper) const;
  // The accessor methods of the field named `ident`, if it has any.
  std::optional<TokenStream> methods(const TokenStream &ident) const;
};

}  // namespace quelt::field::scalar
