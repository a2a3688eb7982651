// The checks that the Message derive writes before its impls (derive/checks.cc).
#include "derive/checks.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/wire.h"
#include "derive/derive.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// The output up to the `Message` impl: the check item, if any.
std::string checks_of(const std::string &source) {
  // When the derive fails, its message is returned in place of the check item, so the caller's
  // comparison fails and prints the reason.
  const Result<Code> out = try_message(testing::tokens(source));
  if (!out.ok()) return out.error().message();
  const std::string text = print_tokens(*out);
  // The marker has to spell `allow(deprecated)` exactly. The check item's own attribute reads
  // `allow(dead_code, deprecated)`, so the search passes over it and stops at the first impl.
  const size_t impls = text.find("#[allow(deprecated)] impl");
  // An impl at position 0 means that nothing was written before it. Otherwise the space between
  // the two items is dropped as well: with the impl at 40, the first 39 characters are returned.
  return impls == 0 ? "" : text.substr(0, impls - 1);
}

// Wraps the statements in the constant and function that surround them in the output. Passing the
// text through `testing::canonical` gives it the printer's spacing, so a caller may leave
// `generics` or `where` empty and space the statements freely.
std::string check_item(const std::string &generics, const std::string &self_ty,
                       const std::string &where, const std::string &statements) {
  return testing::canonical("const _: () = { #[allow(dead_code, deprecated)] fn check " + generics +
                            " (this: &" + self_ty + ") " + where + " { " + statements + " } };");
}

TEST(MessageChecks, EachKindNamesTheTypeItsCodeNeeds) {
  struct Case {
    const char *field;
    const char *statements;
  };
  // `$a` stands for the borrow of the field under test, which keeps the expected statements
  // readable. Each row is a single field, placed in `struct S { ... }` by the loop below.
  const Case cases[] = {
      {"#[quelt(string)] a: String", "let _: &::quelt::alloc::string::String = $a;"},
      {"#[quelt(bytes = \"bytes\", optional)] a: Option<Bytes>",
       "let _: &::core::option::Option<::quelt::bytes::Bytes> = $a;"},
      {"#[quelt(sint64, repeated)] a: Vec<i64>", "let _: &::quelt::alloc::vec::Vec<i64> = $a;"},
      {"#[quelt(enumeration = \"a::Color\", packed = false, repeated)] a: Vec<i32>",
       "let _: &::quelt::alloc::vec::Vec<i32> = $a; "
       "::quelt::__private::enumeration::<a::Color>();"},
      {"#[quelt(message)] a: Option<M>", "let _: &::core::option::Option<_> = $a;"},
      {"#[quelt(group, repeated)] a: Vec<G>", "let _: &::quelt::alloc::vec::Vec<_> = $a;"},
      // A required message is any message: nothing to check.
      {"#[quelt(message, required)] a: M", ""},
      {"#[quelt(map = \"string, enumeration(Color)\")] a: HashMap<String, i32>",
       "let _: &::std::collections::HashMap<::quelt::alloc::string::String, i32, _> = $a; "
       "::quelt::__private::enumeration::<Color>();"},
      {"#[quelt(btree_map = \"int32, message\")] a: BTreeMap<i32, M>",
       "let _: &::quelt::alloc::collections::BTreeMap<i32, _> = $a;"},
      {"#[quelt(oneof = \"super::Shape\", tags = \"6, 5\")] a: Option<super::Shape>",
       "let _: &::core::option::Option<super::Shape> = $a; "
       "const _: () = if let ::core::option::Option::Some(differ) ="
       "  ::quelt::__private::oneof_tags(<super::Shape as ::quelt::Oneof>::TAGS, &[6u32, 5u32],"
       "    \"S.a\", \"super::Shape\") {"
       "  ::core::panic!(\"{}\", differ.as_str())"
       "};"},
  };
  for (const Case &c : cases) {
    std::string statements = c.statements;
    // Searching from the start again each time is fine here, because the replacement `&this.a`
    // holds no `$a` and so the loop runs out of matches.
    for (size_t at; (at = statements.find("$a")) != std::string::npos;) {
      statements.replace(at, 2, "&this.a");
    }
    // A field with nothing to check must leave no item at all, not a constant around an empty
    // function.
    const std::string expected = statements.empty() ? "" : check_item("", "S", "", statements);
    EXPECT_EQ(checks_of(std::string("struct S { ") + c.field + " }"), expected) << c.field;
  }
}

// `Shape<T>` uses the struct's parameter and gets the type comparison, while `Other<u8>` does not
// and keeps the constant one, although both sit in the same generic struct. The tags `9, 1` are
// listed as `Tag<1u32>, Tag<9u32>`; in the constant form they stay as written, as `6, 5` does
// above. The default `= u8` is left out of the function's parameters, since Rust allows no
// defaults there.
TEST(MessageChecks, GenericAndPositionalStructs) {
  // The function takes the struct's generics. A oneof enum named with them can not be named in
  // a constant: its tags are compared as types, ascending.
  EXPECT_EQ(
      checks_of("struct S<'a, T: Clone = u8> where T: Default {"
                "  #[quelt(oneof = \"Shape<T>\", tags = \"9, 1\")] a: Option<Shape<T>>,"
                "  #[quelt(oneof = \"Other<u8>\", tags = \"2\")] b: Option<Other<u8>>,"
                "  #[quelt(uint32)] c: u32,"
                "}"),
      check_item("<'a, T: Clone>", "S<'a, T>", "where T: Default",
                 "let _: &::core::option::Option<Shape<T>> ="
                 "  &this.a; "
                 "let _: ::quelt::__private::OneofTags<Shape<T>,"
                 "  <Shape<T> as ::quelt::Oneof>::Tags> ="
                 "  ::quelt::__private::OneofTags::<Shape<T>,"
                 "    (::quelt::__private::Tag<1u32>, ::quelt::__private::Tag<9u32>,)>::listed(); "
                 "let _: &::core::option::Option<Other<u8>> ="
                 "  &this.b; "
                 "const _: () = if let ::core::option::Option::Some(differ) ="
                 "  ::quelt::__private::oneof_tags(<Other<u8> as ::quelt::Oneof>::TAGS,"
                 "    &[2u32], \"S.b\", \"Other<u8>\") {"
                 "  ::core::panic!(\"{}\", differ.as_str())"
                 "}; "
                 "let _: &u32 = &this.c;"));
  EXPECT_EQ(checks_of("struct S(#[quelt(bool)] bool);"),
            check_item("", "S", "", "let _: &bool = &this.0;"));
}

// The check of a field borrows the span of the field's name (a positional field's: its type),
// its fitting type that of the attribute's item list, so the compiler reports there.
TEST(MessageChecks, TokensBorrowTheSpansOfTheFieldAndItsAttribute) {
  const struct {
    const char *source;
    const char *at_field;  // the token whose span the statement borrows
  } cases[] = {
      {"struct S { #[quelt(string)] name: String }", "name"},
      {"struct S(#[quelt(string)] String);", "String"},
  };
  for (const auto &c : cases) {
    // The expected ids are read from this decoded stream, and the derive below runs on the same
    // stream, so both sides refer to the same tokens.
    Result<TokenStream> input = decode_tokens(encode_tokens(testing::tokens(c.source)));
    ASSERT_TRUE(input.ok());
    const Result<Declaration> decl = parse_declaration(*input);
    ASSERT_TRUE(decl.ok());
    const FieldDecl &field = decl->fields.fields.front();
    // In `#[quelt(string)]` the body holds `quelt` at index 0 and the parenthesised list at index
    // 1. That list is the token whose span the type should borrow.
    const uint32_t attribute = field.attrs.front().body[1].id;
    const uint32_t at_field = field.name ? field.name->id : field.ty.front().id;
    // Makes sure that the id just picked belongs to the token named in the table, before it is
    // used as the expected value.
    ASSERT_TRUE(field.name ? field.name->is_word(c.at_field)
                           : field.ty.front().is_word(c.at_field));

    const Result<Code> out = try_message(*input);
    ASSERT_TRUE(out.ok()) << out.error().message();
    // `const _: () = { #[...] fn check (this: &S) { <statement> } };`
    const TokenStream tokens = out->to_tokens();
    // Index 5 is the outer brace block, after `const`, `_`, `:`, `()` and `=`. The last token
    // inside it is the function's body.
    const TokenStream &body = tokens[5].contents().back().contents();
    ASSERT_FALSE(body.empty()) << print_tokens(*out);
    EXPECT_TRUE(body[0].is_word("let"));
    // `let _ :` takes indexes 0 to 2. The type then takes 13 tokens, counting each `::` as two:
    // one `&`, four `::` and four words make 1 + 8 + 4. So indexes 3 to 15 belong to the
    // attribute, and the rest, from `=` at 16, to the field.
    for (size_t i = 0; i < body.size(); ++i) {
      const TokenTree &t = body[i];
      if (t.is_copy()) continue;  // the struct's and the field's names
      // `let _:`, then `&::quelt::alloc::string::String`, then `= &this.name;`.
      const bool in_type = i >= 3 && i < 3 + 13;
      EXPECT_EQ(t.span_source(), in_type ? attribute : at_field) << i << ": " << print_token(t);
    }
  }
}

}  // namespace
}  // namespace quelt
