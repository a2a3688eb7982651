/*
 * Checks the Rust identifiers, module names and paths that a Names object gives to protobuf
 * descriptors. Each test parses proto text into a TestPool, builds Names over the resulting files
 * and a set of parsed options, and then asks it about descriptors from that same pool. The pool
 * and the options are declared before Names and so outlive it. Many of the inputs are made to
 * clash, because the result for one name depends on which others share its scope and on the order
 * they were declared in.
 */
#include "naming/names.h"

#include <gtest/gtest.h>

#include "test_pool.h"

namespace quelt::gen {
namespace {

using testing::TestPool;

// The options of an empty parameter string. They are not blank: the extern paths for
// `google.protobuf` are still in them, since only `compile_well_known_types` removes those.
Options defaults() { return parse_options("").value(); }

TEST(Names, EnumValuesLoseTheEnumsPrefixWhereTheyStayUnique) {
  TestPool pool;
  const auto *file = pool.add("e.proto", R"(
    syntax = "proto2";  // proto3 refuses LEFT beside SIDE_LEFT
    enum Color { COLOR_RED = 0; COLORFUL = 1; COLOR_1 = 2; COLOR = 3; Blue = 4; }
    enum Side { SIDE_LEFT = 0; LEFT = 1; SIDE_RIGHT = 2; SIDE_SELF = 3; SIDE_UP = 4; side_up = 5; }
    enum Same { option allow_alias = true; SAME_A = 0; SAME_B = 0; }
  )");
  const Options options = defaults();
  const Names names({file}, options);
  // `i` is the position in the declaration, not the enum number. The two differ in `Same`, where
  // SAME_B is at position 1 but has number 0.
  auto ident = [&](const char *e, int i) {
    return names.ident(file->FindEnumTypeByName(e)->value(i));
  };
  EXPECT_EQ(ident("Color", 0), "Red");
  EXPECT_EQ(ident("Color", 1), "Colorful");  // no word boundary after the prefix
  EXPECT_EQ(ident("Color", 2), "Color1");    // `1` is no identifier
  EXPECT_EQ(ident("Color", 3), "Color");     // nothing would be left
  EXPECT_EQ(ident("Color", 4), "Blue");
  EXPECT_EQ(ident("Side", 0), "SideLeft");  // `Left` is also LEFT's name: both stay full
  EXPECT_EQ(ident("Side", 1), "Left");
  EXPECT_EQ(ident("Side", 2), "Right");
  // Escaping comes after the prefix is dropped: SIDE_SELF becomes `Self`, which Rust reserves, and
  // then `Self_`.
  EXPECT_EQ(ident("Side", 3), "Self_");
  // SIDE_UP and side_up both read `SideUp` in camel case. Neither is shortened to `Up`, and the
  // one declared first keeps the plain name.
  EXPECT_EQ(ident("Side", 4), "SideUp");
  EXPECT_EQ(ident("Side", 5), "SideUp_");  // a clash that remains gets a `_`
  EXPECT_EQ(ident("Same", 1), "B");
  // Rust refuses two variants with the same discriminant, so one value has to stand for each
  // number. For an alias that is the value declared first, here SAME_A. Comparing pointers is
  // enough because a pool holds one descriptor per value.
  EXPECT_EQ(Names::canonical(file->FindEnumTypeByName("Same")->value(1)),
            file->FindEnumTypeByName("Same")->value(0));
}

TEST(Names, PathsAreRelativeAcrossPackagesAndAbsoluteForExternTypes) {
  TestPool pool;
  // Stands in for the real file and adds `Outer` and `Option`, which test a nested type and a name
  // that also exists in Rust's prelude.
  pool.add("google/protobuf/duration.proto", R"(
    syntax = "proto3"; package google.protobuf;
    message Duration { int64 seconds = 1; int32 nanos = 2; }
    message Outer { message Inner {} }
    message Option {}
  )");
  pool.add("ext.proto", R"(
    syntax = "proto3"; package ext.pkg;
    message Thing { message Part {} }
  )");
  const auto *a = pool.add("a.proto", R"(
    syntax = "proto3"; package a.b;
    import "google/protobuf/duration.proto";
    import "ext.proto";
    message M { message N { enum E { E_X = 0; } } }
  )");
  const auto *c = pool.add("c.proto", R"(
    syntax = "proto3"; package a.c.type;
    message Other {}
  )");
  // The rule maps a single message and not its package, so the paths of `Thing` and of its nested
  // `Part` both have to be derived from it.
  Options options = parse_options("extern_path=.ext.pkg.Thing=::ext::Thing").value();
  const Names names({a, c, pool.pool().FindFileByName("google/protobuf/duration.proto"),
                     pool.pool().FindFileByName("ext.proto")},
                    options);
  const auto *m = a->FindMessageTypeByName("M");
  const auto *n = m->FindNestedTypeByName("N");
  const auto *e = n->FindEnumTypeByName("E");
  const auto *other = c->FindMessageTypeByName("Other");
  const auto &p = pool.pool();

  // Nested types live in a module named after their message in snake case, so N of message M is
  // `m::N` when seen from the package's module.
  EXPECT_EQ(names.path(names.scope_of(m), n), "m::N");
  // The inner scope of N is the module `a::b::m::n`. The first `super` leads to `m` and the second
  // to `a::b`, where M is.
  EXPECT_EQ(names.path(names.inner_scope(n), m), "super::super::M");
  EXPECT_EQ(names.path(names.scope_of(m), e), "m::n::E");
  // From `a::c::type` two steps up reach `a`, the part both packages share, and the path goes down
  // from there through `b::m::n`.
  EXPECT_EQ(names.path(names.scope_of(other), e), "super::super::b::m::n::E");
  // The package segment `type` is a keyword, so it is escaped inside the path as well.
  EXPECT_EQ(names.path(names.scope_of(m), other), "super::c::r#type::Other");
  // No option of this test names this type: the mapping to `::quelt_types` is built in.
  EXPECT_EQ(names.path(names.scope_of(m), p.FindMessageTypeByName("google.protobuf.Duration")),
            "::quelt_types::Duration");
  EXPECT_EQ(names.path(names.scope_of(m), p.FindMessageTypeByName("google.protobuf.Outer.Inner")),
            "::quelt_types::outer::Inner");
  // The crate root leaves `Option` to the prelude.
  EXPECT_EQ(names.path(names.scope_of(m), p.FindMessageTypeByName("google.protobuf.Option")),
            "::quelt_types::google_protobuf::Option");
  EXPECT_EQ(names.path(names.scope_of(m), p.FindMessageTypeByName("ext.pkg.Thing")),
            "::ext::Thing");
  // The last segment of the mapped path is treated as the message's own name, so its nested types
  // are expected in a module beside it: `::ext::Thing` leads to `::ext::thing::Part`.
  EXPECT_EQ(names.path(names.scope_of(m), p.FindMessageTypeByName("ext.pkg.Thing.Part")),
            "::ext::thing::Part");
}

TEST(Names, ClashesResolveByDeclarationOrder) {
  TestPool pool;
  // Package `top.thing` needs a module `thing` inside `top`, the same one that the nested items of
  // message `Thing` would use.
  pool.add("sub.proto", R"(syntax = "proto3"; package top.thing; message X {})");
  const auto *top = pool.add("top.proto", R"(
    syntax = "proto2"; package top;
    message Thing { optional int32 a = 1; }  // its module `thing` would be the package's
    message M {
      message Kind {}
      oneof kind { int32 k = 1; }
      optional int32 set_level = 2;
      optional Level level = 3;    // setter `set_level` is the getter above
      map<string, Level> by = 4;   // methods `get_by`, `insert_by`
      optional int32 get_by = 5;   // its getter is taken
      optional int32 unknown_fields = 6;
    }
    enum Level { LEVEL_LOW = 0; }
  )");
  // The path `.` matches every message, so M needs a name for its unknown fields beside its
  // declared field `unknown_fields`.
  Options options = parse_options("unknown_fields=.").value();
  const Names names({top, pool.pool().FindFileByName("sub.proto")}, options);
  const auto *thing = top->FindMessageTypeByName("Thing");
  const auto *m = top->FindMessageTypeByName("M");
  // The package keeps `thing` and the message's module gives way. The type itself is not affected,
  // as types and modules are named separately here.
  EXPECT_EQ(names.module(thing), "thing_");
  EXPECT_EQ(names.ident(m->FindNestedTypeByName("Kind")), "Kind");
  // The oneof's enum and the nested message would both be `Kind` in the module of M. The message
  // keeps the name.
  EXPECT_EQ(names.ident(m->FindOneofByName("kind")), "Kind_");
  EXPECT_EQ(names.field(m->FindFieldByName("set_level")), "set_level");
  // A field's name also has to leave room for its methods. `set_level` is declared first and keeps
  // its getter, so `level`, whose setter would be `set_level` too, is renamed.
  EXPECT_EQ(names.field(m->FindFieldByName("level")), "level_");
  EXPECT_EQ(names.field(m->FindFieldByName("get_by")), "get_by_");
  EXPECT_EQ(names.field(m->FindFieldByName("unknown_fields")), "unknown_fields");
  // The declared field keeps its name, and the generated one takes the `_`.
  EXPECT_EQ(names.unknown_fields(m), "unknown_fields_");
}

// A service generator's code goes into the package's module: a service's name is unique there,
// and a method's in its service; clashes get trailing `_`s in declaration order.
TEST(Names, ServicesAndMethodsGetNamesOfTheirOwn) {
  // The names are chosen to meet after conversion: `greeter`, `Greeter` and `GREETER` all become
  // `Greeter`, and three of the methods become `get_foo`.
  TestPool pool;
  const auto *file = pool.add("s.proto", R"(
    syntax = "proto3";
    message greeter {}
    message M {}
    service Greeter {
      rpc GetFoo(M) returns (M); rpc get_foo(M) returns (M); rpc getFoo(M) returns (M);
      rpc type(M) returns (M); rpc self(M) returns (M);
    }
    service GREETER { rpc GetFoo(M) returns (M); }
  )");
  const Options options = defaults();
  const Names names({file}, options);
  const auto *greeter = file->FindServiceByName("Greeter");
  // The message comes before the services, so even the first service needs a `_`, and the second
  // needs two.
  EXPECT_EQ(names.ident(file->FindMessageTypeByName("greeter")), "Greeter");
  EXPECT_EQ(names.ident(greeter), "Greeter_");
  EXPECT_EQ(names.ident(file->FindServiceByName("GREETER")), "Greeter__");
  // One entry per method of `Greeter`, in declaration order, because the loop below indexes this
  // array by the method's position.
  const char *methods[] = {"get_foo", "get_foo_", "get_foo__", "r#type", "self_"};
  for (int i = 0; i < greeter->method_count(); ++i) {
    EXPECT_EQ(names.ident(greeter->method(i)), methods[i]) << i;
  }
  // Each service is a scope of its own, so the `get_foo` of `Greeter` does not matter here.
  EXPECT_EQ(names.ident(file->FindServiceByName("GREETER")->method(0)), "get_foo");
}

}  // namespace
}  // namespace quelt::gen
