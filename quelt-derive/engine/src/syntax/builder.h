// Building output token streams. Templates are written as Rust text with `$name` places:
//
//   quote("impl $generics ::core::default::Default for $ident { }",
//         {{"generics", impl_generics}, {"ident", {name}}})
//
// The text is lexed into new tokens (call-site span); each `$name` is replaced by its stream
// unchanged, inside groups too, so copied input tokens keep their ids.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "syntax/token.h"

namespace quelt {

// A place's name and the stream it stands for. The stream is referred to, not copied: a
// binding lives only as long as the `quote` call that it is given to, and every token of the
// stream is copied once, into the result.
struct Binding {
  std::string_view name;
  const TokenStream &value;
};

// A malformed template or an unbound place is a fault of the engine, not of the user's input:
// it throws std::logic_error, which the C entry turns into an internal-error report.
TokenStream quote(std::string_view tmpl, std::initializer_list<Binding> bindings = {});

// Single new tokens.
TokenTree make_ident(std::string_view name);  // `r#x` makes a raw identifier
TokenTree make_string_lit(std::string_view value);
TokenTree make_byte_string_lit(std::string_view bytes);
TokenTree make_unsuffixed_int(uint64_t value);
// A suffixed integer literal, e.g. (7, "u32") -> `7u32`. Negative values become two tokens,
// `-` and the literal, so this returns a stream.
TokenStream make_int(int64_t value, std::string_view suffix);
TokenStream make_uint(uint64_t value, std::string_view suffix);

// Appends `more` to `out`.
void append(TokenStream &out, const TokenStream &more);
void append(TokenStream &out, TokenTree token);
// `stream` with every new token in it (inside new groups too) taking the span of `anchor`, an
// input token or a token that borrows one, so that the compiler reports an error in those
// tokens at the anchor. Copied tokens keep their own spans; an anchor without a span of its own
// leaves the stream as it is.
TokenStream at_span_of(const TokenTree &anchor, TokenStream stream);

// Joins streams with a separator punct (e.g. `|` or `,`), none after the last.
TokenStream join(const std::vector<TokenStream> &parts, char separator);

}  // namespace quelt
