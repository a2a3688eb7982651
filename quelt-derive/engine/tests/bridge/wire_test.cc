#include "bridge/wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derive/derive.h"
#include "quelt/engine.h"
#include "syntax/builder.h"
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

TEST(Wire, OutputSpellsRunsOfNewTokensAsText) {
  Result<TokenStream> input = decode_tokens(encode_input("A (x y)"));
  ASSERT_TRUE(input.ok());
  const TokenStream out = {(*input)[1],
                           TokenTree::ident("new"),
                           TokenTree::punct(':', Spacing::Joint),
                           TokenTree::punct(':'),
                           TokenTree::ident("x"),
                           TokenTree::group(Delimiter::Parenthesis, {(*input)[0]}),
                           TokenTree::punct('<', Spacing::Joint),
                           (*input)[0]};
  // Copy 1, Text "new :: x", a group around Copy 0, then the joint `<` in its own record (its
  // follower is a copy, so only the record keeps its spacing) and Copy 0.
  EXPECT_EQ(encode_output(out),
            std::string("\x07\x01\x08\x08new :: x\x05\x00\x07\x00\x06\x03\x01<\x07\x00", 22));
}

TEST(Wire, NewTokensThatBorrowASpanFollowASpanRecord) {
  Result<TokenStream> input = decode_tokens(encode_input("A (x y)"));
  ASSERT_TRUE(input.ok());
  // `p q` and an empty group take the spans of `A` (id 0) and `x` (id 2); `r s` and the joint
  // `<`, written alone since a copy follows it, are at the call site again.
  Code out = at_span_of((*input)[0], quote("p q"));
  append(out, at_span_of((*input)[1].contents()[0], quote("[]")));
  append(out, quote("r s"));
  append(out, TokenTree::punct('<', Spacing::Joint));
  append(out, (*input)[0]);
  EXPECT_EQ(encode_output(out), std::string("\x09\x01\x01\x01p\x01\x01q\x09\x03\x05\x02\x06"
                                            "\x08\x03r s\x09\x00\x03\x01<\x07\x00",
                                            25));
  // A copied token keeps its own span, and an anchor without one changes nothing.
  EXPECT_EQ(at_span_of((*input)[0], (*input)[1]).to_tokens()[0].id, 1u);
  EXPECT_EQ(at_span_of(TokenTree::ident("new"), quote("p")).to_tokens()[0].id, kNoTokenId);
}

// Reads an output encoding as the Rust side does: Text through a lexer, Copy as the input token,
// and a new token written alone with the span that the last Span record set.
TokenStream read_output(std::string_view bytes, const std::vector<TokenTree> &by_id) {
  std::vector<TokenStream> levels(1);
  std::vector<Delimiter> delimiters;
  std::vector<uint32_t> group_spans;
  uint32_t span = kNoTokenId;
  const auto spanned = [&](TokenTree t) {
    t.borrow_span(span);
    return t;
  };
  size_t pos = 0;
  const auto varint = [&] {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<uint8_t>(bytes.at(pos++));
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (b < 0x80 || shift > 56) return value;
    }
  };
  const auto text = [&] {
    const auto len = static_cast<size_t>(varint());
    const std::string_view t = bytes.substr(pos, len);
    pos += len;
    return t;
  };
  while (pos < bytes.size()) {
    const auto tag = static_cast<uint8_t>(bytes[pos++]);
    TokenStream &level = levels.back();
    switch (tag) {
      case 1:
        level.push_back(spanned(TokenTree::ident(std::string(text()))));
        break;
      case 2:
      case 3:
        level.push_back(
            spanned(TokenTree::punct(text()[0], tag == 3 ? Spacing::Joint : Spacing::Alone)));
        break;
      case 4:
        level.push_back(spanned(TokenTree::literal(std::string(text()))));
        break;
      case 5:
        delimiters.push_back(static_cast<Delimiter>(bytes[pos++]));
        group_spans.push_back(span);
        levels.emplace_back();
        break;
      case 6: {
        TokenStream inner = std::move(levels.back());
        levels.pop_back();
        TokenTree group = TokenTree::group(delimiters.back(), std::move(inner));
        group.borrow_span(group_spans.back());
        levels.back().push_back(std::move(group));
        delimiters.pop_back();
        group_spans.pop_back();
        break;
      }
      case 7:
        level.push_back(by_id.at(varint()));
        break;
      case 8:
        for (TokenTree &t : testing::tokens(text())) level.push_back(std::move(t));
        break;
      case 9: {
        const uint64_t source = varint();
        span = source == 0 ? kNoTokenId : static_cast<uint32_t>(source - 1);
        break;
      }
      default:
        ADD_FAILURE() << "unknown record " << int{tag};
        return {};
    }
  }
  return std::move(levels[0]);
}

void collect_ids(const TokenStream &stream, std::vector<TokenTree> &by_id) {
  for (const TokenTree &t : stream) {
    if (t.id >= by_id.size()) by_id.resize(t.id + 1);
    by_id[t.id] = t;
    if (t.is_group()) collect_ids(t.contents(), by_id);
  }
}

// The same tokens: kinds, texts, delimiters and ids alike; a joint mark's spacing counts only
// before another mark (before anything else the compiler reads both spacings alike).
void expect_same(const TokenStream &a, const TokenStream &b) {
  ASSERT_EQ(a.size(), b.size()) << print_tokens(a) << "\n" << print_tokens(b);
  for (size_t i = 0; i < a.size(); ++i) {
    const TokenTree &x = a[i];
    const TokenTree &y = b[i];
    ASSERT_EQ(x.kind, y.kind) << print_tokens(a);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.raw, y.raw);
    EXPECT_EQ(x.id, y.id);
    if (x.is_punct() && i + 1 < a.size() && a[i + 1].is_punct()) {
      EXPECT_EQ(x.spacing, y.spacing);
    }
    if (x.is_group()) {
      EXPECT_EQ(x.delimiter, y.delimiter);
      if (!x.is_copy()) expect_same(x.contents(), y.contents());
    }
  }
}

TEST(Wire, DerivedCodeReadsBackFromItsOutputEncoding) {
  const struct {
    Result<Code> (*derive)(const TokenStream &);
    const char *source;
  } cases[] = {
      {try_enumeration, "#[derive(Enumeration)] pub enum E { A = 0, B = -1, r#C = 2 }"},
      {try_message,
       "pub struct M<'a, T: Clone + 'a> where T: Default {"
       " #[quelt(int32, optional, default = \"-5\")] a: Option<i32>,"
       " #[quelt(string, repeated)] pub b: Vec<String>,"
       " #[quelt(message, boxed)] c: Option<Box<M<'a, T>>>,"
       " #[quelt(group, repeated)] d: Vec<G>,"
       " #[quelt(btree_map = \"sint64, bytes\")] e: BTreeMap<i64, Vec<u8>>,"
       " #[quelt(double, packed = false, repeated)] f: Vec<f64>, #[quelt(sint64)] r#type: i64 }"},
  };
  for (const auto &c : cases) {
    Result<TokenStream> input = decode_tokens(encode_input(c.source));
    ASSERT_TRUE(input.ok());
    Result<Code> output = c.derive(*input);
    ASSERT_TRUE(output.ok()) << output.error().message();
    std::vector<TokenTree> by_id;
    collect_ids(*input, by_id);
    expect_same(output->to_tokens(), read_output(encode_output(*output), by_id));
  }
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
