// Oneof fields: the struct field of a message that holds a protobuf oneof, an `Option` of an enum
// that derives `Oneof`, with every tag of the enum's variants. The field model asks this kind
// fourth, for struct fields only: a oneof variant never holds a oneof itself.
//
// Every piece hands the work to the functions that the `Oneof` derive generates for the enum.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/meta.h"
#include "syntax/path.h"
#include "syntax/token.h"

namespace quelt::field::oneof {

struct Field {
  // The enum, as written: `Shape`, `super::msg::Shape`.
  Path ty;
  // In the order written, repeats kept: the message derivation refuses repeats.
  std::vector<uint32_t> tags;

  // `oneof = "Shape"` or `oneof(Shape)`, with `tags`. No inferred tag: a oneof field always
  // lists its tags.
  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items);

  Code encode(const Code &ident) const;
  Code merge(const Code &ident) const;
  Code encoded_len(const Code &ident) const;
  // The statement that adds the field's length to the message's `len` in a branch of its own.
  Code branch_len(const Code &ident) const;
  Code clear(const Code &ident) const;
};

}  // namespace quelt::field::oneof
