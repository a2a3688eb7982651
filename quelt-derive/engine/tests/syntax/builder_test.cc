#include "syntax/builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

TEST(Builder, QuoteSubstitutesPlacesInsideGroupsAndKeepsIds) {
  TokenStream name = {TokenTree::ident("Color", false, 42)};
  TokenStream out = quote("impl $name { fn f() -> $name { $name::A } }", {{"name", name}});
  EXPECT_EQ(print_tokens(out), testing::canonical("impl Color { fn f() -> Color { Color::A } }"));
  EXPECT_EQ(out[1].id, 42u);
  EXPECT_EQ(out[0].id, kNoTokenId);
  const TokenTree &body = out[2];
  EXPECT_EQ(body.contents()[5].id, 42u);                // `-> Color`
  EXPECT_EQ(body.contents()[6].contents()[0].id, 42u);  // `{ Color::A }`
}

TEST(Builder, TemplateFaultsThrowForTheEntryToReport) {
  EXPECT_THROW(quote("a $missing"), std::logic_error);
  EXPECT_THROW(quote("a $"), std::logic_error);
  EXPECT_THROW(quote("f("), std::logic_error);
}

TEST(Builder, Literals) {
  EXPECT_EQ(print_tokens(make_uint(7, "u32")), "7u32");
  EXPECT_EQ(print_tokens(make_int(-5, "i32")), "-5i32");
  EXPECT_EQ(print_tokens(make_int(INT64_MIN, "i64")), "-9223372036854775808i64");
  EXPECT_EQ(print_token(make_unsuffixed_int(3)), "3");
  EXPECT_EQ(print_token(make_ident("r#type")), "r#type");
  EXPECT_TRUE(make_ident("r#type").raw);
  EXPECT_EQ(print_tokens(join({{make_unsuffixed_int(1)}, {make_unsuffixed_int(2)}}, '|')), "1 | 2");
}

}  // namespace
}  // namespace quelt
