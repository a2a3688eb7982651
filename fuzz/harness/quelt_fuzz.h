// The C interface of the Rust half (fuzz/src/lib.rs): quelt's decoders of the conformance test
// messages.
#ifndef QUELT_FUZZ_H_
#define QUELT_FUZZ_H_

#include <cstddef>
#include <cstdint>

extern "C" {

struct QueltFuzzDecoder {
  const char *name;  // e.g. "declared.proto2"
  uint32_t schema;   // 2 or 3: TestAllTypesProto2 or TestAllTypesProto3
  uint32_t format;   // 0: binary
  uint32_t unknown;  // which unknown fields come back: 0 none, 1 all, 2 all but in the
                     // well-known types
};

struct QueltFuzzOutcome {
  bool accepted;
  // The re-encoding when accepted, else the error text; valid until the next decode.
  const uint8_t *data;
  size_t len;
  size_t encoded_len;  // what the decoded message's encoded_len said
};

size_t quelt_fuzz_decoder_count();
QueltFuzzDecoder quelt_fuzz_decoder(size_t index);
QueltFuzzOutcome quelt_fuzz_decode(size_t index, const uint8_t *input, size_t len);
}

#endif  // QUELT_FUZZ_H_
