/*
 * Runs the Enumeration derive on short enum sources and checks what it writes or how it refuses.
 * Each source is turned into tokens and given to `try_enumeration`; a success is printed and
 * compared with text in the printer's spacing, a failure is rendered as its report. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "derive/derive.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// Compares the complete output, so an added, missing or moved item fails here. `B` is the default
// because it is declared first, although its value 5 is above the -1 of `A`. The match arms keep
// the declaration order too, and the input's `quelt` and `doc` attributes do not reach the output.
TEST(Enumeration, GeneratesTheThreeItems) {
  Result<Code> out =
      try_enumeration(testing::tokens("#[quelt(x)] pub enum E { #[doc = \"b\"] B = 5, A = -1 }"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  EXPECT_EQ(print_tokens(*out), testing::canonical(R"(
    #[allow(deprecated)] impl E {
      #[doc = "Returns `true` if `value` is a variant of `E`."]
      pub fn is_valid(value: i32) -> bool { match value { 5 => true, -1 => true, _ => false, } }
      #[doc = "Converts an `i32` to a `E`, or `None` if `value` is not a valid variant."]
      pub fn from_i32(value: i32) -> ::core::option::Option<E> {
        match value {
          5 => ::core::option::Option::Some(E::B),
          -1 => ::core::option::Option::Some(E::A),
          _ => ::core::option::Option::None,
        }
      }
    }
    #[allow(deprecated)] impl ::core::default::Default for E { fn default() -> E { E::B } }
    #[allow(deprecated)] impl ::core::convert::From::<E> for i32 { fn from(value: E) -> i32 { value as i32 } }
    #[allow(deprecated)] impl ::core::convert::TryFrom<i32> for E {
      type Error = ::quelt::UnknownEnumValue;
      fn try_from(value: i32) -> ::core::result::Result<E, ::quelt::UnknownEnumValue> {
        E::from_i32(value).ok_or(::quelt::UnknownEnumValue(value))
      }
    }
    #[allow(deprecated)] impl ::quelt::Enumeration for E {}
  )"));
}

TEST(Enumeration, GenericsAppearInEveryHeaderAndSignature) {
  Result<Code> out = try_enumeration(
      testing::tokens("enum E<const N: usize = 3> where [(); N]: Sized { A = 1 + 1 }"));
  ASSERT_TRUE(out.ok()) << out.error().message();
  const std::string text = print_tokens(*out);
  // Each piece is looked up on its own, so this list pins the headers and signatures but not their
  // order. The default `= 3` must be gone from the impl parameters, and the type is written with
  // the bare name, as `E<N>`.
  for (const char *piece : {
           "impl<const N: usize> E<N> where [(); N]: Sized",
           "1 + 1 => true,",
           "-> ::core::option::Option<E<N>>",
           "impl<const N: usize> ::core::default::Default for E<N> where [(); N]: Sized",
           "fn default() -> E<N> { E::A }",
           "impl<const N: usize> ::core::convert::From::<E<N>> for i32 where [(); N]: Sized",
           "fn from(value: E<N>) -> i32",
       }) {
    EXPECT_NE(text.find(testing::canonical(piece)), std::string::npos)
        << "missing `" << piece << "` in\n"
        << text;
  }
}

TEST(Enumeration, CopiedTokensKeepTheirIds) {
  TokenStream input = testing::tokens("enum E { A = 7 }");
  // Index 1 follows the word `enum`. The id is set by hand so that the name can be recognised in
  // the output.
  input[1].id = 11;  // the name
  Result<Code> out = try_enumeration(input);
  ASSERT_TRUE(out.ok());
  // Index 3 is the name because `#`, the bracketed attribute and `impl` come before it.
  EXPECT_EQ(out->to_tokens()[3].id, 11u);  // `#[allow(deprecated)] impl E`
}

TEST(Enumeration, FailuresInOrder) {
  struct Case {
    const char *source;
    const char *report;
  };
  // A variant with fields is refused for them even when it has no discriminant either, as `A { x:
  // i32 }` shows. In the last row `B(u8)` decides, before the missing discriminant of `C` is
  // reported.
  const Case cases[] = {
      {"struct S;", "Enumeration can not be derived for a struct"},
      {"union U { a: u8 }", "Enumeration can not be derived for a union"},
      {"enum E { A = 0, B }", "Enumeration variants must have a disriminant"},
      {"enum E { A(i32) = 1 }", "Enumeration variants may not have fields"},
      {"enum E { A { x: i32 } }", "Enumeration variants may not have fields"},
      {"enum E { A = 0, B(u8), C }", "Enumeration variants may not have fields"},
  };
  for (const Case &c : cases) {
    Result<Code> out = try_enumeration(testing::tokens(c.source));
    ASSERT_FALSE(out.ok()) << c.source;
    EXPECT_EQ(render_report(out.error()),
              std::string("called `Result::unwrap()` on an `Err` value: ") + c.report)
        << c.source;
  }
  // Kept out of the table because this report comes without the `Result::unwrap()` prefix that the
  // loop adds to the others.
  Result<Code> empty = try_enumeration(testing::tokens("enum E {}"));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(render_report(empty.error()), "Enumeration must have at least one variant");
  EXPECT_FALSE(try_enumeration(testing::tokens("fn f() {}")).ok());
}

}  // namespace
}  // namespace quelt
