/*
 * Recognises the field that keeps unknown fields from its attribute items, and builds the
 * generated calls that encode, merge, measure and clear it. A field without the word yields false,
 * not an Error.
 */
#include "field/unknown_fields.h"

#include <string>

#include "field/attrs.h"
#include "syntax/builder.h"

namespace quelt::field::unknown_fields {

namespace {
constexpr std::string_view kWord = "unknown_fields";
}  // namespace

bool named(const std::vector<Meta> &items) {
  for (const Meta &item : items) {
    if (item.path.is_ident(kWord)) return true;
  }
  return false;
}

Result<bool> marks(const std::vector<Meta> &items) {
  if (!named(items)) return false;
  // The field holds no protobuf value, so no other item could mean anything on it.
  std::vector<Meta> others;
  for (const Meta &item : items) {
    if (!item.path.is_ident(kWord)) {
      others.push_back(item);
    } else if (!item.is_word()) {
      return Error("invalid unknown_fields attribute: " + debug_string(item));
    }
  }
  // The loop has already rejected any use of the word that is not bare, so two bare words leave
  // others empty and count as a duplicate, while unknown_fields with int32 is a forbidden
  // combination.
  if (items.size() > 1) {
    if (others.empty()) return Error("duplicate unknown_fields attribute");
    return Error("unknown_fields may not be combined with other attributes: " +
                 debug_string(others));
  }
  return true;
}

// The name buf, like tag, wire_type and ctx below, is not a place, so the surrounding generated
// code must have it in scope.
Code encode(const Code &ident) {
  return quote("::quelt::UnknownFields::encode(&$ident, buf);", {{"ident", ident}});
}

Code catch_all(const Code &ident) {
  return quote("::quelt::UnknownFields::merge_field(&mut $ident, tag, wire_type, buf, ctx)",
               {{"ident", ident}});
}

Code encoded_len(const Code &ident) {
  return quote("::quelt::UnknownFields::encoded_len(&$ident)", {{"ident", ident}});
}

Code clear(const Code &ident) {
  return quote("::quelt::UnknownFields::clear(&mut $ident)", {{"ident", ident}});
}

}  // namespace quelt::field::unknown_fields
