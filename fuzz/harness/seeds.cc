// Writes the fuzzer's seed corpus: the messages libprotobuf filled at random for the round-trip
// tests (codegen-tests/vectors, each preceded by its length as a varint), one file each, and
// nesting bombs of every kind at and around the depth limit.
//
//   quelt_fuzz_seeds VECTOR_FILE... OUT_DIR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "mutator.h"
#include "wire.h"

namespace {

bool Write(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: quelt_fuzz_seeds VECTOR_FILE... OUT_DIR\n";
    return 2;
  }
  std::string out_dir = argv[argc - 1];
  int written = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::cerr << "quelt_fuzz_seeds: cannot read " << argv[i] << "\n";
      return 1;
    }
    quelt_fuzz::Reader reader(data);
    while (!reader.empty()) {
      std::optional<std::string_view> message = reader.Delimited();
      if (!message) {
        std::cerr << "quelt_fuzz_seeds: " << argv[i] << " is cut short\n";
        return 1;
      }
      if (!Write(out_dir + "/vector-" + std::to_string(i) + "-" + std::to_string(written++),
                 *message)) {
        return 1;
      }
    }
  }
  const std::string inner = "\x08\x01";  // optional_int32: 1
  for (int kind = 0; kind < quelt_fuzz::kNestingKinds; ++kind) {
    for (int depth : {quelt_fuzz::kDepthLimit - 1, quelt_fuzz::kDepthLimit,
                      quelt_fuzz::kDepthLimit + 1, quelt_fuzz::kDepthLimit + 2}) {
      std::string bomb = quelt_fuzz::Nest(inner, static_cast<quelt_fuzz::Nesting>(kind), depth);
      if (!Write(out_dir + "/nesting-" + std::to_string(kind) + "-" + std::to_string(depth),
                 bomb)) {
        return 1;
      }
      ++written;
    }
  }
  std::cout << "quelt_fuzz_seeds: " << written << " seeds in " << out_dir << "\n";
  return 0;
}
