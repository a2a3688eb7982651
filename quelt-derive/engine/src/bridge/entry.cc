// The C entry of the engine. Nothing may cross it but the status and the output buffer: every
// exception and allocation failure inside becomes a report.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "bridge/wire.h"
#include "derive/derive.h"
#include "derive/reflect/reflect.h"
#include "quelt/engine.h"

namespace quelt {
namespace {

Result<Code> run(int kind, const TokenStream &input) {
  switch (kind) {
    case QUELT_DERIVE_MESSAGE:
      return try_message(input);
    case QUELT_DERIVE_ENUMERATION:
      return try_enumeration(input);
    case QUELT_DERIVE_ONEOF:
      return try_oneof(input);
    case QUELT_DERIVE_REFLECT:
      return try_reflect(input);
    default:
      return Error("unknown derive");
  }
}

// Returns the status; `payload` gets the encoded tokens or the report.
int derive(int kind, std::string_view input, std::string &payload) {
  Result<TokenStream> tokens = decode_tokens(input);
  if (!tokens.ok()) {
    payload = render_report(tokens.error());
    return QUELT_REPORT;
  }
  Result<Code> output = run(kind, *tokens);
  if (!output.ok()) {
    payload = render_report(output.error());
    return QUELT_REPORT;
  }
  payload = encode_output(*output);
  return QUELT_OK;
}

// Copies `head` and `tail` into one malloc'd buffer without anything that can throw, so it is
// safe inside the catch handlers; on failure `out` stays empty.
void fill(quelt_output *out, std::string_view head, std::string_view tail = {}) noexcept {
  out->data = nullptr;
  out->len = 0;
  const size_t len = head.size() + tail.size();
  if (len == 0) return;
  auto *data = static_cast<uint8_t *>(std::malloc(len));
  if (data == nullptr) return;
  std::memcpy(data, head.data(), head.size());
  if (!tail.empty()) std::memcpy(data + head.size(), tail.data(), tail.size());
  out->data = data;
  out->len = len;
}

constexpr std::string_view kInternal = "internal error in quelt-derive: ";

}  // namespace
}  // namespace quelt

extern "C" int quelt_derive(int kind, const uint8_t *input, size_t input_len,
                            quelt_output *out) noexcept {
  if (out == nullptr) return QUELT_REPORT;
  out->data = nullptr;
  out->len = 0;
  try {
    std::string payload;
    const std::string_view bytes(reinterpret_cast<const char *>(input),
                                 input == nullptr ? 0 : input_len);
    const int status = quelt::derive(kind, bytes, payload);
    quelt::fill(out, payload);
    // Output that could not be handed over must not pass for an empty expansion.
    if (out->data == nullptr && !payload.empty()) return QUELT_REPORT;
    return status;
  } catch (const std::bad_alloc &) {
    quelt::fill(out, quelt::kInternal, "out of memory");
  } catch (const std::exception &e) {
    quelt::fill(out, quelt::kInternal, e.what());
  } catch (...) {
    quelt::fill(out, quelt::kInternal, "unknown exception");
  }
  return QUELT_REPORT;
}

extern "C" void quelt_output_free(quelt_output *out) noexcept {
  if (out == nullptr) return;
  std::free(out->data);
  out->data = nullptr;
  out->len = 0;
}
