#include "field/map/map.h"

#include "field/kind.h"

namespace quelt::field::map {

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> & /*items*/,
                                              std::optional<uint32_t> /*inferred_tag*/) {
  return std::optional<Field>();
}

Result<std::optional<Field>> Field::new_oneof(const std::vector<Meta> & /*items*/) {
  return std::optional<Field>();
}

TokenStream Field::encode(const TokenStream & /*ident*/) const { unwritten("map encode"); }
TokenStream Field::merge(const TokenStream & /*ident*/) const { unwritten("map merge"); }
TokenStream Field::encoded_len(const TokenStream & /*ident*/) const {
  unwritten("map encoded_len");
}
TokenStream Field::clear(const TokenStream & /*ident*/) const { unwritten("map clear"); }
TokenStream Field::debug(const TokenStream & /*wrapper*/) const { unwritten("map debug"); }
std::optional<TokenStream> Field::methods(const TokenStream & /*ident*/) const {
  unwritten("map methods");
}

}  // namespace quelt::field::map
