/*
 * Tests how message fields are numbered, which inputs the message derivation refuses, and the
 * exact code it emits for structs without fields. The numbering tests replay the tag assignment in
 * a small helper around `TagCounter`, then hand the resulting tags to `tag_order` and
 * `has_duplicate_tags`. The remaining tests feed Rust source through `try_message` and look at the
 * error report or the generated tokens. Expected code comes from a template whose placeholders are
 * filled for each case.
 */
#include "derive/message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "derive/derive.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

using Tags = std::vector<uint32_t>;

// Numbers fields as the message derivation does: a field given tags keeps them (an explicit
// `tag`, or a oneof field's `tags`), a field given none takes the counter's next tag.
struct Numbering {
  // Holds the accepted fields in declaration order; after a refusal, just those before the refused
  // one.
  std::vector<Tags> tags;
  std::optional<std::string> error;  // of the first field the counter refuses
};

Numbering number(const std::vector<std::optional<Tags>> &fields) {
  Numbering out;
  TagCounter counter;
  for (const std::optional<Tags> &own : fields) {
    // `value_or` evaluates its argument even when the field has its own tags, so `next()` is
    // called for every field. An own list that is empty still counts as given and is not replaced
    // by an inferred tag.
    const Tags tags = own.value_or(Tags{counter.next()});
    // `advance` both checks the tags and moves the count, so inferred tags need it called for own
    // tags too: after `{7, 3}` the next inferred tag is 8.
    if (Status s = counter.advance(tags); !s.ok()) {
      out.error = s.error().message();
      return out;
    }
    out.tags.push_back(tags);
  }
  return out;
}

constexpr std::nullopt_t kInferred = std::nullopt;

TEST(MessageTags, InferenceOrderAndDuplicates) {
  struct Case {
    const char *what;
    std::vector<std::optional<Tags>> fields;
    std::vector<Tags> tags;
    std::vector<size_t> order;
    bool duplicate;
  };
  // `order` lists field indexes by smallest tag. Tags `{10}, {11}, {3}` give `{2, 0, 1}`, and
  // `{6}, {9, 4}` give `{1, 0}` because 4 is below 6. Equal smallest tags keep declaration order:
  // `{2}, {1}, {2}` give `{1, 0, 2}`. The count follows the latest field, not the largest tag so
  // far, which is how the inferred 2 in that case collides with the first field.
  const Case cases[] = {
      {"all inferred", {kInferred, kInferred, kInferred}, {{1}, {2}, {3}}, {0, 1, 2}, false},
      {"an own tag restarts the count",
       {kInferred, Tags{5}, kInferred},
       {{1}, {5}, {6}},
       {0, 1, 2},
       false},
      {"tags against the declaration order",
       {Tags{10}, kInferred, Tags{3}},
       {{10}, {11}, {3}},
       {2, 0, 1},
       false},
      {"an inferred tag that is taken",
       {Tags{2}, Tags{1}, kInferred},
       {{2}, {1}, {2}},
       {1, 0, 2},
       true},
      {"a oneof's largest tag moves the count, its smallest places it",
       {Tags{7, 3}, kInferred},
       {{7, 3}, {8}},
       {0, 1},
       false},
      {"a oneof after a later field", {Tags{6}, Tags{9, 4}}, {{6}, {9, 4}}, {1, 0}, false},
      {"a oneof tag that another field has", {Tags{4, 5}, Tags{5}}, {{4, 5}, {5}}, {0, 1}, true},
      {"a tag repeated within one oneof", {Tags{3, 3}}, {{3, 3}}, {0}, true},
      {"the largest field number, then an own tag",
       {Tags{536870911}, Tags{1}},
       {{536870911}, {1}},
       {1, 0},
       false},
  };
  for (const Case &c : cases) {
    const Numbering n = number(c.fields);
    // The optional may be dereferenced in the message because gtest evaluates streamed operands
    // only when the assertion fails, which is when an error is set.
    ASSERT_FALSE(n.error) << c.what << ": " << *n.error;
    EXPECT_EQ(n.tags, c.tags) << c.what;
    EXPECT_EQ(tag_order(n.tags), c.order) << c.what;
    EXPECT_EQ(has_duplicate_tags(n.tags), c.duplicate) << c.what;
  }
}

TEST(MessageTags, FieldNumbersOutsideTheProtobufRangeAreRefused) {
  struct Case {
    std::vector<std::optional<Tags>> fields;
    const char *error;
  };
  // The upper bound 536870911 is 2^29 - 1. The case `{1, 536870912}` shows that a valid first tag
  // does not cover for a later one. In the last case the empty list differs from `kInferred`: the
  // field has given its tags, and there are none.
  const Case cases[] = {
      {{Tags{0}}, "tag 0 is outside the range of field numbers 1..=536870911"},
      {{Tags{536870912}}, "tag 536870912 is outside the range of field numbers 1..=536870911"},
      {{Tags{4294967295u}}, "tag 4294967295 is outside the range of field numbers 1..=536870911"},
      {{Tags{1, 536870912}}, "tag 536870912 is outside the range of field numbers 1..=536870911"},
      // The tag inferred after the largest field number is refused, never wrapped.
      {{Tags{536870911}, kInferred},
       "tag 536870912 is outside the range of field numbers 1..=536870911"},
      {{kInferred, Tags{}}, "field has no tags"},
  };
  for (const Case &c : cases) {
    const Numbering n = number(c.fields);
    // An absent error becomes "accepted", which matches no expected text, so a wrongly accepted
    // tag fails here.
    EXPECT_EQ(n.error.value_or("accepted"), c.error);
  }
}

TEST(Message, FailureReports) {
  struct Case {
    const char *source;
    const char *report;
  };
  // Field failures are wrapped with the path of the field, the reason following as the cause. A
  // tuple field is named by its index, as in `T.0`, and a raw identifier keeps its `r#`.
  const Case cases[] = {
      {"enum E { A }", "Message can not be derived for an enum"},
      {"union U { a: u8 }", "Message can not be derived for a union"},
      // The first field fails; the second is not read.
      {"struct S { a: u8, #[quelt(\"x\")] b: u8 }",
       "invalid message field S.a\n\nCaused by:\n    no type attribute"},
      {"struct T(u8, u8);", "invalid message field T.0\n\nCaused by:\n    no type attribute"},
      {"struct S { r#type: u8 }",
       "invalid message field S.r#type\n\nCaused by:\n    no type attribute"},
      {"struct S { #[quelt(\"int32\")] a: u8 }",
       "invalid message field S.a\n\nCaused by:\n    invalid quelt attribute: Lit(\"int32\")"},
      {"struct S { #[quelt(tag = 1 + 2)] a: u8 }",
       "invalid message field S.a\n\nCaused by:\n    invalid quelt attribute: expected `,`, found "
       "`+`"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(testing::report(try_message(testing::tokens(c.source))),
              std::string(testing::kReportPrefix) + c.report);
  }
  // Only the refusal is checked for input that is not a type declaration, not its wording.
  EXPECT_FALSE(try_message(testing::tokens("fn f() {}")).ok());
}

// What a struct without fields derives; `$name` stands for the struct's type, `$generics` for
// its impl parameters and `$where` for its where clause.
std::string empty_message(const std::string &default_body, const std::string &builder) {
  return R"(
    #[allow(deprecated)] impl $generics ::quelt::Message for $name $where {
      #[allow(unused_variables)]
      fn encode_raw<QueltBuf: ::quelt::bytes::BufMut>(&self, buf: &mut QueltBuf) {}
      #[allow(unused_variables)]
      #[inline]
      fn merge_field<QueltBuf: ::quelt::bytes::Buf>(
        &mut self,
        tag: u32,
        wire_type: ::quelt::encoding::WireType,
        buf: &mut QueltBuf,
        ctx: ::quelt::encoding::DecodeContext,
      ) -> ::core::result::Result<(), ::quelt::DecodeError> {
        use ::quelt::encoding as __q;
        match tag {
          _ => __q::skip_field(wire_type, tag, buf, ctx),
        }
      }
      #[inline]
      fn encoded_len(&self) -> usize { 0 }
      fn clear(&mut self) {}
    }
    #[allow(deprecated)] impl $generics ::core::default::Default for $name $where {
      fn default() -> Self { )" +
         default_body + R"( }
    }
    #[allow(deprecated)] impl $generics ::core::fmt::Debug for $name $where {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        ::quelt::__private::)" +
         builder + R"(
      }
    }
  )";
}

std::string fill(std::string text, const std::string &place, const std::string &value) {
  for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at)) {
    text.replace(at, place.size(), value);
    // Moving past the inserted value keeps the search from finding `place` inside it, which would
    // replace without end. `place` must not be empty, since an empty text is found at every
    // position.
    at += value.size();
  }
  return text;
}

TEST(Message, StructsWithoutFields) {
  struct Case {
    const char *source;
    const char *default_body;
    const char *builder;
    const char *generics = "";
    const char *type = "S";
    const char *where = "";
  };
  // A unit struct is built with braces, `S {}`, yet printed through the tuple builder. In the last
  // case the impl parameters keep their bounds but lose the defaults `= u8` and `= 3`, while the
  // type's arguments are bare names. Rows that stop early take the empty generics and the plain
  // `S` from the member defaults.
  const Case cases[] = {
      {"#[derive(Message)] pub struct S {}", "S {}", "debug_struct(f, \"S\", &[], &[])"},
      {"struct S;", "S {}", "debug_tuple(f, \"S\", &[])"},
      {"struct S();", "S ()", "debug_tuple(f, \"S\", &[])"},
      {"struct S<'a, T: Clone = u8, const N: usize = 3> where T: Default {}", "S {}",
       "debug_struct(f, \"S\", &[], &[])", "<'a, T: Clone, const N: usize>", "S<'a, T, N>",
       "where T: Default"},
  };
  for (const Case &c : cases) {
    const Result<Code> out = try_message(testing::tokens(c.source));
    ASSERT_TRUE(out.ok()) << c.source << ": " << out.error().message();
    std::string expected = empty_message(c.default_body, c.builder);
    expected =
        fill(fill(fill(expected, "$generics", c.generics), "$name", c.type), "$where", c.where);
    EXPECT_EQ(print_tokens(*out), testing::canonical(expected)) << c.source;
  }
}

TEST(Message, CopiedNameKeepsItsSpan) {
  TokenStream input = testing::tokens("struct S {}");
  // Token 1 is the name `S`, after `struct`. The id 11 marks it, so a name built anew instead of
  // copied would show a different id.
  input[1].id = 11;
  const Result<Code> out = try_message(input);
  ASSERT_TRUE(out.ok());
  size_t copies = 0;
  // The loop visits top-level trees only. The `S {}` in the body of `default()` sits inside a
  // brace group and is not counted, which is why three copies are expected and not four.
  for (const TokenTree &t : out->to_tokens()) {
    if (t.is_word("S")) {
      EXPECT_EQ(t.id, 11u);
      ++copies;
    }
  }
  EXPECT_EQ(copies, 3u);  // one per impl header
}

}  // namespace
}  // namespace quelt
