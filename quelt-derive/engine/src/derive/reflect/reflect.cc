#include "derive/reflect/reflect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "derive/impl_item.h"
#include "derive/message.h"
#include "derive/reflect/kind.h"
#include "derive/reflect/names.h"
#include "field/attrs.h"
#include "field/field.h"
#include "field/unknown_fields.h"
#include "support/order.h"
#include "syntax/builder.h"
#include "syntax/declaration.h"

namespace quelt {
namespace {

using reflect::Names;
using reflect::Place;

// A message's or enumeration's protobuf name: `Outer.Inner` (the item's name, or its override)
// in package `acme.v1`, if the declaration gives one.
struct ItemName {
  std::optional<std::string> package;
  std::string name;

  // `acme.v1.Outer.Inner`, or `Outer.Inner` without a package.
  std::string full() const { return package ? *package + "." + name : name; }
};

Result<ItemName> item_name(const Declaration &decl) {
  QUELT_TRY_ASSIGN(Names names, reflect::read_names(decl.attrs, Place::Item, decl.name.text));
  ItemName out{std::move(names.package), decl.name.text};
  if (names.name) out.name = std::move(*names.name);
  return out;
}

// `impl ::quelt::Name` from the same names, for a declaration that gives its package (so that
// `Any` packs it without an impl written by hand); nothing without one, as before, so that a
// declaration without a package keeps whatever `Name` its author wrote.
Code name_impl(const Declaration &decl, const ItemName &name) {
  if (!name.package) return Code();
  return impl_item(decl, quote("::quelt::Name"),
                   quote("const NAME: &'static str = $name;"
                         "const PACKAGE: &'static str = $package;"
                         "const FULL_NAME: &'static str = $full;",
                         {{"name", {make_string_lit(name.name)}},
                          {"package", {make_string_lit(*name.package)}},
                          {"full", {make_string_lit(name.full())}}}));
}

// `::quelt::reflect::FieldDescriptor::implicit(...)` (or another cardinality) for a field or
// member named `rust_name`.
Result<Code> field_descriptor(const Field &field, const FieldDecl &decl_field,
                              const std::string &rust_name, const std::string &where, bool member) {
  QUELT_TRY_ASSIGN(const Names names, reflect::read_names(decl_field.attrs, Place::Field, where));
  const std::string name = names.name ? *names.name : rust_name;
  // The default JSON name follows the protobuf name after any override: a Rust field `phone` with
  // the name `home_phone` gets `homePhone`.
  const std::string json = names.json_name ? *names.json_name : reflect::json_name(name);
  const reflect::Described d = reflect::describe(field, decl_field.ty, member);
  // `$kinds` stands last because it can expand to two arguments, as it does for a map.
  return quote("::quelt::reflect::FieldDescriptor::$constructor($number, $name, $json, $kinds),",
               {{"constructor", {make_ident(d.constructor)}},
                {"number", make_uint(field.tags().front(), "u32")},
                {"name", {make_string_lit(name)}},
                {"json", {make_string_lit(json)}},
                {"kinds", d.kinds}});
}

// `[$generics] [$Type $args] [$predicates]`: the impl's header for the serde macro, which adds
// a lifetime of its own to the generics and so takes them without their brackets.
Code serde_impls(const Declaration &decl) {
  const Generics &g = decl.generics;
  TokenStream generics;
  // `<'a, T: Clone>` becomes `'a, T: Clone`. The size test ensures that both brackets are there to
  // strip, and an item without generics leaves the list empty.
  if (g.impl_generics.size() >= 2) {
    generics.assign(g.impl_generics.begin() + 1, g.impl_generics.end() - 1);
  }
  TokenStream predicates;
  // Drops the leading `where` and keeps the predicates.
  if (!g.where_clause.empty()) predicates.assign(g.where_clause.begin() + 1, g.where_clause.end());
  return quote("::quelt::reflect_serde!([$generics] [$name $args] [$predicates]);",
               {{"generics", generics},
                {"name", {decl.name}},
                {"args", g.ty_generics},
                {"predicates", predicates}});
}

// Generated fragments for one struct. `count` covers only the own fields, not the oneofs or the
// holder of unknown fields. `unknown` stays empty when no field is marked for them, and the impl
// then contains neither of the two functions.
struct MessagePieces {
  Code fields, oneofs, refs, muts, oneof_refs, oneof_muts, unknown;
  uint64_t count = 0;
};

// A field of the description before it is numbered: fields are described in number order, so
// that the formats, which write in that order, need not sort them for every message.
struct OwnField {
  Code descriptor, name;
};

// The pieces of a struct's description and access; no value when its `quelt` attributes do not
// read (the Message derive reports that).
Result<std::optional<MessagePieces>> message_pieces(const Declaration &decl) {
  MessagePieces p;
  // `own` and `numbers` grow together, so one position refers to the same field in both. The loop
  // after the reading depends on this.
  std::vector<OwnField> own;
  std::vector<uint32_t> numbers;  // of `own`
  TagCounter counter;
  for (size_t i = 0; i < decl.fields.fields.size(); ++i) {
    const FieldDecl &decl_field = decl.fields.fields[i];
    // A tuple struct's field is reached as `self.0`, but a protobuf name cannot start with a
    // digit, so the described name becomes `_0`.
    const Code name = {decl_field.name ? *decl_field.name : make_unsuffixed_int(i)};
    const std::string rust_name = decl_field.name ? decl_field.name->text : "_" + std::to_string(i);
    const std::string where = decl.name.text + "." + rust_name;
    Result<std::vector<Meta>> items = quelt_attrs(decl_field.attrs);
    if (!items.ok()) return std::nullopt;
    Result<bool> keeps_unknown = field::unknown_fields::marks(*items);
    if (!keeps_unknown.ok()) return std::nullopt;
    // This field has no tag, so it is handled before the field model sees it and leaves the
    // counter untouched: the next field gets the number it would have had anyway. Reading with
    // `Place::Nothing` makes any `reflect` key on it an error.
    if (*keeps_unknown) {
      QUELT_TRY(reflect::read_names(decl_field.attrs, Place::Nothing, where));
      p.unknown = quote(
          "fn unknown_fields(&self) -> ::core::option::Option<&::quelt::UnknownFields> {"
          "  ::core::option::Option::Some(&self.$f)"
          "}"
          "fn unknown_fields_mut(&mut self) -> "
          "::core::option::Option<&mut ::quelt::UnknownFields> {"
          "  ::core::option::Option::Some(&mut self.$f)"
          "}",
          {{"f", name}});
      continue;
    }
    Result<Field> field = Field::from_items(*items, counter.next());
    // The counter must advance for every tagged field, oneofs included, before the branches below
    // leave the iteration. With an untagged field, then a oneof with tags 2, 3 and 7, then another
    // untagged field, the plain fields get 1 and 8. Skipping the oneof would give the last one 2
    // and describe it under a number the encoding does not use.
    if (!field.ok() || !counter.advance(field->tags()).ok()) return std::nullopt;
    // Oneofs stay in declaration order and are not sorted with the own fields. The descriptor and
    // the two access lists are appended together, so a position means the same oneof in all three.
    if (const field::oneof::Field *oneof = field->oneof()) {
      QUELT_TRY_ASSIGN(const Names names,
                       reflect::read_names(decl_field.attrs, Place::Oneof, where));
      // The members' descriptors are taken from the enum's `FIELDS`, so the enum needs a
      // `ReflectOneof` impl of its own.
      append(p.oneofs, quote("::quelt::reflect::OneofDescriptor::new($name, "
                             "<$ty as ::quelt::reflect::ReflectOneof>::FIELDS),",
                             {{"name", {make_string_lit(names.name ? *names.name : rust_name)}},
                              {"ty", oneof->ty.tokens}}));
      append(p.oneof_refs, quote("&self.$f,", {{"f", name}}));
      append(p.oneof_muts, quote("&mut self.$f,", {{"f", name}}));
      continue;
    }
    QUELT_TRY_ASSIGN(const Code descriptor,
                     field_descriptor(*field, decl_field, rust_name, where, false));
    own.push_back({descriptor, name});
    numbers.push_back(field->tags().front());
  }
  // Fields declared with numbers 5, 1, 3 are visited at positions 1, 2, 0, so index 0 is the field
  // numbered 1.
  for (const size_t k : order_by(numbers)) {
    const OwnField &f = own[k];
    append(p.fields, f.descriptor);
    // The counter is both the index of this field and, after the loop, the number of own fields.
    const Code index = make_uint(p.count++, "usize");
    append(p.refs, quote("$i => ::quelt::reflect::get(&self.$f),", {{"i", index}, {"f", f.name}}));
    append(p.muts,
           quote("$i => ::quelt::reflect::get_mut(&mut self.$f),", {{"i", index}, {"f", f.name}}));
  }
  return std::optional<MessagePieces>(std::move(p));
}

Result<Code> reflect_message(const Declaration &decl) {
  QUELT_TRY_ASSIGN(const ItemName item, item_name(decl));
  const Code name = {make_string_lit(item.full())};
  QUELT_TRY_ASSIGN(const std::optional<MessagePieces> pieces, message_pieces(decl));
  if (!pieces) return Code();
  const MessagePieces &p = *pieces;
  // Past the own fields come the oneofs' members.
  const Code rest =
      p.count == 0 ? quote("i") : quote("i - $n", {{"n", make_uint(p.count, "usize")}});
  // Without oneofs an index past the fields reads as unset, with no call.
  const bool has_oneofs = !p.oneof_refs.empty();
  const Code ref_rest =
      has_oneofs ? quote("::quelt::reflect::oneofs($rest, [$orefs])",
                         {{"rest", rest}, {"orefs", p.oneof_refs}})
                 : quote("::quelt::reflect::FieldRef::Value(::core::option::Option::None)");
  const Code mut_rest = has_oneofs ? quote("::quelt::reflect::oneofs_mut($rest, [$omuts])",
                                           {{"rest", rest}, {"omuts", p.oneof_muts}})
                                   : quote("::quelt::reflect::FieldMut::None");
  Code out =
      impl_item(decl, quote("::quelt::reflect::ReflectMessage"),
                quote("const DESCRIPTOR: &'static ::quelt::reflect::MessageDescriptor = "
                      "&::quelt::reflect::MessageDescriptor::new($name, &[$fields], &[$oneofs]);",
                      {{"name", name}, {"fields", p.fields}, {"oneofs", p.oneofs}}));
  append(out,
         impl_item(decl, quote("::quelt::reflect::Reflect"),
                   // In line: the access is compiled where a crate reads messages through
                   // `dyn Reflect`, with the codecs the trait object's table names, rather than
                   // for every message of the crate that derives it.
                   quote("#[inline]"
                         "fn field(&self, i: usize) -> ::quelt::reflect::FieldRef<'_> {"
                         "  match i { $refs _ => $ref_rest, }"
                         "}"
                         "#[inline]"
                         "fn field_mut(&mut self, i: usize) -> ::quelt::reflect::FieldMut<'_> {"
                         "  match i { $muts _ => $mut_rest, }"
                         "}"
                         "$unknown",
                         {{"refs", p.refs},
                          {"ref_rest", ref_rest},
                          {"muts", p.muts},
                          {"mut_rest", mut_rest},
                          {"unknown", p.unknown}})));
  append(out, serde_impls(decl));
  append(out, name_impl(decl, item));
  return out;
}

Result<Code> reflect_enumeration(const Declaration &decl) {
  QUELT_TRY_ASSIGN(const ItemName item, item_name(decl));
  const Code name = {make_string_lit(item.full())};
  // Aliases after every first name, so that the first name of a number is its variant's.
  Code values, aliases;
  for (const Variant &v : decl.variants) {
    QUELT_TRY_ASSIGN(const Names names, reflect::read_names(v.attrs, Place::Value,
                                                            decl.name.text + "::" + v.name.text));
    const auto value = [&](const std::string &text) {
      return quote("($name, Self::$variant as i32),",
                   {{"name", {make_string_lit(text)}}, {"variant", {v.name}}});
    };
    append(values, value(names.name ? *names.name : v.name.text));
    for (const std::string &alias : names.aliases) append(aliases, value(alias));
  }
  append(values, aliases);
  Code out = impl_item(decl, quote("::quelt::reflect::ReflectEnum"),
                       quote("const DESCRIPTOR: &'static ::quelt::reflect::EnumDescriptor = "
                             "&::quelt::reflect::EnumDescriptor::new($name, &[$values]);",
                             {{"name", name}, {"values", values}}));
  append(out, name_impl(decl, item));
  return out;
}

Result<Code> reflect_oneof(const Declaration &decl) {
  // The names read here are dropped; the call is made for its errors, since a oneof enum may carry
  // no `reflect` key.
  QUELT_TRY(reflect::read_names(decl.attrs, Place::Nothing, decl.name.text));
  const Code name = {decl.name};
  // Members are described in number order, as a message's fields are.
  std::vector<const Variant *> variants;
  // The three lists are filled together, only after a variant has passed its checks, so one
  // position from `order_by` fits them all. The pointers refer into `decl.variants`, which
  // outlives them.
  std::vector<Field> fields_of;   // of `variants`
  std::vector<uint32_t> numbers;  // of `variants`
  for (const Variant &v : decl.variants) {
    // Empty code again leaves the report to the Oneof derive, which refuses a variant without
    // exactly one field.
    if (v.fields.fields.size() != 1) return Code();
    Result<Field> field = Field::new_oneof(v.attrs);
    if (!field.ok()) return Code();
    variants.push_back(&v);
    numbers.push_back(field->tags().front());
    fields_of.push_back(*field);
  }
  const std::vector<size_t> order = order_by(numbers);
  Code fields, members, muts, selects;
  for (size_t i = 0; i < order.size(); ++i) {
    const Variant &v = *variants[order[i]];
    const Field &field = fields_of[order[i]];
    // `field_descriptor` expects a field declaration, so one is put together from the variant's
    // attributes, where the `reflect` keys of a member stand, and the type of its single value.
    const FieldDecl member = {v.attrs, std::nullopt, v.fields.fields.front().ty};
    // Without an override, a variant `PhoneNumber` is described as `phone_number`, with the JSON
    // name `phoneNumber`. The final `true` marks it as a oneof member.
    QUELT_TRY_ASSIGN(const Code descriptor,
                     field_descriptor(field, member, reflect::snake_case(v.name.text),
                                      decl.name.text + "::" + v.name.text, true));
    append(fields, descriptor);
    // The index is the place in the sorted order and so the place in `FIELDS`. `member` returns it
    // and `select` accepts it, so both must use this same value.
    const Code index = make_uint(i, "usize");
    const Code variant = {v.name};
    append(members, quote("$name::$v(ref value) => ($i, ::quelt::reflect::get(value)),",
                          {{"name", name}, {"v", variant}, {"i", index}}));
    append(muts, quote("$name::$v(ref mut value) => ::quelt::reflect::get_mut(value),",
                       {{"name", name}, {"v", variant}}));
    // `select` starts the chosen member from its default value, so the value's type must implement
    // `Default`. An index past the last member gives `None`.
    append(selects, quote("$i => ::core::option::Option::Some($name::$v("
                          "::core::default::Default::default())),",
                          {{"i", index}, {"name", name}, {"v", variant}}));
  }
  return impl_item(
      decl, quote("::quelt::reflect::ReflectOneof"),
      quote("const FIELDS: &'static [::quelt::reflect::FieldDescriptor] = &[$fields];"
            "fn member(&self) -> (usize, ::quelt::reflect::FieldRef<'_>) {"
            "  match *self { $members }"
            "}"
            "fn member_mut(&mut self) -> ::quelt::reflect::FieldMut<'_> { match *self { $muts } }"
            "fn select(i: usize) -> ::core::option::Option<Self> {"
            "  match i { $selects _ => ::core::option::Option::None, }"
            "}",
            {{"fields", fields}, {"members", members}, {"muts", muts}, {"selects", selects}}));
}

}  // namespace

Result<Code> try_reflect(const TokenStream &input) {
  QUELT_TRY_ASSIGN(const Declaration decl, parse_declaration(input));
  switch (decl.kind) {
    case BodyKind::Union:
      return Error("Reflect can not be derived for a union");
    case BodyKind::Struct:
      return reflect_message(decl);
    case BodyKind::Enum:
      break;
  }
  // This has to come before the counting below: with no variants, zero units equal zero variants,
  // and the enum would pass as an enumeration.
  if (decl.variants.empty())
    return Error("Reflect can not be derived for an enum without variants");
  size_t unit = 0;
  for (const Variant &v : decl.variants) unit += v.fields.style == FieldsStyle::Unit ? 1 : 0;
  if (unit == decl.variants.size()) return reflect_enumeration(decl);
  // Having no unit variant is enough to take this path; variants with several values also arrive
  // here, and `reflect_oneof` answers them with empty code.
  if (unit == 0) return reflect_oneof(decl);
  return Error(
      "Reflect can not be derived for an enum that mixes unit variants and variants "
      "with values");
}

}  // namespace quelt
