/*
 * Answers the field model for the group kind. Both readers return no record and no Error, whatever
 * the items say, so from_items and new_oneof in field.cc, which ask this kind last, go on to their
 * own "no type attribute" errors.
 */
#include "field/group/group.h"

#include "field/kind.h"

namespace quelt::field::group {

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> & /*items*/,
                                              std::optional<uint32_t> /*inferred_tag*/) {
  return std::optional<Field>();
}

Result<std::optional<Field>> Field::new_oneof(const std::vector<Meta> & /*items*/) {
  return std::optional<Field>();
}

TokenStream Field::encode(const TokenStream & /*ident*/) const { unwritten("group encode"); }
TokenStream Field::merge(const TokenStream & /*ident*/) const { unwritten("group merge"); }
TokenStream Field::encoded_len(const TokenStream & /*ident*/) const {
  unwritten("group encoded_len");
}
TokenStream Field::clear(const TokenStream & /*ident*/) const { unwritten("group clear"); }

}  // namespace quelt::field::group
