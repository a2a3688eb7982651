#include "differences.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wire.h"

namespace quelt_fuzz {
namespace {

namespace pb = google::protobuf;
using FD = pb::FieldDescriptor;

bool Proto2(const FD &field) { return field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2; }

WireType NaturalWireType(const FD &field) {
  return static_cast<WireType>(pb::internal::WireFormatLite::WireTypeForFieldType(
      static_cast<pb::internal::WireFormatLite::FieldType>(field.type())));
}

class Finder {
 public:
  unsigned found = 0;

  // Reads the records of a `type` message up to the end of `in`, or up to the end key of
  // group `group` when it is not 0.
  bool Message(Reader &in, const pb::Descriptor &type, int depth, uint32_t group) {
    bool read = Records(in, type, depth, group);
    Note(in);
    return read;
  }

 private:
  void Note(const Reader &in) {
    if (in.varint_overflowed()) found |= kVarintOverflow;
    if (in.key_overflowed()) found |= kKeyOverflow;
  }

  bool Records(Reader &in, const pb::Descriptor &type, int depth, uint32_t group) {
    if (depth > kDepthLimit) return false;
    while (!in.empty()) {
      std::optional<uint32_t> key = in.Key();
      if (!key) return false;
      uint32_t number = *key >> 3;
      auto wire_type = static_cast<WireType>(*key & 7);
      if (wire_type == kEndGroup) return group != 0 && number == group;
      const FD *field = type.FindFieldByNumber(static_cast<int>(number));
      if (field != nullptr && !Matches(*field, wire_type)) {
        found |= kWireTypeMismatch;
        field = nullptr;
      }
      bool read = field == nullptr ? SkipValue(in, number, wire_type, kDepthLimit - depth)
                                   : Value(in, *field, wire_type, depth);
      if (!read) return false;
    }
    return group == 0;
  }

  static bool Matches(const FD &field, WireType wire_type) {
    return wire_type == NaturalWireType(field) || (field.is_packable() && wire_type == kLength);
  }

  bool Value(Reader &in, const FD &field, WireType wire_type, int depth) {
    if (wire_type == kStartGroup)
      return Records(in, *field.message_type(), depth + 1, field.number());
    if (wire_type != kLength) return Scalar(in, field, wire_type);
    std::optional<std::string_view> payload = in.Delimited();
    if (!payload) return false;
    if (field.type() == FD::TYPE_MESSAGE) {
      Reader body(*payload);
      return Message(body, *field.message_type(), depth + 1, 0);
    }
    if (field.type() == FD::TYPE_STRING) {
      if (!IsUtf8(*payload)) found |= kInvalidUtf8;
      return true;
    }
    if (field.type() == FD::TYPE_BYTES) return true;
    Reader packed(*payload);  // a packed list
    while (!packed.empty()) {
      if (!Scalar(packed, field, NaturalWireType(field))) return false;
    }
    Note(packed);
    return true;
  }

  bool Scalar(Reader &in, const FD &field, WireType wire_type) {
    if (wire_type != kVarint) return SkipValue(in, field.number(), wire_type, 0);
    std::optional<uint64_t> value = in.Varint();
    if (!value) return false;
    if (field.type() == FD::TYPE_BOOL && field.containing_type()->options().map_entry() &&
        *value != 0 && static_cast<uint32_t>(*value) == 0) {
      found |= kMapBoolPast32Bits;
    }
    if (field.type() == FD::TYPE_ENUM && Proto2(field) &&
        field.enum_type()->FindValueByNumber(static_cast<int32_t>(*value)) == nullptr) {
      found |= kUnknownEnumValue;
    }
    return true;
  }
};

}  // namespace

const char *DifferenceName(int bit) {
  static const char *const kNames[kDifferenceCount] = {
      "invalid UTF-8 in a proto2 string",
      "wire type of a known field",
      "unknown value of a proto2 enum",
      "varint past 64 bits",
      "key past 32 bits",
      "libprotobuf refuses its own encoding",
      "JSON past 100 levels",
      "JSON -0",
      "JSON outside RFC 8259",
      "JSON integer in exponent or fraction notation",
      "JSON beyond the mapping",
      "JSON FieldMask path",
      "JSON integer rounded through a double",
      "JSON base64 with bits past its last byte",
      "JSON Any of a ListValue",
      "JSON Any of a well-known type without value",
      "JSON Any more than 50 levels deep",
      "JSON Any's type URL on another host",
      "libprotobuf's Any it cannot read back",
      "JSON proto2 group libprotobuf refuses",
      "map entry bool past 32 bits"};
  return kNames[bit];
}

const char *DifferenceKey(int bit) {
  static const char *const kKeys[kDifferenceCount] = {
      "invalid-utf8",         "wire-type",
      "unknown-enum-value",   "varint-past-64-bits",
      "key-past-32-bits",     "own-encoding-refused",
      "json-depth",           "json-minus-zero",
      "json-outside-rfc",     "json-lenient-integer",
      "json-beyond-mapping",  "json-field-mask-path",
      "json-rounded-integer", "json-base64-bits",
      "json-list-value-any",  "json-any-without-value",
      "json-deep-any",        "json-any-type-host",
      "unreadable-any",       "json-group",
      "map-bool-past-32-bits"};
  return kKeys[bit];
}

void PrintComparedShare(unsigned long long inputs, unsigned long long compared) {
  double share =
      inputs == 0 ? 0.0 : 100.0 * static_cast<double>(compared) / static_cast<double>(inputs);
  std::fprintf(stderr, "quelt-fuzz: %llu inputs, %llu compared in full (%.1f%%)", inputs, compared,
               share);
}

unsigned FindDifferences(std::string_view input, const pb::Descriptor &type) {
  Finder finder;
  Reader in(input);
  finder.Message(in, type, 0, 0);
  return finder.found;
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The number of digits `text` starts with.
size_t Digits(std::string_view text) {
  return std::min(text.find_first_not_of("0123456789"), text.size());
}

// A number (or a number's text in a string) with a zero before another digit.
bool LeadingZero(std::string_view number) {
  if (!number.empty() && number[0] == '-') number.remove_prefix(1);
  return number.size() > 1 && number[0] == '0' && Digit(number[1]);
}

// A string's text that spells an integral value as libprotobuf does not read one for an
// integer field: with a fraction or an exponent, or as -0.
bool LenientInteger(std::string_view text) {
  if (text == "-0") return true;
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  size_t digits = Digits(text);
  return digits > 0 && digits < text.size() &&
         text.find_first_not_of("0123456789.eE+-") == std::string_view::npos &&
         (text[digits] == '.' || text[digits] == 'e' || text[digits] == 'E');
}

// Whether `text` is a Timestamp with more than nine digits after the seconds' point.
bool LongFraction(std::string_view text) {
  size_t point = text.find('.');
  if (text.size() < 20 || text[10] != 'T' || point != 19) return false;
  return Digits(text.substr(point + 1)) > 9;
}

// A JSON key as a field's name, either spelling: "optional_int32" and "optionalInt32" alike.
std::string FieldKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c != '_') out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return out;
}

// libprotobuf's reading of a lowerCamelCase name (its ToSnakeCase): a capital becomes `_` and
// the lower-case letter after a letter that is not one, or before a lower-case letter.
std::string LibprotobufSnakeCase(std::string_view name) {
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  std::string out;
  bool after_underscore = true;
  bool after_capital = true;
  for (size_t i = 0; i < name.size(); ++i) {
    if (upper(name[i])) {
      if (!after_underscore && (!after_capital || (i + 1 < name.size() && lower(name[i + 1])))) {
        out.push_back('_');
      }
      out.push_back(static_cast<char>(name[i] - 'A' + 'a'));
      after_underscore = false;
      after_capital = true;
    } else {
      out.push_back(name[i]);
      after_underscore = name[i] == '_' || name[i] == '.';  // each path segment starts afresh
      after_capital = false;
    }
  }
  return out;
}

// Whether the paths of a FieldMask's JSON string (its text between the quotes) are read
// differently by the two: quelt takes each comma-separated path whose every capital becomes `_`
// and its lower case, and refuses a path with `_`.
bool FieldMaskPathsDiffer(std::string_view text) {
  if (text.empty()) return false;  // no paths, for both
  if (text.find_first_of("_()[]\\\"") != std::string_view::npos) return true;
  size_t start = 0;
  while (true) {
    size_t end = std::min(text.find(',', start), text.size());
    std::string_view path = text.substr(start, end - start);
    if (path.empty()) return true;
    std::string quelt;
    for (char c : path) {
      if (c >= 'A' && c <= 'Z') {
        quelt.push_back('_');
        c = static_cast<char>(c - 'A' + 'a');
      }
      quelt.push_back(c);
    }
    if (quelt != LibprotobufSnakeCase(path)) return true;
    if (end == text.size()) return false;
    start = end + 1;
  }
}

// Whether a bare JSON number is one that libprotobuf reads through a double for an integer
// field: more than 15 significant digits, and not an integer of the 64-bit ranges as written.
bool RoundedInteger(std::string_view number) {
  bool negative = !number.empty() && number[0] == '-';
  if (negative) number.remove_prefix(1);
  std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa) {
    if (Digit(c) && (c != '0' || !digits.empty())) digits.push_back(c);
  }
  // So small that the double is zero (201808913e-4010): an integer to libprotobuf.
  if (!digits.empty() && std::strtod(std::string(number).c_str(), nullptr) == 0) return true;
  bool integer_as_written =
      mantissa.size() == number.size() && mantissa.find('.') == std::string_view::npos;
  // Past 2^53 a double misses integers, however few digits the text has (922337203685471E+2).
  if (!integer_as_written &&
      std::fabs(std::strtod(std::string(number).c_str(), nullptr)) >= 9007199254740992.0) {
    return true;
  }
  if (digits.size() <= 15) return false;
  if (!integer_as_written) return true;
  std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// Whether base64 text ends in a digit with bits set past the last whole byte.
bool Base64BitsPastLastByte(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.empty()) return false;
  char last = text.back() == '-' ? '+' : text.back() == '_' ? '/' : text.back();
  size_t value = kDigits.find(last);
  if (value == std::string_view::npos) return false;
  switch (text.size() % 4) {
    case 2:
      return (value & 15) != 0;
    case 3:
      return (value & 3) != 0;
    default:
      return false;
  }
}

// Takes a fraction, a point and its digits, off the front of `text` if one is there; false
// for a point without digits.
bool SkipFraction(std::string_view &text) {
  if (text.empty() || text[0] != '.') return true;
  size_t digits = Digits(text.substr(1));
  text.remove_prefix(1 + digits);
  return digits > 0;
}

// Whether a Timestamp's text departs from RFC 3339's fixed widths (YYYY-MM-DDTHH:MM:SS, an
// optional fraction, then Z or +HH:MM), which libprotobuf 21.12 does not insist on.
bool LooseTimestamp(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  auto fits = [](std::string_view part, std::string_view shape) {
    if (part.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
      if (shape[i] == 'd' ? !Digit(part[i]) : part[i] != shape[i]) return false;
    }
    return true;
  };
  if (text.size() < kShape.size() || !fits(text.substr(0, kShape.size()), kShape)) return true;
  std::string_view rest = text.substr(kShape.size());
  if (!SkipFraction(rest)) return true;
  return rest != "Z" &&
         !(rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && fits(rest.substr(1), "dd:dd"));
}

// Whether a Timestamp in its fixed form with an offset falls outside 0001-01-01 to 9999-12-31
// in UTC ("9999-12-31T23:59:59-00:01"), which libprotobuf 21.12 takes.
bool TimestampOffsetPastRange(std::string_view text) {
  if (LooseTimestamp(text) || text.back() == 'Z') return false;
  auto number = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int minutes = number(11) * 60 + number(14);
  int offset = number(text.size() - 5) * 60 + number(text.size() - 2);
  bool ahead = text[text.size() - 6] == '+';  // local time ahead of UTC: UTC is earlier
  if (text.substr(0, 10) == "0001-01-01") return ahead && minutes < offset;
  if (text.substr(0, 10) == "9999-12-31") return !ahead && minutes + offset >= 24 * 60;
  return false;
}

// Whether a Duration's text departs from -?digits(.digits)?s, as libprotobuf 21.12 allows
// ("+1s", "1.s").
bool LooseDuration(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  size_t digits = Digits(text);
  if (digits == 0) return true;
  text.remove_prefix(digits);
  if (!SkipFraction(text)) return true;
  return text != "s";
}

// Whether a number given as a string is written as libprotobuf's strtod and strtol read it and
// JSON does not: with a `+`, a point without a digit before or after it, or in hexadecimal.
bool LooseNumberString(std::string_view text) {
  if (text.empty() || text.find_first_not_of("+-.0123456789abcdefABCDEFxXpP") != text.npos) {
    return false;
  }
  std::string_view unsigned_text = text[0] == '-' ? text.substr(1) : text;
  size_t point = text.find('.');
  bool bare_point = !unsigned_text.empty() && Digit(unsigned_text[0]) && point != text.npos &&
                    (point + 1 == text.size() || !Digit(text[point + 1]));
  return text[0] == '+' || unsigned_text.substr(0, 1) == "." || bare_point ||
         unsigned_text.substr(0, 2) == "0x" || unsigned_text.substr(0, 2) == "0X";
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether an Any's type URL names a well-known type that JSON writes in a form of its own, under
// "value".
bool SpecialWellKnownType(std::string_view url) {
  static const char *const kTypes[] = {"Any",         "Duration",   "Timestamp",   "FieldMask",
                                       "Struct",      "Value",      "ListValue",   "DoubleValue",
                                       "FloatValue",  "Int64Value", "UInt64Value", "Int32Value",
                                       "UInt32Value", "BoolValue",  "StringValue", "BytesValue"};
  for (const char *type : kTypes) {
    if (url.size() > 0 && EndsWith(url, std::string("/google.protobuf.") + type)) return true;
  }
  return false;
}

// Whether a JSON key names a repeated field of the test messages.
bool RepeatedKey(std::string_view key) {
  std::string field = FieldKey(key);
  return field.rfind("repeated", 0) == 0 || field.rfind("packed", 0) == 0 ||
         field.rfind("unpacked", 0) == 0;
}

// Whether a value under the innermost keys (a field's, or a map's and its entry's) may be of a
// field, list or map whose name holds `word` ("bool", "bytes"), as the test messages name them.
bool Under(const std::vector<std::string> &under, std::string_view word) {
  auto named = [&](std::string_view key) { return FieldKey(key).find(word) != std::string::npos; };
  return !under.empty() &&
         (named(under.back()) || (under.size() > 1 && named(under[under.size() - 2])));
}

// Whether a string under the innermost keys may be a value of well-known `type`
// ("protobuf.Timestamp"): of a field or list whose name holds `word` ("timestamp"), or the value
// of an Any whose @type, `any_type` when it came first, names it (when it comes after, of an Any
// whose type the input names).
bool Named(const std::vector<std::string> &under, std::string_view input, std::string_view any_type,
           std::string_view word, std::string_view type) {
  if (Under(under, word)) return true;
  if (under.empty() || under.back() != "value") return false;
  return any_type.empty() ? input.find(type) != input.npos : EndsWith(any_type, type);
}

// Whether a value under the innermost keys may be a float or a double: of a field, list or map
// whose name says so, or the value of an Any of a FloatValue or DoubleValue.
template <typename Objects>
bool Real(const std::vector<std::string> &under, const Objects &objects) {
  if (Under(under, "float") || Under(under, "double")) return true;
  if (objects.empty() || under.empty() || under.back() != "value") return false;
  std::string_view type = objects.back().type;
  return EndsWith(type, "protobuf.FloatValue") || EndsWith(type, "protobuf.DoubleValue");
}

}  // namespace

unsigned FindJsonDifferences(std::string_view input) {
  constexpr std::string_view kEscapes = "\"\\/bfnrtu";
  unsigned found = 0;
  // The open objects and lists, the keys each object has had, and the key each one's values
  // stand under (an object's latest key; a list's own key).
  std::vector<char> open;
  std::vector<std::set<std::string>> keys;
  std::vector<std::string> under;
  // For each open object or list: the key it stands under, whether it has had a "value", and
  // an @type naming a well-known type of a JSON form of its own.
  struct Object {
    std::string key;
    bool value = false, well_known = false;
    std::string_view type;  // its @type, once read
  };
  std::vector<Object> objects;
  int deepest = 0;
  size_t i = 0;
  while (i < input.size()) {
    char c = input[i];
    if (c == '"') {
      size_t start = ++i;
      for (; i < input.size() && input[i] != '"'; ++i) {
        if (static_cast<uint8_t>(input[i]) < 0x20) found |= kJsonOutsideRfc;
        if (input[i] == '\\') {
          if (i + 1 < input.size() && kEscapes.find(input[i + 1]) == std::string_view::npos) {
            found |= kJsonOutsideRfc;
          }
          ++i;
        }
      }
      std::string_view text = input.substr(start, std::min(i, input.size()) - start);
      // A number in a string: base64 or a string field's text may start with "01" as they like.
      bool numeric = text.find_first_not_of("+-.0123456789eE") == std::string_view::npos;
      if (numeric && LeadingZero(text)) found |= kJsonOutsideRfc;
      if (LongFraction(text)) found |= kJsonBeyondMapping;
      ++i;
      size_t next = input.find_first_not_of(" \t\n\r", i);
      bool key = next != std::string_view::npos && input[next] == ':' && !open.empty() &&
                 open.back() == '{';
      // A map's key is an integer whatever its value; a float's value may have a fraction.
      if (LenientInteger(text) && (key || text == "-0" || !Real(under, objects))) {
        found |= kJsonLenientNumber;
      }
      if (key) {
        // A key given twice; a list given twice is merged by both.
        size_t value = input.find_first_not_of(" \t\n\r", next + 1);
        bool list = value != std::string_view::npos && input[value] == '[';
        if (!keys.back().insert(FieldKey(text)).second && !list) found |= kJsonBeyondMapping;
        Object &object = objects.back();
        if (text == "value") object.value = true;
        if (text == "@type" && value != std::string_view::npos && input[value] == '"') {
          std::string_view type = input.substr(value + 1, input.find('"', value + 1) - value - 1);
          if (EndsWith(type, "google.protobuf.ListValue")) found |= kJsonListValueAny;
          object.type = type;
          object.well_known = SpecialWellKnownType(type);
          constexpr std::string_view kHost = "type.googleapis.com/";
          if (type.substr(0, kHost.size()) != kHost ||
              type.find('/', kHost.size()) != std::string_view::npos) {
            found |= kJsonAnyTypeHost;
          }
        }
        // One value for a repeated field, which libprotobuf takes as a list of one.
        bool null = value != std::string_view::npos && input.substr(value, 4) == "null";
        if (RepeatedKey(text) && !list && !null) found |= kJsonBeyondMapping;
        // null for a map's value, which libprotobuf takes as the value type's default.
        if (FieldKey(object.key).rfind("map", 0) == 0 && null) found |= kJsonBeyondMapping;
        // A map's key: a bool map's other than "true" and "false" ("False"), or a number as
        // strtol reads it ("+1"), which libprotobuf takes.
        std::string field = under.size() > 1 ? FieldKey(under[under.size() - 2]) : std::string();
        if (field.rfind("mapbool", 0) == 0 && text != "true" && text != "false") {
          found |= kJsonBeyondMapping;
        }
        if (field.rfind("map", 0) == 0 && LooseNumberString(text)) found |= kJsonBeyondMapping;
        under.back() = text;
      } else if (!under.empty()) {
        std::string_view any_type = objects.empty() ? std::string_view() : objects.back().type;
        if (Named(under, input, any_type, "fieldmask", "protobuf.FieldMask") &&
            FieldMaskPathsDiffer(text)) {
          found |= kJsonFieldMaskPath;
        }
        // A string for a bool field, or a map's bool value.
        if (Under(under, "bool")) found |= kJsonBeyondMapping;
        if (Named(under, input, any_type, "bytes", "protobuf.BytesValue") &&
            Base64BitsPastLastByte(text)) {
          found |= kJsonBase64Bits;
        }
        if (Named(under, input, any_type, "timestamp", "protobuf.Timestamp") &&
            (LooseTimestamp(text) || TimestampOffsetPastRange(text))) {
          found |= kJsonBeyondMapping;
        }
        if (Named(under, input, any_type, "duration", "protobuf.Duration") && LooseDuration(text)) {
          found |= kJsonBeyondMapping;
        }
        if (LooseNumberString(text)) found |= kJsonBeyondMapping;
      }
    } else if (c == '-' || c == '.' || Digit(c)) {
      size_t start = i;
      while (i < input.size() &&
             std::string_view("+-.0123456789eE").find(input[i]) != std::string_view::npos) {
        ++i;
      }
      std::string_view number = input.substr(start, i - start);
      if (number == "-0") found |= kJsonNegativeZero;
      if (RoundedInteger(number) && !Real(under, objects)) {
        found |= kJsonRoundedInteger;
      }
      std::string_view magnitude = number[0] == '-' ? number.substr(1) : number;
      if (LeadingZero(number) || number.back() == '.' || magnitude.substr(0, 1) == "." ||
          number.find(".e") != std::string_view::npos ||
          number.find(".E") != std::string_view::npos) {
        found |= kJsonOutsideRfc;
      }
    } else {
      // Space, tab, line feed and carriage return are JSON's white space; libprotobuf takes the
      // other control characters too.
      if (static_cast<uint8_t>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        found |= kJsonOutsideRfc;
      }
      size_t next = c == ',' ? input.find_first_not_of(" \t\n\r", i + 1) : std::string_view::npos;
      if (next != std::string_view::npos && (input[next] == '}' || input[next] == ']')) {
        found |= kJsonOutsideRfc;  // a trailing comma
      }
      // A key without quotes, or any text in single quotes, which libprotobuf reads.
      size_t before = i == 0 ? input.npos : input.find_last_not_of(" \t\n\r", i - 1);
      bool key_place = !open.empty() && open.back() == '{' && before != input.npos &&
                       (input[before] == '{' || input[before] == ',');
      if (c == '\'' || (key_place && (std::isalpha(static_cast<unsigned char>(c)) || c == '_'))) {
        found |= kJsonOutsideRfc;
      }
      if (c == 'n' && input.substr(i, 4) == "null" && !open.empty() && open.back() == '[') {
        found |= kJsonBeyondMapping;  // null in a list
      }
      if (c == '{' && Under(under, "wrapper")) {
        found |= kJsonBeyondMapping;  // a wrapper as its message, {"value": 1}
      }
      // A list in a repeated field's list, which libprotobuf flattens (a Value's lists nest).
      bool in_value = std::any_of(under.begin(), under.end(), [](const std::string &key) {
        std::string field = FieldKey(key);
        return field.find("value") != std::string::npos ||
               field.find("struct") != std::string::npos;
      });
      if (c == '[' && !open.empty() && open.back() == '[' && !in_value) {
        found |= kJsonBeyondMapping;
      }
      if (c == '{' || c == '[') {
        under.push_back(under.empty() ? std::string() : under.back());
        open.push_back(c);
        keys.emplace_back();
        objects.push_back({under.back(), false, false, {}});
        deepest = std::max(deepest, static_cast<int>(open.size()));
      }
      if ((c == '}' || c == ']') && !open.empty()) {
        open.pop_back();
        keys.pop_back();
        if (c == '}' && objects.back().well_known && !objects.back().value) {
          found |= kJsonAnyWithoutValue;
        }
        objects.pop_back();
        under.pop_back();
      }
      ++i;
    }
  }
  if (deepest > kDepthLimit) found |= kJsonDepth;
  if (deepest > kDepthLimit / 2 && input.find("\"@type\"") != std::string_view::npos) {
    found |= kJsonDeepAny;
  }
  return found;
}

}  // namespace quelt_fuzz
