#include "syntax/printer.h"

#include <array>
#include <string_view>
#include <vector>

#include "syntax/path.h"

namespace quelt {
namespace {

// A node with its text, as the spacing rules look at it.
struct View {
  const CodeNode *node = nullptr;
  std::string_view text;

  bool is_ident() const { return node->is_ident(); }
  bool is_punct() const { return node->is_punct(); }
  bool is_group() const { return node->is_group(); }
  bool is_punct(char ch) const { return is_punct() && text.size() == 1 && text[0] == ch; }
  bool is_group(Delimiter d) const { return is_group() && node->delimiter == d; }
  bool joint() const { return is_punct() && node->spacing == Spacing::Joint; }
};

// Words after which `::`, `<`, `&` or `(` start something new rather than continue a path or a
// call, so a space stays between them (`impl ::quelt`, `for (a, b)`).
bool is_spaced_keyword(const View &t) {
  static constexpr std::array<std::string_view, 16> kWords = {
      "as",  "dyn",   "else", "fn",  "for",    "if",    "impl",  "in",
      "let", "match", "mut",  "ref", "return", "where", "while", "pub"};
  if (!t.is_ident() || t.node->raw) return false;
  for (std::string_view w : kWords) {
    if (t.text == w) return true;
  }
  return false;
}

bool is_open_call(const View &t) {
  return t.is_group(Delimiter::Parenthesis) || t.is_group(Delimiter::Bracket);
}

// Whether `a` is the second colon of a `::`.
bool ends_path(const View *before, const View &a) {
  return a.is_punct(':') && before != nullptr && before->joint() && before->is_punct(':');
}

// Unary position: at the start, or after punctuation or a keyword (`= -5`, `(&self`).
bool unary_after(const View *t) {
  return t == nullptr || (t->is_punct() && !t->is_punct('>')) || is_spaced_keyword(*t);
}

bool readable_space(const View *before, const View &a, const View &b, Delimiter /*level*/) {
  if (a.joint()) return false;
  if (b.is_punct(',') || b.is_punct(';')) return false;
  if (ends_path(before, a)) return false;
  // Separate punctuation must not print as one operator (`= >` is not `=>`); only the `>>`
  // that closes nested generics may touch, which Rust reads the same either way.
  if (a.is_punct() && b.is_punct()) {
    const bool lifetime_after_opener = b.is_punct('\'') && (a.is_punct('&') || a.is_punct('<'));
    return !(a.is_punct('>') && b.is_punct('>')) && !lifetime_after_opener;
  }
  if (b.is_punct('.') || b.is_punct('?')) return false;
  if (a.is_punct('.') || a.is_punct('#')) return false;
  // `x: T`
  if (b.is_punct(':') && !b.joint()) return false;
  // Paths: `a::b`, `::core` after an opening token, `Vec<u8>`.
  if (b.is_punct(':') && b.joint())
    return !(a.is_ident() && !is_spaced_keyword(a)) && !a.is_punct('>');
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

// Paths and types in reports: `a::Color`, `Vec<u8>`, `HashMap<K, V>`, `&'a [u8; 4]`,
// `Box<dyn Fn(u8) -> u8>`. Inside braces the tokens are an expression, where `<` and `>`
// compare; elsewhere they are the angle brackets of a type.
bool canonical_space(const View *before, const View &a, const View &b, Delimiter level) {
  const bool in_type = level != Delimiter::Brace;
  if (a.is_punct('\'')) return false;
  if (b.is_punct(',') || b.is_punct(';')) return false;
  if (a.joint() && b.is_punct()) return false;
  if (ends_path(before, a)) return false;
  // Prefix operators: `&T`, `?Sized`, `!Send`, `-1`.
  if (a.is_punct('&') || a.is_punct('?') || a.is_punct('!') || a.is_punct('#')) return false;
  if (a.is_punct('-') && (before == nullptr || before->is_punct())) return false;
  if (b.is_punct(':')) {
    // `a::b` and `Vec<u8>::new`, but `T: Bound` and `dyn ::a::Trait`.
    if (!b.joint()) return false;
    return !(a.is_ident() || a.is_punct('>') || a.is_punct('<'));
  }
  if (a.is_punct('.') || b.is_punct('.')) return false;
  if (in_type) {
    if (b.is_punct('<')) return !a.is_ident();
    if (a.is_punct('<') || b.is_punct('>')) return false;
    if (a.is_punct('*')) return false;
  }
  // A macro name and its `!`: `stringify!(S)`.
  if (b.is_punct('!') && !b.joint()) return !a.is_ident();
  if (b.is_group(Delimiter::Parenthesis) || b.is_group(Delimiter::Bracket)) {
    // `Fn(u8)`, `fn(u8)` and `f(x)[0]`, but `mut [u8]` and `dyn (Trait)`.
    const bool call = a.is_ident() && (a.node->raw || !is_keyword(a.text) || a.text == "fn");
    return !(call || a.is_group() || (in_type && a.is_punct('>')));
  }
  return true;
}

using SpaceRule = bool (*)(const View *before, const View &a, const View &b, Delimiter level);

// The last two tokens written at one level of groups, which decide the space before the next.
struct Context {
  Delimiter level = Delimiter::None;  // of the group around them
  View prev, before_prev;

  void wrote(const View &t) {
    before_prev = prev;
    prev = t;
  }
};

// One level per open group, without recursion: copied input nests deep.
struct Level {
  size_t end;
  const CodeNode *group;
  Context context;
};

void print_spaced(const Code &code, size_t begin, size_t end, SpaceRule space, std::string &out,
                  Context &top) {
  static constexpr std::array<std::string_view, 4> kOpen = {"(", "{", "[", ""};
  static constexpr std::array<std::string_view, 4> kClose = {")", "}", "]", ""};
  const PodBuffer<CodeNode> &nodes = code.nodes();
  std::vector<Level> stack;
  const auto context = [&]() -> Context & { return stack.empty() ? top : stack.back().context; };
  for (size_t i = begin;; ++i) {
    while (!stack.empty() && i == stack.back().end) {
      const CodeNode *group = stack.back().group;
      stack.pop_back();
      if (group->delimiter == Delimiter::Brace && group->contents != 0) out += ' ';
      out += kClose[static_cast<size_t>(group->delimiter)];
    }
    if (i >= end) break;
    const CodeNode &node = nodes[i];
    Context &level = context();
    if (node.is_run()) {
      // Each token of the run spaced against its neighbours.
      print_spaced(node.run->code, 0, node.run->code.size(), space, out, level);
      continue;
    }
    const View t{&node, code.text(node)};
    if (level.prev.node != nullptr) {
      const View *before = level.before_prev.node != nullptr ? &level.before_prev : nullptr;
      if (space(before, level.prev, t, level.level)) out += ' ';
    }
    level.wrote(t);
    switch (node.kind) {
      case TokenKind::Ident:
        if (node.raw) out += "r#";
        out += t.text;
        break;
      case TokenKind::Punct:
      case TokenKind::Literal:
        out += t.text;
        break;
      case TokenKind::Group:
        out += kOpen[static_cast<size_t>(node.delimiter)];
        if (node.delimiter == Delimiter::Brace && node.contents != 0) out += ' ';
        stack.push_back({i + 1 + node.contents, &node, {node.delimiter, {}, {}}});
        break;
    }
  }
}

// Whether a token is written right after joint punctuation `joint` (0: none) in exact
// spacing: only after joint punctuation, so `::` and `=>` lex back as the same marks with the
// same spacing, and `'a` as a lifetime. `//` and `/*` would open a comment, so they stay apart.
bool touches(char joint, const CodeNode &t, std::string_view text) {
  if (joint == 0) return false;
  if (joint == '\'') return t.is_ident();
  if (!t.is_punct()) return false;
  return !(joint == '/' && (text == "/" || text == "*"));
}

}  // namespace

// Exact spacing needs no more of what came before than whether it was joint punctuation.
void print_exact(const Code &code, size_t begin, size_t end, std::string &out) {
  static constexpr std::array<std::string_view, 4> kOpen = {"(", "{", "[", ""};
  static constexpr std::array<std::string_view, 4> kClose = {")", "}", "]", ""};
  struct Open {
    size_t end;
    Delimiter delimiter;
  };
  // The bridge prints runs one at a time, never from inside another print.
  thread_local PodBuffer<Open> stack;
  stack.clear();
  const CodeNode *nodes = code.nodes().data();
  char joint = 0;     // the joint punctuation just written at this level
  bool first = true;  // nothing written yet at this level
  for (size_t i = begin;; ++i) {
    while (!stack.empty() && stack.back().end == i) {
      out += kClose[static_cast<size_t>(stack.back().delimiter)];
      stack.pop_back();
      joint = 0;
      first = false;
    }
    if (i >= end) break;
    const CodeNode &node = nodes[i];
    if (node.is_run()) {
      const CodeRun &run = *node.run;
      const CodeNode &head = run.code.nodes()[0];
      if (!first && !touches(joint, head, run.code.text(head))) out += ' ';
      out += run.exact;
      joint = 0;  // a run never ends in joint punctuation
      first = false;
      continue;
    }
    const std::string_view text = code.text(node);
    if (!first && !touches(joint, node, text)) out += ' ';
    first = false;
    joint = 0;
    switch (node.kind) {
      case TokenKind::Ident:
        if (node.raw) out += "r#";
        out += text;
        break;
      case TokenKind::Punct:
        out += text;
        if (node.spacing == Spacing::Joint && !text.empty()) joint = text[0];
        break;
      case TokenKind::Literal:
        out += text;
        break;
      case TokenKind::Group:
        out += kOpen[static_cast<size_t>(node.delimiter)];
        stack.push_back({i + 1 + node.contents, node.delimiter});
        first = true;
        break;
    }
  }
}

std::string print_tokens(const Code &code) {
  std::string out;
  Context context;
  print_spaced(code, 0, code.size(), readable_space, out, context);
  return out;
}

std::string print_canonical(const TokenStream &tokens) {
  std::string out;
  Context context;
  const Code code(tokens);
  print_spaced(code, 0, code.size(), canonical_space, out, context);
  return out;
}

std::string print_tokens(const TokenStream &stream) { return print_tokens(Code(stream)); }

std::string print_token(const TokenTree &token) { return print_tokens(Code(token)); }

}  // namespace quelt
