/*
 * Tests the helpers that read quelt attributes, from the single item up to the whole attribute
 * list. A reader such as tag_attr takes one parsed item and gives a value, no value when the item
 * has another key, or an error when the key is right but the rest is not; outcome turns these
 * three answers into one string for the tables. The setters are then tested for refusing a second
 * setting, and quelt_attrs for gathering the items of several attributes into one list.
 */
#include "field/attrs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "syntax/declaration.h"
#include "syntax/meta.h"
#include "test_util.h"

namespace quelt {
namespace {

// One reader case: the item as written, and what the reader answers, rendered by `outcome`.
struct Case {
  // Source text of a single item, except in the quelt_attrs table, where it is a whole run of
  // attributes.
  const char *item;
  // A value as debug_string prints it, kNoValue, or the full error message.
  const char *outcome;
};

constexpr const char *kNoValue = "no value";

// ADD_FAILURE is used because the ASSERT macros return without a value and would not compile here.
// The empty Meta lets the remaining rows of a table run.
Meta item(const char *text) {
  Result<Meta> meta = parse_meta(testing::tokens(text));
  if (!meta.ok()) ADD_FAILURE() << "test item does not parse: " << text;
  return meta.ok() ? std::move(meta).value() : Meta{};
}

template <typename T>
std::string outcome(const Result<std::optional<T>> &r) {
  // The error has to be ruled out first, since the optional can be reached only through a
  // successful result.
  if (!r.ok()) return r.error().message();
  return r->has_value() ? debug_string(**r) : kNoValue;
}

TEST(TagAttr, Table) {
  // A string takes decimal digits with at most one leading plus and is not trimmed, so "0x5" and "
  // 5" fail, while the literal forms 0x1f and 5u8 are read as Rust numbers. The range is that of
  // uint32_t: 4294967295 passes and 4294967296 is too large. Zero passes at this level. Errors in
  // the number give the digit or range message; errors in the form print the whole item.
  const Case cases[] = {
      {R"(tag = "5")", "5"},
      {"tag = 5", "5"},
      {"tag(5)", "5"},
      {R"(tag = "+5")", "5"},
      {"tag = 5u8", "5"},
      {"tag = 0x1f", "31"},
      {R"(tag = "0")", "0"},
      {R"(tag = "4294967295")", "4294967295"},
      {R"(tag = " 5")", "invalid digit found in string"},
      {R"(tag = "5 ")", "invalid digit found in string"},
      {R"(tag = "-5")", "invalid digit found in string"},
      {R"(tag = "+")", "invalid digit found in string"},
      {R"(tag = "1, 2")", "invalid digit found in string"},
      {R"(tag = "0x5")", "invalid digit found in string"},
      {R"(tag = "")", "cannot parse integer from empty string"},
      {R"(tag = "4294967296")", "number too large to fit in target type"},
      {"tag = 4294967296", "number too large to fit in target type"},
      {"tag(99999999999999999999)", "number too large to fit in target type"},
      // Digits are read left to right: the overflow comes before the letter.
      {R"(tag = "99999999999x")", "number too large to fit in target type"},
      {"tag(5, 6)", "invalid tag attribute: List(tag(5, 6))"},
      {"tag()", "invalid tag attribute: List(tag())"},
      {R"(tag("5"))", R"(invalid tag attribute: List(tag("5")))"},
      {"tag(five)", "invalid tag attribute: List(tag(five))"},
      {"tag = 1.5", "invalid tag attribute: NameValue(tag = 1.5)"},
      {"tag = true", "invalid tag attribute: NameValue(tag = true)"},
      {"tag", "invalid tag attribute: Word(tag)"},
      {R"(tags = "5")", kNoValue},
      {R"(a::tag = "5")", kNoValue},
      {R"(::tag = "5")", kNoValue},
      {"int32", kNoValue},
  };
  for (const Case &c : cases) EXPECT_EQ(outcome(tag_attr(item(c.item))), c.outcome) << c.item;
}

TEST(TagsAttr, Table) {
  // Pieces of a string are trimmed here, unlike a single tag. Order and repeats are kept, as in
  // [9, 4] and [3, 3]. A trailing comma is fine in list form but leaves an empty last piece in a
  // string, which is an error. Elements are read left to right, so in `tags(4294967296, "2")` the
  // overflow is reported before the string.
  const Case cases[] = {
      {R"(tags = "1, 2,3")", "[1, 2, 3]"},
      {R"(tags = "9, 4")", "[9, 4]"},
      {R"(tags = "3, 3")", "[3, 3]"},
      {R"(tags = " 7 ")", "[7]"},
      {"tags = \"\t7\xC2\xA0\"", "[7]"},  // white space beyond ASCII, as `str::trim` sees it
      {R"(tags = "+1")", "[1]"},
      {"tags(1, 2)", "[1, 2]"},
      {"tags(1, 0x2, 3u64,)", "[1, 2, 3]"},
      {"tags()", "[]"},
      {R"(tags = "1,,2")", "cannot parse integer from empty string"},
      {R"(tags = "1,2,")", "cannot parse integer from empty string"},
      {R"(tags = "")", "cannot parse integer from empty string"},
      {R"(tags = "1 2")", "invalid digit found in string"},
      {R"(tags = "1, x")", "invalid digit found in string"},
      {R"(tags = "1, 4294967296")", "number too large to fit in target type"},
      {R"(tags(4294967296, "2"))", "number too large to fit in target type"},
      {R"(tags(1, "2"))", R"(invalid tag attribute: List(tags(1, "2")))"},
      {"tags(1, two)", "invalid tag attribute: List(tags(1, two))"},
      {"tags = 1", "invalid tag attribute: NameValue(tags = 1)"},
      {"tags", "invalid tag attribute: Word(tags)"},
      {R"(tag = "1")", kNoValue},
  };
  for (const Case &c : cases) EXPECT_EQ(outcome(tags_attr(item(c.item))), c.outcome) << c.item;
}

TEST(BoolAttr, Table) {
  // The bare word means true. A string must be exactly `true` or `false`, with no trimming or
  // change of case, and is accepted after `=` but not in parentheses. A wrong word in a string has
  // its own message; any other form gets the general one.
  const Case cases[] = {
      {"packed", "true"},
      {"packed = true", "true"},
      {R"(packed = "true")", "true"},
      {"packed(true)", "true"},
      {"packed = false", "false"},
      {R"(packed = "false")", "false"},
      {"packed(false)", "false"},
      {R"(packed = "TRUE")", "provided string was not `true` or `false`"},
      {R"(packed = "yes")", "provided string was not `true` or `false`"},
      {R"(packed = " true")", "provided string was not `true` or `false`"},
      {R"(packed = "")", "provided string was not `true` or `false`"},
      {"packed = 1", "invalid packed attribute"},
      {"packed = b\"true\"", "invalid packed attribute"},
      {"packed(true, false)", "invalid packed attribute"},
      {"packed()", "invalid packed attribute"},
      {R"(packed("true"))", "invalid packed attribute"},
      {"packed(yes)", "invalid packed attribute"},
      {"packed(packed)", "invalid packed attribute"},
      {"boxed", kNoValue},
      {"a::packed", kNoValue},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(outcome(bool_attr("packed", item(c.item))), c.outcome) << c.item;
  }
}

// The answer is a plain bool, so `message = true` is simply not a match and raises no error here.
// The raw identifier `r#message` does not match either.
TEST(WordAttr, OnlyTheBareWordOfItsKey) {
  EXPECT_TRUE(word_attr("message", item("message")));
  for (const char *other : {"message = true", "message()", "message(true)", "boxed", "a::message",
                            "::message", "r#message"}) {
    EXPECT_FALSE(word_attr("message", item(other))) << other;
  }
}

TEST(Label, WordsAndRenderings) {
  std::vector<std::string> words;
  for (const Label label : Label::variants()) words.emplace_back(label.as_str());
  EXPECT_EQ(words, (std::vector<std::string>{"optional", "required", "repeated"}));

  // Label::from_attr has no error answer: `optional = true` counts as no label, just like a word
  // with another meaning, and case matters.
  const Case cases[] = {
      {"optional", "optional"},      {"required", "required"}, {"repeated", "repeated"},
      {"optional = true", kNoValue}, {"repeated()", kNoValue}, {"Optional", kNoValue},
      {"a::optional", kNoValue},     {"packed", kNoValue},
  };
  for (const Case &c : cases) {
    const std::optional<Label> label = Label::from_attr(item(c.item));
    EXPECT_EQ(label ? debug_string(*label) : kNoValue, c.outcome) << c.item;
  }
}

TEST(SetOption, KeepsTheFirstValueAndNamesBothInOrder) {
  std::optional<uint32_t> tag;
  ASSERT_TRUE(set_option(tag, 3, "duplicate tag attributes").ok());
  // The refused 2 must leave the stored 3 in place, which is checked after the message.
  const Status second = set_option(tag, 2, "duplicate tag attributes");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message(), "duplicate tag attributes: 3 and 2");
  EXPECT_EQ(tag, 3u);

  std::optional<Label> label;
  ASSERT_TRUE(set_option(label, Label::Optional, "duplicate label attributes").ok());
  EXPECT_EQ(set_option(label, Label::Repeated, "duplicate label attributes").error().message(),
            "duplicate label attributes: optional and repeated");

  // For an optional<bool> the value does not matter, only whether one is there, so false after
  // true is a duplicate and not an override.
  std::optional<bool> packed;
  ASSERT_TRUE(set_option(packed, true, "duplicate packed attributes").ok());
  EXPECT_EQ(set_option(packed, false, "duplicate packed attributes").error().message(),
            "duplicate packed attributes: true and false");

  // An empty list is still a value: the braces stand for an empty vector, printed as [], and not
  // for an absent one.
  std::optional<std::vector<uint32_t>> tags;
  ASSERT_TRUE(set_option(tags, {1, 2}, "duplicate tags attributes").ok());
  EXPECT_EQ(set_option(tags, {}, "duplicate tags attributes").error().message(),
            "duplicate tags attributes: [1, 2] and []");

  std::optional<Meta> meta;
  ASSERT_TRUE(set_option(meta, item("a = 1"), "twice").ok());
  EXPECT_EQ(set_option(meta, item("b(c)"), "twice").error().message(),
            "twice: NameValue(a = 1) and List(b(c))");
}

// A plain bool has no separate unset state, so false means not yet seen and true makes the next
// call fail. With no values to tell apart, the message is used as given.
TEST(SetBool, SecondSettingFailsWithTheMessageAlone) {
  bool flag = false;
  ASSERT_TRUE(set_bool(flag, "duplicate boxed attribute").ok());
  EXPECT_TRUE(flag);
  const Status again = set_bool(flag, "duplicate boxed attribute");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message(), "duplicate boxed attribute");
}

TEST(QueltAttrs, Table) {
  // Items are joined in written order across attributes. The skipped attributes include
  // `quelt::x(1 + 2)` and `r#quelt(1 + 2)`, whose contents would not parse, which shows that the
  // name is checked before the contents are read. With several bad items the first is reported,
  // "x" and not 2, and the good items before it are not returned.
  const Case cases[] = {
      {R"(#[quelt(int32, tag = "1")] #[quelt(optional)])",
       R"([Word(int32), NameValue(tag = "1"), Word(optional)])"},
      {R"(#[quelt(int32)] #[quelt(tag = "1")])", R"([Word(int32), NameValue(tag = "1")])"},
      {"#[quelt(packed(true), tags(1, 2),)]", "[List(packed(true)), List(tags(1, 2))]"},
      {"#[quelt()]", "[]"},
      {"", "[]"},
      // Other attributes, and `quelt` not in list form, contribute nothing.
      {R"(#[quelt = "int32"] #[quelt] #[other(int32)] /// docs
          #[doc = "more"] #[serde(with = 1 + 2)] #[quelt::x(1 + 2)] #[r#quelt(1 + 2)])",
       "[]"},
      {R"(#[quelt("int32")])", R"(invalid quelt attribute: Lit("int32"))"},
      {"#[quelt(int32, 5)]", "invalid quelt attribute: Lit(5)"},
      {R"(#[quelt(int32)] #[quelt(tag = "1", "x", 2)])", R"(invalid quelt attribute: Lit("x"))"},
      // A quelt attribute that does not read is refused, not skipped.
      {"#[quelt(tag = 1 + 2)]", "invalid quelt attribute: expected `,`, found `+`"},
      {"#[quelt(int32)] #[quelt(tag = -1)]",
       "invalid quelt attribute: expected literal, found `-`"},
      {"#[quelt(int32) extra]", "invalid quelt attribute: unexpected `extra` after the list"},
  };
  for (const Case &c : cases) {
    Result<std::vector<Meta>> items = quelt_attrs(testing::field_attrs(c.item));
    EXPECT_EQ(items.ok() ? debug_string(*items) : items.error().message(), c.outcome) << c.item;
    if (!items.ok()) {
      // The parser's text is already part of the one message, so no cause may be chained, which
      // would print it as a separate part.
      EXPECT_EQ(items.error().cause(), nullptr) << c.item;
    }
  }
}

}  // namespace
}  // namespace quelt
