// Writing output code. Templates are written as Rust text with `$name` places:
//
//   quote("impl $generics ::core::default::Default for $ident { }",
//         {{"generics", impl_generics}, {"ident", {name}}})
//
// A template is lexed once, at its first use, into segments: runs of new tokens (call-site
// span) kept as code, the delimiters of groups that hold places, and the places. Writing it
// copies the runs and, for each `$name`, its value unchanged, inside groups too, so copied input
// tokens keep their ids.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt {

// Code written straight into the output at a place, by a callable `void(Code &out)`, so that
// a template nested in another writes into the same output instead of into code of its own
// that is then copied. It refers to the callable, which must outlive the `quote` call.
class Writer {
 public:
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<const F &, Code &>>>
  Writer(const F &write)  // NOLINT(google-explicit-constructor): a lambda binds as a writer
      : call_([](const void *f, Code &out) { (*static_cast<const F *>(f))(out); }), f_(&write) {}

  void operator()(Code &out) const { call_(f_, out); }

 private:
  void (*call_)(const void *, Code &);
  const void *f_;
};

// A place's name and the code, input tokens, single token or writer it stands for. The value
// is referred to, not copied: a binding lives only as long as the `quote` call that it is
// given to, and the value is copied once, into the output.
struct Binding {
  Binding(std::string_view name, const Code &value) : name(name), code(&value) {}
  Binding(std::string_view name, const TokenStream &value) : name(name), tokens(&value) {}
  Binding(std::string_view name, const TokenTree &value) : name(name), token(&value) {}
  Binding(std::string_view name, const Writer &value) : name(name), writer(&value) {}

  std::string_view name;
  const Code *code = nullptr;
  const TokenStream *tokens = nullptr;
  const TokenTree *token = nullptr;
  const Writer *writer = nullptr;
};

// Writes the template into `out`. A malformed template or an unbound place is a fault of the
// engine, not of the user's input: it throws std::logic_error, which the C entry turns into an
// internal-error report.
void quote_into(Code &out, std::string_view tmpl, std::initializer_list<Binding> bindings = {});
Code quote(std::string_view tmpl, std::initializer_list<Binding> bindings = {});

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
inline void append(Code &out, const Code &more) { out.append(more); }
inline void append(Code &out, const TokenTree &token) { out.append(token); }
inline void append(Code &out, const TokenStream &tokens) { out.append(tokens); }
// `stream` with every new token in it (inside new groups too) taking the span of `anchor`, an
// input token or a token that borrows one, so that the compiler reports an error in those
// tokens at the anchor. Copied tokens keep their own spans; an anchor without a span of its own
// leaves the stream as it is.
Code at_span_of(const TokenTree &anchor, Code code);

// Joins pieces of code with a separator punct (e.g. `|` or `,`), none after the last.
Code join(const std::vector<Code> &parts, char separator);

}  // namespace quelt
