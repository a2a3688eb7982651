// The differences finder is the harness's judge of which disagreements are documented: each
// case is an input built record by record and the differences it must be found to hold.
#include "differences.h"

#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>
#include <gtest/gtest.h>

#include <string>

#include "wire.h"

namespace quelt_fuzz {
namespace {

// Gives a record's key with no payload, so that a case can append bytes by hand, even ones that do
// not fit the field's declared type. A key is the varint of number << 3 | wire type: number 1 as
// fixed32 is 1 << 3 | 5 = 13, the single byte 0d.
std::string Key(uint32_t number, WireType type) {
  std::string out;
  PutKey(number, type, out);
  return out;
}

// Builds a whole varint record from raw 64 bits: no zigzag and no narrowing to the field's type,
// which lets a bool field carry 1 << 63. It cannot express a varint past 64 bits, so those cases
// append their bytes to a bare Key() instead.
std::string Varint(uint32_t number, uint64_t value) {
  std::string out = Key(number, kVarint);
  PutVarint(value, out);
  return out;
}

// Serves strings, bytes, nested messages, map entries and packed lists alike, since all are a key,
// a length and a payload on the wire: Delimited(1, "k") is 0a 01 6b. Calls nest from the inside
// out, so each length is computed from a finished payload. A payload given as a literal ends at
// its first NUL, so one holding a zero byte needs a std::string with an explicit length.
std::string Delimited(uint32_t number, const std::string &payload) {
  std::string out;
  PutDelimited(number, payload, out);
  return out;
}

struct Case {
  // Printed when the case fails; it is the only thing that tells one case from another in the
  // output.
  const char *what;
  // The loop tests for 2 alone, so another value would be read as proto3.
  int schema;  // 2 or 3
  std::string input;
  // A mask of difference bits compared for equality: a case fails on an unexpected extra bit as
  // well as on a missing one, and 0 demands that nothing is found.
  unsigned differences;
};

TEST(FindDifferences, NamesEveryDocumentedDifferenceWhereverItIs) {
  // The byte ff occurs nowhere in UTF-8, so the string is invalid whatever surrounds it.
  const std::string bad_utf8 = "a\xff";
  // Decodes to U+D800, the first surrogate: the three-byte pattern is well formed, but UTF-8
  // excludes the code point.
  const std::string surrogate = "\xed\xa0\x80";
  // Nine ff bytes carry 7 bits each, filling bits 0 to 62. The tenth byte starts at bit 63, so 01
  // there still fits in 64 bits, while the 02 used here sets bit 64.
  const std::string ten_bytes_past_64 = std::string(9, '\xff') + '\x02';
  // A map entry is a message with the key as field 1 and the value as field 2; only the value is
  // invalid here, so the finder has to look past a valid key.
  const std::string entry = Delimited(1, "k") + Delimited(2, bad_utf8);
  // Many cases stand beside a near twin that must give 0. For map bools, 1 << 32 has all its low
  // 32 bits clear and is reported, while (1 << 32) + 1 has bit 0 set and is not. The key 88 80 80
  // 80 10 is 8 + (16 << 28) = 2^32 + 8: cut to 32 bits it would pass for field 1 as a varint, so
  // the overflow must be noticed before narrowing.
  const Case cases[] = {
      {"valid string", 2, Delimited(14, "\xc3\xa9"), 0},
      {"invalid string", 2, Delimited(14, bad_utf8), kInvalidUtf8},
      {"a surrogate", 2, Delimited(14, surrogate), kInvalidUtf8},
      {"invalid bytes", 2, Delimited(15, bad_utf8), 0},
      {"in a map value", 2, Delimited(69, entry), kInvalidUtf8},
      {"map bool past 32 bits", 3, Delimited(68, Varint(2, uint64_t{1} << 63)), kMapBoolPast32Bits},
      {"map bool key past 32 bits", 2, Delimited(68, Varint(1, uint64_t{1} << 32)),
       kMapBoolPast32Bits},
      {"map bool within 32 bits", 2, Delimited(68, Varint(2, (uint64_t{1} << 32) + 1)), 0},
      {"bool field past 32 bits", 2, Varint(13, uint64_t{1} << 63), 0},
      {"in a nested message", 2, Delimited(27, Delimited(14, bad_utf8)), kInvalidUtf8},
      {"in an unknown field", 2, Delimited(9999, bad_utf8), 0},
      {"int32 as fixed32", 2, Key(1, kFixed32) + "abcd", kWireTypeMismatch},
      {"int32 as length", 2, Delimited(1, "\x01"), kWireTypeMismatch},
      {"repeated int32 packed", 2, Delimited(31, "\x01\x02"), 0},
      {"in a group", 2,
       Key(201, kStartGroup) + Key(202, kFixed64) + "abcdefgh" + Key(201, kEndGroup),
       kWireTypeMismatch},
      {"an extension as fixed32", 2, Key(120, kFixed32) + "abcd", 0},
      {"named enum value", 2, Varint(21, 1), 0},
      {"unnamed enum value", 2, Varint(21, 99), kUnknownEnumValue},
      {"unnamed packed enum value", 2, Delimited(88, "\x01\x63"), kUnknownEnumValue},
      {"unnamed proto3 enum value", 3, Varint(21, 99), 0},
      {"ten-byte varint, bit 63", 2, Key(2, kVarint) + std::string(9, '\xff') + '\x01', 0},
      {"ten-byte varint past 64 bits", 2, Key(2, kVarint) + ten_bytes_past_64, kVarintOverflow},
      {"past 64 bits, unknown", 2, Key(9999, kVarint) + ten_bytes_past_64, kVarintOverflow},
      {"past 64 bits, packed", 3, Delimited(75, ten_bytes_past_64), kVarintOverflow},
      {"key past 32 bits", 2, std::string("\x88\x80\x80\x80\x10\x01"), kKeyOverflow},
      {"two at once", 2, Delimited(14, bad_utf8) + Varint(21, 99),
       kInvalidUtf8 | kUnknownEnumValue},
  };
  for (const Case &c : cases) {
    // The schema decides the answer, not the bytes alone: field 21 holding 99 is a difference in
    // proto2 and none in proto3. The descriptor belongs to the generated code and is not freed
    // here.
    const google::protobuf::Descriptor *type =
        c.schema == 2 ? protobuf_test_messages::proto2::TestAllTypesProto2::descriptor()
                      : protobuf_test_messages::proto3::TestAllTypesProto3::descriptor();
    EXPECT_EQ(FindDifferences(c.input, *type), c.differences) << c.what;
  }
}

// The finder gets only the text, with no descriptor. The base64 cases turn on leftover bits: "QR"
// carries 12 bits, 8 for the byte and 4 over, and R is 17 (010001), which leaves 0001 and is
// reported; Q is 16 (010000), which leaves 0000, so "QQ==" is not.
TEST(FindJsonDifferences, NamesEachInTheText) {
  const std::pair<const char *, unsigned> cases[] = {
      {R"({"optionalInt32": 1, "repeatedString": ["a\u00e9"]})", 0},
      {R"({"optionalDouble": -0})", kJsonNegativeZero},
      {R"({"optionalDouble": -0.0, "optionalFloat": "-0"})", kJsonLenientNumber},
      {"{\"optionalString\": \"a\x01\"}", kJsonOutsideRfc},
      {"{\"optionalInt32\":\v1}", kJsonOutsideRfc},
      {R"({"optionalString": "\x41"})", kJsonOutsideRfc},
      {R"({"optionalInt32": 1.})", kJsonOutsideRfc},
      {R"({"mapInt32Float": {"-1": -.5, "0": .5}})", kJsonOutsideRfc},
      {R"({"optionalInt64": "01"})", kJsonOutsideRfc},
      {R"({"repeatedInt32": [1, ], "optionalInt32": 1 ,})", kJsonOutsideRfc},
      {R"({"optionalInt64": "1e2"})", kJsonLenientNumber},
      {R"({"optionalInt32": 1, "optional_int32": 2})", kJsonBeyondMapping},
      {R"({"repeatedInt32": [1], "repeatedInt32": [2], "optionalBytes": "01ab"})", 0},
      {R"({"a": {"optionalInt32": 1}, "b": {"optionalInt32": 2}})", 0},
      {R"({"repeatedInt32": [1, null]})", kJsonBeyondMapping},
      {R"({"repeatedInt32": [1, [2, []]]})", kJsonBeyondMapping},
      {R"({"optionalBool": "yes"})", kJsonBeyondMapping},
      {R"({"optionalBytes": "QR==", "repeatedBytes": ["-_"]})", kJsonBase64Bits},
      {R"({"mapStringBytes": {"a": "QUJ"}})", kJsonBase64Bits},
      {R"({"optionalAny": {"value": "Q-1ciDXJMRYIHK",
           "@type": "type.googleapis.com/google.protobuf.BytesValue"}})",
       kJsonBase64Bits},
      {R"({"optionalBytes": "QQ==", "repeatedBytes": ["QUI", "-w"], "optionalString": "QR"})", 0},
      {R"({"optionalInt64": -9223372036854775809})", kJsonRoundedInteger},
      {R"({"mapInt64Int64": {"1": 9007199254740993.0}})", kJsonRoundedInteger},
      {R"({"mapFixed32Fixed32": {"1": 201808913e-4010}})", kJsonRoundedInteger},
      {R"({"packedInt64": [-922337203685471E+2]})", kJsonRoundedInteger},
      {R"({"packedInt64": [900719925474099E1, 9007199254740993]})", 0},
      {R"({"optionalInt32": 0e-5, "optionalUint32": 0.0})", 0},
      {R"({"optionalInt64": -9223372036854775808, "optionalUint64": 18446744073709551615})", 0},
      {R"({"optionalDouble": 0.10000000000000001, "mapInt32Double": {"1": 1e-3000000000000000}})",
       0},
      {R"({"mapBoolBool": {"true": "1"}})", kJsonBeyondMapping},
      {R"({"mapBoolBool": {"true": true, "False": false}})", kJsonBeyondMapping},
      {R"({"mapFixed64Fixed64": {"+1": "1"}})", kJsonBeyondMapping},
      {R"({"mapBoolBool": {"true": true, "false": false}, "mapStringBool": {"False": true}})", 0},
      {R"({"mapBoolBool": {"true": false}, "optionalString": "t"})", 0},
      {R"({"optionalValue": null})", 0},
      {R"({"optionalTimestamp": "1970-01-01T00:00:00.0123456789Z"})", kJsonBeyondMapping},
      {R"({"optionalTimestamp": "1970-01-01T00:00:00.012345678Z"})", 0},
      {R"({"optionalInt32": 1, optionalInt64: "2"})", kJsonOutsideRfc},
      {R"({'optionalInt32': 1})", kJsonOutsideRfc},
      {R"({"optionalBool": true, "optionalValue": null, "optionalDouble": NaN})", 0},
      {R"({"unpackedSint64": 0, "repeatedNestedMessage": {"a": 1}})", kJsonBeyondMapping},
      {R"({"repeatedInt32": null, "packedInt32": [1]})", 0},
      {R"({"mapInt32Int32": {"1":)", 0},  // the input ends where a value should stand
      {R"({"mapInt32Int32": {"1": null}})", kJsonBeyondMapping},
      {R"({"mapInt32Int32": {"1": 2}, "optionalNestedMessage": null,
           "optionalValue": [[], [1.5]], "repeatedListValue": [[[]]], "optionalStruct": {"a": [[]]}})",
       0},
      {R"({"mapInt32Float": {"1": 1.5, "3061.0": 2.5}})", kJsonLenientNumber},
      {R"({"optionalFloat": "1.5", "mapInt32Double": {"1": "-2.5E-3"}, "optionalAny":
           {"@type": "type.googleapis.com/google.protobuf.DoubleValue", "value": 3.4028235e+38}})",
       0},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Int64Value",
           "value": 3.4028235e+38}})",
       kJsonRoundedInteger},
      {R"({"mapStringNestedMessage": {"1": {"a": null}}, "optionalStruct": {"a": null}})", 0},
      {R"({"repeatedTimestamp": ["1970-01-01T00:00:0Z"]})", kJsonBeyondMapping},
      {R"({"optionalTimestamp": "1970-01-01T00:00:00+1:00"})", kJsonBeyondMapping},
      {R"({"optionalTimestamp": "1970-01-01T00:00:00.5+01:00", "optionalString": "1970"})", 0},
      {R"({"repeatedTimestamp": ["9999-12-31T23:59:59-00:01", "0001-01-01T00:00:00Z"]})",
       kJsonBeyondMapping},
      {R"({"optionalTimestamp": "0001-01-01T00:30:00+01:00"})", kJsonBeyondMapping},
      {R"({"optionalTimestamp": "0001-01-01T01:00:00+01:00", "repeatedTimestamp":
           ["9999-12-31T23:00:00-00:59", "0001-01-01T00:00:00-01:00"]})",
       0},
      {R"({"optionalDuration": "1.s"})", kJsonBeyondMapping},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Duration",
           "value": "+1s"}})",
       kJsonBeyondMapping},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.FloatValue", "value": "NaN"},
           "repeatedAny": [{"@type": "type.googleapis.com/google.protobuf.Duration", "value": "1s"}]})",
       0},
      {R"({"optionalDuration": "-1.5s", "optionalFloat": "-125", "optionalInt32": "-7"})", 0},
      {R"({"mapInt32Float": {"1": "0x10"}})", kJsonBeyondMapping},
      {R"({"optionalInt32Wrapper": {"value": 5}})", kJsonBeyondMapping},
      {R"({"repeatedStringWrapper": ["a", {}], "optionalInt32Wrapper": 5})", kJsonBeyondMapping},
      {R"({"optionalInt32Wrapper": 5, "repeatedStringWrapper": ["a"]})", 0},
      {R"({"optionalFloat": ".5"})", kJsonBeyondMapping},
      {R"({"repeatedDoubleWrapper": ["-21.", "1.e2"]})", kJsonBeyondMapping},
      {R"({"optionalInt32": "+1"})", kJsonBeyondMapping},
      {R"({"optionalFieldMask": "fooBar,a.bC,x1Y", "optionalString": "a.b"})", 0},
      {R"({"optionalFieldMask": "aBC"})", kJsonFieldMaskPath},
      {R"({"optionalFieldMask": "a.Bc"})", kJsonFieldMaskPath},
      {R"({"optional_field_mask": "Abc"})", kJsonFieldMaskPath},
      {R"({"repeatedFieldmask": ["a", "b_c"]})", kJsonFieldMaskPath},
      {R"({"optionalFieldMask": "a,,b"})", kJsonFieldMaskPath},
      {R"({"optionalFieldMask": "a(b"})", kJsonFieldMaskPath},
      {R"({"repeatedFieldmask": ["[null]"]})", kJsonFieldMaskPath},
      {R"({"optionalFieldMask": ""})", 0},
      {R"({"optionalString": "aBC,,_"})", 0},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.FieldMask",
           "value": "a_b"}})",
       kJsonFieldMaskPath},
      {R"({"optionalAny": {"value": [1], "@type": "type.googleapis.com/google.protobuf.ListValue"}})",
       kJsonListValueAny},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.ListValue", "value": []}})",
       kJsonListValueAny},
      {R"({"repeatedAny": [{"@type": "type.googleapis.com/google.protobuf.ListValue", "value": []},
           {"value": 1.5, "@type": "type.googleapis.com/google.protobuf.FloatValue"}]})",
       kJsonListValueAny},
      {R"({"optionalAny": {"value": [1], "@type": "type.googleapis.com/google.protobuf.Value"}})",
       0},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Struct"}})",
       kJsonAnyWithoutValue},
      {R"({"optionalAny": {"@type": "a.com/google.protobuf.Duration", "value": "1s"}})",
       kJsonAnyTypeHost},
      {R"({"optionalAny": {"@type": "type.googleapis.com/a/google.protobuf.Duration",
           "value": "1s"}})",
       kJsonAnyTypeHost},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Any", "value":
           {"@type": "type.googleapis.com/google.protobuf.Int32Value"}}})",
       kJsonAnyWithoutValue},
      {R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Duration", "value": "1s"}})",
       0},
      {R"({"optionalAny": {"repeatedInt32": [1],
           "@type": "type.googleapis.com/protobuf_test_messages.proto3.TestAllTypesProto3"}})",
       0},
  };
  for (const auto &[input, differences] : cases) {
    // The input serves as its own label, as these cases have no description.
    EXPECT_EQ(FindJsonDifferences(input), differences) << input;
  }
  std::string deep;
  // The bound is inclusive, so this opens kDepthLimit + 1 objects, and the "{}" below adds one
  // more inside them. The closing braces must match this count, or the text would be malformed
  // rather than just deep.
  for (int i = 0; i <= kDepthLimit; ++i) deep += "{\"recursiveMessage\":";
  deep += "{}" + std::string(kDepthLimit + 1, '}');
  EXPECT_EQ(FindJsonDifferences(deep), kJsonDepth);
  std::string deep_any;
  // Value in an Any gives 0 at the top level in the table above, so the 51 levels around it are
  // what this case tests. The count must agree with the closing braces added in the expectation.
  for (int i = 0; i < 51; ++i) deep_any += "{\"recursiveMessage\":";
  // This literal closes its own two objects, leaving just the 51 outer ones open.
  deep_any +=
      R"({"optionalAny": {"@type": "type.googleapis.com/google.protobuf.Value", "value": []}})";
  EXPECT_EQ(FindJsonDifferences(deep_any + std::string(51, '}')), kJsonDeepAny);
}

// Each refusal sits at an edge of the encoding, where a looser decoder would still produce a
// number.
TEST(IsUtf8, RefusesWhatRustsStrRefuses) {
  // Empty input is valid: there is no sequence to refuse.
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("\xf4\x8f\xbf\xbf"));   // U+10FFFF
  // Decodes to 0x110000, one more than the last code point accepted above.
  EXPECT_FALSE(IsUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  // The payload bits are all zero, a value that fits in one byte, so the two-byte form is refused.
  EXPECT_FALSE(IsUtf8("\xc0\x80"));          // over-long NUL
  // Decodes to 2f, which also fits in one byte; the lead byte e0 needs a second byte of at least
  // a0.
  EXPECT_FALSE(IsUtf8("\xe0\x80\xaf"));      // over-long '/'
  // Decodes to U+DFFF, the last surrogate, the other end of the range from the ed a0 80 used in
  // the first test.
  EXPECT_FALSE(IsUtf8("\xed\xbf\xbf"));      // a surrogate
  // The lead byte e2 announces three bytes and the input ends after two, so the check must not
  // read past the end.
  EXPECT_FALSE(IsUtf8("\xe2\x82"));          // cut short
}

}  // namespace
}  // namespace quelt_fuzz
