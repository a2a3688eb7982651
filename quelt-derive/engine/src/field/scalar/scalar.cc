#include "field/scalar/scalar.h"

#include "field/kind.h"

namespace quelt::field::scalar {

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> & /*items*/,
                                              std::optional<uint32_t> /*inferred_tag*/) {
  return std::nullopt;
}

Result<std::optional<Field>> Field::new_oneof(const std::vector<Meta> & /*items*/) {
  return std::nullopt;
}

TokenStream Field::encode(const TokenStream & /*ident*/) const { unwritten("scalar encode"); }
TokenStream Field::merge(const TokenStream & /*ident*/) const { unwritten("scalar merge"); }
TokenStream Field::encoded_len(const TokenStream & /*ident*/) const {
  unwritten("scalar encoded_len");
}
TokenStream Field::clear(const TokenStream & /*ident*/) const { unwritten("scalar clear"); }
TokenStream Field::default_value() const { unwritten("scalar default"); }
TokenStream Field::debug_inner(const TokenStream & /*wrap_name*/) const {
  unwritten("scalar debug");
}
TokenStream Field::debug(const TokenStream & /*wrapper*/) const { unwritten("scalar debug"); }
std::optional<TokenStream> Field::methods(const TokenStream & /*ident*/) const {
  unwritten("scalar methods");
}

}  // namespace quelt::field::scalar
