/*
 * Builds the four kinds of token, setting only the fields that kind uses and leaving the rest at
 * their defaults.
 */
#include "syntax/token.h"

#include <utility>

namespace quelt {

TokenTree TokenTree::ident(std::string name, bool raw, uint32_t id) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = std::move(name);
  t.raw = raw;
  t.id = id;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, uint32_t id) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.text = std::string(1, ch);
  t.spacing = spacing;
  t.id = id;
  return t;
}

TokenTree TokenTree::literal(std::string text, uint32_t id) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = std::move(text);
  t.id = id;
  return t;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, uint32_t id) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = delimiter;
  // Allocated even when the stream is empty, because contents() dereferences the pointer without a
  // check.
  t.stream = Shared<TokenStream>::make(std::move(stream));
  t.id = id;
  return t;
}

}  // namespace quelt
