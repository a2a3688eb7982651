#include "derive/derive.h"

namespace quelt {

Result<TokenStream> try_oneof(const TokenStream & /*input*/) {
  return Error("Oneof derive is not implemented");
}

}  // namespace quelt
