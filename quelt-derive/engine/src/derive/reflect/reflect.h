// The Reflect derive: the static description of a message, oneof or enumeration and the field
// access by index that `quelt::reflect` reads (JSON, the text format).
#pragma once

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/token.h"

namespace quelt {

// A struct is described as a message, an enum of unit variants as an enumeration, an enum whose
// variants each hold one value as a oneof. Faults in `quelt` attributes are the other derives'
// to report: for them this derive writes nothing.
Result<Code> try_reflect(const TokenStream &input);

}  // namespace quelt
