// The `impl` items that the derivations emit for the input type.
#pragma once

#include "syntax/code.h"
#include "syntax/declaration.h"
#include "syntax/token.h"

namespace quelt {

// `impl $impl_generics $trait for $Name $ty_generics $where_clause { $body }`, or the inherent
// `impl $impl_generics $Name $ty_generics $where_clause { $body }` when `trait` is empty.
// Each carries `#[allow(deprecated)]`: the impls name the user's type and variants with their
// own spans, so a `#[deprecated]` type would otherwise warn at every derive; with
// `allow_dead_code` also `dead_code` (accessor methods that a crate need not call).
Code impl_item(const Declaration &decl, const Code &trait, const Code &body,
               bool allow_dead_code = false);

}  // namespace quelt
