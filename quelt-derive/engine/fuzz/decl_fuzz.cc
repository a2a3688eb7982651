// Builds a schema of Rust declarations from the fuzz input (declgen/), most of them valid and
// sometimes one subtly spoiled, and runs every derive over one of its items (the spoiled one, if
// any), through the engine's own entry points and through the C entry with the bridge's
// encoding. Besides not crashing:
//  - a valid declaration is taken by its derive, a spoiled one refused with a report, and no
//    derive takes an item of another derive's shape (Reflect is run too, for the checks below);
//  - an item's own derive gives byte-identical output (or report) every time, and the C entry
//    agrees on taking or refusing (checked in every second run);
//  - the output prints as text that lexes back to the same tokens (every fourth run).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/wire.h"
#include "declgen/choices.h"
#include "declgen/mutate.h"
#include "declgen/schema.h"
#include "derive/derive.h"
#include "derive/reflect/reflect.h"
#include "quelt/engine.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"

namespace {

using quelt::declgen::Derive;
using quelt::declgen::Expect;

[[noreturn]] void finding(const char *what, const std::string &item, const std::string &detail) {
  fprintf(stderr, "decl_fuzz: %s\n--- item\n%s\n--- detail\n%s\n", what, item.c_str(),
          detail.c_str());
  __builtin_trap();
}

quelt::Result<quelt::Code> run(Derive derive, const quelt::TokenStream &tokens) {
  switch (derive) {
    case Derive::Message:
      return quelt::try_message(tokens);
    case Derive::Enumeration:
      return quelt::try_enumeration(tokens);
    case Derive::Oneof:
      return quelt::try_oneof(tokens);
    case Derive::Reflect:
      break;
  }
  return quelt::try_reflect(tokens);
}

// The derive's answer as text: the printed output, or the report. `check_print`: the output
// must print as text that lexes back to the same tokens.
std::string answer(Derive derive, const quelt::TokenStream &tokens, bool &ok, bool check_print,
                   const std::string &item) {
  try {
    quelt::Result<quelt::Code> out = run(derive, tokens);
    ok = out.ok();
    if (!ok) return quelt::render_report(out.error());
    std::string text = quelt::print_tokens(*out);
    if (check_print) {
      quelt::Result<quelt::TokenStream> again = quelt::lex(text);
      if (!again.ok() || quelt::print_tokens(*again) != text) {
        finding("output does not lex back to itself", item, text);
      }
    }
    return text;
  } catch (...) {
    finding("exception out of a derive", item, "");
  }
}

std::string bridge_answer(Derive derive, const std::string &encoded, int &status) {
  quelt_output out;
  status = quelt_derive(static_cast<int>(derive), reinterpret_cast<const uint8_t *>(encoded.data()),
                        encoded.size(), &out);
  std::string bytes(reinterpret_cast<const char *>(out.data), out.len);
  quelt_output_free(&out);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  quelt::declgen::InputChoices choices(data, size);
  quelt::declgen::Limits limits;
  limits.enums = 1 + choices.below(2);
  limits.messages = 1 + choices.below(2);
  limits.max_fields = 5;
  const quelt::declgen::Schema schema = quelt::declgen::generate(choices, limits);
  const quelt::declgen::Spoiled spoiled = quelt::declgen::spoil(choices, schema);

  if (spoiled.items.empty()) return 0;
  // One item per run, so that runs stay cheap: the spoiled one, or one the input names.
  size_t i = choices.below(spoiled.items.size());
  for (size_t j = 0; j < spoiled.expect.size(); ++j) {
    if (spoiled.expect[j] != Expect::Accept) i = j;
  }
  const quelt::declgen::Item &item = spoiled.items[i];
  const Expect expect = spoiled.expect[i];
  quelt::Result<quelt::TokenStream> tokens = quelt::lex(item.text);
  if (!tokens.ok()) {
    if (expect == Expect::Either) return 0;
    finding("generated item does not lex", item.text, tokens.error().message());
  }
  for (Derive derive : {Derive::Message, Derive::Enumeration, Derive::Oneof, Derive::Reflect}) {
    // Reflect describes any shape the other derives take, and nothing where they refuse.
    const bool reflect = derive == Derive::Reflect;
    const bool own = derive == item.derive || reflect;
    bool ok = false;
    // Each extra check costs about a derive: every second run derives twice and through the C
    // entry, every fourth re-lexes the output.
    const bool check_twice = own && size % 2 == 0;
    const bool check_print = own && size % 4 == 1;
    const std::string first = answer(derive, *tokens, ok, check_print, item.text);
    if (check_twice) {
      bool ok_again = false;
      if (answer(derive, *tokens, ok_again, false, item.text) != first || ok_again != ok) {
        finding("two runs differ", item.text, first);
      }
      int status = 0;
      (void)bridge_answer(derive, quelt::encode_tokens(*tokens), status);
      if ((status == QUELT_OK) != ok)
        finding("the C entry and the engine disagree", item.text, first);
    }
    if (expect == Expect::Either || reflect) continue;
    if (!own) {
      // An item of another shape; an empty enum is a valid, empty oneof.
      const bool empty_enum =
          spoiled.any_enum_emptied && item.derive == Derive::Enumeration && derive == Derive::Oneof;
      if (ok && !empty_enum) finding("a derive took an item of another shape", item.text, first);
      continue;
    }
    if (expect == Expect::Accept && !ok) finding("valid declaration refused", item.text, first);
    if (expect == Expect::Refuse && ok) {
      finding(("spoiled declaration taken: " + spoiled.what).c_str(), item.text, first);
    }
  }
  return 0;
}
