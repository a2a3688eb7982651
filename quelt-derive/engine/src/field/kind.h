// What the field model (field.h) asks of each field kind.
//
// A kind lives in its own folder under field/ and is one record type `R` that
//  - reads a struct field's meta items: `static Result<std::optional<R>> new_field(items,
//    inferred_tag)` (the oneof kind takes the items only, it never uses an inferred tag), and a
//    oneof variant's: `static ... new_oneof(items)` (every kind but oneof). No record means that
//    the field is not of the kind; an Error refuses the field, whatever later kinds would say;
//  - holds its tag as a member `tag`, or, for the oneof kind, its tag list as `tags`;
//  - writes the field's code: `encode`, `merge`, `encoded_len` and `clear`, each given the
//    expression that names the field's storage (`self.a`, or `value` in a decoding arm).
// The scalar kind also writes the field's default value, and the scalar and map kinds a debug
// wrapper and accessor methods; field.h lists those.
#pragma once

#include <concepts>

#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt::field {

template <typename R>
concept Kind = requires(const R &record, const Code &ident) {
  { record.encode(ident) } -> std::same_as<Code>;
  { record.merge(ident) } -> std::same_as<Code>;
  { record.encoded_len(ident) } -> std::same_as<Code>;
  { record.clear(ident) } -> std::same_as<Code>;
};

}  // namespace quelt::field
