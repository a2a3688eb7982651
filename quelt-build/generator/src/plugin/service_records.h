// The services of a generated file as quelt-build's Rust side reads them (quelt-build/src/
// service.rs), to hand them to a user's service generator.
//
// One record a line, fields separated by tabs; inside a field `\\`, `\t` and `\n` stand for a
// backslash, a tab and a line break, and encoded options are lowercase hex:
//
//   service IDENT PROTO_NAME PACKAGE DEPRECATED OPTIONS COMMENTS...
//   method IDENT PROTO_NAME INPUT OUTPUT INPUT_PROTO OUTPUT_PROTO CLIENT_STREAMING
//       SERVER_STREAMING DEPRECATED OPTIONS COMMENTS...
//
// Flags are `0` or `1`. COMMENTS is the leading comment, the trailing one, the doc lines (what
// follows `///` for both, one a line) and then each leading detached comment. A method belongs
// to the service before it.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace quelt::gen {

std::string service_records(const std::vector<ServiceItem> &services);

}  // namespace quelt::gen
