// libprotobuf's side of the trace benchmarks: one export of bench/protos/trace.proto, read
// from the file named by the first argument (which bench/runtime's `trace_export` example
// writes), printed and parsed as JSON (MessageToJsonString, JsonStringToMessage) and text
// (TextFormat), encoded and decoded, default options everywhere. Named
// `trace_export/libprotobuf_<measure>` like bench/runtime's benches/trace.rs; throughput in
// bytes of the binary encoding. Each side parses what it prints; each print makes a new string,
// as quelt's and serde_json's `to_string` do.
#include <benchmark/benchmark.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "trace.pb.h"

namespace {

using google::protobuf::TextFormat;
using google::protobuf::util::JsonStringToMessage;
using google::protobuf::util::MessageToJsonString;
using trace::TracesData;

std::string read_file(const char *path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  return contents.str();
}

void register_export(const std::string &binary) {
  TracesData message;
  std::string json;
  std::string text;
  if (!message.ParseFromString(binary) || !MessageToJsonString(message, &json).ok() ||
      !TextFormat::PrintToString(message, &text)) {
    std::fprintf(stderr, "the trace export does not decode or print\n");
    std::exit(1);
  }
  const auto bytes = static_cast<int64_t>(binary.size());
  const auto add = [&](const char *measure, auto body) {
    benchmark::RegisterBenchmark((std::string("trace_export/libprotobuf_") + measure).c_str(),
                                 [=](benchmark::State &state) {
                                   body(state);
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 });
  };
  add("json_print", [message](benchmark::State &state) {
    for (auto _ : state) {
      std::string out;
      benchmark::DoNotOptimize(MessageToJsonString(message, &out));
      benchmark::DoNotOptimize(out);
    }
  });
  add("json_parse", [json](benchmark::State &state) {
    for (auto _ : state) {
      TracesData m;
      benchmark::DoNotOptimize(JsonStringToMessage(json, &m));
      benchmark::DoNotOptimize(m);
    }
  });
  add("text_print", [message](benchmark::State &state) {
    for (auto _ : state) {
      std::string out;
      benchmark::DoNotOptimize(TextFormat::PrintToString(message, &out));
      benchmark::DoNotOptimize(out);
    }
  });
  add("text_parse", [text](benchmark::State &state) {
    for (auto _ : state) {
      TracesData m;
      benchmark::DoNotOptimize(TextFormat::ParseFromString(text, &m));
      benchmark::DoNotOptimize(m);
    }
  });
  add("encode", [message, bytes](benchmark::State &state) {
    std::string buf;
    buf.reserve(static_cast<size_t>(bytes));
    for (auto _ : state) {
      benchmark::DoNotOptimize(message.SerializeToString(&buf));
      benchmark::DoNotOptimize(buf);
    }
  });
  add("decode", [binary](benchmark::State &state) {
    for (auto _ : state) {
      TracesData m;
      benchmark::DoNotOptimize(m.ParseFromString(binary));
      benchmark::DoNotOptimize(m);
    }
  });
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [benchmark flags] TRACE_EXPORT.pb\n", argv[0]);
    return 2;
  }
  register_export(read_file(argv[1]));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
