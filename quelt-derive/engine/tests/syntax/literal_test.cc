/*
 * Checks how literal tokens become Lit values: quoted forms are decoded into bytes, numbers are
 * split into digits and suffix, and malformed texts are refused with an exact reason. Accepted
 * forms go through the lexer first, while malformed ones are mostly handed to read_literal as
 * ready-made tokens. Further tests turn a Lit into an integer under a limit, quote arbitrary
 * values and read them back, and parse a string that must hold a single literal.
 */
#include "syntax/literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_util.h"

namespace quelt {
namespace {

using Kind = Lit::Kind;

// Reads the one token that `source` lexes to, so the lexer and the reader are checked to agree
// on where each literal ends.
Result<Lit> read_source(std::string_view source) {
  const TokenStream tokens = testing::tokens(source);
  // Stops cases that are not one token from being half read: `-5` would arrive as a punctuation
  // token and a literal. The failure then shows up in the caller's check of ok().
  if (tokens.size() != 1) return Error("source is not one token: " + std::string(source));
  return read_literal(tokens[0]);
}

// A source literal with the kind and decoded value expected. The value is a std::string because
// decoded text may contain NUL bytes.
struct ValueCase {
  const char *source;
  Kind kind;
  std::string value;  // Str, ByteStr, Char, Byte, Bool
};

TEST(Literal, QuotedLiteralsDecodeEveryEscape) {
  const ValueCase cases[] = {
      {R"("a\n\r\t\\\0\'\"z")", Kind::Str, std::string("a\n\r\t\\\0'\"z", 9)},
      {R"("\x41\x7f")", Kind::Str, "A\x7f"},
      {R"("\u{1F600}\u{e9}\u{1_0000}")", Kind::Str, "\xF0\x9F\x98\x80\xC3\xA9\xF0\x90\x80\x80"},
      {"\"caf\xC3\xA9 \xE2\x9C\x93\"", Kind::Str, "caf\xC3\xA9 \xE2\x9C\x93"},
      {"\"one \\\n    two \\\n\n  three\"", Kind::Str, "one two three"},
      {"\"kept\nbreak\"", Kind::Str, "kept\nbreak"},
      {"\"crlf\r\nline\"", Kind::Str, "crlf\nline"},
      {R"(r"no \n escapes")", Kind::Str, R"(no \n escapes)"},
      {R"(r#"a "quoted" b"#)", Kind::Str, R"(a "quoted" b)"},
      {R"(r##"ends "# early?"##)", Kind::Str, R"(ends "# early?)"},
      {R"(b"\xFF\x00a\n")", Kind::ByteStr, std::string("\xFF\0a\n", 4)},
      {R"(br#"\x"#)", Kind::ByteStr, R"(\x)"},
      {R"(b'a')", Kind::Byte, "a"},
      {R"(b'\xff')", Kind::Byte, "\xff"},
      {R"(b'\'')", Kind::Byte, "'"},
      {R"('a')", Kind::Char, "a"},
      {R"('"')", Kind::Char, "\""},
      {"'\xC3\xA9'", Kind::Char, "\xC3\xA9"},
      {R"('\u{1F600}')", Kind::Char, "\xF0\x9F\x98\x80"},
      {"true", Kind::Bool, "true"},
      {"false", Kind::Bool, "false"},
  };
  for (const ValueCase &c : cases) {
    Result<Lit> lit = read_source(c.source);
    ASSERT_TRUE(lit.ok()) << c.source << ": " << lit.error().message();
    EXPECT_EQ(lit->kind, c.kind) << c.source;
    EXPECT_EQ(lit->value, c.value) << c.source;
    // The text stays the source spelling, quotes and escapes included, next to the decoded value.
    EXPECT_EQ(lit->text, c.source);
    EXPECT_TRUE(lit->suffix.empty()) << c.source;
  }
}

// A number with its expected split; an empty suffix means that none was written.
struct NumberCase {
  const char *source;
  Kind kind;
  const char *digits;
  const char *suffix;
};

// Underscores are dropped while the base prefix, letter case and exponent sign stay, so
// `1_0.2_5E+1_0` gives `10.25E+10`. The base decides how `f32` is read: `0x1f32` is four hex
// digits with no suffix, but `1f32` is the digit 1 with a float suffix, and that suffix alone
// makes it a Float.
TEST(Literal, NumbersSplitIntoDigitsAndSuffix) {
  const NumberCase cases[] = {
      {"5", Kind::Int, "5", ""},
      {"5u8", Kind::Int, "5", "u8"},
      {"1_000_i64", Kind::Int, "1000", "i64"},
      {"0x1f", Kind::Int, "0x1f", ""},
      {"0x1F_u32", Kind::Int, "0x1F", "u32"},
      {"0x1f32", Kind::Int, "0x1f32", ""},
      {"0o17usize", Kind::Int, "0o17", "usize"},
      {"0b1010_1010", Kind::Int, "0b10101010", ""},
      {"1f32", Kind::Float, "1", "f32"},
      {"1.5", Kind::Float, "1.5", ""},
      {"1.", Kind::Float, "1.", ""},
      {"2e10", Kind::Float, "2e10", ""},
      {"1.5e-3f64", Kind::Float, "1.5e-3", "f64"},
      {"1_0.2_5E+1_0", Kind::Float, "10.25E+10", ""},
  };
  for (const NumberCase &c : cases) {
    Result<Lit> lit = read_source(c.source);
    ASSERT_TRUE(lit.ok()) << c.source << ": " << lit.error().message();
    EXPECT_EQ(lit->kind, c.kind) << c.source;
    EXPECT_EQ(lit->digits, c.digits) << c.source;
    EXPECT_EQ(lit->suffix, c.suffix) << c.source;
  }
}

// A token text and the reason for refusing it; the common start of the message is checked
// separately.
struct MalformedCase {
  const char *text;
  const char *reason;  // what the message says after the literal
};

// Token texts a lexer may hand over but that are no valid Rust literal. They are made as
// tokens directly: several would not reach the reader through the lexer as one token.
TEST(Literal, MalformedLiteralsAreRefusedWithTheReason) {
  // Neighbouring cases mark the borders between rules. `\x80` is out of range in a string though
  // `b"\xFF"` is valid above, `1.5u8` has a known suffix that does not fit a float, and `0b1f32`
  // is refused as a float while `0b102` fails on a digit. `c"x"` is a literal to the lexer, yet
  // the reader does not support it.
  const MalformedCase cases[] = {
      {R"("\q")", "unknown character escape `\\q`"},
      {R"("\x80")", "out of range hex escape: must be a character in the range [\\x00-\\x7f]"},
      {R"('\xff')", "out of range hex escape: must be a character in the range [\\x00-\\x7f]"},
      {R"("\x7")", "invalid `\\x` escape: expected two hex digits"},
      {R"("\u{D800}")", "invalid unicode character escape: a surrogate is not a character"},
      {R"("\u{110000}")", "invalid unicode character escape: above 10FFFF"},
      {R"("\u{}")", "empty unicode escape"},
      {R"("\u{1234567}")", "overlong unicode escape: must have at most 6 hex digits"},
      {R"("\u0041")", "invalid `\\u` escape: expected `{`"},
      {R"("\u{41")", "invalid character in unicode escape: `\"`"},
      {R"("\u{41)", "unterminated unicode escape"},
      {R"(b"\u{41}")", "unicode escape in byte string literal"},
      {"b\"\xC3\xA9\"", "non-ASCII character in byte string literal"},
      {"br\"\xC3\xA9\"", "non-ASCII character in raw byte string literal"},
      {"\"bare\rCR\"", "bare CR not allowed in string literal"},
      {"\"bad \xFF utf8\"", "invalid UTF-8"},
      {"'ab'", "character literal may only contain one codepoint"},
      {"b'ab'", "byte literal may only contain one codepoint"},
      {"''", "empty character literal"},
      {"'\n'", "character constant must be escaped: `\\n`"},
      {"'\\\n'", "unknown character escape `\\\\n`"},
      {"\"open", "unterminated double quote string"},
      {"r#\"open\"", "unterminated raw string"},
      {"r#x", "expected `\"` after the `#`s"},
      {"\"x\"suffix", "suffixes on string literals are invalid"},
      {"'c'u8", "suffixes on character literals are invalid"},
      {"c\"x\"", "C string literals are not supported"},
      {"5x", "invalid suffix `x` for number literal"},
      {"1.5u8", "invalid suffix `u8` for float literal"},
      {"0x1.5", "unexpected `.`"},
      {"0b102", "invalid digit for a base 2 literal"},
      {"0o8", "invalid digit for a base 8 literal"},
      {"0x", "no valid digits found for number"},
      {"0x_", "no valid digits found for number"},
      {"0b1f32", "a float literal must be written in decimal"},
      {"1e", "expected at least one digit in exponent"},
      {"1e+_", "expected at least one digit in exponent"},
  };
  for (const MalformedCase &c : cases) {
    Result<Lit> lit = read_literal(TokenTree::literal(c.text));
    ASSERT_FALSE(lit.ok()) << c.text;
    const std::string &message = lit.error().message();
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    EXPECT_EQ(message.rfind("malformed literal `", 0), 0u) << message;
    // The first backquote, colon and space end the quoted literal, and 3 skips them, leaving the
    // reason. A new case whose literal contains that sequence would be cut too early.
    EXPECT_EQ(message.substr(message.find("`: ") + 3), c.reason) << c.text;
  }
}

// The literal holds a real line break, which the message has to show as `\n` so that one error
// stays one line.
TEST(Literal, MessagesStayOnOneLine) {
  Result<Lit> lit = read_literal(TokenTree::literal("\"a\nb\\q\""));
  ASSERT_FALSE(lit.ok());
  EXPECT_EQ(lit.error().message(),
            "malformed literal `\"a\\nb\\q\"`: unknown character escape `\\q`");
}

// `true` and `false` arrive as identifiers but count as literals, unless written raw, since
// `r#true` asks for a name. A minus is separate punctuation, so a negative number is not a literal
// token. Other tokens get a plain message without the malformed prefix.
TEST(Literal, OnlyLiteralTokensAndBooleansAreLiterals) {
  EXPECT_TRUE(is_literal_token(TokenTree::ident("true")));
  EXPECT_FALSE(is_literal_token(TokenTree::ident("true", /*raw=*/true)));
  EXPECT_FALSE(is_literal_token(TokenTree::ident("int32")));
  EXPECT_FALSE(is_literal_token(TokenTree::punct('-')));
  Result<Lit> ident = read_literal(TokenTree::ident("int32"));
  ASSERT_FALSE(ident.ok());
  EXPECT_EQ(ident.error().message(), "expected literal");
}

// The last argument is the token id. Keeping it on the Lit lets later code refer to the place the
// literal came from; the `false` case shows that booleans keep it as well.
TEST(Literal, KeepsItsToken) {
  Result<Lit> lit = read_literal(TokenTree::literal("7u32", 12));
  ASSERT_TRUE(lit.ok());
  EXPECT_EQ(lit->token.id, 12u);
  Result<Lit> flag = read_literal(TokenTree::ident("false", false, 13));
  ASSERT_TRUE(flag.ok());
  EXPECT_EQ(flag->token.id, 13u);
}

TEST(Literal, IntegerValuesInEveryBaseUpToTheLimit) {
  // The limit is inclusive: 4294967295 passes for UINT32_MAX and 4294967296 does not. The expected
  // value is left unread for the inputs that are too large.
  struct Case {
    const char *source;
    uint64_t max;
    uint64_t value;
  };
  const Case good[] = {
      {"5u8", UINT32_MAX, 5},
      {"0xFFFF_FFFF", UINT32_MAX, 4294967295u},
      {"0o777", UINT32_MAX, 511},
      {"0b1_0000_0000", UINT32_MAX, 256},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"0", 0, 0},
  };
  for (const Case &c : good) {
    Result<Lit> lit = read_source(c.source);
    ASSERT_TRUE(lit.ok()) << c.source;
    Result<uint64_t> value = lit_int_value(*lit, c.max);
    ASSERT_TRUE(value.ok()) << c.source << ": " << value.error().message();
    EXPECT_EQ(*value, c.value) << c.source;
  }
  // The cases with UINT64_MAX exceed the result type itself, so the overflow has to be noticed
  // while the digits are added up and not by comparing a finished sum. A limit of 0 refuses even
  // 1.
  const Case too_large[] = {
      {"4294967296", UINT32_MAX, 0},
      {"0x1_0000_0000", UINT32_MAX, 0},
      {"18446744073709551616", UINT64_MAX, 0},
      {"99999999999999999999999", UINT64_MAX, 0},
      {"1", 0, 0},
  };
  for (const Case &c : too_large) {
    Result<Lit> lit = read_source(c.source);
    ASSERT_TRUE(lit.ok()) << c.source;
    Result<uint64_t> value = lit_int_value(*lit, c.max);
    ASSERT_FALSE(value.ok()) << c.source;
    EXPECT_EQ(value.error().message(), "number too large to fit in target type");
  }
  // A float is refused even when its value is whole, so `5.0` does not pass for 5.
  Result<Lit> flt = read_source("5.0");
  ASSERT_TRUE(flt.ok());
  EXPECT_FALSE(lit_int_value(*flt, UINT64_MAX).ok());
}

// Quoting must give source that reads back to the same value, whatever the value holds.
TEST(Literal, QuotedValuesReadBack) {
  const std::string texts[] = {
      "",
      "plain",
      std::string("quote \" backslash \\ nul \0 tab \t cr \r lf \n", 41),
      "control \x01\x1f del \x7f",
      "caf\xC3\xA9 \xF0\x9F\x98\x80",
      "\\u{41} \\x41 looks like escapes",
  };
  for (const std::string &value : texts) {
    const std::string quoted = quote_string(value);
    // The quoted form must fit on one line, so a newline in the value has to come out as an
    // escape.
    EXPECT_EQ(quoted.find('\n'), std::string::npos) << quoted;
    Result<Lit> lit = read_source(quoted);
    ASSERT_TRUE(lit.ok()) << quoted << ": " << lit.error().message();
    EXPECT_EQ(lit->kind, Kind::Str);
    EXPECT_EQ(lit->value, value) << quoted;
  }
  // Reading back would accept many spellings; this fixes one: quote, backslash and newline are
  // escaped, and UTF-8 text stays as it is.
  EXPECT_EQ(quote_string("a\"b\\c\nd\xC3\xA9"), "\"a\\\"b\\\\c\\nd\xC3\xA9\"");

  std::string every_byte;
  // The counter is an int because a byte-sized one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // Covers the empty value, the two characters with meaning inside quotes, and every byte value,
  // including NUL and bytes that are not valid UTF-8.
  for (const std::string &bytes : {std::string(), std::string("ab\"\\"), every_byte}) {
    const std::string quoted = quote_byte_string(bytes);
    Result<Lit> lit = read_source(quoted);
    ASSERT_TRUE(lit.ok()) << quoted << ": " << lit.error().message();
    EXPECT_EQ(lit->kind, Kind::ByteStr);
    EXPECT_EQ(lit->value, bytes) << quoted;
  }
  // Bytes from 0x80 up must be escaped, since the reader refuses non-ASCII characters in byte
  // strings. They are written in lowercase hex, while newline gets its short escape.
  EXPECT_EQ(quote_byte_string("a\x80\xFF\n"), "b\"a\\x80\\xff\\n\"");
}

// Whitespace around the literal is ignored, but anything beyond one literal token is an error.
TEST(Literal, StringsParseAsExactlyOneLiteral) {
  Result<Lit> five = parse_lit_str("5");
  ASSERT_TRUE(five.ok());
  EXPECT_EQ(five->kind, Kind::Int);
  Result<Lit> bytes = parse_lit_str(" b\"ab\" ");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->kind, Kind::ByteStr);
  EXPECT_EQ(bytes->value, "ab");
  Result<Lit> flag = parse_lit_str("true");
  ASSERT_TRUE(flag.ok());
  EXPECT_EQ(flag->kind, Kind::Bool);
  // These fail in different ways: no token, two tokens as in `5 6` and `-5`, a single token that
  // is a name or a group, and text that does not lex.
  for (const char *text : {"", "5 6", "-5", "x", "5,", "(5)", "\"open"}) {
    EXPECT_FALSE(parse_lit_str(text).ok()) << text;
  }
  // This text lexes as one string token and fails in decoding; the caller sees the same message
  // that read_literal gives.
  Result<Lit> bad = parse_lit_str("\"\\q\"");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "malformed literal `\"\\q\"`: unknown character escape `\\q`");
}

}  // namespace
}  // namespace quelt
