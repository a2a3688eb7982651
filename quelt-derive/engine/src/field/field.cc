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

static_assert(field::Kind<scalar::Field> && field::Kind<message::Field> &&
              field::Kind<map::Field> && field::Kind<oneof::Field> && field::Kind<group::Field>);

template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

Code with_encoding_alias(const Code &body) {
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
  if (as_scalar) return Field(*as_scalar);
  QUELT_TRY_ASSIGN(auto as_message, message::Field::new_field(items, inferred_tag));
  if (as_message) return Field(*as_message);
  QUELT_TRY_ASSIGN(auto as_map, map::Field::new_field(items, inferred_tag));
  if (as_map) return Field(*as_map);
  QUELT_TRY_ASSIGN(auto as_oneof, oneof::Field::new_field(items));
  if (as_oneof) return Field(*as_oneof);
  QUELT_TRY_ASSIGN(auto as_group, group::Field::new_field(items, inferred_tag));
  if (as_group) return Field(*as_group);
  return Error("no type attribute");
}

Result<Field> Field::new_oneof(const std::vector<Attribute> &attrs) {
  QUELT_TRY_ASSIGN(const std::vector<Meta> items, quelt_attrs(attrs));
  // Unknown fields are kept by the message, never by one of its oneof's variants.
  if (field::unknown_fields::named(items)) {
    return Error("invalid unknown_fields attribute on oneof field");
  }
  QUELT_TRY_ASSIGN(auto as_scalar, scalar::Field::new_oneof(items));
  if (as_scalar) return Field(*as_scalar);
  QUELT_TRY_ASSIGN(auto as_message, message::Field::new_oneof(items));
  if (as_message) return Field(*as_message);
  QUELT_TRY_ASSIGN(auto as_map, map::Field::new_oneof(items));
  if (as_map) return Field(*as_map);
  QUELT_TRY_ASSIGN(auto as_group, group::Field::new_oneof(items));
  if (as_group) return Field(*as_group);
  return Error("no type attribute for oneof field");
}

std::vector<uint32_t> Field::tags() const {
  return std::visit(Overloaded{
                        [](const oneof::Field &f) { return f.tags; },
                        [](const auto &f) { return std::vector<uint32_t>{f.tag}; },
                    },
                    kind_);
}

Code Field::encode(const Code &ident, nested::Lengths lengths) const {
  return std::visit(Overloaded{
                        [&](const message::Field &f) { return f.encode(ident, lengths); },
                        [&](const group::Field &f) { return f.encode(ident, lengths); },
                        [&](const auto &f) { return f.encode(ident); },
                    },
                    kind_);
}

Code Field::merge(const Code &ident) const {
  return std::visit([&](const auto &f) { return f.merge(ident); }, kind_);
}

Code Field::encoded_len(const Code &ident, nested::Lengths lengths) const {
  return std::visit(Overloaded{
                        [&](const message::Field &f) { return f.encoded_len(ident, lengths); },
                        [&](const group::Field &f) { return f.encoded_len(ident, lengths); },
                        [&](const auto &f) { return f.encoded_len(ident); },
                    },
                    kind_);
}

bool Field::nests_messages() const {
  return std::holds_alternative<message::Field>(kind_) ||
         std::holds_alternative<group::Field>(kind_);
}

Code Field::clear(const Code &ident) const {
  return std::visit([&](const auto &f) { return f.clear(ident); }, kind_);
}

Code Field::default_value() const {
  if (const auto *f = std::get_if<scalar::Field>(&kind_)) return f->default_value();
  return quote("::core::default::Default::default()");
}

Code Field::debug(const Code &ident) const {
  if (const auto *f = std::get_if<scalar::Field>(&kind_)) return f->debug(ident);
  if (const auto *f = std::get_if<map::Field>(&kind_)) return f->debug(ident);
  return quote("&$ident", {{"ident", ident}});
}

std::optional<Code> Field::methods(const TokenStream &ident) const {
  if (const auto *f = std::get_if<scalar::Field>(&kind_)) return f->methods(ident);
  if (const auto *f = std::get_if<map::Field>(&kind_)) return f->methods(ident);
  return std::nullopt;
}

}  // namespace quelt
