// The round trips of quelt's JSON and text formats, within quelt (fuzz/src/roundtrip.rs): every
// input is read as JSON and as text, as TestAllTypesProto2 and TestAllTypesProto3, and whatever
// is read must print back and read again as the same message, encode to binary and decode again
// as it, and convert to the other format and back. libprotobuf only helps the mutator make
// inputs (JSON generated from the schema, text printed by TextFormat); it judges nothing here.
// A broken round trip is printed and aborts, so libFuzzer keeps the input.
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "json_tree.h"
#include "mutator.h"
#include "text_mutator.h"
#include "wire.h"

extern "C" {
struct QueltFuzzRoundTrip {
  uint32_t read_as_json;
  uint32_t read_as_text;
  uint32_t json_unwritable;
  uint32_t any_by_content;
  const uint8_t *broken;
  size_t broken_len;
};
QueltFuzzRoundTrip quelt_fuzz_roundtrip(const uint8_t *input, size_t len);
size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);
}

namespace {

namespace pb = google::protobuf;

struct Counts {
  uint64_t inputs = 0, json = 0, text = 0, unwritable = 0, any_by_content = 0;

  // To standard error, and as a line of key=count words appended to the file QUELT_FUZZ_COUNTS
  // names, where the processes of a forking run add theirs up.
  void Print() const {
    auto n = [](uint64_t count) { return static_cast<unsigned long long>(count); };
    std::fprintf(stderr,
                 "quelt-fuzz: %llu inputs; readings checked: %llu JSON, %llu text (%llu of them "
                 "with no JSON form; %llu with an Any given back as its message, not its bytes)\n",
                 n(inputs), n(json), n(text), n(unwritable), n(any_by_content));
    if (const char *path = std::getenv("QUELT_FUZZ_COUNTS")) {
      if (std::FILE *file = std::fopen(path, "a")) {
        std::fprintf(file,
                     "inputs=%llu json=%llu text=%llu no-json-form=%llu any-by-content=%llu\n",
                     n(inputs), n(json), n(text), n(unwritable), n(any_by_content));
        std::fclose(file);
      }
    }
  }
};

Counts &TheCounts() {
  static Counts *counts = [] {
    pb::SetLogHandler(nullptr);
    auto *c = new Counts;
    std::atexit([] { TheCounts().Print(); });
    return c;
  }();
  return *counts;
}

const pb::Message &Prototype(unsigned pick) {
  if (pick % 2 == 0) return protobuf_test_messages::proto2::TestAllTypesProto2::default_instance();
  return protobuf_test_messages::proto3::TestAllTypesProto3::default_instance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Counts &counts = TheCounts();
  QueltFuzzRoundTrip outcome = quelt_fuzz_roundtrip(data, size);
  ++counts.inputs;
  counts.json += outcome.read_as_json;
  counts.text += outcome.read_as_text;
  counts.unwritable += outcome.json_unwritable;
  counts.any_by_content += outcome.any_by_content;
  if (outcome.broken_len > 0) {
    std::fprintf(stderr, "quelt-fuzz: a round trip breaks: %.*s\n",
                 static_cast<int>(outcome.broken_len),
                 reinterpret_cast<const char *>(outcome.broken));
    std::abort();
  }
  return 0;
}

// JSON and text, each kept valid most of the time (a value generated again from the schema, a
// message changed and printed by TextFormat), sometimes changed by token, byte or nesting.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size,
                                          unsigned int seed) {
  quelt_fuzz::Rng rng(seed);
  std::string_view input(reinterpret_cast<const char *>(data), size);
  const pb::Message &prototype = Prototype(rng());
  int depth = rng() % 2 == 0 ? quelt_fuzz::kDepthLimit - 2 + static_cast<int>(rng() % 5)
                             : static_cast<int>(rng() % 60);
  bool json = input.find_first_not_of(" \t\r\n") != std::string_view::npos &&
              input[input.find_first_not_of(" \t\r\n")] == '{';
  if (rng() % 8 == 0) json = !json;
  std::string out;
  switch (rng() % 16) {
    case 0:
      return LLVMFuzzerMutate(data, size, max_size);
    case 1:
      out = json ? quelt_fuzz::MutateJsonToken(input, rng)
                 : quelt_fuzz::MutateText(input, {"nan", "-inf", "0x7fffffff", "{", "}"}, rng);
      break;
    case 2:
      out = json ? quelt_fuzz::NestJson(
                       input, static_cast<int>(rng() % quelt_fuzz::kJsonNestingKinds), depth)
                 : quelt_fuzz::NestText(
                       input, static_cast<int>(rng() % quelt_fuzz::kTextNestingKinds), depth);
      break;
    default:
      out = json ? quelt_fuzz::MutateJsonTree(input, *prototype.GetDescriptor(), rng)
                 : quelt_fuzz::MutateTextMessage(input, prototype, rng);
  }
  if (out.empty() || out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
