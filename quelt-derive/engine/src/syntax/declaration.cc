#include "syntax/declaration.h"

#include <string>
#include <utility>
#include <vector>

#include "syntax/cursor.h"
#include "syntax/path.h"

// The parser reads one level of tokens at a time: field types, bounds, defaults and
// discriminants are taken as runs of tokens with their groups unopened, so only the field lists
// of the body are entered, and nothing here recurses per token.

namespace quelt {
namespace {

Error expected(const Cursor &cursor, const std::string &what) {
  const TokenTree *t = cursor.peek();
  if (t == nullptr) return Error("unexpected end of input, expected " + what);
  return Error("expected " + what + ", found `" + describe_token(*t) + "`");
}

// The `>` of `->` closes nothing.
bool is_arrow_head(const TokenTree *prev) {
  return prev != nullptr && prev->is_punct('-') && prev->spacing == Spacing::Joint;
}

// Where a run of type tokens ends, at its own level (outside any `<...>` it opens).
struct RunEnd {
  bool at_comma = true;
  bool at_angle = false;  // the `>` that closes an enclosing generics list
  bool at_eq = false;     // the `=` before a default
  bool at_body = false;   // a `{...}` body or a `;`
};

// A type, a bound list or a default, up to (not including) the token that ends it. Angle
// brackets are balanced so that the commas of `HashMap<K, V>` stay inside.
Result<TokenStream> type_run(Cursor &cursor, RunEnd end) {
  const size_t start = cursor.position();
  int depth = 0;
  const TokenTree *prev = nullptr;
  while (const TokenTree *t = cursor.peek()) {
    if (depth == 0 && ((end.at_comma && t->is_punct(',')) || (end.at_eq && t->is_punct('=')) ||
                       (end.at_body && (t->is_group(Delimiter::Brace) || t->is_punct(';'))))) {
      break;
    }
    if (t->is_punct('<')) {
      ++depth;
    } else if (t->is_punct('>') && !is_arrow_head(prev)) {
      if (depth == 0) {
        if (end.at_angle) break;
        return Error("unexpected `>`");
      }
      --depth;
    }
    prev = &cursor.next();
  }
  if (depth > 0) return Error("unexpected end of input, expected `>`");
  return cursor.slice(start);
}

bool ends_path_separator(const TokenTree *before, const TokenTree *prev) {
  return prev != nullptr && prev->is_punct(':') && before != nullptr && before->is_punct(':') &&
         before->spacing == Spacing::Joint;
}

// Where an operand may begin: at the start, or after an operator (a punct that ends a token).
bool operand_start(const TokenTree *prev) {
  return prev == nullptr ||
         (prev->is_punct() && prev->spacing == Spacing::Alone && !prev->is_punct('>'));
}

// A discriminant expression up to the next `,` at its level. In an expression `<` and `>` are
// mostly comparisons, so they are balanced only where they open generic arguments whose commas
// must not end the expression: after a turbofish `::<` and in a qualified path `<T as Tr>::X`.
Result<TokenStream> discriminant_run(Cursor &cursor) {
  const size_t start = cursor.position();
  int depth = 0;
  const TokenTree *before = nullptr;
  const TokenTree *prev = nullptr;
  while (const TokenTree *t = cursor.peek()) {
    if (depth == 0 && t->is_punct(',')) break;
    if (t->is_punct('<')) {
      if (depth > 0 || ends_path_separator(before, prev) || operand_start(prev)) ++depth;
    } else if (t->is_punct('>') && depth > 0 && !is_arrow_head(prev)) {
      --depth;
    }
    before = prev;
    prev = &cursor.next();
  }
  if (depth > 0) return Error("unexpected end of input, expected `>`");
  TokenStream run = cursor.slice(start);
  if (run.empty()) return expected(cursor, "expression");
  return run;
}

// An identifier that can name an item or a field: not a keyword unless written raw.
Result<TokenTree> identifier(Cursor &cursor) {
  const TokenTree *t = cursor.peek();
  if (t == nullptr || !t->is_ident() || (!t->raw && is_keyword(t->text))) {
    return expected(cursor, "identifier");
  }
  return cursor.next();
}

Result<std::vector<Attribute>> outer_attributes(Cursor &cursor) {
  std::vector<Attribute> attrs;
  while (cursor.eat_punct('#')) {
    const TokenTree *body = cursor.peek();
    if (body == nullptr || !body->is_group(Delimiter::Bracket)) return expected(cursor, "`[`");
    attrs.push_back(Attribute{cursor.next().contents()});
  }
  return attrs;
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)` and the old `crate`. A group
// after `pub` that is none of these is not consumed: in `struct S(pub (u8, u16));` it is the
// field's type.
Status skip_visibility(Cursor &cursor) {
  if (cursor.peek_word("crate") && !at_path_separator(cursor, 1)) {
    cursor.next();
    return ok_status();
  }
  if (!cursor.eat_word("pub")) return ok_status();
  const TokenTree *group = cursor.peek();
  if (group == nullptr || !group->is_group(Delimiter::Parenthesis)) return ok_status();
  const TokenStream &inside = group->contents();
  const bool single_word =
      inside.size() == 1 &&
      (inside[0].is_word("crate") || inside[0].is_word("self") || inside[0].is_word("super"));
  if (single_word) {
    cursor.next();
    return ok_status();
  }
  if (inside.empty() || !inside[0].is_word("in")) return ok_status();
  Cursor path_cursor(inside);
  path_cursor.next();
  auto path = parse_path(path_cursor);
  if (!path.ok()) return Error("invalid visibility `pub(in ...)`: " + path.error().message());
  if (!path_cursor.eof()) return expected(path_cursor, "`)`");
  cursor.next();
  return ok_status();
}

// The tokens of `#[...]` attributes before a generic parameter, kept for the impl header.
void param_attributes(Cursor &cursor, TokenStream &out) {
  while (cursor.peek_punct('#') && cursor.peek(1) != nullptr &&
         cursor.peek(1)->is_group(Delimiter::Bracket)) {
    out.push_back(cursor.next());
    out.push_back(cursor.next());
  }
}

void append_all(TokenStream &out, const TokenStream &more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The two forms of one generic parameter: for the impl header (bounds kept, default removed)
// and as an argument of the type (name only).
struct GenericParam {
  TokenStream impl_form;
  TokenStream type_form;
};

Result<GenericParam> generic_param(Cursor &cursor) {
  GenericParam param;
  param_attributes(cursor, param.impl_form);
  const RunEnd bounds_end{.at_comma = true, .at_angle = true, .at_eq = true};
  const RunEnd default_end{.at_comma = true, .at_angle = true};
  if (cursor.peek_punct('\'')) {
    const TokenTree &quote = cursor.next();
    const TokenTree *name = cursor.peek();
    if (name == nullptr || !name->is_ident()) return expected(cursor, "lifetime name");
    const TokenTree lifetime[] = {quote, cursor.next()};
    param.impl_form.insert(param.impl_form.end(), std::begin(lifetime), std::end(lifetime));
    param.type_form.assign(std::begin(lifetime), std::end(lifetime));
    if (cursor.peek_punct(':')) {
      param.impl_form.push_back(cursor.next());
      QUELT_TRY_ASSIGN(TokenStream bounds, type_run(cursor, default_end));
      append_all(param.impl_form, bounds);
    }
    return param;
  }
  if (cursor.peek_word("const")) {
    param.impl_form.push_back(cursor.next());
    QUELT_TRY_ASSIGN(TokenTree name, identifier(cursor));
    param.impl_form.push_back(name);
    param.type_form.push_back(name);
    if (!cursor.peek_punct(':')) return expected(cursor, "`:`");
    param.impl_form.push_back(cursor.next());
    QUELT_TRY_ASSIGN(TokenStream ty, type_run(cursor, bounds_end));
    if (ty.empty()) return expected(cursor, "type");
    append_all(param.impl_form, ty);
  } else {
    QUELT_TRY_ASSIGN(TokenTree name, identifier(cursor));
    param.impl_form.push_back(name);
    param.type_form.push_back(name);
    if (cursor.peek_punct(':')) {
      param.impl_form.push_back(cursor.next());
      QUELT_TRY_ASSIGN(TokenStream bounds, type_run(cursor, bounds_end));
      append_all(param.impl_form, bounds);
    }
  }
  if (cursor.eat_punct('=')) {
    QUELT_TRY_ASSIGN(TokenStream default_value, type_run(cursor, default_end));
    if (default_value.empty()) return expected(cursor, "default value");
  }
  return param;
}

// `<...>` after the item's name, split into the impl header's list and the type's arguments.
Status parse_generics(Cursor &cursor, Generics &generics) {
  if (!cursor.eat_punct('<')) return ok_status();
  std::vector<GenericParam> params;
  for (;;) {
    if (cursor.eat_punct('>')) break;
    QUELT_TRY_ASSIGN(GenericParam param, generic_param(cursor));
    params.push_back(std::move(param));
    if (!cursor.eat_punct(',') && !cursor.peek_punct('>')) return expected(cursor, "`,` or `>`");
  }
  if (params.empty()) return ok_status();
  generics.impl_generics.push_back(TokenTree::punct('<'));
  generics.ty_generics.push_back(TokenTree::punct('<'));
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) {
      generics.impl_generics.push_back(TokenTree::punct(','));
      generics.ty_generics.push_back(TokenTree::punct(','));
    }
    append_all(generics.impl_generics, params[i].impl_form);
    append_all(generics.ty_generics, params[i].type_form);
  }
  generics.impl_generics.push_back(TokenTree::punct('>'));
  generics.ty_generics.push_back(TokenTree::punct('>'));
  return ok_status();
}

// `where ...` up to the body or the `;`, as written (a trailing comma included).
Status parse_where_clause(Cursor &cursor, Generics &generics) {
  if (!cursor.peek_word("where")) return ok_status();
  const size_t start = cursor.position();
  cursor.next();
  QUELT_TRY(type_run(cursor, RunEnd{.at_comma = false, .at_body = true}));
  generics.where_clause = cursor.slice(start);
  return ok_status();
}

// Each item of a comma-separated list, a trailing comma allowed.
template <typename ParseItem>
Status comma_list(const TokenStream &contents, ParseItem parse_item) {
  Cursor cursor(contents);
  while (!cursor.eof()) {
    QUELT_TRY(parse_item(cursor));
    if (cursor.eof()) break;
    if (!cursor.eat_punct(',')) return expected(cursor, "`,`");
  }
  return ok_status();
}

Result<Fields> named_fields(const TokenStream &contents) {
  Fields fields;
  fields.style = FieldsStyle::Named;
  QUELT_TRY(comma_list(contents, [&](Cursor &cursor) -> Status {
    FieldDecl field;
    QUELT_TRY_ASSIGN(field.attrs, outer_attributes(cursor));
    QUELT_TRY(skip_visibility(cursor));
    QUELT_TRY_ASSIGN(TokenTree name, identifier(cursor));
    field.name = std::move(name);
    if (!cursor.eat_punct(':')) return expected(cursor, "`:`");
    QUELT_TRY_ASSIGN(field.ty, type_run(cursor, RunEnd{}));
    if (field.ty.empty()) return expected(cursor, "type");
    fields.fields.push_back(std::move(field));
    return ok_status();
  }));
  return fields;
}

Result<Fields> positional_fields(const TokenStream &contents) {
  Fields fields;
  fields.style = FieldsStyle::Unnamed;
  QUELT_TRY(comma_list(contents, [&](Cursor &cursor) -> Status {
    FieldDecl field;
    QUELT_TRY_ASSIGN(field.attrs, outer_attributes(cursor));
    QUELT_TRY(skip_visibility(cursor));
    QUELT_TRY_ASSIGN(field.ty, type_run(cursor, RunEnd{}));
    if (field.ty.empty()) return expected(cursor, "type");
    fields.fields.push_back(std::move(field));
    return ok_status();
  }));
  return fields;
}

Result<std::vector<Variant>> variants(const TokenStream &contents) {
  std::vector<Variant> out;
  QUELT_TRY(comma_list(contents, [&](Cursor &cursor) -> Status {
    Variant variant;
    QUELT_TRY_ASSIGN(variant.attrs, outer_attributes(cursor));
    QUELT_TRY(skip_visibility(cursor));
    QUELT_TRY_ASSIGN(variant.name, identifier(cursor));
    if (const TokenTree *t = cursor.peek(); t != nullptr && t->is_group(Delimiter::Brace)) {
      QUELT_TRY_ASSIGN(variant.fields, named_fields(cursor.next().contents()));
    } else if (t != nullptr && t->is_group(Delimiter::Parenthesis)) {
      QUELT_TRY_ASSIGN(variant.fields, positional_fields(cursor.next().contents()));
    }
    if (cursor.eat_punct('=')) {
      QUELT_TRY_ASSIGN(TokenStream discriminant, discriminant_run(cursor));
      variant.discriminant = std::move(discriminant);
    }
    out.push_back(std::move(variant));
    return ok_status();
  }));
  return out;
}

// The brace-delimited body of an enum or union, after its optional `where` clause.
Result<TokenStream> brace_body(Cursor &cursor, Generics &generics) {
  QUELT_TRY(parse_where_clause(cursor, generics));
  const TokenTree *body = cursor.peek();
  if (body == nullptr || !body->is_group(Delimiter::Brace)) return expected(cursor, "`{`");
  return cursor.next().contents();
}

// A struct's fields and `where` clause, which stands before `{...}` but after `(...)`:
//   struct S<T> where T: X { a: T }   struct S<T>(T) where T: X;   struct S<T> where T: X;
Status struct_body(Cursor &cursor, Declaration &decl) {
  if (const TokenTree *t = cursor.peek(); t != nullptr && t->is_group(Delimiter::Parenthesis)) {
    QUELT_TRY_ASSIGN(decl.fields, positional_fields(cursor.next().contents()));
    QUELT_TRY(parse_where_clause(cursor, decl.generics));
    if (!cursor.eat_punct(';')) return expected(cursor, "`;`");
    return ok_status();
  }
  QUELT_TRY(parse_where_clause(cursor, decl.generics));
  if (cursor.eat_punct(';')) {
    decl.fields = Fields{};
    return ok_status();
  }
  const TokenTree *body = cursor.peek();
  if (body == nullptr || !body->is_group(Delimiter::Brace)) {
    return expected(cursor, "`{`, `(` or `;`");
  }
  QUELT_TRY_ASSIGN(decl.fields, named_fields(cursor.next().contents()));
  return ok_status();
}

}  // namespace

Result<Declaration> parse_declaration(const TokenStream &input) {
  Cursor cursor(input);
  Declaration decl;
  QUELT_TRY_ASSIGN(decl.attrs, outer_attributes(cursor));
  QUELT_TRY(skip_visibility(cursor));
  if (cursor.eat_word("struct")) {
    decl.kind = BodyKind::Struct;
  } else if (cursor.eat_word("enum")) {
    decl.kind = BodyKind::Enum;
  } else if (cursor.peek_word("union") && cursor.peek(1) != nullptr && cursor.peek(1)->is_ident()) {
    cursor.next();
    decl.kind = BodyKind::Union;
  } else {
    return expected(cursor, "`struct`, `enum` or `union`");
  }
  QUELT_TRY_ASSIGN(decl.name, identifier(cursor));
  QUELT_TRY(parse_generics(cursor, decl.generics));
  switch (decl.kind) {
    case BodyKind::Struct:
      QUELT_TRY(struct_body(cursor, decl));
      break;
    case BodyKind::Enum: {
      QUELT_TRY_ASSIGN(TokenStream body, brace_body(cursor, decl.generics));
      QUELT_TRY_ASSIGN(decl.variants, variants(body));
      break;
    }
    case BodyKind::Union: {
      QUELT_TRY_ASSIGN(TokenStream body, brace_body(cursor, decl.generics));
      QUELT_TRY_ASSIGN(decl.fields, named_fields(body));
      break;
    }
  }
  if (const TokenTree *extra = cursor.peek()) {
    return Error("unexpected `" + describe_token(*extra) + "` after the declaration");
  }
  return decl;
}

}  // namespace quelt
