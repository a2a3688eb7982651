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
};
constexpr int kDifferenceCount = 6;
// The differences for which quelt refuses what libprotobuf accepts.
constexpr unsigned kRefusedByQuelt =
    kInvalidUtf8 | kWireTypeMismatch | kVarintOverflow | kKeyOverflow;
const char *DifferenceName(int bit);

// The differences in `input` read as a `type` message: every record of every known field,
// through nested messages, groups and map entries, as deep as the nesting limit. Reading stops
// at the first record that does not parse (libprotobuf refuses such input anyway).
unsigned FindDifferences(std::string_view input, const google::protobuf::Descriptor &type);

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_DIFFERENCES_H_
