// Token trees, the engine's view of a Rust token stream.
//
// Tokens that come from the compiler keep the id the bridge gave them, so that output tokens
// copied from the input keep their source spans; tokens the engine makes have no id and get the
// call-site span, or borrow the span of an input token (see `borrow_span`) so that the compiler
// reports an error in them at that token. A group's contents are shared, so copying a tree is
// cheap, and a group that carries an id is an unchanged copy of an input group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/shared.h"

namespace quelt {

inline constexpr uint32_t kNoTokenId = UINT32_MAX;
// Set in the id of a new token that only borrows the span of the input token with the rest of
// the id. Input ids stay below it (the bridge refuses larger inputs).
inline constexpr uint32_t kBorrowedSpan = 0x80000000U;

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

struct TokenTree;
using TokenStream = std::vector<TokenTree>;

struct TokenTree {
  // Ident: the name without any `r#`; Punct: the one character; Literal: the source text.
  std::string text;
  Shared<TokenStream> stream;  // Group contents, never null for a group
  uint32_t id = kNoTokenId;
  TokenKind kind = TokenKind::Ident;
  bool raw = false;                       // Ident: written `r#name`
  Spacing spacing = Spacing::Alone;       // Punct
  Delimiter delimiter = Delimiter::None;  // Group

  static TokenTree ident(std::string name, bool raw = false, uint32_t id = kNoTokenId);
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, uint32_t id = kNoTokenId);
  static TokenTree literal(std::string text, uint32_t id = kNoTokenId);
  static TokenTree group(Delimiter delimiter, TokenStream stream, uint32_t id = kNoTokenId);

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }

  // An identifier with this exact name that is not raw (keywords and contextual words).
  bool is_word(std::string_view name) const { return is_ident() && !raw && text == name; }
  bool is_punct(char ch) const { return is_punct() && text.size() == 1 && text[0] == ch; }
  bool is_group(Delimiter d) const { return is_group() && delimiter == d; }

  // A token copied from the input, as opposed to one the engine made.
  bool is_copy() const { return (id & kBorrowedSpan) == 0; }
  // The input token whose span a new token takes, or kNoTokenId for the call site.
  uint32_t span_source() const {
    return is_copy() || id == kNoTokenId ? kNoTokenId : id & ~kBorrowedSpan;
  }
  // Makes this new token take the span of input token `source` (kNoTokenId: the call site).
  void borrow_span(uint32_t source) {
    id = source == kNoTokenId ? kNoTokenId : source | kBorrowedSpan;
  }

  // The identifier as written in source, `r#` included.
  std::string ident_source() const { return raw ? "r#" + text : text; }
  const TokenStream &contents() const { return *stream; }
};

}  // namespace quelt

namespace quelt {

// Deepest nesting of delimiters the engine accepts. Every reader of input (the bridge, the
// lexer) refuses deeper input with a report, so no later recursion over groups can exhaust the
// stack, whatever the compiler hands us.
inline constexpr int kMaxNestingDepth = 256;

}  // namespace quelt
