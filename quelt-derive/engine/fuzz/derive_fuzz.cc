// Feeds arbitrary bytes to the C entry as an encoded token stream, for every derive: whatever
// the compiler could hand us, the entry must answer with output or a report, never crash.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "quelt/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (int kind :
       {QUELT_DERIVE_MESSAGE, QUELT_DERIVE_ENUMERATION, QUELT_DERIVE_ONEOF, QUELT_DERIVE_REFLECT}) {
    quelt_output out;
    quelt_derive(kind, data, size, &out);
    quelt_output_free(&out);
  }
  return 0;
}
