// Group fields: a nested message in the protobuf group form, between a start-group and an
// end-group key of the field's tag. The field model asks this kind last.
#pragma once

#include "field/nested/nested.h"

namespace quelt::field::group {

// The merge calls pass the tag being decoded first: the end-group key must match it.
inline constexpr nested::Flavour kFlavour{
    .word = "group",
    .module = "group",
    .duplicate_word = "duplicate group attributes",
    .duplicate_boxed = "duplicate boxed attributes",
    .unknown_item = "unknown attribute for group field: ",
    .unknown_items = "unknown attributes for group field: ",
    .missing_tag = "group field is missing a tag attribute",
    .merge_optional = "__q::group::merge_optional(tag, wire_type, $ident, buf, ctx)",
    .merge_required = "__q::group::merge(tag, wire_type, $ident, buf, ctx)",
    .merge_repeated = "__q::group::merge_repeated(tag, wire_type, $ident, buf, ctx)",
};

using Field = nested::Field<kFlavour>;

}  // namespace quelt::field::group
