// Small text helpers shared by the attribute readers.
#pragma once

#include <string_view>

namespace quelt {

// `text` without the white space around it, as Rust's `str::trim` removes it (Unicode
// White_Space, UTF-8 encoded), so that attribute strings read as a Rust user expects.
std::string_view trim_white_space(std::string_view text);

}  // namespace quelt
