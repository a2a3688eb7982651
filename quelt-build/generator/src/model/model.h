// What one generated file holds, resolved down to Rust text pieces: the walk over the descriptors
// fills it (names, attributes and types already decided), emission only prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quelt::gen {

// What comes in front of every item: its doc comment (raw comment text) and attributes.
struct ItemHead {
  std::string comment;
  std::vector<std::string> attributes;  // whole attributes, `#[deprecated]`, user attributes
};

// A struct field or a oneof variant.
struct FieldItem {
  ItemHead head;
  std::string quelt;  // the items of `#[quelt(...)]`
  std::string ident;
  std::string type;
};

struct OneofItem {
  ItemHead head;
  std::string ident;
  std::vector<FieldItem> variants;
};

struct EnumValueItem {
  ItemHead head;
  std::string ident;
  std::string proto_name;  // as written in the .proto file: `KIND_LEAF`
  int32_t number = 0;
};

// A second name for a number that an earlier value has: an associated constant.
struct AliasItem {
  ItemHead head;
  std::string ident;
  std::string proto_name;
  std::string target;  // the variant's identifier
};

// A type's protobuf name: `Outer.Inner` in package `a.b`.
struct ProtoName {
  std::string name;  // from the package on, nested types dotted
  std::string package;
  std::string full_name() const { return package.empty() ? name : package + "." + name; }
};

struct EnumItem {
  ItemHead head;
  std::string ident;
  ProtoName proto;
  std::vector<EnumValueItem> values;
  std::vector<AliasItem> aliases;
};

struct MessageItem {
  ItemHead head;
  std::string ident;
  ProtoName proto;
  std::vector<FieldItem> fields;
  // The module of nested types, written when one of the lists below is not empty.
  std::string module;
  bool module_inception = false;  // the module has the name of the module around it
  std::vector<MessageItem> messages;
  std::vector<EnumItem> enums;
  std::vector<OneofItem> oneofs;
};

// One generated file: the types of one protobuf package.
struct PackageFile {
  std::string name;                  // `a.b.rs`, `_.rs` for files without a package
  std::vector<std::string> sources;  // the .proto files it comes from
  std::vector<MessageItem> messages;
  std::vector<EnumItem> enums;
};

}  // namespace quelt::gen
