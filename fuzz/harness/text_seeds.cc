// Writes the text fuzzer's seed corpus, one file each: every string literal of the
// conformance suite's text-format tests (adjacent literals joined), the messages libprotobuf
// filled at random for the round-trip tests (codegen-tests/vectors, each preceded by its length
// as a varint) as libprotobuf prints them, and nesting bombs of every kind around the limit.
//
//   quelt_fuzz_text_seeds SUITE_SOURCE VECTOR_FILE... OUT_DIR
#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_mutator.h"
#include "wire.h"

namespace {

namespace pb = google::protobuf;

bool Write(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::optional<std::string> Read(const char *path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  return data;
}

// The C++ string literals of `source`, plain and raw, with the escapes the suite uses undone;
// literals with only space between them are one.
std::vector<std::string> Literals(std::string_view source) {
  std::vector<std::string> out;
  std::string current;
  bool open = false;  // `current` may go on with the next literal
  size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (c == 'R' && source.substr(i, 3) == "R\"(") {
      size_t end = source.find(")\"", i + 3);
      if (end == std::string_view::npos) break;
      current += source.substr(i + 3, end - i - 3);
      open = true;
      i = end + 2;
    } else if (c == '"') {
      for (++i; i < source.size() && source[i] != '"'; ++i) {
        if (source[i] != '\\' || i + 1 == source.size()) {
          current += source[i];
          continue;
        }
        char e = source[++i];
        switch (e) {
          case 'n':
            current += '\n';
            break;
          case 't':
            current += '\t';
            break;
          default:  // \\, \", \' and the escapes meant for the text format itself
            current += e;
        }
      }
      ++i;
      open = true;
    } else if (c == '\'' && i + 2 < source.size()) {  // a char literal: '"' or '\''
      i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2)) + 1;
    } else if (c == '/' && source.substr(i, 2) == "//") {
      i = source.find('\n', i);
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      if (open && !current.empty()) out.push_back(std::move(current));
      current.clear();
      open = false;
      ++i;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: quelt_fuzz_text_seeds SUITE_SOURCE VECTOR_FILE... OUT_DIR\n";
    return 2;
  }
  std::string out_dir = argv[argc - 1];
  int written = 0;
  std::optional<std::string> suite = Read(argv[1]);
  if (!suite) {
    std::cerr << "quelt_fuzz_text_seeds: cannot read " << argv[1] << "\n";
    return 1;
  }
  for (const std::string &literal : Literals(*suite)) {
    if (literal.find_first_of(":{") == std::string::npos) continue;
    if (!Write(out_dir + "/suite-" + std::to_string(written++), literal)) return 1;
  }
  pb::TextFormat::Printer single_line;
  single_line.SetSingleLineMode(true);
  for (int i = 2; i + 1 < argc; ++i) {
    std::optional<std::string> data = Read(argv[i]);
    if (!data) {
      std::cerr << "quelt_fuzz_text_seeds: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::unique_ptr<pb::Message> message;
    if (std::string_view(argv[i]).find("proto2") != std::string_view::npos) {
      message = std::make_unique<protobuf_test_messages::proto2::TestAllTypesProto2>();
    } else {
      message = std::make_unique<protobuf_test_messages::proto3::TestAllTypesProto3>();
    }
    quelt_fuzz::Reader reader(*data);
    for (int n = 0; !reader.empty(); ++n) {
      std::optional<std::string_view> bytes = reader.Delimited();
      if (!bytes || !message->ParseFromArray(bytes->data(), static_cast<int>(bytes->size()))) {
        std::cerr << "quelt_fuzz_text_seeds: " << argv[i] << " does not parse\n";
        return 1;
      }
      std::string text;
      if (n % 2 == 0) {
        pb::TextFormat::PrintToString(*message, &text);
      } else {
        single_line.PrintToString(*message, &text);
      }
      if (!Write(out_dir + "/vector-" + std::to_string(written++), text)) return 1;
    }
  }
  for (int kind = 0; kind < quelt_fuzz::kTextNestingKinds; ++kind) {
    for (int levels = quelt_fuzz::kDepthLimit - 1; levels <= quelt_fuzz::kDepthLimit + 1;
         ++levels) {
      std::string bomb = quelt_fuzz::NestText("optional_int32: 1", kind, levels);
      if (!Write(out_dir + "/nesting-" + std::to_string(written++), bomb)) return 1;
    }
  }
  std::cout << "quelt_fuzz_text_seeds: " << written << " seeds in " << out_dir << "\n";
  return 0;
}
