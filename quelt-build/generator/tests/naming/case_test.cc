/*
 * Checks how proto names become Rust names: snake case, upper camel case, and the escaping of
 * names that Rust reserves. Each row of the case table goes through both conversions, so it shows
 * how one split into words gives two spellings. Keyword escaping is tested apart from them, on
 * fixed names.
 */
#include "naming/case.h"

#include <gtest/gtest.h>

namespace quelt::gen {
namespace {

struct Case {
  const char *proto;
  const char *snake;
  const char *camel;
};

// The field names of the conformance suite's test messages are there to catch exactly this.
TEST(Case, SnakeAndCamel) {
  // The last letter of a run of capitals belongs to the next word, so `HTTPServer` splits into
  // http and server. A digit starts no word by itself (`field0name5` is one word), but an
  // underscore before it does. `_1st` keeps its underscore because no identifier may start with a
  // digit, and `___` holds no word, so both results are empty.
  const Case cases[] = {
      {"field_name1", "field_name1", "FieldName1"},
      {"fieldName2", "field_name2", "FieldName2"},
      {"FieldName3", "field_name3", "FieldName3"},
      {"field_Name4_", "field_name4", "FieldName4"},
      {"field0name5", "field0name5", "Field0name5"},
      {"field_0_name6", "field_0_name6", "Field0Name6"},
      {"FIELD_NAME11", "field_name11", "FieldName11"},
      {"FIELD_name12", "field_name12", "FieldName12"},
      {"__field_name13", "field_name13", "FieldName13"},
      {"__Field_name14", "field_name14", "FieldName14"},
      {"field__name15", "field_name15", "FieldName15"},
      {"field__Name16", "field_name16", "FieldName16"},
      {"field_name17__", "field_name17", "FieldName17"},
      {"Field_name18__", "field_name18", "FieldName18"},
      {"HTTPServer", "http_server", "HttpServer"},
      {"Int32Value", "int32_value", "Int32Value"},
      {"UInt32Value", "u_int32_value", "UInt32Value"},
      {"TYPE_INT32", "type_int32", "TypeInt32"},
      {"_1st", "_1st", "_1st"},
      {"___", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(to_snake_case(c.proto), c.snake) << c.proto;
    EXPECT_EQ(to_upper_camel(c.proto), c.camel) << c.proto;
  }
}

TEST(Case, Keywords) {
  EXPECT_EQ(escape_keyword("type"), "r#type");
  EXPECT_EQ(escape_keyword("async"), "r#async");
  EXPECT_EQ(escape_keyword("gen"), "r#gen");  // reserved from edition 2024 on
  // Rust has no raw form for `self`, `super`, `crate` and `Self`, so `r#` would not compile and a
  // trailing `_` is used.
  EXPECT_EQ(escape_keyword("self"), "self_");
  EXPECT_EQ(escape_keyword("super"), "super_");
  EXPECT_EQ(escape_keyword("crate"), "crate_");
  EXPECT_EQ(escape_keyword("Self"), "Self_");
  EXPECT_EQ(escape_keyword("union"), "union");  // a contextual keyword, a fine identifier
  EXPECT_EQ(escape_keyword("types"), "types");
}

}  // namespace
}  // namespace quelt::gen
