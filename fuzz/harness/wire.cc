/*
 * Reads and writes protobuf wire bytes and cuts a message body into records without needing a
 * schema. Reader holds a view that shrinks from the front as reads succeed, and callers compare
 * its size before and after a read to learn how many bytes were used. SplitRecords drives Reader
 * and SkipValue this way, so its records are spans that stay valid only while the caller's bytes
 * do. The Put functions append to `out` and keep what it already holds.
 */
#include "wire.h"

namespace quelt_fuzz {

std::optional<uint64_t> Reader::Varint() {
  uint64_t value = 0;
  // Seven bits a byte, lowest group first: 0xac 0x02 gives 44 + (2 << 7) = 300. The view moves
  // only once a final byte is found, so a failed read consumes nothing.
  for (size_t i = 0; i < 10 && i < rest_.size(); ++i) {
    auto byte = static_cast<uint8_t>(rest_[i]);
    value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
    if ((byte & 0x80) == 0) {
      // The tenth byte is shifted by 63, so only its lowest bit fits in the value.
      if (i == 9 && byte > 1) varint_overflowed_ = true;
      rest_.remove_prefix(i + 1);
      return value;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> Reader::Key() {
  std::string_view start = rest_;
  std::optional<uint64_t> key = Varint();
  if (!key || start.size() - rest_.size() > 5) return std::nullopt;
  // Five bytes carry up to 35 bits, so the value can still exceed 32.
  if (*key > UINT32_MAX) key_overflowed_ = true;
  return static_cast<uint32_t>(*key);
}

std::optional<std::string_view> Reader::Take(size_t len) {
  if (len > rest_.size()) return std::nullopt;
  std::string_view head = rest_.substr(0, len);
  rest_.remove_prefix(len);
  return head;
}

std::optional<std::string_view> Reader::Delimited() {
  std::optional<uint64_t> len = Varint();
  // Compared in 64 bits before the cast, so a narrower size_t cannot turn a huge length into a
  // small one.
  if (!len || *len > rest_.size()) return std::nullopt;
  return Take(static_cast<size_t>(*len));
}

void PutVarint(uint64_t value, std::string &out) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void PutLongVarint(uint64_t value, size_t len, std::string &out) {
  // Pads with continuation bytes: value 1 in 3 bytes becomes 0x81 0x80 0x00.
  for (size_t i = 0; i + 1 < len; ++i) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value & 0x7f));
}

void PutKey(uint32_t number, WireType type, std::string &out) {
  // Widened before the shift to keep the number's top bits. Field 1 with kLength gives 1 << 3 | 2
  // = 0x0a.
  PutVarint(static_cast<uint64_t>(number) << 3 | static_cast<uint64_t>(type), out);
}

void PutDelimited(uint32_t number, std::string_view payload, std::string &out) {
  PutKey(number, kLength, out);
  PutVarint(payload.size(), out);
  out.append(payload);
}

bool SkipValue(Reader &in, uint32_t number, WireType type, int depth_left) {
  switch (type) {
    case kVarint:
      return in.Varint().has_value();
    case kFixed64:
      return in.Take(8).has_value();
    case kFixed32:
      return in.Take(4).has_value();
    case kLength:
      return in.Delimited().has_value();
    case kStartGroup:
      if (depth_left == 0) return false;
      while (true) {
        std::optional<uint32_t> key = in.Key();
        if (!key) return false;
        auto inner = *key >> 3;
        auto inner_type = static_cast<WireType>(*key & 7);
        // An end key closes only the group with its own number; a mismatch fails the whole skip.
        if (inner_type == kEndGroup) return inner == number;
        if (!SkipValue(in, inner, inner_type, depth_left - 1)) return false;
      }
    default:
      return false;
  }
}

std::vector<Record> SplitRecords(std::string_view body, std::string_view *tail) {
  std::vector<Record> records;
  Reader in(body);
  while (!in.empty()) {
    std::string_view start = in.rest();
    std::optional<uint32_t> key = in.Key();
    if (!key || (*key & 7) > 5 || (*key & 7) == kEndGroup) break;
    Record record{*key >> 3, static_cast<WireType>(*key & 7), {}, {}, {}};
    size_t key_len = start.size() - in.rest().size();
    record.key = start.substr(0, key_len);
    std::string_view value_start = in.rest();
    // Handled apart from SkipValue so that `value` leaves out the length prefix, which `whole`
    // still includes.
    if (record.type == kLength) {
      std::optional<std::string_view> payload = in.Delimited();
      if (!payload) break;
      record.value = *payload;
    } else {
      if (!SkipValue(in, record.number, record.type, kDepthLimit)) break;
      record.value = value_start.substr(0, value_start.size() - in.rest().size());
    }
    record.whole = start.substr(0, start.size() - in.rest().size());
    records.push_back(record);
  }
  *tail = in.rest();
  return records;
}

bool IsUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    // 0xc0 and 0xc1 could only begin over-long forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
      len = 2, min = 0x80, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      len = 3, min = 0x800, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      len = 4, min = 0x10000, code = lead & 0x07;
    } else {
      return false;
    }
    if (i + len > bytes.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      auto next = static_cast<uint8_t>(bytes[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3f);
    }
    // `min` catches over-long forms the lead byte lets through: 0xe0 0x80 0x80 decodes to 0, below
    // 0x800.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

}  // namespace quelt_fuzz
