/*
 * Turns the generator's parameter string into `Options`. The string is cut into items at unescaped
 * commas, and each item is split at its first `=` into key and value, checked, and stored; the
 * first bad item ends the parse with an error. Default extern paths are added after the user's
 * own. The path matching used to apply the stored prefixes to protobuf names is here too.
 */
#include "options/options.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

namespace quelt::gen {
namespace {

// The items of the parameter, with escapes resolved.
std::vector<std::string> split_items(std::string_view parameter) {
  std::vector<std::string> items;
  std::string current;
  for (size_t i = 0; i < parameter.size(); ++i) {
    const char c = parameter[i];
    // Only `\,` and `\\` are escapes; a backslash before anything else, or at the very end, is
    // kept. An attribute with a comma is thus written `#[derive(Eq\, Hash)]`.
    if (c == '\\' && i + 1 < parameter.size() &&
        (parameter[i + 1] == ',' || parameter[i + 1] == '\\')) {
      current.push_back(parameter[++i]);
    } else if (c == ',') {
      items.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The last item has no comma after it. An empty parameter therefore yields one empty item, which
  // `parse_options` skips.
  items.push_back(std::move(current));
  return items;
}

// The cast matters because `isalnum` is undefined for negative `char` values.
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// `.`, or `.` followed by dot-separated protobuf identifiers.
Status check_proto_path(std::string_view item, std::string_view path) {
  auto bad = [&] {
    return fail("invalid path `" + std::string(path) + "` in option `" + std::string(item) +
                "`: expected `.` or a fully qualified name such as `.pkg.Message`");
  };
  if (path == ".") return ok_status();
  if (path.empty() || path.front() != '.') return bad();
  // True while the current segment has no character yet, which is how `.a..b` and `.a.` are
  // refused.
  bool segment_start = true;
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '.') {
      if (segment_start) return bad();
      segment_start = true;
    } else if (ident_char(path[i])) {
      segment_start = false;
    } else {
      return bad();
    }
  }
  if (segment_start) return bad();
  return ok_status();
}

// `::a::b` or `crate::a::b`: where extern types live.
Status check_rust_path(std::string_view item, std::string_view path) {
  // The path is pasted unchanged into code of any module, so a relative one would mean something
  // different in each.
  const bool absolute = path.starts_with("::") || path.starts_with("crate::") || path == "crate";
  if (!absolute) {
    return fail("invalid Rust path `" + std::string(path) + "` in option `" + std::string(item) +
                "`: expected an absolute path such as `::my_crate::protos`");
  }
  return ok_status();
}

// `value` split at its first `=` into a path and the rest.
std::optional<std::pair<std::string, std::string>> split_pair(std::string_view value) {
  // Only the first `=` separates, so an attribute may contain more: `.a.M=#[doc = "x"]` splits
  // after `.a.M`.
  const size_t eq = value.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(value.substr(0, eq)), std::string(value.substr(eq + 1)));
}

}  // namespace

// Matches whole segments: `.a.b` covers `.a.b` and `.a.b.C` but not `.a.bc`. `.` needs its own
// case, since the boundary test below would fail for `.a`.
bool path_matches(std::string_view prefix, std::string_view name) {
  if (prefix == ".") return true;
  if (!name.starts_with(prefix)) return false;
  return name.size() == prefix.size() || name[prefix.size()] == '.';
}

bool any_path_matches(const std::vector<std::string> &prefixes, std::string_view name) {
  for (const std::string &prefix : prefixes) {
    if (path_matches(prefix, name)) return true;
  }
  return false;
}

Result<Options> parse_options(std::string_view parameter) {
  Options options;
  for (const std::string &item : split_items(parameter)) {
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    // Without `=`, `eq` is npos and `substr` takes the whole item as the key.
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    const bool has_value = eq != std::string::npos;

    static constexpr std::string_view kKnown[] = {"bytes",
                                                  "btree_map",
                                                  "unknown_fields",
                                                  "type_attribute",
                                                  "field_attribute",
                                                  "extern_path",
                                                  "compile_well_known_types",
                                                  "include_file",
                                                  "file_descriptor_set",
                                                  "services",
                                                  "json",
                                                  "check_imports"};
    // The last branch below takes every key not handled before it as `extern_path`, so a new
    // option needs both an entry here and a branch of its own.
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
      return fail("unknown option `" + key + "`");
    }
    if (key == "compile_well_known_types" || key == "file_descriptor_set" || key == "services" ||
        key == "json" || key == "check_imports") {
      // `json=` is refused too: the presence of `=` counts, not the text after it.
      if (has_value) return fail(concat("option `", key, "` takes no value"));
      (key == "compile_well_known_types" ? options.compile_well_known_types
       : key == "file_descriptor_set"    ? options.file_descriptor_set
       : key == "services"               ? options.services
       : key == "json"                   ? options.json
                                         : options.check_imports) = true;
      continue;
    }
    if (!has_value) return fail(concat("option `", key, "` needs a value (`", key, "=...`)"));

    if (key == "include_file") {
      // Separators, `.` and `..` are refused so that the value names a file and not a directory or
      // a path. If the option is repeated, the last value wins, whereas the list options
      // accumulate.
      if (value.empty() || value.find_first_of("/\\") != std::string::npos || value == "." ||
          value == "..") {
        return fail(concat("invalid file name `", value, "` in option `", item,
                           "`: expected a plain name such as `protos.rs`"));
      }
      options.include_file = value;
    } else if (key == "bytes" || key == "btree_map" || key == "unknown_fields") {
      if (Status s = check_proto_path(item, value); !s) return fail(s.error());
      // Has to be a reference, or the value would be appended to a copy.
      auto &list = key == "bytes"       ? options.bytes
                   : key == "btree_map" ? options.btree_map
                                        : options.unknown_fields;
      list.push_back(value);
    } else if (key == "type_attribute" || key == "field_attribute") {
      auto pair = split_pair(value);
      if (!pair) return fail(concat("option `", item, "` must be `", key, "=PATH=ATTRIBUTE`"));
      if (Status s = check_proto_path(item, pair->first); !s) return fail(s.error());
      // An inner attribute, `#![...]`, fails the first test.
      if (!pair->second.starts_with("#[") || !pair->second.ends_with("]")) {
        return fail(concat("invalid attribute `", pair->second, "` in option `", item,
                           "`: expected an outer attribute such as `#[derive(Eq)]`"));
      }
      auto &list = key == "type_attribute" ? options.type_attributes : options.field_attributes;
      list.push_back({std::move(pair->first), std::move(pair->second)});
    } else {  // extern_path
      auto pair = split_pair(value);
      if (!pair)
        return fail(concat("option `", item, "` must be `extern_path=PROTO_PATH=RUST_PATH`"));
      if (Status s = check_proto_path(item, pair->first); !s) return fail(s.error());
      if (Status s = check_rust_path(item, pair->second); !s) return fail(s.error());
      options.extern_paths.push_back({std::move(pair->first), std::move(pair->second)});
    }
  }
  // These come last so that a user's rule for the same path is found first. With the first one,
  // `.google.protobuf.Timestamp` becomes `::quelt_types::Timestamp`; the second has three segments
  // against two and so wins for `Option`.
  if (!options.compile_well_known_types) {
    options.extern_paths.push_back({".google.protobuf", "::quelt_types"});
    // quelt_types' root re-exports every well-known type but `Option` (type.proto), which a
    // glob import would let shadow the prelude's.
    options.extern_paths.push_back(
        {".google.protobuf.Option", "::quelt_types::google_protobuf::Option"});
  }
  return options;
}

}  // namespace quelt::gen
