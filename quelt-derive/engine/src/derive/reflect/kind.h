// A field's place in a description: the `::quelt::reflect::FieldDescriptor` constructor of
// its cardinality and its `Kind` (a map's key and value kinds), read off the field model.
#pragma once

#include <string_view>

#include "field/field.h"
#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt::reflect {

struct Described {
  std::string_view constructor;  // `implicit`, `optional`, `required`, `repeated`, `map`
  Code kinds;
};

// The constructor and kinds of a message field or oneof member (`member`: always `Optional`)
// that the field model read. `ty` is the field's Rust type, which names a nested message's
// type: the attributes do not. Not for oneof fields.
Described describe(const Field &field, const Code &ty, bool member);

}  // namespace quelt::reflect
