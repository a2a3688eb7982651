// Where the declaration generator's decisions come from: the fuzzer's input bytes, so that
// libFuzzer's mutations steer it, or a seeded generator, so that a seed names a whole schema.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace quelt::declgen {

class Choices {
 public:
  virtual ~Choices() = default;

  // A value in [0, n); n > 0.
  uint64_t below(uint64_t n) { return n <= 1 ? 0 : next() % n; }
  bool percent(unsigned p) { return below(100) < p; }
  // One of the given values.
  template <typename T>
  T pick(std::initializer_list<T> values) {
    return values.begin()[below(values.size())];
  }
  // Whether the choices have run dry (a fuzz input is used up): callers then stop growing.
  virtual bool exhausted() const { return false; }

 protected:
  virtual uint64_t next() = 0;
};

// Reads each decision from the input; once it is used up every decision is 0, which always
// means the smallest, plainest option.
class InputChoices final : public Choices {
 public:
  InputChoices(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool exhausted() const override { return pos_ >= size_; }

 protected:
  uint64_t next() override {
    if (pos_ >= size_) return 0;
    // Two bytes per decision keep small ranges even and large ones reachable.
    uint64_t v = data_[pos_++];
    if (pos_ < size_) v = (v << 8) | data_[pos_++];
    return v;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// splitmix64: tiny, and the same sequence on every platform for a seed.
class SeededChoices final : public Choices {
 public:
  explicit SeededChoices(uint64_t seed) : state_(seed) {}

 protected:
  uint64_t next() override {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

}  // namespace quelt::declgen
