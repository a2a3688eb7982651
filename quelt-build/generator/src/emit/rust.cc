#include "emit/rust.h"

#include <array>
#include <map>
#include <string_view>

#include "emit/docs.h"
#include "emit/writer.h"

namespace quelt::gen {
namespace {

constexpr auto kMessageDerives = std::to_array<std::string_view>(
    {"::core::clone::Clone", "::core::cmp::PartialEq", "::quelt::Message"});
constexpr auto kOneofDerives = std::to_array<std::string_view>(
    {"::core::clone::Clone", "::core::cmp::PartialEq", "::quelt::Oneof"});
constexpr auto kEnumDerives = std::to_array<std::string_view>({
    "::core::clone::Clone",
    "::core::marker::Copy",
    "::core::fmt::Debug",
    "::core::cmp::PartialEq",
    "::core::cmp::Eq",
    "::core::hash::Hash",
    "::core::cmp::PartialOrd",
    "::core::cmp::Ord",
    "::quelt::Enumeration",
});

void head(Writer &w, const ItemHead &h) {
  for (const std::string &l : doc_lines(h.comment)) w.line("///" + l);
  for (const std::string &a : h.attributes) w.line(a);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// `#[derive(...)]`, with `::quelt::Reflect` last when the type reflects.
template <size_t N>
void derives(Writer &w, const std::array<std::string_view, N> &list, bool reflect) {
  std::vector<std::string_view> entries(list.begin(), list.end());
  if (reflect) entries.emplace_back("::quelt::Reflect");
  w.list_attribute("derive", entries);
}

void reflect_attribute(Writer &w, const std::string &items) {
  if (!items.empty()) w.line("#[reflect(" + items + ")]");
}

// A message's or enumeration's full name, where the Rust name and no package would not say it.
// Protobuf names are identifiers and dots: nothing in them needs escaping.
void reflect_item(Writer &w, const std::string &ident, const ProtoName &proto) {
  std::string items;
  if (!proto.package.empty()) items = "package = " + quoted(proto.package);
  if (proto.name != ident) items += (items.empty() ? "name = " : ", name = ") + quoted(proto.name);
  reflect_attribute(w, items);
}

// A variant's protobuf name and the names of its aliases.
std::string reflect_value(const EnumItem &e, const EnumValueItem &v) {
  std::string items;
  if (v.proto_name != v.ident) items = "name = " + quoted(v.proto_name);
  for (const AliasItem &a : e.aliases) {
    if (a.target == v.ident)
      items += (items.empty() ? "alias = " : ", alias = ") + quoted(a.proto_name);
  }
  return items;
}

void field(Writer &w, const FieldItem &f) {
  head(w, f.head);
  w.line("#[quelt(" + f.quelt + ")]");
  reflect_attribute(w, f.reflect);
  w.line("pub " + f.ident + ": " + f.type + ",");
}

void variant(Writer &w, const FieldItem &v) {
  head(w, v.head);
  w.line("#[quelt(" + v.quelt + ")]");
  reflect_attribute(w, v.reflect);
  w.line(v.ident + "(" + v.type + "),");
}

void oneof(Writer &w, const OneofItem &o) {
  w.blank();
  head(w, o.head);
  derives(w, kOneofDerives, o.reflect);
  w.open("pub enum " + o.ident + " {");
  for (const FieldItem &v : o.variants) variant(w, v);
  w.close();
}

// Protobuf names are identifiers and dots: nothing in them needs escaping. A type that derives
// `quelt::Reflect` with a package gets its `Name` from that derive.
void name_impl(Writer &w, const std::string &ident, const ProtoName &proto, bool reflect) {
  if (reflect && !proto.package.empty()) return;
  w.blank();
  w.open("impl ::quelt::Name for " + ident + " {");
  w.line("const NAME: &'static str = " + quoted(proto.name) + ";");
  w.line("const PACKAGE: &'static str = " + quoted(proto.package) + ";");
  w.line("const FULL_NAME: &'static str = " + quoted(proto.full_name()) + ";");
  w.close();
}

void enumeration(Writer &w, const EnumItem &e) {
  w.blank();
  head(w, e.head);
  derives(w, kEnumDerives, e.reflect);
  if (e.reflect) reflect_item(w, e.ident, e.proto);
  w.line("#[repr(i32)]");
  w.open("pub enum " + e.ident + " {");
  for (const EnumValueItem &v : e.values) {
    head(w, v.head);
    if (e.reflect) reflect_attribute(w, reflect_value(e, v));
    w.line(v.ident + " = " + std::to_string(v.number) + ",");
  }
  w.close();
  w.blank();
  w.open("impl " + e.ident + " {");
  for (const AliasItem &a : e.aliases) {
    head(w, a.head);
    w.line("#[allow(non_upper_case_globals)]");
    w.line("pub const " + a.ident + ": " + e.ident + " = " + e.ident + "::" + a.target + ";");
  }
  w.line("/// The value's name in the .proto file.");
  w.open("pub fn as_str_name(&self) -> &'static str {");
  w.open("match self {");
  for (const EnumValueItem &v : e.values) {
    w.line(e.ident + "::" + v.ident + " => " + quoted(v.proto_name) + ",");
  }
  w.close();
  w.close();
  w.line("/// The value of this .proto name; an alias gives the first value of its number.");
  w.open("pub fn from_str_name(name: &str) -> ::core::option::Option<" + e.ident + "> {");
  w.open("match name {");
  for (const EnumValueItem &v : e.values) {
    w.line(quoted(v.proto_name) + " => ::core::option::Option::Some(" + e.ident + "::" + v.ident +
           "),");
  }
  for (const AliasItem &a : e.aliases) {
    w.line(quoted(a.proto_name) + " => ::core::option::Option::Some(" + e.ident + "::" + a.target +
           "),");
  }
  w.line("_ => ::core::option::Option::None,");
  w.close();
  w.close();
  w.close();
  name_impl(w, e.ident, e.proto, e.reflect);
}

void message(Writer &w, const MessageItem &m) {
  w.blank();
  head(w, m.head);
  derives(w, kMessageDerives, m.reflect);
  if (m.reflect) reflect_item(w, m.ident, m.proto);
  if (m.fields.empty()) {
    w.line("pub struct " + m.ident + " {}");
  } else {
    w.open("pub struct " + m.ident + " {");
    for (const FieldItem &f : m.fields) field(w, f);
    w.close();
  }
  name_impl(w, m.ident, m.proto, m.reflect);
  if (m.messages.empty() && m.enums.empty() && m.oneofs.empty()) return;
  w.blank();
  w.line("/// Nested message, enum and oneof types of `" + m.ident + "`.");
  if (m.module_inception) w.line("#[allow(clippy::module_inception)]");
  w.open("pub mod " + m.module + " {");
  for (const MessageItem &n : m.messages) message(w, n);
  for (const EnumItem &e : m.enums) enumeration(w, e);
  for (const OneofItem &o : m.oneofs) oneof(w, o);
  w.close();
}

// `bytes` as the lines of a byte string literal continued with `\` at each line end. Only
// letters, digits and punctuation stand for themselves: a continuation skips the next line's
// leading whitespace, so spaces are escaped too.
void byte_string(Writer &w, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7f && c != '"' && c != '\\') {
      line.push_back(c);
    } else {
      line += "\\x";
      line.push_back(kHex[u >> 4]);
      line.push_back(kHex[u & 0xf]);
    }
    if (line.size() >= 96) {
      w.line(line + "\\");
      line.clear();
    }
  }
  w.line(line + "\";");
}

void descriptor_set_const(Writer &w, std::string_view set) {
  w.blank();
  w.line("/// The encoded `google.protobuf.FileDescriptorSet` of this package's files and their");
  w.line("/// imports, comments included, as gRPC reflection serves it.");
  w.line("pub const FILE_DESCRIPTOR_SET: &[u8] = b\"\\");
  byte_string(w, set);
}

constexpr std::string_view kRegisterSignature =
    "pub fn register(registry: &mut ::quelt::reflect::TypeRegistry) {";

// `a::b::register(registry);` for the package module `a::b`.
std::string register_call(const std::vector<std::string> &scope) {
  std::string call;
  for (const std::string &segment : scope) call += segment + "::";
  return call + "register(registry);";
}

void register_fn(Writer &w, const RegistryItem &r) {
  w.blank();
  w.line(
      "/// Registers this package's messages, and the extensions it declares, in `registry`: what");
  w.line("/// JSON consults to print and parse an `Any` holding one of them, and the extensions.");
  if (!r.packages.empty()) {
    w.line("///");
    w.line("/// Also registers the packages of the modules below, each through its `register`.");
  }
  w.open(kRegisterSignature);
  if (r.messages.empty() && r.extensions.empty() && r.packages.empty()) w.line("let _ = registry;");
  for (const std::string &path : r.messages) w.line("registry.register::<" + path + ">();");
  for (const ExtensionItem &e : r.extensions) {
    w.open("registry.register_extension(");
    w.line(quoted(e.extendee) + ",");
    w.open("::quelt::reflect::FieldDescriptor::" + e.constructor + "(");
    w.line(std::to_string(e.number) + ",");
    w.line(quoted(e.full_name) + ",");
    w.line(quoted("[" + e.full_name + "]") + ",");  // the JSON key
    w.line(e.kind + ",");
    w.close("),");
    w.close(");");
  }
  for (const auto &scope : r.packages) w.line(register_call(scope));
  w.close();
}

struct ModuleNode {
  std::vector<std::string> files;
  std::map<std::string, ModuleNode> children;
};

// The protobuf packages whose files a module includes, as a doc line.
std::string module_doc(const ModuleNode &node) {
  if (node.files.empty()) return "/// Modules of nested protobuf packages.";
  std::string packages;
  for (const std::string &file : node.files) {
    if (!packages.empty()) packages += "`, `";
    packages += file.substr(0, file.size() - std::string_view(".rs").size());
  }
  return std::string(node.files.size() == 1 ? "/// Protobuf package `"
                                            : "/// Protobuf packages `") +
         packages + "`.";
}

void module_tree(Writer &w, const ModuleNode &node) {
  for (const std::string &file : node.files) w.line("include!(\"" + file + "\");");
  for (const auto &[name, child] : node.children) {
    w.line(module_doc(child));
    w.open("pub mod " + name + " {");
    module_tree(w, child);
    w.close();
  }
}

}  // namespace

std::string emit_include_file(const std::vector<PackageModule> &packages, bool register_all) {
  ModuleNode root;
  for (const PackageModule &package : packages) {
    ModuleNode *node = &root;
    for (const std::string &segment : package.scope) node = &node->children[segment];
    node->files.push_back(package.file);
  }
  Writer w;
  w.line("// @generated by protoc-gen-quelt. Do not edit.");
  module_tree(w, root);
  if (register_all) {
    w.line("/// Registers the messages and extensions of every package above in `registry`, each");
    w.line("/// through its module's `register`.");
    w.open(kRegisterSignature);
    if (packages.empty()) w.line("let _ = registry;");
    for (const PackageModule &package : packages) w.line(register_call(package.scope));
    w.close();
  }
  return w.text();
}

std::string emit_file(const PackageFile &file) {
  Writer w;
  std::string sources;
  for (const std::string &s : file.sources) {
    if (!sources.empty()) sources += ", ";
    sources += s;
  }
  w.line("// @generated by protoc-gen-quelt from " + sources + ". Do not edit.");
  for (const MessageItem &m : file.messages) message(w, m);
  for (const EnumItem &e : file.enums) enumeration(w, e);
  if (file.registry.present) register_fn(w, file.registry);
  if (!file.descriptor_set.empty()) descriptor_set_const(w, file.descriptor_set);
  return w.text();
}

}  // namespace quelt::gen
