// Writes a fuzzer's seed corpus: the messages libprotobuf filled at random for the round-trip
// tests (codegen-tests/vectors, each preceded by its length as a varint), one file each, as they
// are or printed as JSON by libprotobuf; and nesting bombs of every kind at and around the depth
// limit.
//
//   quelt_fuzz_seeds binary|json VECTOR_FILE... OUT_DIR
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>
#include <google/protobuf/util/json_util.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mutator.h"
#include "wire.h"

namespace {

namespace pb = google::protobuf;

class Writer {
 public:
  explicit Writer(std::string dir) : dir_(std::move(dir)) {}

  bool Write(const std::string &name, std::string_view bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++written_;
    return static_cast<bool>(out);
  }

  int written() const { return written_; }

 private:
  std::string dir_;
  int written_ = 0;
};

// The message as JSON for each test message type it parses as.
std::vector<std::string> AsJson(std::string_view message) {
  const pb::Message *prototypes[] = {
      &protobuf_test_messages::proto2::TestAllTypesProto2::default_instance(),
      &protobuf_test_messages::proto3::TestAllTypesProto3::default_instance()};
  std::vector<std::string> texts;
  for (const pb::Message *prototype : prototypes) {
    std::unique_ptr<pb::Message> parsed(prototype->New());
    std::string text;
    if (parsed->ParseFromArray(message.data(), static_cast<int>(message.size())) &&
        pb::util::MessageToJsonString(*parsed, &text).ok()) {
      texts.push_back(text);
    }
  }
  return texts;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4 || (std::string_view(argv[1]) != "binary" && std::string_view(argv[1]) != "json")) {
    std::cerr << "usage: quelt_fuzz_seeds binary|json VECTOR_FILE... OUT_DIR\n";
    return 2;
  }
  bool json = std::string_view(argv[1]) == "json";
  pb::SetLogHandler(nullptr);  // a message that has no JSON form is skipped, not reported
  Writer writer(argv[argc - 1]);
  for (int i = 2; i + 1 < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::cerr << "quelt_fuzz_seeds: cannot read " << argv[i] << "\n";
      return 1;
    }
    quelt_fuzz::Reader reader(data);
    for (int n = 0; !reader.empty(); ++n) {
      std::optional<std::string_view> message = reader.Delimited();
      if (!message) {
        std::cerr << "quelt_fuzz_seeds: " << argv[i] << " is cut short\n";
        return 1;
      }
      std::string name = "vector-" + std::to_string(i) + "-" + std::to_string(n);
      std::vector<std::string> texts = json ? AsJson(*message) : std::vector<std::string>{};
      bool written = true;
      if (!json) written = writer.Write(name, *message);
      for (size_t k = 0; k < texts.size(); ++k) {
        written = written && writer.Write(name + "-" + std::to_string(k) + ".json", texts[k]);
      }
      if (!written) return 1;
    }
  }
  for (int kind = 0; kind < (json ? quelt_fuzz::kJsonNestingKinds : quelt_fuzz::kNestingKinds);
       ++kind) {
    for (int depth : {quelt_fuzz::kDepthLimit - 1, quelt_fuzz::kDepthLimit,
                      quelt_fuzz::kDepthLimit + 1, quelt_fuzz::kDepthLimit + 2}) {
      std::string bomb =
          json ? quelt_fuzz::NestJson("{\"optionalInt32\":1}", kind, depth)
               : quelt_fuzz::Nest("\x08\x01", static_cast<quelt_fuzz::Nesting>(kind), depth);
      if (!writer.Write("nesting-" + std::to_string(kind) + "-" + std::to_string(depth), bomb)) {
        return 1;
      }
    }
  }
  std::cout << "quelt_fuzz_seeds: " << writer.written() << " seeds in " << argv[argc - 1] << "\n";
  return 0;
}
