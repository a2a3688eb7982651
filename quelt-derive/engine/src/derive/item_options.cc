/*
 * Turns the `quelt` items on a struct or enum itself into flags, then emits or omits its `Debug`
 * impl by them.
 */
#include "derive/item_options.h"

#include <string>

#include "derive/impl_item.h"
#include "field/attrs.h"
#include "syntax/builder.h"
#include "syntax/meta.h"

namespace quelt {

Result<ItemOptions> read_item_options(const Declaration &decl, std::string_view what) {
  QUELT_TRY_ASSIGN(const std::vector<Meta> items, quelt_attrs(decl.attrs));
  ItemOptions options;
  for (const Meta &item : items) {
    // The loop returns this error at once, so only the first bad item is reported.
    const auto refuse = [&](std::string_view why) {
      std::string message(why);
      message += " on ";
      message += what;
      message += ' ';
      message += decl.name.ident_source();
      message += ": ";
      message += debug_string(item);
      return Error(std::move(message));
    };
    if (!item.is_word() || !item.path.is_ident("skip_debug")) {
      return refuse("unknown quelt attribute");
    }
    // The flag also records that the item was seen, so this test must precede the assignment: in
    // `skip_debug, skip_debug` the second is refused.
    if (options.skip_debug) return refuse("duplicate quelt attribute");
    options.skip_debug = true;
  }
  return options;
}

Code debug_impl(const Declaration &decl, const ItemOptions &options, const Code &body) {
  // Empty code lets the caller append the result without testing the option.
  if (options.skip_debug) return Code();
  return impl_item(decl, quote("::core::fmt::Debug"),
                   quote("fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
                         "  $body"
                         "}",
                         {{"body", body}}));
}

}  // namespace quelt
