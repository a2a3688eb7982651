/*
 * Checks what the field model answers when no field kind claims the attributes, and that an error
 * in reading them comes back as it was. Attribute text goes through testing::field_attrs into
 * Field::new_field or Field::new_oneof, whose fallback messages differ by "for oneof field".
 */
#include "field/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/declaration.h"
#include "test_util.h"

namespace quelt {
namespace {

// Fields that no kind takes, in a message and in a oneof enum.
TEST(Field, WithoutTypeWordsNoKindTakesTheField) {
  for (const char *attrs : {
           "",
           "#[quelt()]",
           "#[quelt]",
           R"(#[quelt = "int32"])",
           "#[other(int32)] /// docs",
           R"(#[quelt(tag = "1")])",
       }) {
    const Result<Field> field = Field::new_field(testing::field_attrs(attrs), 1);
    ASSERT_FALSE(field.ok()) << attrs;
    EXPECT_EQ(field.error().message(), "no type attribute") << attrs;
    // The fallback error stands alone, with no lower error kept as its cause.
    EXPECT_EQ(field.error().cause(), nullptr) << attrs;

    const Result<Field> variant = Field::new_oneof(testing::field_attrs(attrs));
    ASSERT_FALSE(variant.ok()) << attrs;
    EXPECT_EQ(variant.error().message(), "no type attribute for oneof field") << attrs;
  }
}

// A oneof enum's variant is never a oneof field itself.
TEST(Field, OneofAttributesOnAVariantFindNoKind) {
  const Result<Field> variant =
      Field::new_oneof(testing::field_attrs(R"(#[quelt(oneof = "Shape", tags = "1, 2")])"));
  ASSERT_FALSE(variant.ok());
  EXPECT_EQ(variant.error().message(), "no type attribute for oneof field");
}

TEST(Field, AttributeErrorsPassUnchanged) {
  // The first attribute names a type, but the string literal in the second fails the whole
  // reading, so neither constructor may settle for the int32.
  const std::vector<Attribute> attrs = testing::field_attrs(R"(#[quelt(int32)] #[quelt("int32")])");
  for (const Result<Field> &field : {Field::new_field(attrs, 1), Field::new_oneof(attrs)}) {
    ASSERT_FALSE(field.ok());
    EXPECT_EQ(field.error().message(), R"(invalid quelt attribute: Lit("int32"))");
    EXPECT_EQ(field.error().cause(), nullptr);
  }
}

}  // namespace
}  // namespace quelt
