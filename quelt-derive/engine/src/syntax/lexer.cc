/*
 * Splits source text into tokens and nests them by delimiter. A single position moves forward
 * through the text while the main loop alternates between skipping white space and comments and
 * reading one token. Open delimiters wait on a stack, and a finished group is pushed into the
 * stream of the one around it. Literals keep their spelling, prefix and suffix included, while doc
 * comments turn into attribute tokens. Errors take their line and column from the current
 * position, so an unterminated construct moves it back to its start before failing.
 */
#include "syntax/lexer.h"

#include <cctype>
#include <string>
#include <vector>

#include "syntax/literal.h"

namespace quelt {
namespace {

// Bytes from 0x80 up are accepted without decoding, so a multi-byte UTF-8 character stays inside
// one identifier. The parameter is unsigned because std::isalpha is undefined for negative values,
// hence the casts at the callers.
bool is_ident_start_byte(unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; }
bool is_ident_continue_byte(unsigned char c) { return is_ident_start_byte(c) || std::isdigit(c); }
bool is_punct_char(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '!':
    case '&':
    case '|':
    case '=':
    case '<':
    case '>':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?':
    case '~':
    case '\'':
      return true;
    default:
      return false;
  }
}

// Holds a view, so the source must outlive the lexer. Tokens are built from copied strings and do
// not point back into it.
class Lexer {
 public:
  explicit Lexer(std::string_view src) : src_(src) {}

  Result<TokenStream> run() {
    // Open groups: their delimiter, where they started, and the tokens read so far.
    struct Open {
      Delimiter delimiter;
      size_t start;
      TokenStream tokens;
    };
    std::vector<Open> stack;
    // The bottom entry collects top-level tokens and stays to the end, because a closing delimiter
    // at size 1 is an error.
    stack.push_back({Delimiter::None, 0, {}});
    for (;;) {
      // Trivia needs the innermost stream because a doc comment adds tokens there.
      QUELT_TRY(skip_trivia(stack.back().tokens));
      if (pos_ >= src_.size()) break;
      const char c = src_[pos_];
      if (c == '(' || c == '[' || c == '{') {
        // The bottom entry counts in the size, so this fails when kMaxNestingDepth groups are
        // already open. With a limit of 2, sizes 1 and 2 pass and 3 fails.
        if (static_cast<int>(stack.size()) > kMaxNestingDepth) {
          return fail("delimiters are nested more than " + std::to_string(kMaxNestingDepth) +
                      " levels deep");
        }
        stack.push_back({c == '('   ? Delimiter::Parenthesis
                         : c == '[' ? Delimiter::Bracket
                                    : Delimiter::Brace,
                         pos_,
                         {}});
        ++pos_;
        continue;
      }
      if (c == ')' || c == ']' || c == '}') {
        const Delimiter want = c == ')'   ? Delimiter::Parenthesis
                               : c == ']' ? Delimiter::Bracket
                                          : Delimiter::Brace;
        if (stack.size() == 1 || stack.back().delimiter != want) {
          return fail(std::string("unexpected closing delimiter `") + c + "`");
        }
        Open done = std::move(stack.back());
        stack.pop_back();
        stack.back().tokens.push_back(TokenTree::group(want, std::move(done.tokens)));
        ++pos_;
        continue;
      }
      QUELT_TRY(token(stack.back().tokens));
    }
    if (stack.size() > 1) {
      // Reports the innermost group left open: for `( [` that is the `[`, at column 3.
      pos_ = stack.back().start;
      return fail("unclosed delimiter");
    }
    return std::move(stack.back().tokens);
  }

 private:
  Error fail(const std::string &message) const {
    int line = 1, col = 1;
    for (size_t i = 0; i < pos_ && i < src_.size(); ++i) {
      if (src_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return Error(message + " at line " + std::to_string(line) + ", column " + std::to_string(col));
  }

  // Near the end substr returns a shorter piece, which compares unequal. It throws for a start
  // past the end, so pos_ must not exceed the source size here.
  bool at(std::string_view s) const { return src_.substr(pos_, s.size()) == s; }
  // Returns NUL past the end, so lookahead needs no bounds checks of its own.
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }

  // Skips white space and comments; doc comments become attributes in `out`.
  Status skip_trivia(TokenStream &out) {
    while (pos_ < src_.size()) {
      const unsigned char c = static_cast<unsigned char>(src_[pos_]);
      if (std::isspace(c)) {
        ++pos_;
      } else if (at("//")) {
        const size_t end = src_.find('\n', pos_);
        const std::string_view text =
            src_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        // The newline is left for the white space branch.
        pos_ = end == std::string_view::npos ? src_.size() : end;
        // `//!` is an inner doc comment and `///` an outer one, even when empty, but four slashes
        // make an ordinary comment.
        if (text.size() >= 3 && text[2] == '!') {
          doc_attribute(out, text.substr(3), true);
        } else if (text.size() >= 3 && text[2] == '/' && (text.size() == 3 || text[3] != '/')) {
          doc_attribute(out, text.substr(3), false);
        }
      } else if (at("/*")) {
        const size_t start = pos_;
        int depth = 0;
        do {
          if (at("/*")) {
            ++depth;
            pos_ += 2;
          } else if (at("*/")) {
            --depth;
            pos_ += 2;
          } else if (pos_ >= src_.size()) {
            pos_ = start;
            return fail("unterminated block comment");
          } else {
            ++pos_;
          }
        } while (depth > 0);
        const std::string_view text = src_.substr(start, pos_ - start);
        const bool inner_doc = text.size() >= 5 && text[2] == '!';
        const bool outer_doc = text.size() > 5 && text[2] == '*' && text[3] != '*';
        if (inner_doc || outer_doc) doc_attribute(out, text.substr(3, text.size() - 5), inner_doc);
      } else {
        break;
      }
    }
    return ok_status();
  }

  // Writes `/// x` as `#[doc = " x"]`, leading space kept, and the inner form with `!` after the
  // `#`.
  static void doc_attribute(TokenStream &out, std::string_view text, bool inner) {
    out.push_back(TokenTree::punct('#', inner ? Spacing::Joint : Spacing::Alone));
    if (inner) out.push_back(TokenTree::punct('!'));
    TokenStream body;
    body.push_back(TokenTree::ident("doc"));
    body.push_back(TokenTree::punct('='));
    body.push_back(TokenTree::literal(quote_string(text)));
    out.push_back(TokenTree::group(Delimiter::Bracket, std::move(body)));
  }

  // Expects pos_ at a character that is neither trivia nor a delimiter. `start` stays at the first
  // character, so a literal's text includes its prefix.
  Status token(TokenStream &out) {
    const size_t start = pos_;
    const char c = src_[pos_];
    // Prefixed literals and raw identifiers come before plain identifiers.
    if ((c == 'b' || c == 'c') && peek(1) == 'r' && (peek(2) == '"' || peek(2) == '#')) {
      // Steps to the `r`, where raw_string begins.
      ++pos_;
      return raw_string(out, start);
    }
    // The character after `#` separates the raw identifier `r#type` from the raw string
    // `r#"..."#`. The identifier is stored without `r#`, with the raw flag set instead.
    if (c == 'r' && peek(1) == '#' && is_ident_start_byte(static_cast<unsigned char>(peek(2)))) {
      pos_ += 2;
      const size_t name = pos_;
      while (pos_ < src_.size() && is_ident_continue_byte(static_cast<unsigned char>(src_[pos_])))
        ++pos_;
      out.push_back(TokenTree::ident(std::string(src_.substr(name, pos_ - name)), true));
      return ok_status();
    }
    if (c == 'r' && (peek(1) == '"' || peek(1) == '#')) return raw_string(out, start);
    if ((c == 'b' || c == 'c') && peek(1) == '"') {
      ++pos_;
      return quoted(out, start, '"');
    }
    if (c == 'b' && peek(1) == '\'') {
      ++pos_;
      return quoted(out, start, '\'');
    }
    if (is_ident_start_byte(static_cast<unsigned char>(c))) {
      while (pos_ < src_.size() && is_ident_continue_byte(static_cast<unsigned char>(src_[pos_])))
        ++pos_;
      out.push_back(TokenTree::ident(std::string(src_.substr(start, pos_ - start))));
      return ok_status();
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return number(out, start);
    if (c == '"') return quoted(out, start, '"');
    if (c == '\'') {
      // A lifetime unless the quote closes a one-character literal: `'a` versus `'a'`.
      const bool lifetime =
          is_ident_start_byte(static_cast<unsigned char>(peek(1))) && !char_literal_ahead();
      if (!lifetime) return quoted(out, start, '\'');
      // A lifetime becomes two tokens, a joint quote and a name, which is the pair the declaration
      // parser reads for a lifetime parameter.
      out.push_back(TokenTree::punct('\'', Spacing::Joint));
      ++pos_;
      const size_t name = pos_;
      while (pos_ < src_.size() && is_ident_continue_byte(static_cast<unsigned char>(src_[pos_])))
        ++pos_;
      out.push_back(TokenTree::ident(std::string(src_.substr(name, pos_ - name))));
      return ok_status();
    }
    if (is_punct_char(c)) {
      ++pos_;
      // In `->` the `-` is joint, which is how the declaration parser tells an arrow from a
      // closing `>`. A following quote does not count, so the `&` of `&'a` stands alone.
      const bool joint = pos_ < src_.size() && is_punct_char(src_[pos_]) && src_[pos_] != '\'';
      out.push_back(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone));
      return ok_status();
    }
    return fail(std::string("unexpected character `") + c + "`");
  }

  // After `'` at pos_: does a character literal such as `'a'` or `'é'` follow?
  bool char_literal_ahead() const {
    // In range because the caller has already found an identifier character at this place.
    size_t i = pos_ + 1;
    // One UTF-8 scalar value, then the closing quote.
    const unsigned char lead = static_cast<unsigned char>(src_[i]);
    // The lead byte gives the length: `é` takes two bytes, so its closing quote is looked for
    // three bytes after the opening one.
    i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return i < src_.size() && src_[i] == '\'';
  }

  // A string, byte string, char or byte literal; pos_ is at the opening quote.
  Status quoted(TokenStream &out, size_t start, char quote) {
    ++pos_;
    while (pos_ < src_.size() && src_[pos_] != quote) {
      // Skips the escaped character, so `\"` does not end the string. A backslash at the very end
      // moves pos_ past the source, which the `>=` below covers.
      if (src_[pos_] == '\\') ++pos_;
      ++pos_;
    }
    if (pos_ >= src_.size()) {
      pos_ = start;
      return fail(quote == '"' ? "unterminated string literal" : "unterminated character literal");
    }
    ++pos_;
    suffix();
    return push_literal(out, start);
  }

  // `r"..."`, `r#"..."#`, and the same after `b` or `c`; pos_ is at the `r`.
  Status raw_string(TokenStream &out, size_t start) {
    ++pos_;
    size_t hashes = 0;
    while (peek() == '#') {
      ++hashes;
      ++pos_;
    }
    if (peek() != '"') {
      pos_ = start;
      return fail("expected `\"` in raw string literal");
    }
    ++pos_;
    // The end needs as many hashes as the beginning: in `r##"a"#b"##` the search for `"##` passes
    // over `"#`. Backslashes have no meaning here.
    const std::string close = "\"" + std::string(hashes, '#');
    const size_t end = src_.find(close, pos_);
    if (end == std::string_view::npos) {
      pos_ = start;
      return fail("unterminated raw string literal");
    }
    pos_ = end + close.size();
    suffix();
    return push_literal(out, start);
  }

  Status number(TokenStream &out, size_t start) {
    const bool prefixed = src_[pos_] == '0' && (peek(1) == 'x' || peek(1) == 'o' || peek(1) == 'b');
    // In hex the letters a to f are digits, not the start of a suffix or exponent.
    const bool hex = prefixed && peek(1) == 'x';
    if (prefixed) pos_ += 2;
    auto digits = [&] {
      while (pos_ < src_.size()) {
        const unsigned char d = static_cast<unsigned char>(src_[pos_]);
        if (std::isdigit(d) || d == '_' || (hex && std::isxdigit(d))) {
          ++pos_;
        } else {
          break;
        }
      }
    };
    digits();
    // Prefixed numbers take no fraction or exponent, so `0x1e+2` is the literal `0x1e`, then `+`
    // and `2`.
    if (!prefixed) {
      // A fraction only when the dot is not a range, a method call or a field access.
      if (peek() == '.' && peek(1) != '.' &&
          !is_ident_start_byte(static_cast<unsigned char>(peek(1)))) {
        // `1.5` and `1.` take the dot, while `1..2` and `1.max` leave it as punctuation.
        ++pos_;
        digits();
      }
      if ((peek() == 'e' || peek() == 'E') &&
          (std::isdigit(static_cast<unsigned char>(peek(1))) ||
           ((peek(1) == '+' || peek(1) == '-') &&
            std::isdigit(static_cast<unsigned char>(peek(2)))))) {
        // Passes the `e` and the sign or first digit: in `2e-10` that is `e-`, and digits() reads
        // the 10. An `e` with no digit after it is left to suffix().
        pos_ += 2;
        digits();
      }
    }
    suffix();
    return push_literal(out, start);
  }

  // Takes a type suffix, as in `1u8`, into the literal, and does nothing if no identifier follows
  // directly.
  void suffix() {
    if (pos_ < src_.size() && is_ident_start_byte(static_cast<unsigned char>(src_[pos_]))) {
      while (pos_ < src_.size() && is_ident_continue_byte(static_cast<unsigned char>(src_[pos_])))
        ++pos_;
    }
  }

  // Expects pos_ just past the literal, so suffix() must have run first.
  Status push_literal(TokenStream &out, size_t start) {
    out.push_back(TokenTree::literal(std::string(src_.substr(start, pos_ - start))));
    return ok_status();
  }

  std::string_view src_;
  // Byte index of the next unread character.
  size_t pos_ = 0;
};

}  // namespace

Result<TokenStream> lex(std::string_view source) { return Lexer(source).run(); }

}  // namespace quelt
