/* The one C interface between the proc-macro crate and the derivation engine.
 *
 * Both directions use the same compact token encoding (see src/bridge/wire.h). Every entry
 * catches everything: an internal fault comes back as a report, never as a crash or an
 * exception crossing into Rust. */
#ifndef QUELT_ENGINE_H
#define QUELT_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QUELT_NOEXCEPT noexcept
extern "C" {
#else
#define QUELT_NOEXCEPT
#endif

enum quelt_derive_kind {
  QUELT_DERIVE_MESSAGE = 0,
  QUELT_DERIVE_ENUMERATION = 1,
  QUELT_DERIVE_ONEOF = 2,
  QUELT_DERIVE_REFLECT = 3,
};

enum quelt_status {
  /* `out` holds the encoded output token stream. */
  QUELT_OK = 0,
  /* `out` holds the failure report, UTF-8 text, to be shown as the derive's error. */
  QUELT_REPORT = 1,
};

typedef struct quelt_output {
  uint8_t *data;
  size_t len;
} quelt_output;

/* Runs one derive over the encoded input token stream. `out` is always filled and must be
 * released with quelt_output_free. */
int quelt_derive(int kind, const uint8_t *input, size_t input_len,
                 quelt_output *out) QUELT_NOEXCEPT;

void quelt_output_free(quelt_output *out) QUELT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* QUELT_ENGINE_H */
