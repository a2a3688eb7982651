// The C entry as quelt-build calls it.
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quelt/generator.h"
#include "test_pool.h"

namespace {

using quelt::gen::testing::TestPool;

struct Free {
  void operator()(quelt_gen_result *r) const { quelt_gen_free(r); }
};
using Owned = std::unique_ptr<quelt_gen_result, Free>;

std::string descriptor_set(const TestPool &pool, const std::vector<std::string> &names) {
  google::protobuf::FileDescriptorSet set;
  for (const std::string &name : names) {
    pool.pool().FindFileByName(name)->CopyTo(set.add_file());
  }
  return set.SerializeAsString();
}

Owned run(const std::string &set, std::vector<const char *> files, const char *parameter) {
  return Owned(quelt_gen_run(reinterpret_cast<const unsigned char *>(set.data()), set.size(),
                             files.data(), files.size(), parameter));
}

TEST(Entry, GeneratesOneFilePerPackageWithWarnings) {
  TestPool pool;
  pool.add("a.proto", R"(syntax = "proto3"; package p; message A { int32 x = 1; })");
  pool.add("b.proto", R"(syntax = "proto3"; package p; import "a.proto";
                         message B { A a = 1; } service S {})");
  const std::string set = descriptor_set(pool, {"a.proto", "b.proto"});
  Owned result = run(set, {"b.proto", "a.proto"}, "");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->failed, 0) << result->error;
  ASSERT_EQ(result->file_count, 1u);
  EXPECT_STREQ(result->files[0].name, "p.rs");
  const std::string content(result->files[0].content, result->files[0].content_len);
  EXPECT_NE(content.find("from a.proto, b.proto."), std::string::npos);
  EXPECT_NE(content.find("pub a: ::core::option::Option<A>,"), std::string::npos);
  EXPECT_STREQ(result->warnings,
               "b.proto: warning: service `.p.S` skipped: quelt generates no service code\n");
}

// A nested type mapped elsewhere is referred to there and not written again.
TEST(Entry, LeavesNestedExternTypesOut) {
  TestPool pool;
  pool.add("a.proto", R"(syntax = "proto3"; package p;
                         message Outer { message Inner { int32 x = 1; } enum Kind { K = 0; }
                                         Inner inner = 1; Kind kind = 2; })");
  const std::string set = descriptor_set(pool, {"a.proto"});
  Owned result = run(set, {"a.proto"},
                     "extern_path=.p.Outer.Inner=::x::Inner,extern_path=.p.Outer.Kind=::x::Kind");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->failed, 0) << result->error;
  ASSERT_EQ(result->file_count, 1u);
  const std::string content(result->files[0].content, result->files[0].content_len);
  EXPECT_NE(content.find("::x::Inner"), std::string::npos) << content;
  EXPECT_NE(content.find("::x::Kind"), std::string::npos) << content;
  EXPECT_EQ(content.find("pub struct Inner"), std::string::npos) << content;
  EXPECT_EQ(content.find("pub enum Kind"), std::string::npos) << content;
}

// A package left out by the user's own extern path says which rule did it.
TEST(Entry, NamesTheExternRuleThatLeavesAPackageOut) {
  TestPool pool;
  pool.add("a.proto", R"(syntax = "proto3"; package p; message A {})");
  const std::string set = descriptor_set(pool, {"a.proto"});
  Owned result = run(set, {"a.proto"}, "extern_path=.p=::other::p");
  ASSERT_EQ(result->failed, 0) << result->error;
  EXPECT_EQ(result->file_count, 0u);
  EXPECT_STREQ(result->warnings,
               "a.proto: warning: not generated: its types are extern (`extern_path` maps `.p` to "
               "`::other::p`)\n");
}

TEST(Entry, ReportsFailures) {
  TestPool pool;
  pool.add("a.proto",
           R"(syntax = "proto2"; message A { optional string s = 1 [default = "\377"]; })");
  const std::string set = descriptor_set(pool, {"a.proto"});

  Owned bad_default = run(set, {"a.proto"}, "");
  ASSERT_NE(bad_default->failed, 0);
  EXPECT_STREQ(bad_default->error,
               "a.proto: field `.A.s`: its default value has no Rust form: the text is not valid "
               "UTF-8");

  Owned bad_option = run(set, {"a.proto"}, "nope");
  ASSERT_NE(bad_option->failed, 0);
  EXPECT_STREQ(bad_option->error, "unknown option `nope`");

  Owned missing = run(set, {"b.proto"}, "");
  ASSERT_NE(missing->failed, 0);
  EXPECT_STREQ(missing->error, "b.proto is not in the descriptor set");

  Owned garbage = run("\xff\xff", {"a.proto"}, "");
  ASSERT_NE(garbage->failed, 0);
  EXPECT_STREQ(garbage->error, "the descriptor set does not parse");
  EXPECT_EQ(garbage->file_count, 0u);
}

}  // namespace
