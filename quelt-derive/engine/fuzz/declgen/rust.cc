/*
 * Prints a schema as Rust declarations, one item per enum, oneof and message. rust_items gives the
 * bare items, which is what spoil edits, and rust_source puts the derive line in front of each.
 * Field types and attributes go through rust_type and rust_attrs for messages and oneofs alike;
 * the quelt attributes are copied as they stand in the schema, while the reflect ones are worked
 * out here so that names match those in the proto file.
 */
#include "declgen/rust.h"

#include "declgen/values.h"

namespace quelt::declgen {

namespace {

std::string option(const std::string &t) { return "::std::option::Option<" + t + ">"; }
std::string vec(const std::string &t) { return "::std::vec::Vec<" + t + ">"; }

std::string labelled(Label label, const std::string &t) {
  switch (label) {
    case Label::Optional:
      return option(t);
    case Label::Repeated:
      return vec(t);
    default:
      return t;
  }
}

// What the derives need of a message's type parameter `T`.
constexpr const char *kBound =
    "::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + "
    "::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq";

// The Rust type of a field, or of a oneof variant's value.
std::string rust_type(const Schema &schema, const Field &field);
// One field's helper attributes and doc comment, each line indented by `indent`.
std::string rust_attrs(const Field &field, const std::string &indent);

// `where` tells the caller to print kWhere itself, since its place depends on the struct's style.
// With T, a const parameter and a where clause the result is `<T, const N: usize>`; without the
// clause T carries its bounds inline.
std::string generics(const Schema &schema, const Message &m, bool &where) {
  where = false;
  if (m.type_arg < 0 && !m.const_param) return "";
  std::string out = "<";
  if (m.type_arg >= 0) {
    out += "T";
    if (!m.where_clause) out += std::string(": ") + kBound;
    where = m.where_clause;
  }
  if (m.const_param) out += std::string(m.type_arg >= 0 ? ", " : "") + "const N: usize";
  (void)schema;
  return out + ">";
}

const std::string kWhere = std::string(" where T: ") + kBound;

std::string lower(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The `#[reflect(name = ...)]` of a field whose protobuf name is not the one Reflect makes from
// its Rust name; empty when they agree.
std::string reflect_name(const Schema &schema, const Field &f, Style style,
                         const std::string &indent) {
  std::string name;
  if (f.kind == Kind::Oneof) {
    name = schema.oneofs[f.oneof].proto_name;
  } else if (f.kind == Kind::Group) {
    name = lower(schema.messages[f.message].name);  // protoc names a group's field so
  } else if (style == Style::Tuple && f.kind != Kind::UnknownFields) {
    // Tuple fields have no Rust name to start from, so the protobuf name is written out.
    name = f.proto_name;
  }
  return name.empty() ? "" : indent + "#[reflect(name = \"" + name + "\")]\n";
}

std::string message_item(const Schema &schema, const Message &m, const std::string &package) {
  bool where = false;
  std::string head = "#[reflect(package = \"" + package + "\"";
  if (m.group_body) head += ", name = \"" + schema.messages[m.parent].name + "." + m.name + "\"";
  head += ")]\npub struct " + m.name + generics(schema, m, where);
  switch (m.style) {
    case Style::Unit:
      return head + ";\n";
    case Style::Tuple: {
      std::string out = head + "(\n";
      for (const Field &f : m.fields) {
        out += reflect_name(schema, f, m.style, "    ") + rust_attrs(f, "    ") + "    pub " +
               rust_type(schema, f) + ",\n";
      }
      // Rust wants a tuple struct's where clause after the parentheses, but a braced struct's
      // before the brace.
      return out + ")" + (where ? kWhere : "") + ";\n";
    }
    case Style::Named: {
      std::string out = head + (where ? kWhere : "") + " {\n";
      for (const Field &f : m.fields) {
        out += reflect_name(schema, f, m.style, "    ") + rust_attrs(f, "    ") + "    pub " +
               f.rust_name + ": " + rust_type(schema, f) + ",\n";
      }
      return out + "}\n";
    }
  }
  return "";
}

std::string oneof_item(const Schema &schema, const Oneof &o) {
  std::string out = "pub enum " + o.name + " {\n";
  for (const Variant &v : o.variants) {
    out += "    #[reflect(name = \"" + v.field.proto_name + "\")]\n" + rust_attrs(v.field, "    ") +
           "    " + v.name + "(" + rust_type(schema, v.field) + "),\n";
  }
  return out + "}\n";
}

std::string enum_item(const Enum &e, const std::string &package) {
  std::string out = "#[reflect(package = \"" + package + "\")]\npub enum " + e.name + " {\n";
  for (const auto &[name, value] : e.variants) {
    out += "    #[reflect(name = \"" + e.name + "_" + name + "\")]\n";
    // enum_spoiled in mutate.cc looks for this layout, with its four spaces, ` = ` and comma, and
    // for attribute lines that begin with four spaces and `#`. Change both together.
    out += "    " + name + " = " + std::to_string(value) + ",\n";
  }
  return out + "}\n";
}

// Indexed by the value of Derive, so the order here must stay Message, Enumeration, Oneof. Reflect
// has no entry of its own because each line already includes it.
constexpr const char *kDerives[] = {
    "#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]\n",
    ("#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,\n"
     "         ::quelt::Reflect)]\n"),
    "#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]\n",
};

std::string rust_type(const Schema &schema, const Field &f) {
  switch (f.kind) {
    case Kind::Scalar:
      return labelled(f.label, rust_scalar_type(f.scalar));
    case Kind::Message:
    case Kind::Group: {
      // A type parameter wins over Self, and Self over the name. The box goes on before the label,
      // which gives `Option<Box<M>>` and not `Box<Option<M>>`.
      std::string t = f.type_param ? "T" : f.to_self ? "Self" : schema.messages[f.message].name;
      if (f.boxed) t = "::std::boxed::Box<" + t + ">";
      return labelled(f.label, t);
    }
    case Kind::Map: {
      const std::string value = f.map_message
                                    ? (f.to_self ? "Self" : schema.messages[f.message].name)
                                    : rust_scalar_type(f.scalar);
      return std::string(f.btree ? "::std::collections::BTreeMap<"
                                 : "::std::collections::HashMap<") +
             rust_scalar_type(f.key) + ", " + value + ">";
    }
    case Kind::Oneof:
      // Option because a oneof may have no variant set, whatever the field's label says.
      return option(schema.oneofs[f.oneof].name);
    case Kind::UnknownFields:
      return "::quelt::UnknownFields";
  }
  return "";
}

std::string rust_attrs(const Field &f, const std::string &indent) {
  std::string out;
  if (f.doc) out += indent + "/// A field.\n";
  // One attribute per inner list: a list of `int32` and `tag = 1` followed by a list of `optional`
  // prints as `#[quelt(int32, tag = 1)]` and then `#[quelt(optional)]`.
  for (const std::vector<std::string> &attr : f.attrs) {
    out += indent + "#[quelt(";
    for (size_t i = 0; i < attr.size(); ++i) out += (i ? ", " : "") + attr[i];
    out += ")]\n";
  }
  return out;
}

}  // namespace

// The order enums, oneofs, messages is a contract: Spoiler in mutate.cc works out item indexes
// from it. The number stored in an item is its index within its own list, not in the result.
std::vector<Item> rust_items(const Schema &schema, const std::string &package) {
  std::vector<Item> items;
  for (size_t i = 0; i < schema.enums.size(); ++i) {
    items.push_back(
        {Derive::Enumeration, static_cast<int>(i), enum_item(schema.enums[i], package)});
  }
  for (size_t i = 0; i < schema.oneofs.size(); ++i) {
    items.push_back({Derive::Oneof, static_cast<int>(i), oneof_item(schema, schema.oneofs[i])});
  }
  for (size_t i = 0; i < schema.messages.size(); ++i) {
    items.push_back(
        {Derive::Message, static_cast<int>(i), message_item(schema, schema.messages[i], package)});
  }
  return items;
}

std::string rust_source(const Schema &schema, const std::string &package) {
  std::string out;
  for (const Item &item : rust_items(schema, package)) {
    out += "\n" + std::string(kDerives[static_cast<int>(item.derive)]) + item.text;
  }
  return out;
}

}  // namespace quelt::declgen
