// The parsed input item of a derive: a struct, enum or union declaration.
#pragma once

#include <optional>
#include <vector>

#include "support/error.h"
#include "syntax/token.h"

namespace quelt {

// One outer attribute `#[...]`: `body` holds the tokens inside the brackets.
struct Attribute {
  TokenStream body;
};

// The generic parameters split for code generation:
//   struct S<'a, T: Bound = u8, const N: usize = 3> where T: Other
// gives impl_generics `<'a, T: Bound, const N: usize>`, ty_generics `<'a, T, N>` and
// where_clause `where T: Other`. Each is empty when the item has none.
struct Generics {
  TokenStream impl_generics;
  TokenStream ty_generics;
  TokenStream where_clause;
};

enum class FieldsStyle : uint8_t { Named, Unnamed, Unit };

struct FieldDecl {
  std::vector<Attribute> attrs;
  std::optional<TokenTree> name;  // none for a positional field
  TokenStream ty;
};

struct Fields {
  FieldsStyle style = FieldsStyle::Unit;
  std::vector<FieldDecl> fields;
};

struct Variant {
  std::vector<Attribute> attrs;
  TokenTree name;
  Fields fields;
  std::optional<TokenStream> discriminant;  // the expression after `=`, as written
};

enum class BodyKind : uint8_t { Struct, Enum, Union };

struct Declaration {
  std::vector<Attribute> attrs;
  TokenTree name;
  Generics generics;
  BodyKind kind = BodyKind::Struct;
  Fields fields;                  // Struct and Union (a union's fields are Named)
  std::vector<Variant> variants;  // Enum
};

// Parses a whole derive input: outer attributes, visibility (`pub`, `pub(crate)`,
// `pub(in path)`), `struct`/`enum`/`union`, name, generics, `where` clause and body. Field types
// and discriminants are taken as token runs (angle brackets balanced), never interpreted.
Result<Declaration> parse_declaration(const TokenStream &input);

}  // namespace quelt
