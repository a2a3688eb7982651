#include "syntax/printer.h"

#include <array>
#include <string_view>

namespace quelt {
namespace {

// Words after which `::`, `<`, `&` or `(` start something new rather than continue a path or a
// call, so a space stays between them (`impl ::quelt`, `for (a, b)`).
bool is_spaced_keyword(const TokenTree &t) {
  static constexpr std::array<std::string_view, 16> kWords = {
      "as",  "dyn",   "else", "fn",  "for",    "if",    "impl",  "in",
      "let", "match", "mut",  "ref", "return", "where", "while", "pub"};
  if (!t.is_ident() || t.raw) return false;
  for (std::string_view w : kWords) {
    if (t.text == w) return true;
  }
  return false;
}

bool is_open_call(const TokenTree &t) {
  return t.is_group(Delimiter::Parenthesis) || t.is_group(Delimiter::Bracket);
}

class Printer {
 public:
  std::string out;

  void stream(const TokenStream &tokens) {
    const TokenTree *prev = nullptr;
    const TokenTree *before_prev = nullptr;
    for (const TokenTree &t : tokens) {
      if (prev != nullptr && space_between(before_prev, *prev, t)) out += ' ';
      token(t);
      before_prev = prev;
      prev = &t;
    }
  }

  void token(const TokenTree &t) {
    switch (t.kind) {
      case TokenKind::Ident:
        out += t.ident_source();
        break;
      case TokenKind::Punct:
      case TokenKind::Literal:
        out += t.text;
        break;
      case TokenKind::Group: {
        static constexpr std::array<std::string_view, 4> kOpen = {"(", "{", "[", ""};
        static constexpr std::array<std::string_view, 4> kClose = {")", "}", "]", ""};
        const auto d = static_cast<size_t>(t.delimiter);
        out += kOpen[d];
        const bool braces = t.delimiter == Delimiter::Brace && !t.contents().empty();
        if (braces) out += ' ';
        stream(t.contents());
        if (braces) out += ' ';
        out += kClose[d];
        break;
      }
    }
  }

 private:
  // Unary position: at the start, or after punctuation or a keyword (`= -5`, `(&self`).
  static bool unary_after(const TokenTree *t) {
    return t == nullptr || (t->is_punct() && !t->is_punct('>')) || is_spaced_keyword(*t);
  }

  static bool space_between(const TokenTree *before, const TokenTree &a, const TokenTree &b) {
    if (a.is_punct() && a.spacing == Spacing::Joint) return false;
    if (b.is_punct(',') || b.is_punct(';')) return false;
    const bool a_ends_path = a.is_punct(':') && before != nullptr && before->is_punct(':') &&
                             before->spacing == Spacing::Joint;
    if (a_ends_path) return false;
    // Separate punctuation must not print as one operator (`= >` is not `=>`); only the `>>`
    // that closes nested generics may touch, which Rust reads the same either way.
    if (a.is_punct() && b.is_punct()) {
      const bool lifetime_after_opener = b.is_punct('\'') && (a.is_punct('&') || a.is_punct('<'));
      return !(a.is_punct('>') && b.is_punct('>')) && !lifetime_after_opener;
    }
    if (b.is_punct('.') || b.is_punct('?')) return false;
    if (a.is_punct('.') || a.is_punct('#')) return false;
    // `x: T`
    if (b.is_punct(':') && b.spacing == Spacing::Alone) return false;
    // Paths: `a::b`, `::core` after an opening token, `Vec<u8>`.
    const bool b_starts_path = b.is_punct(':') && b.spacing == Spacing::Joint;
    if (b_starts_path) return !(a.is_ident() && !is_spaced_keyword(a)) && !a.is_punct('>');
    if (b.is_punct('<')) return !(a.is_ident() && (!is_spaced_keyword(a) || a.text == "impl"));
    // `Vec<u8>`, but `1 << 2`.
    if (a.is_punct('<')) return before != nullptr && before->is_punct('<');
    if (b.is_punct('>')) return a.is_punct();
    // Calls, macros, indexing: `f(x)`, `stringify!(S)`, `val[..]`.
    if (is_open_call(b)) {
      return !((a.is_ident() && !is_spaced_keyword(a)) || a.is_punct('!') || a.is_group() ||
               a.is_punct('>'));
    }
    if (a.is_punct('!') || a.is_punct('&')) return false;
    if ((a.is_punct('-') || a.is_punct('*')) && unary_after(before)) return false;
    return true;
  }
};

}  // namespace

std::string print_tokens(const TokenStream &stream) {
  Printer p;
  p.stream(stream);
  return std::move(p.out);
}

std::string print_token(const TokenTree &token) {
  Printer p;
  p.token(token);
  return std::move(p.out);
}

}  // namespace quelt
