// The lexer: Rust source text to token trees. Comments are dropped, doc comments become
// `#[doc = "..."]` attributes (`#![doc = ...]` for inner ones), as the compiler hands them to a
// derive.
#pragma once

#include <string_view>

#include "support/error.h"
#include "syntax/token.h"

namespace quelt {

// Fails on unbalanced delimiters, unterminated literals or comments, characters that are no
// Rust token, and nesting deeper than kMaxNestingDepth. Every token gets id kNoTokenId.
Result<TokenStream> lex(std::string_view source);

}  // namespace quelt
