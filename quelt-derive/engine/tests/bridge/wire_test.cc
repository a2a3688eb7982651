#include "bridge/wire.h"

#include <gtest/gtest.h>

#include <string>

#include "quelt/engine.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// Encodes input the way the Rust side does: every token is "new" on the way in.
std::string encode_input(std::string_view source) { return encode_tokens(testing::tokens(source)); }

TEST(Wire, InputRoundTripsAndNumbersTokensInOrder) {
  const std::string source = "#[doc = \"x\"] pub struct S<'a> { r#f: (u8, [i32; 2]) }";
  Result<TokenStream> decoded = decode_tokens(encode_input(source));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message();
  EXPECT_EQ(print_tokens(*decoded), testing::canonical(source));
  // `#` is token 0, its bracket group 1, `doc` 2 (inside the group), `pub` 5.
  EXPECT_EQ((*decoded)[0].id, 0u);
  EXPECT_EQ((*decoded)[1].id, 1u);
  EXPECT_EQ((*decoded)[1].contents()[0].id, 2u);
  EXPECT_EQ((*decoded)[2].id, 5u);
  EXPECT_TRUE((*decoded)[1].contents()[0].is_word("doc"));
}

TEST(Wire, CopiedTokensAreReferencedByIdAndNewOnesSpelledOut) {
  Result<TokenStream> input = decode_tokens(encode_input("A (x y)"));
  ASSERT_TRUE(input.ok());
  TokenStream out = {(*input)[1], TokenTree::ident("new"), (*input)[0]};
  // The whole group is one Copy record: 7 then id 1.
  EXPECT_EQ(encode_tokens(out), std::string("\x07\x01\x01\x03new\x07\x00", 9));
}

TEST(Wire, MalformedEncodingsAreErrors) {
  const std::string cases[] = {
      std::string("\x05\x00", 2),  // group never closed
      std::string("\x06", 1),      // close without open
      std::string("\x01\x05"
                  "ab",
                  4),                  // text shorter than its length
      std::string("\x09", 1),          // unknown record
      std::string("\x05\x07\x06", 3),  // bad delimiter
      std::string("\x02\x02"
                  "ab",
                  4),  // punctuation of two characters
      std::string("\x01\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 11),  // endless varint
  };
  for (const std::string &bytes : cases) EXPECT_FALSE(decode_tokens(bytes).ok());
}

TEST(Wire, DeepNestingIsRefusedWithoutRecursion) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += std::string("\x05\x00", 2);
  for (int i = 0; i < 10000; ++i) bytes += '\x06';
  Result<TokenStream> r = decode_tokens(bytes);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            "the item nests delimiters more than 256 levels deep, which quelt does not support");
}

TEST(Entry, EveryOutcomeComesBackAsStatusAndText) {
  auto call = [](int kind, const std::string &bytes, std::string &text) {
    quelt_output out;
    const int status =
        quelt_derive(kind, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &out);
    text.assign(reinterpret_cast<const char *>(out.data), out.len);
    quelt_output_free(&out);
    EXPECT_EQ(out.data, nullptr);
    return status;
  };
  std::string text;
  EXPECT_EQ(call(QUELT_DERIVE_ENUMERATION, encode_input("enum E { A = 1 }"), text), QUELT_OK);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(call(QUELT_DERIVE_ENUMERATION, encode_input("struct S;"), text), QUELT_REPORT);
  EXPECT_EQ(text,
            "called `Result::unwrap()` on an `Err` value: Enumeration can not be derived for a "
            "struct");
  EXPECT_EQ(call(QUELT_DERIVE_ENUMERATION, encode_input("enum E {}"), text), QUELT_REPORT);
  EXPECT_EQ(text, "Enumeration must have at least one variant");
  EXPECT_EQ(call(QUELT_DERIVE_MESSAGE, std::string("\x06", 1), text), QUELT_REPORT);
  EXPECT_EQ(call(99, encode_input("struct S;"), text), QUELT_REPORT);
  EXPECT_EQ(call(QUELT_DERIVE_MESSAGE, std::string(), text), QUELT_REPORT);
}

}  // namespace
}  // namespace quelt
