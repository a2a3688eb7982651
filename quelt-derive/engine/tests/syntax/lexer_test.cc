/*
 * Lexes Rust snippets and compares the token trees with a compact textual dump, covering token
 * kinds, spacing, comments, error positions and the nesting limit. The last test sends tokens
 * through the printer and lexes the text again, expecting the same dump on both sides. Before that
 * comparison both streams pass through a step that levels spacing without meaning, so differences
 * that matter, such as `=>` against `= >`, still show.
 */
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// A structural dump that shows kinds, spacing and nesting: the printer alone would hide them.
std::string dump(const TokenStream &stream) {
  std::string out;
  for (const TokenTree &t : stream) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident:
        // Raw identifiers are marked by the prefix `R:`, as their text does not carry the `r#`:
        // `r#type` gives `R:type`.
        out += (t.raw ? "R:" : "I:") + t.text;
        break;
      case TokenKind::Punct:
        // The `j` marks joint punctuation. Operators arrive as single characters, so `::` is `Pj::
        // P::`, with the second colon alone.
        out += std::string("P") + (t.spacing == Spacing::Joint ? "j" : "") + ":" + t.text;
        break;
      case TokenKind::Literal:
        out += "L:" + t.text;
        break;
      case TokenKind::Group: {
        // The opening symbol tells the delimiter, in the order of its enum; a group always closes
        // with `)`. Thus `[b]` is dumped as `[I:b)`.
        const char *open[] = {"(", "{", "[", "<none>"};
        out += std::string(open[static_cast<int>(t.delimiter)]) + dump(t.contents()) + ")";
        break;
      }
    }
  }
  return out;
}

struct LexCase {
  const char *source;
  const char *expected;
};

// A dot belongs to a number in `1.5` and `1.`, but not before another dot or a name, so `1..2` and
// `1.max(2)` keep `1` as a literal. After a field access `0.1` is still one literal, which leaves
// `x.0.1` with three tokens. A lifetime is a joint quote followed by an identifier, not a token
// kind of its own.
TEST(Lexer, TokenKindsAndSpacing) {
  const LexCase cases[] = {
      {"struct S;", "I:struct I:S P:;"},
      {"a::b", "I:a Pj:: P:: I:b"},
      {"x => y != z", "I:x Pj:= P:> I:y Pj:! P:= I:z"},
      {"&'a str", "P:& Pj:' I:a I:str"},
      {"'static", "Pj:' I:static"},
      {"r#type r#match", "R:type R:match"},
      {"'a' 'é' '\\'' '\\u{1F600}'", "L:'a' L:'é' L:'\\'' L:'\\u{1F600}'"},
      {"b'x' b\"by\" br#\"r\"# c\"c\"", "L:b'x' L:b\"by\" L:br#\"r\"# L:c\"c\""},
      {"r\"raw\" r##\"a \"# b\"##", "L:r\"raw\" L:r##\"a \"# b\"##"},
      {"\"esc \\\" q\" \"two\nlines\"", "L:\"esc \\\" q\" L:\"two\nlines\""},
      {"1 1_000u32 0x1F 0o7 0b1_0 5i64", "L:1 L:1_000u32 L:0x1F L:0o7 L:0b1_0 L:5i64"},
      {"1.5 2e10 1.5e-3f64 3f32 1.", "L:1.5 L:2e10 L:1.5e-3f64 L:3f32 L:1."},
      {"1..2 x.0.1 1.max(2)", "L:1 Pj:. P:. L:2 I:x P:. L:0.1 L:1 P:. I:max (L:2)"},
      {"f(a, [b], {c})", "I:f (I:a P:, [I:b) P:, {I:c))"},
      {"ünïcode _x", "I:ünïcode I:_x"},
  };
  for (const LexCase &c : cases) {
    Result<TokenStream> r = lex(c.source);
    ASSERT_TRUE(r.ok()) << c.source << ": " << r.error().message();
    EXPECT_EQ(dump(*r), c.expected) << c.source;
  }
}

TEST(Lexer, CommentsAndDocComments) {
  const LexCase cases[] = {
      {"a // line\nb /* block /* nested */ */ c", "I:a I:b I:c"},
      {"//// not doc\n/*** not doc */ /**/ x", "I:x"},
      {"/// Outer doc\nstruct S;", "P:# [I:doc P:= L:\" Outer doc\") I:struct I:S P:;"},
      {"//! Inner\n", "Pj:# P:! [I:doc P:= L:\" Inner\")"},
      {"/** Block \"q\" */", "P:# [I:doc P:= L:\" Block \\\"q\\\" \")"},
  };
  for (const LexCase &c : cases) {
    Result<TokenStream> r = lex(c.source);
    ASSERT_TRUE(r.ok()) << c.source << ": " << r.error().message();
    EXPECT_EQ(dump(*r), c.expected) << c.source;
  }
}

// Lines and columns count from 1. An unclosed construct is reported where it opens, even with
// nested comments, while a stray or mismatched closer is reported at the closer itself.
TEST(Lexer, MalformedInputIsReported) {
  const LexCase cases[] = {
      {"(a", "unclosed delimiter at line 1, column 1"},
      {"a)", "unexpected closing delimiter `)` at line 1, column 2"},
      {"(]", "unexpected closing delimiter `]` at line 1, column 2"},
      {"\"open", "unterminated string literal at line 1, column 1"},
      {"x\n  '\\x", "unterminated character literal at line 2, column 3"},
      {"r#\"x\"", "unterminated raw string literal at line 1, column 1"},
      {"/* a /* b */", "unterminated block comment at line 1, column 1"},
      {"a \\ b", "unexpected character `\\` at line 1, column 3"},
  };
  for (const LexCase &c : cases) {
    Result<TokenStream> r = lex(c.source);
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(r.error().message(), c.expected) << c.source;
  }
}

// Depth equal to kMaxNestingDepth is still accepted. The deep input is balanced, so its depth is
// the one thing wrong with it, and it must end in an error rather than exhaust the stack. The
// expected message spells out 256 instead of reading the constant.
TEST(Lexer, NestingIsBounded) {
  const std::string ok(kMaxNestingDepth, '(');
  EXPECT_TRUE(lex(ok + std::string(kMaxNestingDepth, ')')).ok());
  const std::string deep(10000, '(');
  Result<TokenStream> r = lex("A = " + deep + "1" + std::string(10000, ')'));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message().find("nested more than 256 levels deep"), std::string::npos);
}

// Spacing that Rust's grammar ignores: before `,` and `;`, and between the `>`s that close
// nested generics.
void forget_insignificant_spacing(TokenStream &stream) {
  // Written as `i + 1 < size` because subtracting 1 from the unsigned size of an empty stream
  // would wrap around.
  for (size_t i = 0; i + 1 < stream.size(); ++i) {
    const TokenTree &next = stream[i + 1];
    if (next.is_punct(',') || next.is_punct(';') ||
        (stream[i].is_punct('>') && next.is_punct('>'))) {
      stream[i].spacing = Spacing::Alone;
    }
  }
  for (TokenTree &t : stream) {
    if (t.is_group()) {
      // The contents are copied, levelled and wrapped in a new group with the same delimiter.
      // Other properties of the old group need not survive, since dump prints just the delimiter
      // and the contents.
      TokenStream inner = t.contents();
      forget_insignificant_spacing(inner);
      t = TokenTree::group(t.delimiter, std::move(inner));
    }
  }
}

TEST(Printer, OutputLexesBackToTheSameTokens) {
  const char *sources[] = {
      "impl<'a, T: ::core::fmt::Debug> ::quelt::Message for S<'a, T> where T: Copy { }",
      "fn f(&self, x: &mut [u8]) -> ::core::option::Option<i32> { x[..].len(); *self.0 }",
      "match v { -1 => a!(b), _ => c.d()?, } let x = -5i32 - 3;",
      "r#type 'x' b\"q\" #[doc = \"d\"] a != b && c <= d >> 2",
      "x => y, a = > b, Vec<Vec<u8>>, From::<E<N>>",
  };
  for (const char *s : sources) {
    TokenStream first = testing::tokens(s);
    const std::string printed = print_tokens(first);
    TokenStream again = testing::tokens(printed);
    // Both sides are levelled because the spacing may be joint in the source and alone in the
    // printed text, or the reverse. After this, remaining differences in the dump are real ones.
    forget_insignificant_spacing(first);
    forget_insignificant_spacing(again);
    EXPECT_EQ(dump(again), dump(first)) << printed;
  }
  // Round trips would also pass with ugly spacing, so this pins the layout itself: no gaps around
  // `::` or inside parentheses.
  EXPECT_EQ(print_tokens(testing::tokens("::quelt :: encoding :: skip_field ( a , b )")),
            "::quelt::encoding::skip_field(a, b)");
}

}  // namespace
}  // namespace quelt
