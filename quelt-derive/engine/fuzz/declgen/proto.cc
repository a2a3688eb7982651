/*
 * Prints a schema as proto2 text. proto_file writes the enums and then the messages that are not
 * group bodies; body and field call each other to reach groups, whose messages are printed in
 * place inside their holder. Types are looked up by index in the schema, and tags must already be
 * filled in, since they are copied and not assigned here.
 */
#include "declgen/proto.h"

namespace quelt::declgen {

namespace {

std::string scalar_type(const Schema &schema, const ScalarType &t) {
  return t.ty == Ty::Enum ? schema.enums[t.enumeration].name : type_word(t.ty);
}

const char *label_word(Label label) {
  switch (label) {
    case Label::Required:
      return "required ";
    case Label::Repeated:
      return "repeated ";
    default:
      return "optional ";
  }
}

std::string body(const Schema &schema, const Message &m, const std::string &indent);

// One field; `label` is false inside a oneof.
std::string field(const Schema &schema, const Field &f, bool label, const std::string &indent) {
  const std::string tag = f.tags.empty() ? "" : std::to_string(f.tags[0]);
  const std::string head = indent + (label ? label_word(f.label) : "");
  switch (f.kind) {
    case Kind::Scalar: {
      std::string options;
      if (f.packed) options = "packed = true";
      // Replaces a packed option instead of joining it: proto2 has packed for repeated fields and
      // defaults for singular ones.
      if (f.default_value && label) options = "default = " + f.default_value->proto;
      return head + scalar_type(schema, f.scalar) + " " + f.proto_name + " = " + tag +
             (options.empty() ? "" : " [" + options + "]") + ";\n";
    }
    case Kind::Message:
      return head + schema.messages[f.message].name + " " + f.proto_name + " = " + tag + ";\n";
    case Kind::Group: {
      const Message &g = schema.messages[f.message];
      return head + "group " + g.name + " = " + tag + " {\n" + body(schema, g, indent + "  ") +
             indent + "}\n";
    }
    case Kind::Map: {
      const std::string value =
          f.map_message ? schema.messages[f.message].name : scalar_type(schema, f.scalar);
      // Starts from the indent and not from head, because proto map fields take no label.
      return indent + "map<" + type_word(f.key.ty) + ", " + value + "> " + f.proto_name + " = " +
             tag + ";\n";
    }
    case Kind::Oneof: {
      const Oneof &o = schema.oneofs[f.oneof];
      std::string out = indent + "oneof " + o.proto_name + " {\n";
      for (const Variant &v : o.variants) out += field(schema, v.field, false, indent + "  ");
      return out + indent + "}\n";
    }
    case Kind::UnknownFields:
      return "";
  }
  return "";
}

std::string body(const Schema &schema, const Message &m, const std::string &indent) {
  std::string out;
  for (const Field &f : m.fields) out += field(schema, f, true, indent);
  return out;
}

}  // namespace

std::string proto_full_name(const Schema &schema, int message, const std::string &package) {
  const Message &m = schema.messages[message];
  // Climbs through the holders: group body G of message M in package p is p.M.G.
  if (m.group_body) return proto_full_name(schema, m.parent, package) + "." + m.name;
  return package + "." + m.name;
}

std::string proto_file(const Schema &schema, const std::string &package) {
  std::string out = "syntax = \"proto2\";\npackage " + package + ";\n";
  for (const Enum &e : schema.enums) {
    out += "\nenum " + e.name + " {\n";
    for (const auto &[name, value] : e.variants) {
      // Proto enum values live in the scope around their enum, so two enums with a variant A would
      // clash without the prefix. enum_item in rust.cc states the same name for Reflect.
      out += "  " + e.name + "_" + name + " = " + std::to_string(value) + ";\n";
    }
    out += "}\n";
  }
  for (const Message &m : schema.messages) {
    if (m.group_body) continue;
    out += "\nmessage " + m.name + " {\n" + body(schema, m, "  ") + "}\n";
  }
  return out;
}

}  // namespace quelt::declgen
