/*
 * Pins the exact text that render_report makes of an Error, from a lone message to a chain of
 * causes, including numbering, indentation and the bare form of a stop Error.
 */
#include <gtest/gtest.h>

#include "support/error.h"

namespace quelt {
namespace {

TEST(Report, RendersMessageCauseChainAndBareStops) {
  EXPECT_EQ(render_report(Error("Message can not be derived for an enum")),
            "called `Result::unwrap()` on an `Err` value: Message can not be derived for an enum");
  EXPECT_EQ(
      render_report(Error::context("invalid message field Foo.bar", Error("no type attribute"))),
      "called `Result::unwrap()` on an `Err` value: invalid message field Foo.bar\n\n"
      "Caused by:\n    no type attribute");
  // A stop Error prints its message alone, without the unwrap prefix.
  EXPECT_EQ(render_report(Error::stop("Enumeration must have at least one variant")),
            "Enumeration must have at least one variant");
}

TEST(Report, NumbersLongChainsAndIndentsContinuationLines) {
  Error e = Error("inner\nsecond line");
  // Counting down leaves level 1 outermost, so below `top` it is cause 0 and `inner` is cause 10.
  for (int i = 10; i >= 1; --i) e = Error::context("level " + std::to_string(i), e);
  e = Error::context("top", e);
  const std::string r = render_report(e);
  EXPECT_NE(r.find("Caused by:\n    0: level 1\n    1: level 2\n"), std::string::npos) << r;
  EXPECT_NE(r.find("\n   10: inner\n       second line"), std::string::npos) << r;
  // A single cause has no number, and its second line is indented like its first.
  EXPECT_EQ(render_report(Error::context("a", Error("b\nc"))),
            "called `Result::unwrap()` on an `Err` value: a\n\nCaused by:\n    b\n    c");
}

}  // namespace
}  // namespace quelt
