// What a `#[quelt(...)]` attribute on a message struct or a oneof enum itself says, as opposed
// to those on its fields and variants.
#pragma once

#include <string_view>

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/declaration.h"

namespace quelt {

struct ItemOptions {
  // `skip_debug`: the derive writes no `Debug`, which the user implements (to redact a field).
  bool skip_debug = false;
};

// The options of `decl`, a message or oneof (`what`, for reports); any other item, or one given
// twice, is refused.
Result<ItemOptions> read_item_options(const Declaration &decl, std::string_view what);

// `impl Debug` for `decl` whose `fmt` does `body` (with the formatter as `f`), or nothing under
// `skip_debug`.
Code debug_impl(const Declaration &decl, const ItemOptions &options, const Code &body);

}  // namespace quelt
