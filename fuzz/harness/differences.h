// The documented differences between quelt and libprotobuf (README, "Compatibility with
// libprotobuf"), found in an input by reading it against the message's descriptor.
#ifndef QUELT_FUZZ_DIFFERENCES_H_
#define QUELT_FUZZ_DIFFERENCES_H_

#include <google/protobuf/descriptor.h>

#include <string_view>

namespace quelt_fuzz {

enum Difference : unsigned {
  // A string field of a proto2 message holds bytes that are not UTF-8: libprotobuf keeps them,
  // quelt refuses the input, since a Rust String cannot hold them.
  kInvalidUtf8 = 1U << 0,
  // A known field arrives with a wire type its type cannot have: libprotobuf keeps the record
  // as an unknown field, quelt refuses the input.
  kWireTypeMismatch = 1U << 1,
  // A proto2 enum field holds a number its enum does not name: libprotobuf moves it to the
  // unknown fields (a closed enum), quelt keeps it in the field (an i32).
  kUnknownEnumValue = 1U << 2,
  // A ten-byte varint whose last byte has bits past the 64th: libprotobuf drops them, quelt
  // refuses the input.
  kVarintOverflow = 1U << 3,
  // A five-byte key whose value has bits past the 32nd: libprotobuf drops them and reads
  // another field number, quelt refuses the input.
  kKeyOverflow = 1U << 4,
  // Not a difference, and found by the harness rather than by reading: libprotobuf refuses its
  // own encoding of what it read, as quelt's. A map entry without its message value at the
  // depth limit is read, but written with the (empty) value, one level deeper than allowed.
  kOwnEncodingRefused = 1U << 5,
  // JSON nested more than 100 levels deep, the outermost object and lists counted: libprotobuf
  // refuses it, quelt reads 100 nested messages inside the outermost one, as binary decoding
  // counts them (a map entry, a Struct's entry and Value each a level), and so refuses what
  // binary decoding would. libprotobuf, reading its own JSON's binary form, counts as quelt does
  // (past that it says "JSON transcoder produced invalid protobuf output"), so the harness
  // checks that libprotobuf decodes quelt's encoding of what it took.
  kJsonDepth = 1U << 6,
  // The JSON number -0 (not -0.0, not "-0"), which libprotobuf reads as 0 for a float or
  // double and quelt as -0.0.
  kJsonNegativeZero = 1U << 7,
  // What RFC 8259 does not allow and libprotobuf takes: control characters in a string or as
  // white space, an escape JSON does not have, a number ending or starting in its point (`1.`,
  // `-.5`), leading zeros (quelt refuses them in numbers and in numbers given as strings), a
  // trailing comma, a key without quotes, single quotes.
  kJsonOutsideRfc = 1U << 8,
  // An integral value given as a string in exponent or fraction notation, or "-0": quelt takes
  // it for an integer field or map key, libprotobuf refuses it.
  kJsonLenientNumber = 1U << 9,
  // What libprotobuf 21.12 takes beyond the JSON mapping: a key given twice (a singular field's
  // last value counts), null in a list (left out), a list in a repeated field's list (its
  // elements taken as the field's), a bool given as a string ("1", "yes"), a Timestamp with
  // more than nine digits of fraction, one value for a repeated field (a list of one), null for
  // a map's value (its type's default), a Timestamp or Duration outside its fixed form
  // ("1970-1-1T0:0:0Z", "+1s", "1.s"), a number given as a string or a map key as strtod
  // reads it ("0x10", ".5", "+1"), a wrapper given as its message ({"value": 1}), a bool map's
  // key other than "true" and "false" ("False"). quelt refuses them.
  kJsonBeyondMapping = 1U << 10,
  // A FieldMask path that is not the lowerCamelCase form of a snake_case path (a `_`, capitals
  // in a row, a capital first), an empty path, or libprotobuf's parentheses, brackets and quotes:
  // quelt
  // refuses or keeps it as it converts back (`aBC` to `a_b_c`, an empty path kept),
  // libprotobuf converts it by its own rule (`aBC` to `a_bc`, empty paths dropped).
  kJsonFieldMaskPath = 1U << 11,
  // A bare number for a field that is not a float or double that libprotobuf reads through a
  // double and quelt reads exactly: of more than 15 significant digits and not an integer in
  // the 64-bit ranges as written (a fraction, an exponent, or past them), which the double
  // rounds (-9223372036854775809 as the smallest int64, 9223372036854775807.0 past the
  // largest); with a fraction or an exponent and past 2^53 (922337203685471E+2); or so small
  // that the double is zero (201808913e-4010, 0 to libprotobuf).
  kJsonRoundedInteger = 1U << 12,
  // Base64 for a bytes field whose last digit has bits set past the last whole byte (`QR==`,
  // `-_`): quelt drops them, as the conformance suite recommends; libprotobuf refuses it.
  kJsonBase64Bits = 1U << 13,
  // An Any of a ListValue: libprotobuf 21.12 refuses every one ("value: Cannot find field."),
  // quelt reads it.
  kJsonListValueAny = 1U << 14,
  // An Any of a well-known type with a JSON form of its own and no "value" ({"@type":
  // ".../google.protobuf.Struct"}, as libprotobuf prints one holding an empty Struct):
  // libprotobuf reads the type's default, quelt refuses it ("Any of google.protobuf.Struct
  // without `value`").
  kJsonAnyWithoutValue = 1U << 15,
  // JSON more than 50 levels deep with an Any in it: quelt counts the messages as binary
  // decoding does (an Any and the message it holds, a Value and its list, each a level),
  // libprotobuf its own levels of JSON, so near the limit either may refuse what the other reads.
  kJsonDeepAny = 1U << 16,
  // An Any's @type with a host other than type.googleapis.com (or none), or a path of more
  // than one segment: libprotobuf's type resolver knows that one host and takes the whole path
  // as the type's name, so refuses the input; quelt reads the type named after the last `/`.
  kJsonAnyTypeHost = 1U << 17,
  // Found by the harness in what libprotobuf read: an Any whose value libprotobuf cannot read
  // back as its type. libprotobuf 21.12 writes a proto2 group in an Any from JSON without the
  // group's end; quelt's encoding is whole, and so compares unequal.
  kJsonUnreadableAny = 1U << 18,
  // Found by the harness in libprotobuf's refusal: JSON with a proto2 group (TestAllTypesProto2's
  // "data"), which libprotobuf 21.12 transcodes to a group without its end and then refuses
  // ("JSON transcoder produced invalid protobuf output"); quelt reads it.
  kJsonGroup = 1U << 19,
  // A bool key or value of a map entry whose varint has bits set past the 32nd only
  // (0x8000000000000000): libprotobuf 21.12 reads a map entry's bool through 32 bits, so false,
  // quelt through 64, as libprotobuf reads a bool field, so true.
  kMapBoolPast32Bits = 1U << 20,
};
constexpr int kDifferenceCount = 21;
// The differences for which quelt refuses what libprotobuf accepts.
constexpr unsigned kRefusedByQuelt =
    kInvalidUtf8 | kWireTypeMismatch | kVarintOverflow | kKeyOverflow;
// The differences for which quelt may refuse what libprotobuf accepts.
constexpr unsigned kMayBeRefusedByQuelt = kJsonOutsideRfc | kJsonBeyondMapping |
                                          kJsonFieldMaskPath | kJsonRoundedInteger |
                                          kJsonAnyWithoutValue | kJsonDeepAny;
// The differences for which quelt may accept what libprotobuf refuses.
constexpr unsigned kAcceptedByQuelt = kJsonDepth | kJsonLenientNumber | kJsonFieldMaskPath |
                                      kJsonRoundedInteger | kJsonBase64Bits | kJsonListValueAny |
                                      kJsonDeepAny | kJsonAnyTypeHost | kJsonGroup;
// The differences for which both may accept the input and read different messages.
constexpr unsigned kReadOtherwise = kJsonFieldMaskPath | kJsonRoundedInteger | kMapBoolPast32Bits;
// A short name of each difference, for the counts file: "invalid-utf8", "json-depth", ...
const char *DifferenceKey(int bit);
const char *DifferenceName(int bit);

// Starts a run's counts on standard error: "quelt-fuzz: N inputs, M compared in full (P%)".
void PrintComparedShare(unsigned long long inputs, unsigned long long compared);

// The differences in `input` read as a `type` message: every record of every known field,
// through nested messages, groups and map entries, as deep as the nesting limit. Reading stops
// at the first record that does not parse (libprotobuf refuses such input anyway).
unsigned FindDifferences(std::string_view input, const google::protobuf::Descriptor &type);

// The differences in JSON `input`, read as text: its nesting of objects and arrays, the number
// -0, what RFC 8259 does not allow, integral values written as libprotobuf does not read them,
// FieldMask paths that the two convert differently.
unsigned FindJsonDifferences(std::string_view input);

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_DIFFERENCES_H_
