// Where an element of a .proto file stands, as reports name it: `a.proto:3:5`.
#pragma once

#include <google/protobuf/descriptor.h>

#include <string>

namespace quelt::gen {

// The file and, when the descriptors keep source info, the element's line and column.
template <typename D>
std::string place(const D *d) {
  std::string out = d->file()->name();
  google::protobuf::SourceLocation location;
  if (d->GetSourceLocation(&location)) {
    out += ":" + std::to_string(location.start_line + 1) + ":" +
           std::to_string(location.start_column + 1);
  }
  return out;
}

}  // namespace quelt::gen
