/*
 * Draws random values for a schema and writes each in parallel as a Rust expression and as
 * protobuf text format, so that the two describe the same data. `random_message` hands over to
 * Writer, whose `message` walks the fields in order, and `field` calls back into it for nested
 * messages with one level of depth less. Scalars also get a key, which decides whether a value
 * equals its field's default and whether a map key repeats. `random_default` serves the schema
 * generator instead: it draws a default together with the attribute item that declares it.
 */
#include "declgen/values.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

namespace quelt::declgen {

namespace {

// The Rust integer types behind the ten protobuf integer types, which differ only in their wire
// encoding.
enum class IntClass : uint8_t { I32, I64, U32, U64 };

// Int32, Sint32 and Sfixed32 reach the default branch. So would a type that is not an integer, so
// callers must deal with those first.
IntClass int_class(Ty ty) {
  switch (ty) {
    case Ty::Int64:
    case Ty::Sint64:
    case Ty::Sfixed64:
      return IntClass::I64;
    case Ty::Uint32:
    case Ty::Fixed32:
      return IntClass::U32;
    case Ty::Uint64:
    case Ty::Fixed64:
      return IntClass::U64;
    default:
      return IntClass::I32;
  }
}

// Doubles as the type's name in `rust_scalar_type`.
const char *suffix(IntClass c) {
  switch (c) {
    case IntClass::I32:
      return "i32";
    case IntClass::I64:
      return "i64";
    case IntClass::U32:
      return "u32";
    case IntClass::U64:
      return "u64";
  }
  return "";
}

// Joins four 16-bit draws, the first one highest: 1, 2, 3, 4 give 0x0001000200030004.
uint64_t random_bits(Choices &choices) {
  uint64_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 16) | choices.below(65536);
  return v;
}

// An integer of the class as a signed 128-bit-safe pair: the decimal text and the Rust literal.
std::string int_text(IntClass c, uint64_t bits) {
  char buf[32];
  // The 32-bit classes read only the low half, so callers may pass sign-extended or wholly random
  // bits. All ones print as -1 for I32 and as 4294967295 for U32.
  switch (c) {
    case IntClass::I32:
      snprintf(buf, sizeof buf, "%" PRId32, static_cast<int32_t>(static_cast<uint32_t>(bits)));
      break;
    case IntClass::I64:
      snprintf(buf, sizeof buf, "%" PRId64, static_cast<int64_t>(bits));
      break;
    case IntClass::U32:
      snprintf(buf, sizeof buf, "%" PRIu32, static_cast<uint32_t>(bits));
      break;
    case IntClass::U64:
      snprintf(buf, sizeof buf, "%" PRIu64, bits);
      break;
  }
  return buf;
}

// Six of the eight draws go to small numbers and the edges of the class, the other two to random
// bits. The result may have bits above a 32-bit class, which `int_text` cuts off.
uint64_t random_int(Choices &choices, IntClass c) {
  const bool is_signed = c == IntClass::I32 || c == IntClass::I64;
  const bool wide = c == IntClass::I64 || c == IntClass::U64;
  switch (choices.below(8)) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return is_signed ? static_cast<uint64_t>(-1) : 127;
    case 3:
      return is_signed ? static_cast<uint64_t>(wide ? INT64_MIN : INT32_MIN)
                       : (wide ? UINT64_MAX : UINT32_MAX);
    case 4:
      return wide ? (is_signed ? static_cast<uint64_t>(INT64_MAX) : uint64_t{1} << 63)
                  : (is_signed ? static_cast<uint64_t>(INT32_MAX) : uint64_t{1} << 31);
    case 5:
      // Signed classes get 0 down to -299 here, unsigned ones 0 up to 299.
      return is_signed ? static_cast<uint64_t>(-static_cast<int64_t>(choices.below(300)))
                       : choices.below(300);
    default:
      return random_bits(choices);
  }
}

// `value` counts only for Finite. A default-constructed one is positive zero, which `zero_value`
// uses.
struct FloatValue {
  enum Kind : uint8_t { Finite, Inf, NegInf } kind = Finite;
  double value = 0;
};

// Exact decimal text of a finite double that is a binary fraction with at most `digits`
// fractional decimal digits.
std::string exact_decimal(double v, int digits) {
  char buf[512];
  snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::string s = buf;
  // Zeros are stripped only behind a point, so 1024.0000 becomes 1024 and not 1.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// The shortest decimal that reads back as the value in its type: a Rust literal as rustfmt and
// clippy would have it (the text format gets the exact decimal, which protoc reads as a double).
std::string shortest_literal(double v, bool single) {
  char buf[64];
  // Tries more digits until the text reads back equal; 17 are enough for any finite double. For
  // 1.5, one digit gives 2, which fails, and two digits give 1.5.
  for (int digits = 1; digits <= 17; ++digits) {
    snprintf(buf, sizeof buf, "%.*g", digits, v);
    // A float must be compared after `strtof`, or 17 digits would be spent on precision that the
    // type does not have.
    if (single ? strtof(buf, nullptr) == static_cast<float>(v) : strtod(buf, nullptr) == v) break;
  }
  std::string lit = buf;
  // A whole number such as 3 becomes 3.0, while an exponent form such as 1e+03 stays as it is.
  if (lit.find_first_of(".e") == std::string::npos) lit += ".0";
  return lit;
}

Value float_value(const FloatValue &f, bool single) {
  const char *ty = single ? "f32" : "f64";
  Value v;
  if (f.kind != FloatValue::Finite) {
    const bool neg = f.kind == FloatValue::NegInf;
    v.rust = std::string(ty) + (neg ? "::NEG_INFINITY" : "::INFINITY");
    v.text = neg ? "-inf" : "inf";
  } else {
    // Forty digits are ample: `random_float` goes down to 2^-20, which has 20 fractional digits,
    // and the trailing zeros are stripped.
    v.text = exact_decimal(f.value, 40);
    if (std::signbit(f.value) && v.text[0] != '-') v.text = "-" + v.text;  // -0
    v.rust = shortest_literal(f.value, single) + ty;
  }
  const double d = f.kind == FloatValue::Finite ? f.value
                   : f.kind == FloatValue::Inf  ? HUGE_VAL
                                                : -HUGE_VAL;
  char key[32];
  // The key is the bit pattern in the field's own width, so 0 and -0 differ: f00000000 against
  // f80000000. A plain field holding -0 therefore does not pass for the default 0 and is written
  // out.
  if (single) {
    const float x = static_cast<float>(d);
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    snprintf(key, sizeof key, "f%08" PRIx32, bits);
  } else {
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    snprintf(key, sizeof key, "d%016" PRIx64, bits);
  }
  v.key = key;
  return v;
}

FloatValue random_float(Choices &choices, bool single) {
  FloatValue f;
  switch (choices.below(10)) {
    case 0:
      return f;
    case 1:
      f.value = -0.0;
      return f;
    case 2:
      f.kind = FloatValue::Inf;
      return f;
    case 3:
      f.kind = FloatValue::NegInf;
      return f;
    default: {
      // k * 2^e, exact in the type: 20 or 40 bits of mantissa, small exponents.
      const int bits = single ? 20 : 40;
      const int span = single ? 10 : 20;
      // The masks keep the mantissa below the 24 bits of a float and the 53 of a double, so no
      // rounding occurs. With `k` of 3 and `e` of -1 the value is 1.5.
      int64_t k = static_cast<int64_t>(random_bits(choices) & ((uint64_t{1} << bits) - 1));
      if (choices.percent(50)) k = -k;
      const int e = static_cast<int>(choices.below(2 * span + 1)) - span;
      f.value = std::ldexp(static_cast<double>(k), e);
      return f;
    }
  }
}

// Characters that stand for themselves in both a Rust string and the text format; whatever else
// occurs is escaped.
bool plain_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

std::string octal_escaped(const std::string &bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (plain_char(c)) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // Three digits each time, so that a digit after the escape is not read as part of it: a
      // newline followed by 7 gives \0127.
      snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// Two hex digits per byte keep different byte strings apart; the empty one gives just "s".
std::string hex_key(const std::string &bytes) {
  std::string out = "s";
  for (unsigned char c : bytes) {
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// Code points with their UTF-8 spelling: letters, escapes, multi-byte characters.
struct CodePoint {
  uint32_t code;
  const char *utf8;
};
// The number and the spelling of an entry must agree, because the Rust side is written from the
// number and the text side from the UTF-8 bytes.
constexpr CodePoint kCodePoints[] = {
    {'a', "a"},   {'Z', "Z"},   {'0', "0"},   {' ', " "},    {'"', "\""},
    {'\\', "\\"}, {'\n', "\n"}, {'\t', "\t"}, {'\'', "'"},   {'{', "{"},
    {'#', "#"},   {1, "\x01"},  {0xe9, "é"},  {0x20ac, "€"}, {0x1f600, "😀"},
};

Value string_value(Choices &choices) {
  std::string utf8;
  std::string rust;
  const size_t n = choices.below(7);
  for (size_t i = 0; i < n; ++i) {
    const CodePoint &cp = kCodePoints[choices.below(std::size(kCodePoints))];
    utf8 += cp.utf8;
    // The cast keeps only the low byte, so the range check is needed: 0x141 would otherwise pass
    // as the letter A.
    if (plain_char(static_cast<unsigned char>(cp.code)) && cp.code < 0x80) {
      rust += static_cast<char>(cp.code);
    } else {
      char buf[16];
      snprintf(buf, sizeof buf, "\\u{%" PRIx32 "}", cp.code);
      rust += buf;
    }
  }
  Value v;
  v.rust = utf8.empty() ? "::std::string::String::new()"
                        : "::std::string::String::from(\"" + rust + "\")";
  v.text = octal_escaped(utf8);
  v.key = hex_key(utf8);
  return v;
}

std::string bytes_rust(const std::string &bytes, bool buf) {
  std::string list;
  for (unsigned char c : bytes) {
    if (!list.empty()) list += ", ";
    list += std::to_string(c) + "u8";
  }
  if (buf) {
    return bytes.empty() ? "::quelt::bytes::Bytes::new()"
                         : "::quelt::bytes::Bytes::from(::std::vec![" + list + "])";
  }
  return bytes.empty() ? "::std::vec::Vec::new()" : "::std::vec![" + list + "]";
}

Value bytes_value(const std::string &bytes, bool buf) {
  return {bytes_rust(bytes, buf), octal_escaped(bytes), hex_key(bytes)};
}

Value enum_value(const Schema &schema, int index, size_t variant, const std::string &path) {
  const Enum &e = schema.enums[index];
  const auto &[name, number] = e.variants[variant];
  // The stored type of an enum field is i32, hence the cast. The text name joins type and variant,
  // as in E1_A, and the key is the number.
  return {path + e.name + "::" + name + " as i32", e.name + "_" + name, std::to_string(number)};
}

Value int_value(IntClass c, uint64_t bits) {
  const std::string text = int_text(c, bits);
  // The decimal text is unique per number within a class, so it serves as the key too: -5 gives
  // -5i32, -5 and -5.
  return {text + suffix(c), text, text};
}

Value scalar_value(Choices &choices, const Schema &schema, const ScalarType &type,
                   const std::string &path) {
  switch (type.ty) {
    case Ty::Double:
      return float_value(random_float(choices, false), false);
    case Ty::Float:
      return float_value(random_float(choices, true), true);
    case Ty::Bool: {
      const bool b = choices.percent(50);
      return {b ? "true" : "false", b ? "true" : "false", b ? "true" : "false"};
    }
    case Ty::String:
      return string_value(choices);
    case Ty::Bytes: {
      std::string bytes;
      for (size_t n = choices.below(6); n > 0; --n) bytes += static_cast<char>(choices.below(256));
      return bytes_value(bytes, type.bytes_buf);
    }
    case Ty::Enum: {
      const Enum &e = schema.enums[type.enumeration];
      return enum_value(schema, type.enumeration, choices.below(e.variants.size()), path);
    }
    default: {
      const IntClass c = int_class(type.ty);
      return int_value(c, random_int(choices, c));
    }
  }
}

// The zero value of a type, as a field without a default holds it.
Value zero_value(const Schema &schema, const ScalarType &type) {
  switch (type.ty) {
    case Ty::Double:
    case Ty::Float:
      // The braces make a default FloatValue, which is a finite 0.
      return float_value({}, type.ty == Ty::Float);
    case Ty::Bool:
      return {"false", "false", "false"};
    case Ty::String:
      return {"::std::string::String::new()", "\"\"", hex_key("")};
    case Ty::Bytes:
      return bytes_value("", type.bytes_buf);
    case Ty::Enum:
      // The first variant is the zero value, whatever its number. The path is left empty here, and
      // `scalar_field` puts it in front.
      return enum_value(schema, type.enumeration, 0, "");
    default:
      return int_value(int_class(type.ty), 0);
  }
}

// ---- messages ----

struct Writer {
  // All three are references, so a Writer must not outlive what it was built from.
  Choices &choices;
  const Schema &schema;
  const std::string &path;

  // Written as an absolute path, since a module may declare its own `Some` or `Option`.
  std::string some(const std::string &v) const { return "::std::option::Option::Some(" + v + ")"; }
  static std::string none() { return "::std::option::Option::None"; }

  std::string boxed(const std::string &v, bool box) const {
    return box ? "::std::boxed::Box::new(" + v + ")" : v;
  }

  // The text-format name of a field: a group is named by its type.
  std::string text_name(const Field &f) const {
    return f.kind == Kind::Group ? schema.messages[f.message].name : f.proto_name;
  }

  Value scalar(const ScalarType &type) { return scalar_value(choices, schema, type, path); }

  // The depth can drop below zero, because required messages and chosen variants are written
  // regardless. The recursion still ends: neither refers to `Self`, and they lead to earlier
  // messages or to group bodies, which hold only scalars.
  Value nested(const Field &f, int depth) { return message(f.message, depth - 1); }

  // One field: its Rust expression, and its text-format entries appended to `text`.
  std::string field(const Field &f, int depth, std::string &text) {
    const std::string name = text_name(f);
    switch (f.kind) {
      case Kind::Scalar:
        return scalar_field(f, depth, text);
      case Kind::Message:
      case Kind::Group: {
        // A message entry has no colon after the name, unlike a scalar entry.
        auto entry = [&](const Value &v) { text += " " + name + " " + v.text; };
        switch (f.label) {
          case Label::Repeated: {
            std::string items;
            // With no depth left the list is empty, which stops a repeated `Self` from recursing
            // on.
            const size_t n = depth > 0 ? choices.below(3) : 0;
            for (size_t i = 0; i < n; ++i) {
              const Value v = nested(f, depth);
              entry(v);
              items += (i ? ", " : "") + boxed(v.rust, f.boxed);
            }
            return n == 0 ? "::std::vec::Vec::new()" : "::std::vec![" + items + "]";
          }
          case Label::Required: {
            const Value v = nested(f, depth);
            entry(v);
            return boxed(v.rust, f.boxed);
          }
          default: {
            // The depth is tested first, so an optional `Self` ends here without a draw.
            if (depth <= 0 || choices.percent(30)) return none();
            const Value v = nested(f, depth);
            entry(v);
            return some(boxed(v.rust, f.boxed));
          }
        }
      }
      case Kind::Map:
        return map_field(f, depth, text);
      case Kind::Oneof: {
        const Oneof &o = schema.oneofs[f.oneof];
        if (choices.percent(25)) return none();
        const Variant &var = o.variants[choices.below(o.variants.size())];
        std::string inner;
        const std::string v = variant_value(var.field, depth, inner);
        text += inner;
        return some(path + o.name + "::" + var.name + "(" + v + ")");
      }
      // Nothing is added to the text, as the holder starts out empty.
      case Kind::UnknownFields:
        return "::core::default::Default::default()";
    }
    return "";
  }

  // Writes the entry even for a zero value, because a oneof records which variant is set.
  std::string variant_value(const Field &f, int depth, std::string &text) {
    if (f.kind == Kind::Scalar) {
      const Value v = scalar(f.scalar);
      text += " " + f.proto_name + ": " + v.text;
      return v.rust;
    }
    const Value v = nested(f, depth);
    text += " " + text_name(f) + " " + v.text;
    return boxed(v.rust, f.boxed);
  }

  std::string scalar_field(const Field &f, int depth, std::string &text) {
    auto entry = [&](const Value &v) { text += " " + f.proto_name + ": " + v.text; };
    switch (f.label) {
      case Label::Plain: {
        Value def = f.default_value ? f.default_value->value : zero_value(schema, f.scalar);
        // Defaults and zero values are stored without a path, so an enum's Rust expression is
        // completed here.
        if (f.scalar.ty == Ty::Enum) def.rust = path + def.rust;
        // Often the default itself, which the encoder leaves out.
        const Value v = choices.percent(30) && !def.rust.empty() ? def : scalar(f.scalar);
        // Compares keys rather than texts. With a default of 7, a value of 7 adds no entry but a
        // value of 0 does. A NaN default has a key that no drawn value has, and an empty Rust
        // expression, so it cannot be picked as the value itself.
        if (v.key != def.key) entry(v);
        return v.rust;
      }
      case Label::Optional: {
        if (choices.percent(30)) return none();
        const Value v = scalar(f.scalar);
        // An optional field that is set is written even when it equals the default, since its
        // presence counts.
        entry(v);
        return some(v.rust);
      }
      case Label::Required: {
        const Value v = scalar(f.scalar);
        entry(v);
        return v.rust;
      }
      case Label::Repeated: {
        // Empty at depth 0, although scalars could not recurse; this keeps the innermost messages
        // small.
        const size_t n = depth > 0 ? choices.below(4) : 0;
        std::string items;
        for (size_t i = 0; i < n; ++i) {
          const Value v = scalar(f.scalar);
          entry(v);
          items += (i ? ", " : "") + v.rust;
        }
        return n == 0 ? "::std::vec::Vec::new()" : "::std::vec![" + items + "]";
      }
    }
    return "";
  }

  std::string map_field(const Field &f, int depth, std::string &text) {
    const char *map = f.btree ? "::std::collections::BTreeMap" : "::std::collections::HashMap";
    const size_t n = depth > 0 ? choices.below(4) : 0;
    std::map<std::string, bool> keys;
    std::string items;
    for (size_t i = 0; i < n; ++i) {
      const Value k = scalar(f.key);
      // A repeated key is skipped before its value is drawn, so both sides list the same entries.
      // Otherwise the map would keep one of them while the text showed two.
      if (!keys.emplace(k.key, true).second) continue;
      std::string entry = " " + f.proto_name + " { key: " + k.text;
      std::string v;
      if (f.map_message) {
        const Value m = message(f.message, depth - 1);
        entry += " value " + m.text;
        v = m.rust;
      } else {
        const Value s = scalar(f.scalar);
        entry += " value: " + s.text;
        v = s.rust;
      }
      // An entry reads like a small message: { key: 5 value: 7 }. A message value takes no colon.
      text += entry + " }";
      items += (items.empty() ? "(" : ", (") + k.rust + ", " + v + ")";
    }
    return items.empty() ? std::string(map) + "::new()"
                         : std::string(map) + "::from([" + items + "])";
  }

  // Builds both forms in one walk over the fields, so their order and choices match. The key stays
  // empty, as only scalars are compared.
  Value message(int index, int depth) {
    const Message &m = schema.messages[index];
    std::string type = path + m.name;
    if (m.type_arg >= 0 || m.const_param) {
      type += "::<";
      // The argument needs no arguments of its own, because the generator picks only messages that
      // are not generic. With a constant parameter as well, the type reads M4::<M1, 3>.
      if (m.type_arg >= 0) type += path + schema.messages[m.type_arg].name;
      if (m.const_param) type += std::string(m.type_arg >= 0 ? ", " : "") + "3";
      type += ">";
    }
    std::string text;
    std::string fields;
    for (const Field &f : m.fields) {
      const std::string v = field(f, depth, text);
      // The comma after the last field is valid Rust in both styles, so no special case is needed.
      fields += m.style == Style::Named ? f.rust_name + ": " + v + ", " : v + ", ";
    }
    Value out;
    switch (m.style) {
      case Style::Named:
        out.rust = type + " { " + fields + "}";
        break;
      case Style::Tuple:
        out.rust = type + "(" + fields + ")";
        break;
      case Style::Unit:
        out.rust = type;
        break;
    }
    out.text = "{" + text + " }";
    return out;
  }
};

}  // namespace

std::string rust_scalar_type(const ScalarType &type) {
  switch (type.ty) {
    case Ty::Double:
      return "f64";
    case Ty::Float:
      return "f32";
    case Ty::Bool:
      return "bool";
    case Ty::String:
      return "::std::string::String";
    case Ty::Bytes:
      return type.bytes_buf ? "::quelt::bytes::Bytes" : "::std::vec::Vec<u8>";
    case Ty::Enum:
      return "i32";
    default:
      return suffix(int_class(type.ty));
  }
}

// Returns one default in three forms that must agree: the attribute item, the .proto option and
// the value itself. An enum value gets no path here; the writer adds it.
DefaultItem random_default(Choices &choices, const Schema &schema, const ScalarType &type) {
  DefaultItem out;
  switch (type.ty) {
    case Ty::Double:
    case Ty::Float: {
      const bool single = type.ty == Ty::Float;
      const char *words[] = {"inf", "-inf", "nan"};
      // Three of the nine draws name a constant, the other six take a number.
      const size_t pick = choices.below(9);
      if (pick < 3) {
        // The constants have no literal; only the string form names them.
        out.item =
            std::string("default = \"") + (choices.percent(50) ? " " : "") + words[pick] + "\"";
        out.value.proto = words[pick];
        if (pick == 2) {
          out.value.value = {"", "nan", "nan"};  // equal to no value
        } else {
          FloatValue f;
          f.kind = pick == 0 ? FloatValue::Inf : FloatValue::NegInf;
          out.value.value = float_value(f, single);
        }
        return out;
      }
      // These are exact in both float widths and need at most two decimals, so four digits print
      // them in full.
      const double values[] = {0, 1.5, 3, 1024, 0.25, -2.25, -3};
      const double v = values[choices.below(std::size(values))];
      FloatValue f;
      f.value = v;
      out.value.value = float_value(f, single);
      std::string text = exact_decimal(v, 4);
      out.value.proto = text;
      const bool integral = std::floor(v) == v;
      // A minus sign is not part of a Rust literal, so negative numbers are given as strings.
      if (v < 0) {
        out.item = "default = \"" + text + "\"";
      } else {
        switch (choices.below(4)) {
          case 0:
            out.item = "default = \"" + text + "\"";
            break;
          case 1:  // an integer literal's suffix is not checked for float fields
            out.item = "default = " + (integral ? text + "u8" : text + (single ? "f32" : "f64"));
            break;
          default:
            out.item = "default = " + (integral ? text + ".0" : text);
            break;
        }
      }
      return out;
    }
    case Ty::Bool: {
      const bool b = choices.percent(50);
      const char *t = b ? "true" : "false";
      out.item = choices.percent(50) ? std::string("default = ") + t
                                     : std::string("default = \" ") + t + "\"";
      out.value = {t, {t, t, t}};
      return out;
    }
    case Ty::String: {
      // No piece needs escaping, so the same text can stand in the attribute, the .proto and the
      // Rust expression.
      const char *pieces[] = {"a", "Z", " ", "é", "7"};
      std::string s;
      for (size_t n = choices.below(4); n > 0; --n) s += pieces[choices.below(std::size(pieces))];
      out.item = "default = \"" + s + "\"";
      const std::string rust =
          s.empty() ? "::std::string::String::new()" : "::std::string::String::from(\"" + s + "\")";
      out.value = {"\"" + s + "\"", {rust, octal_escaped(s), hex_key(s)}};
      return out;
    }
    case Ty::Bytes: {
      std::string bytes;
      std::string lit;
      // Only letters may go into the string that holds a byte string; with hex escapes, the
      // backslashes would need a second level of escaping.
      const bool plain = choices.percent(50);
      for (size_t n = choices.below(4); n > 0; --n) {
        const unsigned char c = plain ? static_cast<unsigned char>('a' + choices.below(26))
                                      : static_cast<unsigned char>(choices.below(256));
        bytes += static_cast<char>(c);
        char buf[8];
        snprintf(buf, sizeof buf, "\\x%02x", c);
        lit += plain ? std::string(1, static_cast<char>(c)) : std::string(buf);
      }
      // A byte string, or a string holding one.
      out.item = plain && choices.percent(50) ? "default = \"b\\\"" + lit + "\\\"\""
                                              : "default = b\"" + lit + "\"";
      out.value = {octal_escaped(bytes), bytes_value(bytes, type.bytes_buf)};
      return out;
    }
    case Ty::Enum: {
      const Enum &e = schema.enums[type.enumeration];
      const size_t v = choices.below(e.variants.size());
      // The attribute names the variant alone, such as A, while the .proto default uses the joined
      // name E1_A.
      out.item =
          "default = \"" + std::string(choices.percent(30) ? " " : "") + e.variants[v].first + "\"";
      out.value.value = enum_value(schema, type.enumeration, v, "");
      out.value.proto = out.value.value.text;
      return out;
    }
    default: {
      const IntClass c = int_class(type.ty);
      const bool is_signed = c == IntClass::I32 || c == IntClass::I64;
      uint64_t bits = choices.pick<uint64_t>({0, 1, 7, 100});
      // Negating 0 leaves 0, so the sign is looked up in the printed text further down rather than
      // remembered here.
      if (is_signed && choices.percent(40))
        bits = static_cast<uint64_t>(-static_cast<int64_t>(bits));
      // Replaces the small number with one from the whole range, boundary values included.
      if (choices.percent(15)) bits = random_int(choices, c);
      const std::string text = int_text(c, bits);
      out.value = {text, int_value(c, bits)};
      if (text[0] == '-') {
        out.item = "default = \"" + std::string(choices.percent(30) ? " " : "") + text + "\"";
      } else {
        switch (choices.below(4)) {
          case 0:
            out.item = "default = " + text;
            break;
          case 1:
            out.item = "default = " + text + suffix(c);
            break;
          case 2:
            out.item = "default = \"" + text + "\"";
            break;
          default:
            out.item = "default = \" " + text + " \"";
            break;
        }
      }
      return out;
    }
  }
}

Value random_message(Choices &choices, const Schema &schema, int message, int depth,
                     const std::string &path) {
  // The Writer lives only for this call. `depth` bounds optional, repeated and map nesting, not
  // required messages or chosen variants.
  Writer w{choices, schema, path};
  return w.message(message, depth);
}

}  // namespace quelt::declgen
