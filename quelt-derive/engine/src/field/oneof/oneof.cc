#include "field/oneof/oneof.h"

#include "field/kind.h"

namespace quelt::field::oneof {

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> & /*items*/) {
  return std::optional<Field>();
}

TokenStream Field::encode(const TokenStream & /*ident*/) const { unwritten("oneof encode"); }
TokenStream Field::merge(const TokenStream & /*ident*/) const { unwritten("oneof merge"); }
TokenStream Field::encoded_len(const TokenStream & /*ident*/) const {
  unwritten("oneof encoded_len");
}
TokenStream Field::clear(const TokenStream & /*ident*/) const { unwritten("oneof clear"); }

}  // namespace quelt::field::oneof
