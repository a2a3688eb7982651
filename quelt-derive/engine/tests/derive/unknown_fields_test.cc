/*
 * Checks how the Message derive treats the one field of a struct that keeps unknown fields, and
 * how the field model refuses the marker elsewhere. A helper derives from source text and returns
 * code or error as one string. A second helper assembles the complete expected output around the
 * method bodies that each test supplies, so a test spells out just what varies. The remaining
 * tests search the generated text for tags or compare error messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/derive.h"
#include "field/field.h"
#include "test_util.h"

namespace quelt {
namespace {

// Errors are returned as text with testing::kReportPrefix in front, including the "Caused by"
// part, so refusals need no separate path.
std::string derive(const std::string &source) {
  return testing::report(try_message(testing::tokens(source)));
}

// The items of the Message derive whose bodies are given (`encoded_len` after its `0` or the
// alias of the encoding module): `$debug` holds the Debug statements,
// `checks` the type checks of the known fields.
std::string message(const std::string &encode, const std::string &merge,
                    const std::string &encoded_len, const std::string &clear,
                    const std::string &default_body, const std::string &debug,
                    const std::string &checks = "") {
  // With no checks the whole item is expected to be absent rather than present with an empty body,
  // which is the case for a struct whose one field keeps unknown fields.
  const std::string check_item =
      checks.empty() ? ""
                     : "const _: () = { #[allow(dead_code, deprecated)] fn check(this: &S) { " +
                           checks + " } };";
  // The check item comes before the impls, matching the order in which the derive emits them. The
  // type name S is fixed in this text, so sources compared through this helper must declare a
  // struct called S. Canonicalising the joined text makes spacing at the seams between the pieces
  // irrelevant.
  return "derived: " + testing::canonical(check_item + R"(
    #[allow(deprecated)] impl ::quelt::Message for S {
      #[allow(unused_variables)]
      fn encode_raw<QueltBuf: ::quelt::bytes::BufMut>(&self, buf: &mut QueltBuf) { )" +
                                          encode + R"( }
      #[allow(unused_variables)]
      #[inline]
      fn merge_field<QueltBuf: ::quelt::bytes::Buf>(
        &mut self,
        tag: u32,
        wire_type: ::quelt::encoding::WireType,
        buf: &mut QueltBuf,
        ctx: ::quelt::encoding::DecodeContext,
      ) -> ::core::result::Result<(), ::quelt::DecodeError> { )" +
                                          merge + R"( }
      #[inline]
      fn encoded_len(&self) -> usize { )" +
                                          encoded_len + R"( }
      fn clear(&mut self) { )" + clear + R"( }
    }
    #[allow(deprecated)] impl ::core::default::Default for S {
      fn default() -> Self { )" + default_body +
                                          R"( }
    }
    #[allow(deprecated)] impl ::core::fmt::Debug for S {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { )" +
                                          debug + R"(
      }
    }
  )");
}

TEST(UnknownFields, AloneInANamedStruct) {
  // With no known field the bodies need neither the __q alias nor STRUCT_NAME, and encoded_len is
  // a single call instead of a running sum. The `_` arm hands over whatever tag arrives, together
  // with its wire type and buffer.
  EXPECT_EQ(derive("struct S { #[quelt(unknown_fields)] u: ::quelt::UnknownFields }"),
            message("::quelt::UnknownFields::encode(&self.u, buf);",
                    "match tag {"
                    "  _ => ::quelt::UnknownFields::merge_field(&mut self.u, tag, wire_type, buf, "
                    "ctx),"
                    "}",
                    "::quelt::UnknownFields::encoded_len(&self.u)",
                    "::quelt::UnknownFields::clear(&mut self.u);",
                    "S { u: ::core::default::Default::default(), }",
                    R"(::quelt::__private::debug_struct(f, "S", &["u",], &[&self.u,]))"));
}

// Known fields are encoded, measured and cleared first; Debug and a positional struct's defaults
// keep the declaration order.
TEST(UnknownFields, AfterTheKnownFieldsInPositionalStructs) {
  // The marker field is declared first, at position 0, yet its encode, encoded_len and clear calls
  // come after those of self.1. The default value cannot be reordered in that way: a tuple
  // constructor takes its arguments by position, so the unknown fields come first there. The type
  // check covers self.1 alone. The field is written as UnknownFields in the source, but the calls
  // use the full ::quelt path.
  EXPECT_EQ(
      derive("struct S(#[quelt(unknown_fields)] UnknownFields, #[quelt(int32, tag = 3)] i32);"),
      message("use ::quelt::encoding as __q;"
              "__q::int32::encode_plain(3u32, &self.1, buf); "
              "::quelt::UnknownFields::encode(&self.0, buf);",
              "use ::quelt::encoding as __q;"
              "const STRUCT_NAME: &str = \"S\";"
              "match tag {"
              "  3u32 => ::quelt::__private::in_field("
              "    __q::int32::merge(wire_type, &mut self.1, buf, ctx), STRUCT_NAME, \"1\"),"
              "  _ => ::quelt::UnknownFields::merge_field(&mut self.0, tag, wire_type, buf, ctx),"
              "}",
              "use ::quelt::encoding as __q;"
              "let mut len = 0;"
              "__q::int32::add_plain(3u32, &self.1, &mut len);"
              "len += ::quelt::UnknownFields::encoded_len(&self.0);"
              "len",
              "self.1 = 0i32; ::quelt::UnknownFields::clear(&mut self.0);",
              "S ( ::core::default::Default::default(), 0i32, )",
              R"(::quelt::__private::debug_tuple(f, "S", &[&self.0, &self.1,]))",
              "let _: &i32 = &this.1;"));
}

// The field takes no tag: the fields around it are numbered as if it were not there.
TEST(UnknownFields, TakesNoTag) {
  // Here a gets 1 and b gets 2. Had u been counted, b would have become 3.
  const std::string with = derive(
      "struct S { #[quelt(int32)] a: i32, #[quelt(unknown_fields)] u: UnknownFields, "
      "#[quelt(int32)] b: i32 }");
  // Looking for "2u32 =>" ties the number to a match arm in merge_field, while the next check
  // rules out 3u32 anywhere in the output.
  EXPECT_NE(with.find("2u32 =>"), std::string::npos) << with;
  EXPECT_EQ(with.find("3u32"), std::string::npos) << with;
}

// Each message has two levels: the outer one names the field, by position in a tuple struct, and
// the cause says what is wrong with it.
TEST(UnknownFields, Refusals) {
  struct Case {
    const char *source;
    const char *report;
  };
  // Two markers are refused differently depending on where they stand. On separate fields, the
  // later field is blamed and the earlier one named as the keeper; on one field, it is a duplicate
  // attribute. When other items are present they are listed without the marker itself, in source
  // order. The marker must be a bare word, so both `unknown_fields = true` and `unknown_fields()`
  // are invalid.
  const Case cases[] = {
      {"struct S { #[quelt(unknown_fields)] a: U, #[quelt(unknown_fields)] b: U }",
       "invalid message field S.b\n\nCaused by:\n    duplicate unknown_fields field: unknown "
       "fields are already kept in a"},
      {"struct S(#[quelt(unknown_fields)] U, #[quelt(int32)] i32, #[quelt(unknown_fields)] U);",
       "invalid message field S.2\n\nCaused by:\n    duplicate unknown_fields field: unknown "
       "fields are already kept in 0"},
      {"struct S { #[quelt(unknown_fields, tag = 1)] a: U }",
       "invalid message field S.a\n\nCaused by:\n    unknown_fields may not be combined with "
       "other attributes: [NameValue(tag = 1)]"},
      // Items of several attributes are one list.
      {"struct S { #[quelt(int32)] #[quelt(unknown_fields)] #[quelt(optional)] a: U }",
       "invalid message field S.a\n\nCaused by:\n    unknown_fields may not be combined with "
       "other attributes: [Word(int32), Word(optional)]"},
      {"struct S { #[quelt(unknown_fields, unknown_fields)] a: U }",
       "invalid message field S.a\n\nCaused by:\n    duplicate unknown_fields attribute"},
      {"struct S { #[quelt(unknown_fields = true)] a: U }",
       "invalid message field S.a\n\nCaused by:\n    invalid unknown_fields attribute: "
       "NameValue(unknown_fields = true)"},
      {"struct S { #[quelt(unknown_fields())] a: U }",
       "invalid message field S.a\n\nCaused by:\n    invalid unknown_fields attribute: "
       "List(unknown_fields())"},
      // A field error before the second marker wins, as for every field.
      {"struct S { #[quelt(unknown_fields)] a: U, b: u8, #[quelt(unknown_fields)] c: U }",
       "invalid message field S.b\n\nCaused by:\n    no type attribute"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(derive(c.source), std::string(testing::kReportPrefix) + c.report) << c.source;
  }
}

// The marker is refused on a variant alone, beside a complete type and tag, and even as `= false`.
// All three give the same message, without the item that caused it.
TEST(UnknownFields, NeverOnAOneofVariant) {
  for (const char *attrs : {"#[quelt(unknown_fields)]", "#[quelt(int32, tag = 1, unknown_fields)]",
                            "#[quelt(unknown_fields = false)]"}) {
    const Result<Field> variant = Field::new_oneof(testing::field_attrs(attrs));
    // ASSERT leaves the test at once if a variant is accepted, so error() is not asked of a
    // successful result.
    ASSERT_FALSE(variant.ok()) << attrs;
    EXPECT_EQ(variant.error().message(), "invalid unknown_fields attribute on oneof field");
  }
}

}  // namespace
}  // namespace quelt
