/*
 * Reads Rust paths from a token cursor and classifies and describes tokens along the way. One loop
 * serves both type paths and attribute paths, with a style flag deciding which keywords pass and
 * whether generic arguments are read. Arguments are not parsed, only skipped to their matching
 * bracket and kept as tokens. Text input is lexed first and then goes through the same loop, and a
 * path prints from the tokens it kept rather than from its segments.
 */
#include "syntax/path.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "syntax/lexer.h"
#include "syntax/literal.h"
#include "syntax/printer.h"

namespace quelt {
namespace {

bool is_path_keyword(std::string_view word) {
  return word == "self" || word == "super" || word == "crate" || word == "Self";
}

// The generic arguments at the cursor, from the `<` to its matching `>`; `::` before them
// (a turbofish) is already consumed by the caller. The `>` of `->` does not close.
Status skip_generic_arguments(Cursor &cursor) {
  int depth = 0;
  const TokenTree *prev = nullptr;
  while (const TokenTree *t = cursor.peek()) {
    cursor.next();
    if (t->is_punct('<')) {
      ++depth;
    } else if (t->is_punct('>') &&
               !(prev != nullptr && prev->is_punct('-') && prev->spacing == Spacing::Joint)) {
      if (--depth == 0) return ok_status();
    }
    prev = t;
  }
  return Error("unexpected end of input, expected `>`");
}

// `<` that opens generic arguments rather than starting `<=`.
bool at_generic_open(const Cursor &cursor, size_t ahead = 0) {
  const TokenTree *t = cursor.peek(ahead);
  if (t == nullptr || !t->is_punct('<')) return false;
  return !(t->spacing == Spacing::Joint && cursor.peek_punct('=', ahead + 1));
}

// Type reads generic arguments and rejects most bare keywords; Meta accepts keywords and stops
// before a `<`, leaving it to the caller.
enum class PathStyle : uint8_t { Type, Meta };

Error expected_identifier(const Cursor &cursor) {
  const TokenTree *t = cursor.peek();
  if (t == nullptr) return Error("unexpected end of input, expected identifier");
  return Error("expected identifier, found `" + describe_token(*t) + "`");
}

// On failure the cursor stays where reading stopped, so a caller that wants to try something else
// must restore the position itself.
Result<Path> parse_path_with(Cursor &cursor, PathStyle style) {
  const size_t start = cursor.position();
  Path path;
  if (at_path_separator(cursor)) {
    path.leading_colon = true;
    cursor.seek(cursor.position() + 2);
  }
  for (;;) {
    // In Type style `r#fn` and `self` pass but `fn` does not. The check runs again after every
    // `::`, so a trailing one, as in `a::`, is an error.
    const TokenTree *t = cursor.peek();
    // `_` is an identifier token but names nothing.
    const bool usable =
        t != nullptr && t->is_ident() && t->text != "_" &&
        (style == PathStyle::Meta || t->raw || !is_keyword(t->text) || is_path_keyword(t->text));
    if (!usable) return expected_identifier(cursor);
    PathSegment segment;
    segment.ident = cursor.next();
    if (style == PathStyle::Type) {
      const size_t args_start = cursor.position();
      if (at_generic_open(cursor)) {
        QUELT_TRY(skip_generic_arguments(cursor));
      } else if (at_path_separator(cursor) && at_generic_open(cursor, 2)) {
        cursor.seek(cursor.position() + 2);
        QUELT_TRY(skip_generic_arguments(cursor));
      }
      segment.arguments = cursor.slice(args_start);
    }
    path.segments.push_back(std::move(segment));
    if (!at_path_separator(cursor)) break;
    cursor.seek(cursor.position() + 2);
  }
  path.tokens = cursor.slice(start);
  return path;
}

}  // namespace

bool is_keyword(std::string_view word) {
  static constexpr std::array<std::string_view, 51> kKeywords = {
      "as",    "async",  "await",    "break",   "const", "continue", "crate", "dyn",    "else",
      "enum",  "extern", "false",    "fn",      "for",   "if",       "impl",  "in",     "let",
      "loop",  "match",  "mod",      "move",    "mut",   "pub",      "ref",   "return", "self",
      "Self",  "static", "struct",   "super",   "trait", "true",     "type",  "unsafe", "use",
      "where", "while",  "abstract", "become",  "box",   "do",       "final", "macro",  "override",
      "priv",  "typeof", "unsized",  "virtual", "yield", "try"};
  // Every identifier the engine reads comes here (an enumeration's thousands of variants too):
  // most are no keyword by their first letter or their length, before any comparison.
  if (word.size() < 2 || word.size() > 8) return false;
  const char first = word[0];
  if ((first < 'a' || first > 'z') && first != 'S') return false;
  for (std::string_view k : kKeywords) {
    if (k.size() == word.size() && k[0] == first && k == word) return true;
  }
  return false;
}

// The first colon must be joint, so in `x: ::a` the lone colon after `x` is not taken for a
// separator.
bool at_path_separator(const Cursor &cursor, size_t ahead) {
  const TokenTree *first = cursor.peek(ahead);
  return first != nullptr && first->is_punct(':') && first->spacing == Spacing::Joint &&
         cursor.peek_punct(':', ahead + 1);
}

std::string describe_token(const TokenTree &token) {
  switch (token.kind) {
    case TokenKind::Ident:
      return token.ident_source();
    case TokenKind::Punct:
    case TokenKind::Literal:
      return token.text;
    case TokenKind::Group:
      switch (token.delimiter) {
        case Delimiter::Parenthesis:
          return "(";
        case Delimiter::Brace:
          return "{";
        case Delimiter::Bracket:
          return "[";
        // A group without delimiters has no opening text to quote, so it falls through to the word
        // below.
        case Delimiter::None:
          break;
      }
      break;
  }
  return "group";
}

// Compares the source form, so `r#type` matches the name `r#type` and not `type`.
bool Path::is_ident(std::string_view name) const {
  return !leading_colon && segments.size() == 1 && segments[0].arguments.empty() &&
         segments[0].ident.ident_source() == name;
}

std::string Path::to_string() const { return print_canonical(tokens); }

Result<Path> parse_path(Cursor &cursor) { return parse_path_with(cursor, PathStyle::Type); }

Result<Path> parse_meta_path(Cursor &cursor) { return parse_path_with(cursor, PathStyle::Meta); }

Result<Path> parse_path_str(std::string_view text) {
  auto invalid = [&](const std::string &reason) {
    return Error("invalid path " + quote_string(text) + ": " + reason);
  };
  auto tokens = lex(text);
  if (!tokens.ok()) return invalid(tokens.error().message());
  Cursor cursor(*tokens);
  auto path = parse_path(cursor);
  if (!path.ok()) return invalid(path.error().message());
  // parse_path stops quietly at the first token that can't continue the path, so `a b` would
  // otherwise pass as `a`.
  if (const TokenTree *extra = cursor.peek()) {
    return invalid("unexpected `" + describe_token(*extra) + "` after the path");
  }
  return path;
}

}  // namespace quelt
