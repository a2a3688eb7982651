#include "descriptors/descriptor_set.h"

#include <google/protobuf/descriptor.pb.h>

#include <set>

namespace quelt::gen {
namespace {

namespace pb = google::protobuf;

// protoc's order: depth first, imports before the file that needs them. The import graph is
// acyclic (protoc refuses cycles) and as deep as the files' import chains.
void add_with_imports(const pb::FileDescriptor *file, std::set<const pb::FileDescriptor *> &seen,
                      pb::FileDescriptorSet &set) {
  if (!seen.insert(file).second) return;
  for (int i = 0; i < file->dependency_count(); ++i)
    add_with_imports(file->dependency(i), seen, set);
  pb::FileDescriptorProto *proto = set.add_file();
  file->CopyTo(proto);
  file->CopyJsonNameTo(proto);
  file->CopySourceCodeInfoTo(proto);
}

}  // namespace

std::string descriptor_set(const std::vector<const pb::FileDescriptor *> &files) {
  pb::FileDescriptorSet set;
  std::set<const pb::FileDescriptor *> seen;
  for (const pb::FileDescriptor *file : files) add_with_imports(file, seen, set);
  return set.SerializeAsString();
}

}  // namespace quelt::gen
