// Indented lines of Rust source.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quelt::gen {

class Writer {
 public:
  void line(std::string_view text);  // one line at the current indentation
  void blank();                      // an empty line, never two in a row or at the start
  void open(std::string_view text);  // `text` and one level deeper, e.g. `pub struct A {`
  void close(std::string_view text = "}");
  // `#[name(a, b)]` on one line when it fits, else one entry a line.
  void list_attribute(std::string_view name, std::span<const std::string_view> entries);

  const std::string &text() const { return text_; }

 private:
  std::string text_;
  int depth_ = 0;
};

}  // namespace quelt::gen
