// A random schema: enumerations, oneofs and messages as the quelt derives take them, each field
// with the `#[quelt(...)]` items that declare it, spelled in one of the ways the attributes
// allow. Generated valid; the fuzz target spoils a copy (mutate.h) to reach the refusals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "declgen/choices.h"

namespace quelt::declgen {

enum class Ty : uint8_t {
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
  Enum,
};

struct ScalarType {
  Ty ty = Ty::Int32;
  int enumeration = -1;    // Ty::Enum: index into Schema::enums
  bool bytes_buf = false;  // Ty::Bytes held as quelt::bytes::Bytes
};

// One value as each side writes it.
struct Value {
  std::string rust;  // Rust expression of the stored type
  std::string text;  // protobuf text format: after `name: ` for a scalar, `{ ... }` for a message
  std::string key;  // identity of a scalar value (bit pattern for floats), to compare with defaults
};

enum class Kind : uint8_t { Scalar, Message, Group, Map, Oneof, UnknownFields };
enum class Label : uint8_t { Plain, Optional, Required, Repeated };

struct Default {
  std::string proto;  // the .proto default option's value
  Value value;
};

struct Field {
  std::string rust_name;   // as declared (`r#type`); empty for a positional field
  std::string proto_name;  // also the text-format name, except for groups (their type's name)
  Kind kind = Kind::Scalar;
  Label label = Label::Plain;
  ScalarType scalar;  // Scalar; a map's value unless map_message
  ScalarType key;     // Map
  bool btree = false;
  bool map_message = false;
  int message = -1;         // Message, Group, or a map's message value
  bool type_param = false;  // the message is the holder's type parameter `T`
  bool to_self = false;     // the message is the holder itself, written `Self`
  bool boxed = false;
  bool packed = false;  // a repeated numeric field written packed
  int oneof = -1;       // Oneof
  std::vector<uint32_t> tags;
  std::optional<Default> default_value;
  // The helper attributes: each inner vector is one `#[quelt(...)]` and holds its items.
  std::vector<std::vector<std::string>> attrs;
  bool doc = false;  // a doc comment above the attributes
};

enum class Style : uint8_t { Named, Tuple, Unit };

struct Message {
  std::string name;
  Style style = Style::Named;
  std::vector<Field> fields;
  int type_arg = -1;          // generic over `T`, which the schema instantiates with this message
  bool where_clause = false;  // T's bound written in a `where` clause
  bool const_param = false;   // an unused `const N: usize` parameter, instantiated with 3
  bool group_body = false;    // the body of exactly one group field (nested in the .proto)
  int parent = -1;            // group bodies: the message that holds the group field
};

struct Variant {
  std::string name;
  Field field;  // its tag is the variant's; no label
};

struct Oneof {
  std::string name;
  std::string proto_name;
  int owner = -1;  // the message that holds it
  std::vector<Variant> variants;
};

struct Enum {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> variants;
};

struct Schema {
  std::vector<Enum> enums;
  std::vector<Oneof> oneofs;
  std::vector<Message> messages;
};

struct Limits {
  size_t enums = 3;
  size_t messages = 6;
  size_t max_fields = 8;
};

// A schema every declaration of which the derives must take, and that compiles.
Schema generate(Choices &choices, const Limits &limits);

// Numeric types are packable and copy out of accessors.
bool is_numeric(Ty ty);
// The word of the type in attributes and .proto files (`enum` types answer "enumeration").
const char *type_word(Ty ty);

}  // namespace quelt::declgen
