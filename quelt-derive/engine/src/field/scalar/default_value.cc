/*
 * Holds the default of a scalar field as a kind and a payload, and writes it as Rust code.
 * `new_value` gives a type's own default, while `from_lit` converts a literal, such as the one
 * `from_attr` takes from an attribute, and checks it against the field's type. The kind tells
 * which member counts: `i64_` for signed integers and booleans, `u64_` for unsigned ones, `f32_`
 * or `f64_` for floats, `text_` for strings and bytes, `tokens_` for enumerations and float
 * constants. The writers build on each other: `owned` falls back to `typed`, and `typed` to
 * `to_tokens`.
 */
#include "field/scalar/default_value.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "support/text.h"
#include "syntax/builder.h"
#include "syntax/path.h"

namespace quelt::field::scalar {
namespace {

using MaybeLit = std::optional<Lit>;

// What the default values need of <cmath>, which would cost this file's translation unit more
// to parse than these take to compile.
template <typename F>
bool is_finite(F value) {
  // NaN fails both comparisons and an infinity fails one of them, so neither passes as finite.
  return value >= -std::numeric_limits<F>::max() && value <= std::numeric_limits<F>::max();
}

template <typename F>
bool sign_bit(F value) {
  using Bits = std::conditional_t<sizeof(F) == sizeof(uint32_t), uint32_t, uint64_t>;
  // Moves the top bit down to bit 0, by 31 places for a float and 63 for a double. A comparison
  // with zero could not replace this: `-0.0 < 0` is false, yet its minus has to reach the
  // generated code.
  return (std::bit_cast<Bits>(value) >> (sizeof(Bits) * 8 - 1)) != 0;
}

// Types that differ in their wire encoding but are the same Rust integer; this and the next three
// predicates let `from_lit` check range and suffix once per Rust type.
bool is_i32_type(const Ty &ty) {
  return ty.kind() == Ty::Int32 || ty.kind() == Ty::Sint32 || ty.kind() == Ty::Sfixed32;
}
bool is_i64_type(const Ty &ty) {
  return ty.kind() == Ty::Int64 || ty.kind() == Ty::Sint64 || ty.kind() == Ty::Sfixed64;
}
bool is_u32_type(const Ty &ty) { return ty.kind() == Ty::Uint32 || ty.kind() == Ty::Fixed32; }
bool is_u64_type(const Ty &ty) { return ty.kind() == Ty::Uint64 || ty.kind() == Ty::Fixed64; }

// A literal without a suffix fits any type, so `5` passes for `i32` and `u64` alike, while `5u32`
// passes just where `u32` is asked for.
bool fits(const Lit &lit, std::string_view suffix) {
  return lit.suffix.empty() || lit.suffix == suffix;
}

Error reject(const Lit &lit) { return Error("invalid default value: " + lit.text); }

constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kOutOfRange = "out of range integral type conversion attempted";

// The decimal digits of an integer literal, whatever base it was written in. Digits beyond the
// range of u64 are kept as written when they are decimal.
Result<std::string> base10_digits(const Lit &lit) {
  // `0x1F` becomes `31`. A prefixed literal is converted through an integer and so has to fit in
  // u64; a decimal one has no such limit, and a 1 with thirty zeros can still become a float.
  const bool prefixed = lit.digits.size() > 1 && lit.digits[0] == '0' &&
                        (lit.digits[1] == 'x' || lit.digits[1] == 'o' || lit.digits[1] == 'b');
  if (!prefixed) return lit.digits;
  QUELT_TRY_ASSIGN(const uint64_t value, lit_int_value(lit, std::numeric_limits<uint64_t>::max()));
  return std::to_string(value);
}

// Reads decimal float text (`1.5`, `1e10`, `7`) as F; a value that has no finite literal form
// is refused, since it could not be written back.
template <typename F>
Result<F> parse_float(const std::string &digits, const Lit &lit, std::string_view type) {
  F value = 0;
  const char *end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // The whole text must be consumed, so trailing characters make the literal invalid. A range
  // error is let through here because it may be a harmless underflow, which the next step decides.
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Error("invalid float literal: " + lit.text);
  }
  if (ec == std::errc::result_out_of_range) {
    // from_chars refuses underflow too, where Rust reads the nearest subnormal or zero;
    // strtod tells the two apart (the text is plain decimal, no locale enters).
    const F near = std::is_same_v<F, float> ? std::strtof(digits.c_str(), nullptr)
                                            : static_cast<F>(std::strtod(digits.c_str(), nullptr));
    // This `min` is the smallest positive normal value, not the most negative one. For f32,
    // `1e-50` comes back from strtof within these bounds and is accepted, while `1e50` comes back
    // as infinity and goes on to the error below.
    const F least = std::numeric_limits<F>::min();
    if (near >= -least && near <= least) return near;
  } else if (is_finite(value)) {
    return value;
  }
  return Error("invalid default value: " + lit.text + " is out of the range of " +
               std::string(type));
}

// Lets an integer literal stand for a float: `0x10` is rewritten as `16` and read as 16.0. The
// result is rounded like any float text, so `16777217` becomes 16777216 as f32.
template <typename F>
Result<F> float_of_int(const Lit &lit, std::string_view type) {
  QUELT_TRY_ASSIGN(const std::string digits, base10_digits(lit));
  return parse_float<F>(digits, lit, type);
}

// Rust's `i128` reading of decimal digits fails only above i128::MAX; below it, a magnitude
// that does not fit in u64 is certainly out of the range of i64 once negated.
Error i64_magnitude_error(const Lit &lit) {
  constexpr std::string_view kI128Max = "170141183460469231731687303715884105727";
  std::string_view digits = lit.digits;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  const bool decimal = digits.find_first_not_of("0123456789") == std::string_view::npos;
  // Without leading zeros, a shorter decimal number is the smaller one, and at equal length text
  // order is numeric order, so no 128-bit arithmetic is needed. `99999999999999999999` has 20
  // digits against 39 and gets the conversion message; a number of 40 digits gets the other.
  if (decimal && (digits.size() < kI128Max.size() ||
                  (digits.size() == kI128Max.size() && digits <= kI128Max))) {
    return Error(std::string(kOutOfRange));
  }
  return Error(std::string(kTooLarge));
}

// A plain Rust identifier that can name an enum variant: no keyword, nothing around it.
bool is_variant_name(std::string_view v) {
  // A lone `_` would pass the character tests below, but Rust reserves it, as it does the
  // keywords, so it cannot name a variant.
  if (v.empty() || v == "_" || is_keyword(v)) return false;
  const auto start = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (!start(v.front())) return false;
  for (const char c : v) {
    if (!start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The shortest text that reads back as exactly `value`, e.g. `1.5`, `1e+20`, `0.1`.
template <typename F>
std::string shortest(F value) {
  // The shortest form of a double takes at most 24 characters, so this leaves room to spare.
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// Rust has no negative literals, so the minus is a token of its own: -1.5 as f32 gives `-` and
// `1.5f32`, and -0.0 as f64 gives `-` and `0f64`. The value must be finite, since to_chars would
// write an infinity as a word; `from_lit` keeps infinities and NaN as paths instead.
template <typename F>
Code float_tokens(F value, std::string_view suffix) {
  Code out;
  const bool negative = sign_bit(value);
  if (negative) out.append(TokenTree::punct('-'));
  out.append(TokenTree::literal(shortest(negative ? -value : value) + std::string(suffix)));
  return out;
}

}  // namespace

// An item with another name yields nothing, while `default` without a value, as a bare word or a
// list, is an error. The literal is not compared with the field's type until `from_lit`.
Result<std::optional<Lit>> DefaultValue::from_attr(const Meta &item) {
  if (!item.path.is_ident("default")) return MaybeLit();
  if (item.is_name_value()) return MaybeLit(item.lit);
  return Error("invalid default value attribute: " + debug_string(item));
}

bool DefaultValue::is_zero() const {
  switch (kind_) {
    case F64:
      // `-0.0 == 0` holds, so the sign bit is needed to keep a default of -0.0 apart from plain
      // zero.
      return f64_ == 0 && !sign_bit(f64_);
    case F32:
      return f32_ == 0 && !sign_bit(f32_);
    case I32:
    case I64:
    case Bool:
      return i64_ == 0;
    case U32:
    case U64:
      return u64_ == 0;
    case String:
    case Bytes:
      return text_.empty();
    // The number behind an enumeration's variant is unknown here, and the float constants are
    // infinities or NaN, so neither kind can be reported as zero.
    case Enumeration:
    case Path:
      break;
  }
  return false;
}

DefaultValue DefaultValue::new_value(const Ty &ty) {
  DefaultValue d;
  switch (ty.kind()) {
    case Ty::Double:
      d.kind_ = F64;
      break;
    case Ty::Float:
      d.kind_ = F32;
      break;
    case Ty::Int32:
    case Ty::Sint32:
    case Ty::Sfixed32:
      d.kind_ = I32;
      break;
    case Ty::Int64:
    case Ty::Sint64:
    case Ty::Sfixed64:
      d.kind_ = I64;
      break;
    case Ty::Uint32:
    case Ty::Fixed32:
      d.kind_ = U32;
      break;
    case Ty::Uint64:
    case Ty::Fixed64:
      d.kind_ = U64;
      break;
    case Ty::Bool:
      d.kind_ = Bool;
      break;
    case Ty::String:
      d.kind_ = String;
      break;
    case Ty::Bytes:
      d.kind_ = Bytes;
      break;
    case Ty::Enumeration:
      d.kind_ = Enumeration;
      // The enum's own `Default` picks the variant when the generated code runs, so no number is
      // assumed here.
      d.tokens_ = quote("$Enum::default()", {{"Enum", ty.enum_path().tokens}});
      break;
  }
  return d;
}

// Literals other than strings are settled inside the switch, by a value or an error; a string
// leaves it and is interpreted by its content. Integer and float suffixes must agree with the
// field's Rust type where `fits` is asked.
Result<DefaultValue> DefaultValue::from_lit(const Ty &ty, const Lit &lit) {
  DefaultValue d;
  switch (lit.kind) {
    case Lit::Kind::Bool:
      if (ty.kind() != Ty::Bool) return reject(lit);
      d.kind_ = Bool;
      d.i64_ = lit.value == "true" ? 1 : 0;
      return d;
    case Lit::Kind::Int:
      if (is_i32_type(ty) && fits(lit, "i32")) {
        // The value comes back without a sign, so the limit is the positive one: `2147483648` is
        // refused here, though the string `"-2147483648"` is accepted further down.
        QUELT_TRY_ASSIGN(const uint64_t v, lit_int_value(lit, INT32_MAX));
        d.kind_ = I32;
        d.i64_ = static_cast<int64_t>(v);
      } else if (is_i64_type(ty) && fits(lit, "i64")) {
        QUELT_TRY_ASSIGN(const uint64_t v, lit_int_value(lit, INT64_MAX));
        d.kind_ = I64;
        d.i64_ = static_cast<int64_t>(v);
      } else if (is_u32_type(ty) && fits(lit, "u32")) {
        QUELT_TRY_ASSIGN(d.u64_, lit_int_value(lit, UINT32_MAX));
        d.kind_ = U32;
      } else if (is_u64_type(ty) && fits(lit, "u64")) {
        QUELT_TRY_ASSIGN(d.u64_, lit_int_value(lit, UINT64_MAX));
        d.kind_ = U64;
      } else if (ty.kind() == Ty::Float) {
        QUELT_TRY_ASSIGN(d.f32_, float_of_int<float>(lit, "f32"));
        d.kind_ = F32;
      } else if (ty.kind() == Ty::Double) {
        QUELT_TRY_ASSIGN(d.f64_, float_of_int<double>(lit, "f64"));
        d.kind_ = F64;
      } else {
        return reject(lit);
      }
      return d;
    case Lit::Kind::Float:
      if (ty.kind() == Ty::Float && fits(lit, "f32")) {
        QUELT_TRY_ASSIGN(d.f32_, parse_float<float>(lit.digits, lit, "f32"));
        d.kind_ = F32;
      } else if (ty.kind() == Ty::Double && fits(lit, "f64")) {
        QUELT_TRY_ASSIGN(d.f64_, parse_float<double>(lit.digits, lit, "f64"));
        d.kind_ = F64;
      } else {
        return reject(lit);
      }
      return d;
    case Lit::Kind::ByteStr:
      if (ty.kind() != Ty::Bytes) return reject(lit);
      d.kind_ = Bytes;
      d.text_ = lit.value;
      return d;
    case Lit::Kind::Str:
      break;
    case Lit::Kind::Byte:
    case Lit::Kind::Char:
      return reject(lit);
  }

  // A string: the value itself for a string field; for every other type, its content read as
  // what a literal cannot say (a variant, a float constant, a negative number) or as a literal.
  if (ty.kind() == Ty::String) {
    // Taken before the trimming below, because white space is part of a string's value.
    d.kind_ = String;
    d.text_ = lit.value;
    return d;
  }
  const std::string_view v = trim_white_space(lit.value);
  const Error invalid("invalid default value: " + quote_string(v));

  if (ty.kind() == Ty::Enumeration) {
    // Only a plain identifier may reach the output as the variant's name.
    if (!is_variant_name(v)) {
      return Error("invalid default value: " + quote_string(v) +
                   " is not the name of an enumeration variant");
    }
    // Whether the enum has such a variant is not known here; a wrong name surfaces when the
    // generated Rust is compiled.
    d.kind_ = Enumeration;
    d.tokens_ =
        quote("$Enum::$variant", {{"Enum", ty.enum_path().tokens}, {"variant", {make_ident(v)}}});
    return d;
  }

  if (ty.kind() == Ty::Float || ty.kind() == Ty::Double) {
    const bool f32 = ty.kind() == Ty::Float;
    // These have no literal form in Rust, so they are kept as paths to the constants of the
    // field's width. `-inf` has to be caught before the minus branch, which handles numeric
    // literals alone.
    const char *constant = v == "inf"    ? "INFINITY"
                           : v == "-inf" ? "NEG_INFINITY"
                           : v == "nan"  ? "NAN"
                                         : nullptr;
    if (constant != nullptr) {
      d.kind_ = Path;
      d.tokens_ =
          quote(f32 ? "::core::f32::$c" : "::core::f64::$c", {{"c", {make_ident(constant)}}});
      return d;
    }
  }

  // The minus is taken off, the rest is read as a literal, and the result is negated. Text that
  // matches no branch inside, such as `-5` for an unsigned field, goes on to the last attempt at
  // the end.
  if (v.starts_with('-')) {
    if (Result<Lit> rest = parse_lit_str(v.substr(1)); rest.ok()) {
      const Lit &n = *rest;
      if (n.kind == Lit::Kind::Int) {
        if (is_i32_type(ty) && fits(n, "i32")) {
          // The wide limit lets `-3000000000` be read first and then refused by the next line as
          // out of range. That line allows one more than INT32_MAX, because i32 reaches down to
          // -2147483648.
          QUELT_TRY_ASSIGN(const uint64_t magnitude, lit_int_value(n, INT64_MAX));
          if (magnitude > uint64_t{INT32_MAX} + 1) return Error(std::string(kOutOfRange));
          d.kind_ = I32;
          d.i64_ = -static_cast<int64_t>(magnitude);
          return d;
        }
        if (is_i64_type(ty) && fits(n, "i64")) {
          Result<uint64_t> magnitude = lit_int_value(n, UINT64_MAX);
          if (!magnitude.ok()) return i64_magnitude_error(n);
          if (*magnitude > uint64_t{INT64_MAX} + 1) return Error(std::string(kOutOfRange));
          d.kind_ = I64;
          // Unsigned subtraction wraps where signed negation would overflow: for a magnitude of
          // 9223372036854775808 the difference is the same bit pattern, which converts to
          // INT64_MIN.
          d.i64_ = static_cast<int64_t>(0 - *magnitude);
          return d;
        }
        if (ty.kind() == Ty::Float && n.suffix.empty()) {
          QUELT_TRY_ASSIGN(const float f, float_of_int<float>(n, "f32"));
          d.kind_ = F32;
          // Negated as a float and not as an integer, so `-0` becomes -0.0 and keeps the sign that
          // `is_zero` and `float_tokens` look for.
          d.f32_ = -f;
          return d;
        }
        if (ty.kind() == Ty::Double && n.suffix.empty()) {
          QUELT_TRY_ASSIGN(const double f, float_of_int<double>(n, "f64"));
          d.kind_ = F64;
          d.f64_ = -f;
          return d;
        }
      } else if (n.kind == Lit::Kind::Float) {
        if (ty.kind() == Ty::Float && fits(n, "f32")) {
          QUELT_TRY_ASSIGN(const float f, parse_float<float>(n.digits, n, "f32"));
          d.kind_ = F32;
          d.f32_ = -f;
          return d;
        }
        if (ty.kind() == Ty::Double && fits(n, "f64")) {
          QUELT_TRY_ASSIGN(const double f, parse_float<double>(n.digits, n, "f64"));
          d.kind_ = F64;
          d.f64_ = -f;
          return d;
        }
      }
    }
  }

  Result<Lit> reread = parse_lit_str(v);
  // Reads the content as if it had stood without quotes: `"42"` for an integer field, `"true"` for
  // a boolean. A string within the string is excluded, so the second call returns from its switch
  // and the recursion goes no deeper.
  if (reread.ok() && reread->kind != Lit::Kind::Str) return from_lit(ty, *reread);
  return invalid;
}

Code DefaultValue::to_tokens() const {
  switch (kind_) {
    case F64:
      return float_tokens(f64_, "f64");
    case F32:
      return float_tokens(f32_, "f32");
    case I32:
      return make_int(i64_, "i32");
    case I64:
      return make_int(i64_, "i64");
    case U32:
      return make_uint(u64_, "u32");
    case U64:
      return make_uint(u64_, "u64");
    case Bool:
      return {make_ident(i64_ != 0 ? "true" : "false")};
    case String:
      return {make_string_lit(text_)};
    case Bytes:
      // A byte string literal has the type `&[u8; N]`, which depends on its length; the cast makes
      // it a plain slice.
      return quote("$bytes as &[u8]", {{"bytes", {make_byte_string_lit(text_)}}});
    case Enumeration:
    case Path:
      return tokens_;
  }
  return {};
}

// Enumeration fields store an `i32`, so the enum expression is cast to it; `to_tokens` alone
// yields the enum value itself.
Code DefaultValue::typed() const {
  if (kind_ == Enumeration) return quote("$value as i32", {{"value", tokens_}});
  return to_tokens();
}

// Gives a value that the field can own, where `to_tokens` would give borrowed text or bytes. The
// other kinds are plain values already and need no conversion.
Code DefaultValue::owned() const {
  if (kind_ == String) {
    if (text_.empty()) return quote("::quelt::alloc::string::String::new()");
    return quote("$lit.into()", {{"lit", {make_string_lit(text_)}}});
  }
  if (kind_ == Bytes) {
    // The container type is left to inference, here and in the `into()` below, so the code does
    // not have to name it.
    if (text_.empty()) return quote("::core::default::Default::default()");
    return quote("$bytes.as_ref().into()", {{"bytes", {make_byte_string_lit(text_)}}});
  }
  return typed();
}

}  // namespace quelt::field::scalar
