/*
 * Flattens services and their methods into lines of tab-separated text. The helpers append to one
 * string and put a tab before each value, and comments() also ends the line, so it must be the
 * last call of a record. The order of the calls fixes the position of each field.
 */
#include "plugin/service_records.h"

#include <string_view>

#include "emit/docs.h"

namespace quelt::gen {
namespace {

// Empty text still adds its tab, so later fields keep their positions. Backslashes are escaped as
// well, so that a literal `\t` in the text differs from an escaped tab.
void field(std::string &out, std::string_view text) {
  out.push_back('\t');
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
}

void flag(std::string &out, bool set) { out += set ? "\t1" : "\t0"; }

void hex(std::string &out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('\t');
  for (const char c : bytes) {
    // A negative char would give an index outside the table. As unsigned, byte 0x0f gives `0f`.
    const auto u = static_cast<unsigned char>(c);
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 0xf]);
  }
}

void comments(std::string &out, const CommentParts &c) {
  field(out, c.leading);
  field(out, c.trailing);
  std::string doc;
  for (const std::string &line : doc_lines(c.joined())) {
    if (!doc.empty()) doc += "\n";
    doc += line;
  }
  field(out, doc);
  // These come last because their number varies, while the fields before them are fixed.
  for (const std::string &detached : c.leading_detached) field(out, detached);
  out.push_back('\n');
}

}  // namespace

std::string service_records(const std::vector<ServiceItem> &services) {
  std::string out;
  for (const ServiceItem &s : services) {
    out += "service";
    field(out, s.ident);
    field(out, s.proto.name);
    field(out, s.proto.package);
    flag(out, s.deprecated);
    hex(out, s.options);
    comments(out, s.comments);
    for (const MethodItem &m : s.methods) {
      out += "method";
      for (const std::string *text : {&m.ident, &m.proto_name, &m.input_type, &m.output_type,
                                      &m.input_proto_type, &m.output_proto_type}) {
        field(out, *text);
      }
      flag(out, m.client_streaming);
      flag(out, m.server_streaming);
      flag(out, m.deprecated);
      hex(out, m.options);
      comments(out, m.comments);
    }
  }
  return out;
}

}  // namespace quelt::gen
