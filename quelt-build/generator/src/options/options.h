// The generator's options: the `--quelt_opt` parameter of protoc, or what quelt-build's Config
// passes on. Items are separated by commas; `\,` is a comma inside an item and `\\` a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace quelt::gen {

// An attribute written in front of every type (or field) under `path`.
struct AttributeRule {
  std::string path;
  std::string attribute;
};

// Types under the protobuf prefix `proto_path` are not generated but named under `rust_path`.
struct ExternPath {
  std::string proto_path;
  std::string rust_path;
};

struct Options {
  std::vector<std::string> bytes;           // bytes=PATH: `::quelt::bytes::Bytes` containers
  std::vector<std::string> btree_map;       // btree_map=PATH: ordered maps
  std::vector<std::string> unknown_fields;  // unknown_fields=PATH: messages keep unknown fields
  std::vector<AttributeRule> type_attributes;
  std::vector<AttributeRule> field_attributes;
  std::vector<ExternPath> extern_paths;  // the well-known types' entry comes last
  bool compile_well_known_types = false;
  std::string include_file;  // include_file=NAME: a file that nests every package in its module
  bool file_descriptor_set = false;  // file_descriptor_set: each package embeds its descriptors
  // services: hand every service to quelt-build's service generator instead of skipping it.
  bool services = false;
  // json: every type also derives `quelt::Reflect`, with its protobuf names (JSON, text format).
  bool json = false;
  // check_imports: a type named by the generated code whose file is neither generated in this
  // run nor under an extern path fails the run (quelt-build, which compiles all of a build's
  // files at once, sets it).
  bool check_imports = false;
};

// Reads the parameter. Fails on an unknown item, a missing value or a malformed path, naming
// the item.
Result<Options> parse_options(std::string_view parameter);

// Whether the fully qualified protobuf name `name` (`.pkg.Msg.field`) lies under `prefix`:
// `.` covers everything, `.pkg.Msg` covers `.pkg.Msg` and `.pkg.Msg.field` but not `.pkg.Msgs`.
bool path_matches(std::string_view prefix, std::string_view name);

// Whether any prefix of `prefixes` covers `name`.
bool any_path_matches(const std::vector<std::string> &prefixes, std::string_view name);

}  // namespace quelt::gen
