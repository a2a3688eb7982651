// Rust spellings of protobuf names: word splitting, snake_case and UpperCamelCase, and keywords.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelt::gen {

// The words of a protobuf identifier: underscores separate words, and so does a case change
// (`fooBar`, `HTTPServer`, `Int32Value`). Digits stay with the word before them.
std::vector<std::string> split_words(std::string_view name);

// `fooBar` and `FOO_BAR` give `foo_bar`. A name that would begin with a digit gets a leading
// `_`; a name without letters or digits gives the empty string.
std::string to_snake_case(std::string_view name);

// `foo_bar` and `FOO_BAR` give `FooBar`; the same rules as `to_snake_case` otherwise.
std::string to_upper_camel(std::string_view name);

// True for every word that cannot be a plain identifier in any Rust edition, reserved words
// included.
bool is_keyword(std::string_view word);

// The identifier for `name` as Rust source: a keyword becomes a raw identifier (`r#type`), and
// the four keywords that cannot be raw (`self`, `super`, `crate`, `Self`) get a trailing `_`.
std::string escape_keyword(std::string_view name);

}  // namespace quelt::gen
