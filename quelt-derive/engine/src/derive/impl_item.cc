/*
 * Fills one of two item templates, inherent or trait, with the declaration's name and generics and
 * the caller's finished body.
 */
#include "derive/impl_item.h"

#include "syntax/builder.h"

namespace quelt {

Code impl_item(const Declaration &decl, const Code &trait, const Code &body, bool allow_dead_code) {
  const Generics &g = decl.generics;
  // Both templates share the bindings below; the inherent one has no `$trait`, so the empty
  // `trait` goes unused there. An empty `body` leaves bare braces, as for `::quelt::Enumeration`.
  return quote(trait.empty() ? "#[allow($lints)] impl $impl_generics $name $ty_generics "
                               "$where_clause { $body }"
                             : "#[allow($lints)] impl $impl_generics $trait for $name "
                               "$ty_generics $where_clause { $body }",
               {{"lints", allow_dead_code ? quote("dead_code, deprecated") : quote("deprecated")},
                {"impl_generics", g.impl_generics},
                {"trait", trait},
                {"name", {decl.name}},
                {"ty_generics", g.ty_generics},
                {"where_clause", g.where_clause},
                {"body", body}});
}

}  // namespace quelt
