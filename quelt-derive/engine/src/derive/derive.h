// The three derivations. Each takes the derive's input item and returns the generated items, or
// the Error that the entry reports.
#pragma once

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt {

Result<Code> try_message(const TokenStream &input);
Result<Code> try_enumeration(const TokenStream &input);
Result<Code> try_oneof(const TokenStream &input);

}  // namespace quelt
