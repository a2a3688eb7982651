/*
 * Checks that parse_meta turns a token stream into one attribute item (a bare word, a name with a
 * literal, or a parenthesised list) and refuses other input with a fixed message. The tests write
 * items as Rust text, lex them through the `meta` helper and compare renderings or error messages
 * with exact strings. Two work on tokens directly, because text cannot set a token id and very
 * deep nesting is easier to build in a loop.
 */
#include "syntax/meta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quelt {
namespace {

// If the text does not lex, testing::tokens records a test failure and returns an empty stream, so
// parse_meta then runs on empty input.
Result<Meta> meta(std::string_view body) { return parse_meta(testing::tokens(body)); }

struct RenderCase {
  const char *body;
  // Holds the expected debug_string text in the table of valid forms, but the expected error
  // message in the table of refused ones.
  const char *debug;
};

// The renderings are what error messages quote, so they are fixed text: canonical spacing,
// literals as written, trailing commas dropped.
TEST(Meta, FormsAndTheirRenderings) {
  // `type` is taken as a word although it is a Rust keyword, and `tag()` stays a list with no
  // items instead of becoming a word.
  const RenderCase cases[] = {
      {"packed", "Word(packed)"},
      {"a::b", "Word(a::b)"},
      {"::a", "Word(::a)"},
      {"type", "Word(type)"},
      {"r#type", "Word(r#type)"},
      {"tag = 1.5", "NameValue(tag = 1.5)"},
      {"tag=0x1F_u32", "NameValue(tag = 0x1F_u32)"},
      {"default = \"1\"", "NameValue(default = \"1\")"},
      {"doc = r#\"a \"b\"\"#", "NameValue(doc = r#\"a \"b\"\"#)"},
      {"packed = true", "NameValue(packed = true)"},
      {"c = 'x'", "NameValue(c = 'x')"},
      {"b = b\"\\xFF\"", "NameValue(b = b\"\\xFF\")"},
      {"tag(5, 6)", "List(tag(5, 6))"},
      {"tag ( 5 ,6 , )", "List(tag(5, 6))"},
      {"tag()", "List(tag())"},
      {"quelt(int32, tag = \"1\", optional)", "List(quelt(int32, tag = \"1\", optional))"},
      {"a::b(c = 'x', d(e, f()), \"s\", 5u8, true,)",
       "List(a::b(c = 'x', d(e, f()), \"s\", 5u8, true))"},
  };
  for (const RenderCase &c : cases) {
    Result<Meta> m = meta(c.body);
    // The ASSERT leaves the test at the first body that fails to parse, since `*m` below needs a
    // value.
    ASSERT_TRUE(m.ok()) << c.body << ": " << m.error().message();
    EXPECT_EQ(debug_string(*m), c.debug) << c.body;
  }
}

TEST(Meta, ListItemsAreMetasOrLiterals) {
  Result<Meta> m = meta("tags(1, \"2\", true, nested = 3, word, inner(x))");
  ASSERT_TRUE(m.ok()) << m.error().message();
  ASSERT_TRUE(m->is_list());
  EXPECT_TRUE(m->path.is_ident("tags"));
  const std::vector<NestedMeta> &items = m->nested;
  // Guards the unchecked indexing below. Only top-level items count, so the `x` within `inner(x)`
  // does not make a seventh.
  ASSERT_EQ(items.size(), 6u);
  ASSERT_NE(items[0].lit(), nullptr);
  EXPECT_EQ(items[0].lit()->kind, Lit::Kind::Int);
  EXPECT_EQ(items[1].lit()->kind, Lit::Kind::Str);
  EXPECT_EQ(items[1].lit()->value, "2");
  ASSERT_NE(items[2].lit(), nullptr);
  EXPECT_EQ(items[2].lit()->kind, Lit::Kind::Bool);
  // `true` could also be read as a one-word path; it must land on the literal side, where meta()
  // is null.
  EXPECT_EQ(items[2].meta(), nullptr);
  ASSERT_NE(items[3].meta(), nullptr);
  EXPECT_TRUE(items[3].meta()->is_name_value());
  EXPECT_EQ(items[3].meta()->lit.digits, "3");
  EXPECT_TRUE(items[4].meta()->is_word());
  EXPECT_TRUE(items[5].meta()->is_list());
  EXPECT_EQ(debug_string(items[0]), "Lit(1)");
  EXPECT_EQ(debug_string(items[1]), "Lit(\"2\")");
  EXPECT_EQ(debug_string(items[5]), "List(inner(x))");
}

TEST(Meta, NameValueHoldsTheLiteralToken) {
  TokenStream body = testing::tokens("tag = 5");
  // The stream is `tag`, `=`, `5`, so index 2 is the literal, and its id must come out again on
  // lit.token.
  body[2].id = 9;
  Result<Meta> m = parse_meta(body);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->lit.token.id, 9u);
  EXPECT_EQ(source_string(*m), "tag = 5");
}

TEST(Meta, RenderingsOfListsAndLiterals) {
  std::vector<Meta> items;
  for (const char *body : {"foo", "default = \"1\""}) {
    Result<Meta> m = meta(body);
    ASSERT_TRUE(m.ok());
    items.push_back(*m);
  }
  EXPECT_EQ(debug_string(items), "[Word(foo), NameValue(default = \"1\")]");
  EXPECT_EQ(debug_string(std::vector<Meta>{}), "[]");
  Result<Meta> m = meta("quelt(\"int32\")");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(debug_string(*m->nested[0].lit()), "Lit(\"int32\")");
}

// Only the three forms are items; an expression where a literal belongs is refused, never
// skipped or partly read.
TEST(Meta, MalformedItemsAreRefused) {
  // In `tag == 1` the first `=` is taken as the separator, so the second one stands where the
  // literal belongs. In `tag(a::)` the end of input is the end of the group's contents, not of the
  // whole body.
  const RenderCase cases[] = {
      {"tag = -1", "expected literal, found `-`"},
      {"tag = 1 + 2", "unexpected `+` after the literal"},
      {"tag = x", "expected literal, found `x`"},
      {"tag =", "unexpected end of input, expected literal"},
      {"tag == 1", "expected literal, found `=`"},
      {"", "unexpected end of input, expected identifier"},
      {"\"int32\"", "expected identifier, found `\"int32\"`"},
      {"a b", "unexpected `b` after the path"},
      {"tag(5) x", "unexpected `x` after the list"},
      {"tag[5]", "unexpected `[` after the path"},
      {"tag(5 6)", "expected `,`, found `6`"},
      {"tag(,)", "expected identifier, found `,`"},
      {"tag(= 5)", "expected identifier, found `=`"},
      {"tag(a = -1)", "expected literal, found `-`"},
      {"tag(a::)", "unexpected end of input, expected identifier"},
      {"tag<T>", "unexpected `<` after the path"},
      {"tag = \"\\q\"", "malformed literal `\"\\q\"`: unknown character escape `\\q`"},
      {"tag(5x)", "malformed literal `5x`: invalid suffix `x` for number literal"},
  };
  for (const RenderCase &c : cases) {
    Result<Meta> m = meta(c.body);
    ASSERT_FALSE(m.ok()) << c.body;
    EXPECT_EQ(m.error().message(), c.debug) << c.body;
  }
}

// Input from the compiler is not bounded by the lexer; nesting deeper than the engine's limit
// is refused instead of recursing without end.
TEST(Meta, DeepNestingIsRefused) {
  // Builds from the inside out: depth 1 gives `a`, 2 gives `a(a)` and 3 gives `a(a(a))`, so a
  // depth of n has n names and n - 1 groups.
  auto nested = [](int depth) {
    TokenStream inner;
    for (int i = 0; i < depth; ++i) {
      TokenStream level = {TokenTree::ident("a")};
      if (i > 0) level.push_back(TokenTree::group(Delimiter::Parenthesis, std::move(inner)));
      inner = std::move(level);
    }
    return inner;
  };
  EXPECT_TRUE(parse_meta(nested(kMaxNestingDepth)).ok());
  Result<Meta> deep = parse_meta(nested(kMaxNestingDepth + 2));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message(), "attribute items are nested too deeply");
}

}  // namespace
}  // namespace quelt
