// Names and doc attributes of the accessor methods that scalar and map fields generate.
#pragma once

#include <string>
#include <string_view>

#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt::field {

// A field's name as accessor methods see it: `r#type` is named `type` but written `r#type`, and
// a tuple struct's field 1 is named `1`.
struct AccessorName {
  std::string name;     // without one leading `r#`
  std::string written;  // as written in the source
  bool positional = false;
};

AccessorName accessor_name(const TokenStream &ident);

// A new identifier (call-site span) `prefix` + name, e.g. `set_type` for `r#type`.
TokenTree prefixed_ident(std::string_view prefix, const AccessorName &name);

// `#[doc = "text"]`.
Code doc_attr(std::string_view text);

// Fills every `{}` of `tmpl` with `value`.
std::string fill(std::string_view tmpl, std::string_view value);

}  // namespace quelt::field
