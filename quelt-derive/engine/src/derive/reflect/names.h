// The protobuf names that the Reflect derive writes into a description: read from
// `#[reflect(...)]` attributes, or made from the Rust names as protoc would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "syntax/declaration.h"

namespace quelt::reflect {

// Where a `#[reflect(...)]` attribute stands, which decides the keys it may hold.
enum class Place : uint8_t {
  Item,     // a message or enumeration: `package`, `name` (dotted, for a nested type)
  Field,    // a message field or a oneof variant: `name`, `json_name`
  Oneof,    // a message's oneof field: `name`
  Value,    // an enumeration variant: `name`, and `alias` for each other name of its number
  Nothing,  // a oneof enum, an unknown-fields field: no keys
};

struct Names {
  std::optional<std::string> package;
  std::optional<std::string> name;
  std::optional<std::string> json_name;
  std::vector<std::string> aliases;
};

// The keys of every `reflect` attribute in `attrs`. `where` names the place in reports
// (`Contact.phone`). Attributes of other names are skipped.
Result<Names> read_names(const std::vector<Attribute> &attrs, Place place, std::string_view where);

// protoc's JSON name of a field: underscores dropped, the letter after each one upper-cased.
std::string json_name(std::string_view name);

// `PhoneNumber` -> `phone_number`: the protobuf name of a oneof member from its variant.
std::string snake_case(std::string_view name);

}  // namespace quelt::reflect
