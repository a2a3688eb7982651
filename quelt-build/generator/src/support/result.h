// Failure values of the generator: a Result<T> holds a value or a one-line message. No exceptions
// on the normal error path.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quelt::gen {

struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

// `parts` joined into one string, without the temporaries of `a + b + c`.
template <typename... Parts>
std::string concat(const Parts &...parts) {
  std::string out;
  (out += ... += parts);
  return out;
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failure)                                            // NOLINT: implicit by design
      : v_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T &value() & { return std::get<0>(v_); }
  const T &value() const & { return std::get<0>(v_); }
  T &&value() && { return std::get<0>(std::move(v_)); }
  T *operator->() { return &value(); }
  const T *operator->() const { return &value(); }
  const std::string &error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Failure> v_;
};

// A Result without a value.
struct Done {};
using Status = Result<Done>;
inline Status ok_status() { return Done{}; }

}  // namespace quelt::gen
