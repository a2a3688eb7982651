/*
 * Table-driven checks of how a quelt field attribute becomes a scalar type, a default value and
 * finally generated Rust code. Attribute text goes through `items`, which parses it as part of a
 * one-field struct, and the resulting Meta items are handed to the readers under test. Whatever
 * comes back, value or Error, is flattened into one string, so the wording of errors is pinned as
 * tightly as the successes. Longer expected code is lexed and printed again before comparing,
 * while short texts must already have the printer's spacing. The tests share no mutable state and
 * can run in any order.
 */
#include "field/scalar/scalar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/attrs.h"
#include "field/scalar/default_value.h"
#include "field/scalar/ty.h"
#include "syntax/meta.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt::field::scalar {
namespace {

// One row of a table whose outcome is a single string: the rendering of a value, or the message of
// the Error. With both in one column, a row that succeeds where it should fail shows up as a plain
// text mismatch.
struct Case {
  const char *input;
  const char *outcome;
};

// Stands for a Result that is ok but holds an empty optional. That is how a reader says an item is
// not its own, which is different from refusing it with an Error.
constexpr const char *kNoValue = "no value";

// Gives one Meta per comma-separated entry, so `int32, optional` yields two. A parse failure is
// recorded and gives an empty vector, so callers that index the result need text that parses.
std::vector<Meta> items(const std::string &attrs) {
  Result<std::vector<Meta>> r = quelt_attrs(testing::field_attrs("#[quelt(" + attrs + ")]"));
  // The ASSERT macros leave the function with a bare `return`, which a function returning a vector
  // cannot do. ADD_FAILURE only records the failure and carries on, which is why success is tested
  // again below.
  if (!r.ok()) ADD_FAILURE() << attrs << ": " << r.error().message();
  return r.ok() ? std::move(r).value() : std::vector<Meta>{};
}

// Output has the printer's own spacing. Expected texts that do not go through `testing::canonical`
// must match it exactly, as in `& [u8]`.
std::string text(const Code &tokens) { return print_tokens(tokens); }

// A type as the table columns show it: `name module value-type borrowed-type numeric`.
std::string columns(const Ty &ty) {
  // An enumeration shows why name and module are separate columns: it prints `enum`, yet its
  // module is `int32` and its value type `i32`. The suffix is added for numeric types alone, so
  // its absence on the `string` and `bytes` rows is checked too.
  return std::string(ty.as_str()) + " " + ty.module().text + " " + text(ty.rust_type()) + " | " +
         text(ty.rust_ref_type()) + (ty.is_numeric() ? " numeric" : "");
}

// There are three possible outcomes. An item with a type word in an accepted shape gives a type,
// one with bad contents gives an Error, and one of the wrong shape gives no value. For example,
// `bytes = "Bytes"` is an Error, because the storage name is case-sensitive, while `bytes = 1` is
// merely not a type item.
TEST(Ty, FromAttr) {
  const Case cases[] = {
      {"uint64", "uint64 uint64 u64 | u64 numeric"},
      {"float", "float float f32 | f32 numeric"},
      {"sfixed64", "sfixed64 sfixed64 i64 | i64 numeric"},
      {"bool", "bool bool bool | bool numeric"},
      {"string", "string string ::quelt::alloc::string::String | &str"},
      {"bytes", "bytes bytes ::quelt::alloc::vec::Vec<u8> | & [u8]"},
      {R"(bytes = "vec")", "bytes bytes ::quelt::alloc::vec::Vec<u8> | & [u8]"},
      {R"(bytes = "bytes")", "bytes bytes ::quelt::bytes::Bytes | & [u8]"},
      {R"(enumeration = "a::Color")", "enum int32 i32 | i32 numeric"},
      {"enumeration(Color)", "enum int32 i32 | i32 numeric"},
      {R"(bytes = "Bytes")", "Invalid bytes type: Bytes"},
      {"enumeration(Color, a::Color)",
       "invalid enumeration attribute: only a single identifier is supported"},
      {"enumeration()", "invalid enumeration attribute: only a single identifier is supported"},
      {R"(enumeration("Color"))", "invalid enumeration attribute: item must be an identifier"},
      {"enumeration(a = 1)", "invalid enumeration attribute: item must be an identifier"},
      {R"(enumeration = "Color Red")",
       R"(invalid path "Color Red": unexpected `Red` after the path)"},
      // Not type items at all: the kind reports them as unknown.
      {"enumeration = 5", kNoValue},
      {R"(int32 = "x")", kNoValue},
      {"bytes = 1", kNoValue},
      {"int32(1)", kNoValue},
      {"a::int32", kNoValue},
      {"r#int32", kNoValue},
      {"enumeration", kNoValue},
  };
  for (const Case &c : cases) {
    const std::vector<Meta> parsed = items(c.input);
    // Fatal on purpose: `parsed[0]` is read next and would be out of range on an empty vector.
    ASSERT_EQ(parsed.size(), 1u) << c.input;
    const Result<std::optional<Ty>> r = Ty::from_attr(parsed[0]);
    // The tests must run in this order: the Error first, since `*r` reaches for the value, then
    // the optional, before `**r` is taken.
    const std::string got = !r.ok() ? r.error().message() : *r ? columns(**r) : kNoValue;
    EXPECT_EQ(got, c.outcome) << c.input;
  }
}

// The same types read from plain text. The result is not optional here, so text that is no type is
// an Error rather than no value.
TEST(Ty, FromStr) {
  // Spaces around a name are accepted, as in ` sint64 `, so ` float32` fails for its word, and the
  // message quotes it with the space kept. The opening and closing marks of an enumeration need
  // not match: `enumeration(Color>` reads as `Color`. Some opening mark is required, though, so
  // `enumeration Color` is invalid.
  const Case cases[] = {
      {" sint64 ", "sint64"},
      {"bytes", "bytes"},
      {"enumeration<Color>", "enum Color"},
      {"enumeration( a::Color )", "enum a::Color"},
      {"enumeration(Color>", "enum Color"},
      {"enumeration", "invalid type: enumeration"},
      {"enumerationColor", "invalid type: enumerationColor"},
      {"enumeration Color", "invalid type: enumeration Color"},
      {" float32", "invalid type:  float32"},
      {"Int32", "invalid type: Int32"},
      {"enumeration()", "invalid path \"\": unexpected end of input, expected identifier"},
  };
  for (const Case &c : cases) {
    const Result<Ty> r = Ty::from_str(c.input);
    std::string got = r.ok() ? std::string(r->as_str()) : r.error().message();
    // `as_str` gives just `enum` for every enumeration, so without the path `Color` and `a::Color`
    // could not be told apart.
    if (r.ok() && r->kind() == Ty::Enumeration) got += " " + r->enum_path().to_string();
    EXPECT_EQ(got, c.outcome) << c.input;
  }
}

// Equality looks past the kind to the bytes storage and the enumeration path, but ignores which
// spelling of the attribute produced them.
TEST(Ty, Equality) {
  // Needs text that does read as a type, since nothing is checked before `[0]` and `*`. The Ty is
  // returned by value because the Result it comes from is a temporary that ends with this
  // statement.
  const auto ty = [](const char *attr) { return *Ty::from_attr(items(attr)[0]).value(); };
  EXPECT_TRUE(ty("bytes") == ty(R"(bytes = "vec")"));
  EXPECT_FALSE(ty("bytes") == ty(R"(bytes = "bytes")"));
  EXPECT_TRUE(ty(R"(enumeration = "a::Color")") == ty("enumeration(a::Color)"));
  EXPECT_FALSE(ty(R"(enumeration = "a::Color")") == ty("enumeration(Color)"));
  // Both have `i32` values, so comparing the Rust type alone would wrongly make these equal.
  EXPECT_FALSE(ty("int32") == ty("sint32"));
}

// A default as its three renderings: `to_tokens | typed | owned`, or the Error.
std::string renderings(const char *type, const char *literal) {
  // As in the other helpers, the type text must read as a type; only the default is expected to
  // fail.
  const Ty ty = *Ty::from_attr(items(type)[0]).value();
  Result<std::optional<Lit>> lit =
      DefaultValue::from_attr(items(std::string("default = ") + literal)[0]);
  // This text matches no row, so a literal refused by the attribute reader cannot pass for an
  // expected DefaultValue error.
  if (!lit.ok() || !*lit) return "test literal does not read";
  // Reading takes two steps: `from_attr` extracts the literal without knowing the type, and
  // `from_lit` then fits it to `ty`. Range and type mismatches therefore surface here.
  const Result<DefaultValue> d = DefaultValue::from_lit(ty, **lit);
  if (!d.ok()) return d.error().message();
  // The forms differ where the stored type does. For `Red` they are `Color::Red`, then `Color::Red
  // as i32` twice; for a string, only the owned form adds `.into()`.
  return text(d->to_tokens()) + " | " + text(d->typed()) + " | " + text(d->owned());
}

// The integer rows sit on the edges of each range. For int32, "-2147483648" is accepted although
// 2147483648 without the sign is too large, and "-2147483649" is one step too low. A suffix must
// agree with an integer type, so `5i64` fits int64 but not int32, whereas float takes `5u8`.
TEST(DefaultValue, FromLit) {
  // The type needs a column of its own because it decides the outcome: `1` is refused for bool,
  // while `5` becomes `5i64` for int64.
  struct Row {
    const char *type;
    // Rust source, so a string default carries its own quotes: `"7"` is a string literal holding a
    // number, and `7` is the number itself.
    const char *literal;
    const char *outcome;
  };
  // For f32, 1e40 is beyond the largest finite value and is an Error, 1e-50 rounds to zero, and
  // 1.4e-45 lands on the smallest subnormal, whose shortest text is `1e-45`. Negative zero keeps
  // its sign. Spaces are dropped around ` nan ` and ` Blue `, but they are content in the string `
  // a ` and stay.
  const Row rows[] = {
      {"int32", R"("-5")", "-5i32 | -5i32 | -5i32"},
      {"int32", R"("-2147483648")", "-2147483648i32 | -2147483648i32 | -2147483648i32"},
      {"int32", R"("-2147483649")", "out of range integral type conversion attempted"},
      {"int32", "2147483647", "2147483647i32 | 2147483647i32 | 2147483647i32"},
      {"int32", "2147483648", "number too large to fit in target type"},
      {"sint64", R"("-9223372036854775808")",
       "-9223372036854775808i64 | -9223372036854775808i64 | -9223372036854775808i64"},
      {"sfixed64", R"("-9223372036854775809")", "out of range integral type conversion attempted"},
      {"int64", R"("-99999999999999999999999999999999999999999")",
       "number too large to fit in target type"},
      {"int32", "5i64", "invalid default value: 5i64"},
      {"int64", "5i64", "5i64 | 5i64 | 5i64"},
      {"int64", "5", "5i64 | 5i64 | 5i64"},
      {"uint32", "5u32", "5u32 | 5u32 | 5u32"},
      {"uint32", "0x10", "16u32 | 16u32 | 16u32"},
      {"uint32", R"("-1")", R"(invalid default value: "-1")"},
      {"fixed64", R"("7")", "7u64 | 7u64 | 7u64"},
      {"uint64", "18446744073709551615",
       "18446744073709551615u64 | 18446744073709551615u64 | 18446744073709551615u64"},
      {"float", "5u8", "5f32 | 5f32 | 5f32"},
      {"float", "1.5f64", "invalid default value: 1.5f64"},
      {"float", R"("-1.5")", "-1.5f32 | -1.5f32 | -1.5f32"},
      {"float", R"("-7")", "-7f32 | -7f32 | -7f32"},
      {"float", "0.1", "0.1f32 | 0.1f32 | 0.1f32"},
      {"float", "1e40", "invalid default value: 1e40 is out of the range of f32"},
      // Underflow reads as Rust reads it: the nearest subnormal, or zero.
      {"float", "1e-50", "0f32 | 0f32 | 0f32"},
      {"float", "1.4e-45", "1e-45f32 | 1e-45f32 | 1e-45f32"},
      {"double", "1.5", "1.5f64 | 1.5f64 | 1.5f64"},
      {"double", "0.1", "0.1f64 | 0.1f64 | 0.1f64"},
      {"double", "1e300", "1e+300f64 | 1e+300f64 | 1e+300f64"},
      {"double", R"("-0.0")", "-0f64 | -0f64 | -0f64"},
      {"float", R"("inf")",
       "::core::f32::INFINITY | ::core::f32::INFINITY | ::core::f32::INFINITY"},
      {"float", R"("-inf")",
       "::core::f32::NEG_INFINITY | ::core::f32::NEG_INFINITY | ::core::f32::NEG_INFINITY"},
      {"double", R"(" nan ")", "::core::f64::NAN | ::core::f64::NAN | ::core::f64::NAN"},
      {"float", R"("INF")", R"(invalid default value: "INF")"},
      {"bool", "true", "true | true | true"},
      {"bool", R"("false")", "false | false | false"},
      {"bool", "1", "invalid default value: 1"},
      {"int32", "true", "invalid default value: true"},
      {"string", R"(" a ")", R"(" a " | " a " | " a ".into())"},
      {"string", R"("")", R"("" | "" | ::quelt::alloc::string::String::new())"},
      {"string", "5", "invalid default value: 5"},
      {"string", "'c'", "invalid default value: 'c'"},
      {"bytes", R"(b"ab")", R"(b"ab" as & [u8] | b"ab" as & [u8] | b"ab".as_ref().into())"},
      {"bytes", R"(b"")", R"(b"" as & [u8] | b"" as & [u8] | ::core::default::Default::default())"},
      {"bytes", R"("b\"\\x00\"")", R"(b"\0" as & [u8] | b"\0" as & [u8] | b"\0".as_ref().into())"},
      {"bytes", R"("ab")", R"(invalid default value: "ab")"},
      {"bytes", "b'a'", "invalid default value: b'a'"},
      {"int32", R"("\"5\"")", R"(invalid default value: "\"5\"")"},
      {R"(enumeration = "Color")", R"("Red")",
       "Color::Red | Color::Red as i32 | Color::Red as i32"},
      {R"(enumeration = "a::Color")", R"(" Blue ")",
       "a::Color::Blue | a::Color::Blue as i32 | a::Color::Blue as i32"},
      {R"(enumeration = "Color")", R"("1")",
       R"(invalid default value: "1" is not the name of an enumeration variant)"},
      {R"(enumeration = "Color")", R"("Red, x")",
       R"(invalid default value: "Red, x" is not the name of an enumeration variant)"},
      {R"(enumeration = "Color")", R"("fn")",
       R"(invalid default value: "fn" is not the name of an enumeration variant)"},
      {R"(enumeration = "Color")", "1", "invalid default value: 1"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(renderings(r.type, r.literal), r.outcome) << r.type << " default = " << r.literal;
  }
}

TEST(DefaultValue, NewAndAttr) {
  // Renders the default a type has when the attribute gives none, in its owned form.
  const auto zero = [](const char *type) {
    return text(DefaultValue::new_value(*Ty::from_attr(items(type)[0]).value()).owned());
  };
  EXPECT_EQ(zero("double"), "0f64");
  EXPECT_EQ(zero("sint32"), "0i32");
  EXPECT_EQ(zero("fixed64"), "0u64");
  EXPECT_EQ(zero("bool"), "false");
  // Empty strings and bytes are built directly instead of being converted from an empty literal,
  // just as for an explicit `""` or `b""`.
  EXPECT_EQ(zero("string"), "::quelt::alloc::string::String::new()");
  EXPECT_EQ(zero(R"(bytes = "bytes")"), "::core::default::Default::default()");
  // No variant has been named, so the generated code asks the Rust type for its default and
  // converts that to the stored `i32`.
  EXPECT_EQ(zero(R"(enumeration = "Color")"), "Color::default() as i32");

  // A `default` item must be a name with a value; the bare word and the list form are both
  // refused.
  for (const char *bad : {"default", "default(1)"}) {
    const Result<std::optional<Lit>> r = DefaultValue::from_attr(items(bad)[0]);
    ASSERT_FALSE(r.ok());
    // The item is parsed a second time to build the expected text, which for the bare word ends in
    // `Word(default)`.
    EXPECT_EQ(r.error().message(),
              "invalid default value attribute: " + debug_string(items(bad)[0]));
  }
  // An item with another name is passed over without an Error.
  EXPECT_FALSE(DefaultValue::from_attr(items("tag = 1")[0]).value().has_value());
}

// A field as its kind, or the Error.
std::string kind_of(const std::string &attrs, bool oneof = false) {
  // The 9 is the tag used when the attributes name none: `int32` gives `Plain 9`, but `tag = "4"`
  // wins over it. `new_oneof` takes no such number, so there a missing tag is an Error.
  const Result<std::optional<Field>> r =
      oneof ? Field::new_oneof(items(attrs)) : Field::new_field(items(attrs), 9);
  if (!r.ok()) return r.error().message();
  if (!*r) return kNoValue;
  // Indexed by the numeric value of `kind`, so the order must follow the enumerators. A new kind
  // needs its name added at the matching place, or the lookup gives a wrong name or runs past the
  // end.
  const char *names[] = {"Plain", "Optional", "Required", "Repeated", "Packed"};
  return names[static_cast<int>((*r)->kind)] + std::string(" ") + std::to_string((*r)->tag);
}

// Repeated numeric fields, enumerations included, are packed unless `packed` is false. Strings and
// bytes are never packed; asking for it is an Error, but declining it is accepted. Likewise
// `packed = false` is allowed on a field that is not repeated.
TEST(ScalarField, KindAndFailures) {
  // Rows with two mistakes pin which one is reported. Repeating an item is an Error even when both
  // copies agree, as in `true and true`.
  const Case cases[] = {
      {R"(int32, tag = "1")", "Plain 1"},
      {"int32", "Plain 9"},
      {R"(tag = "4", repeated, sint64)", "Packed 4"},
      {R"(int32, repeated, packed = "false")", "Repeated 9"},
      {"string, repeated", "Repeated 9"},
      {"bytes, repeated, packed = false", "Repeated 9"},
      {"bool, repeated", "Packed 9"},
      {R"(enumeration = "Color", repeated)", "Packed 9"},
      {"double, repeated, packed(true)", "Packed 9"},
      {"int32, packed = false", "Plain 9"},
      {"int32, optional, default = 3", "Optional 9"},
      {"int32, required", "Required 9"},
      {"int32, packed", "packed attribute may only be applied to repeated fields"},
      {"int32, optional, packed", "packed attribute may only be applied to repeated fields"},
      {"string, repeated, packed", "packed attribute may only be applied to numeric types"},
      {R"(int32, repeated, default = "5")", "repeated fields may not have a default value"},
      // The default is checked before the labels.
      {R"(int32, repeated, default = "x")", R"(invalid default value: "x")"},
      {"int32, packed, default = 1.5", "invalid default value: 1.5"},
      // Unknown items come before the tag and the default.
      {"int32, foo, default = 1.5", "unknown attribute: Word(foo)"},
      {"int32, foo, bar(1)", "unknown attributes: [Word(foo), List(bar(1))]"},
      {"int32, uint32", "duplicate type attributes: int32 and uint32"},
      {"int32, string", "duplicate type attributes: int32 and string"},
      {"int32, repeated, packed, packed", "duplicate packed attributes: true and true"},
      {"int32, optional, required", "duplicate label attributes: optional and required"},
      {"int32, default = 1, default = 2", "duplicate default attributes: Lit(1) and Lit(2)"},
      {"int32, packed = 1", "invalid packed attribute"},
      {"int32, default", "invalid default value attribute: Word(default)"},
      // Not scalar fields: no type word, whatever else is wrong, but the readers still run.
      {R"(tag = "1", foo)", kNoValue},
      {R"(tag = "1", packed)", kNoValue},
      {"message, optional", kNoValue},
      {R"(tag = "1", tag = "2")", "duplicate tag attributes: 1 and 2"},
      {"packed = \"yes\"", "provided string was not `true` or `false`"},
      {"optional, repeated", "duplicate label attributes: optional and repeated"},
      // A scalar type word decides, whatever other kinds' words stand beside it.
      {"int32, message", "unknown attribute: Word(message)"},
  };
  // A mismatch does not end the loop, so one run reports each failing row.
  for (const Case &c : cases) EXPECT_EQ(kind_of(c.input), c.outcome) << c.input;
}

// A variant is always of the Required kind, and any written label is refused, even `required`.
TEST(ScalarField, OneofVariants) {
  const Case cases[] = {
      {R"(string, tag = "2")", "Required 2"},
      {"int32", "missing tag attribute"},
      {"int32, optional, tag = 1", "invalid optional attribute on oneof field"},
      {"int32, required, tag = 1", "invalid required attribute on oneof field"},
      {"int32, repeated, tag = 1", "invalid repeated attribute on oneof field"},
      {"string, repeated, tag = 1", "invalid repeated attribute on oneof field"},
      {R"(tag = "1")", kNoValue},
  };
  for (const Case &c : cases) EXPECT_EQ(kind_of(c.input, true), c.outcome) << c.input;
}

// The generated pieces of one field: encode, merge, encoded length, clear, default.
struct Pieces {
  const char *attrs;
  // A statement, so a guarded write needs no `else`.
  const char *encode;
  const char *merge;
  // An expression that must yield a number, so the guarded form ends in `else { 0 }`.
  const char *encoded_len;
  // Puts the field back to its default. Strings with an empty default and repeated fields are
  // emptied in place, and an optional one is taken.
  const char *clear;
  // The expression for a fresh field. For optional and repeated fields it is `None` or an empty
  // Vec, not a value of the scalar type.
  const char *default_value;
};

// A plain field is skipped when it equals its default, so `encode` and `encoded_len` must make the
// same comparison, or the announced length would not match the bytes written. A required field is
// written without comparing, even with a default of 3.
TEST(ScalarField, GeneratedCode) {
  // Enumerations go through the `int32` module, since that is how they are stored. Packed and
  // unpacked fields share `merge_repeated`, so packing changes only the writing side.
  const Pieces rows[] = {
      // At the type's zero the runtime's `_plain` forms compare; any other default is compared
      // in line.
      {R"(int32, tag = "1")", "__q::int32::encode_plain(1u32, &self.f, buf);",
       "__q::int32::merge(wire_type, value, buf, ctx)",
       "__q::int32::encoded_len_plain(1u32, &self.f)", "self.f = 0i32", "0i32"},
      {R"(string, tag = "2")", "__q::string::encode_plain(2u32, &self.f, buf);",
       "__q::string::merge(wire_type, value, buf, ctx)",
       "__q::string::encoded_len_plain(2u32, &self.f)", "self.f.clear()",
       "::quelt::alloc::string::String::new()"},
      // A non-empty default is what `clear` restores.
      {R"(string, tag = "2", default = "abc")",
       R"(if self.f != "abc" { __q::string::encode(2u32, &self.f, buf); })",
       "__q::string::merge(wire_type, value, buf, ctx)",
       R"(if self.f != "abc" { __q::string::encoded_len(2u32, &self.f) } else { 0 })",
       R"(self.f = "abc".into())", R"("abc".into())"},
      {R"(bytes = "bytes", tag = "3", default = b"x")",
       R"(if self.f != b"x" as &[u8] { __q::bytes::encode(3u32, &self.f, buf); })",
       "__q::bytes::merge(wire_type, value, buf, ctx)",
       R"(if self.f != b"x" as &[u8] { __q::bytes::encoded_len(3u32, &self.f) } else { 0 })",
       R"(self.f = b"x".as_ref().into())", R"(b"x".as_ref().into())"},
      // Floats compare their bits, so -0.0 is written, and a -0.0 default is no zero.
      {"float, tag = 4", "__q::float::encode_plain(4u32, &self.f, buf);",
       "__q::float::merge(wire_type, value, buf, ctx)",
       "__q::float::encoded_len_plain(4u32, &self.f)", "self.f = 0f32", "0f32"},
      {R"(double, tag = 5, default = "-0.0")",
       "if ::core::primitive::f64::to_bits(self.f) != ::core::primitive::f64::to_bits(-0f64) { "
       "__q::double::encode(5u32, &self.f, buf); }",
       "__q::double::merge(wire_type, value, buf, ctx)",
       "if ::core::primitive::f64::to_bits(self.f) != ::core::primitive::f64::to_bits(-0f64) { "
       "__q::double::encoded_len(5u32, &self.f) } else { 0 }",
       "self.f = -0f64", "-0f64"},
      {"int32, optional, tag = 10", "__q::int32::encode_optional(10u32, &self.f, buf);",
       "__q::int32::merge_optional(wire_type, value, buf, ctx)",
       "__q::int32::encoded_len_optional(10u32, &self.f)", "self.f.take()",
       "::core::option::Option::None"},
      {R"(int32, required, tag = "11", default = "3")", "__q::int32::encode(11u32, &self.f, buf);",
       "__q::int32::merge(wire_type, value, buf, ctx)", "__q::int32::encoded_len(11u32, &self.f)",
       "self.f = 3i32", "3i32"},
      {"sint64, repeated, packed = false, tag = 4",
       "__q::sint64::encode_repeated(4u32, &self.f, buf);",
       "__q::sint64::merge_repeated(wire_type, value, buf, ctx)",
       "__q::sint64::encoded_len_repeated(4u32, &self.f)", "self.f.clear()",
       "::quelt::alloc::vec::Vec::new()"},
      {R"(enumeration = "Color", repeated, tag = 7)",
       "__q::int32::encode_packed(7u32, &self.f, buf);",
       "__q::int32::merge_repeated(wire_type, value, buf, ctx)",
       "__q::int32::encoded_len_packed(7u32, &self.f)", "self.f.clear()",
       "::quelt::alloc::vec::Vec::new()"},
      {R"(enumeration = "Color", tag = "12", default = "Red")",
       "if self.f != Color::Red as i32 { __q::int32::encode(12u32, &self.f, buf); }",
       "__q::int32::merge(wire_type, value, buf, ctx)",
       "if self.f != Color::Red as i32 { __q::int32::encoded_len(12u32, &self.f) } "
       "else { 0 }",
       "self.f = Color::Red as i32", "Color::Red as i32"},
  };
  const TokenStream field = testing::tokens("self.f");
  // The generated merge call also uses `wire_type`, `buf` and `ctx`, which must be in scope where
  // it is placed.
  const TokenStream value = testing::tokens("value");
  for (const Pieces &p : rows) {
    // Every row names its own tag, so the 1 passed here is not what the expected code shows.
    const Result<std::optional<Field>> r = Field::new_field(items(p.attrs), 1);
    // Both layers are checked before `**r` is taken.
    ASSERT_TRUE(r.ok() && *r) << p.attrs;
    const Field &f = **r;
    // The expected text is lexed and printed like the generated code, so `&[u8]` in a row matches
    // the printer's `& [u8]`.
    EXPECT_EQ(text(f.encode(field)), testing::canonical(p.encode)) << p.attrs;
    EXPECT_EQ(text(f.merge(value)), testing::canonical(p.merge)) << p.attrs;
    EXPECT_EQ(text(f.encoded_len(field)), testing::canonical(p.encoded_len)) << p.attrs;
    EXPECT_EQ(text(f.clear(field)), testing::canonical(p.clear)) << p.attrs;
    EXPECT_EQ(text(f.default_value()), testing::canonical(p.default_value)) << p.attrs;
  }
}

TEST(ScalarField, DebugAndMethods) {
  const auto field = [](const char *attrs) {
    // The first `value()` opens the Result and the second the optional, so the attributes must
    // describe a valid scalar field.
    return Field::new_field(items(attrs), 1).value().value();
  };
  // Every label prints through the field's own `Debug`, or for an enumeration through the
  // runtime's wrapper of the stored value.
  const TokenStream self_a = testing::tokens("self.a");
  for (const char *attrs : {"int32", "string, repeated", "bytes, optional"}) {
    EXPECT_EQ(text(field(attrs).debug(self_a)), "&self.a") << attrs;
  }
  for (const char *attrs : {R"(enumeration = "Color")", R"(enumeration = "Color", optional)",
                            R"(enumeration = "Color", repeated)"}) {
    // The stored value is a bare `i32`, or an Option or Vec of them; passing `Color::from_i32`
    // lets the wrapper relate the numbers to variants.
    EXPECT_EQ(text(field(attrs).debug(self_a)),
              testing::canonical("&::quelt::__private::EnumDebug(&self.a, Color::from_i32)"))
        << attrs;
  }

  // An empty result means no accessor is generated: a plain or repeated field that is no
  // enumeration can be read directly.
  EXPECT_FALSE(field("int32").methods(testing::tokens("a")));
  EXPECT_FALSE(field("string, repeated").methods(testing::tokens("a")));

  // The getter borrows, so it falls back to the literal `"x"` and not to the owned `"x".into()`
  // that a stored String would need.
  EXPECT_EQ(text(*field("string, optional, default = \"x\"").methods(testing::tokens("name"))),
            testing::canonical(
                "#[doc = \"Returns the value of `name`, or the default value if `name` is unset.\"]"
                "#[inline] pub fn name(&self) -> &str { self.name.as_deref().unwrap_or(\"x\") }"));
  // `type` is a Rust keyword, so the getter and field access keep `r#type`, while the doc text and
  // `set_type` drop the prefix. The fallback is `Color::Red` without `as i32`, because `unwrap_or`
  // has to return a Color.
  EXPECT_EQ(
      text(*field(R"(enumeration = "Color", default = "Red")").methods(testing::tokens("r#type"))),
      testing::canonical(
          "#[doc = \"Returns the enum value of `type`, or the default if the field is set to "
          "an invalid enum value.\"]"
          "#[inline] pub fn r#type(&self) -> Color { "
          "Color::from_i32(self.r#type).unwrap_or(Color::Red) }"
          "#[doc = \"Sets `type` to the provided enum value.\"]"
          "#[inline] pub fn set_type(&mut self, value: Color) { self.r#type = value as i32; }"));
  // A tuple field is named by its position. A Rust identifier cannot start with a digit, so the
  // methods get prefixes, while the access stays `self.0`.
  const std::string positional =
      text(*field(R"(enumeration = "Color", repeated)").methods(testing::tokens("0")));
  EXPECT_NE(positional.find("pub fn get_0(&self)"), std::string::npos) << positional;
  // Searched for directly in the printed code, so this text must use the printer's spacing.
  EXPECT_NE(
      positional.find("pub fn push_0(&mut self, value: Color) { self.0.push(value as i32); }"),
      std::string::npos)
      << positional;
  // Elements are read as `Option<Color>`, since a stored number may match no variant. The comma
  // before the last `>` is a trailing comma in the generated argument list.
  EXPECT_NE(positional.find("::core::option::Option<Color>,>"), std::string::npos) << positional;
}

}  // namespace
}  // namespace quelt::field::scalar
