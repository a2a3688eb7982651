#include "derive/checks.h"

#include <string>
#include <string_view>
#include <utility>

#include "support/order.h"
#include "syntax/builder.h"

namespace quelt {
namespace {

// Where a field's errors are reported: its name, or for a positional field its type.
const TokenTree &field_anchor(const FieldDecl &decl) {
  return decl.name ? *decl.name : decl.ty.front();
}

// What the field's attribute says, as the compiler shows it: the item list of the first
// `quelt` attribute, `(string, tag = "1")`.
const TokenTree &attribute_anchor(const FieldDecl &decl) {
  for (const Attribute &attr : decl.attrs) {
    if (attr.body.size() == 2 && attr.body[0].is_word("quelt") &&
        attr.body[1].is_group(Delimiter::Parenthesis)) {
      return attr.body[1];
    }
  }
  return field_anchor(decl);
}

// The identifiers of generic parameters, a handful: a list, looked through one by one.
using GenericNames = std::vector<std::string>;

void collect_idents(const TokenStream &stream, GenericNames &out) {
  for (const TokenTree &t : stream) {
    if (t.is_ident()) out.push_back(t.text);
    // Generic arguments nest a few levels at most.
    if (t.is_group()) collect_idents(t.contents(), out);
  }
}

bool is_listed(const std::string &ident, const GenericNames &names) {
  for (const std::string &name : names) {
    if (name == ident) return true;
  }
  return false;
}

bool mentions(const TokenStream &stream, const GenericNames &names) {
  for (const TokenTree &t : stream) {
    if (t.is_punct('\'') || (t.is_ident() && is_listed(t.text, names))) return true;
    if (t.is_group() && mentions(t.contents(), names)) return true;
  }
  return false;
}

// `let _: &$fit = &this.$name;`: the compiler reports a field type that does not fit at the
// field, and the fitting type, "expected due to this", at the attribute.
Code fit_check(const CheckedField &f, const Code &fit) {
  const TokenTree &at_field = field_anchor(f.decl);
  Code out = at_span_of(at_field, quote("let _:"));
  append(out, at_span_of(attribute_anchor(f.decl), quote("&$fit", {{"fit", fit}})));
  append(out, at_span_of(at_field, quote("= &this.$name;", {{"name", f.name}})));
  return out;
}

// A oneof enum must derive `Oneof`, and the field must list exactly its variants' tags: a tag
// left out is skipped when decoding, losing the value without an error. The tags are compared
// in a constant, whose error names the field, the enum and the tags that differ. A constant can
// not name the struct's generic parameters: for an enum named with them the tags are compared
// as types, the compiler showing both lists.
Code oneof_check(const std::string &struct_name, const CheckedField &f,
                 const field::oneof::Field &oneof, bool names_generics) {
  const Code &ty = oneof.ty.tokens;
  if (names_generics) {
    return at_span_of(
        attribute_anchor(f.decl),
        quote("let _: ::quelt::__private::OneofTags<$ty, <$ty as ::quelt::Oneof>::Tags> ="
              "  ::quelt::__private::OneofTags::<$ty, $tags>::listed();",
              {{"ty", ty}, {"tags", oneof_tag_types(oneof.tags)}}));
  }
  std::vector<Code> tags;
  tags.reserve(oneof.tags.size());
  for (const uint32_t tag : oneof.tags) tags.push_back(make_uint(tag, "u32"));
  return at_span_of(
      attribute_anchor(f.decl),
      quote("const _: () = if let ::core::option::Option::Some(differ) ="
            "  ::quelt::__private::oneof_tags(<$ty as ::quelt::Oneof>::TAGS, &[$tags], $field, "
            "$oneof) { ::core::panic!(\"{}\", differ.as_str()) };",
            {{"ty", ty},
             {"tags", join(tags, ',')},
             {"field", {make_string_lit(struct_name + "." + f.display_name)}},
             {"oneof", {make_string_lit(oneof.ty.to_string())}}}));
}

}  // namespace

Code oneof_tag_types(std::vector<uint32_t> tags) {
  sort_numbers(tags);
  Code out;
  for (const uint32_t tag : tags) {
    append(out, quote("::quelt::__private::Tag<$tag>,", {{"tag", make_uint(tag, "u32")}}));
  }
  return quote("($tags)", {{"tags", out}});
}

Code message_checks(const Declaration &decl, const std::vector<CheckedField> &fields) {
  const Generics &g = decl.generics;
  Code self_ty = {decl.name};
  append(self_ty, g.ty_generics);
  GenericNames generic_names;
  collect_idents(g.ty_generics, generic_names);
  const std::string struct_name = decl.name.ident_source();

  Code checks;
  for (const CheckedField &f : fields) {
    if (std::optional<Code> fit = f.field.fitting_type()) {
      append(checks, fit_check(f, *fit));
    }
    if (const Path *enumeration = f.field.enumeration()) {
      append(checks,
             at_span_of(attribute_anchor(f.decl), quote("::quelt::__private::enumeration::<$ty>();",
                                                        {{"ty", enumeration->tokens}})));
    }
    if (const field::oneof::Field *oneof = f.field.oneof()) {
      append(checks,
             oneof_check(struct_name, f, *oneof, mentions(oneof->ty.tokens, generic_names)));
    }
  }
  if (checks.empty()) return {};
  // A function that never runs: only its types are checked, on the struct it is given.
  return quote(
      "const _: () = {"
      "  #[allow(dead_code, deprecated)]"
      "  fn check $impl_generics (this: &$self_ty) $where_clause { $checks }"
      "};",
      {{"impl_generics", g.impl_generics},
       {"self_ty", self_ty},
       {"where_clause", g.where_clause},
       {"checks", checks}});
}

}  // namespace quelt
