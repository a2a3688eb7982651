/*
 * Reads the items of `quelt` attributes into typed values. quelt_attrs flattens a field's
 * attributes into one item list; the readers are then tried on each item and answer with an Error,
 * no value or a value. Numbers in strings go through parse_u32 and integer literals through
 * int_lit_u32, so both spellings end as a 32-bit tag. After the reading, refuse_unknown reports
 * the leftover items and own_or_inferred_tag settles the tag.
 */
#include "field/attrs.h"

#include <cstdint>

#include "support/text.h"
#include "syntax/literal.h"

namespace quelt {
namespace {

using MaybeBool = std::optional<bool>;
using MaybeTag = std::optional<uint32_t>;
using MaybeTags = std::optional<std::vector<uint32_t>>;

// The messages of the standard number and boolean readers, which users know from Rust.
constexpr std::string_view kEmptyNumber = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kNotBool = "provided string was not `true` or `false`";

// Reads `text` as an unsigned decimal number exactly as written: digits and an optional leading
// `+`, nothing else. The digits are read left to right, so the first fault met decides.
Result<uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return Error(std::string(kEmptyNumber));
  if (text.front() == '+') {
    text.remove_prefix(1);
    // A lone `+` counts as an invalid digit, not as an empty number.
    if (text.empty()) return Error(std::string(kInvalidDigit));
  }
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return Error(std::string(kInvalidDigit));
    const auto digit = static_cast<uint32_t>(c - '0');
    // Tests before multiplying, so `value` cannot wrap. With 429496729 read so far, a next digit 5
    // gives the limit 429496729 and is accepted as 4294967295; a 6 lowers the limit to 429496728
    // and is refused.
    if (value > (UINT32_MAX - digit) / 10) return Error(std::string(kTooLarge));
    value = value * 10 + digit;
  }
  return value;
}

// The value of an integer literal; its suffix, whatever it says, is not looked at.
Result<uint32_t> int_lit_u32(const Lit &lit) {
  // The narrowing cast below relies on lit_int_value refusing anything above the limit passed
  // here.
  QUELT_TRY_ASSIGN(const uint64_t value, lit_int_value(lit, UINT32_MAX));
  return static_cast<uint32_t>(value);
}

// Null unless the item holds exactly one nested entry and that is a literal of `kind`. The pointer
// refers into `item`, which must outlive it.
const Lit *single_lit(const Meta &item, Lit::Kind kind) {
  if (item.nested.size() != 1) return nullptr;
  const Lit *lit = item.nested.front().lit();
  return lit != nullptr && lit->kind == kind ? lit : nullptr;
}

Error invalid_tag(const Meta &item) {
  return Error("invalid tag attribute: " + debug_string(item));
}

// The attribute's path is the single word `quelt`; `quelt::x` is another attribute.
bool is_quelt_attribute(const Attribute &attr) {
  const TokenStream &body = attr.body;
  return !body.empty() && body[0].is_word("quelt") && !(body.size() > 1 && body[1].is_punct(':'));
}

}  // namespace

std::string_view Label::as_str() const {
  switch (value_) {
    case Optional:
      return "optional";
    case Required:
      return "required";
    case Repeated:
      return "repeated";
  }
  return "";
}

std::optional<Label> Label::from_attr(const Meta &item) {
  if (!item.is_word()) return std::nullopt;
  // Compares with as_str, so the accepted words and the debug rendering cannot drift apart.
  for (const Label label : variants()) {
    if (item.path.is_ident(label.as_str())) return label;
  }
  return std::nullopt;
}

std::string debug_string(uint32_t value) { return std::to_string(value); }

std::string debug_string(Label label) { return std::string(label.as_str()); }

// Renders 1 and 2 as `[1, 2]` and no values as `[]`.
std::string debug_string(const std::vector<uint32_t> &values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  return out + "]";
}

std::string debug_string(const Path &path) { return path.to_string(); }

Result<std::vector<Meta>> quelt_attrs(const std::vector<Attribute> &attrs) {
  std::vector<Meta> items;
  for (const Attribute &attr : attrs) {
    if (!is_quelt_attribute(attr)) continue;
    // A quelt attribute that does not read is refused rather than skipped: skipping it would
    // silently drop a tag or type that the user wrote.
    Result<Meta> meta = parse_meta(attr.body);
    if (!meta.ok()) return Error("invalid quelt attribute: " + meta.error().message());
    if (!meta->is_list()) continue;
    items.reserve(items.size() + meta->nested.size());
    for (const NestedMeta &nested : meta->nested) {
      if (const Lit *lit = nested.lit()) {
        // One bare literal refuses the whole field, and items gathered so far are dropped. Past
        // this check the entry is taken to be a meta item, which the dereference below needs.
        return Error("invalid quelt attribute: " + debug_string(*lit));
      }
      items.push_back(*nested.meta());
    }
  }
  return items;
}

Status set_bool(bool &flag, std::string_view message) {
  if (flag) return Error(std::string(message));
  flag = true;
  return ok_status();
}

// No value means another key, while a value of false means the key was written and switched off;
// callers must keep the two apart.
Result<std::optional<bool>> bool_attr(std::string_view key, const Meta &item) {
  if (!item.path.is_ident(key)) return MaybeBool();
  const Error invalid("invalid " + std::string(key) + " attribute");
  switch (item.form) {
    case Meta::Form::Word:
      return MaybeBool(true);
    case Meta::Form::List:
      // Only a boolean literal counts inside parentheses: `key("true")` is refused, though `key =
      // "true"` is accepted.
      if (const Lit *lit = single_lit(item, Lit::Kind::Bool))
        return MaybeBool(lit->value == "true");
      return invalid;
    case Meta::Form::NameValue:
      if (item.lit.kind == Lit::Kind::Str) {
        if (item.lit.value == "true") return MaybeBool(true);
        if (item.lit.value == "false") return MaybeBool(false);
        // The text must match exactly, so `"True"` or `" true"` ends here with the boolean
        // reader's message instead of the `invalid ... attribute` one.
        return Error(std::string(kNotBool));
      }
      if (item.lit.kind == Lit::Kind::Bool) return MaybeBool(item.lit.value == "true");
      return invalid;
  }
  return invalid;
}

bool word_attr(std::string_view key, const Meta &item) {
  return item.is_word() && item.path.is_ident(key);
}

Result<std::optional<uint32_t>> tag_attr(const Meta &item) {
  if (!item.path.is_ident("tag")) return MaybeTag();
  // Stays null for each form that is not accepted, such as bare `tag`, `tag(1, 2)` or `tag =
  // true`, so they all meet in the one error below.
  const Lit *lit = nullptr;
  if (item.is_list()) {
    lit = single_lit(item, Lit::Kind::Int);
  } else if (item.is_name_value()) {
    if (item.lit.kind == Lit::Kind::Str) {
      // The string is not trimmed here: `tag = " 5"` fails on the space, whereas tags_attr trims
      // each of its pieces.
      QUELT_TRY_ASSIGN(const uint32_t tag, parse_u32(item.lit.value));
      return MaybeTag(tag);
    }
    if (item.lit.kind == Lit::Kind::Int) lit = &item.lit;
  }
  if (lit == nullptr) return invalid_tag(item);
  QUELT_TRY_ASSIGN(const uint32_t tag, int_lit_u32(*lit));
  return MaybeTag(tag);
}

// Neither form checks for duplicates or sorts. An empty list gives an empty vector, which is still
// a value and so differs from an item with another key.
Result<std::optional<std::vector<uint32_t>>> tags_attr(const Meta &item) {
  if (!item.path.is_ident("tags")) return MaybeTags();
  std::vector<uint32_t> tags;
  if (item.is_list()) {
    for (const NestedMeta &nested : item.nested) {
      const Lit *lit = nested.lit();
      if (lit == nullptr || lit->kind != Lit::Kind::Int) return invalid_tag(item);
      QUELT_TRY_ASSIGN(const uint32_t tag, int_lit_u32(*lit));
      tags.push_back(tag);
    }
    return MaybeTags(std::move(tags));
  }
  if (!item.is_name_value() || item.lit.kind != Lit::Kind::Str) return invalid_tag(item);
  std::string_view rest = item.lit.value;
  while (true) {
    const size_t comma = rest.find(',');
    // For `"1, 2"` the first round parses `1` and leaves ` 2`; the second finds no comma, so
    // substr takes all that remains and trims it to `2`. A trailing comma leaves an empty last
    // piece, which parse_u32 refuses.
    QUELT_TRY_ASSIGN(const uint32_t tag, parse_u32(trim_white_space(rest.substr(0, comma))));
    tags.push_back(tag);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return MaybeTags(std::move(tags));
}

Status refuse_unknown(const std::vector<Meta> &unknown, std::string_view singular,
                      std::string_view plural) {
  if (unknown.empty()) return ok_status();
  if (unknown.size() == 1) return Error(std::string(singular) + debug_string(unknown.front()));
  return Error(std::string(plural) + debug_string(unknown));
}

Result<uint32_t> own_or_inferred_tag(std::optional<uint32_t> own, std::optional<uint32_t> inferred,
                                     std::string_view missing) {
  // Tests whether a tag is present, not its value, so an own tag of 0 still wins over an inferred
  // one.
  if (own) return *own;
  if (inferred) return *inferred;
  return Error(std::string(missing));
}

}  // namespace quelt
