// Group fields: a nested message in the protobuf group form, delimited by group markers under
// the field's tag. The field model asks this kind last.
//
// The kind is not written yet: its readers take no field, and the record holds only the tag.
// The label and the code come with the kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/error.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::group {

struct Field {
  uint32_t tag = 0;

  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag);
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items);

  TokenStream encode(const TokenStream &ident) const;
  TokenStream merge(const TokenStream &ident) const;
  TokenStream encoded_len(const TokenStream &ident) const;
  TokenStream clear(const TokenStream &ident) const;
};

}  // namespace quelt::field::group
