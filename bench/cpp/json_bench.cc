// libprotobuf's side of the JSON benchmarks: MessageToJsonString and
// JsonStringToMessage with the default options on Google's datasets, named
// `<dataset>/libprotobuf_json_<measure>`, throughput in bytes of encoded
// (binary) message, as bench/runtime's json benchmark counts it.
#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>

#include <string>
#include <vector>

#include "benchmark_message1_proto2.pb.h"
#include "benchmark_message1_proto3.pb.h"
#include "benchmark_message2.pb.h"
#include "datasets.h"

namespace {

using google::protobuf::util::JsonStringToMessage;
using google::protobuf::util::MessageToJsonString;

// Times libprotobuf's conversion between messages and JSON text. Registering a dataset parses its
// payloads and prints each message once, untimed; the messages then feed the print benchmark and
// the texts the parse benchmark. The closures own copies of these vectors, since they run only
// after registration has returned. Both directions divide the same binary byte count by their
// time, so their figures share one scale.
template <typename M>
void register_dataset(const std::string &name) {
  const std::vector<std::string> data = payloads(name);
  int64_t bytes = 0;
  std::vector<M> messages(data.size());
  std::vector<std::string> texts(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    bytes += static_cast<int64_t>(data[i].size());
    // The text is printed only if the payload parsed; either failure ends the program here, so no
    // benchmark runs on a partial set of texts.
    if (!messages[i].ParseFromString(data[i]) ||
        !MessageToJsonString(messages[i], &texts[i]).ok()) {
      std::fprintf(stderr, "%s: message %zu does not print\n", name.c_str(), i);
      std::exit(1);
    }
  }
  const auto add = [&](const char *measure, auto body) {
    benchmark::RegisterBenchmark((name + "/libprotobuf_json_" + measure).c_str(),
                                 [=](benchmark::State &state) {
                                   body(state);
                                   // Follows the body because the iteration count belongs to the
                                   // finished loop.
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 });
  };
  add("print", [messages](benchmark::State &state) {
    for (auto _ : state) {
      for (const M &m : messages) {
        // A new string for each message keeps the growth of the output buffer in the measured
        // time.
        std::string out;
        benchmark::DoNotOptimize(MessageToJsonString(m, &out));
        benchmark::DoNotOptimize(out);
      }
    }
  });
  add("parse", [texts](benchmark::State &state) {
    for (auto _ : state) {
      for (const std::string &text : texts) {
        // Building and destroying the message is measured along with the parsing.
        M m;
        benchmark::DoNotOptimize(JsonStringToMessage(text, &m));
        benchmark::DoNotOptimize(m);
      }
    }
  });
}

}  // namespace

int main(int argc, char **argv) {
  register_dataset<benchmarks::proto3::GoogleMessage1>("google_message1_proto3");
  register_dataset<benchmarks::proto2::GoogleMessage1>("google_message1_proto2");
  register_dataset<benchmarks::proto2::GoogleMessage2>("google_message2");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
