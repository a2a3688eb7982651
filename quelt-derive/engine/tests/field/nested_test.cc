// Message and group fields: one reader and one set of templates, run for both kinds.
#include "field/nested/nested.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/field.h"
#include "field/group/group.h"
#include "field/message/message.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

namespace message = field::message;
namespace group = field::group;

// Replaces every `$kind` of `text` with `kind`.
std::string with_kind(std::string text, std::string_view kind) {
  constexpr std::string_view kPlace = "$kind";
  for (size_t at = text.find(kPlace); at != std::string::npos; at = text.find(kPlace, at)) {
    text.replace(at, kPlace.size(), kind);
    // Steps past the word just put in, so that the search goes on behind it. With "group", the
    // text "$kind, $kind = true" is replaced at 0, searched again from 5, replaced at 7 and ends
    // as "group, group = true".
    at += kind.size();
  }
  return text;
}

// The meta items of `#[quelt(<items>)]`.
std::vector<Meta> items(const std::string &text) {
  // The cases list bare items, and the attribute around them is added here.
  const Result<std::vector<Meta>> read =
      quelt_attrs(testing::field_attrs("#[quelt(" + text + ")]"));
  if (!read.ok()) ADD_FAILURE() << text << ": " << read.error().message();
  // After a failed read the test goes on with no items. The failure is already recorded, so a row
  // that expects "no record" cannot hide it.
  return read.ok() ? *read : std::vector<Meta>{};
}

// A reader's answer as one line: "<label> <tag>", "no record" or the Error's message.
template <typename R>
std::string outcome(const Result<std::optional<R>> &read) {
  if (!read.ok()) {
    // Checked here so that the error rows of the tables cover it too: a reader's error carries no
    // cause.
    EXPECT_EQ(read.error().cause(), nullptr);
    return read.error().message();
  }
  if (!read->has_value()) return "no record";
  // The line shows label and tag only. `boxed` leaves no trace in it, which is why "$kind, boxed,
  // tag = 1" reads as "optional 1".
  return std::string((*read)->label.as_str()) + " " + std::to_string((*read)->tag);
}

// Both kinds' readers, so that one table serves both.
struct KindUnderTest {
  // Viewed, not owned, so the word must outlive this object; the string literals passed in below
  // do.
  std::string_view word;
  std::string (*read)(const std::vector<Meta> &, std::optional<uint32_t>);
  std::string (*read_oneof)(const std::vector<Meta> &);
};

// Wraps the two constructors of a field type F behind plain function pointers. The lambdas must
// stay without captures, or they would no longer convert to the pointers in KindUnderTest.
template <typename F>
KindUnderTest kind_under_test(std::string_view word) {
  return {word,
          [](const std::vector<Meta> &attrs, std::optional<uint32_t> inferred) {
            return outcome(F::new_field(attrs, inferred));
          },
          [](const std::vector<Meta> &attrs) { return outcome(F::new_oneof(attrs)); }};
}

// The order counts: DuplicateWords takes the message kind from index 0 and the group kind from
// index 1.
const KindUnderTest kKinds[] = {
    kind_under_test<message::Field>("message"),
    kind_under_test<group::Field>("group"),
};

// One row, run once for each kind.
struct Case {
  const char *items;
  const char *outcome;  // `$kind` stands for the kind's word in both columns
};

// Runs every case through `read` (a kind, the items) for both kinds.
template <size_t N, typename Read>
void expect_table(const Case (&cases)[N], Read read) {
  // The kind's word is put into the items before they are parsed and into the expected outcome
  // before it is compared, so a message that names the wrong kind fails the row.
  for (const KindUnderTest &kind : kKinds) {
    for (const Case &c : cases) {
      const std::string text = with_kind(c.items, kind.word);
      EXPECT_EQ(read(kind, items(text)), with_kind(c.outcome, kind.word)) << text;
    }
  }
}

// Struct fields, with 7 as the inferred tag.
TEST(NestedField, ReadingTable) {
  // A field without a label word is optional. The kind word counts only when it stands bare:
  // `$kind = true` and `$kind()` are unknown items, and without a bare word beside them they give
  // no record. Tag and label mistakes are reported even where no kind word is present, as in
  // "repeated, repeated". One unknown item is quoted by itself, two as a list under "attributes".
  // The tag 4294967296 is one more than a uint32_t can hold.
  const Case cases[] = {
      {"$kind", "optional 7"},
      {R"($kind, tag = "3")", "optional 3"},
      {"tag = 3, $kind", "optional 3"},
      {"$kind, tag(5)", "optional 5"},
      {R"($kind, repeated, tag = "4")", "repeated 4"},
      {R"(tag = "9", repeated, $kind)", "repeated 9"},
      {"$kind, required", "required 7"},
      {"$kind, optional, tag = 2", "optional 2"},
      {"$kind, boxed, tag = 1", "optional 1"},
      {"boxed, repeated, $kind", "repeated 7"},
      // Every item is read before the kind word is looked for.
      {"$kind, tag = 1, tag = 2", "duplicate tag attributes: 1 and 2"},
      {R"(tag = "3", tag = "2")", "duplicate tag attributes: 3 and 2"},
      {"$kind, optional, repeated", "duplicate label attributes: optional and repeated"},
      {"repeated, repeated", "duplicate label attributes: repeated and repeated"},
      {"$kind, tag", "invalid tag attribute: Word(tag)"},
      {R"(tag = "x", packed)", "invalid digit found in string"},
      {"tag = 4294967296", "number too large to fit in target type"},
      // Unknown items count only on a field of the kind.
      {R"(tag = "1", packed)", "no record"},
      {"int32", "no record"},
      {"$kind = true, tag = 1", "no record"},
      {"$kind(), tag = 1", "no record"},
      {R"($kind, tag = "1", default = "1")",
       R"(unknown attribute for $kind field: NameValue(default = "1"))"},
      {R"($kind, default = "1", packed)",
       R"(unknown attributes for $kind field: [NameValue(default = "1"), Word(packed)])"},
      {"$kind, $kind = true", "unknown attribute for $kind field: NameValue($kind = true)"},
      {"$kind, optional = true", "unknown attribute for $kind field: NameValue(optional = true)"},
      {"$kind, repeated()", "unknown attribute for $kind field: List(repeated())"},
      {"$kind, boxed(true)", "unknown attribute for $kind field: List(boxed(true))"},
      {"a::$kind, $kind", "unknown attribute for $kind field: Word(a::$kind)"},
  };
  // No row writes tag 7, so a 7 in an outcome can only be the inferred tag.
  expect_table(cases, [](const KindUnderTest &kind, const std::vector<Meta> &attrs) {
    return kind.read(attrs, 7);
  });
}

// The two messages in which the kinds differ: the group's end in "attributes".
TEST(NestedField, DuplicateWords) {
  // The wordings differ by a plural and not just by the kind's word, so `$kind` cannot express
  // them and each kind has its own column. In the last row the second `boxed` is refused although
  // no kind word is there.
  const struct {
    const char *items;
    const char *message, *group;
  } cases[] = {
      {"$kind, $kind, tag = 1", "duplicate message attribute", "duplicate group attributes"},
      {"$kind, boxed, boxed", "duplicate boxed attribute", "duplicate boxed attributes"},
      {"boxed, tag = 1, boxed", "duplicate boxed attribute", "duplicate boxed attributes"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kKinds[0].read(items(with_kind(c.items, "message")), 7), c.message) << c.items;
    EXPECT_EQ(kKinds[1].read(items(with_kind(c.items, "group")), 7), c.group) << c.items;
  }
}

TEST(NestedField, WithoutAnInferredTag) {
  // A missing tag is an error here, but only once the kind word is found and there is no unknown
  // item to report first.
  const Case cases[] = {
      {"$kind", "$kind field is missing a tag attribute"},
      {"$kind, repeated", "$kind field is missing a tag attribute"},
      {"$kind, tag = 4", "optional 4"},
      // Unknown items are reported before the missing tag.
      {"$kind, packed", "unknown attribute for $kind field: Word(packed)"},
  };
  expect_table(cases, [](const KindUnderTest &kind, const std::vector<Meta> &attrs) {
    return kind.read(attrs, std::nullopt);
  });
}

TEST(NestedField, OneofVariants) {
  // An accepted variant comes out with the label `required`, although writing that word, or either
  // other label, is refused. Since the struct reading runs first, "$kind, optional" without a tag
  // reports the tag and not the label. "optional, tag = 2" has no kind word, so its label is not
  // held against it.
  const Case cases[] = {
      {R"($kind, tag = "2")", "required 2"},
      {"boxed, $kind, tag = 2", "required 2"},
      {R"($kind, optional, tag = "2")", "invalid attribute for oneof field: optional"},
      {"$kind, tag = 2, repeated", "invalid attribute for oneof field: repeated"},
      {"required, $kind, tag = 2", "invalid attribute for oneof field: required"},
      // The struct field's reading comes first, without an inferred tag.
      {"$kind", "$kind field is missing a tag attribute"},
      {"$kind, optional", "$kind field is missing a tag attribute"},
      {"$kind, optional, repeated, tag = 2", "duplicate label attributes: optional and repeated"},
      {"$kind, tag = 2, int32", "unknown attribute for $kind field: Word(int32)"},
      {"optional, tag = 2", "no record"},
  };
  expect_table(cases, [](const KindUnderTest &kind, const std::vector<Meta> &attrs) {
    return kind.read_oneof(attrs);
  });
}

// The field model asks the message kind second and the group kind last.
TEST(NestedField, ThroughTheFieldModel) {
  // The inferred tag is 1, so the 3 and the 1 expected below tell a written tag from an inferred
  // one.
  const auto field = [](const char *attrs) {
    return Field::new_field(testing::field_attrs(attrs), 1);
  };

  // Items from two separate attributes on one field are read as a single list.
  const Result<Field> as_message = field(R"(#[quelt(message)] #[quelt(tag = "3")])");
  ASSERT_TRUE(as_message.ok());
  EXPECT_NE(as_message->message(), nullptr);
  EXPECT_EQ(as_message->tags(), std::vector<uint32_t>{3});

  const Result<Field> as_group = field("#[quelt(repeated, group)]");
  ASSERT_TRUE(as_group.ok());
  EXPECT_NE(as_group->group(), nullptr);
  EXPECT_EQ(as_group->tags(), std::vector<uint32_t>{1});

  // What both kinds share: the type's own default, a borrowed field for debug output, and no
  // accessor methods.
  for (const Result<Field> *f : {&as_message, &as_group}) {
    EXPECT_EQ(print_tokens((*f)->default_value()),
              testing::canonical("::core::default::Default::default()"));
    EXPECT_EQ(print_tokens((*f)->debug(testing::tokens("self.a"))), testing::canonical("&self.a"));
    EXPECT_FALSE((*f)->methods(testing::tokens("a")).has_value());
  }

  // The message kind takes `group` for an unknown item before the group kind is asked.
  const Result<Field> both = field(R"(#[quelt(group, message, tag = "2")])");
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(both.error().message(), "unknown attribute for message field: Word(group)");

  // ... and refuses a second `boxed` in its own words even on a group field.
  const Result<Field> boxed = field("#[quelt(group, boxed, boxed)]");
  ASSERT_FALSE(boxed.ok());
  EXPECT_EQ(boxed.error().message(), "duplicate boxed attribute");

  // The group kind's own error must get through here. An untagged group variant does not end in
  // the general "no type attribute for oneof field".
  const Result<Field> variant = Field::new_oneof(testing::field_attrs("#[quelt(group)]"));
  ASSERT_FALSE(variant.ok());
  EXPECT_EQ(variant.error().message(), "group field is missing a tag attribute");
}

// One label's four pieces, given `self.a` (`value` for merge).
struct Code {
  // The expected Rust text of each piece. `encode` is written as statements, the other three as
  // expressions.
  const char *encode, *merge, *encoded_len, *clear;
};

template <typename F>
void expect_code(Label label, const Code &code) {
  // The record is filled in by hand, without any attributes, so these tests depend on the
  // templates alone. Tag 7 must show up as `7u32` in the generated calls.
  F f;
  f.label = label;
  f.tag = 7;
  const TokenStream self_a = testing::tokens("self.a");
  const std::string what(label.as_str());
  EXPECT_EQ(print_tokens(f.encode(self_a)), testing::canonical(code.encode)) << what;
  EXPECT_EQ(print_tokens(f.merge(testing::tokens("value"))), testing::canonical(code.merge))
      << what;
  EXPECT_EQ(print_tokens(f.encoded_len(self_a)), testing::canonical(code.encoded_len)) << what;
  EXPECT_EQ(print_tokens(f.clear(self_a)), testing::canonical(code.clear)) << what;
}

TEST(MessageField, Code) {
  // An absent message writes nothing and adds 0 to the length, and `take()` clears the field by
  // leaving None behind.
  expect_code<message::Field>(
      Label::Optional,
      {"if let ::core::option::Option::Some(ref msg) = self.a {"
       "  __q::message::encode(7u32, msg, buf);"
       "}",
       "__q::message::merge_optional(wire_type, value, buf, ctx)",
       "self.a.as_ref().map_or(0, |msg| __q::message::encoded_len(7u32, msg))", "self.a.take()"});
  // There is no Option to test, so the field is written whatever it holds. Clearing has to reset
  // the message in place, because it cannot be made absent.
  expect_code<message::Field>(Label::Required, {"__q::message::encode(7u32, &self.a, buf);",
                                                "__q::message::merge(wire_type, value, buf, ctx)",
                                                "__q::message::encoded_len(7u32, &self.a)",
                                                "::quelt::Message::clear(&mut self.a)"});
  // Each element is written as its own record under the same tag, so encoding needs a loop, while
  // the length comes from one call over the whole list.
  expect_code<message::Field>(
      Label::Repeated, {"for msg in &self.a { __q::message::encode(7u32, msg, buf); }",
                        "__q::message::merge_repeated(wire_type, value, buf, ctx)",
                        "__q::message::encoded_len_repeated(7u32, &self.a)", "self.a.clear()"});
}

// The group's merge calls take the decoded tag first.
TEST(GroupField, Code) {
  // The `tag` in merge is a variable in the surrounding generated code, not this field's 7. Apart
  // from that argument and the module name, the templates match the message kind's.
  expect_code<group::Field>(
      Label::Optional,
      {"if let ::core::option::Option::Some(ref msg) = self.a {"
       "  __q::group::encode(7u32, msg, buf);"
       "}",
       "__q::group::merge_optional(tag, wire_type, value, buf, ctx)",
       "self.a.as_ref().map_or(0, |msg| __q::group::encoded_len(7u32, msg))", "self.a.take()"});
  expect_code<group::Field>(Label::Required, {"__q::group::encode(7u32, &self.a, buf);",
                                              "__q::group::merge(tag, wire_type, value, buf, ctx)",
                                              "__q::group::encoded_len(7u32, &self.a)",
                                              "::quelt::Message::clear(&mut self.a)"});
  expect_code<group::Field>(Label::Repeated,
                            {"for msg in &self.a { __q::group::encode(7u32, msg, buf); }",
                             "__q::group::merge_repeated(tag, wire_type, value, buf, ctx)",
                             "__q::group::encoded_len_repeated(7u32, &self.a)", "self.a.clear()"});
}

TEST(NestedField, BoxedChangesNothing) {
  for (const KindUnderTest &kind : kKinds) {
    // Both lists carry tag 1, so the inferred 7 plays no part in the comparison.
    const std::string plain = with_kind("$kind, repeated, tag = 1", kind.word);
    const std::string boxed = with_kind("$kind, boxed, repeated, tag = 1", kind.word);
    EXPECT_EQ(kind.read(items(plain), 7), kind.read(items(boxed), 7)) << kind.word;
  }
  // The star takes the optional out of a temporary Result, and `plain` keeps its own copy after
  // that Result is gone.
  const std::optional<message::Field> plain = *message::Field::new_field(items("message"), 2);
  const std::optional<message::Field> boxed =
      *message::Field::new_field(items("message, boxed"), 2);
  // Must be an ASSERT, since both optionals are dereferenced right after it.
  ASSERT_TRUE(plain && boxed);
  const TokenStream self_a = testing::tokens("self.a");
  // Compares the two outputs with each other; the exact text is the business of the MessageField
  // test above.
  EXPECT_EQ(print_tokens(plain->encode(self_a)), print_tokens(boxed->encode(self_a)));
}

// A oneof variant's value is `*value` when it is encoded.
TEST(NestedField, OneofVariantEncodesThroughTheReference) {
  const std::optional<message::Field> variant =
      *message::Field::new_oneof(items("message, tag = 2"));
  ASSERT_TRUE(variant);
  // The template borrows whatever expression it is given, so `*value` turns into `&*value`. The
  // variant's required label selects the direct call, with no check for Some around it.
  EXPECT_EQ(print_tokens(variant->encode(testing::tokens("*value"))),
            testing::canonical("__q::message::encode(2u32, &*value, buf);"));
}

}  // namespace
}  // namespace quelt
