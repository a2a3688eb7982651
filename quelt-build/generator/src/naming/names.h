// The Rust name of every protobuf element: idents that the derives and the compiler accept,
// unique in their namespace (a clash gets trailing `_`s, deterministically by declaration order),
// and paths between modules. One package is one module; a message's nested types, enums and
// oneofs live in a snake_case module named after it.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "options/options.h"

namespace quelt::gen {

namespace pb = google::protobuf;

// A module, as the identifiers from the root that holds every package's module.
using Scope = std::vector<std::string>;

class Names {
 public:
  // `files`: every file whose elements may be named, the files to generate and their imports.
  Names(const std::vector<const pb::FileDescriptor *> &files, const Options &options);

  const std::string &ident(const pb::Descriptor *message) const;
  const std::string &module(const pb::Descriptor *message) const;
  const std::string &ident(const pb::EnumDescriptor *enumeration) const;
  const std::string &ident(const pb::EnumValueDescriptor *value) const;  // variant or alias
  const std::string &ident(const pb::OneofDescriptor *oneof) const;      // the oneof's enum
  const std::string &field(const pb::OneofDescriptor *oneof) const;      // the field holding it
  const std::string &field(const pb::FieldDescriptor *field) const;      // a field or a variant
  const std::string &unknown_fields(const pb::Descriptor *message) const;
  // A service's UpperCamelCase name shares the package's namespace with its types (a service
  // generator's code goes into the package's module); a method's snake_case name is unique in
  // its service.
  const std::string &ident(const pb::ServiceDescriptor *service) const;
  const std::string &ident(const pb::MethodDescriptor *method) const;

  // The value that an enum's variant for this number is named after (the first one declared);
  // later values with the same number are aliases.
  static const pb::EnumValueDescriptor *canonical(const pb::EnumValueDescriptor *value);

  Scope package_scope(std::string_view package) const;
  Scope scope_of(const pb::Descriptor *message) const;  // where its struct is
  Scope scope_of(const pb::EnumDescriptor *enumeration) const;
  Scope inner_scope(const pb::Descriptor *message) const;  // its module

  // How code in module `from` names the type: relative (`super::a::B`) or, for extern types,
  // absolute.
  std::string path(const Scope &from, const pb::Descriptor *message) const;
  std::string path(const Scope &from, const pb::EnumDescriptor *enumeration) const;

  // Whether the type is named through an extern path rather than generated.
  bool is_extern(const std::string &full_name) const;
  // The extern path that names the type or package, or null.
  const ExternPath *extern_for(const std::string &full_name) const;

 private:
  void name_package(const std::string &package, std::vector<const pb::FileDescriptor *> files,
                    const std::vector<std::string> &all_packages);
  void name_message(const pb::Descriptor *message);
  void name_fields(const pb::Descriptor *message);
  void name_enum(const pb::EnumDescriptor *enumeration);
  std::string type_path(const Scope &from, const Scope &scope, const std::string &ident,
                        const std::string &full_name, const pb::FileDescriptor *file) const;

  const Options &options_;
  std::unordered_map<const void *, std::string> idents_;
  std::unordered_map<const void *, std::string> modules_;   // messages' modules
  std::unordered_map<const void *, std::string> fields_;    // fields, oneofs' fields
  std::unordered_map<const void *, std::string> unknowns_;  // unknown-fields fields
};

}  // namespace quelt::gen
