// Random values of a schema's types, written at once as a Rust expression and in protobuf text
// format, so that a test can build the value, encode it, and compare with what protoc makes of
// the text.
#pragma once

#include <string>

#include "declgen/choices.h"
#include "declgen/schema.h"

namespace quelt::declgen {

// The Rust type that holds one value of a scalar type (an enumeration's is `i32`).
std::string rust_scalar_type(const ScalarType &type);

// A `default = ...` item for a field of the type, in one of its accepted spellings, and the
// value it stands for.
struct DefaultItem {
  std::string item;
  Default value;
};
DefaultItem random_default(Choices &choices, const Schema &schema, const ScalarType &type);

// A whole message value; nesting stops at `depth` (optional parts left out, lists empty).
// Floats are exact binary fractions (so every reader rounds them the same), never NaN (so
// values compare equal to themselves).
// `path` is how the Rust side names the schema's module (`decls::`).
Value random_message(Choices &choices, const Schema &schema, int message, int depth,
                     const std::string &path);

}  // namespace quelt::declgen
