// The mutations of the harness's custom mutator, besides libFuzzer's byte-level ones: field
// level through libprotobuf's reflection, record level on the wire, and nesting bombs.
#ifndef QUELT_FUZZ_MUTATOR_H_
#define QUELT_FUZZ_MUTATOR_H_

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include <random>
#include <string>
#include <string_view>

namespace quelt_fuzz {

using Rng = std::minstd_rand;

// Parses `input` as `prototype`'s type and changes one to three fields: a value set to an edge
// case, an element or map entry added, a field cleared, a nested message changed. Empty when
// libprotobuf does not parse the input.
std::string MutateFields(std::string_view input, const google::protobuf::Message &prototype,
                         Rng &rng);

// Changes the records of `input` on the wire: duplicates, drops, swaps or retypes one, writes a
// varint over-long, inserts a record of a field of `type`, or mutates a nested message's records
// and fixes its length.
std::string MutateRecords(std::string_view input, const google::protobuf::Descriptor &type,
                          Rng &rng);

// The ways to nest messages deeply in the test messages.
enum class Nesting {
  kRecursiveMessage,  // recursive_message, a length-delimited field of the same type
  kCorecursive,       // optional_nested_message.corecursive
  kMapValue,          // map_string_nested_message's value, then its corecursive
  kUnknownGroup,      // a group of a field number neither knows
};
constexpr int kNestingKinds = 4;

// `input` nested `depth` times in the way `kind` says.
std::string Nest(std::string_view input, Nesting kind, int depth);

// libprotobuf's JsonStringToMessage, but that a check of libprotobuf's own that fails (it
// throws; 21.12 does on some Any of a wrapper with its @type last) is a refusal
// ("INTERNAL: libprotobuf failed a check: ...").
google::protobuf::util::Status LibprotobufJson(std::string_view input,
                                               google::protobuf::Message &message);

// JSON: libprotobuf parses `input`, MutateFields changes the message, and libprotobuf prints it
// with options picked at random (defaults printed, protobuf names, enums as numbers). Empty
// when libprotobuf does not parse the input.
std::string MutateJsonFields(std::string_view input, const google::protobuf::Message &prototype,
                             Rng &rng);

// JSON: a number, string or literal of `input` (or a place between two) replaced by an edge
// case of the mapping: exponents, -0, numbers as strings, NaN and Infinity, escapes and
// surrogates, base64 without padding, null.
std::string MutateJsonToken(std::string_view input, Rng &rng);

// JSON nested `depth` times: a message in recursiveMessage, a list in optionalValue, an object
// in optionalStruct, corecursive in optionalNestedMessage, a map's message value, an Any.
constexpr int kJsonNestingKinds = 6;
std::string NestJson(std::string_view input, int kind, int depth);

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_MUTATOR_H_
