// Compile-time checks beside a message's generated code. The templates leave the fit of each
// field's Rust type to the compiler, which would report a mistake inside the generated code, at
// the derive; these checks come first and carry the spans of the field and of its attribute, so
// the first error points at the field and says what the attribute expects. They also compare a
// oneof field's `tags` with the tags of its enum, which neither derive can see alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/field.h"
#include "syntax/code.h"
#include "syntax/declaration.h"
#include "syntax/token.h"

namespace quelt {

struct CheckedField {
  const FieldDecl &decl;
  // The field's name in code (`a`, or `0` for a positional field) and in messages.
  const TokenStream &name;
  const std::string &display_name;
  const Field &field;
};

// `tags` ascending as the tuple type of `Oneof::Tags`, `(::quelt::__private::Tag<5u32>,)`.
Code oneof_tag_types(std::vector<uint32_t> tags);

// The checks of the struct `decl` as one item (`const _: () = { ... };`), or nothing when no
// field has anything to check.
Code message_checks(const Declaration &decl, const std::vector<CheckedField> &fields);

}  // namespace quelt
