// The literal reader: the value of a literal token, from its source text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error.h"
#include "syntax/token.h"

namespace quelt {

struct Lit {
  enum class Kind : uint8_t { Str, ByteStr, Byte, Char, Int, Float, Bool };

  Kind kind = Kind::Str;
  // Str and Char: the decoded text (UTF-8); ByteStr and Byte: the decoded bytes.
  // Bool: "true" or "false".
  std::string value;
  // Int and Float: the digits without `_` and without suffix, as written, base prefix kept for
  // Int (`0x1f`); Float: the decimal text (`1.5e3`).
  std::string digits;
  // Int, Float (and any literal the compiler lets carry one): the suffix, e.g. `u8`, `f32`.
  std::string suffix;
  // The literal as written, e.g. `5i64`, `'c'`, `b"x"`, `true`.
  std::string text;
  // The token the literal came from (an Ident for `true`/`false`).
  TokenTree token;
};

// Reads a literal token, or the identifiers `true` and `false` as Bool literals. Fails with a
// description of what is malformed (bad escape, unterminated string, ...).
Result<Lit> read_literal(const TokenTree &token);

// Lexes the whole text as exactly one literal (`"5"` gives the integer 5, `"b\"ab\""` a byte
// string); anything else in the text is an error.
Result<Lit> parse_lit_str(std::string_view text);

// True for a Literal token and for the identifiers `true` and `false`.
bool is_literal_token(const TokenTree &token);

// Integer value of an Int literal, any base. Fails with
// "number too large to fit in target type" above `max`.
Result<uint64_t> lit_int_value(const Lit &lit, uint64_t max);

// Rust source text of a string literal holding `value` (escaped as needed), and of a byte
// string literal holding `bytes`.
std::string quote_string(std::string_view value);
std::string quote_byte_string(std::string_view bytes);

}  // namespace quelt
