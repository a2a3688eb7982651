#include "field/nested/nested.h"

#include <string>

#include "syntax/builder.h"

namespace quelt::field::nested {
namespace {

// The pieces of a field's code that every template may name.
struct Places {
  Code module, tag, ident;
};

Places places(const Flavour &flavour, const Record &record, const Code &ident) {
  return {{make_ident(flavour.module)}, make_uint(record.tag, "u32"), ident};
}

Code fill(std::string_view tmpl, const Places &p) {
  return quote(tmpl, {{"module", p.module}, {"tag", p.tag}, {"ident", p.ident}});
}

}  // namespace

Result<std::optional<Record>> read_field(const Flavour &flavour, const std::vector<Meta> &items,
                                         std::optional<uint32_t> inferred_tag) {
  bool of_kind = false;
  bool boxed = false;
  std::optional<Label> label;
  std::optional<uint32_t> tag;
  std::vector<Meta> unknown;
  // Every item is read before the kind decides whether the field is its own, so a malformed
  // or repeated item is refused even on a field that another kind takes.
  for (const Meta &item : items) {
    if (word_attr(flavour.word, item)) {
      QUELT_TRY(set_bool(of_kind, flavour.duplicate_word));
      continue;
    }
    if (word_attr("boxed", item)) {
      QUELT_TRY(set_bool(boxed, flavour.duplicate_boxed));
      continue;
    }
    QUELT_TRY_ASSIGN(const std::optional<uint32_t> own_tag, tag_attr(item));
    if (own_tag) {
      QUELT_TRY(set_option(tag, *own_tag, "duplicate tag attributes"));
      continue;
    }
    if (const std::optional<Label> word = Label::from_attr(item)) {
      QUELT_TRY(set_option(label, *word, "duplicate label attributes"));
      continue;
    }
    unknown.push_back(item);
  }
  if (!of_kind) return std::nullopt;
  QUELT_TRY(refuse_unknown(unknown, flavour.unknown_item, flavour.unknown_items));
  QUELT_TRY_ASSIGN(const uint32_t field_tag,
                   own_or_inferred_tag(tag, inferred_tag, flavour.missing_tag));
  return std::optional<Record>(Record{label.value_or(Label::Optional), field_tag});
}

Result<std::optional<Record>> read_oneof(const Flavour &flavour, const std::vector<Meta> &items) {
  QUELT_TRY_ASSIGN(std::optional<Record> record, read_field(flavour, items, std::nullopt));
  if (!record) return std::nullopt;
  for (const Meta &item : items) {
    if (Label::from_attr(item)) {
      return Error("invalid attribute for oneof field: " + debug_string(item.path));
    }
  }
  record->label = Label::Required;
  return record;
}

Code encode(const Flavour &flavour, const Record &record, const Code &ident, Lengths lengths) {
  const Places p = places(flavour, record, ident);
  const bool passed = lengths == Lengths::Passed;
  switch (record.label) {
    case Label::Optional:
      // `Option`'s variant by its path: a bare `Some` is whatever the user's module names so.
      return fill(passed ? "__q::$module::encode_optional_with($tag, &$ident, buf, "
                           "lengths);"
                         : "if let ::core::option::Option::Some(ref msg) = $ident {"
                           "  __q::$module::encode($tag, msg, buf);"
                           "}",
                  p);
    case Label::Required:
      return fill(passed ? "__q::$module::encode_with($tag, &$ident, buf, lengths);"
                         : "__q::$module::encode($tag, &$ident, buf);",
                  p);
    case Label::Repeated:
      break;
  }
  return fill(passed ? "__q::$module::encode_repeated_with($tag, &$ident, buf, lengths);"
                     : "for msg in &$ident { __q::$module::encode($tag, msg, buf); }",
              p);
}

Code merge(const Flavour &flavour, const Record &record, const Code &ident) {
  const Places p = places(flavour, record, ident);
  switch (record.label) {
    case Label::Optional:
      return fill(flavour.merge_optional, p);
    case Label::Required:
      return fill(flavour.merge_required, p);
    case Label::Repeated:
      break;
  }
  return fill(flavour.merge_repeated, p);
}

Code encoded_len(const Flavour &flavour, const Record &record, const Code &ident, Lengths lengths) {
  const Places p = places(flavour, record, ident);
  const bool passed = lengths == Lengths::Passed;
  switch (record.label) {
    case Label::Optional:
      // With the lengths passed, an optional message adds in a branch of its own (branch_len).
      return fill("$ident.as_ref().map_or(0, |msg| __q::$module::encoded_len($tag, msg))", p);
    case Label::Required:
      return fill(passed ? "__q::$module::encoded_len_with($tag, &$ident, lengths)"
                         : "__q::$module::encoded_len($tag, &$ident)",
                  p);
    case Label::Repeated:
      break;
  }
  return fill(passed ? "__q::$module::encoded_len_repeated_with($tag, &$ident, lengths)"
                     : "__q::$module::encoded_len_repeated($tag, &$ident)",
              p);
}

std::optional<Code> branch_len(const Flavour &flavour, const Record &record, const Code &ident,
                               Lengths lengths) {
  // An absent message adds nothing in a branch of its own, as an optional scalar does.
  if (record.label != Label::Optional || lengths != Lengths::Passed) return std::nullopt;
  return fill("__q::$module::add_optional_with($tag, &$ident, lengths, &mut len);",
              places(flavour, record, ident));
}

Code clear(const Record &record, const Code &ident) {
  switch (record.label) {
    case Label::Optional:
      return quote("$ident.take()", {{"ident", ident}});
    case Label::Required:
      // By its full path, so that the code compiles where the trait is not imported.
      return quote("::quelt::Message::clear(&mut $ident)", {{"ident", ident}});
    case Label::Repeated:
      break;
  }
  return quote("$ident.clear()", {{"ident", ident}});
}

}  // namespace quelt::field::nested
