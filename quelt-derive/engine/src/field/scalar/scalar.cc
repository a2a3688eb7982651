/*
 * Turns the attribute items of one scalar field into a `Field` and generates the Rust code that
 * encodes, merges, measures, clears and initialises it. Construction gathers the items first and
 * then settles the type, tag, default and kind in that order; the oneof form builds on the same
 * path and narrows the kinds it accepts. The generating methods switch on the kind and mostly
 * splice a call into the runtime module named by the type. Encoding and both length methods must
 * make the same choice for a plain field, or the computed length would not match the bytes
 * written.
 */
#include "field/scalar/scalar.h"

#include <utility>

#include "field/attrs.h"
#include "syntax/builder.h"

namespace quelt::field::scalar {
namespace {

using MaybeField = std::optional<Field>;

bool is_float(const Ty &ty) { return ty.kind() == Ty::Float || ty.kind() == Ty::Double; }
bool is_string_or_bytes(const Ty &ty) { return ty.kind() == Ty::String || ty.kind() == Ty::Bytes; }

// The cardinality the label, the packed flag and a given default make.
Result<Kind> decide_kind(const std::optional<Label> &label, const std::optional<bool> &packed,
                         bool has_default, const Ty &ty) {
  const bool repeated = label && *label == Label::Repeated;
  // Only `packed = true` is refused here; an explicit `packed = false` on a field that is not
  // repeated passes and has no effect.
  if (!repeated && packed.value_or(false)) {
    return Error("packed attribute may only be applied to repeated fields");
  }
  if (!repeated) {
    if (!label) return Kind::Plain;
    return *label == Label::Optional ? Kind::Optional : Kind::Required;
  }
  // Booleans and enumerations count as numeric, so this refuses just strings and bytes. An
  // explicit `packed = false` is accepted for those.
  if (packed.value_or(false) && !ty.is_numeric()) {
    return Error("packed attribute may only be applied to numeric types");
  }
  if (has_default) return Error("repeated fields may not have a default value");
  // An explicit flag wins over the type's own choice: a repeated int32 with `packed = false`
  // becomes Repeated, while without a flag it becomes Packed, as in proto3. A repeated string
  // without a flag becomes Repeated.
  if (packed) return *packed ? Kind::Packed : Kind::Repeated;
  return ty.is_numeric() ? Kind::Packed : Kind::Repeated;
}

}  // namespace

// Gives no value when no item names a scalar type, and an error when an item is malformed,
// repeated or in conflict with another. Each item goes to the parsers in turn and the first to
// recognise it takes it, so items may come in any order.
Result<std::optional<Field>> Field::new_field(const std::vector<Meta> &items,
                                              std::optional<uint32_t> inferred_tag) {
  std::optional<Ty> ty;
  std::optional<bool> packed;
  std::optional<uint32_t> tag;
  std::optional<Label> label;
  std::optional<Lit> default_lit;
  std::vector<Meta> unknown;
  for (const Meta &item : items) {
    QUELT_TRY_ASSIGN(std::optional<Ty> as_ty, Ty::from_attr(item));
    if (as_ty) {
      QUELT_TRY(set_option(ty, std::move(*as_ty), "duplicate type attributes"));
      continue;
    }
    QUELT_TRY_ASSIGN(const std::optional<bool> as_packed, bool_attr("packed", item));
    if (as_packed) {
      QUELT_TRY(set_option(packed, *as_packed, "duplicate packed attributes"));
      continue;
    }
    QUELT_TRY_ASSIGN(const std::optional<uint32_t> as_tag, tag_attr(item));
    if (as_tag) {
      QUELT_TRY(set_option(tag, *as_tag, "duplicate tag attributes"));
      continue;
    }
    if (const std::optional<Label> as_label = Label::from_attr(item)) {
      QUELT_TRY(set_option(label, *as_label, "duplicate label attributes"));
      continue;
    }
    QUELT_TRY_ASSIGN(std::optional<Lit> as_default, DefaultValue::from_attr(item));
    if (as_default) {
      QUELT_TRY(set_option(default_lit, std::move(*as_default), "duplicate default attributes"));
      continue;
    }
    // Unrecognised items are set aside instead of refused at once, because until a type is found
    // the field may not be scalar at all and the items may belong to another kind of field.
    unknown.push_back(item);
  }
  // Must stay ahead of `refuse_unknown`; otherwise a field of another kind would fail here on its
  // own attributes.
  if (!ty) return MaybeField();

  QUELT_TRY(refuse_unknown(unknown, "unknown attribute: ", "unknown attributes: "));
  QUELT_TRY_ASSIGN(const uint32_t the_tag,
                   own_or_inferred_tag(tag, inferred_tag, "missing tag attribute"));
  // The literal can be checked only after the loop, since `default` may be written before the
  // type. This also runs before the kind is decided, so a literal that does not fit the type is
  // reported ahead of a complaint about a default on a repeated field.
  QUELT_TRY_ASSIGN(DefaultValue default_value, default_lit
                                                   ? DefaultValue::from_lit(*ty, *default_lit)
                                                   : DefaultValue::new_value(*ty));
  QUELT_TRY_ASSIGN(const Kind kind, decide_kind(label, packed, default_lit.has_value(), *ty));
  std::optional<DefaultValue> kept;
  // Repeated and packed fields start as an empty vector, so the zero value made for them above is
  // dropped. Later code may dereference `default_value_` only for the other three kinds.
  if (kind != Kind::Repeated && kind != Kind::Packed) kept = std::move(default_value);
  // Computed before the return statement moves `*ty` into the field.
  const bool declared = default_lit.has_value() || ty->kind() == Ty::Enumeration;
  return MaybeField(Field{std::move(*ty), kind, std::move(kept), the_tag, declared});
}

// Passes no inferred tag, so the tag has to come from the items themselves. Labels are refused by
// looking at the resulting kind, which means an unlabelled alternative is the only one accepted.
Result<std::optional<Field>> Field::new_oneof(const std::vector<Meta> &items) {
  QUELT_TRY_ASSIGN(std::optional<Field> field, new_field(items, std::nullopt));
  if (!field) return MaybeField();
  switch (field->kind) {
    case Kind::Plain:
      // A set alternative is always written, even when it holds the default.
      field->kind = Kind::Required;
      return field;
    case Kind::Optional:
      return Error("invalid optional attribute on oneof field");
    case Kind::Required:
      return Error("invalid required attribute on oneof field");
    case Kind::Repeated:
    case Kind::Packed:
      return Error("invalid repeated attribute on oneof field");
  }
  return field;
}

Code Field::differs_from_default(const Code &ident) const {
  // Floats compare by their bits, so that -0.0 is written like any other non-default value
  // (and a NaN default is skipped only for the same NaN).
  if (is_float(ty)) {
    return quote(
        "::core::primitive::$float::to_bits($ident) != "
        "::core::primitive::$float::to_bits($default)",
        {{"float", quote(ty.kind() == Ty::Float ? "f32" : "f64")},
         {"ident", ident},
         {"default", default_value_->typed()}});
  }
  // `typed` gives the stored form, so an enumeration compares as `x != Color::Red as i32`, with an
  // `i32` on both sides.
  return quote("$ident != $default", {{"ident", ident}, {"default", default_value_->typed()}});
}

// Shared by `encode`, `encoded_len` and `branch_len`, so that all three apply the same test. It
// dereferences the default through `differs_from_default`, so it must not be called for a repeated
// or packed field.
Code Field::quote_differs(std::string_view tmpl, const Code &ident) const {
  const Code module = {ty.module()};
  const Code tag_lit = make_uint(tag, "u32");
  return quote(tmpl, {{"differs", differs_from_default(ident)},
                      {"module", module},
                      {"tag", tag_lit},
                      {"ident", ident}});
}

Code Field::encode(const Code &ident) const {
  const Code module = {ty.module()};
  const Code tag_lit = make_uint(tag, "u32");
  const std::initializer_list<Binding> b = {{"module", module}, {"tag", tag_lit}, {"ident", ident}};
  switch (kind) {
    case Kind::Plain:
      // At the type's zero the runtime's `_plain` forms make the comparison.
      if (default_value_->is_zero())
        return quote("__q::$module::encode_plain($tag, &$ident, buf);", b);
      // With a default of 5, an int32 is written under `if x != 5i32`, so a 0 does go out.
      // Enumerations always come this way, since `is_zero` is never true for them.
      return quote_differs("if $differs { __q::$module::encode($tag, &$ident, buf); }", ident);
    case Kind::Optional:
      return quote("__q::$module::encode_optional($tag, &$ident, buf);", b);
    case Kind::Required:
      return quote("__q::$module::encode($tag, &$ident, buf);", b);
    case Kind::Repeated:
      return quote("__q::$module::encode_repeated($tag, &$ident, buf);", b);
    case Kind::Packed:
      return quote("__q::$module::encode_packed($tag, &$ident, buf);", b);
  }
  return {};
}

// Produces an expression without a closing semicolon, leaving its result to the surrounding code.
// Unlike in `encode`, `$ident` is spliced without `&`, so the caller must pass something that
// already serves as a mutable reference. Repeated and packed fields share one call, which is given
// the wire type it met.
Code Field::merge(const Code &ident) const {
  const Code module = {ty.module()};
  const std::initializer_list<Binding> b = {{"module", module}, {"ident", ident}};
  switch (kind) {
    case Kind::Plain:
    case Kind::Required:
      return quote("__q::$module::merge(wire_type, $ident, buf, ctx)", b);
    case Kind::Optional:
      return quote("__q::$module::merge_optional(wire_type, $ident, buf, ctx)", b);
    case Kind::Repeated:
    case Kind::Packed:
      return quote("__q::$module::merge_repeated(wire_type, $ident, buf, ctx)", b);
  }
  return {};
}

// The cases mirror `encode` one for one; a change to either needs the same change in the other.
// Each result is an expression, so it can stand as a term of a sum.
Code Field::encoded_len(const Code &ident) const {
  const Code module = {ty.module()};
  const Code tag_lit = make_uint(tag, "u32");
  const std::initializer_list<Binding> b = {{"module", module}, {"tag", tag_lit}, {"ident", ident}};
  switch (kind) {
    case Kind::Plain:
      if (default_value_->is_zero())
        return quote("__q::$module::encoded_len_plain($tag, &$ident)", b);
      return quote_differs("if $differs { __q::$module::encoded_len($tag, &$ident) } else { 0 }",
                           ident);
    case Kind::Optional:
      return quote("__q::$module::encoded_len_optional($tag, &$ident)", b);
    case Kind::Required:
      return quote("__q::$module::encoded_len($tag, &$ident)", b);
    case Kind::Repeated:
      return quote("__q::$module::encoded_len_repeated($tag, &$ident)", b);
    case Kind::Packed:
      return quote("__q::$module::encoded_len_packed($tag, &$ident)", b);
  }
  return {};
}

std::optional<Code> Field::branch_len(const Code &ident) const {
  // Each field that may be left out adds to `len` in a branch of its own: as terms of one sum,
  // the compiler keeps every field's length live until the end of it.
  if (kind != Kind::Plain && kind != Kind::Optional) return std::nullopt;
  // The same split as in `encode`: a non-zero default needs the comparison spelled out here, while
  // `add_plain` serves the zero case.
  if (kind == Kind::Plain && !default_value_->is_zero()) {
    return quote_differs("if $differs { len += __q::$module::encoded_len($tag, &$ident); }", ident);
  }
  const TokenTree call = make_ident(kind == Kind::Optional ? "add_optional" : "add_plain");
  const Code module = {ty.module()};
  const Code tag_lit = make_uint(tag, "u32");
  return quote("__q::$module::$call($tag, &$ident, &mut len);",
               {{"module", module}, {"call", call}, {"tag", tag_lit}, {"ident", ident}});
}

Code Field::clear(const Code &ident) const {
  switch (kind) {
    case Kind::Plain:
    case Kind::Required:
      if (is_string_or_bytes(ty)) {
        // A non-empty default is restored, so that `clear` gives what `Default` gives.
        if (!default_value_->text().empty()) {
          return quote("$ident = $owned", {{"ident", ident}, {"owned", default_value_->owned()}});
        }
        return quote("$ident.clear()", {{"ident", ident}});
      }
      // Numbers, booleans and enumerations are assigned in the stored type, so an enumeration is
      // reset with `Color::Red as i32`.
      return quote("$ident = $default", {{"ident", ident}, {"default", default_value_->typed()}});
    case Kind::Optional:
      return quote("$ident.take()", {{"ident", ident}});
    case Kind::Repeated:
    case Kind::Packed:
      return quote("$ident.clear()", {{"ident", ident}});
  }
  return {};
}

// An optional field starts as `None` even when it declares a default; that default appears only
// through the getter that `methods` generates. Plain and required fields use `owned`, because a
// string literal has to become an owned value before it can be stored.
Code Field::default_value() const {
  switch (kind) {
    case Kind::Plain:
    case Kind::Required:
      return default_value_->owned();
    case Kind::Optional:
      return quote("::core::option::Option::None");
    case Kind::Repeated:
    case Kind::Packed:
      return quote("::quelt::alloc::vec::Vec::new()");
  }
  return {};
}

}  // namespace quelt::field::scalar
