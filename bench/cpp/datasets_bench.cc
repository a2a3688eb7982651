// libprotobuf's side of the dataset benchmarks: the same measures as bench/runtime's criterion
// benchmarks, named `<dataset>/libprotobuf_<measure>`, throughput in bytes of encoded message.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

#include <string>
#include <vector>

#include "benchmark_message1_proto2.pb.h"
#include "benchmark_message1_proto3.pb.h"
#include "benchmark_message2.pb.h"
#include "datasets.h"

namespace {

// Times how fast libprotobuf parses, merges, serializes and sizes whole datasets of messages. main
// registers the benchmarks of one dataset per message type, which loads its payloads and parses
// them once ahead of the timing, and then runs them all. One iteration is a pass over the entire
// dataset. The registered closures hold copies of their data, because the function that registers
// them has returned before they run.
int64_t total_bytes(const std::vector<std::string> &data) {
  int64_t n = 0;
  for (const std::string &p : data) n += static_cast<int64_t>(p.size());
  return n;
}

template <typename M>
void register_dataset(const std::string &name) {
  const std::vector<std::string> data = payloads(name);
  const int64_t bytes = total_bytes(data);
  std::vector<M> messages(data.size());
  for (size_t i = 0; i < data.size(); ++i) messages[i].ParseFromString(data[i]);
  // Borrows the locals only while registering; the inner lambda captures body and bytes by value,
  // so it can run later.
  const auto add = [&](const char *measure, auto body) {
    benchmark::RegisterBenchmark((name + "/libprotobuf_" + measure).c_str(),
                                 [=](benchmark::State &state) {
                                   body(state);
                                   // Payloads of 100 and 200 bytes over 10 iterations count as
                                   // 3000 bytes.
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 });
  };

  add("decode", [data](benchmark::State &state) {
    for (auto _ : state) {
      for (const std::string &p : data) {
        M m;
        benchmark::DoNotOptimize(m.ParseFromString(p));
        benchmark::DoNotOptimize(m);
      }
    }
  });
  add("decode_arena", [data](benchmark::State &state) {
    for (auto _ : state) {
      for (const std::string &p : data) {
        // The arena owns the message, so releasing both falls inside the timing and nothing
        // deletes m.
        google::protobuf::Arena arena;
        M *m = google::protobuf::Arena::CreateMessage<M>(&arena);
        benchmark::DoNotOptimize(m->ParseFromString(p));
        benchmark::DoNotOptimize(m);
      }
    }
  });
  add("merge", [data](benchmark::State &state) {
    M reused;
    for (auto _ : state) {
      for (const std::string &p : data) {
        // Merging adds to repeated fields, so without this they would grow with each payload;
        // Clear keeps memory for reuse, unlike the fresh message in decode.
        reused.Clear();
        benchmark::DoNotOptimize(reused.MergeFromString(p));
        benchmark::DoNotOptimize(reused);
      }
    }
  });
  add("encode", [messages, bytes](benchmark::State &state) {
    std::string buf;
    buf.reserve(static_cast<size_t>(bytes));
    for (auto _ : state) {
      for (const M &m : messages) {
        benchmark::DoNotOptimize(m.SerializeToString(&buf));
        benchmark::DoNotOptimize(buf);
      }
    }
  });
  add("encoded_len", [messages](benchmark::State &state) {
    for (auto _ : state) {
      for (const M &m : messages) benchmark::DoNotOptimize(m.ByteSizeLong());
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
