#include "derive/reflect/kind.h"

#include <cctype>
#include <string>
#include <variant>

#include "field/attrs.h"
#include "syntax/builder.h"

namespace quelt::reflect {
namespace {

namespace scalar = field::scalar;

TokenStream scalar_kind(const scalar::Ty &ty) {
  if (ty.kind() == scalar::Ty::Enumeration) {
    return quote(
        "::quelt::reflect::Kind::Enum(<$path as ::quelt::reflect::ReflectEnum>::DESCRIPTOR)",
        {{"path", ty.enum_path().tokens}});
  }
  std::string name(ty.as_str());
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return quote("::quelt::reflect::Kind::$name", {{"name", {make_ident(name)}}});
}

TokenStream message_kind(std::string_view variant, const TokenStream &ty) {
  return quote("::quelt::reflect::Kind::$variant(::quelt::reflect::message_of::<$ty>)",
               {{"variant", {make_ident(variant)}}, {"ty", ty}});
}

TokenStream cardinality(std::string_view name) {
  return quote("::quelt::reflect::Cardinality::$name", {{"name", {make_ident(name)}}});
}

TokenStream label_cardinality(Label label) {
  switch (label) {
    case Label::Optional:
      return cardinality("Optional");
    case Label::Required:
      return cardinality("Required");
    case Label::Repeated:
      return cardinality("Repeated");
  }
  return cardinality("Optional");
}

TokenStream scalar_cardinality(scalar::Kind kind) {
  switch (kind) {
    case scalar::Kind::Plain:
      return cardinality("Implicit");
    case scalar::Kind::Optional:
      return cardinality("Optional");
    case scalar::Kind::Required:
      return cardinality("Required");
    case scalar::Kind::Repeated:
    case scalar::Kind::Packed:
      return cardinality("Repeated");
  }
  return cardinality("Implicit");
}

}  // namespace

Described describe(const Field &field, const TokenStream &ty, bool member) {
  Described d;
  if (const auto *s = std::get_if<field::scalar::Field>(&field.kind())) {
    d = {scalar_kind(s->ty), scalar_cardinality(s->kind)};
  } else if (const auto *m = std::get_if<field::message::Field>(&field.kind())) {
    d = {message_kind("Message", ty), label_cardinality(m->label)};
  } else if (const auto *g = std::get_if<field::group::Field>(&field.kind())) {
    d = {message_kind("Group", ty), label_cardinality(g->label)};
  } else if (const auto *map = std::get_if<field::map::Field>(&field.kind())) {
    const scalar::Ty *value = map->value_ty.scalar_ty();
    d = {value != nullptr ? scalar_kind(*value) : message_kind("Message", ty),
         quote("::quelt::reflect::Cardinality::Map($key)", {{"key", scalar_kind(map->key_ty)}})};
  }
  // A selected member is present, an unselected one absent; a map stays a map.
  if (member && std::get_if<field::map::Field>(&field.kind()) == nullptr) {
    d.cardinality = cardinality("Optional");
  }
  return d;
}

}  // namespace quelt::reflect
