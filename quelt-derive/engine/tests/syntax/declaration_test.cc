/*
 * Feeds short Rust declarations to parse_declaration and checks what comes back: the kind of body,
 * fields, variants, discriminants, generics, token ids and error messages. Most tests walk a table
 * of sources, turn the result into text and compare it with a literal. Two renderings serve this:
 * describe rebuilds readable pseudo-source through the printer, while shape lists bare tokens
 * where printed spacing would get in the way. Token ids are invisible in both, so a separate test
 * numbers the input tokens and looks at the ids that reach the output.
 */
#include "syntax/declaration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "syntax/printer.h"
#include "test_util.h"

namespace quelt {
namespace {

// The token stream is a temporary that is gone once this returns, so the Declaration the tests go
// on to inspect must not refer back to it.
Result<Declaration> parse(std::string_view source) {
  return parse_declaration(testing::tokens(source));
}

// An attribute body holds what stands between the brackets, so `#[` and `]` are put back here. The
// space after each one lets callers prepend the result directly: no attributes give an empty
// string and no stray gap.
std::string attrs_text(const std::vector<Attribute> &attrs) {
  std::string out;
  for (const Attribute &a : attrs) out += "#[" + print_tokens(a.body) + "] ";
  return out;
}

// Joins the fields first and picks the brackets afterwards, so that the three styles stay
// distinguishable even without fields: ` {}`, `()` and nothing. The named form brings its own
// leading space because callers append it straight after a name.
std::string fields_text(const Fields &fields) {
  std::string out;
  for (const FieldDecl &f : fields.fields) {
    if (!out.empty()) out += ", ";
    out += attrs_text(f.attrs);
    // Tuple fields have no name, so they contribute their type alone. ident_source keeps the `r#`
    // of a raw name, as the `r#type: u8` case expects.
    if (f.name) out += f.name->ident_source() + ": ";
    out += print_tokens(f.ty);
  }
  switch (fields.style) {
    case FieldsStyle::Named:
      return out.empty() ? " {}" : " { " + out + " }";
    case FieldsStyle::Unnamed:
      return "(" + out + ")";
    case FieldsStyle::Unit:
      return "";
  }
  // The listed styles have all returned by now; this covers a value outside them and gives every
  // path a return.
  return out;
}

// The declaration as one line of pseudo-source: everything the parser read, nothing it skipped.
std::string describe(const Declaration &d) {
  std::string out = attrs_text(d.attrs);
  switch (d.kind) {
    case BodyKind::Struct:
      out += "struct " + d.name.ident_source() + fields_text(d.fields);
      // The semicolon marks a unit struct, `struct U;`. Tuple structs get none although their
      // source ends in one, which is why `struct P();` is expected back as `struct P()`.
      if (d.fields.style == FieldsStyle::Unit) out += ";";
      break;
    case BodyKind::Union:
      out += "union " + d.name.ident_source() + fields_text(d.fields);
      break;
    case BodyKind::Enum: {
      // An enum's content comes from its variants; d.fields is not printed for this kind.
      out += "enum " + d.name.ident_source() + " {";
      for (size_t i = 0; i < d.variants.size(); ++i) {
        const Variant &v = d.variants[i];
        // The first variant brings the space after the brace and later ones bring a comma, so `A,
        // B` gives `{ A, B }`. With no variants neither is added, and the closing step below
        // yields `{}`.
        out += i == 0 ? " " : ", ";
        // A unit variant adds nothing after its name, while `A()` keeps its parentheses, so the
        // two cannot be confused in the comparison.
        out += attrs_text(v.attrs) + v.name.ident_source() + fields_text(v.fields);
        if (v.discriminant) out += " = " + print_tokens(*v.discriminant);
      }
      out += d.variants.empty() ? "}" : " }";
      break;
    }
  }
  return out;
}

// The tokens one by one, spacing flags ignored, so that streams compare by their tokens whatever
// spacing the printer would give the punctuation the parser inserts.
std::string shape(const TokenStream &stream) {
  std::string out;
  for (const TokenTree &t : stream) {
    if (!out.empty()) out += ' ';
    if (!t.is_group()) {
      // Raw identifiers are written with their prefix, so `r#type` and `type` compare as different
      // tokens.
      out += t.is_ident() ? t.ident_source() : t.text;
      continue;
    }
    // Both tables are indexed by the numeric value of the delimiter, so their order has to follow
    // that enum: parenthesis, brace, bracket, none. A reordered or extended enum needs the same
    // change here.
    static constexpr const char *kOpen[] = {"(", "{", "[", "<none>"};
    static constexpr const char *kClose[] = {")", "}", "]", "</none>"};
    const auto d = static_cast<size_t>(t.delimiter);
    // Recursion flattens nested groups into the same list: `f(a, [b])` becomes `f ( a , [ b ] )`.
    // The delimiters are written out, so moving a token into or out of a group changes the text.
    out += std::string(kOpen[d]) + " " + shape(t.contents()) + " " + kClose[d];
  }
  return out;
}

// Lexes the expected text and sends it through the same rendering, so expectations can be written
// as ordinary Rust. An empty string gives an empty shape, which a test can use to demand an empty
// stream.
std::string shape(std::string_view source) { return shape(testing::tokens(source)); }

// Pairs a source with the text expected for it. That is the output of describe in the tests of
// accepted input and the whole error message in MalformedInputIsReported.
struct ShapeCase {
  const char *source;
  const char *described;
};

// The described text shows what is normalized: visibility and a trailing comma disappear, and doc
// comments come back as `#[doc = ...]` attributes in their original place among the others. The
// last case uses `union` as a plain name, since it is a keyword in Rust only by its position.
TEST(Declaration, EveryShapeOfBody) {
  const ShapeCase cases[] = {
      {"struct S { a: u32, pub b: Vec<u8>, }", "struct S { a: u32, b: Vec<u8> }"},
      {"pub(crate) struct T(pub u8, HashMap<K, V>);", "struct T(u8, HashMap<K, V>)"},
      {"struct U;", "struct U;"},
      {"struct E {}", "struct E {}"},
      {"struct P();", "struct P()"},
      {"struct r#Type { r#type: u8 }", "struct r#Type { r#type: u8 }"},
      {"/// Doc\n#[derive(Message)] pub struct S { #[quelt(tag = \"1\")] /// Field\n a: u8 }",
       "#[doc = \" Doc\"] #[derive(Message)] struct S { #[quelt(tag = \"1\")] #[doc = \" Field\"] "
       "a: u8 }"},
      {"enum E { A, B = 5, C(u8), D { x: i32 } = 2, #[quelt(x)] F = 1 + 2, }",
       "enum E { A, B = 5, C(u8), D { x: i32 } = 2, #[quelt(x)] F = 1 + 2 }"},
      {"enum E { A() }", "enum E { A() }"},
      {"enum E {}", "enum E {}"},
      {"union U { a: u32, b: f32 }", "union U { a: u32, b: f32 }"},
      {"struct union { union: u8 }", "struct union { union: u8 }"},
  };
  for (const ShapeCase &c : cases) {
    Result<Declaration> d = parse(c.source);
    ASSERT_TRUE(d.ok()) << c.source << ": " << d.error().message();
    EXPECT_EQ(describe(*d), c.described) << c.source;
  }
}

// The hard cases are in the tuple struct. In `pub (u8, u16)` the parentheses are the field's type,
// in `pub(crate) (u8)` the first pair is the restriction and the second the type, and `pub
// (crate::B)` is again a type although it begins with `crate`. Likewise `crate c: u8` uses `crate`
// as a visibility, while `crate::A` starts a path.
TEST(Declaration, VisibilityIsSkippedButNeverEatsAType) {
  const ShapeCase cases[] = {
      {"pub struct S;", "struct S;"},
      {"pub(crate) struct S;", "struct S;"},
      {"pub(super) struct S;", "struct S;"},
      {"pub(self) struct S;", "struct S;"},
      {"pub(in a::b) struct S;", "struct S;"},
      {"crate struct S;", "struct S;"},
      {"struct S { pub(crate) a: u8, pub(in crate::x) b: u8, crate c: u8 }",
       "struct S { a: u8, b: u8, c: u8 }"},
      {"struct S(pub (u8, u16), crate::A, pub(crate) (u8), pub (crate::B));",
       "struct S((u8, u16), crate::A, (u8), (crate::B))"},
  };
  for (const ShapeCase &c : cases) {
    Result<Declaration> d = parse(c.source);
    ASSERT_TRUE(d.ok()) << c.source << ": " << d.error().message();
    EXPECT_EQ(describe(*d), c.described) << c.source;
  }
}

// Field types end at the first comma outside their angle brackets; `->`, `>>`, `>=` and
// qualified paths must not throw the count off.
TEST(Declaration, FieldTypesAreWholeTokenRuns) {
  Result<Declaration> d = parse(
      "struct S<'a, T> { a: fn() -> Vec<u8>, b: Box<dyn Fn(u8) -> Result<u8, ()>>, c: [u8; 4], "
      "d: <T as Trait<A, B>>::Out, e: &'a mut T, f: Option<Vec<Vec<u8>>>, g: HashMap<K, V>, "
      "h: impl_trait::X<fn(A, B) -> C> }");
  // The message is evaluated when the assertion fails, so error() is asked for in the one case
  // where there is an error. The assertion also has to come before any use of `d->`, because it
  // leaves the test on failure.
  ASSERT_TRUE(d.ok()) << d.error().message();
  const char *types[] = {"fn() -> Vec<u8>", "Box<dyn Fn(u8) -> Result<u8, ()>>",
                         "[u8; 4]",         "<T as Trait<A, B>>::Out",
                         "&'a mut T",       "Option<Vec<Vec<u8>>>",
                         "HashMap<K, V>",   "impl_trait::X<fn(A, B) -> C>"};
  // A comma split wrongly, say inside `HashMap<K, V>`, would change the number of fields. Stopping
  // here also keeps the loop from indexing past the shorter list.
  ASSERT_EQ(d->fields.fields.size(), std::size(types));
  for (size_t i = 0; i < std::size(types); ++i) {
    // Compared by tokens, because the spacing flag on the last `>` of a field depends on what
    // followed it in the source, which differs between the struct and the standalone type.
    EXPECT_EQ(shape(d->fields.fields[i].ty), shape(types[i]));
  }
}

// A discriminant ends at the next comma of its level; `<` and `>` there are comparisons and
// shifts, except in a turbofish or a qualified path, whose commas belong to the expression.
TEST(Declaration, DiscriminantsAreExpressionsUpToTheComma) {
  // The list contrasts `<` after an operand, as in `1 < 2`, with `<` where an operand is due, as
  // in `1 + <T>::X`. In D the `>` of `->` must not close the turbofish, or the comma before `X`
  // would end the expression early. The comma in `{ a, b }` lies inside a group and so is not at
  // the level being scanned.
  Result<Declaration> d = parse(
      "enum E { A = 1 < 2, B = X::<u8, u16>::C, C = <T as Tr<A, B>>::X, "
      "D = f::<fn() -> u8, X>(), E = 1 << 2, F = a > b, G = x >> 1, H = -1, I = { a, b }, "
      "J = 1 + <T>::X }");
  ASSERT_TRUE(d.ok()) << d.error().message();
  const char *discriminants[] = {"1 < 2",
                                 "X::<u8, u16>::C",
                                 "<T as Tr<A, B>>::X",
                                 "f::<fn() -> u8, X>()",
                                 "1 << 2",
                                 "a > b",
                                 "x >> 1",
                                 "-1",
                                 "{ a, b }",
                                 "1 + <T>::X"};
  ASSERT_EQ(d->variants.size(), std::size(discriminants));
  for (size_t i = 0; i < std::size(discriminants); ++i) {
    // The discriminant is optional, so it must be known to be present before the next line
    // dereferences it.
    ASSERT_TRUE(d->variants[i].discriminant.has_value()) << i;
    EXPECT_EQ(shape(*d->variants[i].discriminant), shape(discriminants[i]));
  }
}

// A declaration and the three pieces into which its generics are expected to be split, written as
// Rust and compared by shape.
struct GenericsCase {
  const char *source;
  // The parameters as declared, with bounds, attributes and `const N: usize` kept but defaults
  // removed, since Rust does not accept defaults on an impl.
  const char *impl_generics;
  // Parameter names alone: `'b: 'a` becomes `'b` and `const N: usize = 3` becomes `N`.
  const char *ty_generics;
  // Includes the `where` keyword and a trailing comma if the source had one; empty when there is
  // no clause.
  const char *where_clause;
};

// Several cases are about where a default or a clause ends. In `T: A<U>= V` the `>` closes the
// bound and the `=` right behind it starts the default, and in `T = Vec<Vec<u8>>>` the last `>`
// closes the parameter list. A brace inside `Trait<{ 5 }>` must not be taken for the body. The
// clause is also found after the fields, as in `struct S<T,>(T) where T: Copy,;`.
TEST(Declaration, GenericsSplitForTheImplHeader) {
  const GenericsCase cases[] = {
      {"struct S { a: u8 }", "", "", ""},
      {"struct S<>;", "", "", ""},
      {"struct S<'a, 'b: 'a, T: Clone + Iterator<Item = u8> = Vec<u8>, const N: usize = 3, "
       "U = fn() -> u8> where T: 'a { x: T }",
       "<'a, 'b: 'a, T: Clone + Iterator<Item = u8>, const N: usize, U>", "<'a, 'b, T, N, U>",
       "where T: 'a"},
      {"struct S<#[cfg_attr(x, y)] T, const B: bool = { 1 > 0 }, const M: i32 = -1, "
       "const K: char = 'x', const L: usize = LIMIT>;",
       "<#[cfg_attr(x, y)] T, const B: bool, const M: i32, const K: char, const L: usize>",
       "<T, B, M, K, L>", ""},
      {"struct S<T,>(T) where T: Copy,;", "<T>", "<T>", "where T: Copy,"},
      {"struct S<T> where T: Copy;", "<T>", "<T>", "where T: Copy"},
      {"struct S<T: ?Sized>(Box<T>);", "<T: ?Sized>", "<T>", ""},
      {"struct S<F: for<'x> Fn(&'x u8) -> bool>(F);", "<F: for<'x> Fn(&'x u8) -> bool>", "<F>", ""},
      {"struct S<T = Vec<Vec<u8>>>;", "<T>", "<T>", ""},
      {"struct S<T: A<U>= V, U>;", "<T: A<U>, U>", "<T, U>", ""},
      {"struct S<T: A<B<U>>= V, U>;", "<T: A<B<U>>, U>", "<T, U>", ""},
      {"struct S<T: Fn() -> u8 = fn() -> u8>(T);", "<T: Fn() -> u8>", "<T>", ""},
      {"struct S<'a, T: 'a + ?Sized>(&'a T) where for<'b> &'b T: Debug;", "<'a, T: 'a + ?Sized>",
       "<'a, T>", "where for<'b> &'b T: Debug"},
      {"struct S<T> where T: Trait<{ 5 }> { a: T }", "<T>", "<T>", "where T: Trait<{ 5 }>"},
      {"enum E<T> where T: Fn() -> u8 { A = 1 }", "<T>", "<T>", "where T: Fn() -> u8"},
      {"union U<T: Copy> where T: Default, { a: T }", "<T: Copy>", "<T>", "where T: Default,"},
  };
  for (const GenericsCase &c : cases) {
    Result<Declaration> d = parse(c.source);
    ASSERT_TRUE(d.ok()) << c.source << ": " << d.error().message();
    const Generics &g = d->generics;
    EXPECT_EQ(shape(g.impl_generics), shape(c.impl_generics)) << c.source;
    EXPECT_EQ(shape(g.ty_generics), shape(c.ty_generics)) << c.source;
    EXPECT_EQ(shape(g.where_clause), shape(c.where_clause)) << c.source;
  }
}

// Gives every token, inside groups too, an id, as the bridge does for compiler input.
TokenStream with_ids(const TokenStream &stream, uint32_t &next) {
  TokenStream out;
  for (const TokenTree &t : stream) {
    // Contents are numbered before the group itself: for `( a )` starting at 1, `a` gets 1 and the
    // group gets 2. The counter is passed by reference, so numbering runs on across nesting levels
    // and no id repeats.
    TokenTree copy = t.is_group() ? TokenTree::group(t.delimiter, with_ids(t.contents(), next)) : t;
    copy.id = next++;
    out.push_back(std::move(copy));
  }
  return out;
}

// Output tokens are the input's own (their spans point at the user's code); only the
// punctuation that joins generic parameters anew is made by the parser.
TEST(Declaration, OutputTokensKeepTheirIds) {
  // Starts at 1 so that input tokens get real ids; a token numbered kNoTokenId would look as if
  // the parser had made it.
  uint32_t next = 1;
  const TokenStream input = with_ids(
      testing::tokens("enum E<'a, T: Tr = u8> where T: 'a { #[x] A = 1, B = foo::<T>() }"), next);
  Result<Declaration> d = parse_declaration(input);
  ASSERT_TRUE(d.ok()) << d.error().message();
  EXPECT_NE(d->name.id, kNoTokenId);
  for (const TokenStream *stream : {&d->generics.impl_generics, &d->generics.ty_generics}) {
    for (const TokenTree &t : *stream) {
      // Telling made tokens by their character works because this input has no `<`, `>` or comma
      // of its own inside a bound. With a bound such as `Iterator<Item = u8>` the brackets would
      // be input tokens and this check would need to tell them apart.
      const bool joins = t.is_punct('<') || t.is_punct('>') || t.is_punct(',');
      EXPECT_EQ(t.id == kNoTokenId, joins) << print_tokens(*stream) << " at " << t.text;
    }
  }
  for (const TokenTree &t : d->generics.where_clause) EXPECT_NE(t.id, kNoTokenId);
  for (const Variant &v : d->variants) {
    EXPECT_NE(v.name.id, kNoTokenId);
    // Both variants in the input have a discriminant, so the dereference holds; a variant without
    // one would need a check first. The tokens looked at are those of the top level, not the
    // contents of groups.
    for (const TokenTree &t : *v.discriminant) EXPECT_NE(t.id, kNoTokenId);
  }
  // Guards the indexing on the next line.
  ASSERT_EQ(d->variants[0].attrs.size(), 1u);
  EXPECT_NE(d->variants[0].attrs[0].body[0].id, kNoTokenId);
}

// Messages are compared whole, so their wording is part of the contract. An unclosed `<` swallows
// the commas behind it: in `a: Vec<u8, b: u8` the scan runs to the end of the braces and reports a
// missing `>`, not a problem with field `b`. End of input therefore also means the end of the
// enclosing group.
TEST(Declaration, MalformedInputIsReported) {
  const ShapeCase cases[] = {
      {"", "unexpected end of input, expected `struct`, `enum` or `union`"},
      {"fn f() {}", "expected `struct`, `enum` or `union`, found `fn`"},
      {"pub trait T {}", "expected `struct`, `enum` or `union`, found `trait`"},
      {"union {}", "expected `struct`, `enum` or `union`, found `union`"},
      {"struct {}", "expected identifier, found `{`"},
      {"struct fn;", "expected identifier, found `fn`"},
      {"#x struct S;", "expected `[`, found `x`"},
      {"#![inner] struct S;", "expected `[`, found `!`"},
      {"struct S", "unexpected end of input, expected `{`, `(` or `;`"},
      {"struct S = 5;", "expected `{`, `(` or `;`, found `=`"},
      {"struct S(u8)", "unexpected end of input, expected `;`"},
      {"struct S(u8) {}", "expected `;`, found `{`"},
      {"struct S {} extra", "unexpected `extra` after the declaration"},
      {"struct S; struct T;", "unexpected `struct` after the declaration"},
      {"struct S { a u8 }", "expected `:`, found `u8`"},
      {"struct S { a: }", "unexpected end of input, expected type"},
      {"struct S { a: , }", "expected type, found `,`"},
      {"struct S { a: Vec<u8, b: u8 }", "unexpected end of input, expected `>`"},
      {"struct S { a: u8 > 3 }", "unexpected `>`"},
      {"struct S { fn: u8 }", "expected identifier, found `fn`"},
      {"struct S(pub(in) u8);",
       "invalid visibility `pub(in ...)`: unexpected end of input, "
       "expected identifier"},
      {"struct S<T;", "expected `,` or `>`, found `;`"},
      {"struct S<T", "unexpected end of input, expected `,` or `>`"},
      {"struct S<const N>;", "expected `:`, found `>`"},
      {"struct S<const N: = 3>;", "expected type, found `=`"},
      {"struct S<T = >;", "expected default value, found `>`"},
      {"struct S<T: Vec<u8;", "unexpected end of input, expected `>`"},
      {"enum E;", "expected `{`, found `;`"},
      {"enum E { A B }", "expected `,`, found `B`"},
      {"enum E { A = }", "unexpected end of input, expected expression"},
      {"enum E { A = , B }", "expected expression, found `,`"},
      {"enum E { A = f::<u8, B }", "unexpected end of input, expected `>`"},
      {"enum E { 1 }", "expected identifier, found `1`"},
      {"union U;", "expected `{`, found `;`"},
      {"union U(u8);", "expected `{`, found `(`"},
  };
  for (const ShapeCase &c : cases) {
    Result<Declaration> d = parse(c.source);
    // describe(*d) runs when the assertion fails, which is when the source parsed and `*d` holds a
    // declaration to show.
    ASSERT_FALSE(d.ok()) << c.source << " parsed as " << describe(*d);
    EXPECT_EQ(d.error().message(), c.described) << c.source;
  }
}

}  // namespace
}  // namespace quelt
