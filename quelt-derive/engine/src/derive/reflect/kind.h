// A field's place in a description: its `::quelt::reflect::Kind` and `Cardinality`, read off
// the field model.
#pragma once

#include "field/field.h"
#include "syntax/token.h"

namespace quelt::reflect {

struct Described {
  TokenStream kind;
  TokenStream cardinality;
};

// The kind and cardinality of a message field or oneof member (`member`: always `Optional`)
// that the field model read. `ty` is the field's Rust type, which names a nested message's
// type: the attributes do not. Not for oneof fields.
Described describe(const Field &field, const TokenStream &ty, bool member);

}  // namespace quelt::reflect
