/*
 * Builds Rust source text line by line at a tracked depth of four spaces a level; list attributes
 * go through the same line, open and close calls, so they follow the current indentation.
 */
#include "emit/writer.h"

namespace quelt::gen {
namespace {
constexpr size_t kWidth = 100;
}

void Writer::line(std::string_view text) {
  text_.append(static_cast<size_t>(depth_) * 4, ' ');
  text_.append(text);
  text_.push_back('\n');
}

void Writer::blank() {
  if (text_.empty() || text_.ends_with("\n\n") || text_.ends_with("{\n")) return;
  text_.push_back('\n');
}

void Writer::open(std::string_view text) {
  line(text);
  ++depth_;
}

void Writer::close(std::string_view text) {
  --depth_;
  line(text);
}

void Writer::list_attribute(std::string_view name, std::span<const std::string_view> entries) {
  std::string one = "#[" + std::string(name) + "(";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) one += ", ";
    one += entries[i];
  }
  one += ")]";
  // An attribute that comes to exactly 100 bytes with its indentation still stays on one line.
  if (static_cast<size_t>(depth_) * 4 + one.size() <= kWidth) {
    line(one);
    return;
  }
  open("#[" + std::string(name) + "(");
  for (const std::string_view entry : entries) line(std::string(entry) + ",");
  close(")]");
}

}  // namespace quelt::gen
