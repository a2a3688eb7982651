// The tags of a message's fields, as the Message derive numbers, orders and checks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/error.h"

namespace quelt {

// The largest protobuf field number. Tags above it (and 0) cannot be decoded by any peer, so a
// message that uses one is refused.
inline constexpr uint32_t kMaxFieldNumber = 536870911;

// Refuses a tag outside 1..=kMaxFieldNumber.
Status check_field_number(uint32_t tag);

// Numbers the fields of a message in declaration order. A field without a tag of its own takes
// `next()`: 1 for the first field, else one more than the largest tag of the field before it.
class TagCounter {
 public:
  uint32_t next() const { return next_; }

  // Accounts for the tags of the field just read. Fails if it has none or one outside
  // 1..=kMaxFieldNumber, so the next tag never passes kMaxFieldNumber + 1 and never wraps.
  Status advance(const std::vector<uint32_t> &tags);

 private:
  uint32_t next_ = 1;
};

// The positions of the fields ordered by their smallest tag, ascending; fields with the same
// smallest tag keep their declaration order. Every field has at least one tag.
std::vector<size_t> tag_order(const std::vector<std::vector<uint32_t>> &field_tags);

// True when a tag occurs twice, across fields or within one field's tags.
bool has_duplicate_tags(const std::vector<std::vector<uint32_t>> &field_tags);

}  // namespace quelt
