/*
 * Reads a scalar type from an attribute item or from plain text, and maps it to the names the
 * generated code needs: the runtime module, the stored Rust type and the borrowed one. Both
 * readers share one table for the simple type words and handle enumerations separately, because
 * those carry a path. A bytes type likewise carries its container, which decides the stored type
 * but not the module or the borrowed type.
 */
#include "field/scalar/ty.h"

#include <array>
#include <utility>

#include "support/text.h"
#include "syntax/builder.h"

namespace quelt::field::scalar {
namespace {

struct TypeWord {
  std::string_view word;
  Ty::Case kind;
};

// The words that name a type, in the order they are tried.
constexpr std::array<TypeWord, 15> kTypeWords = {{
    {"float", Ty::Float},
    {"double", Ty::Double},
    {"int32", Ty::Int32},
    {"int64", Ty::Int64},
    {"uint32", Ty::Uint32},
    {"uint64", Ty::Uint64},
    {"sint32", Ty::Sint32},
    {"sint64", Ty::Sint64},
    {"fixed32", Ty::Fixed32},
    {"fixed64", Ty::Fixed64},
    {"sfixed32", Ty::Sfixed32},
    {"sfixed64", Ty::Sfixed64},
    {"bool", Ty::Bool},
    {"string", Ty::String},
    {"bytes", Ty::Bytes},
}};

// The match is exact and case-sensitive. `enumeration` is absent from the table because it means
// nothing without a path.
std::optional<Ty> from_word(std::string_view word) {
  for (const TypeWord &w : kTypeWords) {
    if (w.word == word) return Ty(w.kind);
  }
  return std::nullopt;
}

using MaybeTy = std::optional<Ty>;

}  // namespace

Result<BytesTy> BytesTy::try_from_str(std::string_view s) {
  if (s == "vec") return BytesTy(Vec);
  if (s == "bytes") return BytesTy(Bytes);
  return Error("Invalid bytes type: " + std::string(s));
}

Code BytesTy::rust_type() const {
  return value_ == Vec ? quote("::quelt::alloc::vec::Vec<u8>") : quote("::quelt::bytes::Bytes");
}

Ty Ty::bytes(BytesTy container) {
  Ty ty(Bytes);
  ty.bytes_ = container;
  return ty;
}

Ty Ty::enumeration(Path path) {
  Ty ty(Enumeration);
  ty.enum_path_ = std::move(path);
  return ty;
}

// No value means that the item does not describe a type and the caller may try its other parsers;
// an error means that it does but is malformed. Accepted forms are `int32`, `enumeration(Color)`,
// `enumeration = "Color"` and `bytes = "vec"`.
Result<std::optional<Ty>> Ty::from_attr(const Meta &item) {
  switch (item.form) {
    case Meta::Form::Word:
      // Only a bare single word can name a type: `::int32`, `a::int32` and a word with generic
      // arguments are left to the other parsers.
      if (item.path.leading_colon || item.path.segments.size() != 1 ||
          !item.path.segments[0].arguments.empty()) {
        return MaybeTy();
      }
      return from_word(item.path.segments[0].ident.ident_source());
    case Meta::Form::List: {
      if (!item.path.is_ident("enumeration")) return MaybeTy();
      if (item.nested.size() != 1) {
        return Error("invalid enumeration attribute: only a single identifier is supported");
      }
      const Meta *inner = item.nested.front().meta();
      if (inner == nullptr || !inner->is_word()) {
        return Error("invalid enumeration attribute: item must be an identifier");
      }
      return MaybeTy(enumeration(inner->path));
    }
    case Meta::Form::NameValue:
      // A value that is not a string, as in `bytes = 3`, is treated as no type item instead of an
      // error.
      if (item.lit.kind != Lit::Kind::Str) return MaybeTy();
      if (item.path.is_ident("bytes")) {
        QUELT_TRY_ASSIGN(const BytesTy container, BytesTy::try_from_str(item.lit.value));
        return MaybeTy(bytes(container));
      }
      if (item.path.is_ident("enumeration")) {
        QUELT_TRY_ASSIGN(Path path, parse_path_str(item.lit.value));
        return MaybeTy(enumeration(std::move(path)));
      }
      return MaybeTy();
  }
  return MaybeTy();
}

// Tries the simple words first, then `enumeration` followed by a bracketed path. For `enumeration(
// Color )` the rest is `( Color )`, and dropping its two ends and the white space leaves `Color`
// to parse as the path. Errors from the path parser are passed on as they are.
Result<Ty> Ty::from_str(std::string_view s) {
  const std::string_view trimmed = trim_white_space(s);
  if (std::optional<Ty> ty = from_word(trimmed)) return *ty;
  constexpr std::string_view kEnumeration = "enumeration";
  if (trimmed.size() > kEnumeration.size() && trimmed.starts_with(kEnumeration)) {
    const std::string_view rest = trim_white_space(trimmed.substr(kEnumeration.size()));
    // The two ends are checked apart, so `enumeration(Color>` reads too.
    if (!rest.empty() && (rest.front() == '(' || rest.front() == '<') &&
        (rest.back() == ')' || rest.back() == '>')) {
      const std::string_view inner =
          rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string_view();
      QUELT_TRY_ASSIGN(Path path, parse_path_str(trim_white_space(inner)));
      return enumeration(std::move(path));
    }
  }
  return Error("invalid type: " + std::string(s));
}

// For every kind but Enumeration, the text is both a word that `from_str` accepts and the runtime
// module's name. `enum` is neither, so it serves for display only.
std::string_view Ty::as_str() const {
  switch (kind_) {
    case Double:
      return "double";
    case Float:
      return "float";
    case Int32:
      return "int32";
    case Int64:
      return "int64";
    case Uint32:
      return "uint32";
    case Uint64:
      return "uint64";
    case Sint32:
      return "sint32";
    case Sint64:
      return "sint64";
    case Fixed32:
      return "fixed32";
    case Fixed64:
      return "fixed64";
    case Sfixed32:
      return "sfixed32";
    case Sfixed64:
      return "sfixed64";
    case Bool:
      return "bool";
    case String:
      return "string";
    case Bytes:
      return "bytes";
    case Enumeration:
      return "enum";
  }
  return "";
}

// Enumerations are stored as `i32` and use the int32 module; `as_str` would give `enum` here.
TokenTree Ty::module() const {
  return make_ident(kind_ == Enumeration ? std::string_view("int32") : as_str());
}

// Only strings and bytes differ between the stored and the borrowed form; the remaining kinds are
// plain values with one type for both.
Code Ty::rust_type() const {
  switch (kind_) {
    case String:
      return quote("::quelt::alloc::string::String");
    case Bytes:
      return bytes_.rust_type();
    default:
      return rust_ref_type();
  }
}

// Several protobuf types share a Rust type: int32, sint32 and sfixed32 are all `i32` and differ
// only in their encoding, which `module` selects.
Code Ty::rust_ref_type() const {
  switch (kind_) {
    case Double:
      return quote("f64");
    case Float:
      return quote("f32");
    case Int32:
    case Sint32:
    case Sfixed32:
    case Enumeration:
      return quote("i32");
    case Int64:
    case Sint64:
    case Sfixed64:
      return quote("i64");
    case Uint32:
    case Fixed32:
      return quote("u32");
    case Uint64:
    case Fixed64:
      return quote("u64");
    case Bool:
      return quote("bool");
    case String:
      return quote("&str");
    case Bytes:
      return quote("&[u8]");
  }
  return {};
}

// Includes booleans and enumerations. `decide_kind` relies on this to allow packing, and `methods`
// to return an optional value by copy instead of lending it.
bool Ty::is_numeric() const { return kind_ != String && kind_ != Bytes; }

bool Ty::operator==(const Ty &other) const {
  if (kind_ != other.kind_) return false;
  if (kind_ == Bytes) return bytes_ == other.bytes_;
  // Paths are compared by their text, without resolving names, so `Color` and `self::Color` count
  // as different types.
  if (kind_ == Enumeration) return enum_path_.to_string() == other.enum_path_.to_string();
  return true;
}

std::string debug_string(const Ty &ty) { return std::string(ty.as_str()); }

}  // namespace quelt::field::scalar
