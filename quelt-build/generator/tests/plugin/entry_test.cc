// The C entry as quelt-build calls it.
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quelt/generator.h"
#include "test_pool.h"

namespace {

using quelt::gen::testing::TestPool;

// Gives a result back through the library's own function instead of `delete`. As the deleter of
// Owned it runs on every way out of a test, including a failed ASSERT.
struct Free {
  void operator()(quelt_gen_result *r) const { quelt_gen_free(r); }
};
using Owned = std::unique_ptr<quelt_gen_result, Free>;

// Serializes the named files in the order given; each must already be in the pool. The tests list
// a file after those it imports.
std::string descriptor_set(const TestPool &pool, const std::vector<std::string> &names) {
  google::protobuf::FileDescriptorSet set;
  for (const std::string &name : names) {
    pool.pool().FindFileByName(name)->CopyTo(set.add_file());
  }
  return set.SerializeAsString();
}

// Calls the C entry and takes ownership of its result. The set is passed with its length because
// serialized bytes may contain zeros, while the file names and the parameter are zero-terminated
// strings.
Owned run(const std::string &set, std::vector<const char *> files, const char *parameter) {
  return Owned(quelt_gen_run(reinterpret_cast<const unsigned char *>(set.data()), set.size(),
                             files.data(), files.size(), parameter));
}

// Two files of one package share one output file, and a service without the `services` option
// gives a warning, not a failure.
TEST(Entry, GeneratesOneFilePerPackageWithWarnings) {
  TestPool pool;
  pool.add("a.proto", R"(syntax = "proto3"; package p; message A { int32 x = 1; })");
  pool.add("b.proto", R"(syntax = "proto3"; package p; import "a.proto";
                         message B { A a = 1; } service S {})");
  const std::string set = descriptor_set(pool, {"a.proto", "b.proto"});
  // The files are requested in reverse, yet the generated header below lists a.proto first: its
  // order does not follow the request.
  Owned result = run(set, {"b.proto", "a.proto"}, "");
  ASSERT_NE(result, nullptr);
  // Has to stop the test on failure, since the checks below read the first file. Printing the
  // error shows why a run failed.
  ASSERT_EQ(result->failed, 0) << result->error;
  ASSERT_EQ(result->file_count, 1u);
  EXPECT_STREQ(result->files[0].name, "p.rs");
  const std::string content(result->files[0].content, result->files[0].content_len);
  EXPECT_NE(content.find("from a.proto, b.proto."), std::string::npos);
  EXPECT_NE(content.find("pub a: ::core::option::Option<A>,"), std::string::npos);
  // Compares the whole text, so an additional warning would fail the test too.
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
  // Only the two nested types are mapped. `Outer` is still generated, which is why one file is
  // expected.
  Owned result = run(set, {"a.proto"},
                     "extern_path=.p.Outer.Inner=::x::Inner,extern_path=.p.Outer.Kind=::x::Kind");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->failed, 0) << result->error;
  ASSERT_EQ(result->file_count, 1u);
  const std::string content(result->files[0].content, result->files[0].content_len);
  // The checks come in pairs: the mapped paths must occur where the fields use them, and the
  // definitions must not occur at all.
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
  // Leaving out every package is no failure. The run succeeds without files, and the warning is
  // the only trace of what happened.
  EXPECT_EQ(result->file_count, 0u);
  EXPECT_STREQ(result->warnings,
               "a.proto: warning: not generated: its types are extern (`extern_path` maps `.p` to "
               "`::other::p`)\n");
}

// Each case breaks a different input: the schema, the parameter, the list of files and the
// descriptor set itself. All report through `failed` and `error` of a result that is still
// allocated and has to be freed like any other.
TEST(Entry, ReportsFailures) {
  TestPool pool;
  // The raw string leaves `\377` for the proto parser, which turns it into the single byte 0xFF.
  // That byte never occurs in UTF-8, and a Rust string must be valid UTF-8. The file is proto2
  // because proto3 has no explicit defaults.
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

  // b.proto is asked for, but the set holds only a.proto.
  Owned missing = run(set, {"b.proto"}, "");
  ASSERT_NE(missing->failed, 0);
  EXPECT_STREQ(missing->error, "b.proto is not in the descriptor set");

  // Both bytes have the continuation bit set, so the first varint never ends and parsing fails.
  Owned garbage = run("\xff\xff", {"a.proto"}, "");
  ASSERT_NE(garbage->failed, 0);
  EXPECT_STREQ(garbage->error, "the descriptor set does not parse");
  EXPECT_EQ(garbage->file_count, 0u);
}

// quelt-build compiles a build's files in one run: a type from a file outside it would be a
// module path that does not exist.
TEST(Entry, ChecksThatWhatGeneratedCodeNamesIsGenerated) {
  TestPool pool;
  // opts.proto extends FieldOptions, so the pool must hold descriptor.proto before that file is
  // added.
  pool.add_built_in(google::protobuf::FileDescriptorProto::descriptor()->file());
  pool.add("common/ids.proto", R"(syntax = "proto3"; package acme.common;
                                  message Id { string value = 1; } enum Kind { K = 0; })");
  pool.add("opts.proto", R"(syntax = "proto3"; package acme.opts;
                            import "google/protobuf/descriptor.proto";
                            extend google.protobuf.FieldOptions { string label = 50000; })");
  pool.add("bare.proto", R"(syntax = "proto3"; message Bare {})");
  // Names foreign types in each way that matters: a message field, a map value, a method's input,
  // and a type without a package. The custom option on `id` is the counterexample, as it uses
  // opts.proto without naming any type from it.
  pool.add("shop.proto", R"(syntax = "proto3"; package acme.shop;
import "common/ids.proto";
import "opts.proto";
import "bare.proto";
message Order {
  acme.common.Id id = 1 [(acme.opts.label) = "x"];
  map<string, acme.common.Kind> kinds = 2;
}
message Other { Bare bare = 1; }
service Shop { rpc Get(acme.common.Id) returns (Order); })");
  // The set holds all the imports, so every type resolves. What the runs below vary is which of
  // these files are requested for generation.
  const std::string set =
      descriptor_set(pool, {"google/protobuf/descriptor.proto", "common/ids.proto", "opts.proto",
                            "bare.proto", "shop.proto"});
  // Only options come from opts.proto: generated code never names it.
  Owned missing = run(set, {"shop.proto"}, "check_imports,services");
  ASSERT_NE(missing->failed, 0);
  // Each foreign package is reported once, with one field as the example: `Order.kinds` and the
  // method `Get` also use `acme.common` but add no lines. The suggested mapping covers the whole
  // package where there is one, and the type itself for `.Bare`, which has none.
  EXPECT_STREQ(
      missing->error,
      "shop.proto: field `.acme.shop.Other.bare` names `.Bare` of bare.proto (no package), which "
      "shop.proto imports but this build does not compile: add bare.proto to the files compiled, "
      "or, if its types are generated elsewhere, map them with `extern_path(\".Bare\", "
      "\"::their_crate::path\")`\n"
      "shop.proto: field `.acme.shop.Order.id` names `.acme.common.Id` of common/ids.proto "
      "(package `acme.common`), which shop.proto imports but this build does not compile: add "
      "common/ids.proto to the files compiled, or, if its types are generated elsewhere, map them "
      "with `extern_path(\".acme.common\", \"::their_crate::path\")`");

  // Both parameters let the same request pass: the first maps all the foreign types elsewhere, and
  // the second leaves `check_imports` out, so nothing is checked.
  for (const char *parameter :
       {"check_imports,extern_path=.acme.common=::common,extern_path=.Bare=::bare::Bare", ""}) {
    Owned mapped = run(set, {"shop.proto"}, parameter);
    EXPECT_EQ(mapped->failed, 0) << parameter << ": " << mapped->error;
  }
  // Compiling the files that define the types satisfies the check without any mapping, and
  // opts.proto can still be left out.
  Owned compiled = run(set, {"shop.proto", "common/ids.proto", "bare.proto"}, "check_imports");
  EXPECT_EQ(compiled->failed, 0) << compiled->error;
}

// With `json`, every package registers its types, and the include file all packages.
TEST(Entry, RegistersEveryPackageThroughTheIncludeFile) {
  TestPool pool;
  pool.add("a.proto", R"(syntax = "proto2"; package a; message A { extensions 10 to 20; })");
  // Extends `a.A` from another package, once inside a message and twice at file level, to cover a
  // repeated message, an enum and a group. Their numbers lie in the range that `A` reserves for
  // extensions.
  pool.add("b.proto", R"(syntax = "proto2"; package a.b; import "a.proto";
                         enum E { X = 0; }
                         message B { message C {} extend a.A { repeated C cs = 10; } }
                         extend a.A { optional E e = 11; optional group G = 12 {} })");
  const std::string set = descriptor_set(pool, {"a.proto", "b.proto"});
  Owned result = run(set, {"a.proto", "b.proto"}, "json,include_file=mod.rs");
  ASSERT_EQ(result->failed, 0) << result->error;
  // One file for each of the two packages, with the include file last. The indexes used below rely
  // on this order.
  ASSERT_EQ(result->file_count, 3u);
  EXPECT_STREQ(result->files[2].name, "mod.rs");
  const std::string tree(result->files[2].content, result->files[2].content_len);
  // Package `a.b` is a module inside `a`, so its call goes through `a::b`. The text is matched up
  // to the closing brace, so a further call would fail the test.
  EXPECT_NE(tree.find("pub fn register(registry: &mut ::quelt::reflect::TypeRegistry) {\n"
                      "    a::register(registry);\n    a::b::register(registry);\n}\n"),
            std::string::npos)
      << tree;
  const std::string b(result->files[1].content, result->files[1].content_len);
  // The nested message `C` is reached through its parent's module as `b::C`, while the group `G`
  // is a message at package level. The extension appears under its full name and again in
  // brackets, the form the protobuf JSON format uses for extension keys.
  for (const char *expected : {
           "    registry.register::<B>();\n    registry.register::<b::C>();\n"
           "    registry.register::<G>();\n",
           "            \"a.b.B.cs\",\n            \"[a.b.B.cs]\",\n"
           "            ::quelt::reflect::Kind::Message(::quelt::reflect::descriptor_of::<b::C>),",
           "::quelt::reflect::FieldDescriptor::repeated(\n            10,",
           "::quelt::reflect::Kind::Enum(<E as ::quelt::reflect::ReflectEnum>::DESCRIPTOR),",
           "::quelt::reflect::Kind::Group(::quelt::reflect::descriptor_of::<G>),",
       }) {
    EXPECT_NE(b.find(expected), std::string::npos) << expected << "\n" << b;
  }

  // Nothing generated, nothing to register: still a function, without an unused parameter.
  Owned none = run(set, {"a.proto"}, "json,include_file=mod.rs,extern_path=.a=::a");
  ASSERT_EQ(none->failed, 0) << none->error;
  ASSERT_EQ(none->file_count, 1u);
  EXPECT_NE(std::string(none->files[0].content).find("{\n    let _ = registry;\n}\n"),
            std::string::npos)
      << none->files[0].content;

  Owned plain = run(set, {"a.proto", "b.proto"}, "include_file=mod.rs");
  ASSERT_EQ(plain->failed, 0) << plain->error;
  // Without `json` neither the packages nor the include file may mention registration, so each
  // output is searched.
  for (size_t i = 0; i < plain->file_count; ++i) {
    EXPECT_EQ(std::string(plain->files[i].content).find("fn register"), std::string::npos);
  }
}

}  // namespace
