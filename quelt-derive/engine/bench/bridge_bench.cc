// Cost of one derive call through the C entry, per input token: decoding the encoded input,
// the derivation, and encoding the output.
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/wire.h"
#include "quelt/engine.h"
#include "syntax/lexer.h"

namespace {

std::string encoded_enum(int variants) {
  std::string source = "#[derive(Clone)] pub enum Big {";
  for (int i = 0; i < variants; ++i) {
    // The newline ends the doc comment; without it the variant would be part of the comment's
    // text.
    source += " /// Variant doc.\n V" + std::to_string(i) + " = " + std::to_string(i) + ",";
  }
  source += "}";
  return quelt::encode_tokens(*quelt::lex(source));
}

// A message of `fields` fields that cycles through scalar, message and map kinds.
std::string encoded_message(int fields) {
  std::string source = "pub struct Big {";
  for (int i = 0; i < fields; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        // Tags are written only here, as position plus one: f0 has tag 1 and f4 has tag 5, which
        // leaves 2 to 4 for the untagged fields between them.
        source += " #[quelt(int32, tag = \"" + std::to_string(i + 1) + "\")] pub f" + n + ": i32,";
        break;
      case 1:
        source += " #[quelt(string, optional)] pub f" + n + ": Option<String>,";
        break;
      case 2:
        source += " #[quelt(message, repeated)] pub f" + n + ": Vec<Leaf>,";
        break;
      default:
        source += " #[quelt(map = \"string, int64\")] pub f" + n + ": HashMap<String, i64>,";
        break;
    }
  }
  source += "}";
  return quelt::encode_tokens(*quelt::lex(source));
}

void run_derive(benchmark::State &state, int kind, const std::string &input) {
  const auto tokens = quelt::decode_tokens(input);
  size_t count = 0;
  // A group counts as one plus the size of its contents, so a group holding five tokens adds six.
  // The decode for this count is done before the timed loop.
  for (const auto &t : *tokens) count += t.is_group() ? t.contents().size() + 1 : 1;
  for (auto _ : state) {
    quelt_output out;
    const int status =
        quelt_derive(kind, reinterpret_cast<const uint8_t *>(input.data()), input.size(), &out);
    // Freed before the status is looked at, so that the early exit below does not leave the output
    // behind.
    quelt_output_free(&out);
    if (status != QUELT_OK) {
      state.SkipWithError("the derive failed");
      break;
    }
  }
  state.counters["input_tokens"] = static_cast<double>(count);
  // Tokens times iterations over elapsed seconds, then inverted: 1000 tokens in 50 microseconds is
  // 2e7 per second, which becomes 5e-8 seconds per token.
  state.counters["ns_per_input_token"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_EnumerationDerive(benchmark::State &state) {
  run_derive(state, QUELT_DERIVE_ENUMERATION, encoded_enum(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EnumerationDerive)->Arg(10)->Arg(1000);

void BM_MessageDerive(benchmark::State &state) {
  run_derive(state, QUELT_DERIVE_MESSAGE, encoded_message(static_cast<int>(state.range(0))));
}
// Multiples of four give the four field kinds equal shares: 12 fields are three of each.
BENCHMARK(BM_MessageDerive)->Arg(12)->Arg(100);

void BM_DecodeInput(benchmark::State &state) {
  const std::string input = encoded_enum(static_cast<int>(state.range(0)));
  // The sink keeps the optimizer from dropping a decode whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(quelt::decode_tokens(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeInput)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
