/*
 * Checks how map attributes are read into a field record and what code that record generates.
 * Helpers turn attribute text into items and a reading into one comparable line, so tables can
 * hold records, refusals and "not a map" side by side. The reading is tested on the map kind
 * itself, then through the general field model, which asks several kinds in turn. Later tests
 * build a valid record from attribute text and compare its encode, merge, length, clear, debug and
 * accessor code with expected Rust.
 */
#include "field/map/map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/accessors.h"
#include "field/attrs.h"
#include "field/field.h"
#include "syntax/builder.h"
#include "syntax/literal.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt::field::map {
namespace {

// Stands for a reading that succeeded but found no map field. That differs from an error: the
// attributes may still belong to another kind of field.
constexpr const char *kNoRecord = "no record";

// The items of several attributes come back as one list, which is why a tag may stand in an
// attribute of its own. If the text cannot be read, the failure is recorded and an empty list
// returned. That list would read as "no record", but the test fails all the same, even where that
// outcome is expected.
std::vector<Meta> items(const std::string &attrs) {
  Result<std::vector<Meta>> r = quelt_attrs(testing::field_attrs(attrs));
  if (!r.ok()) ADD_FAILURE() << "test attributes do not read: " << attrs;
  return r.ok() ? std::move(r).value() : std::vector<Meta>{};
}

// A record as one line: `BTreeMap<int64, Message> @2`.
std::string outcome(const Result<std::optional<Field>> &r) {
  // The error is tested first because a failed result holds no optional to look into.
  if (!r.ok()) return r.error().message();
  if (!r->has_value()) return kNoRecord;
  // The first star opens the Result and the second the optional, so both checks above must come
  // before it.
  const Field &f = **r;
  // The tag printed is the final one, whether it was written in the attributes or inferred.
  return debug_string(f.map_ty) + "<" + scalar::debug_string(f.key_ty) + ", " +
         debug_string(f.value_ty) + "> @" + std::to_string(f.tag);
}

// The fields are used more loosely than they are named: KeyAndValueText puts bare type text in
// attrs, not a whole attribute. The outcome is either a printed record or type, or the exact error
// message.
struct Case {
  const char *attrs;
  const char *outcome;
};

// What `new_field` makes of a field's attributes, with 7 as the inferred tag.
TEST(MapField, Reading) {
  // The raw strings use the delimiter `-` because attribute text such as `"enumeration(a::Color)"`
  // contains a closing parenthesis followed by a quote, which would end a plain raw string. Items
  // are read from left to right, so order decides the outcome: `map = "i32, x"` is an error when
  // it comes first, but goes unread after `optional`. A string value is split at commas before its
  // types are judged: ",int32" has two parts and fails on an empty key type, while ",," has three
  // and is refused as a whole.
  const Case cases[] = {
      // The three words, both forms; white space around the type words is dropped.
      {R"-(#[quelt(map = "string, int32", tag = "1")])-", "HashMap<string, Scalar(int32)> @1"},
      {R"-(#[quelt(hash_map = "string,int32", tag = 1)])-", "HashMap<string, Scalar(int32)> @1"},
      {R"-(#[quelt(btree_map = "int64, message", tag = "2")])-", "BTreeMap<int64, Message> @2"},
      {R"-(#[quelt(btree_map(int64, message), tag = "2")])-", "BTreeMap<int64, Message> @2"},
      {R"-(#[quelt(map = " bool , bytes ")])-", "HashMap<bool, Scalar(bytes)> @7"},
      {R"-(#[quelt(map = "string, message ")])-", "HashMap<string, Message> @7"},
      {R"-(#[quelt(tag(3), map(sfixed64, double))])-", "HashMap<sfixed64, Scalar(double)> @3"},
      {R"-(#[quelt(map = "uint32, enumeration(a::Color)")])-", "HashMap<uint32, Scalar(enum)> @7"},
      {R"-(#[quelt(map = "string, enumeration<Color>")])-", "HashMap<string, Scalar(enum)> @7"},
      {R"-(#[quelt(map = "sint32, string")] #[quelt(tag = "9")])-",
       "HashMap<sint32, Scalar(string)> @9"},
      // Every key type.
      {R"-(#[quelt(map = "int32, float")])-", "HashMap<int32, Scalar(float)> @7"},
      {R"-(#[quelt(map = "uint64, int32")])-", "HashMap<uint64, Scalar(int32)> @7"},
      {R"-(#[quelt(map = "fixed32, int32")])-", "HashMap<fixed32, Scalar(int32)> @7"},
      {R"-(#[quelt(map = "fixed64, int32")])-", "HashMap<fixed64, Scalar(int32)> @7"},
      {R"-(#[quelt(map = "sfixed32, int32")])-", "HashMap<sfixed32, Scalar(int32)> @7"},
      {R"-(#[quelt(map = "sint64, int32")])-", "HashMap<sint64, Scalar(int32)> @7"},
      // Not a map field: the first foreign item ends the reading, nothing after it is read.
      {R"-(#[quelt(map, tag = "1")])-", kNoRecord},
      {R"-(#[quelt(map = 5, tag = "1")])-", kNoRecord},
      {R"-(#[quelt(optional, map = "i32, string")])-", kNoRecord},
      {R"-(#[quelt(packed, map = "string")])-", kNoRecord},
      {R"-(#[quelt(int32, map = "string, int32")])-", kNoRecord},
      {R"-(#[quelt(map = "string, int32", optional, map = "x, y")])-", kNoRecord},
      {R"-(#[quelt(map = "string, int32", tag = "1", tag = "oops")])-",
       "invalid digit found in string"},
      {R"-(#[quelt(Map = "string, int32")])-", kNoRecord},
      {R"-(#[quelt(r#map = "string, int32")])-", kNoRecord},
      {R"-(#[quelt(quelt::map = "string, int32")])-", kNoRecord},
      {R"-(#[quelt(tag = "1")])-", kNoRecord},
      {"", kNoRecord},
      // Tags, read until the first foreign item.
      {R"-(#[quelt(tag = "1", tag = "2", map = "string, int32")])-",
       "duplicate tag attributes: 1 and 2"},
      {R"-(#[quelt(tag = "x", map = "string, int32")])-", "invalid digit found in string"},
      {R"-(#[quelt(tag, map = "string, int32")])-", "invalid tag attribute: Word(tag)"},
      // The string form.
      {R"-(#[quelt(map = "string")])-", "invalid map attribute: must have key and value types"},
      {R"-(#[quelt(map = "")])-", "invalid map attribute: must have key and value types"},
      {R"-(#[quelt(map = "string, int32, bool")])-",
       R"-(invalid map attribute: NameValue(map = "string, int32, bool"))-"},
      {R"-(#[quelt(map = ",,")])-", R"-(invalid map attribute: NameValue(map = ",,"))-"},
      {R"-(#[quelt(map = ",int32")])-", "invalid type: "},
      // The list form.
      {"#[quelt(map(string))]", "invalid map attribute: must contain key and value types"},
      {"#[quelt(map())]", "invalid map attribute: must contain key and value types"},
      {"#[quelt(map(string, int32, bool))]",
       "invalid map attribute: must contain key and value types"},
      {R"-(#[quelt(map("string", int32))])-", "invalid map attribute: key must be an identifier"},
      {"#[quelt(map(a::string, int32))]", "invalid map attribute: key must be an identifier"},
      {"#[quelt(map(::string, int32))]", "invalid map attribute: key must be an identifier"},
      {"#[quelt(map(string(x), int32))]", "invalid map attribute: key must be an identifier"},
      {"#[quelt(map(string, enumeration(Color)))]",
       "invalid map attribute: value must be an identifier"},
      {"#[quelt(map(string, x = 1))]", "invalid map attribute: value must be an identifier"},
      {"#[quelt(map(string, 5))]", "invalid map attribute: value must be an identifier"},
      {"#[quelt(map(r#string, int32))]", "invalid type: r#string"},
      // Key and value types, the key's first.
      {R"-(#[quelt(map = "i32, string")])-", "invalid type: i32"},
      {R"-(#[quelt(map = "i32, u8")])-", "invalid type: i32"},
      {R"-(#[quelt(map = "float, string")])-", "invalid map key type: float"},
      {R"-(#[quelt(map = "double, string")])-", "invalid map key type: double"},
      {R"-(#[quelt(map = " bytes, string")])-", "invalid map key type:  bytes"},
      {R"-(#[quelt(map = "enumeration(Color), string")])-",
       "invalid map key type: enumeration(Color)"},
      {R"-(#[quelt(map = "string, i32")])-", "invalid map value type:  i32"},
      {R"-(#[quelt(map = "string, messages")])-", "invalid map value type:  messages"},
      {R"-(#[quelt(map = "string, Message")])-", "invalid map value type:  Message"},
      {"#[quelt(map(string, group))]", "invalid map value type: group"},
      {R"-(#[quelt(map = "string, enumeration(1)")])-", "invalid map value type:  enumeration(1)"},
      {R"-(#[quelt(optional, map = "i32, string")] #[quelt(map = "i32, string")])-", kNoRecord},
      // A second map item is read in full before it is a duplicate.
      {R"-(#[quelt(map = "string, int32", btree_map = "string, int32", tag = "1")])-",
       "duplicate map type attribute: (HashMap, string, Scalar(int32)) and "
       "(BTreeMap, string, Scalar(int32))"},
      {R"-(#[quelt(map = "string, message", map(bool, enumeration))])-",
       "invalid map value type: enumeration"},
      {R"-(#[quelt(btree_map = "int32, message", map = "i32, x")])-", "invalid type: i32"},
  };
  for (const Case &c : cases) {
    // The inferred tag 7 is not written in any of the cases, so @7 in an outcome shows that the
    // tag was inferred and another number shows that it was given.
    EXPECT_EQ(outcome(Field::new_field(items(c.attrs), 7)), c.outcome) << c.attrs;
  }
}

// A variant without a tag is not an error at this level: the map kind reports no record and leaves
// the message to its caller. A bad type still is one, and it shows even when the tag is missing as
// well, as in the last case.
TEST(MapField, OneofVariantsInferNoTag) {
  const Case cases[] = {
      {R"-(#[quelt(map = "string, int32", tag = "4")])-", "HashMap<string, Scalar(int32)> @4"},
      {R"-(#[quelt(btree_map(int32, message))])-", kNoRecord},
      {R"-(#[quelt(map = "string, i32")])-", "invalid map value type:  i32"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(outcome(Field::new_oneof(items(c.attrs))), c.outcome) << c.attrs;
  }
}

// The scalar and message kinds, asked first, leave map fields alone, and a map field's Error
// reaches the field model unchanged.
TEST(MapField, ThroughTheFieldModel) {
  // The attribute has no tag, so the 3 passed here must come back as the field's single tag.
  const Result<quelt::Field> field =
      quelt::Field::new_field(testing::field_attrs(R"-(#[quelt(map = "string, int32")])-"), 3);
  ASSERT_TRUE(field.ok()) << field.error().message();
  // A non-null map() shows that the map kind claimed the field, not another kind asked before it.
  EXPECT_NE(field->map(), nullptr);
  EXPECT_EQ(field->tags(), std::vector<uint32_t>{3});
  EXPECT_EQ(print_tokens(field->default_value()), "::core::default::Default::default()");

  // Variants are given no number to fall back on, so the tag has to be in the attribute.
  const Result<quelt::Field> variant = quelt::Field::new_oneof(
      testing::field_attrs(R"-(#[quelt(btree_map(int32, bool), tag = 5)])-"));
  ASSERT_TRUE(variant.ok()) << variant.error().message();
  EXPECT_NE(variant->map(), nullptr);

  // The first two cases hold the same items in opposite order. With `optional` first, the map kind
  // gives no record, no other kind claims the field, and the general message appears. With the map
  // first, its type error is returned before `optional` is reached.
  for (const auto &[attrs, message] : std::vector<std::pair<std::string, std::string>>{
           {R"-(#[quelt(optional, map = "i32, string")])-", "no type attribute"},
           {R"-(#[quelt(map = "i32, string", optional)])-", "invalid type: i32"},
           {R"-(#[quelt(map = "string, int32", tag = "1", tag = "2")])-",
            "duplicate tag attributes: 1 and 2"},
       }) {
    const Result<quelt::Field> refused = quelt::Field::new_field(testing::field_attrs(attrs), 1);
    ASSERT_FALSE(refused.ok()) << attrs;
    EXPECT_EQ(refused.error().message(), message) << attrs;
  }
  // The map kind answers "no record" for this attribute, and the field model turns that into its
  // own message about a missing type.
  const Result<quelt::Field> untagged =
      quelt::Field::new_oneof(testing::field_attrs(R"-(#[quelt(map = "string, int32")])-"));
  ASSERT_FALSE(untagged.ok());
  EXPECT_EQ(untagged.error().message(), "no type attribute for oneof field");
}

TEST(MapTypes, KeyAndValueText) {
  // Two messages separate two faults. Bytes, float and enumeration are scalar types that may not
  // be keys, so they give "invalid map key type". The word message is no scalar type at all and
  // fails earlier, as "invalid type".
  const Case keys[] = {
      {"int32", "int32"},
      {" string ", "string"},
      {"bool", "bool"},
      {"sfixed32", "sfixed32"},
      {"bytes", "invalid map key type: bytes"},
      {"float", "invalid map key type: float"},
      {"enumeration<a::E>", "invalid map key type: enumeration<a::E>"},
      {"message", "invalid type: message"},
      {"", "invalid type: "},
  };
  for (const Case &c : keys) {
    const Result<Ty> ty = key_ty_from_str(c.attrs);
    EXPECT_EQ(ty.ok() ? scalar::debug_string(*ty) : ty.error().message(), c.outcome) << c.attrs;
  }
  // Space around the text is dropped, tabs and line breaks included, but extra words are not:
  // "message x" is refused. Values have one message for every fault here, the empty text included,
  // where a key would say "invalid type".
  const Case values[] = {
      {"double", "Scalar(double)"},
      {" bytes", "Scalar(bytes)"},
      {"enumeration( a::Color )", "Scalar(enum)"},
      {"\tmessage\n", "Message"},
      {"message x", "invalid map value type: message x"},
      {"", "invalid map value type: "},
  };
  for (const Case &c : values) {
    const Result<ValueTy> ty = ValueTy::from_str(c.attrs);
    EXPECT_EQ(ty.ok() ? debug_string(*ty) : ty.error().message(), c.outcome) << c.attrs;
  }
  // The words must match exactly, with no trimming and no regard for the spelling used in debug
  // output: "BTreeMap" prints as a type but is not an attribute word. An unknown word gives
  // nullopt, not an error.
  EXPECT_EQ(MapTy::from_str("map"), MapTy::HashMap);
  EXPECT_EQ(MapTy::from_str("hash_map"), MapTy::HashMap);
  EXPECT_EQ(MapTy::from_str("btree_map"), MapTy::BTreeMap);
  EXPECT_EQ(MapTy::from_str("BTreeMap"), std::nullopt);
  EXPECT_EQ(MapTy::from_str(" map"), std::nullopt);
}

Field field(const std::string &attrs) {
  Result<std::optional<Field>> r = Field::new_field(items(attrs), 1);
  if (!r.ok() || !r->has_value()) {
    ADD_FAILURE() << "not a map field: " << attrs;
    return Field{MapTy::HashMap, Ty::Int32, ValueTy::message(), 1};
  }
  return **r;
}

// Gives the printer's own text, so expected code has to be canonicalised unless it is already
// written in the printer's spacing.
std::string text(const Code &tokens) { return print_tokens(tokens); }

// The four pieces for each value case, as the message derivation asks for them.
TEST(MapCode, EncodeMergeLengthClear) {
  // There is no column for clear, since its text does not depend on key, value or map type.
  struct CodeCase {
    const char *attrs;
    const char *encode, *merge, *encoded_len;
  };
  // The map type picks the module and the key and value types pick the Kind arguments. Encode and
  // encoded_len carry the tag and put & before the map; merge takes a wire type instead and uses
  // its target expression as given. An enumeration travels as int32, and just its merge changes
  // function, to pass `a::Color::default() as i32` for an entry that arrives without a value.
  const CodeCase cases[] = {
      {R"-(#[quelt(map = "string, int32", tag = "1")])-",
       "__q::hash_map::encode_as(__q::string::Kind, "
       "__q::int32::Kind, 1u32, &self.values, buf);",
       "__q::hash_map::merge_as(__q::string::Kind, "
       "__q::int32::Kind, wire_type, value, buf, ctx)",
       "__q::hash_map::encoded_len_as(__q::string::Kind, "
       "__q::int32::Kind, 1u32, &self.values)"},
      {R"-(#[quelt(btree_map = "bool, bytes", tag = "6")])-",
       "__q::btree_map::encode_as(__q::bool::Kind, "
       "__q::bytes::Kind, 6u32, &self.values, buf);",
       "__q::btree_map::merge_as(__q::bool::Kind, "
       "__q::bytes::Kind, wire_type, value, buf, ctx)",
       "__q::btree_map::encoded_len_as(__q::bool::Kind, "
       "__q::bytes::Kind, 6u32, &self.values)"},
      {R"-(#[quelt(map = "int64, message", tag = "4")])-",
       "__q::hash_map::encode_as(__q::int64::Kind, "
       "__q::message::Kind, 4u32, &self.values, buf);",
       "__q::hash_map::merge_as(__q::int64::Kind, "
       "__q::message::Kind, wire_type, value, buf, ctx)",
       "__q::hash_map::encoded_len_as(__q::int64::Kind, "
       "__q::message::Kind, 4u32, &self.values)"},
      // Every entry is written whole: an enumeration value's default matters to decoding only.
      {R"-(#[quelt(btree_map = "uint32, enumeration(a::Color)", tag = "5")])-",
       "__q::btree_map::encode_as(__q::uint32::Kind, "
       "__q::int32::Kind, 5u32, &self.values, buf);",
       "__q::btree_map::merge_as_with_default(__q::uint32::Kind, "
       "__q::int32::Kind, a::Color::default() as i32, wire_type, value, buf, ctx)",
       "__q::btree_map::encoded_len_as(__q::uint32::Kind, "
       "__q::int32::Kind, 5u32, &self.values)"},
  };
  // Parsed once and shared by encode, encoded_len and clear. Merge is given a different expression
  // below, which shows that the code uses its argument and not a fixed name.
  const TokenStream self_values = testing::tokens("self.values");
  for (const CodeCase &c : cases) {
    const Field f = field(c.attrs);
    EXPECT_EQ(text(f.encode(self_values)), testing::canonical(c.encode)) << c.attrs;
    EXPECT_EQ(text(f.merge(testing::tokens("value"))), testing::canonical(c.merge)) << c.attrs;
    EXPECT_EQ(text(f.encoded_len(self_values)), testing::canonical(c.encoded_len)) << c.attrs;
    // Clear is an expression without a semicolon, whereas encode is a complete statement.
    EXPECT_EQ(text(f.clear(self_values)), "self.values.clear()") << c.attrs;
  }
}

TEST(MapCode, DebugPrintsTheMapOrItsEnumerationValuesByName) {
  const TokenStream map = testing::tokens("self.values");
  // Every other map prints through its own `Debug`, byte and message values included.
  for (const char *attrs :
       {R"-(#[quelt(btree_map = "string, int32")])-", R"-(#[quelt(map = "int64, message")])-",
        R"-(#[quelt(map = "bool, bytes")])-"}) {
    EXPECT_EQ(text(field(attrs).debug(map)), "&self.values") << attrs;
  }
  // The stored values are plain i32 numbers, so the wrapper is handed a::Color::from_i32 to find
  // their names.
  EXPECT_EQ(
      text(field(R"-(#[quelt(map = "sint32, enumeration(a::Color)")])-").debug(map)),
      testing::canonical("&::quelt::__private::EnumMapDebug(&self.values, a::Color::from_i32)"));
}

// Just maps with enumeration values get accessors. The getter turns the stored i32 back into the
// enum, and both a missing key and a number without a variant give None. The insert method
// converts the previous value in the same way, so its None does not prove that the key was new.
TEST(MapCode, EnumerationAccessors) {
  const std::string get_doc =
      "Returns the enum value for the corresponding key in `{}`, or `None` if the entry does not "
      "exist or it is not a valid enum value.";
  const std::string insert_doc = "Inserts a key value pair into `{}`.";
  // Written is the field as it stands in the source, used in the doc text and after `self.`; name
  // is the form that can follow get_ and insert_. Key_ref and lookup vary together: an i32 key is
  // passed by value and looked up as &key, while a string key arrives as &str and is looked up as
  // it is.
  const auto expected = [&](const std::string &written, const std::string &name,
                            const std::string &key, const std::string &key_ref,
                            const std::string &lookup) {
    // The doc texts go through quote_string because they must appear as string literals inside the
    // doc attributes.
    return testing::canonical(
        "#[doc = " + quote_string(fill(get_doc, written)) + "]" + "#[inline] pub fn get_" + name +
        "(&self, key: " + key_ref + ") -> ::core::option::Option<a::Color> {" + "  self." +
        written + ".get(" + lookup +
        ").cloned().and_then(a::Color::from_i32)"
        "}"
        "#[doc = " +
        quote_string(fill(insert_doc, written)) + "]" + "#[inline] pub fn insert_" + name +
        "(&mut self, key: " + key + ", value: a::Color) -> ::core::option::Option<a::Color> {" +
        "  self." + written + ".insert(key, value as i32).and_then(a::Color::from_i32)" + "}");
  };
  // A numeric key has the same type in both methods, i32, since it is cheap to copy.
  const Field numeric = field(R"-(#[quelt(map = "int32, enumeration(a::Color)")])-");
  std::optional<Code> methods = numeric.methods(testing::tokens("colors"));
  ASSERT_TRUE(methods.has_value());
  EXPECT_EQ(text(*methods), expected("colors", "colors", "i32", "i32", "&key"));

  // A string key is borrowed for get but owned for insert. The raw identifier r#type shows the two
  // names apart: the methods are get_type and insert_type, while the body must keep self.r#type,
  // as `type` is a Rust keyword.
  const Field by_name = field(R"-(#[quelt(btree_map = "string, enumeration(a::Color)")])-");
  methods = by_name.methods(testing::tokens("r#type"));
  ASSERT_TRUE(methods.has_value());
  EXPECT_EQ(text(*methods),
            expected("r#type", "type", "::quelt::alloc::string::String", "&str", "key"));
  // A positional field is named by its index. The literal has no suffix because `self.0` is valid
  // Rust and `self.0u32` is not.
  methods = by_name.methods({make_unsuffixed_int(0)});
  ASSERT_TRUE(methods.has_value());
  EXPECT_EQ(text(*methods), expected("0", "0", "::quelt::alloc::string::String", "&str", "key"));

  // An int32 value is stored as the same Rust type as an enumeration value, yet it gets no
  // accessors: the declared value type decides, not the stored one.
  for (const char *attrs :
       {R"-(#[quelt(map = "int32, int32")])-", R"-(#[quelt(map = "int32, message")])-",
        R"-(#[quelt(map = "int32, bytes")])-"}) {
    EXPECT_FALSE(field(attrs).methods(testing::tokens("m")).has_value()) << attrs;
  }
}

}  // namespace
}  // namespace quelt::field::map
