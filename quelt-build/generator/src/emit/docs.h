// Comments of a .proto file as the lines of a Rust doc comment. Code blocks become `text`
// blocks, so rustdoc shows them but never compiles or runs them as doctests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelt::gen {

// The lines to write after `///`, each with its own leading space (or empty). `comment` is a
// comment as protoc reports it: lines separated by `\n`, the `//` markers removed.
std::vector<std::string> doc_lines(std::string_view comment);

}  // namespace quelt::gen
