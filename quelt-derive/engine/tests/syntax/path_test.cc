/*
 * Checks the path parsers: parse_path_str, which accepts a string only if the whole of it is one
 * path, and the cursor-based parse_path and parse_meta_path, which stop after the path and leave
 * the rest to the caller. Valid paths are compared by canonical text, segment count and the tokens
 * kept in each segment. Refused strings are compared by their full error message.
 */
#include "syntax/path.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quelt {
namespace {

struct PathCase {
  const char *text;
  const char *canonical;
  // Counts the names joined by `::` at the top level. A leading `::` adds none, and names within
  // generic arguments do not count, so `HashMap<K, Vec<u8>>` is 1.
  size_t segments;
};

TEST(Path, StringsParseAsPaths) {
  // In `Vec::<u8>::new` the first `::` opens the arguments of `Vec` instead of a new segment,
  // which gives 2.
  const PathCase cases[] = {
      {"Color", "Color", 1},
      {"a::Color", "a::Color", 2},
      {" ::core::option::Option<T> ", "::core::option::Option<T>", 3},
      {"self::a", "self::a", 2},
      {"crate::a::B", "crate::a::B", 3},
      {"super::super::X", "super::super::X", 3},
      {"Self", "Self", 1},
      {"r#type::r#match", "r#type::r#match", 2},
      {"Vec::<u8>::new", "Vec::<u8>::new", 2},
      {"HashMap<K, Vec<u8>>", "HashMap<K, Vec<u8>>", 1},
      {"a::b /* comment */", "a::b", 2},
      // Spacing in the source does not reach the canonical text.
      {"Vec < Vec < u8 > >", "Vec<Vec<u8>>", 1},
      {"Option<& 'a   mut [u8 ;4]>", "Option<&'a mut [u8; 4]>", 1},
      {"Box<dyn Fn(u8)->Result<u8,()> + Send + 'static>",
       "Box<dyn Fn(u8) -> Result<u8, ()> + Send + 'static>", 1},
      {"Foo<{N+1}, -1, ::a::B, <T as X>::Y>", "Foo<{ N + 1 }, -1, ::a::B, <T as X>::Y>", 1},
  };
  for (const PathCase &c : cases) {
    Result<Path> path = parse_path_str(c.text);
    ASSERT_TRUE(path.ok()) << c.text << ": " << path.error().message();
    EXPECT_EQ(path->to_string(), c.canonical) << c.text;
    EXPECT_EQ(path->segments.size(), c.segments) << c.text;
  }
}

TEST(Path, SegmentsKeepTheirArgumentsAsWritten) {
  Result<Path> path = parse_path_str("::a::Vec::<u8>::B<T, U>");
  ASSERT_TRUE(path.ok()) << path.error().message();
  // The leading `::` is recorded as a flag, so segments[0] is `a` and not an empty segment.
  EXPECT_TRUE(path->leading_colon);
  ASSERT_EQ(path->segments.size(), 3u);
  EXPECT_EQ(path->segments[0].ident.text, "a");
  EXPECT_TRUE(path->segments[0].arguments.empty());
  // The `::` before `<` belongs to the arguments and is kept, whereas `B<T, U>` below has none to
  // keep.
  EXPECT_EQ(print_tokens(path->segments[1].arguments), "::<u8>");
  EXPECT_EQ(print_tokens(path->segments[2].arguments), "<T, U>");
}

// Text from an attribute string becomes generated code only if it is exactly one path.
TEST(Path, AnythingButExactlyOnePathIsRefused) {
  struct Case {
    const char *text;
    const char *message;
  };
  // The message quotes the input with newlines and quotes escaped, and lexing errors get the same
  // prefix as parsing errors. A doc comment leaves tokens starting with `#` and so is refused,
  // while the plain comment in the table of valid paths vanishes. Colons with a space between them
  // do not form a `::`.
  const Case cases[] = {
      {"", "invalid path \"\": unexpected end of input, expected identifier"},
      {"   ", "invalid path \"   \": unexpected end of input, expected identifier"},
      {"a::Color extra", "invalid path \"a::Color extra\": unexpected `extra` after the path"},
      {"a::Color; fn evil() {}",
       "invalid path \"a::Color; fn evil() {}\": unexpected `;` after the path"},
      {"a::", "invalid path \"a::\": unexpected end of input, expected identifier"},
      {"a::{B, C}", "invalid path \"a::{B, C}\": expected identifier, found `{`"},
      {"fn", "invalid path \"fn\": expected identifier, found `fn`"},
      {"_", "invalid path \"_\": expected identifier, found `_`"},
      {"a::struct", "invalid path \"a::struct\": expected identifier, found `struct`"},
      {"5", "invalid path \"5\": expected identifier, found `5`"},
      {"Vec<u8", "invalid path \"Vec<u8\": unexpected end of input, expected `>`"},
      {"Fn(u8)", "invalid path \"Fn(u8)\": unexpected `(` after the path"},
      {"a /// doc", "invalid path \"a /// doc\": unexpected `#` after the path"},
      {"a : : b", "invalid path \"a : : b\": unexpected `:` after the path"},
      {"a\n\"b", "invalid path \"a\\n\\\"b\": unterminated string literal at line 2, column 1"},
  };
  for (const Case &c : cases) {
    Result<Path> path = parse_path_str(c.text);
    ASSERT_FALSE(path.ok()) << c.text;
    EXPECT_EQ(path.error().message(), c.message);
  }
}

TEST(Path, IsIdentMeansOneBareSegment) {
  // An ASSERT cannot be used in a lambda that returns a value, so a parse failure is recorded by
  // EXPECT_TRUE and the result is false. The EXPECT_FALSE cases therefore cannot pass merely
  // because the text did not parse.
  auto is_ident = [](const char *text, const char *name) {
    Result<Path> path = parse_path_str(text);
    EXPECT_TRUE(path.ok()) << text;
    return path.ok() && path->is_ident(name);
  };
  EXPECT_TRUE(is_ident("packed", "packed"));
  EXPECT_FALSE(is_ident("packed", "pack"));
  EXPECT_FALSE(is_ident("::packed", "packed"));
  EXPECT_FALSE(is_ident("a::packed", "packed"));
  EXPECT_FALSE(is_ident("packed<T>", "packed"));
  // The `r#` prefix is part of the name being compared, so a raw identifier matches only when the
  // caller writes the prefix too.
  EXPECT_FALSE(is_ident("r#type", "type"));
  EXPECT_TRUE(is_ident("r#type", "r#type"));
}

TEST(Path, ParsingStopsAfterThePathAndKeepsTokenIds) {
  TokenStream input = testing::tokens("a::B<T> = 5");
  // Numbers the tokens by position, so that an id tells which input token a parsed one came from.
  for (size_t i = 0; i < input.size(); ++i) input[i].id = static_cast<uint32_t>(100 + i);
  Cursor cursor(input);
  Result<Path> path = parse_path(cursor);
  ASSERT_TRUE(path.ok()) << path.error().message();
  EXPECT_TRUE(cursor.peek_punct('='));
  // `::` is two tokens, so `a::B<T>` is seven: `a`, `:`, `:`, `B`, `<`, `T`, `>`. They carry ids
  // 100 to 106, and `B` at index 3 has 103.
  ASSERT_EQ(path->tokens.size(), 7u);
  for (size_t i = 0; i < path->tokens.size(); ++i) EXPECT_EQ(path->tokens[i].id, 100 + i);
  EXPECT_EQ(path->segments[1].ident.id, 103u);
}

TEST(Path, MetaPathsTakeKeywordsButNoArguments) {
  // `type` is accepted here, while parse_path_str refuses keywords such as `fn` and `struct`. The
  // `<` is left unread on the cursor instead of causing an error, so the caller decides what may
  // follow.
  TokenStream input = testing::tokens("type::crate<T>");
  Cursor cursor(input);
  Result<Path> path = parse_meta_path(cursor);
  ASSERT_TRUE(path.ok()) << path.error().message();
  EXPECT_EQ(path->to_string(), "type::crate");
  EXPECT_TRUE(cursor.peek_punct('<'));
}

}  // namespace
}  // namespace quelt
