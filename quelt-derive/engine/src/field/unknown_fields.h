// The opt-in struct field that keeps a message's unknown fields: `#[quelt(unknown_fields)]` on a
// field of type `quelt::UnknownFields`. It is not a protobuf field (no tag, no kind); the message
// derivation gives it the fields that decoding would otherwise skip and writes them back after
// the known fields.
#pragma once

#include <vector>

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/declaration.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::unknown_fields {

// Whether any item is the word `unknown_fields`, in whatever form.
bool named(const std::vector<Meta> &items);

// Whether a struct field's items (its `quelt` attributes, read) mark it as the field that keeps
// unknown fields. The word must be the field's only item and a bare word; anything else that
// names it is an Error.
Result<bool> marks(const std::vector<Meta> &items);

// The pieces of the message's generated code, given the expression that names the field
// (`self.unknown`).
Code encode(const Code &ident);
// The catch-all arm of `merge_field`, in place of skipping.
Code catch_all(const Code &ident);
Code encoded_len(const Code &ident);
Code clear(const Code &ident);

}  // namespace quelt::field::unknown_fields
