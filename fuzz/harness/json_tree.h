// JSON as a tree that keeps each scalar as written, for mutations that keep the text valid JSON
// (RFC 8259) and within protobuf's JSON mapping: the input parsed, one value of it generated
// again from the message's schema, the tree printed.
#ifndef QUELT_FUZZ_JSON_TREE_H_
#define QUELT_FUZZ_JSON_TREE_H_

#include <google/protobuf/descriptor.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mutator.h"

namespace quelt_fuzz {

struct Json {
  enum Kind { kNull, kTrue, kFalse, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  // A number's text, or a string's text between its quotes, escapes as written.
  std::string text;
  std::vector<Json> items;                            // an array's elements
  std::vector<std::pair<std::string, Json>> members;  // an object's keys (as text) and values

  static Json Number(std::string text) { return {kNumber, std::move(text), {}, {}}; }
  static Json String(std::string text) { return {kString, std::move(text), {}, {}}; }
  static Json Object() { return {kObject, {}, {}, {}}; }
  static Json Array() { return {kArray, {}, {}, {}}; }
};

// Parses `text` as RFC 8259 has it, nested at most `max_depth` objects and arrays deep; none
// for any other text.
std::optional<Json> ParseJson(std::string_view text, int max_depth = 400);

// Prints `value`, on one line or, when `spaced`, with white space between its tokens.
std::string PrintJson(const Json &value, bool spaced = false);

// A `type` message as JSON within the mapping, its values drawn to hit the edges of their
// types: integers at their limits as numbers and strings, exponents, floats at their limits
// and NaN, strings with escapes and surrogate pairs, base64 of both alphabets with and
// without padding, Timestamps and Durations at their limits, maps of every key type, Any with
// its @type first or last, Struct, Value and the wrappers. Messages nest at most `depth` more
// levels.
Json GenerateJsonMessage(const google::protobuf::Descriptor &type, Rng &rng, int depth = 3);

// Parses JSON `input` and changes one to three places of it that the schema of `type`
// describes: a field set to a generated value (its other oneof members dropped), a field
// dropped, a member moved (an Any's @type first or last), a key spelled by its other name, an
// element or map entry added. Input that is not JSON, or not an object, is replaced by a
// generated message. The result is printed with white space at random.
std::string MutateJsonTree(std::string_view input, const google::protobuf::Descriptor &type,
                           Rng &rng);

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_JSON_TREE_H_
