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
  std::string quelt;    // the items of `#[quelt(...)]`
  std::string reflect;  // the items of `#[reflect(...)]`, none when the defaults say it
  std::string ident;
  std::string type;
};

struct OneofItem {
  ItemHead head;
  std::string ident;
  bool reflect = false;  // derives `quelt::Reflect`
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
  bool reflect = false;  // derives `quelt::Reflect`
  std::vector<EnumValueItem> values;
  std::vector<AliasItem> aliases;
};

struct MessageItem {
  ItemHead head;
  std::string ident;
  ProtoName proto;
  bool reflect = false;  // derives `quelt::Reflect`
  std::vector<FieldItem> fields;
  // The module of nested types, written when one of the lists below is not empty.
  std::string module;
  bool module_inception = false;  // the module has the name of the module around it
  std::vector<MessageItem> messages;
  std::vector<EnumItem> enums;
  std::vector<OneofItem> oneofs;
};

// A comment as protoc keeps it, for a service generator: the raw text of each part.
struct CommentParts {
  std::vector<std::string> leading_detached;
  std::string leading;
  std::string trailing;
  // Leading and trailing, as a doc comment says them.
  std::string joined() const {
    if (leading.empty() || trailing.empty()) return leading + trailing;
    return leading + "\n" + trailing;
  }
};

// What a service generator learns of an RPC method.
struct MethodItem {
  CommentParts comments;
  std::string ident;       // snake_case, keywords escaped: `say_hello`
  std::string proto_name;  // `SayHello`
  std::string input_type;  // Rust paths as seen from the package's module
  std::string output_type;
  std::string input_proto_type;  // `.acme.v1.HelloRequest`
  std::string output_proto_type;
  bool client_streaming = false;
  bool server_streaming = false;
  bool deprecated = false;
  std::string options;  // the encoded `google.protobuf.MethodOptions`
};

struct ServiceItem {
  CommentParts comments;
  std::string ident;  // UpperCamelCase: `Greeter`
  ProtoName proto;
  bool deprecated = false;
  std::string options;  // the encoded `google.protobuf.ServiceOptions`
  std::vector<MethodItem> methods;
};

// An extension of a message, described for the formats (it has no accessor: quelt keeps it with
// the extended message's unknown fields).
struct ExtensionItem {
  std::string extendee;     // the extended message's full name: `acme.Order`
  std::string constructor;  // `optional` or `repeated`, `::quelt::reflect::FieldDescriptor`'s
  int number = 0;
  std::string full_name;  // `acme.priority`
  std::string kind;       // a `::quelt::reflect::Kind` expression
};

// What a package's `register` function puts into a `quelt::reflect::TypeRegistry`; written with
// the option `json`, when the types reflect.
struct RegistryItem {
  bool present = false;
  std::vector<std::string> messages;  // Rust paths from the package's module, nested ones too
  std::vector<ExtensionItem> extensions;
  // The modules of other packages whose `register` this one calls: for the file without a
  // package, which stands in the include file's top module.
  std::vector<std::vector<std::string>> packages;
};

// One generated file: the types of one protobuf package.
struct PackageFile {
  std::string name;                  // `a.b.rs`, `_.rs` for files without a package
  std::vector<std::string> sources;  // the .proto files it comes from
  std::vector<MessageItem> messages;
  std::vector<EnumItem> enums;
  std::string descriptor_set;         // encoded, to embed; empty when not asked for
  std::vector<ServiceItem> services;  // for quelt-build's service generator, when asked for
  RegistryItem registry;
};

}  // namespace quelt::gen
