// Message fields: a nested message, encoded length-delimited under the field's tag. The field
// model asks this kind second.
#pragma once

#include "field/nested/nested.h"

namespace quelt::field::message {

inline constexpr nested::Flavour kFlavour{
    .word = "message",
    .module = "message",
    .duplicate_word = "duplicate message attribute",
    .duplicate_boxed = "duplicate boxed attribute",
    .unknown_item = "unknown attribute for message field: ",
    .unknown_items = "unknown attributes for message field: ",
    .missing_tag = "message field is missing a tag attribute",
    .merge_optional = "__q::message::merge_optional(wire_type, $ident, buf, ctx)",
    .merge_required = "__q::message::merge(wire_type, $ident, buf, ctx)",
    .merge_repeated = "__q::message::merge_repeated(wire_type, $ident, buf, ctx)",
};

using Field = nested::Field<kFlavour>;

}  // namespace quelt::field::message
