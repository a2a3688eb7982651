// The Message derive: the runtime's `Message` trait, `Default` and `Debug` for a struct, and the
// accessor methods that its fields ask for. Every piece of code that concerns one field comes
// from that field's `Field`; this file is the frame around the pieces.
#include "derive/message.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "derive/checks.h"
#include "derive/derive.h"
#include "derive/impl_item.h"
#include "derive/item_options.h"
#include "field/attrs.h"
#include "field/field.h"
#include "field/unknown_fields.h"
#include "support/order.h"
#include "syntax/builder.h"
#include "syntax/declaration.h"

namespace quelt {

Status check_field_number(uint32_t tag) {
  if (tag == 0 || tag > kMaxFieldNumber) {
    return Error("tag " + std::to_string(tag) +
                 " is outside the range of field numbers 1..=" + std::to_string(kMaxFieldNumber));
  }
  return ok_status();
}

Status TagCounter::advance(const std::vector<uint32_t> &tags) {
  if (tags.empty()) return Error("field has no tags");
  uint32_t highest = 0;
  for (const uint32_t tag : tags) {
    QUELT_TRY(check_field_number(tag));
    if (tag > highest) highest = tag;
  }
  next_ = highest + 1;
  return ok_status();
}

std::vector<size_t> tag_order(const std::vector<std::vector<uint32_t>> &field_tags) {
  std::vector<uint32_t> smallest;
  smallest.reserve(field_tags.size());
  for (const std::vector<uint32_t> &tags : field_tags) {
    uint32_t least = UINT32_MAX;
    for (const uint32_t tag : tags) {
      if (tag < least) least = tag;
    }
    smallest.push_back(least);
  }
  return order_by(smallest);
}

bool has_duplicate_tags(const std::vector<std::vector<uint32_t>> &field_tags) {
  std::vector<uint32_t> all;
  for (const std::vector<uint32_t> &tags : field_tags) {
    all.insert(all.end(), tags.begin(), tags.end());
  }
  sort_numbers(all);
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i] == all[i - 1]) return true;
  }
  return false;
}

namespace {

struct Entry {
  // The field's name in code: its identifier, or its position as an unsuffixed literal (`0`).
  TokenStream name;
  Field field;
  std::vector<uint32_t> tags;
  const FieldDecl *decl;
  std::string display_name;
};

// The struct field marked `unknown_fields`, which keeps what no other field takes.
struct UnknownFieldsEntry {
  TokenStream name;
  std::string display_name;
  // The protobuf fields declared before it: its place in declaration order.
  size_t fields_before = 0;
};

struct MessageFields {
  std::vector<Entry> entries;
  std::optional<UnknownFieldsEntry> unknown;
};

// The struct's fields in declaration order, each read by the field model with the next tag as
// its inferred tag. The first field that fails ends the reading.
Result<MessageFields> read_fields(const Declaration &decl) {
  const std::string struct_name = decl.name.ident_source();
  MessageFields out;
  std::vector<Entry> &entries = out.entries;
  TagCounter counter;
  for (size_t i = 0; i < decl.fields.fields.size(); ++i) {
    const FieldDecl &decl_field = decl.fields.fields[i];
    const TokenTree name = decl_field.name ? *decl_field.name : make_unsuffixed_int(i);
    const std::string display_name = decl_field.name ? name.ident_source() : std::to_string(i);
    const auto refuse = [&](Error cause) {
      std::string context = "invalid message field " + struct_name;
      context += '.';
      context += display_name;
      return Error::context(std::move(context), std::move(cause));
    };
    // Read once: both the unknown-fields mark and the field kinds look at the items.
    Result<std::vector<Meta>> items = quelt_attrs(decl_field.attrs);
    if (!items.ok()) return refuse(std::move(items).error());
    Result<bool> keeps_unknown = field::unknown_fields::marks(*items);
    if (!keeps_unknown.ok()) return refuse(std::move(keeps_unknown).error());
    if (*keeps_unknown) {
      if (out.unknown) {
        return refuse(Error("duplicate unknown_fields field: unknown fields are already kept in " +
                            out.unknown->display_name));
      }
      out.unknown = UnknownFieldsEntry{{name}, display_name, entries.size()};
      continue;
    }
    Result<Field> field = Field::from_items(*items, counter.next());
    if (!field.ok()) return refuse(std::move(field).error());
    std::vector<uint32_t> tags = field->tags();
    if (Status counted = counter.advance(tags); !counted.ok()) {
      return refuse(std::move(counted).error());
    }
    entries.push_back(
        {{name}, std::move(field).value(), std::move(tags), &decl_field, display_name});
  }
  return out;
}

Code tag_pattern(const std::vector<uint32_t> &tags) {
  std::vector<Code> literals;
  literals.reserve(tags.size());
  for (const uint32_t tag : tags) literals.push_back(make_uint(tag, "u32"));
  return join(literals, '|');
}

// The per-field pieces of the generated code, joined as the output items take them.
struct Pieces {
  Code encode, merge_arms, catch_all, encoded_len, clear, defaults, methods;
  // The `Debug` impl's values and, for a named struct, their names, in declaration order.
  Code debug, debug_names;
  // The length: `encoded_len` holds the statements so far (none until a field adds in a branch
  // of its own), and `len_run` the sum of the terms since the last branch.
  Code len_run;
  bool has_methods = false;
  // Whether a field holds nested messages, whose lengths one encode then measures once.
  bool nests_messages = false;
};

// One field of the `Debug` impl's tables: its value, and for a named struct its name as
// `stringify!` would spell it.
void add_debug_field(Pieces &p, const TokenStream &field, const Code &value, bool named) {
  append(p.debug, quote("$value,", {{"value", value}}));
  if (named) {
    append(p.debug_names,
           quote("$name,", {{"name", make_string_lit(field.front().ident_source())}}));
  }
}

// A field's length: a term joins the run since the last branch; a branch ends the run, which
// becomes one statement before it (the order is the fields', in which nested lengths are
// recorded).
void add_len_term(Pieces &p, const Code &term) {
  if (!p.len_run.empty()) append(p.len_run, quote("+"));
  append(p.len_run, term);
}

void end_len_run(Pieces &p) {
  if (p.len_run.empty()) return;
  append(p.encoded_len, quote("len += $run;", {{"run", p.len_run}}));
  p.len_run = Code();
}

void add_len_branch(Pieces &p, const Code &branch) {
  end_len_run(p);
  append(p.encoded_len, branch);
}

// The catch-all arm of decoding, and the pieces of the field that keeps unknown fields, if any,
// that follow the known fields' pieces: encoding, length, clearing, a named struct's default.
void add_unknown_fields(const std::optional<UnknownFieldsEntry> &unknown, bool named, Pieces &p) {
  if (!unknown) {
    p.catch_all = quote("__q::skip_field(wire_type, tag, buf, ctx)");
    return;
  }
  namespace kept = field::unknown_fields;
  const Code self_field = quote("self.$field", {{"field", unknown->name}});
  p.catch_all = kept::catch_all(self_field);
  append(p.encode, kept::encode(self_field));
  add_len_term(p, kept::encoded_len(self_field));
  append(p.clear, quote("$clear;", {{"clear", kept::clear(self_field)}}));
  if (named) {
    append(p.defaults,
           quote("$field: ::core::default::Default::default(),", {{"field", unknown->name}}));
  }
}

// Encoding, decoding, length, clearing, a named struct's defaults and the methods follow the
// tags; the Debug output and a positional struct's defaults follow the declaration.
Pieces field_pieces(const MessageFields &fields, const std::vector<size_t> &tag_order, bool named) {
  const std::vector<Entry> &entries = fields.entries;
  Pieces p;
  for (const Entry &e : entries) p.nests_messages = p.nests_messages || e.field.nests_messages();
  const field::nested::Lengths lengths =
      p.nests_messages ? field::nested::Lengths::Passed : field::nested::Lengths::OnDemand;
  for (const size_t k : tag_order) {
    const Entry &e = entries[k];
    const Code self_field = quote("self.$field", {{"field", e.name}});
    append(p.encode, e.field.encode(self_field, lengths));
    // Every kind's merge takes the field's storage as an argument, so the arm hands it over
    // as `&mut self.$field`, with no binding. A failure carries the field's name; each arm has
    // its own error path (a shared one costs the decoding loop a test per field), through a
    // function in line rather than a closure per arm, which the compiler checks as a body.
    append(p.merge_arms,
           quote("$tags => ::quelt::__private::in_field($merge, STRUCT_NAME, $name),",
                 {{"tags", tag_pattern(e.tags)},
                  {"merge", e.field.merge(quote("&mut self.$field", {{"field", e.name}}))},
                  {"name", {make_string_lit(e.name.front().ident_source())}}}));
    if (std::optional<Code> branch = e.field.branch_len(self_field, lengths)) {
      add_len_branch(p, *branch);
    } else {
      add_len_term(p, e.field.encoded_len(self_field, lengths));
    }
    append(p.clear, quote("$clear;", {{"clear", e.field.clear(self_field)}}));
    if (named) {
      append(p.defaults,
             quote("$field: $value,", {{"field", e.name}, {"value", e.field.default_value()}}));
    }
    if (std::optional<Code> methods = e.field.methods(e.name)) {
      append(p.methods, *methods);
      p.has_methods = true;
    }
  }
  add_unknown_fields(fields.unknown, named, p);
  if (!p.encoded_len.empty()) end_len_run(p);
  for (size_t i = 0; i <= entries.size(); ++i) {
    if (fields.unknown && fields.unknown->fields_before == i) {
      const TokenStream &name = fields.unknown->name;
      if (!named) append(p.defaults, quote("::core::default::Default::default(),"));
      add_debug_field(p, name, quote("&self.$field", {{"field", name}}), named);
    }
    if (i == entries.size()) break;
    const Entry &e = entries[i];
    if (!named) append(p.defaults, quote("$value,", {{"value", e.field.default_value()}}));
    add_debug_field(p, e.name, e.field.debug(quote("self.$field", {{"field", e.name}})), named);
  }
  return p;
}

Code default_body(const Declaration &decl, const Code &defaults) {
  const Code ident = {decl.name};
  switch (decl.fields.style) {
    case FieldsStyle::Named:
      return quote("$ident { $defaults }", {{"ident", ident}, {"defaults", defaults}});
    case FieldsStyle::Unnamed:
      return quote("$ident ( $defaults )", {{"ident", ident}, {"defaults", defaults}});
    case FieldsStyle::Unit:
      break;
  }
  return quote("$ident {}", {{"ident", ident}});
}

// `encode_raw`; for a message with nested messages, the fields' code goes into
// `encode_raw_with`, and `encode_raw` measures the message once before it writes it.
Code encode_methods(const Pieces &p) {
  if (!p.nests_messages) {
    return quote(
        "#[allow(unused_variables)]"
        "fn encode_raw<QueltBuf: ::quelt::bytes::BufMut>(&self, buf: &mut QueltBuf) { $encode }",
        {{"encode", with_encoding_alias(p.encode)}});
  }
  return quote(
      "fn encode_raw<QueltBuf: ::quelt::bytes::BufMut>(&self, buf: &mut QueltBuf) {"
      "  ::quelt::encoding::encode_measured(self, buf)"
      "}"
      "#[allow(unused_variables)]"
      "fn encode_raw_with<"
      "  QueltBuf: ::quelt::bytes::BufMut,"
      "  QueltLengths: ::quelt::encoding::NestedLengths,"
      ">(&self, buf: &mut QueltBuf, lengths: &mut QueltLengths) {"
      "  $encode"
      "}",
      {{"encode", with_encoding_alias(p.encode)}});
}

// The sum of the fields' lengths: with no field that adds in a branch, one sum; else added up
// in `len`.
Code length_body(const Pieces &p) {
  if (p.encoded_len.empty()) return p.len_run.empty() ? quote("0") : with_encoding_alias(p.len_run);
  return with_encoding_alias(
      quote("let mut len = 0; $encoded_len len", {{"encoded_len", p.encoded_len}}));
}

// `encoded_len`; for a message with nested messages, `encoded_len_with`, which measures them
// through the `lengths` it is given.
Code encoded_len_methods(const Pieces &p) {
  if (!p.nests_messages) {
    return quote("#[inline] fn encoded_len(&self) -> usize { $encoded_len }",
                 {{"encoded_len", length_body(p)}});
  }
  return quote(
      "#[inline]"
      "fn encoded_len(&self) -> usize {"
      "  ::quelt::Message::encoded_len_with(self, &mut ::quelt::encoding::OnDemand)"
      "}"
      "#[inline]"
      "fn encoded_len_with<QueltLengths: ::quelt::encoding::NestedLengths>("
      "  &self,"
      "  lengths: &mut QueltLengths,"
      ") -> usize { $encoded_len }",
      {{"encoded_len", length_body(p)}});
}

// The four output items: `Message`, `Default`, `Debug` (unless the user writes it), and the
// methods if any field has some.
Code message_items(const Declaration &decl, const Pieces &p, bool has_fields,
                   const ItemOptions &options) {
  const Code ident = {decl.name};
  const bool named = decl.fields.style == FieldsStyle::Named;
  // Only the decoding arms refer to the name, so a struct without fields goes without it.
  const Code struct_name = has_fields
                               ? quote("const STRUCT_NAME: &str = $name;",
                                       {{"name", {make_string_lit(decl.name.ident_source())}}})
                               : Code();
  // One call of a runtime helper with the fields' tables, rather than a builder call per field:
  // the same text for less code to compile.
  const Code debug_body =
      named ? quote("::quelt::__private::debug_struct(f, $name, &[$names], &[$values])",
                    {{"name", {make_string_lit(decl.name.ident_source())}},
                     {"names", p.debug_names},
                     {"values", p.debug}})
            : quote("::quelt::__private::debug_tuple(f, $name, &[$values])",
                    {{"name", {make_string_lit(decl.name.ident_source())}}, {"values", p.debug}});

  Code out = impl_item(
      decl, quote("::quelt::Message"),
      quote("$encode_raw"
            "#[allow(unused_variables)]"
            "#[inline]"
            "fn merge_field<QueltBuf: ::quelt::bytes::Buf>("
            "  &mut self,"
            "  tag: u32,"
            "  wire_type: ::quelt::encoding::WireType,"
            "  buf: &mut QueltBuf,"
            "  ctx: ::quelt::encoding::DecodeContext,"
            ") -> ::core::result::Result<(), ::quelt::DecodeError> {"
            "  $merge_body"
            "}"
            "$encoded_len "
            "fn clear(&mut self) { $clear }",
            {{"encode_raw", encode_methods(p)},
             {"merge_body", with_encoding_alias(quote("$struct_name "
                                                      "match tag { $merge_arms _ => $catch_all, }",
                                                      {{"struct_name", struct_name},
                                                       {"merge_arms", p.merge_arms},
                                                       {"catch_all", p.catch_all}}))},
             {"encoded_len", encoded_len_methods(p)},
             {"clear", p.clear}}));
  append(out, impl_item(decl, quote("::core::default::Default"),
                        quote("fn default() -> Self { $default_body }",
                              {{"default_body", default_body(decl, p.defaults)}})));
  append(out, debug_impl(decl, options, debug_body));
  if (p.has_methods) {
    append(out, impl_item(decl, {}, p.methods, /*allow_dead_code=*/true));
  }
  return out;
}

}  // namespace

Result<Code> try_message(const TokenStream &input) {
  QUELT_TRY_ASSIGN(const Declaration decl, parse_declaration(input));
  if (decl.kind == BodyKind::Enum) return Error("Message can not be derived for an enum");
  if (decl.kind == BodyKind::Union) return Error("Message can not be derived for a union");

  QUELT_TRY_ASSIGN(const ItemOptions options, read_item_options(decl, "message"));
  QUELT_TRY_ASSIGN(const MessageFields fields, read_fields(decl));
  std::vector<std::vector<uint32_t>> field_tags;
  field_tags.reserve(fields.entries.size());
  for (const Entry &e : fields.entries) field_tags.push_back(e.tags);
  if (has_duplicate_tags(field_tags)) {
    return Error("message " + decl.name.ident_source() + " has fields with duplicate tags");
  }
  const Pieces pieces =
      field_pieces(fields, tag_order(field_tags), decl.fields.style == FieldsStyle::Named);
  std::vector<CheckedField> checked;
  checked.reserve(fields.entries.size());
  for (const Entry &e : fields.entries) {
    checked.push_back({*e.decl, e.name, e.display_name, e.field});
  }
  // The checks go first: the compiler reports their errors before those in the impls.
  Code out = message_checks(decl, checked);
  append(out, message_items(decl, pieces, !fields.entries.empty(), options));
  return out;
}

}  // namespace quelt
