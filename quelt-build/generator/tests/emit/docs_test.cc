#include "emit/docs.h"

#include <gtest/gtest.h>

namespace quelt::gen {
namespace {

using Lines = std::vector<std::string>;

TEST(Docs, PlainTextKeepsItsShape) {
  EXPECT_EQ(doc_lines(" One.\n\n Two\n   indented by two.\n"),
            (Lines{" One.", "", " Two", "   indented by two."}));
  EXPECT_EQ(doc_lines(""), Lines{});
  EXPECT_EQ(doc_lines("\n\n"), Lines{});
  EXPECT_EQ(doc_lines("no space\n"), Lines{" no space"});
}

// rustdoc compiles and runs every code block that is not marked as something else.
TEST(Docs, CodeBlocksNeverBecomeDoctests) {
  EXPECT_EQ(
      doc_lines(" Example:\n\n     let x = 1;\n       more();\n\n After.\n"),
      (Lines{" Example:", "", " ```text", " let x = 1;", "   more();", " ```", "", " After."}));
  EXPECT_EQ(doc_lines(" ```\n panic!();\n ```\n"), (Lines{" ```text", " panic!();", " ```"}));
  EXPECT_EQ(doc_lines(" ```rust\n x\n ```\n"), (Lines{" ```text", " x", " ```"}));
  EXPECT_EQ(doc_lines(" ~~~~\n x\n ~~~~\n"), (Lines{" ~~~~text", " x", " ~~~~"}));
  // An unclosed fence is closed; an indented block at the very end too.
  EXPECT_EQ(doc_lines(" ```\n x"), (Lines{" ```text", " x", " ```"}));
  EXPECT_EQ(doc_lines("     code"), (Lines{" ```text", " code", " ```"}));
  // Indentation that continues a paragraph is not a code block.
  EXPECT_EQ(doc_lines(" text\n     more text"), (Lines{" text", "     more text"}));
}

TEST(Docs, LazyListContinuationsAreIndentedToTheItem) {
  EXPECT_EQ(doc_lines(" Kinds:\n - first item\n continued\n 10. second\n more\n\n After."),
            (Lines{" Kinds:", " - first item", "   continued", " 10. second", "     more", "",
                   " After."}));
  EXPECT_EQ(doc_lines(" -1 is not an item\n next"), (Lines{" -1 is not an item", " next"}));
}

// rustdoc takes `[x]` for a link to the Rust item `x`, and warns about bare URLs.
TEST(Docs, ProseIsEscapedForRustdoc) {
  EXPECT_EQ(
      doc_lines(" See [google.protobuf.Type][] and [a][b], [text](http://x.y/z)."),
      Lines{" See \\[google.protobuf.Type\\]\\[\\] and \\[a\\]\\[b\\], [text](http://x.y/z)."});
  EXPECT_EQ(doc_lines(" Go to https://a.b/c, or `[not] http://code`."),
            Lines{" Go to <https://a.b/c>, or `[not] http://code`."});
  EXPECT_EQ(doc_lines("     [code] https://x"), (Lines{" ```text", " [code] https://x", " ```"}));
  // A link may span the lines of its paragraph, not paragraphs.
  EXPECT_EQ(doc_lines(" [semantic\n versioning](http://semver.org) [a\n\n b]"),
            (Lines{" [semantic", " versioning](http://semver.org) \\[a", "", " b\\]"}));
}

TEST(Docs, ControlCharactersAreDropped) {
  EXPECT_EQ(doc_lines(" a\rb\x01"
                      "c\r\n"),
            Lines{" abc"});
}

}  // namespace
}  // namespace quelt::gen
