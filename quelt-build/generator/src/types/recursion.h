// Which message fields need a `Box`: a struct that holds itself through singular message fields
// (oneof members included) would have no finite size.
#pragma once

#include <google/protobuf/descriptor.h>

namespace quelt::gen {

// Whether `field`, a singular message or group field, closes a cycle: its type reaches the
// message that holds it through singular message fields.
bool closes_cycle(const google::protobuf::FieldDescriptor *field);

}  // namespace quelt::gen
