// Failure values of the engine: an Error with a one-line message and an optional cause, and the
// Result<T> that every fallible function returns. No exceptions on the normal error path.
#pragma once

#include <concepts>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "support/shared.h"

namespace quelt {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // Wraps `cause` in a context message, which becomes the outer message.
  static Error context(std::string message, Error cause) {
    Error e(std::move(message));
    e.cause_ = Shared<Error>::make(std::move(cause));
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
  Shared<Error> cause_;
  bool bare_ = false;
};

// The text the compiler shows for a failed derivation.
std::string render_report(const Error &error);

// A value that initialises a T implicitly and without narrowing.
template <typename U, typename T>
concept ValueOf = std::convertible_to<U &&, T> && requires(U &&u) {
  T{std::forward<U>(u)};
};

// Throws the fault of reading the wrong side of a Result (a bug of the engine, which the C entry
// reports as an internal error).
[[noreturn]] void bad_result_access(bool wanted_value);

// A value or an Error. Kept as a plain tagged union rather than a std::variant: every Result<T>
// the engine names would otherwise instantiate the variant machinery, which was a third of the
// code the engine compiles to.
template <typename T>
class [[nodiscard]] Result {
 public:
  // Any value that converts to a T without narrowing: `return std::nullopt;` into a
  // Result<std::optional<X>> works, `return -1;` into a Result<uint32_t> does not compile.
  template <ValueOf<T> U>
  Result(U &&value)  // NOLINT(google-explicit-constructor, bugprone-forwarding-reference-overload)
      : ok_(true) {
    ::new (static_cast<void *>(&value_)) T(std::forward<U>(value));
  }
  Result(Error error)  // NOLINT(google-explicit-constructor)
      : ok_(false) {
    ::new (static_cast<void *>(&error_)) Error(std::move(error));
  }
  Result(const Result &other) { take(other); }
  Result(Result &&other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    take(std::move(other));
  }
  Result &operator=(const Result &) = delete;
  Result &operator=(Result &&) = delete;
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  T &value() & { return checked_value(); }
  const T &value() const & { return const_cast<Result *>(this)->checked_value(); }
  T &&value() && { return std::move(checked_value()); }
  T &operator*() & { return value(); }
  const T &operator*() const & { return value(); }
  T *operator->() { return &value(); }
  const T *operator->() const { return &value(); }

  const Error &error() const & { return const_cast<Result *>(this)->checked_error(); }
  Error &&error() && { return std::move(checked_error()); }

 private:
  T &checked_value() {
    if (!ok_) bad_result_access(true);
    return value_;
  }
  Error &checked_error() {
    if (ok_) bad_result_access(false);
    return error_;
  }
  // Builds this from `other`, a `const Result &` or a `Result &&`.
  template <typename R>
  void take(R &&other) {
    ok_ = other.ok_;
    if (ok_) {
      ::new (static_cast<void *>(&value_)) T(std::forward<R>(other).value_);
    } else {
      ::new (static_cast<void *>(&error_)) Error(std::forward<R>(other).error_);
    }
  }
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  union {
    T value_;
    Error error_;
  };
  bool ok_;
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
