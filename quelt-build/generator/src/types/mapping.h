// The protobuf-to-quelt type mapping: for one field, the items of its `#[quelt(...)]` attribute
// and the Rust type of the struct field or oneof variant.
#pragma once

#include <google/protobuf/descriptor.h>

#include <string>

#include "naming/names.h"
#include "options/options.h"
#include "support/result.h"

namespace quelt::gen {

struct FieldPlan {
  std::string quelt;  // `int32, optional, tag = "1"`
  std::string type;   // `::core::option::Option<i32>`
};

// `from` is the module in which the field's code stands: the message's scope for a struct
// field, the message's own module for a oneof variant. Fails for a default that has no Rust
// form, naming nothing (the caller knows the field).
Result<FieldPlan> map_field(const pb::FieldDescriptor *field, const Scope &from, const Names &names,
                            const Options &options);

// A Rust string literal of `text`, or nothing when it is not UTF-8.
Result<std::string> string_literal(std::string_view text);

}  // namespace quelt::gen
