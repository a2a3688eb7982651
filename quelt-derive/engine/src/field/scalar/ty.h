// Scalar value types: the type of a scalar field, a map key or a scalar map value, as named in
// a field's attribute (`#[quelt(int32)]`) or in a map's type text (`map = "string, int32"`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/error.h"
#include "syntax/code.h"
#include "syntax/meta.h"
#include "syntax/path.h"
#include "syntax/token.h"

namespace quelt::field::scalar {

// The container of a `bytes` value.
class BytesTy {
 public:
  enum Value : uint8_t { Vec, Bytes };

  constexpr BytesTy(Value value) : value_(value) {}    // NOLINT(google-explicit-constructor)
  constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)

  // "vec" or "bytes", exactly; anything else fails with "Invalid bytes type: ...".
  static Result<BytesTy> try_from_str(std::string_view s);
  // `::quelt::alloc::vec::Vec<u8>` or `::quelt::bytes::Bytes`.
  Code rust_type() const;

 private:
  Value value_;
};

class Ty {
 public:
  enum Case : uint8_t {
    Double,
    Float,
    Int32,
    Int64,
    Uint32,
    Uint64,
    Sint32,
    Sint64,
    Fixed32,
    Fixed64,
    Sfixed32,
    Sfixed64,
    Bool,
    String,
    Bytes,
    Enumeration,
  };

  Ty(Case kind)
      : kind_(kind) {}  // NOLINT(google-explicit-constructor): every case but the two below
  static Ty bytes(BytesTy container);
  static Ty enumeration(Path path);

  // Reads one item of a field's attribute: a type word, `bytes = "..."`, `enumeration = "..."`
  // or `enumeration(Path)`. No value: the item is not a type item.
  static Result<std::optional<Ty>> from_attr(const Meta &item);
  // Reads a type word, or `enumeration(Path)` / `enumeration<Path>`, from free text.
  static Result<Ty> from_str(std::string_view s);

  Case kind() const { return kind_; }
  BytesTy bytes_ty() const { return bytes_; }
  // The enum of an `Enumeration` type, as the user wrote it.
  const Path &enum_path() const { return enum_path_; }

  // "int32", ..., "bytes", and "enum" for enumerations. Also the debug rendering.
  std::string_view as_str() const;
  // The runtime module under `::quelt::encoding::`: `int32` for enumerations.
  TokenTree module() const;
  // The Rust type of a stored value, and the type accessors return (`&str`, `&[u8]`).
  Code rust_type() const;
  Code rust_ref_type() const;
  // Numbers, `bool` and enumerations; not `string` and `bytes`.
  bool is_numeric() const;

  // Same case, container and enum path (as written).
  bool operator==(const Ty &other) const;

 private:
  Case kind_;
  BytesTy bytes_ = BytesTy::Vec;
  Path enum_path_;
};

std::string debug_string(const Ty &ty);

}  // namespace quelt::field::scalar
