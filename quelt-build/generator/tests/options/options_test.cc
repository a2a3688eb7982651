/*
 * Checks how the generator's parameter string is parsed into options and how the paths in them are
 * matched. Parsing gives either a filled value or an error text, and the tests cover both
 * outcomes. The matching rule is tested by itself, on a pattern and a full type or field path.
 */
#include "options/options.h"

#include <gtest/gtest.h>

namespace quelt::gen {
namespace {

TEST(Options, ReadsEveryItem) {
  // A backslash takes the special meaning from the next character. The parser sees `Eq\, Hash`,
  // where the comma belongs to the attribute instead of ending the item, and `x\\y`, which becomes
  // `x\y`. The string also ends in a comma, which adds no item.
  auto options = parse_options(
      "bytes=.,btree_map=.a.B.c,unknown_fields=.a,type_attribute=.a.B=#[derive(Eq\\, Hash)],"
      "field_attribute=.a.B.c=#[doc = \"x\\\\y\"],extern_path=.ext=::ext_crate::protos,");
  ASSERT_TRUE(options.ok()) << options.error();
  EXPECT_EQ(options->bytes, std::vector<std::string>{"."});
  EXPECT_EQ(options->btree_map, std::vector<std::string>{".a.B.c"});
  EXPECT_EQ(options->unknown_fields, std::vector<std::string>{".a"});
  ASSERT_EQ(options->type_attributes.size(), 1u);
  EXPECT_EQ(options->type_attributes[0].attribute, "#[derive(Eq, Hash)]");
  EXPECT_EQ(options->field_attributes[0].attribute, "#[doc = \"x\\y\"]");
  // One rule comes from the parameter and two are built in. The given one stands first, followed
  // by the rule for `.google.protobuf` and the separate one for its `Option`.
  ASSERT_EQ(options->extern_paths.size(), 3u);
  EXPECT_EQ(options->extern_paths[0].rust_path, "::ext_crate::protos");
  EXPECT_EQ(options->extern_paths[1].proto_path, ".google.protobuf");
  EXPECT_EQ(options->extern_paths[2].rust_path, "::quelt_types::google_protobuf::Option");
  EXPECT_FALSE(options->compile_well_known_types);

  EXPECT_FALSE(options->file_descriptor_set);
  EXPECT_FALSE(options->services);
  EXPECT_FALSE(options->json);
  EXPECT_FALSE(options->check_imports);

  auto flags =
      parse_options("compile_well_known_types,file_descriptor_set,services,json,check_imports");
  ASSERT_TRUE(flags.ok());
  // Compiling the well-known types takes out the two built-in rules, so nothing is left when the
  // parameter has no `extern_path`.
  EXPECT_TRUE(flags->extern_paths.empty());
  EXPECT_TRUE(flags->file_descriptor_set);
  EXPECT_TRUE(flags->services);
  EXPECT_TRUE(flags->json);
  EXPECT_TRUE(flags->check_imports);
}

TEST(Options, RefusesWhatItCannotUse) {
  // Each row pairs a parameter with the start of its error. An attribute needs its `#[...]`, a
  // proto path needs a leading dot and no empty segment, and a flag refuses a value, even `true`.
  const std::pair<const char *, const char *> cases[] = {
      {"bogus=1", "unknown option `bogus`"},
      {"bytes", "option `bytes` needs a value (`bytes=...`)"},
      {"bytes=a.b", "invalid path `a.b` in option `bytes=a.b`"},
      {"bytes=.a..b", "invalid path `.a..b`"},
      {"btree_map=.a.", "invalid path `.a.`"},
      {"type_attribute=.a", "option `type_attribute=.a` must be `type_attribute=PATH=ATTRIBUTE`"},
      {"field_attribute=.a=derive(Eq)", "invalid attribute `derive(Eq)`"},
      {"extern_path=.a=a::b", "invalid Rust path `a::b`"},
      {"compile_well_known_types=1", "option `compile_well_known_types` takes no value"},
      {"file_descriptor_set=x", "option `file_descriptor_set` takes no value"},
      {"services=1", "option `services` takes no value"},
      {"json=true", "option `json` takes no value"},
      {"check_imports=1", "option `check_imports` takes no value"},
  };
  for (const auto &[parameter, message] : cases) {
    auto options = parse_options(parameter);
    ASSERT_FALSE(options.ok()) << parameter;
    // Only the beginning is compared, so a message may go on after the text in the table.
    EXPECT_TRUE(options.error().starts_with(message)) << parameter << ": " << options.error();
  }
}

TEST(Options, PathsMatchWholeSegments) {
  EXPECT_TRUE(path_matches(".", ".a.B"));
  EXPECT_TRUE(path_matches(".a.B", ".a.B"));
  EXPECT_TRUE(path_matches(".a.B", ".a.B.c"));
  // `.a.B` is a prefix of `.a.Bc` as text, but it ends in the middle of a segment. Without this
  // rule an option for one message would also reach others whose names merely start the same.
  EXPECT_FALSE(path_matches(".a.B", ".a.Bc"));
  EXPECT_FALSE(path_matches(".a.B.c", ".a.B"));
}

}  // namespace
}  // namespace quelt::gen
