/*
 * Parses an attribute body into a tree of items, each a bare path, a path with a literal value, or
 * a path with a parenthesised list, and prints such trees back as text. Parsing is recursive
 * descent over one cursor per token list: an item that meets a parenthesised group has its
 * contents parsed as a new list, whose entries are literals or further items. Each level checks
 * only its own syntax and leaves the tokens after an item to its caller. Printing walks the same
 * tree and reuses the literals' original text.
 */
#include "syntax/meta.h"

#include <string>
#include <utility>

#include "syntax/cursor.h"

namespace quelt {
namespace {

// Only peeks, so the cursor still stands on the token that the message names.
Error found(const Cursor &cursor, const std::string &expected) {
  const TokenTree *t = cursor.peek();
  if (t == nullptr) return Error("unexpected end of input, expected " + expected);
  return Error("expected " + expected + ", found `" + describe_token(*t) + "`");
}

Result<Meta> parse_item(Cursor &cursor, int depth);

// The items of a list, `(a, b = 1, "c",)`, from the contents of its parentheses.
Result<std::vector<NestedMeta>> parse_nested(const TokenStream &contents, int depth) {
  // The depth starts at 0 in parse_meta() and rises by one per list, which bounds the recursion
  // between this function and parse_item().
  if (depth > kMaxNestingDepth) return Error("attribute items are nested too deeply");
  std::vector<NestedMeta> items;
  // Items are separated by commas: half the tokens, and one, bound their count.
  items.reserve(contents.size() / 2 + 1);
  Cursor cursor(contents);
  while (!cursor.eof()) {
    // Literals are tested first, so `true` and `false` become literal entries here, not paths. For
    // `a, b, c` the reserve above gives 5 / 2 + 1 = 3 places.
    if (is_literal_token(*cursor.peek())) {
      QUELT_TRY_ASSIGN(Lit lit, read_literal(cursor.next()));
      items.emplace_back(std::move(lit));
    } else {
      QUELT_TRY_ASSIGN(Meta meta, parse_item(cursor, depth));
      items.emplace_back(std::move(meta));
    }
    // The end is accepted both here and, after a comma, by the loop condition, which is what
    // allows a trailing comma and an empty list.
    if (cursor.eof()) break;
    if (!cursor.eat_punct(',')) return found(cursor, "`,`");
  }
  return items;
}

// One item at the cursor; what may follow it is the caller's to check.
Result<Meta> parse_item(Cursor &cursor, int depth) {
  Meta meta;
  QUELT_TRY_ASSIGN(meta.path, parse_meta_path(cursor));
  if (cursor.eat_punct('=')) {
    // Exactly one literal token: `tag = -1` and `tag = 1 + 2` are expressions, not items.
    const TokenTree *value = cursor.peek();
    if (value == nullptr || !is_literal_token(*value)) return found(cursor, "literal");
    meta.form = Meta::Form::NameValue;
    QUELT_TRY_ASSIGN(meta.lit, read_literal(cursor.next()));
    return meta;
  }
  if (const TokenTree *group = cursor.peek();
      group != nullptr && group->is_group(Delimiter::Parenthesis)) {
    // The group is a single token, so one step passes the whole list; its contents are parsed with
    // a cursor of their own.
    cursor.next();
    meta.form = Meta::Form::List;
    QUELT_TRY_ASSIGN(meta.nested, parse_nested(group->contents(), depth + 1));
    return meta;
  }
  // Whatever else follows the path is left unread, and the caller reports it.
  meta.form = Meta::Form::Word;
  return meta;
}

std::string nested_source(const NestedMeta &item) {
  if (const Lit *lit = item.lit()) return lit->text;
  return source_string(*item.meta());
}

}  // namespace

NestedMeta::NestedMeta(Meta meta) : meta_(Shared<Meta>::make(std::move(meta))) {}

const Meta *NestedMeta::meta() const { return meta_.get(); }

// Whether meta_ is set decides what the entry holds, so exactly one of meta() and lit() is
// non-null. The printing functions rely on this when they dereference meta() after lit() returned
// null.
const Lit *NestedMeta::lit() const { return meta_ ? nullptr : &lit_; }

Result<Meta> parse_meta(const TokenStream &attribute_body) {
  Cursor cursor(attribute_body);
  QUELT_TRY_ASSIGN(Meta meta, parse_item(cursor, 0));
  // The whole body must be one item; the form just parsed tells the message what the stray token
  // came after.
  if (!cursor.eof()) {
    const std::string what = meta.is_name_value() ? "the literal"
                             : meta.is_list()     ? "the list"
                                                  : "the path";
    return Error("unexpected `" + describe_token(*cursor.peek()) + "` after " + what);
  }
  return meta;
}

// Spacing is normalised and a trailing comma is lost, so a list written `(b=1,)` prints as `(b =
// 1)`. Literals keep their spelling because their text is used, not their decoded value.
std::string source_string(const Meta &meta) {
  std::string out = meta.path.to_string();
  switch (meta.form) {
    case Meta::Form::Word:
      break;
    case Meta::Form::NameValue:
      out += " = " + meta.lit.text;
      break;
    case Meta::Form::List: {
      out += '(';
      for (size_t i = 0; i < meta.nested.size(); ++i) {
        if (i > 0) out += ", ";
        out += nested_source(meta.nested[i]);
      }
      out += ')';
      break;
    }
  }
  return out;
}

// Only the outermost form is labelled; nested items appear as plain source inside it.
std::string debug_string(const Meta &meta) {
  switch (meta.form) {
    case Meta::Form::Word:
      return "Word(" + source_string(meta) + ")";
    case Meta::Form::NameValue:
      return "NameValue(" + source_string(meta) + ")";
    case Meta::Form::List:
      return "List(" + source_string(meta) + ")";
  }
  return source_string(meta);
}

std::string debug_string(const Lit &lit) { return "Lit(" + lit.text + ")"; }

std::string debug_string(const NestedMeta &item) {
  if (const Lit *lit = item.lit()) return debug_string(*lit);
  return debug_string(*item.meta());
}

std::string debug_string(const std::vector<Meta> &items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += debug_string(items[i]);
  }
  out += ']';
  return out;
}

}  // namespace quelt
