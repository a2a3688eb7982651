// Differential fuzzing of quelt's text-format parser and printer against libprotobuf's
// TextFormat. Every input is parsed as TestAllTypesProto2 and as TestAllTypesProto3, by
// libprotobuf's TextFormat::Parser (nesting limited to 100 messages, as binary decoding, and
// Any expanded only for the types quelt's registry knows) and by quelt's hand-written
// declarations (fuzz/src/text.rs), and:
// - both accept or both refuse, but where quelt's refusal is a documented difference
//   (kDifferences below, README);
// - when both accept, libprotobuf reads quelt's binary encoding of its parse as the message it
//   parsed itself (Any values compared by their contents);
// - libprotobuf parses the text quelt prints of its parse as that same message.
// A disagreement is printed and aborts, so libFuzzer keeps the input.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/message_differencer.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "differences.h"
#include "text_fuzz.h"
#include "text_mutator.h"
#include "wire.h"

namespace {

namespace pb = google::protobuf;

// The documented differences (README): refusals of quelt's where libprotobuf accepts, known by
// quelt's error text, and the other way round, known by libprotobuf's.
struct Difference {
  const char *name;
  bool quelt_refuses;
  const char *error;  // a part of the refusing side's error text
};
constexpr Difference kDifferences[] = {
    {"input not UTF-8", true, "the input is not UTF-8"},
    {"extension", true, "extensions are not supported"},
    {"surrogate or out-of-range unicode escape", true, "unicode escape is not a valid code point"},
    {"octal escape above \\377", true, "octal escape is larger than \\377"},
    {"string not UTF-8", true, "a string field holds invalid UTF-8"},
    {"unknown number of a closed enum", false, "Unknown enumeration value of \""},
    // libprotobuf 3.21 takes a group by its type name only (GroupFieldNamed).
    {"group by its field name", false, "\" has no field named \""},
    // Nesting past the limit where an expanded Any's value counts as a level (BraceDepth).
    {"Any nested past the limit", true, "messages are nested too deeply"},
    // A map entry's key or value given twice, the first at its default, in an expanded Any's
    // value, which libprotobuf parses into a dynamic message (InExpandedAny).
    {"map entry field twice in an Any", true, "\" is specified multiple times"},
    // Not a refusal of the input but of quelt's printing of it: an Any given by its type_url and
    // value bytes whose message holds unknown fields, which quelt's printer leaves out by
    // default (libprotobuf's prints them by number, and its parser refuses those). A parse has
    // unknown fields only there. Counted here, not in Documented().
    {"unknown fields in an Any left out by printing", false, ""},
    // A hex escape with a capital X ("\X41"), which the text format has and libprotobuf 3.21
    // does not (CapitalHexEscape).
    {"capital \\X escape", false, "Invalid escape sequence in string literal"},
};
constexpr int kDifferenceCount = sizeof kDifferences / sizeof kDifferences[0];
constexpr int kGroupName = kDifferenceCount - 5;
constexpr int kAnyDepth = kDifferenceCount - 4;
constexpr int kMapEntryInAny = kDifferenceCount - 3;
constexpr int kAnyUnknownLeftOut = kDifferenceCount - 2;
constexpr int kCapitalHexEscape = kDifferenceCount - 1;

// Whether `text` holds a backslash, X and a hex digit (inside a string, or not: libprotobuf
// refuses the input either way).
bool CapitalHexEscape(std::string_view text) {
  for (size_t at = text.find("\\X"); at != std::string_view::npos; at = text.find("\\X", at + 1)) {
    if (at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2])))
      return true;
  }
  return false;
}

// libprotobuf's default lookup of Any types, narrowed to those quelt's registry holds.
class Finder : public pb::TextFormat::Finder {
 public:
  Finder() {
    std::istringstream names(quelt_fuzz_text_types());
    for (std::string name; std::getline(names, name);) known_.insert(name);
  }
  const pb::Descriptor *FindAnyType(const pb::Message &message, const std::string &prefix,
                                    const std::string &name) const override {
    if (known_.count(name) == 0) return nullptr;
    return pb::TextFormat::Finder::FindAnyType(message, prefix, name);
  }

 private:
  std::set<std::string> known_;
};

class Collector : public pb::io::ErrorCollector {
 public:
  void AddError(int line, int column, const std::string &message) override {
    if (first_.empty()) {
      first_ = std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
    }
  }
  void AddWarning(int, int, const std::string &) override {}
  std::string Take() { return std::move(first_); }

 private:
  std::string first_;
};

std::string Deterministic(const pb::Message &message) {
  std::string out;
  pb::io::StringOutputStream stream(&out);
  pb::io::CodedOutputStream coded(&stream);
  coded.SetSerializationDeterministic(true);
  message.SerializePartialToCodedStream(&coded);
  coded.Trim();
  return out;
}

// Replaces the value of every Any in `message` that holds a known type by its deterministic
// encoding: libprotobuf writes the maps in an Any's value in no fixed order. With
// `unknown_in_any` false, the unknown fields of the messages in an Any's value are dropped.
void NormalizeAny(pb::Message &message, bool unknown_in_any = true, bool in_any = false) {
  const pb::Descriptor *type = message.GetDescriptor();
  const pb::Reflection &r = *message.GetReflection();
  if (in_any && !unknown_in_any) r.MutableUnknownFields(&message)->Clear();
  if (type->full_name() == "google.protobuf.Any") {
    std::string url = r.GetString(message, type->FindFieldByNumber(1));
    const pb::Descriptor *packed =
        type->file()->pool()->FindMessageTypeByName(url.substr(url.rfind('/') + 1));
    if (packed != nullptr) {
      std::unique_ptr<pb::Message> value(
          pb::MessageFactory::generated_factory()->GetPrototype(packed)->New());
      if (value->ParseFromString(r.GetString(message, type->FindFieldByNumber(2)))) {
        NormalizeAny(*value, unknown_in_any, true);
        r.SetString(&message, type->FindFieldByNumber(2), Deterministic(*value));
      }
    }
  }
  std::vector<const pb::FieldDescriptor *> fields;
  r.ListFields(message, &fields);
  for (const pb::FieldDescriptor *field : fields) {
    if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (!field->is_repeated()) {
      NormalizeAny(*r.MutableMessage(&message, field), unknown_in_any, in_any);
      continue;
    }
    for (int i = 0, n = r.FieldSize(message, field); i < n; ++i) {
      NormalizeAny(*r.MutableRepeatedMessage(&message, field, i), unknown_in_any, in_any);
    }
  }
}

std::unique_ptr<pb::Message> Normalized(const pb::Message &message, bool unknown_in_any = true) {
  std::unique_ptr<pb::Message> copy(message.New());
  copy->CopyFrom(message);
  NormalizeAny(*copy, unknown_in_any);
  return copy;
}

std::string Canonical(const pb::Message &message) { return Deterministic(*Normalized(message)); }

// How deeply the braces of `text` nest, those in strings and comments aside: how deeply
// quelt's parse nests messages, an expanded Any's value counting as a level. libprotobuf does
// not count it, so it accepts what nests past the limit only through Any values (and an Any in
// an Any nests without bound there).
int BraceDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  for (const quelt_fuzz::TextPiece &piece : quelt_fuzz::SplitText(text)) {
    if (piece.kind != quelt_fuzz::TextPiece::kSymbol) continue;
    char c = piece.text[0];
    if (c == '{' || c == '<') deepest = std::max(deepest, ++depth);
    if (c == '}' || c == '>') --depth;
  }
  return deepest;
}

// Whether `a` and `b` hold the same, a NaN matching any NaN: neither printer writes a NaN's
// sign or payload. Empty when they do, else their differences.
std::optional<std::string> Differences(const pb::Message &a, const pb::Message &b) {
  if (Canonical(a) == Canonical(b)) return std::nullopt;
  std::string report;
  pb::util::DefaultFieldComparator comparator;
  comparator.set_treat_nan_as_equal(true);
  pb::util::MessageDifferencer differencer;
  differencer.set_field_comparator(&comparator);
  differencer.ReportDifferencesToString(&report);
  if (differencer.Compare(*Normalized(a), *Normalized(b))) return std::nullopt;
  return report;
}

// Whether libprotobuf's `error` (`Message type "T" has no field named "f".`) names a group
// field of T: quelt also takes a group by its field name.
bool GroupFieldNamed(std::string_view error) {
  auto quoted = [&](size_t from) {
    size_t begin = error.find('"', from);
    size_t end = begin == std::string_view::npos ? begin : error.find('"', begin + 1);
    if (end == std::string_view::npos) return std::pair<std::string, size_t>{{}, end};
    return std::pair<std::string, size_t>{std::string(error.substr(begin + 1, end - begin - 1)),
                                          end + 1};
  };
  auto [type_name, after] = quoted(0);
  auto [field_name, end] = quoted(after);
  const pb::Descriptor *type =
      pb::DescriptorPool::generated_pool()->FindMessageTypeByName(type_name);
  const pb::FieldDescriptor *field = type == nullptr ? nullptr : type->FindFieldByName(field_name);
  return end != std::string_view::npos && field != nullptr &&
         field->type() == pb::FieldDescriptor::TYPE_GROUP;
}

// Whether the place `error` names (`line:column: ...`) lies in the value of an expanded Any
// (`[type.googleapis.com/...] { ... }`). libprotobuf parses such a value into a dynamic message,
// whose proto3 map entries, unlike its generated ones, have no presence: a key or value at its
// default may come again there.
bool InExpandedAny(std::string_view text, std::string_view error) {
  int line = 0;
  int column = 0;
  if (std::sscanf(std::string(error.substr(0, 32)).c_str(), "%d:%d", &line, &column) != 2) {
    return false;
  }
  std::vector<bool> open;  // for each open brace, whether it opens an expanded Any's value
  int any_open = 0;
  bool after_url = false;
  int at_line = 1;
  int at_column = 1;
  for (const quelt_fuzz::TextPiece &piece : quelt_fuzz::SplitText(text)) {
    if (at_line == line && at_column == column) return any_open > 0;
    if (piece.kind == quelt_fuzz::TextPiece::kSymbol) {
      char c = piece.text[0];
      if (c == '{' || c == '<') {
        open.push_back(after_url);
        any_open += after_url;
      } else if ((c == '}' || c == '>') && !open.empty()) {
        any_open -= open.back();
        open.pop_back();
      }
      if (c != ':') after_url = c == ']';
    } else if (piece.kind != quelt_fuzz::TextPiece::kSpace) {
      after_url = false;
    }
    for (char c : piece.text) {
      if (c == '\n') {
        ++at_line;
        at_column = 1;
      } else {
        ++at_column;
      }
    }
  }
  return false;
}

std::string Shown(std::string_view text) {
  constexpr size_t kShown = 2000;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// 2 for TestAllTypesProto2, 3 for TestAllTypesProto3.
uint32_t Schema(const pb::Message &prototype) {
  return prototype.GetDescriptor()->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2 ? 2 : 3;
}

class Harness {
 public:
  Harness() {
    pb::SetLogHandler(nullptr);
    prototypes_[0] = &protobuf_test_messages::proto2::TestAllTypesProto2::default_instance();
    prototypes_[1] = &protobuf_test_messages::proto3::TestAllTypesProto3::default_instance();
    dictionary_ = quelt_fuzz::TextDictionary(
        {prototypes_[0]->GetDescriptor(), prototypes_[1]->GetDescriptor()});
  }

  const std::vector<std::string> &dictionary() const { return dictionary_; }
  const pb::Message &prototype(size_t index) const { return *prototypes_[index]; }

  // An input is compared in full when no reading of it met a documented difference and both
  // accepted at least one, whose parse, encoding and printing were then checked.
  void Run(std::string_view input) {
    ++runs_;
    bool full = true, compared = false;
    for (const pb::Message *prototype : prototypes_) {
      Reading reading = Check(*prototype, input);
      full = full && reading != Reading::kPartly;
      compared = compared || reading == Reading::kCompared;
    }
    if (full && compared) ++compared_;
  }

  // To standard error, and as a line of numbers (inputs, those compared in full, then each
  // difference) appended to the file QUELT_FUZZ_COUNTS names, where the processes of a forking
  // run add theirs up.
  void PrintCounts() const {
    std::string line = std::to_string(runs_) + " " + std::to_string(compared_);
    quelt_fuzz::PrintComparedShare(runs_, compared_);
    std::fprintf(stderr, "; documented differences met:");
    for (int i = 0; i < kDifferenceCount; ++i) {
      std::fprintf(stderr, "%s %s %llu", i == 0 ? "" : ",", kDifferences[i].name,
                   static_cast<unsigned long long>(met_[i]));
      line += " " + std::to_string(met_[i]);
    }
    std::fprintf(stderr, "\n");
    if (const char *path = std::getenv("QUELT_FUZZ_COUNTS")) {
      if (std::FILE *file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
      }
    }
  }

 private:
  // How fully one reading of an input was checked.
  enum class Reading {
    kCompared,  // both accepted; quelt's parse, encoding and printing checked
    kRefused,   // both refused
    kPartly,    // a documented difference met
  };

  bool Parse(std::string_view text, pb::Message &out, std::string *error) {
    pb::TextFormat::Parser parser;
    parser.SetFinder(&finder_);
    parser.SetRecursionLimit(quelt_fuzz::kDepthLimit);
    Collector collector;
    parser.RecordErrorsTo(&collector);
    bool accepted = parser.ParseFromString(std::string(text), &out);
    *error = collector.Take();
    return accepted;
  }

  // Whether the side that refused did so for a documented difference, which is then counted.
  bool Documented(bool quelt_refuses, std::string_view error, std::string_view input) {
    for (int i = 0; i < kDifferenceCount; ++i) {
      if (i == kAnyUnknownLeftOut) continue;
      const Difference &d = kDifferences[i];
      if (d.quelt_refuses == quelt_refuses && error.find(d.error) != std::string_view::npos &&
          (i != kGroupName || GroupFieldNamed(error)) &&
          (i != kAnyDepth || BraceDepth(input) > quelt_fuzz::kDepthLimit) &&
          (i != kCapitalHexEscape || CapitalHexEscape(input)) &&
          (i != kMapEntryInAny || ((error.find("field \"key\"") != std::string_view::npos ||
                                    error.find("field \"value\"") != std::string_view::npos) &&
                                   InExpandedAny(input, error)))) {
        ++met_[i];
        return true;
      }
    }
    return false;
  }

  // Prints the disagreement and aborts. With QUELT_FUZZ_GO_ON naming a directory, goes on
  // instead, to see every kind of disagreement: the first of each kind and error text (up to
  // its first quote, numbers aside) is printed and its input written to that directory.
  void Fail(const pb::Message &prototype, std::string_view input, const std::string &what,
            const std::string &detail, std::string_view error = {}) {
    static const char *go_on = std::getenv("QUELT_FUZZ_GO_ON");
    if (go_on != nullptr) {
      std::string key = what;
      error = error.substr(error.find(' ') + 1);
      for (char c : error.substr(0, error.find('"'))) {
        if (!std::isdigit(static_cast<unsigned char>(c))) key += c;
      }
      if (!reported_.insert(key).second) return;
      mkdir(go_on, 0777);
      std::string path = std::string(go_on) + "/disagreement-" + std::to_string(reported_.size());
      if (std::FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
      }
    }
    std::fprintf(stderr, "quelt-fuzz: declared.proto%u: %s\n  input: %s\n  %s\n", Schema(prototype),
                 what.c_str(), Shown(input).c_str(), detail.c_str());
    if (go_on == nullptr) std::abort();
  }

  Reading Check(const pb::Message &prototype, std::string_view input) {
    std::unique_ptr<pb::Message> expected(prototype.New());
    std::string error;
    bool accepted = Parse(input, *expected, &error);
    bool single_line = input.size() % 2 == 1;
    QueltFuzzText quelt =
        quelt_fuzz_text_parse(Schema(prototype), reinterpret_cast<const uint8_t *>(input.data()),
                              input.size(), single_line);
    std::string_view data(reinterpret_cast<const char *>(quelt.data), quelt.len);
    std::string_view printed(reinterpret_cast<const char *>(quelt.printed), quelt.printed_len);
    if (!accepted) {
      if (quelt.accepted) {
        if (Documented(false, error, input)) return Reading::kPartly;
        Fail(prototype, input, "quelt accepts what libprotobuf refuses",
             "libprotobuf: " + error + "\n  quelt printed: " + Shown(printed), error);
      }
      return Reading::kRefused;
    }
    if (!quelt.accepted) {
      if (Documented(true, data, input)) return Reading::kPartly;
      Fail(prototype, input, "quelt refuses what libprotobuf accepts",
           "quelt: " + std::string(data) +
               "\n  libprotobuf read: " + Shown(expected->ShortDebugString()),
           data);
      return Reading::kPartly;
    }
    std::unique_ptr<pb::Message> reread(prototype.New());
    if (!reread->ParseFromArray(data.data(), static_cast<int>(data.size()))) {
      Fail(prototype, input, "libprotobuf refuses quelt's encoding of its parse",
           "libprotobuf read: " + Shown(expected->ShortDebugString()));
      return Reading::kPartly;
    }
    if (std::optional<std::string> report = Differences(*expected, *reread)) {
      Fail(prototype, input, "quelt parsed another message than libprotobuf",
           "libprotobuf read: " + Shown(expected->ShortDebugString()) + "\n  quelt read: " +
               Shown(reread->ShortDebugString()) + "\n  differences:\n" + *report);
      return Reading::kPartly;
    }
    std::unique_ptr<pb::Message> printed_back(prototype.New());
    if (!Parse(printed, *printed_back, &error)) {
      // A closed enum's number that quelt keeps, printed in an Any given by its bytes.
      if (Documented(false, error, printed)) return Reading::kPartly;
      Fail(prototype, input, "libprotobuf refuses the text quelt prints",
           "libprotobuf: " + error + "\n  quelt printed: " + Shown(printed), error);
      return Reading::kPartly;
    }
    if (std::optional<std::string> report = Differences(*expected, *printed_back)) {
      // Compared as Differences compares, a NaN matching any NaN.
      if (input.find("type_url") != input.npos &&
          !Differences(*Normalized(*expected, false), *Normalized(*printed_back, false))) {
        ++met_[kAnyUnknownLeftOut];
        return Reading::kPartly;
      }
      Fail(prototype, input, "libprotobuf reads the text quelt prints as another message",
           "quelt printed: " + Shown(printed) + "\n  libprotobuf read it as: " +
               Shown(printed_back->ShortDebugString()) + "\n  differences:\n" + *report);
      return Reading::kPartly;
    }
    return Reading::kCompared;
  }

  Finder finder_;
  std::array<const pb::Message *, 2> prototypes_;
  std::vector<std::string> dictionary_;
  std::set<std::string> reported_;
  uint64_t runs_ = 0;
  uint64_t compared_ = 0;
  uint64_t met_[kDifferenceCount] = {};
};

Harness &TheHarness() {
  static Harness *harness = [] {
    auto *h = new Harness;
    std::atexit([] { TheHarness().PrintCounts(); });
    return h;
  }();
  return *harness;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TheHarness().Run(std::string_view(reinterpret_cast<const char *>(data), size));
  return 0;
}

// Most mutations keep the text one libprotobuf reads (a message's fields changed, or a message
// generated, then printed by libprotobuf), so that most inputs are compared in full; the others
// are libFuzzer's own, on bytes, work on tokens, or nest the input deeply.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size,
                                          unsigned int seed) {
  std::minstd_rand rng(seed);
  std::string_view input(reinterpret_cast<const char *>(data), size);
  std::string out;
  switch (rng() % 16) {
    case 0:
      return LLVMFuzzerMutate(data, size, max_size);
    case 1:
    case 2:
    case 3:
      out = quelt_fuzz::MutateText(input, TheHarness().dictionary(), rng);
      break;
    case 4: {
      int kind = static_cast<int>(rng() % quelt_fuzz::kTextNestingKinds);
      int levels = rng() % 2 == 0 ? quelt_fuzz::kDepthLimit - 2 + static_cast<int>(rng() % 4)
                                  : static_cast<int>(rng() % 50);
      out = quelt_fuzz::NestText(input, kind, levels);
      break;
    }
    default:
      out = quelt_fuzz::MutateTextMessage(input, TheHarness().prototype(rng() % 2), rng);
  }
  if (out.empty() || out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
