/*
 * Turns a field's name tokens into the names and doc text that accessor methods need.
 * accessor_name keeps the bare and the written form apart, and prefixed_ident builds on the bare
 * one, so `r#type` gives `set_type`.
 */
#include "field/accessors.h"

#include "syntax/builder.h"

namespace quelt::field {

AccessorName accessor_name(const TokenStream &ident) {
  AccessorName out;
  if (ident.size() == 1 && ident.front().is_ident()) {
    out.name = ident.front().text;
    out.written = ident.front().ident_source();
  } else if (ident.size() == 1 && ident.front().is_literal()) {
    out.name = out.written = ident.front().text;
    out.positional = true;
  } else {
    // Not a name the derivations give; keep its text so the output still reads.
    for (const TokenTree &t : ident) out.written += t.is_ident() ? t.ident_source() : t.text;
    out.name = out.written;
  }
  return out;
}

TokenTree prefixed_ident(std::string_view prefix, const AccessorName &name) {
  return make_ident(std::string(prefix) + name.name);
}

Code doc_attr(std::string_view text) {
  return quote("#[doc = $text]", {{"text", {make_string_lit(text)}}});
}

std::string fill(std::string_view tmpl, std::string_view value) {
  std::string out;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    // The inserted value is not scanned again: filling `Sets {}` with `a{}` gives `Sets a{}`. A
    // lone `{` is copied as it stands.
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
      out += value;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

}  // namespace quelt::field
