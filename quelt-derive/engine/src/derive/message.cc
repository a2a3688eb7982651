#include "derive/derive.h"

namespace quelt {

Result<TokenStream> try_message(const TokenStream & /*input*/) {
  return Error("Message derive is not implemented");
}

}  // namespace quelt
