/*
 * Tests which `quelt` attributes the message and oneof derivations accept on the item itself, as
 * opposed to its fields or variants. Both derivations share one function pointer type, so a single
 * table can mix structs and enums. The accepting test derives each declaration with and without
 * the attributes, cuts one impl out of the plain output and compares the printed tokens. The
 * refusing test compares the whole rendered error report.
 */
#include "derive/item_options.h"

#include <gtest/gtest.h>

#include <string>

#include "derive/derive.h"
#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

using Derive = Result<Code> (*)(const TokenStream &);

// `out` without its `Debug` impl: from the attribute before the impl to the next item, or to
// the end.
std::string without_debug(std::string out) {
  const std::string item = testing::canonical("#[allow(deprecated)]");
  const size_t debug = out.find(testing::canonical("::core::fmt::Debug for"));
  // This text equals no derived output, so a missing impl shows up as a failed comparison that
  // prints the output.
  if (debug == std::string::npos) return "no Debug impl in: " + out;
  const size_t at = out.rfind(item, debug);
  // Searching from the trait name skips the attribute that heads this impl and finds the next one.
  // A oneof has its `Oneof` impl there; in a message `Debug` comes last, nothing is found and the
  // cut runs to the end.
  size_t end = out.find(item, debug);
  if (end == std::string::npos) end = out.size();
  // Cutting the last impl leaves the space that separated it from the one before, which the
  // skipped output does not have, so trailing spaces go too.
  out.erase(at, end - at);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// `skip_debug` leaves out the `Debug` impl and nothing else, on a message and on a oneof.
TEST(ItemOptions, SkipDebugLeavesOutOnlyTheDebugImpl) {
  struct Case {
    Derive derive;
    const char *body;  // the declaration after its attributes
  };
  const Case cases[] = {
      {try_message,
       "struct Login { #[quelt(string)] user: String, #[quelt(string)] password: String }"},
      {try_message, "struct Pair(#[quelt(int32)] i32);"},
      {try_message, "struct G<T> where T: Clone { #[quelt(message)] t: Option<T> }"},
      {try_oneof, "enum Secret { #[quelt(string, tag = \"1\")] Key(String) }"},
  };
  for (const Case &c : cases) {
    const Result<Code> plain = c.derive(testing::tokens(c.body));
    ASSERT_TRUE(plain.ok()) << c.body << ": " << plain.error().message();
    for (const char *attrs :
         {"#[quelt(skip_debug)]", "#[doc = \"x\"] #[quelt()] #[quelt(skip_debug)]"}) {
      const Result<Code> skipped = c.derive(testing::tokens(std::string(attrs) + " " + c.body));
      ASSERT_TRUE(skipped.ok()) << c.body << ": " << skipped.error().message();
      EXPECT_EQ(print_tokens(*skipped), without_debug(print_tokens(*plain))) << attrs << c.body;
    }
  }
}

TEST(ItemOptions, OtherItemsAreRefused) {
  struct Case {
    Derive derive;
    const char *source;
    const char *report;
  };
  // The report shows the form the attribute was parsed as: `Word` for a bare name, `NameValue` for
  // `=` and `List` for parentheses. A repeated item reads the same whether it stands in a second
  // attribute or in the same list.
  const Case cases[] = {
      {try_message, "#[quelt(skip_debg)] struct S {}",
       "unknown quelt attribute on message S: Word(skip_debg)"},
      {try_message, "#[quelt(skip_debug = true)] struct S {}",
       "unknown quelt attribute on message S: NameValue(skip_debug = true)"},
      {try_message, "#[quelt(skip_debug)] #[quelt(skip_debug)] struct S {}",
       "duplicate quelt attribute on message S: Word(skip_debug)"},
      {try_message, "#[quelt(int32)] struct S {}",
       "unknown quelt attribute on message S: Word(int32)"},
      {try_message, "#[quelt(tag = 1 + 2)] struct S {}",
       "invalid quelt attribute: expected `,`, found `+`"},
      // The item's attributes are read before its fields.
      {try_message, "#[quelt(debug)] struct S { a: u8 }",
       "unknown quelt attribute on message S: Word(debug)"},
      {try_oneof, "#[quelt(skip_debug(all))] enum E { #[quelt(int32, tag = \"1\")] A(i32) }",
       "unknown quelt attribute on oneof E: List(skip_debug(all))"},
      {try_oneof, "#[quelt(skip_debug, skip_debug)] enum E { A(u8) }",
       "duplicate quelt attribute on oneof E: Word(skip_debug)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(testing::report(c.derive(testing::tokens(c.source))),
              std::string(testing::kReportPrefix) + c.report)
        << c.source;
  }
}

}  // namespace
}  // namespace quelt
