// The C interface of the text format's Rust half (fuzz/src/text.rs): quelt's text parser and
// printer of the hand-written conformance test messages.
#ifndef QUELT_FUZZ_TEXT_FUZZ_H_
#define QUELT_FUZZ_TEXT_FUZZ_H_

#include <cstddef>
#include <cstdint>

extern "C" {

struct QueltFuzzText {
  bool accepted;
  // The parsed message's encoding when accepted, else the error text; valid until the next
  // parse, as is `printed`.
  const uint8_t *data;
  size_t len;
  const uint8_t *printed;  // the parsed message in the text format, when accepted
  size_t printed_len;
};

// Parses `input` as TestAllTypesProto2 (schema 2) or TestAllTypesProto3 (3).
QueltFuzzText quelt_fuzz_text_parse(uint32_t schema, const uint8_t *input, size_t len,
                                    bool single_line);
// The full names of the types quelt's parser expands in an Any, one a line.
const char *quelt_fuzz_text_types();
}

#endif  // QUELT_FUZZ_TEXT_FUZZ_H_
