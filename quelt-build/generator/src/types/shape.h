// How a protobuf field is held: the question both naming (which accessors the derive adds) and
// type mapping (which label and Rust type) start from.
#pragma once

#include <google/protobuf/descriptor.h>

namespace quelt::gen {

enum class Shape {
  Implicit,  // proto3 without `optional`: the plain value, written when not the default
  Optional,  // proto2 `optional`, proto3 `optional`, singular messages: an `Option`
  Required,  // proto2 `required`: the plain value, always written
  Repeated,
  Map,
  Variant,  // a member of a (non-synthetic) oneof
};

inline Shape shape_of(const google::protobuf::FieldDescriptor *field) {
  if (field->real_containing_oneof() != nullptr) return Shape::Variant;
  if (field->is_map()) return Shape::Map;
  if (field->is_repeated()) return Shape::Repeated;
  if (field->is_required()) return Shape::Required;
  if (field->has_presence()) return Shape::Optional;
  return Shape::Implicit;
}

}  // namespace quelt::gen
