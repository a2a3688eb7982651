/*
 * Works out, for one protobuf field, the text of its attribute and its Rust type. `map_field`
 * starts from the field's shape: maps go to `map_plan`, while for the others `value_of` gives the
 * bare value's word and type, to which the label, tag and default are added in that order. The
 * type is built inside out, so a box is applied before the `Option` around it. Nothing is kept
 * between calls; a default that cannot be written as a literal comes back as a failure.
 */
#include "types/mapping.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "types/recursion.h"
#include "types/shape.h"

namespace quelt::gen {
namespace {

using FD = pb::FieldDescriptor;

// The paths start with `::`, so a module of the same name in the generated code cannot shadow
// them.
constexpr std::string_view kString = "::quelt::alloc::string::String";
constexpr std::string_view kVecBytes = "::quelt::alloc::vec::Vec<u8>";
constexpr std::string_view kBytes = "::quelt::bytes::Bytes";

std::string wrap(std::string_view outer, const std::string &inner) {
  return std::string(outer) + "<" + inner + ">";
}
std::string option(const std::string &t) { return wrap("::core::option::Option", t); }
std::string vec(const std::string &t) { return wrap("::quelt::alloc::vec::Vec", t); }
std::string boxed(const std::string &t) { return wrap("::quelt::alloc::boxed::Box", t); }

// How attributes and map texts name a scalar type, and the Rust type that stores its value. An
// enumeration is stored as its `i32` and named by its path.
struct Scalar {
  std::string_view word;
  std::string_view rust;
};

// Messages and groups give an empty pair, and an enumeration an empty word, since both need a path
// from `Names`. `value_of` and `map_plan` handle those types before they call this for a value.
Scalar scalar(FD::Type type) {
  switch (type) {
    // clang-format off
    case FD::TYPE_DOUBLE:   return {"double", "f64"};
    case FD::TYPE_FLOAT:    return {"float", "f32"};
    case FD::TYPE_INT64:    return {"int64", "i64"};
    case FD::TYPE_UINT64:   return {"uint64", "u64"};
    case FD::TYPE_INT32:    return {"int32", "i32"};
    case FD::TYPE_FIXED64:  return {"fixed64", "u64"};
    case FD::TYPE_FIXED32:  return {"fixed32", "u32"};
    case FD::TYPE_BOOL:     return {"bool", "bool"};
    case FD::TYPE_STRING:   return {"string", kString};
    case FD::TYPE_BYTES:    return {"bytes", kVecBytes};
    case FD::TYPE_UINT32:   return {"uint32", "u32"};
    case FD::TYPE_SFIXED32: return {"sfixed32", "i32"};
    case FD::TYPE_SFIXED64: return {"sfixed64", "i64"};
    case FD::TYPE_SINT32:   return {"sint32", "i32"};
    case FD::TYPE_SINT64:   return {"sint64", "i64"};
    case FD::TYPE_ENUM:     return {"", "i32"};
    // clang-format on
    case FD::TYPE_GROUP:
    case FD::TYPE_MESSAGE:
      break;
  }
  return {};
}

bool is_message(const FD *f) {
  return f->type() == FD::TYPE_MESSAGE || f->type() == FD::TYPE_GROUP;
}

// The shortest text that reads back as the same value of type T. T must stay the field's own type:
// the float 0.1 prints as `0.1`, but widened to double it would print as `0.10000000149011612`.
// NaN and the infinities get fixed words, and a NaN's sign is dropped.
template <typename T>
std::string shortest(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // `to_chars` writes no terminating zero, so the end comes from `result.ptr`.
  return std::string(buffer, result.ptr);
}

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    // `i` is below the size here, so the subtraction cannot wrap. A sequence cut off by the end of
    // the text is refused before its bytes are read.
    if (s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the last code point. C0 AF decodes to
    // 0x2F, below the 0x80 that a two-byte form must reach; ED A0 80 decodes to 0xD800, a
    // surrogate.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string hex_escape(unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
  return buffer;
}

// The result is plain printable ASCII, as a Rust byte string requires, whatever the input holds:
// the bytes 00 61 FF become `b"\x00a\xff"`.
std::string bytes_literal(std::string_view bytes) {
  std::string out = "b\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(ch);
    } else {
      out += hex_escape(c);
    }
  }
  return out + "\"";
}

// The `default = ...` item of a field with an explicit default.
Result<std::string> default_item(const FD *f, const Names &names) {
  std::string value;
  // Switches on the C++ type, so that int32, sint32 and sfixed32, for instance, share a case.
  switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32:
      value = std::to_string(f->default_value_int32());
      break;
    case FD::CPPTYPE_INT64:
      value = std::to_string(f->default_value_int64());
      break;
    case FD::CPPTYPE_UINT32:
      value = std::to_string(f->default_value_uint32());
      break;
    case FD::CPPTYPE_UINT64:
      value = std::to_string(f->default_value_uint64());
      break;
    case FD::CPPTYPE_DOUBLE:
      value = shortest(f->default_value_double());
      break;
    case FD::CPPTYPE_FLOAT:
      value = shortest(f->default_value_float());
      break;
    case FD::CPPTYPE_BOOL:
      value = f->default_value_bool() ? "true" : "false";
      break;
    case FD::CPPTYPE_ENUM:
      value = names.ident(Names::canonical(f->default_value_enum()));
      break;
    case FD::CPPTYPE_STRING:
      // Strings and bytes share this C++ type but not the literal: bytes may hold any value, while
      // a string must be valid UTF-8 or the field fails. Both return here because their literals
      // bring their own quotes.
      if (f->type() == FD::TYPE_BYTES)
        return "default = " + bytes_literal(f->default_value_string());
      {
        Result<std::string> literal = string_literal(f->default_value_string());
        if (!literal) return fail(literal.error());
        return "default = " + literal.value();
      }
    case FD::CPPTYPE_MESSAGE:
      return fail("a message field has no default value");
  }
  // Numbers, booleans and enumeration values are quoted, so a default of 7 gives `default = "7"`.
  return "default = \"" + value + "\"";
}

std::string tag_item(const FD *f) { return "tag = \"" + std::to_string(f->number()) + "\""; }

// The word that names the field's value type in an attribute, with the value's Rust type.
struct Value {
  // May hold more than one item, such as `message, boxed`.
  std::string word;
  std::string type;
};

Value value_of(const FD *f, const Scope &from, const Names &names, const Options &options) {
  switch (f->type()) {
    case FD::TYPE_ENUM:
      return {"enumeration = \"" + names.path(from, f->enum_type()) + "\"", "i32"};
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP: {
      std::string type = names.path(from, f->message_type());
      std::string word = f->type() == FD::TYPE_GROUP ? "group" : "message";
      // A repeated field never closes a cycle here, so its elements are not boxed. An optional
      // field `next` of type `Node` inside `Node` ends up as `Option<Box<Node>>`.
      if (closes_cycle(f)) {
        type = boxed(type);
        word += ", boxed";
      }
      return {word, type};
    }
    case FD::TYPE_BYTES:
      // `full_name` has no leading dot, but the option's paths are matched against names that do.
      if (any_path_matches(options.bytes, "." + f->full_name())) {
        return {"bytes = \"bytes\"", std::string(kBytes)};
      }
      return {"bytes", std::string(kVecBytes)};
    default:
      return {std::string(scalar(f->type()).word), std::string(scalar(f->type()).rust)};
  }
}

// Reads the key and value types from the map's entry message. A field `map<string, int32> counts =
// 3` gives `map = "string, int32", tag = "3"` and a `HashMap` from `String` to `i32`. Bytes values
// use `Vec<u8>` whatever `options.bytes` says.
FieldPlan map_plan(const FD *f, const Scope &from, const Names &names, const Options &options) {
  const FD *key = f->message_type()->map_key();
  const FD *value = f->message_type()->map_value();
  std::string value_word;
  std::string value_type;
  switch (value->type()) {
    case FD::TYPE_ENUM:
      // Parentheses rather than quotes around the path, because this word goes inside the quoted
      // text of the `map` item.
      value_word = "enumeration(" + names.path(from, value->enum_type()) + ")";
      value_type = "i32";
      break;
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP:
      value_word = "message";
      value_type = names.path(from, value->message_type());
      break;
    default:
      value_word = scalar(value->type()).word;
      value_type = scalar(value->type()).rust;
  }
  const bool ordered = any_path_matches(options.btree_map, "." + f->full_name());
  const std::string key_type(scalar(key->type()).rust);
  return FieldPlan{
      std::string(ordered ? "btree_map" : "map") + " = \"" + std::string(scalar(key->type()).word) +
          ", " + value_word + "\", " + tag_item(f),
      std::string(ordered ? "::quelt::alloc::collections::BTreeMap"
                          : "::std::collections::HashMap") +
          "<" + key_type + ", " + value_type + ">",
  };
}

}  // namespace

Result<std::string> string_literal(std::string_view text) {
  if (!valid_utf8(text)) return fail("the text is not valid UTF-8");
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[12];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
          out += buffer;
        } else {
          out.push_back(ch);
        }
    }
  }
  return out + "\"";
}

Result<FieldPlan> map_field(const FD *f, const Scope &from, const Names &names,
                            const Options &options) {
  const Shape shape = shape_of(f);
  // Must come before `value_of`: a map field is a repeated message underneath, and would otherwise
  // be described by its entry type.
  if (shape == Shape::Map) return map_plan(f, from, names, options);

  Value value = value_of(f, from, names, options);
  std::string items = value.word;
  std::string type = value.type;
  switch (shape) {
    case Shape::Implicit:
    case Shape::Variant:
      break;
    case Shape::Optional:
      // For a message, the `Option` shows in the type alone and the attribute gets no `optional`
      // item.
      if (!is_message(f)) items += ", optional";
      type = option(type);
      break;
    case Shape::Required:
      items += ", required";
      break;
    case Shape::Repeated:
      items += ", repeated";
      // Written just for fields that could be packed but are not. A proto2 `repeated int32 ids =
      // 4` gives `int32, repeated, packed = "false", tag = "4"`; strings and messages cannot be
      // packed and get no such item.
      if (f->is_packable() && !f->is_packed()) items += ", packed = \"false\"";
      type = vec(type);
      break;
    // Returned above; the case keeps the switch complete.
    case Shape::Map:
      break;
  }
  items += ", " + tag_item(f);
  if (f->has_default_value()) {
    Result<std::string> item = default_item(f, names);
    if (!item) return fail("its default value has no Rust form: " + item.error());
    items += ", " + item.value();
  }
  return FieldPlan{std::move(items), std::move(type)};
}

}  // namespace quelt::gen
