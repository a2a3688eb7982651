// Seeded random messages of every message type in some .proto files, serialized by libprotobuf
// (deterministically: map entries sorted by key) for the round-trip tests.
//
//   random_messages DESCRIPTOR_SET OUT_DIR COUNT SEED FILE...
//
// writes OUT_DIR/<full type name>.bin: COUNT messages, each preceded by its length as a varint.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace pb = google::protobuf;
using FD = pb::FieldDescriptor;

// Generates pseudo-random messages by reflection and writes them as length-prefixed streams, one
// output file per message type. main builds the descriptors into a pool, collects the types of the
// requested files and gives each type its own generator and filler. The filler walks a type's
// fields, asks the generator for values and recurses into submessages to a limited depth. All
// choices draw from one engine per type, so the order of the calls determines the output: adding
// or moving a draw changes everything generated after it.
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  // Uniform over 0 to n - 1, so n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

  template <typename T>
  T integer() {
    // Five of six draws are edge values. For unsigned types they overlap: min() is 0 and -1
    // converts to max(), so each of those comes up in two cases. The default distribution spans 0
    // to max(), so negative values come only from cases 3 and 4.
    switch (below(6)) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return std::numeric_limits<T>::max();
      case 3:
        return std::numeric_limits<T>::min();
      case 4:
        return static_cast<T>(-1);
      default:
        return std::uniform_int_distribution<T>()(engine_);
    }
  }

  template <typename T>
  T real() {
    // Six of eight draws are special values; the remaining two, 6 and 7, take an ordinary number.
    switch (below(8)) {
      case 0:
        return 0;
      case 1:
        return -0.0;
      case 2:
        return std::numeric_limits<T>::infinity();
      case 3:
        return -std::numeric_limits<T>::infinity();
      case 4:
        return std::numeric_limits<T>::quiet_NaN();
      case 5:
        return std::numeric_limits<T>::denorm_min();
      default:
        return std::uniform_real_distribution<T>(-1e6, 1e6)(engine_);
    }
  }

  std::string text() {
    static const char *const pieces[] = {"a", "Z", "0", " ", "é", "中", "😀", "\\", "\"", "\n"};
    std::string out;
    // Joins up to seven whole pieces, so a multi-byte character is never cut and the text stays
    // valid UTF-8. The bound 10 must match the number of pieces.
    for (int n = below(8); n > 0; --n) out += pieces[below(10)];
    return out;
  }

  std::string bytes() {
    std::string out;
    // Zero to nine bytes of any value, including NUL and sequences that are not UTF-8.
    for (int n = below(10); n > 0; --n) out.push_back(static_cast<char>(below(256)));
    return out;
  }

 private:
  std::mt19937_64 engine_;
};

class Filler {
 public:
  Filler(Random &random, pb::DynamicMessageFactory &factory) : random_(random), factory_(factory) {}

  // Fills oneofs first, then the other fields. A field may be left unset and a list or map left
  // empty, so absence is covered too.
  void fill(pb::Message &m, int depth) {
    const pb::Descriptor *d = m.GetDescriptor();
    // Leaves out the synthetic oneofs of proto3 optional fields; those fields are handled as
    // ordinary singular ones below.
    for (int i = 0; i < d->real_oneof_decl_count(); ++i) {
      const pb::OneofDescriptor *o = d->oneof_decl(i);
      // The extra outcome means no member is set: with three members, pick runs from 0 to 3 and 3
      // leaves the oneof empty.
      const int pick = random_.below(o->field_count() + 1);
      if (pick < o->field_count()) value(m, o->field(pick), depth, false);
    }
    for (int i = 0; i < d->field_count(); ++i) {
      const FD *f = d->field(i);
      // Setting another member here would clear the one picked above.
      if (f->real_containing_oneof() != nullptr) continue;
      if (f->is_map()) {
        fill_map(m, f, depth);
      } else if (f->is_repeated()) {
        for (int n = random_.below(4); n > 0; --n) value(m, f, depth, true);
      } else if (random_.chance(0.6)) {
        value(m, f, depth, false);
      }
    }
  }

 private:
  // Ends the recursion for types that contain themselves: messages at depths 0 and 1 may fill
  // their children, those at depth 2 leave them empty. Past the limit no random number is drawn.
  bool nested_allowed(int depth) { return depth < 2 && random_.chance(0.5); }

  int enum_number(const FD *f) {
    const pb::EnumDescriptor *e = f->enum_type();
    // An open (proto3) enum holds numbers that it does not name as well.
    if (e->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && random_.chance(0.1)) {
      return 12345;
    }
    // Picks by position in the declaration, since enum numbers may have gaps or be negative.
    return e->value(random_.below(e->value_count()))->number();
  }

  // Sets the field to a random value, or appends one to it when `append`.
  void value(pb::Message &m, const FD *f, int depth, bool append) {
    // Reflection needs the call that fits the field, so append must be true exactly for repeated
    // fields.
    const pb::Reflection *r = m.GetReflection();
    switch (f->cpp_type()) {
      case FD::CPPTYPE_INT32: {
        const auto v = random_.integer<int32_t>();
        append ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
        break;
      }
      case FD::CPPTYPE_INT64: {
        const auto v = random_.integer<int64_t>();
        append ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
        break;
      }
      case FD::CPPTYPE_UINT32: {
        const auto v = random_.integer<uint32_t>();
        append ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
        break;
      }
      case FD::CPPTYPE_UINT64: {
        const auto v = random_.integer<uint64_t>();
        append ? r->AddUInt64(&m, f, v) : r->SetUInt64(&m, f, v);
        break;
      }
      case FD::CPPTYPE_DOUBLE: {
        const auto v = random_.real<double>();
        append ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
        break;
      }
      case FD::CPPTYPE_FLOAT: {
        const auto v = random_.real<float>();
        append ? r->AddFloat(&m, f, v) : r->SetFloat(&m, f, v);
        break;
      }
      case FD::CPPTYPE_BOOL: {
        const auto v = random_.chance(0.5);
        append ? r->AddBool(&m, f, v) : r->SetBool(&m, f, v);
        break;
      }
      case FD::CPPTYPE_ENUM: {
        const auto v = enum_number(f);
        append ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
        break;
      }
      case FD::CPPTYPE_STRING: {
        // Strings and bytes share this C++ type, but only bytes may hold arbitrary data.
        const auto v = f->type() == FD::TYPE_BYTES ? random_.bytes() : random_.text();
        append ? r->AddString(&m, f, v) : r->SetString(&m, f, v);
        break;
      }
      case FD::CPPTYPE_MESSAGE: {
        // The submessage is created even when it is not filled, so a present but empty message
        // occurs as well.
        pb::Message *sub =
            append ? r->AddMessage(&m, f, &factory_) : r->MutableMessage(&m, f, &factory_);
        if (nested_allowed(depth)) fill(*sub, depth + 1);
        break;
      }
    }
  }

  void fill_map(pb::Message &m, const FD *f, int depth) {
    const pb::Reflection *r = m.GetReflection();
    // Holds the serialized keys already used in this map, which lets one set serve every key type.
    std::set<std::string> keys;
    for (int n = random_.below(4); n > 0; --n) {
      pb::Message *entry = r->AddMessage(&m, f, &factory_);
      value(*entry, entry->GetDescriptor()->map_key(), depth, false);
      // A repeated key would leave two entries where a map keeps one.
      std::string key;
      // Only the key is set at this point, so these bytes identify it; the value must be added
      // afterwards.
      entry->SerializeToString(&key);
      if (!keys.insert(key).second) {
        // Drops the entry just added. The attempt still counts, so three draws for a bool map
        // leave at most two entries.
        r->RemoveLast(&m, f);
        continue;
      }
      value(*entry, entry->GetDescriptor()->map_value(), depth, false);
    }
  }

  Random &random_;
  pb::DynamicMessageFactory &factory_;
};

// Lists a type before its nested ones, recursively. The entry types generated for map fields are
// skipped, as they only occur inside their map.
void all_types(const pb::Descriptor *d, std::vector<const pb::Descriptor *> &out) {
  if (d->options().map_entry()) return;
  out.push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) all_types(d->nested_type(i), out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 6) {
    std::cerr << "usage: random_messages DESCRIPTOR_SET OUT_DIR COUNT SEED FILE...\n";
    return 2;
  }
  pb::FileDescriptorSet set;
  std::ifstream input(argv[1], std::ios::binary);
  if (!set.ParseFromIstream(&input)) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  pb::DescriptorPool pool;
  // BuildFile needs a file's imports in the pool already, so the set must list dependencies before
  // the files that use them.
  for (const auto &file : set.file()) {
    if (pool.BuildFile(file) == nullptr) return 1;
  }
  const std::string out_dir = argv[2];
  const int count = std::stoi(argv[3]);
  const uint64_t seed = std::stoull(argv[4]);
  // Declared after the pool so that it is destroyed first; its messages use the pool's
  // descriptors.
  pb::DynamicMessageFactory factory(&pool);
  for (int a = 5; a < argc; ++a) {
    const pb::FileDescriptor *file = pool.FindFileByName(argv[a]);
    if (file == nullptr) {
      std::cerr << argv[a] << " is not in the set\n";
      return 1;
    }
    std::vector<const pb::Descriptor *> types;
    for (int i = 0; i < file->message_type_count(); ++i) all_types(file->message_type(i), types);
    for (const pb::Descriptor *d : types) {
      // Mixing in the name gives each type its own sequence, whatever other types or files are
      // requested.
      Random random(seed ^ std::hash<std::string>()(d->full_name()));
      Filler filler(random, factory);
      std::string stream;
      {
        // The inner scope ends both streams before the string is used: the coded stream hands back
        // unused buffer space only when it is destroyed.
        pb::io::StringOutputStream sink(&stream);
        pb::io::CodedOutputStream coded(&sink);
        coded.SetSerializationDeterministic(true);
        for (int i = 0; i < count; ++i) {
          std::unique_ptr<pb::Message> m(factory.GetPrototype(d)->New());
          filler.fill(*m, 0);
          // ByteSizeLong also caches the sizes that the next call relies on, so the message must
          // not change in between. A 300-byte message gets the two-byte prefix AC 02.
          coded.WriteVarint32(static_cast<uint32_t>(m->ByteSizeLong()));
          m->SerializeWithCachedSizes(&coded);
        }
      }
      std::ofstream(out_dir + "/" + d->full_name() + ".bin", std::ios::binary) << stream;
    }
  }
  return 0;
}
