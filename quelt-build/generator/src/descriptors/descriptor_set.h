// The descriptors that generated code embeds, as protoc itself would write them.
#pragma once

#include <google/protobuf/descriptor.h>

#include <string>
#include <vector>

namespace quelt::gen {

// The encoded FileDescriptorSet of `files` and everything they import, each file after its
// imports and once: what `protoc --include_imports --include_source_info --descriptor_set_out`
// writes for `files` in this order (json_name included). Source info is kept when the
// descriptors carry it, so comments survive.
std::string descriptor_set(const std::vector<const google::protobuf::FileDescriptor *> &files);

}  // namespace quelt::gen
