// Shared<T>: an immutable value shared by reference count, what the engine uses where it would
// use std::shared_ptr<const T> (group contents, error causes, nested meta items). <memory> alone
// is a large part of the engine's compile time, and none of the rest of it is needed here.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace quelt {

template <typename T>
class Shared {
 public:
  Shared() = default;
  static Shared make(T value) {
    Shared shared;
    shared.box_ = new Box{std::move(value), {1}};
    return shared;
  }

  Shared(const Shared &other) : box_(other.box_) {
    if (box_ != nullptr) box_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Shared(Shared &&other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
  Shared &operator=(Shared other) noexcept {
    std::swap(box_, other.box_);
    return *this;
  }
  ~Shared() {
    if (box_ != nullptr && box_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box_;
  }

  const T *get() const { return box_ != nullptr ? &box_->value : nullptr; }
  const T &operator*() const { return box_->value; }
  const T *operator->() const { return &box_->value; }
  explicit operator bool() const { return box_ != nullptr; }

 private:
  struct Box {
    T value;
    std::atomic<size_t> refs;
  };
  Box *box_ = nullptr;
};

}  // namespace quelt
