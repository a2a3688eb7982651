// The default value of a scalar field: what a new message holds, what `clear` restores, what a
// plain (proto3) field is compared with before it is written, and what an accessor of an unset
// optional field returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "field/scalar/ty.h"
#include "support/error.h"
#include "syntax/code.h"
#include "syntax/literal.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::scalar {

class DefaultValue {
 public:
  enum Case : uint8_t { F64, F32, I32, I64, U32, U64, Bool, String, Bytes, Enumeration, Path };

  // The literal of a `default = <literal>` item, unchecked; no value for other items.
  static Result<std::optional<Lit>> from_attr(const Meta &item);
  // Checks `lit` against the field's type and converts it.
  static Result<DefaultValue> from_lit(const Ty &ty, const Lit &lit);
  // The type's zero value; for an enumeration, `Enum::default()`.
  static DefaultValue new_value(const Ty &ty);

  Case kind() const { return kind_; }
  // String: the text; Bytes: the bytes.
  const std::string &text() const { return text_; }

  // Whether this is the type's zero (`0`, `false`, `0.0` but not `-0.0`, empty text or bytes),
  // which the runtime's `encode_plain` skips; never for an enumeration or a path.
  bool is_zero() const;
  // The value in its natural type: `5i32`, `-1.5f32`, `"x"`, `b"x" as &[u8]`, `Color::Red`,
  // `::core::f32::NAN`.
  Code to_tokens() const;
  // In the stored type: enumerations as `Color::Red as i32`, the rest as `to_tokens`.
  Code typed() const;
  // An expression that builds a stored value: `"x".into()`, `String::new()`, ...
  Code owned() const;

 private:
  Case kind_ = I32;
  double f64_ = 0;
  float f32_ = 0;
  int64_t i64_ = 0;  // I32, I64, Bool
  uint64_t u64_ = 0;
  std::string text_;
  Code tokens_;  // Enumeration and Path
};

}  // namespace quelt::field::scalar
