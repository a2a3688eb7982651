// What the checks beside a message's generated code ask of its fields: the Rust type that each
// kind's code needs (derive/checks.cc compares the field's type with it, so a mistake is
// reported at the field), and the enum that an enumeration names.
#include <optional>

#include "field/field.h"
#include "syntax/builder.h"

namespace quelt {
namespace {

namespace scalar = field::scalar;

Code option_of(const Code &inner) {
  return quote("::core::option::Option<$inner>", {{"inner", inner}});
}

Code vec_of(const Code &inner) {
  return quote("::quelt::alloc::vec::Vec<$inner>", {{"inner", inner}});
}

std::optional<Code> scalar_fit(const scalar::Field &f) {
  switch (f.kind) {
    case scalar::Kind::Plain:
    case scalar::Kind::Required:
      return f.ty.rust_type();
    case scalar::Kind::Optional:
      return option_of(f.ty.rust_type());
    case scalar::Kind::Repeated:
    case scalar::Kind::Packed:
      return vec_of(f.ty.rust_type());
  }
  return std::nullopt;
}

// Any message type fits; only the container is fixed. A required field holds the message
// itself, which has no container to check.
std::optional<Code> nested_fit(const field::nested::Record &f) {
  switch (f.label) {
    case Label::Optional:
      return option_of(quote("_"));
    case Label::Repeated:
      return vec_of(quote("_"));
    case Label::Required:
      break;
  }
  return std::nullopt;
}

// The hash map's hasher is left open, as the runtime leaves it.
Code map_fit(const field::map::Field &f) {
  const scalar::Ty *value = f.value_ty.scalar_ty();
  const Code value_type = value != nullptr ? value->rust_type() : quote("_");
  return quote(f.map_ty == field::map::MapTy::HashMap ? "::$lib::collections::$Map<$K, $V, _>"
                                                      : "::$lib::collections::$Map<$K, $V>",
               {{"lib", f.map_ty.lib()},
                {"Map", {make_ident(f.map_ty.type_name())}},
                {"K", f.key_ty.rust_type()},
                {"V", value_type}});
}

}  // namespace

std::optional<Code> Field::fitting_type() const {
  if (scalar_) return scalar_fit(*scalar_);
  if (message_) return nested_fit(*message_);
  if (group_) return nested_fit(*group_);
  if (map_) return map_fit(*map_);
  return option_of(oneof_->ty.tokens);
}

const Path *Field::enumeration() const {
  const scalar::Ty *ty = nullptr;
  if (scalar_) ty = &scalar_->ty;
  if (map_) ty = map_->value_ty.scalar_ty();
  if (ty == nullptr || ty->kind() != scalar::Ty::Enumeration) return nullptr;
  return &ty->enum_path();
}

}  // namespace quelt
