#include "derive/impl_item.h"

#include "syntax/builder.h"

namespace quelt {

TokenStream impl_item(const Declaration &decl, const TokenStream &trait, const TokenStream &body) {
  const Generics &g = decl.generics;
  return quote(trait.empty() ? "#[allow(deprecated)] impl $impl_generics $name $ty_generics "
                               "$where_clause { $body }"
                             : "#[allow(deprecated)] impl $impl_generics $trait for $name "
                               "$ty_generics $where_clause { $body }",
               {{"impl_generics", g.impl_generics},
                {"trait", trait},
                {"name", {decl.name}},
                {"ty_generics", g.ty_generics},
                {"where_clause", g.where_clause},
                {"body", body}});
}

}  // namespace quelt
