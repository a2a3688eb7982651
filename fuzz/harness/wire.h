// The wire format at the level of records, for the differences finder and the mutators: they
// look at bytes that libprotobuf and quelt may read differently, so they read them themselves.
#ifndef QUELT_FUZZ_WIRE_H_
#define QUELT_FUZZ_WIRE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt_fuzz {

enum WireType : int {
  kVarint = 0,
  kFixed64 = 1,
  kLength = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5
};

// The deepest nesting of messages and groups that libprotobuf and quelt decode.
constexpr int kDepthLimit = 100;

// Reads a byte string front to back; every read fails rather than run past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool empty() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }

  // At most 10 bytes; the bits past 64 are dropped, as libprotobuf drops them.
  std::optional<uint64_t> Varint();
  // A key: at most 5 bytes, the bits past 32 dropped, as libprotobuf reads keys.
  std::optional<uint32_t> Key();
  std::optional<std::string_view> Take(size_t len);
  // A length prefix and the bytes it counts.
  std::optional<std::string_view> Delimited();

  // Whether a varint read so far had bits past 64, a key bits past 32.
  bool varint_overflowed() const { return varint_overflowed_; }
  bool key_overflowed() const { return key_overflowed_; }

 private:
  std::string_view rest_;
  bool varint_overflowed_ = false;
  bool key_overflowed_ = false;
};

void PutVarint(uint64_t value, std::string &out);
// `value` in `len` bytes (at most 10, at least what it needs): over-long on purpose.
void PutLongVarint(uint64_t value, size_t len, std::string &out);
void PutKey(uint32_t number, WireType type, std::string &out);
void PutDelimited(uint32_t number, std::string_view payload, std::string &out);

// One field record: its key and its value, as spans of the bytes it was read from.
struct Record {
  uint32_t number;
  WireType type;
  std::string_view key;
  std::string_view value;  // the payload of a length-delimited record, without its prefix;
                           // a group's body with its end key
  std::string_view whole;
};

// The records of a message body, as far as they can be read; the bytes after the last record
// that could be read are `*tail`.
std::vector<Record> SplitRecords(std::string_view body, std::string_view *tail);

// Skips the value of a record whose key has been read, a group up to its end key; false when
// the bytes end first or nest deeper than `depth_left` groups.
bool SkipValue(Reader &in, uint32_t number, WireType type, int depth_left);

// Whether the bytes are UTF-8 as Rust's `str` requires it: no over-long forms, no surrogates,
// nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

}  // namespace quelt_fuzz

#endif  // QUELT_FUZZ_WIRE_H_
