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
    source += " /// Variant doc.\n V" + std::to_string(i) + " = " + std::to_string(i) + ",";
  }
  source += "}";
  return quelt::encode_tokens(*quelt::lex(source));
}

void BM_EnumerationDerive(benchmark::State &state) {
  const std::string input = encoded_enum(static_cast<int>(state.range(0)));
  const auto tokens = quelt::decode_tokens(input);
  size_t count = 0;
  for (const auto &t : *tokens) count += t.is_group() ? t.contents().size() + 1 : 1;
  for (auto _ : state) {
    quelt_output out;
    const int status =
        quelt_derive(QUELT_DERIVE_ENUMERATION, reinterpret_cast<const uint8_t *>(input.data()),
                     input.size(), &out);
    benchmark::DoNotOptimize(status);
    quelt_output_free(&out);
  }
  state.counters["input_tokens"] = static_cast<double>(count);
  state.counters["ns_per_input_token"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnumerationDerive)->Arg(10)->Arg(1000);

void BM_DecodeInput(benchmark::State &state) {
  const std::string input = encoded_enum(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(quelt::decode_tokens(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeInput)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
