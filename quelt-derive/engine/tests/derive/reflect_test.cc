/*
 * Runs the reflection derive on small Rust declarations held as strings and compares the text that
 * comes back with expected Rust code or an expected error message. One helper turns source into
 * tokens, derives from them and flattens the result to a string, so successes and refusals are
 * compared in the same way. The other helper builds the success side and puts the expected code
 * through testing::canonical, which lets the raw strings be laid out for reading. The last test
 * calls the two name conversions directly, with no declaration around them.
 */
#include "derive/reflect/reflect.h"

#include <gtest/gtest.h>

#include <string>

#include "derive/reflect/names.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// A refusal by try_reflect comes back as ordinary text, since testing::report takes the whole
// result. Generated code follows "derived: " and an error message follows testing::kReportPrefix,
// so one EXPECT_EQ can tell the two apart.
std::string reflect_report(const std::string &source) {
  return testing::report(try_reflect(testing::tokens(source)));
}

// The prefix has to stay equal to the one testing::report writes before generated code, or each
// comparison with a success fails.
std::string derived(const std::string &expected) {
  return "derived: " + testing::canonical(expected);
}

// The name attribute changes what a field is called in the descriptor, not how Rust reaches it:
// r#type is described as FIELD_NAME7 but still read through self.r#type. Its JSON name is made
// from the new name, giving FIELDNAME7, while json_name on map replaces the JSON side alone. On
// the struct a name may contain dots, so package acme.v1 and name Outer.Msg join to
// acme.v1.Outer.Msg.
TEST(Reflect, MessageDescriptionAndAccess) {
  // Field numbers and match indexes are counted separately. Tag 4 is given, items follows with 5,
  // unknown takes no number and map gets 6. The indexes are positions in the descriptor's field
  // list, 0 to 2, so neither unknown nor pick takes one. The `_` arm is reached from 3 upwards,
  // which keeps `i - 3usize` from underflowing and passes the first oneof index on as 0.
  EXPECT_EQ(reflect_report(R"rs(
    #[reflect(package = "acme.v1", name = "Outer.Msg")]
    struct Msg {
      #[quelt(sint32, tag = "4")] #[reflect(name = "FIELD_NAME7")] pub r#type: i32,
      #[quelt(message, repeated)] items: Vec<Item>,
      #[quelt(unknown_fields)] unknown: ::quelt::UnknownFields,
      #[quelt(btree_map = "string, enumeration(Level)")] #[reflect(json_name = "m")] map: M,
      #[quelt(oneof = "Pick", tags = "9, 10")] #[reflect(name = "which")] pick: Option<Pick>,
    })rs"),
            derived(R"rs(
    #[allow(deprecated)] impl ::quelt::reflect::ReflectMessage for Msg {
      const DESCRIPTOR: &'static ::quelt::reflect::MessageDescriptor =
        &::quelt::reflect::MessageDescriptor::new("acme.v1.Outer.Msg", &[
          ::quelt::reflect::FieldDescriptor::implicit(4u32, "FIELD_NAME7", "FIELDNAME7",
            ::quelt::reflect::Kind::Sint32),
          ::quelt::reflect::FieldDescriptor::repeated(5u32, "items", "items",
            ::quelt::reflect::Kind::Message(::quelt::reflect::message_of::<Vec<Item> >)),
          ::quelt::reflect::FieldDescriptor::map(6u32, "map", "m", ::quelt::reflect::Kind::String,
            ::quelt::reflect::Kind::Enum(<Level as ::quelt::reflect::ReflectEnum>::DESCRIPTOR)),
        ], &[
          ::quelt::reflect::OneofDescriptor::new("which",
            <Pick as ::quelt::reflect::ReflectOneof>::FIELDS),
        ]);
    }
    #[allow(deprecated)] impl ::quelt::reflect::Reflect for Msg {
      #[inline] fn field(&self, i: usize) -> ::quelt::reflect::FieldRef<'_> {
        match i {
          0usize => ::quelt::reflect::get(&self.r#type),
          1usize => ::quelt::reflect::get(&self.items),
          2usize => ::quelt::reflect::get(&self.map),
          _ => ::quelt::reflect::oneofs(i - 3usize, [&self.pick,]),
        }
      }
      #[inline] fn field_mut(&mut self, i: usize) -> ::quelt::reflect::FieldMut<'_> {
        match i {
          0usize => ::quelt::reflect::get_mut(&mut self.r#type),
          1usize => ::quelt::reflect::get_mut(&mut self.items),
          2usize => ::quelt::reflect::get_mut(&mut self.map),
          _ => ::quelt::reflect::oneofs_mut(i - 3usize, [&mut self.pick,]),
        }
      }
      fn unknown_fields(&self) -> ::core::option::Option<&::quelt::UnknownFields> {
        ::core::option::Option::Some(&self.unknown)
      }
      fn unknown_fields_mut(&mut self) -> ::core::option::Option<&mut ::quelt::UnknownFields> {
        ::core::option::Option::Some(&mut self.unknown)
      }
    }
    ::quelt::reflect_serde!([] [Msg] []);
    #[allow(deprecated)] impl ::quelt::Name for Msg {
      const NAME: &'static str = "Outer.Msg";
      const PACKAGE: &'static str = "acme.v1";
      const FULL_NAME: &'static str = "acme.v1.Outer.Msg";
    }
  )rs"));
}

// A package written by hand gives `Name` too, generic parameters and all; without one the
// declaration keeps whatever `Name` its author wrote (see the test above, which has none).
TEST(Reflect, NameFromAGivenPackage) {
  // With no name attribute the Rust identifier W is used, giving a.b.W. The impl header repeats
  // the bound on T while the type is written as plain W<T>. An empty struct still needs the `_`
  // arm for the match to be exhaustive, and with no oneof to ask it yields an empty value. The
  // unknown_fields methods are left out because no field carries that marker.
  EXPECT_EQ(reflect_report("#[reflect(package = \"a.b\")] struct W<T: Bound> where T: Other {}"),
            derived(R"rs(
    #[allow(deprecated)] impl<T: Bound> ::quelt::reflect::ReflectMessage for W<T> where T: Other {
      const DESCRIPTOR: &'static ::quelt::reflect::MessageDescriptor =
        &::quelt::reflect::MessageDescriptor::new("a.b.W", &[], &[]);
    }
    #[allow(deprecated)] impl<T: Bound> ::quelt::reflect::Reflect for W<T> where T: Other {
      #[inline] fn field(&self, i: usize) -> ::quelt::reflect::FieldRef<'_> {
        match i { _ => ::quelt::reflect::FieldRef::Value(::core::option::Option::None), }
      }
      #[inline] fn field_mut(&mut self, i: usize) -> ::quelt::reflect::FieldMut<'_> {
        match i { _ => ::quelt::reflect::FieldMut::None, }
      }
    }
    ::quelt::reflect_serde!([T: Bound] [W<T>] [T: Other]);
    #[allow(deprecated)] impl<T: Bound> ::quelt::Name for W<T> where T: Other {
      const NAME: &'static str = "W";
      const PACKAGE: &'static str = "a.b";
      const FULL_NAME: &'static str = "a.b.W";
    }
  )rs"));
}

// The default `= u8` must disappear from the impl headers, because Rust accepts defaults on the
// declaration's parameters but not on an impl's. The serde macro receives parameters, type and
// where predicates as three bracketed groups, the last without the word `where`.
TEST(Reflect, GenericsReachEveryImplAndTheSerdeHeader) {
  // Without a package the full name is W with no leading dot, and no Name impl is generated.
  // Neither field has a tag, so they are numbered 1 and 2. The Option message is described as
  // optional and the plain bytes field as implicit.
  EXPECT_EQ(reflect_report("struct W<'a, T: Bound = u8> where T: Other { #[quelt(message)] m: "
                           "Option<T>, #[quelt(bytes)] b: Vec<u8> }"),
            derived(R"rs(
    #[allow(deprecated)] impl<'a, T: Bound> ::quelt::reflect::ReflectMessage for W<'a, T>
    where T: Other {
      const DESCRIPTOR: &'static ::quelt::reflect::MessageDescriptor =
        &::quelt::reflect::MessageDescriptor::new("W", &[
          ::quelt::reflect::FieldDescriptor::optional(1u32, "m", "m",
            ::quelt::reflect::Kind::Message(::quelt::reflect::message_of::<Option<T> >)),
          ::quelt::reflect::FieldDescriptor::implicit(2u32, "b", "b",
            ::quelt::reflect::Kind::Bytes),
        ], &[]);
    }
    #[allow(deprecated)] impl<'a, T: Bound> ::quelt::reflect::Reflect for W<'a, T> where T: Other {
      #[inline] fn field(&self, i: usize) -> ::quelt::reflect::FieldRef<'_> {
        match i {
          0usize => ::quelt::reflect::get(&self.m),
          1usize => ::quelt::reflect::get(&self.b),
          _ => ::quelt::reflect::FieldRef::Value(::core::option::Option::None),
        }
      }
      #[inline] fn field_mut(&mut self, i: usize) -> ::quelt::reflect::FieldMut<'_> {
        match i {
          0usize => ::quelt::reflect::get_mut(&mut self.m),
          1usize => ::quelt::reflect::get_mut(&mut self.b),
          _ => ::quelt::reflect::FieldMut::None,
        }
      }
    }
    ::quelt::reflect_serde!(['a, T: Bound] [W<'a, T>] [T: Other]);
  )rs"));
}

// The shape of the variants decides which trait an enum gets: variants holding a value make it a
// oneof, unit variants make it an enumeration.
TEST(Reflect, OneofAndEnumerationDescriptions) {
  // The number that member returns is a position in FIELDS, not a tag: PlainText has tag 9 and
  // position 0. The same position goes into select, so the order of FIELDS, member and select must
  // agree. Variant names become snake case, PlainText to plain_text, and an index past the last
  // variant selects None.
  EXPECT_EQ(reflect_report(R"rs(
    enum Pick {
      #[quelt(string, tag = "9")] #[reflect(json_name = "txt")] PlainText(String),
      #[quelt(group, tag = "10")] Grp(Box<G>),
    })rs"),
            derived(R"rs(
    #[allow(deprecated)] impl ::quelt::reflect::ReflectOneof for Pick {
      const FIELDS: &'static [::quelt::reflect::FieldDescriptor] = &[
        ::quelt::reflect::FieldDescriptor::optional(9u32, "plain_text", "txt",
          ::quelt::reflect::Kind::String),
        ::quelt::reflect::FieldDescriptor::optional(10u32, "grp", "grp",
          ::quelt::reflect::Kind::Group(::quelt::reflect::message_of::<Box<G> >)),
      ];
      fn member(&self) -> (usize, ::quelt::reflect::FieldRef<'_>) {
        match *self {
          Pick::PlainText(ref value) => (0usize, ::quelt::reflect::get(value)),
          Pick::Grp(ref value) => (1usize, ::quelt::reflect::get(value)),
        }
      }
      fn member_mut(&mut self) -> ::quelt::reflect::FieldMut<'_> {
        match *self {
          Pick::PlainText(ref mut value) => ::quelt::reflect::get_mut(value),
          Pick::Grp(ref mut value) => ::quelt::reflect::get_mut(value),
        }
      }
      fn select(i: usize) -> ::core::option::Option<Self> {
        match i {
          0usize => ::core::option::Option::Some(Pick::PlainText(::core::default::Default::default())),
          1usize => ::core::option::Option::Some(Pick::Grp(::core::default::Default::default())),
          _ => ::core::option::Option::None,
        }
      }
    }
  )rs"));
  // Each alias becomes a further entry with the same value, placed directly after the variant's
  // main name, so High yields High, H and h. Alias may be repeated, unlike name. A variant without
  // a name attribute keeps its Rust spelling. Values are emitted as casts such as `Self::High as
  // i32`, which leaves `1 << 2` for the Rust compiler to evaluate.
  EXPECT_EQ(reflect_report("#[reflect(package = \"p\")] enum Level { #[reflect(name = \"LOW\")] "
                           "Low = 0, #[reflect(alias = \"H\", alias = \"h\")] High = 1 << 2 }"),
            derived(R"rs(
    #[allow(deprecated)] impl ::quelt::reflect::ReflectEnum for Level {
      const DESCRIPTOR: &'static ::quelt::reflect::EnumDescriptor =
        &::quelt::reflect::EnumDescriptor::new("p.Level",
          &[("LOW", Self::Low as i32), ("High", Self::High as i32), ("H", Self::High as i32),
            ("h", Self::High as i32),]);
    }
    #[allow(deprecated)] impl ::quelt::Name for Level {
      const NAME: &'static str = "Level";
      const PACKAGE: &'static str = "p";
      const FULL_NAME: &'static str = "p.Level";
    }
  )rs"));
}

// A fault in a quelt attribute, or in the shape of a oneof variant, gives a successful but empty
// result here, so this derive adds no message of its own.
TEST(Reflect, FaultsOfQueltAttributesAreLeftToTheOtherDerives) {
  // The sources cover a tag that is not a literal, a field without a type, the unknown_fields
  // marker beside a type, a variant with a tag but no type, and a variant with two values.
  for (const char *source : {
           "struct S { #[quelt(int32, tag = 1 + 2)] a: i32 }",
           "struct S { a: i32 }",
           "struct S { #[quelt(unknown_fields, int32)] u: U }",
           "enum E { #[quelt(tag = \"1\")] A(i32) }",
           "enum E { A(i32, i32) }",
       }) {
    // Nothing after the prefix means that no impl at all was generated, not even a partial one.
    EXPECT_EQ(reflect_report(source), "derived: ") << source;
  }
}

// These faults concern the declaration's shape or the reflect attributes themselves, so this
// derive has to report them.
TEST(Reflect, OwnReports) {
  // Held as a std::string so that the message, a plain C string, can be appended with +.
  const std::string prefix(testing::kReportPrefix);
  struct Case {
    const char *source;
    const char *report;
  };
  // The quelt attributes in these sources are valid, so the reflect fault is the one that
  // surfaces. Messages name the place in a form that depends on the declaration: S for the type,
  // S.a for a named field, S._0 for a positional one and E::A for a variant. The offending item is
  // printed too, and for a duplicate that is the second one. Package is accepted on a type but
  // unknown on a field.
  const Case cases[] = {
      {"union U { a: u8 }", "Reflect can not be derived for a union"},
      {"enum E {}", "Reflect can not be derived for an enum without variants"},
      {"enum E { A, B(u8) }",
       "Reflect can not be derived for an enum that mixes unit variants and variants with values"},
      {"#[reflect(name = \"a.\")] struct S {}",
       "invalid protobuf name on S: NameValue(name = \"a.\")"},
      {"struct S { #[quelt(int32)] #[reflect(name = \"1a\")] a: i32 }",
       "invalid protobuf name on S.a: NameValue(name = \"1a\")"},
      {"struct S { #[quelt(int32)] #[reflect(json_name = \"\")] a: i32 }",
       "invalid protobuf name on S.a: NameValue(json_name = \"\")"},
      {"struct S { #[quelt(int32)] #[reflect(name(x))] a: i32 }",
       "reflect attribute without a string value on S.a: List(name(x))"},
      {"struct S { #[quelt(int32)] #[reflect(\"x\")] a: i32 }",
       "unknown reflect attribute on S.a: Lit(\"x\")"},
      {"struct S { #[quelt(int32)] #[reflect(package = \"p\")] a: i32 }",
       "unknown reflect attribute on S.a: NameValue(package = \"p\")"},
      {"struct S(#[quelt(int32)] #[reflect(name = \"a\", name = \"b\")] i32);",
       "duplicate reflect attribute on S._0: NameValue(name = \"b\")"},
      {"enum E { #[quelt(int32, tag = \"1\")] #[reflect(x = \"1\")] A(i32) }",
       "unknown reflect attribute on E::A: NameValue(x = \"1\")"},
  };
  for (const Case &c : cases) {
    // The source is streamed into the failure message because the loop gives each case the same
    // line number.
    EXPECT_EQ(reflect_report(c.source), prefix + c.report) << c.source;
  }
}

TEST(ReflectNames, JsonNamesAsProtocAndSnakeCaseMembers) {
  // An underscore is dropped and the next character raised, with other letters left as they are:
  // FIELD_NAME7 becomes FIELDNAME7. A leading underscore therefore gives a capital first letter,
  // and a trailing one just vanishes. In a_1b the digit uses up the raise, so b stays small.
  const std::pair<const char *, const char *> json[] = {
      {"foo_bar", "fooBar"},
      {"FIELD_NAME7", "FIELDNAME7"},
      {"field__name12", "fieldName12"},
      {"_field_name3", "FieldName3"},
      {"field_name_", "fieldName"},
      {"a_1b", "a1b"},
  };
  for (const auto &[name, expected] : json) EXPECT_EQ(reflect::json_name(name), expected) << name;
  // A run of capitals breaks before its last letter when a small letter follows, so HTTPServer
  // becomes http_server. A capital after a digit starts a new word, as in value2_x, but a digit
  // does not, as in int64.
  const std::pair<const char *, const char *> snake[] = {
      {"PlainText", "plain_text"}, {"A", "a"},     {"HTTPServer", "http_server"},
      {"Value2X", "value2_x"},     {"x_y", "x_y"}, {"Int64", "int64"},
  };
  for (const auto &[name, expected] : snake) {
    EXPECT_EQ(reflect::snake_case(name), expected) << name;
  }
}

}  // namespace
}  // namespace quelt
