// The schema as a proto2 file: the same messages, field for field, for protoc to read and write.
#pragma once

#include <string>

#include "declgen/schema.h"

namespace quelt::declgen {

std::string proto_file(const Schema &schema, const std::string &package);

// A message's full protobuf name (group bodies are nested in their holder).
std::string proto_full_name(const Schema &schema, int message, const std::string &package);

}  // namespace quelt::declgen
