/*
 * Chooses the kind of a field and passes later questions on to that kind's record. new_field reads
 * the attributes and hands the items to from_items, while new_oneof reads and asks for itself;
 * both stop at the first kind that returns a record. The private constructors each set one of the
 * five shared pointers, and the dispatching methods test those pointers to find the record. Where
 * group comes last it is dereferenced untested, which relies on one pointer being set.
 */
#include "field/field.h"

#include <utility>

#include "field/attrs.h"
#include "field/kind.h"
#include "field/unknown_fields.h"
#include "syntax/builder.h"

namespace quelt {
namespace {

namespace scalar = field::scalar;
namespace message = field::message;
namespace map = field::map;
namespace oneof = field::oneof;
namespace group = field::group;
namespace nested = field::nested;

// Stops the build if a kind lacks one of the four code-writing methods callable with the storage
// expression alone. The concept does not cover the readers or the tag members, so a mismatch there
// shows up only where this code uses them.
static_assert(field::Kind<scalar::Field> && field::Kind<message::Field> &&
              field::Kind<map::Field> && field::Kind<oneof::Field> && field::Kind<group::Field>);

}  // namespace

// Each constructor fills its own pointer and leaves the other four null; the dispatching methods
// depend on that.
Field::Field(scalar::Field record) : scalar_(Shared<scalar::Field>::make(std::move(record))) {}
Field::Field(message::Field record) : message_(Shared<message::Field>::make(record)) {}
Field::Field(map::Field record) : map_(Shared<map::Field>::make(std::move(record))) {}
Field::Field(oneof::Field record) : oneof_(Shared<oneof::Field>::make(std::move(record))) {}
Field::Field(group::Field record) : group_(Shared<group::Field>::make(record)) {}

Code with_encoding_alias(const Code &body) {
  // Without the alias in the body, the `use` line would be an unused import in the generated
  // function.
  if (!body.has_word("__q")) return body;
  Code out = quote("use ::quelt::encoding as __q;");
  append(out, body);
  return out;
}

Result<Field> Field::new_field(const std::vector<Attribute> &attrs,
                               std::optional<uint32_t> inferred_tag) {
  QUELT_TRY_ASSIGN(const std::vector<Meta> items, quelt_attrs(attrs));
  return from_items(items, inferred_tag);
}

Result<Field> Field::from_items(const std::vector<Meta> &items,
                                std::optional<uint32_t> inferred_tag) {
  // The first kind that takes the field wins; an Error from any kind refuses the field, even
  // when a later kind would have taken it.
  QUELT_TRY_ASSIGN(auto as_scalar, scalar::Field::new_field(items, inferred_tag));
  if (as_scalar) return Field(std::move(*as_scalar));
  QUELT_TRY_ASSIGN(auto as_message, message::Field::new_field(items, inferred_tag));
  if (as_message) return Field(*as_message);
  QUELT_TRY_ASSIGN(auto as_map, map::Field::new_field(items, inferred_tag));
  if (as_map) return Field(std::move(*as_map));
  // The oneof kind gets no inferred tag, because its tags come from the items alone.
  QUELT_TRY_ASSIGN(auto as_oneof, oneof::Field::new_field(items));
  if (as_oneof) return Field(std::move(*as_oneof));
  QUELT_TRY_ASSIGN(auto as_group, group::Field::new_field(items, inferred_tag));
  if (as_group) return Field(*as_group);
  return Error("no type attribute");
}

Result<Field> Field::new_oneof(const std::vector<Attribute> &attrs) {
  QUELT_TRY_ASSIGN(const std::vector<Meta> items, quelt_attrs(attrs));
  // Unknown fields are kept by the message, never by one of its oneof's variants.
  if (field::unknown_fields::named(items)) {
    // Runs before any kind is asked, so this message wins over whatever a kind would say about the
    // same items.
    return Error("invalid unknown_fields attribute on oneof field");
  }
  QUELT_TRY_ASSIGN(auto as_scalar, scalar::Field::new_oneof(items));
  if (as_scalar) return Field(std::move(*as_scalar));
  QUELT_TRY_ASSIGN(auto as_message, message::Field::new_oneof(items));
  if (as_message) return Field(*as_message);
  QUELT_TRY_ASSIGN(auto as_map, map::Field::new_oneof(items));
  if (as_map) return Field(std::move(*as_map));
  QUELT_TRY_ASSIGN(auto as_group, group::Field::new_oneof(items));
  if (as_group) return Field(*as_group);
  return Error("no type attribute for oneof field");
}

std::vector<uint32_t> Field::tags() const {
  // A oneof field answers with its whole list; the other kinds wrap their single tag in a vector
  // of one.
  if (oneof_) return oneof_->tags;
  if (scalar_) return {scalar_->tag};
  if (message_) return {message_->tag};
  if (map_) return {map_->tag};
  return {group_->tag};
}

// `lengths` reaches only message and group records, the same two kinds that nests_messages
// reports. A new kind holding nested messages would have to be added to both, and to encoded_len
// and branch_len.
Code Field::encode(const Code &ident, nested::Lengths lengths) const {
  if (scalar_) return scalar_->encode(ident);
  if (message_) return message_->encode(ident, lengths);
  if (map_) return map_->encode(ident);
  if (oneof_) return oneof_->encode(ident);
  return group_->encode(ident, lengths);
}

Code Field::merge(const Code &ident) const {
  if (scalar_) return scalar_->merge(ident);
  if (message_) return message_->merge(ident);
  if (map_) return map_->merge(ident);
  if (oneof_) return oneof_->merge(ident);
  return group_->merge(ident);
}

// Must be given the same `lengths` choice as the matching encode, since both pass it to the nested
// kinds.
Code Field::encoded_len(const Code &ident, nested::Lengths lengths) const {
  if (scalar_) return scalar_->encoded_len(ident);
  if (message_) return message_->encoded_len(ident, lengths);
  if (map_) return map_->encoded_len(ident);
  if (oneof_) return oneof_->encoded_len(ident);
  return group_->encoded_len(ident, lengths);
}

std::optional<Code> Field::branch_len(const Code &ident, nested::Lengths lengths) const {
  if (scalar_) return scalar_->branch_len(ident);
  if (message_) return message_->branch_len(ident, lengths);
  // A map has no branch form, so its length has to come from encoded_len; the other kinds decide
  // for themselves.
  if (map_) return std::nullopt;
  if (oneof_) return oneof_->branch_len(ident);
  return group_->branch_len(ident, lengths);
}

bool Field::nests_messages() const { return message_ || group_; }

Code Field::clear(const Code &ident) const {
  if (scalar_) return scalar_->clear(ident);
  if (message_) return message_->clear(ident);
  if (map_) return map_->clear(ident);
  if (oneof_) return oneof_->clear(ident);
  return group_->clear(ident);
}

Code Field::default_value() const {
  if (scalar_) return scalar_->default_value();
  // Relies on the field's Rust type implementing `Default`; only a scalar can supply an expression
  // of its own.
  return quote("::core::default::Default::default()");
}

Code Field::debug(const Code &ident) const {
  if (scalar_) return scalar_->debug(ident);
  if (map_) return map_->debug(ident);
  // Borrows the field, so printing does not move it out of the message. Scalars and maps supply
  // their own expression instead.
  return quote("&$ident", {{"ident", ident}});
}

std::optional<Code> Field::methods(const TokenStream &ident) const {
  if (scalar_) return scalar_->methods(ident);
  if (map_) return map_->methods(ident);
  return std::nullopt;
}

}  // namespace quelt
