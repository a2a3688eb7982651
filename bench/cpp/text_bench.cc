// libprotobuf's text format on Google's benchmark datasets: printing with TextFormat::Printer
// and parsing with TextFormat::Parser, named `<dataset>/libprotobuf_text_<measure>` like the
// criterion benchmarks of bench/runtime (benches/text.rs); throughput in bytes of the binary
// encoding, as in the other dataset benchmarks, so the figures compare directly.
#include <benchmark/benchmark.h>
#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "benchmark_message1_proto2.pb.h"
#include "benchmark_message1_proto3.pb.h"
#include "benchmark_message2.pb.h"
#include "datasets.h"

namespace {

// Times libprotobuf's text format in both directions over whole datasets. Each payload is parsed
// and printed once while registering, which gives the print benchmark its messages and the parse
// benchmark its texts. The closures copy those vectors and run later, when main starts the
// benchmarks. An iteration handles every message of the dataset once.
template <typename M>
void register_dataset(const std::string &name) {
  const std::vector<std::string> data = payloads(name);
  int64_t bytes = 0;
  std::vector<M> messages(data.size());
  std::vector<std::string> texts(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    bytes += static_cast<int64_t>(data[i].size());
    messages[i].ParseFromString(data[i]);
    // Uses the default printer settings, as the default-constructed printer in the print benchmark
    // does.
    google::protobuf::TextFormat::PrintToString(messages[i], &texts[i]);
  }
  const auto add = [&](const char *measure, auto body) {
    benchmark::RegisterBenchmark((name + "/libprotobuf_text_" + measure).c_str(),
                                 [=](benchmark::State &state) {
                                   body(state);
                                   // bytes is the sum for one pass, hence the product with the
                                   // number of passes.
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 });
  };
  add("print", [messages](benchmark::State &state) {
    google::protobuf::TextFormat::Printer printer;
    // The printer and the string live across iterations, so their setup is not timed and the
    // string's capacity is reused.
    std::string out;
    for (auto _ : state) {
      for (const M &m : messages) {
        out.clear();
        benchmark::DoNotOptimize(printer.PrintToString(m, &out));
        benchmark::DoNotOptimize(out);
      }
    }
  });
  add("parse", [texts](benchmark::State &state) {
    google::protobuf::TextFormat::Parser parser;
    for (auto _ : state) {
      for (const std::string &text : texts) {
        // A fresh message per text, so its allocations and destruction count towards the time.
        M m;
        benchmark::DoNotOptimize(parser.ParseFromString(text, &m));
        benchmark::DoNotOptimize(m);
      }
    }
  });
}

}  // namespace

int main(int argc, char **argv) {
  // Registration has to precede the run, and it loads every dataset even if a command-line filter
  // later selects few benchmarks.
  register_dataset<benchmarks::proto3::GoogleMessage1>("google_message1_proto3");
  register_dataset<benchmarks::proto2::GoogleMessage1>("google_message1_proto2");
  register_dataset<benchmarks::proto2::GoogleMessage2>("google_message2");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
