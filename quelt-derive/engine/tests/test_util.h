// Helpers shared by the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "syntax/declaration.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"

namespace quelt::testing {

// Lexes Rust text that the test itself wrote; a lexing failure is a broken test.
inline TokenStream tokens(std::string_view source) {
  Result<TokenStream> r = lex(source);
  if (!r.ok()) {
    ADD_FAILURE() << "test source does not lex: " << r.error().message() << "\n" << source;
    return {};
  }
  return std::move(r).value();
}

// The canonical text of Rust source: comparing canonical texts compares token streams, whatever
// the spacing the expected text was written with.
inline std::string canonical(std::string_view source) { return print_tokens(tokens(source)); }

// The attributes of the one field of `struct S { <attrs> a: u8 }`, as the parser gives them.
inline std::vector<Attribute> field_attrs(const std::string &attrs) {
  Result<Declaration> decl = parse_declaration(tokens("struct S { " + attrs + "\n a: u8 }"));
  if (!decl.ok() || decl->fields.fields.size() != 1) {
    ADD_FAILURE() << "test field does not parse: " << attrs;
    return {};
  }
  return decl->fields.fields[0].attrs;
}

// What the compiler would show for a derivation: the failure report, or "derived: " and the
// output.
inline std::string report(const Result<Code> &out) {
  return out.ok() ? "derived: " + print_tokens(*out) : render_report(out.error());
}

// The start of every report of an Error.
inline constexpr std::string_view kReportPrefix = "called `Result::unwrap()` on an `Err` value: ";

}  // namespace quelt::testing
