/*
 * Turns Rust literal tokens into decoded values and turns plain values back into Rust literal
 * source. Reading starts from a token, or from text that is first lexed into one. The first
 * characters pick a path for quoted, raw or numeric text, and that path fills in a Lit and then
 * checks what follows the literal as a suffix. Numbers stay as digit text at this stage; the
 * conversion to an integer is a separate step that takes the caller's upper bound. The quoting
 * functions go the other way and keep to the escapes that the reader accepts. Malformed input
 * comes back as an Error carrying a one-line message.
 */
#include "syntax/literal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "syntax/lexer.h"

namespace quelt {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Any byte from 0x80 up counts as an identifier character, so a multi-byte UTF-8 letter passes
// byte by byte without being decoded. The cast matters because char may be signed.
bool is_ident_start(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

// Returns -1 for a character that is no hex digit, so callers must test the sign before using the
// result.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string &out, uint32_t cp) {
  // There is no range check here: the caller must already have ruled out surrogates and values
  // above 0x10FFFF. For example, 0xE9 takes the two-byte branch and gives 0xC3 (0xC0 | 3) and 0xA9
  // (0x80 | 0x29).
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if it is malformed
// (overlong forms, surrogates and values above U+10FFFF included).
size_t utf8_length(std::string_view s, uint32_t *cp_out = nullptr) {
  // cp_out is written on success only. The bytes E2 82 AC start with cp = 0x2, grow to 0x82 and
  // then to 0x20AC, which is at least the three-byte minimum of 0x800, so the result is 3.
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t len = 0;
  uint32_t cp = 0;
  // The smallest value that needs this many bytes. A lower result means an overlong form: C0 80
  // decodes to 0, which is below 0x80, and is refused.
  uint32_t min = 0;
  if (b0 < 0x80) {
    if (cp_out != nullptr) *cp_out = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads s[1] to s[len - 1] without further bounds checks.
  if (s.size() < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Each following byte must have the form 10xxxxxx; its low six bits are shifted into cp.
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp_out != nullptr) *cp_out = cp;
  return len;
}

// The literal's text on one line, for messages: line breaks and other control characters are
// shown as escapes so that a report stays one line.
std::string one_line(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      // Bytes from 0x80 up are left as they are, so UTF-8 text stays readable in messages. Only
      // control characters are rewritten, such as 0x7F to `\x7f`.
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// What a quoted literal may hold, which decides the escapes and characters it accepts.
enum class Quoted : uint8_t { Str, ByteStr, Char, Byte };

bool is_byte_kind(Quoted q) { return q == Quoted::ByteStr || q == Quoted::Byte; }

const char *kind_name(Quoted q) {
  switch (q) {
    case Quoted::Str:
      return "string literal";
    case Quoted::ByteStr:
      return "byte string literal";
    case Quoted::Char:
      return "character literal";
    case Quoted::Byte:
      return "byte literal";
  }
  return "literal";
}

// Reads one literal from a view, so the viewed text must outlive the reader. The Lit is created in
// read() and moved through the method for its form, which either completes it or drops it by
// returning an error. Positions are byte indexes into the whole text, prefix included.
class LiteralReader {
 public:
  explicit LiteralReader(std::string_view text) : text_(text) {}

  Result<Lit> read() {
    Lit lit;
    lit.text = std::string(text_);
    // Has to precede the access to text_[0].
    if (text_.empty()) return fail("empty literal");
    const char c = text_[0];
    if (c == '"') return quoted(std::move(lit), Quoted::Str, 0);
    if (c == '\'') return quoted(std::move(lit), Quoted::Char, 0);
    // An `r` alone does not make a raw string: a quote or `#` must follow. The size check guards
    // text_[1].
    if (c == 'r' && text_.size() > 1 && (text_[1] == '"' || text_[1] == '#')) {
      return raw(std::move(lit), Quoted::Str, 0);
    }
    // The index passed on skips the `b`, so quoted() starts at the quote and raw() at the `r`.
    if (c == 'b' && text_.size() > 1) {
      if (text_[1] == '"') return quoted(std::move(lit), Quoted::ByteStr, 1);
      if (text_[1] == '\'') return quoted(std::move(lit), Quoted::Byte, 1);
      if (text_[1] == 'r') return raw(std::move(lit), Quoted::ByteStr, 1);
    }
    // Recognised only to give a clearer message than the general one at the end.
    if (c == 'c' && text_.size() > 1 &&
        (text_[1] == '"' || (text_[1] == 'r' && text_.size() > 2))) {
      return fail("C string literals are not supported");
    }
    // A sign is not part of a literal, so text such as `-1` falls through to the failure below.
    if (is_digit(c)) return number(std::move(lit));
    return fail("not a literal");
  }

 private:
  Error fail(const std::string &reason) const {
    return Error("malformed literal `" + one_line(text_) + "`: " + reason);
  }

  // The suffix starting at `pos`: empty, or an identifier running to the end of the text.
  Result<std::string> suffix_at(size_t pos) const {
    // A position at or past the end is valid and means that there is no suffix. Any text left
    // after a literal passes through here, so trailing characters that do not form an identifier
    // are reported rather than ignored.
    if (pos >= text_.size()) return std::string();
    if (!is_ident_start(text_[pos])) return fail("unexpected `" + std::string(1, text_[pos]) + "`");
    for (size_t i = pos + 1; i < text_.size(); ++i) {
      if (!is_ident_continue(text_[i])) {
        return fail("unexpected `" + std::string(1, text_[i]) + "`");
      }
    }
    return std::string(text_.substr(pos));
  }

  // Suffixes mean something on numbers only; anywhere else the compiler would reject them.
  Result<Lit> no_suffix(Lit lit, size_t end, Quoted q) const {
    // `end` is the index just after the closing delimiter. `"a"` passes with an empty suffix,
    // while `"a"u8` is refused.
    QUELT_TRY_ASSIGN(std::string suffix, suffix_at(end));
    if (!suffix.empty()) return fail("suffixes on " + std::string(kind_name(q)) + "s are invalid");
    return lit;
  }

  // `"..."`, `b"..."`, `'c'`, `b'c'`; `start` is the index of the opening quote.
  Result<Lit> quoted(Lit lit, Quoted q, size_t start) {
    const char quote = text_[start];
    std::string value;
    size_t i = start + 1;
    size_t chars = 0;
    for (;;) {
      if (i >= text_.size()) {
        return fail(quote == '"' ? "unterminated double quote string"
                                 : "unterminated character literal");
      }
      const char c = text_[i];
      // An escaped quote does not end the literal, because escape() has consumed it together with
      // its backslash.
      if (c == quote) break;
      ++chars;
      if (c == '\\') {
        // escape() moves i past the whole sequence, so the loop continues without advancing again
        // and repeats its bounds check.
        QUELT_TRY(escape(q, i, value));
        continue;
      }
      if (c == '\r') {
        // Windows line ends count as plain line breaks, as in the compiler's source reader.
        if (i + 1 < text_.size() && text_[i + 1] == '\n') {
          // Only the CR is dropped. The next pass sees the LF and handles it like any other
          // character, so a string with CR LF between `a` and `b` holds `a`, LF, `b`.
          ++i;
          continue;
        }
        return fail("bare CR not allowed in " + std::string(kind_name(q)));
      }
      // A string may hold these two characters unescaped; a character or byte literal may not.
      if (quote == '\'' && (c == '\n' || c == '\t')) {
        return fail("character constant must be escaped: `" + one_line(std::string(1, c)) + "`");
      }
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        value += c;
        ++i;
        continue;
      }
      if (is_byte_kind(q)) return fail("non-ASCII character in " + std::string(kind_name(q)));
      // Takes the whole sequence at once, so that a continuation byte is never examined as the
      // start of a character.
      const size_t len = utf8_length(text_.substr(i));
      if (len == 0) return fail("invalid UTF-8");
      value.append(text_.substr(i, len));
      i += len;
    }
    if (quote == '\'') {
      // The count matters for single-quoted forms only: `''` gives 0 and `'ab'` gives 2, and both
      // fail. Strings may have any length.
      if (chars == 0) return fail("empty character literal");
      if (chars > 1) return fail(std::string(kind_name(q)) + " may only contain one codepoint");
    }
    switch (q) {
      case Quoted::Str:
        lit.kind = Lit::Kind::Str;
        break;
      case Quoted::ByteStr:
        lit.kind = Lit::Kind::ByteStr;
        break;
      case Quoted::Char:
        lit.kind = Lit::Kind::Char;
        break;
      case Quoted::Byte:
        lit.kind = Lit::Kind::Byte;
        break;
    }
    lit.value = std::move(value);
    // The loop stopped with i on the closing quote, so a suffix would begin one further on.
    return no_suffix(std::move(lit), i + 1, q);
  }

  // One escape sequence at `i` (the backslash); appends its value and moves `i` past it.
  Status escape(Quoted q, size_t &i, std::string &out) const {
    // Both the backslash and the character after it must exist, since i then moves past the two
    // together. In the cases below, i is the index of the first character after the escape letter.
    if (i + 1 >= text_.size()) return fail("unterminated escape");
    const char e = text_[i + 1];
    i += 2;
    switch (e) {
      case 'n':
        out += '\n';
        return ok_status();
      case 'r':
        out += '\r';
        return ok_status();
      case 't':
        out += '\t';
        return ok_status();
      case '\\':
        out += '\\';
        return ok_status();
      case '0':
        out += '\0';
        return ok_status();
      case '\'':
        out += '\'';
        return ok_status();
      case '"':
        out += '"';
        return ok_status();
      case 'x': {
        // A missing digit is treated like a wrong one, so a text that ends early fails here
        // instead of being read past its end.
        const int hi = i < text_.size() ? hex_value(text_[i]) : -1;
        const int lo = i + 1 < text_.size() ? hex_value(text_[i + 1]) : -1;
        if (hi < 0 || lo < 0) return fail("invalid `\\x` escape: expected two hex digits");
        const int value = hi * 16 + lo;
        // In text, `\x` is limited to ASCII, where one byte is one character. `\x41` gives 4 * 16
        // + 1 = 65, the letter A, in any kind; `\xff` is accepted in byte kinds only and gives the
        // single byte 0xFF.
        if (value > 0x7F && !is_byte_kind(q)) {
          return fail("out of range hex escape: must be a character in the range [\\x00-\\x7f]");
        }
        out += static_cast<char>(value);
        i += 2;
        return ok_status();
      }
      case 'u':
        return unicode_escape(q, i, out);
      case '\r':
        // A CR continues the line only when LF follows. Here i is on that LF, and the loop below
        // skips it along with the indentation. Otherwise the break leads to the unknown escape
        // error.
        if (i >= text_.size() || text_[i] != '\n') break;
        [[fallthrough]];
      case '\n':
        // A line continuation: the line break and the white space that follows are skipped.
        if (q == Quoted::Char || q == Quoted::Byte) break;
        // Skips further line breaks too, so blank lines after the backslash add nothing to the
        // value. Nothing is appended to out for the continuation itself.
        while (i < text_.size() &&
               (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r')) {
          ++i;
        }
        return ok_status();
      default:
        break;
    }
    return fail("unknown character escape `\\" + one_line(std::string(1, e)) + "`");
  }

  // `\u{...}` with `i` just after the `u`.
  Status unicode_escape(Quoted q, size_t &i, std::string &out) const {
    if (is_byte_kind(q)) {
      return fail("unicode escape in " + std::string(kind_name(q)));
    }
    if (i >= text_.size() || text_[i] != '{') return fail("invalid `\\u` escape: expected `{`");
    ++i;
    uint32_t cp = 0;
    int digits = 0;
    while (i < text_.size() && text_[i] != '}') {
      const char c = text_[i];
      // An underscore may separate digits but not come first, and it does not count towards the
      // limit of six.
      if (c == '_' && digits > 0) {
        ++i;
        continue;
      }
      const int d = hex_value(c);
      if (d < 0) return fail("invalid character in unicode escape: `" + one_line({&c, 1}) + "`");
      // The limit also protects the arithmetic: six hex digits give at most 0xFFFFFF, which fits
      // in uint32_t. The range check after the loop handles values between 0x10FFFF and that.
      if (++digits > 6) return fail("overlong unicode escape: must have at most 6 hex digits");
      cp = cp * 16 + static_cast<uint32_t>(d);
      ++i;
    }
    // The loop ends either at the closing brace or at the end of the text; this tells them apart
    // before i steps over the brace.
    if (i >= text_.size()) return fail("unterminated unicode escape");
    ++i;
    if (digits == 0) return fail("empty unicode escape");
    if (cp > 0x10FFFF) return fail("invalid unicode character escape: above 10FFFF");
    // These values have no UTF-8 encoding, and append_utf8() relies on their being refused here.
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      return fail("invalid unicode character escape: a surrogate is not a character");
    }
    append_utf8(out, cp);
    return ok_status();
  }

  // `r#"..."#` and `br#"..."#`; `r_pos` is the index of the `r`.
  Result<Lit> raw(Lit lit, Quoted q, size_t r_pos) {
    size_t i = r_pos + 1;
    size_t hashes = 0;
    while (i < text_.size() && text_[i] == '#') {
      ++hashes;
      ++i;
    }
    if (hashes > 255) return fail("raw strings may be delimited by up to 255 `#` symbols");
    // Also refuses an `r#` that is followed by a name instead of a quote.
    if (i >= text_.size() || text_[i] != '"') return fail("expected `\"` after the `#`s");
    ++i;
    // The literal ends at the first quote followed by as many `#` as it opened with. In `r#"a"b"#`
    // the quote before `b` has no `#` after it, so the content is `a"b`.
    const std::string close = "\"" + std::string(hashes, '#');
    const size_t end = text_.find(close, i);
    if (end == std::string_view::npos) return fail("unterminated raw string");
    const std::string_view content = text_.substr(i, end - i);
    std::string value;
    // Backslashes are copied unchanged, as raw strings have no escapes. Only line ends are
    // normalised, with the same CR rules as in quoted().
    for (size_t k = 0; k < content.size();) {
      const char c = content[k];
      if (c == '\r') {
        if (k + 1 < content.size() && content[k + 1] == '\n') {
          ++k;
          continue;
        }
        return fail("bare CR not allowed in raw " + std::string(kind_name(q)));
      }
      if (static_cast<unsigned char>(c) < 0x80) {
        value += c;
        ++k;
        continue;
      }
      if (is_byte_kind(q)) return fail("non-ASCII character in raw " + std::string(kind_name(q)));
      const size_t len = utf8_length(content.substr(k));
      if (len == 0) return fail("invalid UTF-8");
      value.append(content.substr(k, len));
      k += len;
    }
    lit.kind = q == Quoted::Str ? Lit::Kind::Str : Lit::Kind::ByteStr;
    lit.value = std::move(value);
    // Extra characters after the delimiter are treated as a suffix, so one `#` too many is
    // reported as unexpected.
    return no_suffix(std::move(lit), end + close.size(), q);
  }

  // Integers and floats, which start with a decimal digit.
  Result<Lit> number(Lit lit) {
    int base = 10;
    size_t i = 0;
    if (text_.size() > 1 && text_[0] == '0') {
      const char p = text_[1];
      // A leading zero without one of these letters stays decimal.
      base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
      if (base != 10) i = 2;
    }
    // The base prefix stays in the digits, because lit_int_value() finds the base there. `0x1f` is
    // kept as `0x1f`, and `1_000u32` becomes digits `1000` with suffix `u32`.
    std::string digits(text_.substr(0, i));
    const size_t prefix_len = i;
    // As the compiler's lexer does, octal and binary literals take every decimal digit and the
    // out-of-range ones are reported, rather than starting a suffix.
    auto is_base_digit = [&](char c) { return base == 16 ? hex_value(c) >= 0 : is_digit(c); };
    for (; i < text_.size() && (is_base_digit(text_[i]) || text_[i] == '_'); ++i) {
      if (text_[i] == '_') continue;
      // `0b12` reaches this test because 2 is a decimal digit, and fails because 2 >= 2. In base
      // 16 the letters are digits as well, so `0x1f32` is one number and has no `f32` suffix.
      if (hex_value(text_[i]) >= base) {
        return fail("invalid digit for a base " + std::to_string(base) + " literal");
      }
      digits += text_[i];
    }
    // Catches a prefix with nothing but underscores after it, such as `0x_`.
    if (digits.size() == prefix_len) return fail("no valid digits found for number");

    bool is_float = false;
    // Only decimal numbers can have a fraction or exponent; in hex an `e` has already been taken
    // as a digit.
    if (base == 10) {
      if (i < text_.size() && text_[i] == '.') {
        is_float = true;
        digits += '.';
        ++i;
        // The fraction may be empty: `1.` is a float with digits `1.`. An underscore right after
        // the point is not a digit and is left to the suffix check.
        if (i < text_.size() && is_digit(text_[i])) i = decimal_digits(i, digits);
      }
      if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
        is_float = true;
        digits += text_[i];
        ++i;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) digits += text_[i++];
        // Comparing lengths detects an exponent without digits even when underscores were skipped,
        // as in `1e+_`.
        const size_t before = digits.size();
        i = decimal_digits(i, digits);
        if (digits.size() == before) return fail("expected at least one digit in exponent");
      }
    }
    QUELT_TRY_ASSIGN(std::string suffix, suffix_at(i));
    static constexpr std::array<std::string_view, 12> kIntSuffixes = {
        "u8", "u16", "u32", "u64", "u128", "usize", "i8", "i16", "i32", "i64", "i128", "isize"};
    const bool float_suffix = suffix == "f32" || suffix == "f64";
    bool int_suffix = false;
    for (std::string_view s : kIntSuffixes) int_suffix = int_suffix || suffix == s;
    // A float suffix makes a float of a number without point or exponent: `1f32` gets kind Float
    // and digits `1`. `0b1f32` fails because its base is 2.
    if (!is_float && float_suffix) {
      if (base != 10) return fail("a float literal must be written in decimal");
      is_float = true;
    }
    if (is_float && !suffix.empty() && !float_suffix) {
      return fail("invalid suffix `" + suffix + "` for float literal");
    }
    if (!is_float && !suffix.empty() && !int_suffix) {
      return fail("invalid suffix `" + suffix + "` for number literal");
    }
    lit.kind = is_float ? Lit::Kind::Float : Lit::Kind::Int;
    lit.digits = std::move(digits);
    lit.suffix = std::move(suffix);
    return lit;
  }

  // Decimal digits and `_` from `i`; appends the digits and returns the index after them.
  size_t decimal_digits(size_t i, std::string &digits) const {
    for (; i < text_.size() && (is_digit(text_[i]) || text_[i] == '_'); ++i) {
      if (text_[i] != '_') digits += text_[i];
    }
    return i;
  }

  std::string_view text_;
};

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes two digits for any byte, so 0x1B becomes `\x1b`. In a string literal this is valid up to
// 0x7F only, and quote_string() does not call it for higher bytes.
void append_hex_escape(std::string &out, unsigned char b) {
  out += "\\x";
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0xF];
}

// The escape for a character that can not stand as itself in a quoted literal, if any.
std::optional<std::string_view> simple_escape(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\0':
      return "\\0";
    default:
      return std::nullopt;
  }
}

}  // namespace

bool is_literal_token(const TokenTree &token) {
  return token.is_literal() || token.is_word("true") || token.is_word("false");
}

Result<Lit> read_literal(const TokenTree &token) {
  // The two boolean words are identifiers, not literal tokens, so they are handled before the
  // literal check and never reach LiteralReader.
  if (token.is_word("true") || token.is_word("false")) {
    Lit lit;
    lit.kind = Lit::Kind::Bool;
    lit.value = token.text;
    lit.text = token.text;
    lit.token = token;
    return lit;
  }
  if (!token.is_literal()) return Error("expected literal");
  QUELT_TRY_ASSIGN(Lit lit, LiteralReader(token.text).read());
  // The reader sees only the text, so the token is attached here. parse_lit_str() gets it the same
  // way, by ending in this function.
  lit.token = token;
  return lit;
}

Result<Lit> parse_lit_str(std::string_view text) {
  QUELT_TRY_ASSIGN(TokenStream tokens, lex(text));
  // The size test comes first because tokens[0] needs at least one token. Empty text and `1 2`
  // both fail here.
  if (tokens.size() != 1 || !is_literal_token(tokens[0])) return Error("expected one literal");
  return read_literal(tokens[0]);
}

Result<uint64_t> lit_int_value(const Lit &lit, uint64_t max) {
  if (lit.kind != Lit::Kind::Int) return Error("expected integer literal");
  std::string_view digits = lit.digits;
  uint64_t base = 10;
  // A lone `0` must not be taken for a prefix, hence the size test. The base letters cannot be
  // confused with digits, since decimal digit text has no such letter in second place.
  if (digits.size() > 1 && digits[0] == '0' &&
      (digits[1] == 'x' || digits[1] == 'o' || digits[1] == 'b')) {
    base = digits[1] == 'x' ? 16 : digits[1] == 'o' ? 8 : 2;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return Error("cannot parse integer from empty string");
  uint64_t value = 0;
  for (char c : digits) {
    const int d = hex_value(c);
    // Underscores would fail here; number() has already removed them from the digits.
    if (d < 0 || static_cast<uint64_t>(d) >= base) return Error("invalid digit found in string");
    const auto digit = static_cast<uint64_t>(d);
    // Tests before multiplying, so value never exceeds max and nothing wraps. With max 255 and
    // `256`, value is 25 when 6 arrives, and 25 > (255 - 6) / 10 = 24 fails. For `255` the bound
    // is 25, so it passes. The digit > max test keeps the subtraction from wrapping when max is
    // smaller than the digit.
    if (digit > max || value > (max - digit) / base)
      return Error("number too large to fit in target type");
    value = value * base + digit;
  }
  return value;
}

std::string quote_string(std::string_view value) {
  std::string out = "\"";
  for (size_t i = 0; i < value.size();) {
    const char c = value[i];
    // Tried first so that line breaks, tabs and NUL get their short escapes rather than the hex
    // form below.
    if (auto esc = simple_escape(c)) {
      out += *esc;
      ++i;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      append_hex_escape(out, b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += c;
      ++i;
      continue;
    }
    // Text is UTF-8; a stray byte that is not can not appear in a string literal at all.
    const size_t len = utf8_length(value.substr(i));
    // Each bad byte is replaced by U+FFFD and skipped singly, so the scan picks up again at the
    // next byte. Such a value does not read back unchanged.
    if (len == 0) {
      out += "\\u{fffd}";
      ++i;
    } else {
      out.append(value.substr(i, len));
      i += len;
    }
  }
  out += '"';
  return out;
}

std::string quote_byte_string(std::string_view bytes) {
  std::string out = "b\"";
  for (char c : bytes) {
    if (auto esc = simple_escape(c)) {
      out += *esc;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    // Unlike quote_string(), this escapes everything from 0x7F up, since byte strings hold ASCII
    // source only. No byte is replaced: 0xFF becomes `\xff` and reads back as the same byte.
    if (b < 0x20 || b >= 0x7F) {
      append_hex_escape(out, b);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace quelt
