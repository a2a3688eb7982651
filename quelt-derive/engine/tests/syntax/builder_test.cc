/*
 * Checks that quote templates expand to the right tokens with the right ids, and that the small
 * builders give correct Rust literals and identifiers. Results are compared as printed text and,
 * for templates, also as bridge encoding, which can differ where the text is equal.
 */
#include "syntax/builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/wire.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

TEST(Builder, QuoteSubstitutesPlacesInsideGroupsAndKeepsIds) {
  // The id 42 marks the caller's token, so its copies can be told from the template's new tokens.
  TokenStream name = {TokenTree::ident("Color", false, 42)};
  const TokenStream out =
      quote("impl $name { fn f() -> $name { $name::A } }", {{"name", name}}).to_tokens();
  EXPECT_EQ(print_tokens(out), testing::canonical("impl Color { fn f() -> Color { Color::A } }"));
  EXPECT_EQ(out[1].id, 42u);
  EXPECT_EQ(out[0].id, kNoTokenId);
  // Inside the body `->` counts as two tokens, which puts `Color` at index 5 and the inner block
  // at 6.
  const TokenTree &body = out[2];
  EXPECT_EQ(body.contents()[5].id, 42u);                // `-> Color`
  EXPECT_EQ(body.contents()[6].contents()[0].id, 42u);  // `{ Color::A }`
}

// A template's runs of new tokens are written whole (their text, or their records when they
// borrow a span); the bridge must send exactly what it sends for the same tokens one by one.
TEST(Builder, RunsEncodeAsTheirTokensWould) {
  const TokenStream anchor = {TokenTree::ident("at", false, 3)};
  const TokenStream copied = {TokenTree::ident("Copied", false, 7),
                              TokenTree::group(Delimiter::Parenthesis, {}, 8)};
  const char *templates[] = {
      "impl ::core::fmt::Debug for $x { fn f(&'a self) -> u8 { 1 << 2 } }",
      "a::$x::b => $x, c:: $x",
      "$x { r#type: [0; 4], d: &'static str } // x\n / / * =>",
      "#[doc = \"d\"] fn g() { $x:: a ( $x ) }",
  };
  for (const char *t : templates) {
    for (const bool borrowed : {false, true}) {
      Code code = quote(t, {{"x", copied}});
      // Borrowing a span selects the other way of writing runs, so each template is tried both
      // ways.
      if (borrowed) code = at_span_of(anchor[0], code);
      const Code one_by_one(code.to_tokens());
      EXPECT_EQ(encode_output(code), encode_output(one_by_one)) << t << " " << borrowed;
      EXPECT_EQ(print_tokens(code), print_tokens(one_by_one)) << t;
    }
  }
}

TEST(Builder, WritersWriteInPlace) {
  const Code inner = quote("b ( c )");
  const Code by_value = quote("a { $x } d", {{"x", inner}});
  // The writer appends straight to the output being built, even inside an open group, instead of
  // returning Code to be copied in.
  const Code in_place =
      quote("a { $x } d", {{"x", [&](Code &out) { quote_into(out, "b ( c )"); }}});
  EXPECT_EQ(print_tokens(in_place), print_tokens(by_value));
  EXPECT_EQ(encode_output(in_place), encode_output(by_value));
}

// The faults are a name without a value, a `$` without a name and an unclosed group.
TEST(Builder, TemplateFaultsThrowForTheEntryToReport) {
  EXPECT_THROW(quote("a $missing"), std::logic_error);
  EXPECT_THROW(quote("a $"), std::logic_error);
  EXPECT_THROW(quote("f("), std::logic_error);
}

TEST(Builder, Literals) {
  EXPECT_EQ(print_tokens(make_uint(7, "u32")), "7u32");
  EXPECT_EQ(print_tokens(make_int(-5, "i32")), "-5i32");
  // The minimum's magnitude does not fit in int64_t, so negating it before printing would
  // overflow.
  EXPECT_EQ(print_tokens(make_int(INT64_MIN, "i64")), "-9223372036854775808i64");
  EXPECT_EQ(print_token(make_unsuffixed_int(3)), "3");
  EXPECT_EQ(print_token(make_ident("r#type")), "r#type");
  EXPECT_TRUE(make_ident("r#type").raw);
  EXPECT_EQ(print_tokens(join({{make_unsuffixed_int(1)}, {make_unsuffixed_int(2)}}, '|')), "1 | 2");
}

}  // namespace
}  // namespace quelt
