// Failure values of the engine: an Error with a one-line message and an optional cause, and the
// Result<T> that every fallible function returns. No exceptions on the normal error path.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quelt {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // Wraps `cause` in a context message, which becomes the outer message.
  static Error context(std::string message, Error cause) {
    Error e(std::move(message));
    e.cause_ = std::make_shared<Error>(std::move(cause));
    return e;
  }

  // A failure that is reported with its message alone, without the report prefix: the two
  // conditions that stop a derivation at once rather than returning an Error.
  static Error stop(std::string message) {
    Error e(std::move(message));
    e.bare_ = true;
    return e;
  }

  const std::string &message() const { return message_; }
  const Error *cause() const { return cause_.get(); }
  bool bare() const { return bare_; }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  bool bare_ = false;
};

// The text the compiler shows for a failed derivation.
std::string render_report(const Error &error);

// A value that initialises a T implicitly and without narrowing.
template <typename U, typename T>
concept ValueOf = std::convertible_to<U &&, T> && requires(U &&u) {
  T{std::forward<U>(u)};
};

template <typename T>
class [[nodiscard]] Result {
 public:
  // Any value that converts to a T without narrowing: `return std::nullopt;` into a
  // Result<std::optional<X>> works, `return -1;` into a Result<uint32_t> does not compile.
  template <ValueOf<T> U>
  Result(U &&value)  // NOLINT(google-explicit-constructor, bugprone-forwarding-reference-overload)
      : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error)  // NOLINT(google-explicit-constructor)
      : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T &value() & { return std::get<0>(v_); }
  const T &value() const & { return std::get<0>(v_); }
  T &&value() && { return std::get<0>(std::move(v_)); }
  T &operator*() & { return value(); }
  const T &operator*() const & { return value(); }
  T *operator->() { return &value(); }
  const T *operator->() const { return &value(); }

  const Error &error() const & { return std::get<1>(v_); }
  Error &&error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

// Result of an operation with no value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace quelt

// Early return of the Error of a Result (or Status) expression.
#define QUELT_TRY(expr)                                                       \
  do {                                                                        \
    auto quelt_try_result_ = (expr);                                          \
    if (!quelt_try_result_.ok()) return std::move(quelt_try_result_).error(); \
  } while (0)

// Declares `var` holding the value of a Result expression, or returns its Error.
#define QUELT_TRY_ASSIGN(var, expr) \
  QUELT_TRY_ASSIGN_IMPL_(var, expr, QUELT_CONCAT_(quelt_r_, __LINE__))
#define QUELT_CONCAT_INNER_(a, b) a##b
#define QUELT_CONCAT_(a, b) QUELT_CONCAT_INNER_(a, b)
// `var` is a declaration (`const T x`), so it cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QUELT_TRY_ASSIGN_IMPL_(var, expr, tmp)  \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  var = std::move(tmp).value()
// NOLINTEND(bugprone-macro-parentheses)
