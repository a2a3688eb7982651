// Differential fuzzing of quelt's decoding against libprotobuf's generated classes: built once
// for the binary format (binary_fuzz) and once for JSON (json_fuzz, QUELT_FUZZ_FORMAT=1). Every
// input is read as TestAllTypesProto2 and as TestAllTypesProto3, by libprotobuf and by every
// quelt declaration of that message for the format (fuzz/src/lib.rs), and:
// - both accept or both refuse, but where the input holds a documented difference
//   (differences.h), in which quelt refuses what libprotobuf accepts;
// - when both accept, quelt's encoded_len is its encoding's length, and libprotobuf reads
//   quelt's encoding as the message it read from the input (unknown fields and extensions
//   aside for a declaration that skips them), compared by deterministic serialization (for
//   JSON, where an Any holds its message as quelt or libprotobuf wrote it, failing that by
//   MessageDifferencer, which reads inside an Any).
// A disagreement is printed and aborts, so libFuzzer keeps the input.
//
// Another input format (the text format) joins as decoders of another format and a case of
// Parse() below: from there on the checks are these.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/test_messages_proto2.pb.h>
#include <google/protobuf/test_messages_proto3.pb.h>
#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "differences.h"
#include "json_tree.h"
#include "mutator.h"
#include "quelt_fuzz.h"
#include "wire.h"

namespace {

namespace pb = google::protobuf;
using quelt_fuzz::Difference;

#ifndef QUELT_FUZZ_FORMAT
#define QUELT_FUZZ_FORMAT 0
#endif
enum Format : uint32_t { kBinary = 0, kJson = 1 };
constexpr Format kFormat = static_cast<Format>(QUELT_FUZZ_FORMAT);

// libprotobuf's reading of the input in the harness's format; when it refuses, why (JSON).
bool Parse(std::string_view input, pb::Message &message, std::string *why) {
  if (kFormat == kJson) {
    auto status = quelt_fuzz::LibprotobufJson(input, message);
    if (!status.ok()) *why = status.ToString();
    return status.ok();
  }
  return message.ParseFromArray(input.data(), static_cast<int>(input.size()));
}

// Gives every float and double zero of `message`, and of every message in it, a plus sign.
void ZeroSigns(pb::Message &message) {
  using FD = pb::FieldDescriptor;
  const pb::Reflection &r = *message.GetReflection();
  std::vector<const FD *> fields;
  r.ListFields(message, &fields);
  for (const FD *field : fields) {
    int n = field->is_repeated() ? r.FieldSize(message, field) : 1;
    for (int i = 0; i < n; ++i) {
      bool one = !field->is_repeated();
      switch (field->cpp_type()) {
        case FD::CPPTYPE_DOUBLE:
          if ((one ? r.GetDouble(message, field) : r.GetRepeatedDouble(message, field, i)) == 0) {
            one ? r.SetDouble(&message, field, 0) : r.SetRepeatedDouble(&message, field, i, 0);
          }
          break;
        case FD::CPPTYPE_FLOAT:
          if ((one ? r.GetFloat(message, field) : r.GetRepeatedFloat(message, field, i)) == 0) {
            one ? r.SetFloat(&message, field, 0) : r.SetRepeatedFloat(&message, field, i, 0);
          }
          break;
        case FD::CPPTYPE_MESSAGE:
          ZeroSigns(one ? *r.MutableMessage(&message, field)
                        : *r.MutableRepeatedMessage(&message, field, i));
          break;
        default:
          break;
      }
    }
  }
}

// Whether `message`, or a message in it, is an Any whose value libprotobuf cannot parse as the
// type it names (one the generated pool has).
bool HoldsUnreadableAny(const pb::Message &message) {
  using FD = pb::FieldDescriptor;
  const pb::Reflection &r = *message.GetReflection();
  if (message.GetDescriptor()->full_name() == "google.protobuf.Any") {
    const pb::Descriptor *d = message.GetDescriptor();
    std::string url = r.GetString(message, d->FindFieldByName("type_url"));
    const pb::Descriptor *type = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(
        url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1));
    if (type == nullptr) return false;
    std::unique_ptr<pb::Message> inner(
        pb::MessageFactory::generated_factory()->GetPrototype(type)->New());
    if (!inner->ParsePartialFromString(r.GetString(message, d->FindFieldByName("value")))) {
      return true;
    }
    return HoldsUnreadableAny(*inner);
  }
  std::vector<const FD *> fields;
  r.ListFields(message, &fields);
  for (const FD *field : fields) {
    if (field->cpp_type() != FD::CPPTYPE_MESSAGE) continue;
    if (!field->is_repeated()) {
      if (HoldsUnreadableAny(r.GetMessage(message, field))) return true;
      continue;
    }
    for (int i = 0, n = r.FieldSize(message, field); i < n; ++i) {
      if (HoldsUnreadableAny(r.GetRepeatedMessage(message, field, i))) return true;
    }
  }
  return false;
}

// Whether `a` and `b` are the same message as MessageDifferencer sees them, NaN equal to NaN;
// else its report.
bool SameMessage(const pb::Message &a, const pb::Message &b, std::string *report) {
  pb::util::DefaultFieldComparator comparator;
  comparator.set_treat_nan_as_equal(true);
  pb::util::MessageDifferencer differencer;
  differencer.set_field_comparator(&comparator);
  differencer.ReportDifferencesToString(report);
  return differencer.Compare(a, b);
}

std::string Canonical(const pb::Message &message) {
  std::string out;
  pb::io::StringOutputStream stream(&out);
  pb::io::CodedOutputStream coded(&stream);
  coded.SetSerializationDeterministic(true);
  message.SerializePartialToCodedStream(&coded);
  coded.Trim();
  return out;
}

enum Unknown : uint32_t { kSkipped = 0, kKept = 1, kKeptButInWellKnownTypes = 2 };

// Drops from `message`, and from every message in it, what a declaration that skips unknown
// fields cannot give back: with kSkipped the unknown fields and extensions of every message
// (quelt has no extensions), with kKeptButInWellKnownTypes the well-known types' unknown fields.
void Strip(pb::Message &message, Unknown unknown) {
  const pb::Reflection &r = *message.GetReflection();
  if (unknown == kSkipped || message.GetDescriptor()->file()->package() == "google.protobuf") {
    r.MutableUnknownFields(&message)->Clear();
  }
  std::vector<const pb::FieldDescriptor *> fields;
  r.ListFields(message, &fields);
  for (const pb::FieldDescriptor *field : fields) {
    if (field->is_extension() && unknown == kSkipped) {
      r.ClearField(&message, field);
    } else if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
      if (!field->is_repeated()) {
        Strip(*r.MutableMessage(&message, field), unknown);
        continue;
      }
      for (int i = 0, n = r.FieldSize(message, field); i < n; ++i) {
        Strip(*r.MutableRepeatedMessage(&message, field, i), unknown);
      }
    }
  }
}

std::string Hex(std::string_view bytes) {
  constexpr size_t kShown = 512;
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", static_cast<uint8_t>(bytes[i]));
    out += byte;
  }
  if (bytes.size() > kShown) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::string Shown(const pb::Message &message) {
  constexpr size_t kShown = 2000;
  std::string text = message.ShortDebugString();
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

struct Decoder {
  size_t index;
  QueltFuzzDecoder info;
};

struct Schema {
  const pb::Message *prototype;
  std::vector<Decoder> decoders;
};

class Harness {
 public:
  Harness() {
    pb::SetLogHandler(nullptr);  // libprotobuf logs every proto3 string that is not UTF-8
    schemas_[0].prototype = &protobuf_test_messages::proto2::TestAllTypesProto2::default_instance();
    schemas_[1].prototype = &protobuf_test_messages::proto3::TestAllTypesProto3::default_instance();
    for (size_t i = 0, n = quelt_fuzz_decoder_count(); i < n; ++i) {
      QueltFuzzDecoder info = quelt_fuzz_decoder(i);
      if (info.format == kFormat) schemas_[info.schema == 2 ? 0 : 1].decoders.push_back({i, info});
    }
  }

  const std::array<Schema, 2> &schemas() const { return schemas_; }

  // An input is compared in full when no reading of it met a documented difference (none was
  // set aside or left partly unchecked) and libprotobuf accepted at least one, whose messages
  // were then compared.
  void Run(std::string_view input) {
    ++runs_;
    bool full = true, compared = false;
    for (const Schema &schema : schemas_) {
      Reading reading = Check(schema, input);
      full = full && reading != Reading::kPartly;
      compared = compared || reading == Reading::kCompared;
    }
    if (full && compared) ++compared_;
  }

  // To standard error, and as a line of key=count words (inputs, then each difference) appended
  // to the file QUELT_FUZZ_COUNTS names, where the processes of a forking run add theirs up.
  void PrintCounts() const {
    std::string line = "inputs=" + std::to_string(runs_) + " compared=" + std::to_string(compared_);
    quelt_fuzz::PrintComparedShare(runs_, compared_);
    std::fprintf(stderr, "; documented differences met:");
    for (int bit = 0; bit < quelt_fuzz::kDifferenceCount; ++bit) {
      std::fprintf(stderr, "%s %s %llu", bit == 0 ? "" : ",", quelt_fuzz::DifferenceName(bit),
                   static_cast<unsigned long long>(met_[bit]));
      line += std::string(" ") + quelt_fuzz::DifferenceKey(bit) + "=" + std::to_string(met_[bit]);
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
  struct Case;

  // How fully one reading of an input was checked.
  enum class Reading {
    kCompared,  // both accepted; every declaration's message compared with libprotobuf's
    kRefused,   // both refused
    kPartly,    // a documented difference met: set aside, or some comparison left out
  };

  // A reading that quelt refused and libprotobuf took, for a documented difference in the
  // input: quelt's report, one line to the file QUELT_FUZZ_SET_ASIDE names, so that the reasons
  // can be read over (a fault hidden behind a documented difference shows there).
  static void NoteSetAside(const Case &c) {
    static std::FILE *file = [] {
      const char *path = std::getenv("QUELT_FUZZ_SET_ASIDE");
      return path == nullptr ? nullptr : std::fopen(path, "a");
    }();
    if (file == nullptr) return;
    std::fprintf(file, "%.*s\n", static_cast<int>(c.quelt.len),
                 reinterpret_cast<const char *>(c.quelt.data));
    std::fflush(file);
  }

  struct Case {
    std::string_view input;
    const Decoder &decoder;
    const pb::Message *libprotobuf;  // what libprotobuf read, when it accepted
    const std::string &why;          // why libprotobuf refused, when it says
    const QueltFuzzOutcome &quelt;
  };

  [[noreturn]] static void Fail(const Case &c, const std::string &what,
                                const std::string &detail = {}) {
    std::string_view data(reinterpret_cast<const char *>(c.quelt.data), c.quelt.len);
    std::fprintf(stderr, "quelt-fuzz: %s: %s\n  input: %s\n", c.decoder.info.name, what.c_str(),
                 Hex(c.input).c_str());
    if (c.libprotobuf != nullptr) {
      std::fprintf(stderr, "  libprotobuf read: %s\n", Shown(*c.libprotobuf).c_str());
    } else if (!c.why.empty()) {
      std::fprintf(stderr, "  libprotobuf refused: %s\n", c.why.c_str());
    }
    if (c.quelt.accepted) {
      std::fprintf(stderr, "  quelt wrote: %s\n", Hex(data).c_str());
    } else {
      std::fprintf(stderr, "  quelt refused: %.*s\n", static_cast<int>(data.size()), data.data());
    }
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
  }

  Reading Check(const Schema &schema, std::string_view input) {
    std::unique_ptr<pb::Message> expected(schema.prototype->New());
    std::string why;
    bool accepted = Parse(input, *expected, &why);
    unsigned differences = 0;
    if (kFormat == kJson) {
      differences = quelt_fuzz::FindJsonDifferences(input);
      bool group = input.find("\"data\"") != input.npos || input.find("\"Data\"") != input.npos;
      if (why.find("JSON transcoder produced invalid protobuf output") != std::string::npos &&
          group &&
          schema.prototype->GetDescriptor()->file()->syntax() ==
              pb::FileDescriptor::SYNTAX_PROTO2) {
        differences |= quelt_fuzz::kJsonGroup;
      }
      // A proto2 enum number that its enum does not name, which libprotobuf keeps among the
      // unknown fields, shows in its encoding of what it read.
      if (accepted) {
        differences |=
            quelt_fuzz::FindDifferences(expected->SerializeAsString(), *expected->GetDescriptor()) &
            quelt_fuzz::kUnknownEnumValue;
      }
    } else if (accepted) {
      differences = quelt_fuzz::FindDifferences(input, *expected->GetDescriptor());
    }
    for (int bit = 0; bit < quelt_fuzz::kDifferenceCount; ++bit) {
      if ((differences & (1U << bit)) != 0) ++met_[bit];
    }
    bool refused_by_design = (differences & quelt_fuzz::kRefusedByQuelt) != 0;
    // What each kind of declaration must give back, made once: the message and its bytes.
    std::unique_ptr<pb::Message> stripped[3];
    const pb::Message *wanted[3] = {};
    std::string wanted_bytes[3];
    auto want = [&](Unknown unknown) {
      if (wanted[unknown] == nullptr) {
        wanted[unknown] = expected.get();
        if (unknown != kKept) {
          stripped[unknown].reset(expected->New());
          stripped[unknown]->CopyFrom(*expected);
          Strip(*stripped[unknown], unknown);
          wanted[unknown] = stripped[unknown].get();
        }
        wanted_bytes[unknown] = Canonical(*wanted[unknown]);
      }
      return wanted[unknown];
    };
    bool own_encoding_refused = false, unreadable_any = false;
    for (const Decoder &decoder : schema.decoders) {
      QueltFuzzOutcome outcome = quelt_fuzz_decode(
          decoder.index, reinterpret_cast<const uint8_t *>(input.data()), input.size());
      Case c{input, decoder, accepted ? expected.get() : nullptr, why, outcome};
      if (!accepted) {
        if (outcome.accepted && (differences & quelt_fuzz::kAcceptedByQuelt) == 0) {
          Fail(c, "quelt accepts what libprotobuf refuses");
        }
        // JSON that nests past libprotobuf's levels of JSON, but not past binary decoding's.
        std::unique_ptr<pb::Message> decoded(schema.prototype->New());
        if (outcome.accepted && (differences & quelt_fuzz::kJsonDepth) != 0 &&
            !decoded->ParseFromArray(outcome.data, static_cast<int>(outcome.len))) {
          Fail(c, "quelt reads JSON nested deeper than binary decoding takes");
        }
        continue;
      }
      if (refused_by_design) {
        if (outcome.accepted) Fail(c, "quelt accepts what it must refuse (README)");
        continue;
      }
      if (!outcome.accepted) {
        if ((differences & quelt_fuzz::kMayBeRefusedByQuelt) != 0) {
          NoteSetAside(c);
          continue;
        }
        Fail(c, "quelt refuses what libprotobuf accepts");
      }
      if (outcome.encoded_len != outcome.len) {
        Fail(c, "encoded_len says " + std::to_string(outcome.encoded_len) +
                    " bytes, encoding has " + std::to_string(outcome.len));
      }
      // quelt keeps such a number in the field, libprotobuf among the unknown fields, in an
      // order the comparison cannot follow.
      if ((differences & quelt_fuzz::kUnknownEnumValue) != 0) continue;
      std::unique_ptr<pb::Message> reread(schema.prototype->New());
      if (!reread->ParseFromArray(outcome.data, static_cast<int>(outcome.len))) {
        std::unique_ptr<pb::Message> own(schema.prototype->New());
        if (own->ParseFromString(expected->SerializeAsString())) {
          Fail(c, "libprotobuf refuses quelt's encoding");
        }
        own_encoding_refused = true;
        continue;
      }
      auto unknown = static_cast<Unknown>(decoder.info.unknown);
      const pb::Message *wanted_message = want(unknown);
      if (unknown != kKept) Strip(*reread, unknown);
      if (Canonical(*reread) == wanted_bytes[unknown]) continue;
      if ((differences & quelt_fuzz::kReadOtherwise) != 0) continue;
      std::string report;
      if ((differences & quelt_fuzz::kJsonNegativeZero) != 0) {
        std::unique_ptr<pb::Message> unsigned_zeros(wanted_message->New());
        unsigned_zeros->CopyFrom(*wanted_message);
        ZeroSigns(*unsigned_zeros);
        ZeroSigns(*reread);
        if (Canonical(*reread) == Canonical(*unsigned_zeros)) continue;
      }
      // An Any holds its message as each side wrote it; the differencer reads inside.
      if (SameMessage(*wanted_message, *reread, &report) && kFormat == kJson) continue;
      if (kFormat == kJson && HoldsUnreadableAny(*expected)) {
        unreadable_any = true;
        continue;
      }
      Fail(c, "libprotobuf reads quelt's encoding as another message",
           "libprotobuf read quelt's encoding as: " + Shown(*reread) + "\n  differences:\n" +
               report);
    }
    if (own_encoding_refused) ++met_[__builtin_ctz(quelt_fuzz::kOwnEncodingRefused)];
    if (unreadable_any) ++met_[__builtin_ctz(quelt_fuzz::kJsonUnreadableAny)];
    if (differences != 0 || own_encoding_refused || unreadable_any) return Reading::kPartly;
    return accepted ? Reading::kCompared : Reading::kRefused;
  }

  std::array<Schema, 2> schemas_;
  uint64_t runs_ = 0;
  uint64_t compared_ = 0;
  uint64_t met_[quelt_fuzz::kDifferenceCount] = {};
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

// Binary: a quarter of the mutations are libFuzzer's own, on bytes; the rest work on fields, on
// the wire's records, or nest the input deeply. JSON: most keep the text valid JSON within the
// mapping (a value of the tree generated again from the schema, libprotobuf's reading mutated and
// printed, the input nested), so that most inputs are compared in full; one in sixteen works on
// bytes or tokens, for what is not JSON.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size,
                                          unsigned int seed) {
  quelt_fuzz::Rng rng(seed);
  const Schema &schema = TheHarness().schemas()[rng() % 2];
  std::string_view input(reinterpret_cast<const char *>(data), size);
  int depth = rng() % 2 == 0 ? quelt_fuzz::kDepthLimit - 2 + static_cast<int>(rng() % 5)
                             : static_cast<int>(rng() % 130);
  std::string out;
  if (kFormat == kJson) {
    switch (rng() % 16) {
      case 0:
        if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, max_size);
        out = quelt_fuzz::MutateJsonToken(input, rng);
        break;
      case 1:
      case 2:
      case 3:
        out = quelt_fuzz::MutateJsonFields(input, *schema.prototype, rng);
        break;
      case 4:
        out = quelt_fuzz::NestJson(input, static_cast<int>(rng() % quelt_fuzz::kJsonNestingKinds),
                                   depth);
        break;
      default:
        out = quelt_fuzz::MutateJsonTree(input, *schema.prototype->GetDescriptor(), rng);
    }
  } else {
    switch (rng() % 8) {
      case 0:
      case 1:
        return LLVMFuzzerMutate(data, size, max_size);
      case 2:
      case 3:
      case 4:
        out = quelt_fuzz::MutateFields(input, *schema.prototype, rng);
        break;
      case 5:
      case 6:
        out = quelt_fuzz::MutateRecords(input, *schema.prototype->GetDescriptor(), rng);
        break;
      default:
        out = quelt_fuzz::Nest(
            input, static_cast<quelt_fuzz::Nesting>(rng() % quelt_fuzz::kNestingKinds), depth);
    }
  }
  if (out.empty() || out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
