/*
 * Translates the field model into the two variable parts of a field descriptor: the constructor
 * for its cardinality and the code for its kinds. `describe` asks the field in turn whether it is
 * a scalar, message, group or map, then combines a constructor from one of the two label mappings
 * with code from `scalar_kind` or `message_kind`. Scalar kinds follow from the model alone, while
 * messages and groups need the Rust type handed in by the caller.
 */
#include "derive/reflect/kind.h"

#include <cctype>
#include <string>

#include "field/attrs.h"
#include "syntax/builder.h"

namespace quelt::reflect {
namespace {

namespace scalar = field::scalar;

// An enumeration reaches its descriptor through the enum's own `ReflectEnum` impl, so that type
// must have one. Other types use their name with the first letter raised, as `sint32` becomes
// `Sint32`.
Code scalar_kind(const scalar::Ty &ty) {
  if (ty.kind() == scalar::Ty::Enumeration) {
    return quote(
        "::quelt::reflect::Kind::Enum(<$path as ::quelt::reflect::ReflectEnum>::DESCRIPTOR)",
        {{"path", ty.enum_path().tokens}});
  }
  std::string name(ty.as_str());
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return quote("::quelt::reflect::Kind::$name", {{"name", {make_ident(name)}}});
}

// The generated code names the function `message_of` without calling it.
Code message_kind(std::string_view variant, const Code &ty) {
  return quote("::quelt::reflect::Kind::$variant(::quelt::reflect::message_of::<$ty>)",
               {{"variant", {make_ident(variant)}}, {"ty", ty}});
}

std::string_view label_constructor(Label label) {
  switch (label) {
    case Label::Optional:
      break;
    case Label::Required:
      return "required";
    case Label::Repeated:
      return "repeated";
  }
  return "optional";
}

// Packed and unpacked lists share a constructor, so the description does not tell them apart.
std::string_view scalar_constructor(scalar::Kind kind) {
  switch (kind) {
    case scalar::Kind::Plain:
      break;
    case scalar::Kind::Optional:
      return "optional";
    case scalar::Kind::Required:
      return "required";
    case scalar::Kind::Repeated:
    case scalar::Kind::Packed:
      return "repeated";
  }
  return "implicit";
}

}  // namespace

Described describe(const Field &field, const Code &ty, bool member) {
  Described d;
  if (const field::scalar::Field *s = field.scalar()) {
    d = {scalar_constructor(s->kind), scalar_kind(s->ty)};
    // A field without presence leaves out its declared default, which the formats must know.
    if (s->kind == scalar::Kind::Plain && s->declared_default) d.constructor = "implicit_default";
  } else if (const field::message::Field *m = field.message()) {
    d = {label_constructor(m->label), message_kind("Message", ty)};
  } else if (const field::group::Field *g = field.group()) {
    d = {label_constructor(g->label), message_kind("Group", ty)};
  } else if (const field::map::Field *map = field.map()) {
    const scalar::Ty *value = map->value_ty.scalar_ty();
    // A map fills two arguments, key and value kind, in the constructor call. The early return
    // keeps `member` from replacing the `map` constructor.
    d = {"map", quote("$key, $value", {{"key", scalar_kind(map->key_ty)},
                                       {"value", value != nullptr ? scalar_kind(*value)
                                                                  : message_kind("Message", ty)}})};
    return d;
  }
  // A selected member is present, an unselected one absent; a map stays a map.
  if (member) d.constructor = "optional";
  return d;
}

}  // namespace quelt::reflect
