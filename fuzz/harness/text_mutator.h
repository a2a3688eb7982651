// The text fuzzer's structure-aware mutations: on tokens of the text format rather than bytes.
#ifndef QUELT_FUZZ_TEXT_MUTATOR_H_
#define QUELT_FUZZ_TEXT_MUTATOR_H_

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quelt_fuzz {

// The words and literals a mutation inserts: the names of every field and enumeration value
// reachable from the given message types, with symbols, keywords, numbers at the edges of
// their types and in every base, escapes good and bad, and Any and extension names.
std::vector<std::string> TextDictionary(const std::vector<const google::protobuf::Descriptor *> &);

// A piece of text as the mutator sees it: a token, or the space and comments between two.
struct TextPiece {
  enum Kind { kSpace, kWord, kNumber, kString, kSymbol } kind;
  std::string text;
};

// Splits text into pieces; whatever the lexer does not know becomes a symbol of one byte, so
// joining the pieces gives the text back.
std::vector<TextPiece> SplitText(std::string_view text);

// One to three token-level mutations of `text`: a token deleted, duplicated, replaced or
// inserted from `dictionary`, a field (name to the end of its value) duplicated or moved, a
// separator swapped, a number written in another base, a message's braces changed, or the
// whole text nested deeply in a message field.
std::string MutateText(std::string_view text, const std::vector<std::string> &dictionary,
                       std::minstd_rand &rng);

// A `prototype` message in the text format that libprotobuf reads: libprotobuf's parse of
// `text` with one to three fields changed (MutateFields), or, when it does not parse or one time
// in eight, a message generated as JSON within the mapping (GenerateJsonMessage) and read by
// libprotobuf; printed by libprotobuf's TextFormat::Printer, on one line or many, lists short or
// long, Any expanded. Empty when libprotobuf refuses the generated JSON.
std::string MutateTextMessage(std::string_view text, const google::protobuf::Message &prototype,
                              std::minstd_rand &rng);

// `inner` nested in message fields of TestAllTypesProto2/3 until it is `levels` messages deep
// (or one more): kind 0 in recursive_message, 1 in optional_nested_message.corecursive, 2 in a
// map's message value, 3 in an expanded Any (proto3 only; the Any's value is no level of its
// own, as in binary, where it is bytes).
std::string NestText(std::string_view inner, int kind, int levels);
constexpr int kTextNestingKinds = 4;

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_TEXT_MUTATOR_H_
