/*
 * Checks how a struct field's quelt attributes are read as a oneof field and which Rust code the
 * result generates. Attribute text becomes a list of Meta items through quelt_attrs, and the
 * kind's new_field turns that list into an Error, an empty optional or a record. The reading test
 * compares one line of text per outcome, while the others print the record's generated tokens and
 * compare them with expected code put in the same spacing by testing::canonical. The last two
 * tests enter through the general field model and the declaration parser, to show that messages,
 * tag order and token ids survive those layers.
 */
#include "field/oneof/oneof.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/attrs.h"
#include "field/field.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

namespace oneof = field::oneof;

// Stands for a success that holds no field, so that this outcome can share a column with records
// and Error messages.
constexpr const char *kNotOneof = "not a oneof field";

// What the oneof kind answers for a struct field with `attrs`: the Error, no field, or the
// record as `<path> <tags>`.
std::string read(const std::string &attrs) {
  // A failure at this stage gets a prefix of its own, so attribute text that does not parse cannot
  // be taken for a message of the oneof kind.
  const Result<std::vector<Meta>> items = quelt_attrs(testing::field_attrs(attrs));
  if (!items.ok()) return "attributes do not read: " + items.error().message();
  const Result<std::optional<oneof::Field>> field = oneof::Field::new_field(*items);
  // The Result has to be checked before the optional inside it is looked at, because a failed
  // Result holds no optional.
  if (!field.ok()) return field.error().message();
  if (!field->has_value()) return kNotOneof;
  return (*field)->ty.to_string() + " " + debug_string((*field)->tags);
}

// The string form of `oneof` takes a whole path, with generic arguments if need be, while the list
// form takes exactly one identifier, raw or not. So `oneof = "super::inner::Shape"` reads and
// `oneof(a::Shape)` is refused. The order of the items, or their spread over two attributes, makes
// no difference to the record.
TEST(OneofField, Reading) {
  struct Case {
    const char *attrs;
    // The whole text must match. An item of the wrong shape is quoted in its debug form, as in
    // `Word(oneof)`, whereas a list with one unsuitable entry gets the message about identifiers.
    const char *outcome;
  };
  // Rows with two faults fix which one is reported: items are read as written and the first bad
  // one ends the reading. `oneof = 5, tags` fails on `oneof`, and `tags = "1,,2", oneof = 5` fails
  // on the empty number between the commas.
  const Case cases[] = {
      {R"(#[quelt(oneof = "Shape", tags = "4, 5, 6")])", "Shape [4, 5, 6]"},
      {R"(#[quelt(oneof = "super::inner::Shape", tags = "1")])", "super::inner::Shape [1]"},
      {R"(#[quelt(oneof = "::a::Shape<'a, T>", tags(1, 2))])", "::a::Shape<'a, T> [1, 2]"},
      {R"(#[quelt(oneof(Shape), tags = "1")])", "Shape [1]"},
      {R"(#[quelt(oneof(r#Shape), tags = "1")])", "r#Shape [1]"},
      {R"(#[quelt(tags = "1, 2", oneof = "Shape")])", "Shape [1, 2]"},
      {R"(#[quelt(tags = "9, 4")] #[quelt(oneof = "Shape")])", "Shape [9, 4]"},
      // Repeats and an empty list are the message derivation's to refuse.
      {R"(#[quelt(oneof = "Shape", tags = "3, 3")])", "Shape [3, 3]"},
      {R"(#[quelt(oneof = "Shape", tags())])", "Shape []"},

      // Without `oneof` the field is not this kind's, whatever else it carries.
      {R"(#[quelt(tags = "1, 2")])", kNotOneof},
      {R"(#[quelt(tags = "1", tag = "2", int32)])", kNotOneof},
      {"#[quelt(message)]", kNotOneof},
      {R"(#[quelt(a::oneof = "Shape", tags = "1")])", kNotOneof},

      {R"(#[quelt(oneof(a::Shape), tags = "1")])",
       "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof(::Shape), tags = "1")])",
       "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof("Shape"), tags = "1")])",
       "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof(x = "Shape"), tags = "1")])",
       "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof(Shape(1)), tags = "1")])",
       "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof(fn), tags = "1")])", "invalid oneof attribute: item must be an identifier"},
      {R"(#[quelt(oneof(Shape, Other), tags = "1")])",
       "invalid oneof attribute: List(oneof(Shape, Other))"},
      {R"(#[quelt(oneof(), tags = "1")])", "invalid oneof attribute: List(oneof())"},
      {R"(#[quelt(oneof, tags = "1")])", "invalid oneof attribute: Word(oneof)"},
      {R"(#[quelt(oneof = 5, tags = "1")])", "invalid oneof attribute: NameValue(oneof = 5)"},
      {R"(#[quelt(oneof = b"Shape", tags = "1")])",
       R"(invalid oneof attribute: NameValue(oneof = b"Shape"))"},
      // The whole string must be one path.
      {R"(#[quelt(oneof = "", tags = "1")])",
       R"(invalid path "": unexpected end of input, expected identifier)"},
      {R"(#[quelt(oneof = "a::", tags = "1")])",
       R"(invalid path "a::": unexpected end of input, expected identifier)"},
      {R"(#[quelt(oneof = "Shape; fn f() {}", tags = "1")])",
       R"(invalid path "Shape; fn f() {}": unexpected `;` after the path)"},
      {R"(#[quelt(oneof = "1", tags = "1")])",
       R"(invalid path "1": expected identifier, found `1`)"},

      {R"(#[quelt(oneof = "A", oneof(B), tags = "1")])", "duplicate oneof attribute: A and B"},
      {R"(#[quelt(oneof = "Shape", tags = "1", tags(2, 3))])",
       "duplicate tags attributes: [1] and [2, 3]"},
      // The reading loop runs before the kind decides: these refuse the field without `oneof`.
      {R"(#[quelt(tags = "1", tags = "2")])", "duplicate tags attributes: [1] and [2]"},
      {R"(#[quelt(int32, tags = 5)])", "invalid tag attribute: NameValue(tags = 5)"},
      {"#[quelt(oneof = 5, tags)]", "invalid oneof attribute: NameValue(oneof = 5)"},
      {R"(#[quelt(tags = "1,,2", oneof = 5)])", "cannot parse integer from empty string"},

      {R"(#[quelt(oneof = "Shape")])", "oneof field is missing a tags attribute"},
      {R"(#[quelt(oneof = "Shape", tags = "1", tag = "2")])",
       R"(unknown attribute for message field: NameValue(tag = "2"))"},
      // Unknown items are reported before the missing tags.
      {R"(#[quelt(optional, oneof = "Shape", boxed)])",
       "unknown attributes for message field: [Word(optional), Word(boxed)]"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.attrs), c.outcome) << c.attrs;
}

// The code for encode and clear does not name the enum, so one expected text serves every row. The
// code for merge and encoded_len puts the enum's path in an expression, which is why those two
// have columns.
TEST(OneofField, Pieces) {
  struct Case {
    const char *ty;
    const char *merge, *encoded_len;
  };
  const Case cases[] = {
      {"Shape", "Shape::merge(value, tag, wire_type, buf, ctx)",
       "self.shape.as_ref().map_or(0, Shape::encoded_len)"},
      {"super::inner::Shape", "super::inner::Shape::merge(value, tag, wire_type, buf, ctx)",
       "self.shape.as_ref().map_or(0, super::inner::Shape::encoded_len)"},
      // Generic arguments take the turbofish in expression position (the `>` that ends a path
      // parsed from a string is not joined to the `::` after it).
      {"::a::Shape<'a, T>", "::a::Shape::<'a, T> ::merge(value, tag, wire_type, buf, ctx)",
       "self.shape.as_ref().map_or(0, ::a::Shape::<'a, T> ::encoded_len)"},
      {"a::<u8>::Shape::<T>", "a::<u8>::Shape::<T> ::merge(value, tag, wire_type, buf, ctx)",
       "self.shape.as_ref().map_or(0, a::<u8>::Shape::<T> ::encoded_len)"},
  };
  for (const Case &c : cases) {
    // The path goes into the string form because the list form would refuse anything longer than
    // one identifier. The tags item is there because new_field fails without it.
    const Result<std::vector<Meta>> items = quelt_attrs(
        testing::field_attrs(std::string("#[quelt(oneof = \"") + c.ty + "\", tags = \"1\")]"));
    ASSERT_TRUE(items.ok());
    const Result<std::optional<oneof::Field>> field = oneof::Field::new_field(*items);
    // This has to stop the test rather than just record a failure, since the next line
    // dereferences both the Result and the optional.
    ASSERT_TRUE(field.ok() && field->has_value()) << c.ty;
    const oneof::Field &f = **field;
    const TokenStream self_field = testing::tokens("self.shape");
    // The generated pattern binds with `ref`, so the value is borrowed and stays in the struct,
    // and an unset field writes nothing.
    EXPECT_EQ(print_tokens(f.encode(self_field)),
              testing::canonical("if let ::core::option::Option::Some(ref oneof) = self.shape {"
                                 "  oneof.encode(buf)"
                                 "}"));
    // Merge is given the tokens of the value to fill, not those of the field. The names tag,
    // wire_type, buf and ctx are fixed in its output, so the generated code must stand where they
    // are in scope.
    EXPECT_EQ(print_tokens(f.merge(testing::tokens("value"))), testing::canonical(c.merge)) << c.ty;
    EXPECT_EQ(print_tokens(f.encoded_len(self_field)), testing::canonical(c.encoded_len)) << c.ty;
    EXPECT_EQ(print_tokens(f.clear(self_field)), testing::canonical("self.shape.take()"));
  }
}

// The second argument of Field::new_field, 1 here, does not turn up in the tags: the field keeps 9
// and 4, in the order written.
TEST(OneofField, ThroughTheFieldModel) {
  const Result<Field> field =
      Field::new_field(testing::field_attrs(R"(#[quelt(oneof = "Shape", tags = "9, 4")])"), 1);
  ASSERT_TRUE(field.ok()) << field.error().message();
  // A non-null pointer shows that the general model settled on the oneof kind.
  EXPECT_NE(field->oneof(), nullptr);
  EXPECT_EQ(field->tags(), (std::vector<uint32_t>{9, 4}));
  EXPECT_EQ(print_tokens(field->default_value()),
            testing::canonical("::core::default::Default::default()"));
  EXPECT_EQ(print_tokens(field->debug(testing::tokens("self.shape"))),
            testing::canonical("&self.shape"));
  EXPECT_FALSE(field->methods(testing::tokens("shape")).has_value());

  // The oneof kind's Errors pass unchanged, also for a field that no kind would take.
  const Result<Field> twice =
      Field::new_field(testing::field_attrs(R"(#[quelt(tags = "1", tags = "2")])"), 1);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().message(), "duplicate tags attributes: [1] and [2]");
  // Without a cause, the message is the kind's own and was not wrapped in a context Error by the
  // general model.
  EXPECT_EQ(twice.error().cause(), nullptr);
}

// Every token of `stream` numbered as the bridge numbers input tokens.
TokenStream numbered(const TokenStream &stream, uint32_t &next) {
  TokenStream out;
  // Each token is copied, so the input stays as it was. A group takes its number before its
  // contents do: starting from 0, `a (b) c` gives a 0, the group 1, b 2 and c 3.
  for (TokenTree t : stream) {
    t.id = next++;
    // The recursion advances the same counter through the reference, so an id inside a group is
    // not used again after it.
    if (t.is_group()) t.stream = Shared<TokenStream>::make(numbered(t.contents(), next));
    out.push_back(std::move(t));
  }
  return out;
}

// The enum's name written as an item keeps its input token, so compiler errors about the enum
// point at the attribute.
TEST(OneofField, ListFormKeepsTheNamesToken) {
  uint32_t next = 0;
  const Result<Declaration> decl = parse_declaration(
      numbered(testing::tokens(R"(struct S { #[quelt(oneof(Shape), tags = "1")] a: u8 })"), next));
  ASSERT_TRUE(decl.ok());
  const Result<std::vector<Meta>> items = quelt_attrs(decl->fields.fields[0].attrs);
  ASSERT_TRUE(items.ok());
  const Result<std::optional<oneof::Field>> field = oneof::Field::new_field(*items);
  ASSERT_TRUE(field.ok() && field->has_value());
  // The generated merge call starts with the enum's path, so its first token is the `Shape`
  // written in the attribute.
  const TokenStream merge = (*field)->merge(testing::tokens("value")).to_tokens();
  ASSERT_TRUE(merge.front().is_word("Shape"));
  // Having any id is enough here; a name rebuilt from text would carry kNoTokenId.
  EXPECT_NE(merge.front().id, kNoTokenId);
}

}  // namespace
}  // namespace quelt
