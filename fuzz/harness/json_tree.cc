/*
 * Generates, parses, prints and mutates JSON aimed at a given protobuf message type, as input for
 * comparing how quelt and libprotobuf read it. MutateJsonTree drives the work: it parses the input
 * or generates a fresh tree, collects the objects that hold message fields, changes one to three
 * of them and prints the result. The generators call one another recursively with a depth budget
 * that shrinks until only scalars and small values are made. Strings and numbers stay in source
 * spelling throughout, so unusual escapes and number forms survive a parse and print. All choices
 * come from the caller's Rng, in call order.
 */
#include "json_tree.h"

#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "differences.h"

namespace quelt_fuzz {
namespace {

namespace pb = google::protobuf;
using FD = pb::FieldDescriptor;

// A recursive descent parser over one cursor, at_. A method that fails leaves the cursor where it
// stopped, so after a failure the whole parse has to be given up; there is no backtracking.
class Parser {
 public:
  Parser(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

  // One value must fill the whole text apart from white space, so "1 2" is refused because the
  // cursor stops before the 2.
  std::optional<Json> Document() {
    std::optional<Json> value = Value(0);
    Space();
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Skips white space before looking, and keeps it skipped even when c isn't found.
  bool Take(char c) {
    Space();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }

  // Matches a prefix only. For "truex" it accepts "true", and the x left behind makes the caller's
  // next check fail.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  size_t Digits() {
    size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - start;
  }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      auto c = static_cast<unsigned char>(text_[at_]);
      if (c < 0x20) return std::nullopt;
      if (c == '\\') {
        if (++at_ == text_.size()) return std::nullopt;
        char e = text_[at_];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i) {
            // The cursor ends on the last hex digit, not after it; the common increment at the
            // bottom of the loop steps past it, as it does for the one-letter escapes.
            if (++at_ == text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
              return std::nullopt;
            }
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return std::nullopt;
        }
      }
      ++at_;
    }
    if (at_ == text_.size()) return std::nullopt;
    // The length uses the cursor before the increment, so the closing quote is left out of the
    // text but consumed.
    return std::string(text_.substr(start, at_++ - start));
  }

  // Keeps the number's spelling instead of converting it, so 1.0, 1e0 and integers too big for a
  // double all print back exactly.
  std::optional<Json> Number() {
    size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero must stand alone. For "01" the cursor stops before the 1, which then fails as
    // trailing text.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (Digits() == 0) {
      return std::nullopt;
    }
    // The comma expression steps over the point only once one was seen, then requires a digit
    // after it, so "1." is refused.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, Digits() == 0)) return std::nullopt;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (Digits() == 0) return std::nullopt;
    }
    return Json::Number(std::string(text_.substr(start, at_ - start)));
  }

  std::optional<Json> Value(int depth) {
    Space();
    if (at_ == text_.size()) return std::nullopt;
    char c = text_[at_];
    if (c == '{' || c == '[') {
      // The limit counts containers only: with a max_depth_ of 1, "[1]" parses and "[[1]]"
      // doesn't. It also bounds the recursion of this method.
      if (depth == max_depth_) return std::nullopt;
      ++at_;
      Json out = c == '{' ? Json::Object() : Json::Array();
      char close = c == '{' ? '}' : ']';
      if (Take(close)) return out;
      // After a comma another element is required, so "[1,]" fails when Value meets the bracket.
      // Members are appended in source order and repeated keys are all kept.
      do {
        std::optional<std::string> key;
        if (c == '{' && (!(key = String()) || !Take(':'))) return std::nullopt;
        std::optional<Json> value = Value(depth + 1);
        if (!value) return std::nullopt;
        if (c == '{') {
          out.members.emplace_back(std::move(*key), std::move(*value));
        } else {
          out.items.push_back(std::move(*value));
        }
      } while (Take(','));
      if (!Take(close)) return std::nullopt;
      return out;
    }
    if (c == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      return Json::String(std::move(*text));
    }
    if (Word("true")) return Json{Json::kTrue, {}, {}, {}};
    if (Word("false")) return Json{Json::kFalse, {}, {}, {}};
    if (Word("null")) return Json{};
    return Number();
  }

  // A view, so the text has to outlive the parser. The tree holds copies and doesn't depend on it.
  std::string_view text_;
  int max_depth_;
  size_t at_ = 0;
};

// Writes keys and text without escaping, because the tree holds them already escaped. Code that
// puts a decoded string into a Json would produce broken output here.
void Print(const Json &value, bool spaced, int indent, std::string &out) {
  auto line = [&](int level) {
    if (!spaced) return;
    out += '\n';
    // The indent stops growing at level 40, that is 80 spaces, so deeply nested trees don't blow
    // up the output with white space.
    out.append(static_cast<size_t>(2 * std::min(level, 40)), ' ');
  };
  switch (value.kind) {
    case Json::kNull:
      out += "null";
      break;
    case Json::kTrue:
      out += "true";
      break;
    case Json::kFalse:
      out += "false";
      break;
    case Json::kNumber:
      out += value.text;
      break;
    case Json::kString:
      out.append("\"").append(value.text).append("\"");
      break;
    case Json::kArray:
      out += '[';
      for (size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ',';
        line(indent + 1);
        Print(value.items[i], spaced, indent + 1, out);
      }
      // Empty containers get no line break, so they print as [] in both styles.
      if (!value.items.empty()) line(indent);
      out += ']';
      break;
    case Json::kObject:
      out += '{';
      for (size_t i = 0; i < value.members.size(); ++i) {
        if (i > 0) out += ',';
        line(indent + 1);
        out.append("\"").append(value.members[i].first).append(spaced ? "\": " : "\":");
        Print(value.members[i].second, spaced, indent + 1, out);
      }
      if (!value.members.empty()) line(indent);
      out += '}';
      break;
  }
}

// The list must not be empty, since its size is the divisor. The literals passed in outlive the
// list, so the returned pointer stays valid.
const char *OneOf(Rng &rng, std::initializer_list<const char *> choices) {
  return choices.begin()[rng() % choices.size()];
}

// An integer's JSON: as a number or a string, and as a number sometimes in exponent or
// fraction notation (below 10^15, where a double, as libprotobuf reads such a number, is exact).
Json Integer(std::string digits, Rng &rng) {
  // Needs at least one character in digits.
  bool negative = digits[0] == '-';
  std::string magnitude = negative ? digits.substr(1) : digits;
  switch (rng() % 8) {
    case 0:
    case 1:
      return Json::String(digits);
    case 2:
      if (magnitude.size() <= 15) return Json::Number(digits + ".0");
      break;
    case 3: {  // d.ddd e+n, the point moved as far as the digits allow
      size_t trailing = magnitude.size() - 1 - magnitude.find_last_not_of('0');
      // The test for "0" is needed because no nonzero digit is found there, and the unsigned
      // arithmetic above then wraps round to give one trailing zero, which would leave no digits
      // to keep.
      if (magnitude == "0" || trailing == 0 || magnitude.size() > 15) break;
      size_t shift = 1 + rng() % trailing;
      std::string kept = magnitude.substr(0, magnitude.size() - shift);
      std::string mantissa =
          kept.size() > 1 && rng() % 2 == 0 ? kept.substr(0, 1) + "." + kept.substr(1) : kept;
      // When a point was inserted, the exponent also makes up for the digits now behind it. For
      // -1200000 with a shift of 3, kept is 1200; the mantissa is either 1200 with exponent 3 or
      // 1.200 with exponent 6.
      size_t exponent = shift + (mantissa.size() == kept.size() ? 0 : kept.size() - 1);
      return Json::Number((negative ? "-" : "") + mantissa + OneOf(rng, {"e", "E", "e+"}) +
                          std::to_string(exponent));
    }
    default:
      break;
  }
  return Json::Number(digits);
}

template <typename T>
std::string IntegerText(Rng &rng) {
  using L = std::numeric_limits<T>;
  T value;
  switch (rng() % 10) {
    case 0:
      value = 0;
      break;
    case 1:
      value = L::max();
      break;
    case 2:
      value = L::min();
      break;
    case 3:
      // For the unsigned types this is the maximum again.
      value = static_cast<T>(-1);
      break;
    case 4:  // a power of two, or one more: 2^53 + 1 is the first integer a double misses
      // The shift reaches the top bit, so for a signed type the cast can give the minimum or one
      // more.
      value = static_cast<T>((uint64_t{1} << (rng() % (8 * sizeof(T)))) + rng() % 2);
      break;
    case 5:
      // From -1000 to 999; in an unsigned type the negative ones wrap to just below the maximum.
      value = static_cast<T>(static_cast<int64_t>(rng() % 2000) - 1000);
      break;
    case 6:  // round, for exponents
      // At most 999000000, which fits all four integer types used here.
      value = static_cast<T>((rng() % 1000) * 1000000);
      break;
    default:
      value = static_cast<T>(static_cast<uint64_t>(rng()) << 33 ^ static_cast<uint64_t>(rng()));
  }
  return std::to_string(value);
}

// One in twenty an integer just past the field's range, which both must refuse.
template <typename T>
Json IntegerValue(Rng &rng) {
  if (rng() % 20 == 0) {
    using L = std::numeric_limits<T>;
    if (sizeof(T) == 8) {  // as strings: libprotobuf would round such a number to the limit
      return Json::String(L::is_signed ? OneOf(rng, {"9223372036854775808", "-9223372036854775809"})
                                       : OneOf(rng, {"18446744073709551616", "-1"}));
    }
    // The 32-bit types are exceeded at the upper end only: 2147483648 for int32_t and 4294967296
    // for uint32_t. The sum is done in 64 bits so that it can't overflow.
    return Json::Number(std::to_string(static_cast<int64_t>(L::max()) + 1));
  }
  return Integer(IntegerText<T>(rng), rng);
}

// Mixes quoted forms, fixed edge cases and computed values. The fixed lists reach past the limits
// on purpose of range: 3.5e38 is too big for a float, 1e309 for a double, and 1e-46 is below the
// smallest float.
Json RealValue(bool is_float, Rng &rng) {
  if (rng() % 4 == 0) {
    return Json::String(OneOf(rng, {"NaN", "Infinity", "-Infinity", "1.5", "1e10", "-2.5E-3"}));
  }
  if (rng() % 2 == 0) {
    return Json::Number(
        is_float ? OneOf(rng, {"0", "0.0", "1", "-1.5", "0.1", "3.4028235e+38", "-3.4028235e38",
                               "3.4028234663852886e38", "1.17549435e-38", "1.4e-45", "1e-46",
                               "16777217", "3.5e38", "1E10"})
                 : OneOf(rng, {"0", "0.0", "1", "-1.5", "0.1", "1e308", "1.7976931348623157e308",
                               "-1.7976931348623157E+308", "5e-324", "4.9406564584124654e-324",
                               "2.2250738585072014e-308", "9007199254740993",
                               "123456789012345678901234567890", "1e309", "3.141592653589793"}));
  }
  char text[32];
  double value = static_cast<double>(static_cast<int64_t>(rng()) - (1 << 30)) /
                 static_cast<double>(1 + rng() % 100000);
  if (rng() % 2 == 0) value *= 1e20;
  // Nine significant digits identify a float and seventeen a double, so the text reads back as the
  // same value. The float case is rounded to float first, so that its digits belong to a real
  // float.
  std::snprintf(text, sizeof text, is_float ? "%.9g" : "%.17g",
                is_float ? static_cast<float>(value) : value);
  return Json::Number(text);
}

// Joins up to four fragments of JSON source. Several characters occur both as raw UTF-8 and as
// escapes, in upper and lower case hex, so the same content turns up in different spellings.
std::string StringText(Rng &rng) {
  std::string out;
  for (unsigned i = 0, n = rng() % 5; i < n; ++i) {
    out += OneOf(rng, {"a",
                       "hello",
                       "\xc3\xa9",
                       "\\u00e9",
                       "\xf0\x9f\x98\x80",
                       "\\ud83d\\ude00",
                       "\\uD83D\\uDE00",
                       "\\n",
                       "\\t",
                       "\\\"",
                       "\\\\",
                       "\\/",
                       "/",
                       "\\u0000",
                       "\\u001f",
                       "\\b\\f\\r",
                       "\xe2\x82\xac",
                       "\\u20AC",
                       "\\uffff",
                       "\\u0041",
                       " ",
                       "0",
                       "-1",
                       "true",
                       "\xef\xbb\xbf"});
  }
  // Added after the loop so that nothing follows it: the half pair stays unpaired, as no fragment
  // above ends in a lone high surrogate.
  if (rng() % 64 == 0) out += OneOf(rng, {"\\ud800", "\\udc00", "\\ud800\\u0041"});
  return out;
}

// Encodes zero to nine random bytes, with the alphabet and the padding picked independently, so
// unpadded standard and padded URL-safe text both occur.
std::string Base64(Rng &rng) {
  std::string bytes(rng() % 10, '\0');
  for (char &c : bytes) c = static_cast<char>(rng());
  bool url = rng() % 3 == 0;
  bool padded = rng() % 3 != 0;
  const char *digits = url ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                           : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    size_t count = std::min<size_t>(3, bytes.size() - i);
    // A group of count bytes needs count + 1 digits. The single byte 0xff gives the digits 63 and
    // 48, so "/w", then "==" if padded.
    for (size_t d = 0; d <= count; ++d) out += digits[(group >> (18 - 6 * d)) & 63];
    if (padded) out.append(3 - count, '=');
  }
  // Sometimes cuts standard text to whole groups of four digits: four bytes without padding make
  // six digits, of which four stay. Padded text is already a multiple of four and doesn't change.
  return url ? out : (rng() % 8 == 0 ? out.substr(0, out.size() / 4 * 4) : out);
}

// The remainder keeps the output at two digits whatever the argument.
std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string Fraction(Rng &rng) {
  // Zero is listed twice, so a third of the results have no fraction at all.
  static const unsigned kWidths[] = {0, 0, 3, 6, 9, 1};
  unsigned width = kWidths[rng() % std::size(kWidths)];
  if (width == 0) return "";
  std::string out = ".";
  for (unsigned i = 0; i < width; ++i)
    out += static_cast<char>('0' + (rng() % 3 == 0 ? 9 : rng() % 10));
  return out;
}

std::string Timestamp(Rng &rng) {
  switch (rng() % 6) {
    case 0:
      return OneOf(
          rng, {"1970-01-01T00:00:00Z", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59.999999999Z",
                "1969-12-31T23:59:59.999999999Z", "0001-01-01T00:00:00+00:01",
                "9999-12-31T23:59:59-00:01", "2000-02-29T12:00:00.5Z", "1972-06-30T23:59:60Z"});
    default: {
      char year[8];
      // Four digits with leading zeros, so year 7 becomes 0007.
      std::snprintf(year, sizeof year, "%04u", 1 + static_cast<unsigned>(rng() % 9999));
      // Days stop at 28, so the date exists in each month and year without a leap year check.
      std::string out = std::string(year) + "-" + TwoDigits(1 + rng() % 12) + "-" +
                        TwoDigits(1 + rng() % 28) + "T" + TwoDigits(rng() % 24) + ":" +
                        TwoDigits(rng() % 60) + ":" + TwoDigits(rng() % 60) + Fraction(rng);
      // An offset near either end of the range can move the instant outside it: midnight on
      // 0001-01-01 at +00:01 is a minute before the earliest Timestamp.
      if (rng() % 3 != 0) return out + "Z";
      return out + (rng() % 2 == 0 ? "+" : "-") + TwoDigits(rng() % 24) + ":" +
             TwoDigits(rng() % 60);
    }
  }
}

std::string Duration(Rng &rng) {
  if (rng() % 4 == 0) {
    return OneOf(rng, {"0s", "315576000000s", "-315576000000s", "315576000000.999999999s",
                       "315576000001s", "-0.000000001s", "0.5s", "-0s", "1.000000001s"});
  }
  uint64_t wide = static_cast<uint64_t>(rng()) << 31 | rng();
  // The remainder runs from 0 to 315576000000, the largest number of seconds a Duration allows,
  // with the limit itself included. Half of the values stay below 100, since wide ones would
  // almost never be small.
  std::string seconds = std::to_string(rng() % 2 == 0 ? wide % 100 : wide % 315576000001ULL);
  return (rng() % 3 == 0 ? "-" : "") + seconds + Fraction(rng) + "s";
}

// Paths in lowerCamelCase that read as the same snake_case path by either rule.
std::string FieldMaskPaths(Rng &rng) {
  std::string out;
  for (unsigned i = 0, n = rng() % 4; i < n; ++i) {
    if (i > 0) out += ',';
    for (unsigned j = 0, parts = 1 + rng() % 2; j < parts; ++j) {
      if (j > 0) out += '.';
      out += OneOf(rng, {"foo", "optionalInt32", "fooBar", "a", "repeatedNestedMessage", "x1Y"});
    }
  }
  return out;
}

// Gives null for a name that isn't in the generated pool. Callers here dereference the result
// directly, so they may pass only types that are linked in.
const pb::Descriptor *WellKnown(const std::string &name) {
  return pb::DescriptorPool::generated_pool()->FindMessageTypeByName("google.protobuf." + name);
}

// Goes by package alone, so a type without a JSON form of its own, such as Empty, counts too;
// MessageValue hands those on to GenerateJsonMessage.
bool IsWellKnown(const pb::Descriptor &type) { return type.file()->package() == "google.protobuf"; }

// The message types an Any may hold: those of quelt's registry in the harness, but ListValue,
// which libprotobuf refuses in an Any.
const pb::Descriptor &AnyType(Rng &rng) {
  // The proto3 test message is listed three times to be drawn more often, 3 times in 19.
  static const char *const kTypes[] = {
      "protobuf_test_messages.proto3.TestAllTypesProto3",
      "protobuf_test_messages.proto3.TestAllTypesProto3",
      "protobuf_test_messages.proto3.TestAllTypesProto3",
      "protobuf_test_messages.proto2.TestAllTypesProto2",
      "google.protobuf.Any",
      "google.protobuf.Duration",
      "google.protobuf.Timestamp",
      "google.protobuf.FieldMask",
      "google.protobuf.Struct",
      "google.protobuf.Value",
      "google.protobuf.DoubleValue",
      "google.protobuf.FloatValue",
      "google.protobuf.Int64Value",
      "google.protobuf.UInt64Value",
      "google.protobuf.Int32Value",
      "google.protobuf.UInt32Value",
      "google.protobuf.BoolValue",
      "google.protobuf.StringValue",
      "google.protobuf.BytesValue",
  };
  return *pb::DescriptorPool::generated_pool()->FindMessageTypeByName(
      kTypes[rng() % std::size(kTypes)]);
}

// Declared ahead because it and the value generators below call each other.
Json MessageValue(const pb::Descriptor &type, Rng &rng, int depth);

Json ValueValue(Rng &rng, int depth) {
  // Structs and lists are possible only while depth is left, which ends the recursion: at depth 1
  // a Struct is made with depth 0 and comes out empty.
  switch (rng() % (depth > 0 ? 6 : 4)) {
    case 0:
      return Json{};
    case 1:  // below 2^53 or with a fraction: libprotobuf reads a Value's number as a double
      return Json::Number(OneOf(rng, {"0", "1.5", "-2.5e-3", "3.141592653589793", "1e-300",
                                      "5e-324", "123", "-7", "0.1", "4503599627370496"}));
    case 2:
      return Json::String(StringText(rng));
    case 3:
      return Json{rng() % 2 == 0 ? Json::kTrue : Json::kFalse, {}, {}, {}};
    case 4:
      return MessageValue(*WellKnown("Struct"), rng, depth - 1);
    default:
      return MessageValue(*WellKnown("ListValue"), rng, depth - 1);
  }
}

std::string StructKey(Rng &rng) {
  return OneOf(rng, {"a", "b", "", "key", "\\u00e9", "@type", "optionalInt32", "\\\"", "1"});
}

// A scalar field's value (the wrappers' `value` too).
Json ScalarValue(const FD &field, Rng &rng) {
  switch (field.cpp_type()) {
    case FD::CPPTYPE_INT32:
      return IntegerValue<int32_t>(rng);
    case FD::CPPTYPE_INT64:
      return IntegerValue<int64_t>(rng);
    case FD::CPPTYPE_UINT32:
      return IntegerValue<uint32_t>(rng);
    case FD::CPPTYPE_UINT64:
      return IntegerValue<uint64_t>(rng);
    case FD::CPPTYPE_FLOAT:
      return RealValue(true, rng);
    case FD::CPPTYPE_DOUBLE:
      return RealValue(false, rng);
    case FD::CPPTYPE_BOOL:
      return Json{rng() % 2 == 0 ? Json::kTrue : Json::kFalse, {}, {}, {}};
    case FD::CPPTYPE_STRING:
      return Json::String(field.type() == FD::TYPE_BYTES ? Base64(rng) : StringText(rng));
    case FD::CPPTYPE_ENUM: {
      const pb::EnumDescriptor &type = *field.enum_type();
      if (type.full_name() == "google.protobuf.NullValue") {
        // Null is the usual JSON form of this enum. AddElement drops it again inside lists and
        // maps.
        return rng() % 4 == 0 ? Json::String("NULL_VALUE") : Json{};
      }
      const pb::EnumValueDescriptor &value =
          *type.value(static_cast<int>(rng() % static_cast<unsigned>(type.value_count())));
      switch (rng() % 8) {
        case 0:
          return Json::Number(std::to_string(value.number()));
        case 1:  // a number no value has: kept by proto3, an unknown field in proto2
          // Taken one time in 32 overall, with a number from 100 to 199.
          if (rng() % 4 == 0)
            return Json::Number(std::to_string(static_cast<int>(rng() % 100) + 100));
          return Json::Number(std::to_string(value.number()));
        default:
          return Json::String(value.name());
      }
    }
    case FD::CPPTYPE_MESSAGE:
      break;
  }
  // Only message fields get here, and FieldValue sends those to MessageValue instead.
  return Json{};
}

// Without depth left the content is a Duration, which holds nothing further, so an Any inside an
// Any comes to an end.
Json AnyValue(Rng &rng, int depth) {
  const pb::Descriptor &type = depth > 0 ? AnyType(rng) : *WellKnown("Duration");
  // A well-known type goes under a "value" member next to "@type"; any other message has its
  // fields directly beside "@type".
  Json out = IsWellKnown(type) ? Json::Object() : MessageValue(type, rng, depth - 1);
  if (IsWellKnown(type)) out.members.emplace_back("value", MessageValue(type, rng, depth - 1));
  auto url = Json::String("type.googleapis.com/" + type.full_name());
  // Puts "@type" first or last with equal chance. When it's last, a reader meets the fields before
  // it knows their type.
  size_t at = rng() % 2 == 0 ? 0 : out.members.size();
  out.members.emplace(out.members.begin() + static_cast<std::ptrdiff_t>(at), "@type", url);
  return out;
}

// A message's value: a well-known type in its own form, any other an object of its fields.
Json MessageValue(const pb::Descriptor &type, Rng &rng, int depth) {
  if (IsWellKnown(type)) {
    const std::string &name = type.name();
    if (name == "Any") return AnyValue(rng, depth);
    if (name == "Timestamp") return Json::String(Timestamp(rng));
    if (name == "Duration") return Json::String(Duration(rng));
    if (name == "FieldMask") return Json::String(FieldMaskPaths(rng));
    if (name == "Value") return ValueValue(rng, depth);
    if (name == "Struct") {
      Json out = Json::Object();
      for (unsigned i = 0, n = depth > 0 ? rng() % 4 : 0; i < n; ++i) {
        std::string key = StructKey(rng);
        // Comparing raw spellings is enough, because the keys StructKey picks from are still
        // distinct once decoded.
        bool taken = std::any_of(out.members.begin(), out.members.end(),
                                 [&](const auto &member) { return member.first == key; });
        if (!taken) out.members.emplace_back(key, ValueValue(rng, depth - 1));
      }
      return out;
    }
    if (name == "ListValue") {
      Json out = Json::Array();
      for (unsigned i = 0, n = depth > 0 ? rng() % 4 : 0; i < n; ++i) {
        Json item = ValueValue(rng, depth - 1);
        if (item.kind != Json::kNull) out.items.push_back(std::move(item));
      }
      return out;
    }
    // The wrapper types are written as their bare scalar, not as an object. Value and ListValue
    // also end this way but have returned above.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "Value") == 0) {
      return ScalarValue(*type.FindFieldByName("value"), rng);
    }
  }
  return GenerateJsonMessage(type, rng, depth);
}

// A singular value, or an element of a list, of `field`.
Json FieldValue(const FD &field, Rng &rng, int depth) {
  if (field.cpp_type() != FD::CPPTYPE_MESSAGE) return ScalarValue(field, rng);
  return MessageValue(*field.message_type(), rng, depth);
}

// Returns the text without quotes, which Print adds around each key; that is how numeric and bool
// keys become strings.
std::string MapKey(const FD &key, Rng &rng) {
  switch (key.cpp_type()) {
    case FD::CPPTYPE_BOOL:
      return rng() % 2 == 0 ? "true" : "false";
    case FD::CPPTYPE_STRING:
      return StringText(rng);
    case FD::CPPTYPE_INT32:
      return IntegerText<int32_t>(rng);
    case FD::CPPTYPE_UINT32:
      return IntegerText<uint32_t>(rng);
    case FD::CPPTYPE_UINT64:
      return IntegerText<uint64_t>(rng);
    // Only the 64-bit signed kinds are left, as protobuf allows no floating point, enum or message
    // keys.
    default:
      return IntegerText<int64_t>(rng);
  }
}

// The caller passes a list whose kind fits the field, an object for a map and otherwise an array.
// It may come back unchanged, when the key is taken or the new value is null.
void AddElement(const FD &field, Json &list, Rng &rng, int depth) {
  if (field.is_map()) {
    const pb::Descriptor &entry = *field.message_type();
    std::string key = MapKey(*entry.map_key(), rng);
    for (const auto &member : list.members) {
      if (member.first == key) return;
    }
    Json value = FieldValue(*entry.map_value(), rng, depth);
    // A null with a message type can only be a google.protobuf.Value here, for which null is a
    // real value, so it's kept. A null from the NullValue enum is dropped.
    if (value.kind == Json::kNull && entry.map_value()->message_type() == nullptr) return;
    list.members.emplace_back(std::move(key), std::move(value));
    return;
  }
  Json item = FieldValue(field, rng, depth);
  if (item.kind != Json::kNull) list.items.push_back(std::move(item));
}

// A field's whole value: a list or map of zero to three elements, or a singular value.
Json WholeValue(const FD &field, Rng &rng, int depth) {
  if (!field.is_repeated()) {
    // Value is left out because a null there sets the field to the null value instead of leaving
    // it unset.
    if (field.cpp_type() == FD::CPPTYPE_MESSAGE && rng() % 24 == 0 &&
        field.message_type()->full_name() != "google.protobuf.Value") {
      return Json{};  // null: the field left unset
    }
    return FieldValue(field, rng, depth);
  }
  Json out = field.is_map() ? Json::Object() : Json::Array();
  for (unsigned i = 0, n = rng() % 4; i < n; ++i) AddElement(field, out, rng, depth);
  return out;
}

// The field of `type` that an object's key names, by its JSON name or its own.
const FD *FieldByKey(const pb::Descriptor &type, std::string_view key) {
  for (int i = 0; i < type.field_count(); ++i) {
    const FD *field = type.field(i);
    if (field->json_name() == key || field->name() == key) return field;
  }
  return nullptr;
}

std::string KeyOf(const FD &field, Rng &rng) {
  return rng() % 5 == 0 ? field.name() : field.json_name();
}

// The type must have at least one field, since the count is the divisor; both callers check this
// first.
const FD &AnyField(const pb::Descriptor &type, Rng &rng) {
  return *type.field(static_cast<int>(rng() % static_cast<unsigned>(type.field_count())));
}

// Sets `field` in `object` to `value`: over the member that has it, else at a place picked at
// random; the members of the field's oneof dropped.
void SetField(Json &object, const pb::Descriptor &type, const FD &field, Json value, Rng &rng) {
  auto &members = object.members;
  // Null for a proto3 optional field, whose oneof is synthetic, so such a field is never taken for
  // a sibling of others.
  const pb::OneofDescriptor *oneof = field.real_containing_oneof();
  for (size_t i = 0; i < members.size();) {
    const FD *other = FieldByKey(type, members[i].first);
    if (other == &field) {
      // The member keeps its place and the spelling of its key.
      members[i].second = std::move(value);
      return;
    }
    bool sibling = other != nullptr && oneof != nullptr && other->real_containing_oneof() == oneof;
    // One sibling in sixteen is left in, so objects that set two members of one oneof occur too.
    if (sibling && rng() % 16 != 0) {
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  size_t at = rng() % (members.size() + 1);
  members.emplace(members.begin() + static_cast<std::ptrdiff_t>(at), KeyOf(field, rng),
                  std::move(value));
}

// An object of the tree that holds a message's fields, and that message's type.
struct Place {
  // Points into the tree. Changing a vector further out can move or destroy the object, so places
  // are good for one mutation only.
  Json *object;
  const pb::Descriptor *type;
  // Counts the messages entered from the root; lists and maps on the way add nothing.
  int depth;
};

void CollectMessage(Json &value, const pb::Descriptor &type, int depth, std::vector<Place> &out);

void CollectValue(Json &value, const FD &field, int depth, std::vector<Place> &out) {
  if (field.cpp_type() != FD::CPPTYPE_MESSAGE) return;
  if (field.is_map()) {
    const FD &map_value = *field.message_type()->map_value();
    if (value.kind != Json::kObject) return;
    // A map's value is neither a map nor repeated, so this goes one call deeper and then on to
    // CollectMessage.
    for (auto &member : value.members) CollectValue(member.second, map_value, depth, out);
    return;
  }
  if (field.is_repeated() && value.kind == Json::kArray) {
    for (Json &item : value.items) CollectMessage(item, *field.message_type(), depth, out);
    return;
  }
  CollectMessage(value, *field.message_type(), depth, out);
}

void CollectMessage(Json &value, const pb::Descriptor &type, int depth, std::vector<Place> &out) {
  // The depth test bounds the recursion through nested messages, whatever depth the parser let
  // through.
  if (value.kind != Json::kObject || depth > 120) return;
  const pb::Descriptor *fields = &type;
  if (type.full_name() == "google.protobuf.Any") {
    fields = nullptr;
    // If "@type" occurs more than once, the last one with a string decides. The type's name is
    // what follows the last slash, or the whole text if there is none.
    for (auto &member : value.members) {
      if (member.first != "@type" || member.second.kind != Json::kString) continue;
      size_t slash = member.second.text.rfind('/');
      std::string name = member.second.text.substr(slash == std::string::npos ? 0 : slash + 1);
      fields = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
    }
    // Without a usable field list the walk stops at the Any itself; the content under "value"
    // isn't visited.
    if (fields == nullptr || IsWellKnown(*fields)) {
      out.push_back({&value, &type, depth});  // for its @type's place
      return;
    }
  } else if (IsWellKnown(type)) {
    return;
  }
  // A container is pushed before the objects inside it, an order that MutateJsonTree's choice
  // relies on. For an Any, the type recorded is that of the message it holds.
  out.push_back({&value, fields, depth});
  for (auto &member : value.members) {
    if (const FD *field = FieldByKey(*fields, member.first)) {
      CollectValue(member.second, *field, depth + 1, out);
    }
  }
}

// Makes one random change, which may turn out to be none, for instance when the key drawn names no
// field.
void MutatePlace(const Place &place, Rng &rng) {
  Json &object = *place.object;
  auto &members = object.members;
  const pb::Descriptor &type = *place.type;
  // New content gets smaller further in: a budget of 3 at depths 0 to 3, 2 at 4 to 7, 1 at 8 to
  // 11, and 0 from 12 on.
  int budget = std::max(0, 3 - place.depth / 4);
  // An empty object can only be added to, and without fields there is nothing to draw, so both go
  // to case 0. The later cases can therefore count on at least one member and one field.
  switch (members.empty() || type.field_count() == 0 ? 0 : rng() % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
      if (type.field_count() == 0) return;
      if (type.full_name() == "google.protobuf.Any") {
        object = AnyValue(rng, budget);
        return;
      }
      {
        const FD &field = AnyField(type, rng);
        SetField(object, type, field, WholeValue(field, rng, budget), rng);
      }
      return;
    case 4: {  // an element or map entry more
      const FD &field = AnyField(type, rng);
      if (!field.is_repeated()) return;
      for (auto &member : members) {
        if (FieldByKey(type, member.first) != &field) continue;
        Json &list = member.second;
        // A member whose JSON kind doesn't fit the field is left alone, because AddElement would
        // fill the vector that Print ignores for that kind.
        if (list.kind == (field.is_map() ? Json::kObject : Json::kArray)) {
          AddElement(field, list, rng, budget);
        }
        return;
      }
      SetField(object, type, field, WholeValue(field, rng, budget), rng);
      return;
    }
    case 5:
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(rng() % members.size()));
      return;
    case 6:
    case 7: {  // a member moved: first, last, or anywhere
      size_t from = rng() % members.size();
      // A "@type" member is favoured, as its position decides when a reader learns the type of an
      // Any.
      for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == "@type" && rng() % 2 == 0) from = i;
      }
      auto member = std::move(members[from]);
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(from));
      // Each of the three outcomes has a chance of one third. The size is read after the erase, so
      // the index stays valid for the shorter vector.
      size_t to = rng() % 3 == 0   ? 0
                  : rng() % 2 == 0 ? members.size()
                                   : rng() % (members.size() + 1);
      members.emplace(members.begin() + static_cast<std::ptrdiff_t>(to), std::move(member));
      return;
    }
    case 8: {  // a key spelled by the field's other name
      auto &member = members[rng() % members.size()];
      if (const FD *field = FieldByKey(type, member.first)) {
        // For example optionalInt32 becomes optional_int32 and back. A field whose two names are
        // equal keeps its key.
        member.first = member.first == field->name() ? field->json_name() : field->name();
      }
      return;
    }
    default: {  // a scalar in its other form: a number as a string, a string as a number
      auto &member = members[rng() % members.size()];
      const FD *field = FieldByKey(type, member.first);
      if (field == nullptr || field->is_repeated()) return;
      Json &value = member.second;
      // Enum fields count as number fields, since they may be written as numbers.
      bool number_field = field->cpp_type() != FD::CPPTYPE_STRING &&
                          field->cpp_type() != FD::CPPTYPE_BOOL &&
                          field->cpp_type() != FD::CPPTYPE_MESSAGE;
      bool plain = value.text.find_first_of(".eE") == std::string::npos;
      if (number_field && value.kind == Json::kNumber && plain && value.text != "-0") {
        // Changing the kind is enough: both kinds share the text, and Print adds or omits the
        // quotes.
        value.kind = Json::kString;
      } else if (number_field && value.kind == Json::kString &&
                 ParseJson(value.text).value_or(Json{}).kind == Json::kNumber) {
        // Reached only if the string's text parses as a JSON number, so "NaN" and enum names stay
        // strings and the output remains valid JSON.
        value.kind = Json::kNumber;
      }
    }
  }
}

}  // namespace

// Gives nullopt for malformed text, for trailing text and for nesting beyond max_depth.
std::optional<Json> ParseJson(std::string_view text, int max_depth) {
  return Parser(text, max_depth).Document();
}

// Printing a parsed text without spacing changes nothing but the white space outside its strings.
std::string PrintJson(const Json &value, bool spaced) {
  std::string out;
  Print(value, spaced, 0, out);
  return out;
}

Json GenerateJsonMessage(const pb::Descriptor &type, Rng &rng, int depth) {
  Json out = Json::Object();
  if (type.field_count() == 0) return out;
  // The bound grows with depth: 0 or 1 draws at depth 0, up to 7 at depth 3. It counts draws, not
  // members, because a field drawn twice is overwritten by SetField.
  unsigned count = depth <= 0 ? rng() % 2 : rng() % (2 + 2 * static_cast<unsigned>(depth));
  for (unsigned i = 0; i < count; ++i) {
    const FD &field = AnyField(type, rng);
    // Ends the recursion for messages that contain themselves. Well-known types are still allowed,
    // as their generators stop by the depth they're given. Maps are skipped here as well, since
    // their entry type is an ordinary message.
    if (field.cpp_type() == FD::CPPTYPE_MESSAGE && depth <= 0 &&
        !IsWellKnown(*field.message_type())) {
      continue;
    }
    SetField(out, type, field, WholeValue(field, rng, depth - 1), rng);
  }
  return out;
}

std::string MutateJsonTree(std::string_view input, const pb::Descriptor &type, Rng &rng) {
  std::optional<Json> tree = ParseJson(input);
  if (!tree || tree->kind != Json::kObject || rng() % 32 == 0) {
    tree = GenerateJsonMessage(type, rng);
  }
  // Members that hold a documented difference (left by the byte and token mutations, which the
  // tree keeps), most often dropped: such an input is set aside, not compared.
  if (FindJsonDifferences(input) != 0) {
    auto &members = tree->members;
    for (size_t i = 0; i < members.size();) {
      // Each member is printed in an object of its own and tested there, so the one that holds the
      // difference can be dropped and the others kept.
      Json alone = Json::Object();
      alone.members.push_back(members[i]);
      bool drop = FindJsonDifferences(PrintJson(alone)) != 0 && rng() % 8 != 0;
      if (drop) {
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) {
    // Collected afresh each round, because the previous mutation may have moved or removed the
    // objects the old pointers led to.
    std::vector<Place> places;
    CollectMessage(*tree, type, 0, places);
    // Happens when the root type is a well-known one other than Any; the tree is then printed
    // without further change.
    if (places.empty()) break;
    // The outer levels more often than the inner.
    size_t pick = rng() % places.size();
    // Drawing again from the places up to the first pick favours the front, where the root is.
    // With four places the root is chosen about 39% of the time instead of 25%.
    if (rng() % 2 == 0) pick = rng() % (pick + 1);
    MutatePlace(places[pick], rng);
  }
  return PrintJson(*tree, rng() % 4 == 0);
}

}  // namespace quelt_fuzz
