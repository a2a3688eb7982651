// Renders token streams as Rust source text that lexes back to the same tokens.
#pragma once

#include <string>

#include "syntax/token.h"

namespace quelt {

std::string print_tokens(const TokenStream &stream);
std::string print_token(const TokenTree &token);

}  // namespace quelt
