// Renders code as Rust source text that lexes back to the same tokens: the one printer of the
// engine, for quelt-expand, the tests, the bridge's runs of new tokens and the paths in reports.
#pragma once

#include <cstddef>
#include <string>

#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt {

// Readable spacing (`impl ::quelt::Message for S {`), which a reader and a diff can follow.
std::string print_tokens(const Code &code);
std::string print_tokens(const TokenStream &stream);
std::string print_token(const TokenTree &token);
// The spacing of paths and types in reports, which depends on the tokens alone, so the same
// path reads the same whatever layout its tokens had in the source.
std::string print_canonical(const TokenStream &tokens);

// The nodes [begin, end) of `code`, whole groups, appended to `out` with a space between every
// two tokens except after joint punctuation, so that the spacing of every punct lexes back as
// it was (`::`, `=>`, `'a`). For the bridge, which hands the text to the compiler's lexer.
void print_exact(const Code &code, size_t begin, size_t end, std::string &out);

}  // namespace quelt
