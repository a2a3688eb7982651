// Shared<T>: an immutable value shared by reference count, what the engine uses where it would
// use std::shared_ptr<const T> (group contents, error causes, nested meta items). <memory> alone
// is a large part of the engine's compile time, and none of the rest of it is needed here. The
// count is atomic through GCC's and Clang's builtins: C++20's <atomic> brings waiting and
// threading machinery with it that cost every translation unit 0.2 to 0.3 s (MSVC, which has no
// such builtins, still uses it).
#pragma once

#include <cstddef>
#include <utility>

#if defined(_MSC_VER) && !defined(__clang__)
#include <atomic>
#endif

namespace quelt {
namespace detail {

inline void count_up(size_t &refs) {
#if defined(_MSC_VER) && !defined(__clang__)
  std::atomic_ref<size_t>(refs).fetch_add(1, std::memory_order_relaxed);
#else
  __atomic_fetch_add(&refs, 1, __ATOMIC_RELAXED);
#endif
}

// Whether that was the last reference.
inline bool count_down(size_t &refs) {
#if defined(_MSC_VER) && !defined(__clang__)
  return std::atomic_ref<size_t>(refs).fetch_sub(1, std::memory_order_acq_rel) == 1;
#else
  return __atomic_fetch_sub(&refs, 1, __ATOMIC_ACQ_REL) == 1;
#endif
}

}  // namespace detail

template <typename T>
class Shared {
 public:
  Shared() = default;
  static Shared make(T value) {
    Shared shared;
    shared.box_ = new Box{std::move(value), 1};
    return shared;
  }

  Shared(const Shared &other) : box_(other.box_) {
    if (box_ != nullptr) detail::count_up(box_->refs);
  }
  Shared(Shared &&other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
  Shared &operator=(Shared other) noexcept {
    std::swap(box_, other.box_);
    return *this;
  }
  ~Shared() {
    if (box_ != nullptr && detail::count_down(box_->refs)) delete box_;
  }

  const T *get() const { return box_ != nullptr ? &box_->value : nullptr; }
  const T &operator*() const { return box_->value; }
  const T *operator->() const { return &box_->value; }
  explicit operator bool() const { return box_ != nullptr; }

 private:
  struct Box {
    T value;
    size_t refs;
  };
  Box *box_ = nullptr;
};

}  // namespace quelt
