// The token encoding shared with the proc-macro crate (quelt-derive/src/lib.rs mirrors it).
//
// A stream is a sequence of records; a group is its open record, its contents, and a close
// record. Input records are numbered in order (close records excepted): that number is the
// token's id. Output records may instead refer to an input token by id, which the Rust side
// answers with the original token, span and, for a group, its whole contents.
//
//   1 Ident    text          (text is a varint length and UTF-8 bytes; `r#` marks raw)
//   2 Punct    text          (Alone spacing)
//   3 Punct    text          (Joint spacing)
//   4 Literal  text
//   5 Group    delimiter     (one byte: 0 parenthesis, 1 brace, 2 bracket, 3 none)
//   6 End of group
//   7 Copy     varint id     (output only)
//   8 Text     text          (output only: new tokens as source text, see encode_output)
//   9 Span     varint        (output only: the span of the new Ident, Punct, Literal and Group
//                             records that follow, until the next Span record: 0 is the call
//                             site, n the span of input token n - 1. Text and Copy records keep
//                             theirs)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt {

// Fails on a malformed encoding and on nesting deeper than kMaxNestingDepth.
Result<TokenStream> decode_tokens(std::string_view bytes);

// Tokens with an id become Copy records, so they keep their source spans.
std::string encode_tokens(const TokenStream &stream);

// The engine's answer: as encode_tokens, but each run of new tokens (groups with nothing copied
// inside included) becomes one Text record, which the Rust side hands the compiler's lexer in
// one call instead of building every token through the proc-macro bridge. The text lexes back
// to the same tokens: they get the call-site span either way.
std::string encode_output(const Code &code);

}  // namespace quelt
