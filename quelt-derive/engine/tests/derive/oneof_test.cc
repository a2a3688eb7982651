/*
 * Tests the oneof derivation on enums, and how a message derivation uses a field that holds such
 * an enum. Most cases turn Rust source into tokens, derive, and compare either the rendered report
 * or the printed output. For whole outputs, `oneof_items` wraps the arms given by a test in the
 * surrounding impls; longer outputs with generics or several fields are searched for pieces
 * instead. The message tests also check order, because tags, declaration order and the order of
 * generated code can all differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "derive/derive.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

std::string oneof_report(const std::string &source) {
  return testing::report(try_oneof(testing::tokens(source)));
}

std::string message_report(const std::string &source) {
  return testing::report(try_message(testing::tokens(source)));
}

// A `std::string`, so that adding a `const char *` report to it builds a new string.
const std::string kPrefix(testing::kReportPrefix);

TEST(Oneof, FailuresInOrder) {
  struct Case {
    const char *source;
    const char *report;
  };
  // A variant needs exactly one field, so a unit variant, an empty tuple and two fields all get
  // the same report. That check comes before the variant's attributes are looked at: `B` in the
  // last case fails on its shape alone.
  const Case cases[] = {
      {"struct S { a: u8 }", "Oneof can not be derived for a struct"},
      {"union U { a: u8 }", "Oneof can not be derived for a union"},
      {"enum E { Empty }", "Oneof enum variants must have a single field"},
      {"enum E { Pair(u32, u32) }", "Oneof enum variants must have a single field"},
      {"enum E { Unit() }", "Oneof enum variants must have a single field"},
      {"enum E { Named { a: u8, b: u8 } }", "Oneof enum variants must have a single field"},
      // The field model's Errors pass unchanged, naming neither the enum nor the variant.
      {"enum E { A(u8) }", "no type attribute for oneof field"},
      {R"(enum E { #[quelt(oneof = "Shape", tags = "1")] A(u8) })",
       "no type attribute for oneof field"},
      {R"(enum E { #[quelt("int32")] A(u8) })", R"(invalid quelt attribute: Lit("int32"))"},
      // The first variant that fails decides.
      {"enum E { A(u8), B }", "no type attribute for oneof field"},
      {"enum E { B, A(u8) }", "Oneof enum variants must have a single field"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(oneof_report(c.source), kPrefix + c.report) << c.source;
  }
  EXPECT_FALSE(try_oneof(testing::tokens("fn f() {}")).ok());
}

// The two items for an enum `name`, around its arms.
std::string oneof_items(const std::string &name, const std::string &encode,
                        const std::string &merge, const std::string &encoded_len,
                        const std::string &debug, const std::string &tags) {
  // `1u32, 4u32` as the tuple type `(Tag<1u32>, Tag<4u32>,)`.
  std::string tag_types;
  // For `1u32, 4u32` the first round takes characters 0 to 4 and moves `start` to 6, past the
  // comma and space; the second takes the rest. `find_first_not_of` then returns `npos`, which is
  // not below the size, and the loop ends. Empty `tags` skip the loop and leave the unit type
  // `()`.
  for (size_t start = 0; start < tags.size();) {
    // The last tag has no comma after it, so `find` returns `npos`. Without the limit, `end + 1`
    // would wrap to 0 and the loop would start over.
    const size_t end = std::min(tags.find(',', start), tags.size());
    // The comma after each type is part of the expected tokens. With one tag it is also what makes
    // the Rust type a tuple rather than a type in parentheses.
    tag_types += "::quelt::__private::Tag<" + tags.substr(start, end - start) + ">, ";
    start = tags.find_first_not_of(' ', end + 1);
  }
  // The alias of the encoding module heads each function that names it, as every variant does.
  const std::string alias = encode.empty() ? "" : "use ::quelt::encoding as __q;";
  // `name` is pasted as it stands into the headers, the `field` type and `stringify!`, so this
  // template suits enums without generics. `tags` appears twice, as the `TAGS` slice and as the
  // tuple type, and must be given in ascending order.
  return R"(
    #[allow(deprecated)] impl )" +
         name + R"( {
      #[doc = r" Encodes the message to a buffer."]
      pub fn encode<QueltBuf>(&self, buf: &mut QueltBuf) where QueltBuf: ::quelt::bytes::BufMut {
        )" +
         alias + R"(
        match *self { )" +
         encode + R"( }
      }
      #[doc = r" Decodes an instance of the message from a buffer, and merges it into self."]
      pub fn merge<QueltBuf>(
        field: &mut ::core::option::Option<)" +
         name + R"(>,
        tag: u32,
        wire_type: ::quelt::encoding::WireType,
        buf: &mut QueltBuf,
        ctx: ::quelt::encoding::DecodeContext,
      ) -> ::core::result::Result<(), ::quelt::DecodeError>
      where QueltBuf: ::quelt::bytes::Buf {
        )" +
         alias + R"(
        match tag {
          )" +
         merge + R"(
          _ => ::core::result::Result::Err(
            ::quelt::DecodeError::invalid_oneof_tag(stringify!()" +
         name + R"(), tag)),
        }
      }
      #[doc = r" Returns the encoded length of the message without a length delimiter."]
      #[inline]
      pub fn encoded_len(&self) -> usize {
        )" +
         alias + R"(
        match *self { )" +
         encoded_len + R"( }
      }
    }
    #[allow(deprecated)] impl ::core::fmt::Debug for )" +
         name + R"( {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        match *self { )" +
         debug + R"( }
      }
    }
    #[allow(deprecated)] impl ::quelt::Oneof for )" +
         name + R"( {
      const TAGS: &'static [u32] = &[)" +
         tags + R"(];
      type Tags = ()" +
         tag_types + R"();
    }
  )";
}

TEST(Oneof, GeneratesTheTwoItems) {
  // The variants are declared with tags 4 and 1, so the output shows both orders: the match arms
  // follow the declaration, while `TAGS` and `Tags` are sorted to 1, 4. The tags are also written
  // once as a string and once as a number, with the same kind of result.
  const Result<Code> out = try_oneof(testing::tokens(R"(
    #[derive(Oneof)]
    pub enum Shape {
      #[quelt(string, tag = "4")] Name(String),
      #[quelt(sint64, tag = 1)] Size(i64),
    })"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  // Each merge arm has two paths. If the field already holds this variant, the value is merged in
  // place, so earlier content is kept. Otherwise a default value is decoded into first, and `map`
  // stores it in the field only on success; a failed decode leaves the field as it was.
  EXPECT_EQ(print_tokens(*out), testing::canonical(oneof_items("Shape", R"(
      Shape::Name(ref value) => { __q::string::encode(4u32, &*value, buf); },
      Shape::Size(ref value) => { __q::sint64::encode(1u32, &*value, buf); },
    )",
                                                               R"(
      4u32 => {
        match field {
          ::core::option::Option::Some(Shape::Name(ref mut value)) => {
            __q::string::merge(wire_type, value, buf, ctx)
          },
          _ => {
            let mut owned_value = ::core::default::Default::default();
            let value = &mut owned_value;
            __q::string::merge(wire_type, value, buf, ctx)
              .map(|_| *field = ::core::option::Option::Some(Shape::Name(owned_value)))
          },
        }
      },
      1u32 => {
        match field {
          ::core::option::Option::Some(Shape::Size(ref mut value)) => {
            __q::sint64::merge(wire_type, value, buf, ctx)
          },
          _ => {
            let mut owned_value = ::core::default::Default::default();
            let value = &mut owned_value;
            __q::sint64::merge(wire_type, value, buf, ctx)
              .map(|_| *field = ::core::option::Option::Some(Shape::Size(owned_value)))
          },
        }
      },
    )",
                                                               R"(
      Shape::Name(ref value) => __q::string::encoded_len(4u32, &*value),
      Shape::Size(ref value) => __q::sint64::encoded_len(1u32, &*value),
    )",
                                                               R"(
      Shape::Name(ref value) => f.debug_tuple("Name").field(&*value).finish(),
      Shape::Size(ref value) => f.debug_tuple("Size").field(&*value).finish(),
    )",
                                                               "1u32, 4u32")));
}

TEST(Oneof, DuplicateTagsStopTheDerivationWithTheirOwnMessage) {
  // The two variants with tag 4 have another one between them, so comparing neighbours in
  // declaration order would not find the duplicate.
  const Result<Code> out = try_oneof(testing::tokens(R"(
    enum Shape {
      #[quelt(string, tag = "4")] Name(String),
      #[quelt(int32, tag = "5")] Size(i32),
      #[quelt(bytes, tag = "4")] Raw(Vec<u8>),
    })"));
  ASSERT_FALSE(out.ok());
  EXPECT_TRUE(out.error().bare());
  // Unlike the other failures here, this report is expected without `kPrefix`, so it is rendered
  // directly from the error.
  EXPECT_EQ(render_report(out.error()), "invalid oneof Shape: variants have duplicate tags");

  // Every variant passes its own checks first.
  EXPECT_EQ(oneof_report(R"(enum Shape {
                              #[quelt(string, tag = "4")] Name(String),
                              #[quelt(string, tag = "4")] Again(String),
                              Unit,
                            })"),
            kPrefix + "Oneof enum variants must have a single field");
}

TEST(Oneof, VariantFailuresOfTheKinds) {
  struct Case {
    const char *variant;
    const char *report;
  };
  // The wording depends on the kind: scalars report `invalid optional attribute on oneof field`,
  // while messages and groups report `invalid attribute for oneof field: optional`. A missing tag
  // likewise has its own text for scalars, messages and groups. A variant without a tag is an
  // error, where a plain message field would take the next number.
  const Case cases[] = {
      {"#[quelt(int32)] A(i32)", "missing tag attribute"},
      {R"(#[quelt(string, optional, tag = "2")] A(String))",
       "invalid optional attribute on oneof field"},
      {R"(#[quelt(int32, repeated, tag = "2")] A(Vec<i32>))",
       "invalid repeated attribute on oneof field"},
      {R"(#[quelt(message, optional, tag = "2")] A(M))",
       "invalid attribute for oneof field: optional"},
      {R"(#[quelt(group, repeated, tag = "2")] A(M))",
       "invalid attribute for oneof field: repeated"},
      {"#[quelt(message)] A(M)", "message field is missing a tag attribute"},
      {"#[quelt(group)] A(M)", "group field is missing a tag attribute"},
      // A map without a tag is no kind's variant.
      {R"(#[quelt(map = "string, int32")] A(M))", "no type attribute for oneof field"},
      {R"(#[quelt(int32, tag = "0")] A(i32))",
       "tag 0 is outside the range of field numbers 1..=536870911"},
      {R"(#[quelt(int32, tag = "536870912")] A(i32))",
       "tag 536870912 is outside the range of field numbers 1..=536870911"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(oneof_report(std::string("enum E { ") + c.variant + " }"), kPrefix + c.report)
        << c.variant;
  }
}

TEST(Oneof, AnEnumWithoutVariantsHasOnlyTheCatchAllArm) {
  const Result<Code> out = try_oneof(testing::tokens("pub enum Never {}"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  // With every list empty, the expected code has no encoding alias, an empty `TAGS` slice and `()`
  // as the `Tags` type.
  EXPECT_EQ(print_tokens(*out), testing::canonical(oneof_items("Never", "", "", "", "", "")));
}

TEST(Oneof, GenericsAppearInBothHeadersAndTheFieldType) {
  const Result<Code> out =
      try_oneof(testing::tokens("enum E<'a, T: Clone = u8> where T: Default {}"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  const std::string text = print_tokens(*out);
  // The default `= u8` must be gone from the impl parameters, and the type is written with its
  // arguments alone, `E<'a, T>`, also inside the `Option` of the `field` parameter.
  for (const char *piece : {
           "impl<'a, T: Clone> E<'a, T> where T: Default",
           "field: &mut ::core::option::Option<E<'a, T>>,",
           "impl<'a, T: Clone> ::core::fmt::Debug for E<'a, T> where T: Default",
       }) {
    // The piece is put in canonical form first, because a plain text search works only if its
    // spacing equals the printer's.
    EXPECT_NE(text.find(testing::canonical(piece)), std::string::npos) << piece << "\n" << text;
  }
}

// A message routes every tag of a oneof field to it, places it by its smallest tag and checks
// its tags with the others.
TEST(OneofInMessage, RoutesAllItsTagsToTheEnumsMerge) {
  // `later` is declared first, but its smallest tag is 4 and that of `first` is 1, so code ordered
  // by tag puts `first` ahead. The two fields also cover both spellings of the attributes, with
  // `=` and with parentheses.
  const Result<Code> out = try_message(testing::tokens(R"(
    struct M {
      #[quelt(oneof = "Later", tags = "9, 4")] later: Option<Later>,
      #[quelt(oneof(First), tags(1, 2))] first: Option<First>,
    })"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  const std::string text = print_tokens(*out);
  // Both positions are checked for `npos` separately: `npos` is the largest `size_t`, so a missing
  // `b` alone would still pass the order check. The positions are first occurrences, so a piece
  // must be specific enough not to match earlier code.
  const auto expect_in_order = [&](const char *a, const char *b) {
    const size_t at_a = text.find(testing::canonical(a));
    const size_t at_b = text.find(testing::canonical(b));
    EXPECT_NE(at_a, std::string::npos) << a << "\n" << text;
    EXPECT_NE(at_b, std::string::npos) << b << "\n" << text;
    EXPECT_LT(at_a, at_b) << a << " before " << b;
  };
  expect_in_order(
      "if let ::core::option::Option::Some(ref oneof) = self.first { oneof.encode(buf) }",
      "if let ::core::option::Option::Some(ref oneof) = self.later { oneof.encode(buf) }");
  // The arms are sorted by smallest tag, but the tags within an arm keep the order they were
  // written in, `9u32 | 4u32`.
  expect_in_order(R"(1u32 | 2u32 => ::quelt::__private::in_field(
                       First::merge(&mut self.first, tag, wire_type, buf, ctx),
                       STRUCT_NAME, "first"),)",
                  R"(9u32 | 4u32 => ::quelt::__private::in_field(
                       Later::merge(&mut self.later, tag, wire_type, buf, ctx),
                       STRUCT_NAME, "later"),)");
  // The first piece spans the whole length computation, from `let mut len` to the final `len`, so
  // any extra statement in between would fail the search. The second piece belongs to the clearing
  // code, which comes later.
  expect_in_order(
      "let mut len = 0;"
      "if let ::core::option::Option::Some(ref oneof) = self.first {"
      "  len += First::encoded_len(oneof);"
      "}"
      "if let ::core::option::Option::Some(ref oneof) = self.later {"
      "  len += Later::encoded_len(oneof);"
      "}"
      "len",
      "self.first.take(); self.later.take();");
  // Defaults follow the tags, the Debug output the declaration.
  expect_in_order("first: ::core::default::Default::default(),",
                  "later: ::core::default::Default::default(),");
  // Names and values are separate lists matched by position, so both must use declaration order;
  // sorting just one would print values under the wrong names.
  expect_in_order(R"("later", "first",)", R"(&self.later, &self.first,)");
}

TEST(OneofInMessage, Failures) {
  struct Case {
    const char *source;
    const char *report;
  };
  // A oneof field without `tags` is refused and gets no inferred number. Empty, zero or repeated
  // `tags` attributes are faults of one field and are reported under `M.s`. A duplicate tag is
  // reported for the message as a whole, with no field named, even when both copies stand in one
  // field, as in `3, 3`.
  const Case cases[] = {
      {R"(struct M { #[quelt(oneof = "Shape")] s: Option<Shape> })",
       "invalid message field M.s\n\nCaused by:\n    oneof field is missing a tags attribute"},
      {R"(struct M { #[quelt(oneof = "Shape", tags = "1", tag = "2")] s: Option<Shape> })",
       "invalid message field M.s\n\nCaused by:\n    unknown attribute for message field: "
       "NameValue(tag = \"2\")"},
      {R"(struct M { #[quelt(tags = "1", tags = "2")] s: Option<Shape> })",
       "invalid message field M.s\n\nCaused by:\n    duplicate tags attributes: [1] and [2]"},
      {R"(struct M { #[quelt(oneof = "Shape", tags())] s: Option<Shape> })",
       "invalid message field M.s\n\nCaused by:\n    field has no tags"},
      {R"(struct M { #[quelt(oneof = "Shape", tags = "1, 0")] s: Option<Shape> })",
       "invalid message field M.s\n\nCaused by:\n    tag 0 is outside the range of field numbers "
       "1..=536870911"},
      {R"(struct M { #[quelt(oneof = "Shape", tags = "3, 3")] s: Option<Shape> })",
       "message M has fields with duplicate tags"},
      {R"(struct M {
            #[quelt(oneof = "A", tags = "4, 5")] a: Option<A>,
            #[quelt(oneof = "B", tags = "6, 5")] b: Option<B>,
          })",
       "message M has fields with duplicate tags"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(message_report(c.source), kPrefix + c.report) << c.source;
  }
}

}  // namespace
}  // namespace quelt
