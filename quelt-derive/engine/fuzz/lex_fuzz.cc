// Lexes arbitrary text and runs every derive over what lexes: exercises the lexer, the literal
// reader, the parsers and the derivations on inputs no test thought of.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/derive.h"
#include "derive/reflect/reflect.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  quelt::Result<quelt::TokenStream> tokens = quelt::lex(text);
  if (!tokens.ok()) return 0;
  (void)quelt::print_tokens(*tokens);
  try {
    (void)quelt::try_message(*tokens);
    (void)quelt::try_enumeration(*tokens);
    (void)quelt::try_oneof(*tokens);
    (void)quelt::try_reflect(*tokens);
  } catch (...) {
    // Template faults are engine bugs; the C entry reports them. Here they must not happen.
    __builtin_trap();
  }
  return 0;
}
