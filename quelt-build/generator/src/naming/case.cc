/*
 * Converts protobuf names to Rust spelling in two separate steps. The casing functions cut a name
 * into words with split_words and join them again in the wanted style; escape_keyword is left to
 * the callers and has to come after casing, because casing can itself produce a keyword, as `Type`
 * gives `type` in snake_case.
 */
#include "naming/case.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quelt::gen {
namespace {

// The cast matters because the cctype functions are undefined for most negative values, which a
// plain char may hold.
bool upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
char to_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char to_upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Every keyword of editions 2015 to 2024, strict and reserved.
constexpr auto kKeywords = std::to_array<std::string_view>({
    "Self",     "abstract", "as",     "async",   "await",    "become", "box",    "break", "const",
    "continue", "crate",    "do",     "dyn",     "else",     "enum",   "extern", "false", "final",
    "fn",       "for",      "gen",    "if",      "impl",     "in",     "let",    "loop",  "macro",
    "match",    "mod",      "move",   "mut",     "override", "priv",   "pub",    "ref",   "return",
    "self",     "static",   "struct", "super",   "trait",    "true",   "try",    "type",  "typeof",
    "unsafe",   "unsized",  "use",    "virtual", "where",    "while",  "yield",
});

std::string fix_leading_digit(std::string s) {
  if (!s.empty() && digit(s.front())) s.insert(s.begin(), '_');
  return s;
}

}  // namespace

std::vector<std::string> split_words(std::string_view name) {
  std::vector<std::string> words;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) words.push_back(std::move(current));
    current.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '_' || !(std::isalnum(static_cast<unsigned char>(c)) != 0)) {
      flush();
      continue;
    }
    // A capital starts a word after a lower-case letter or a digit, or when it follows a capital
    // and a lower-case letter comes next: in `HTTPServer` the cut falls before `S`, giving `HTTP`
    // and `Server`.
    if (upper(c) && !current.empty()) {
      const char prev = current.back();
      const bool next_lower = i + 1 < name.size() && lower(name[i + 1]);
      if (lower(prev) || digit(prev) || (upper(prev) && next_lower)) flush();
    }
    current.push_back(c);
  }
  flush();
  return words;
}

std::string to_snake_case(std::string_view name) {
  std::string out;
  for (const std::string &word : split_words(name)) {
    if (!out.empty()) out.push_back('_');
    for (const char c : word) out.push_back(to_lower(c));
  }
  return fix_leading_digit(std::move(out));
}

std::string to_upper_camel(std::string_view name) {
  std::string out;
  for (const std::string &word : split_words(name)) {
    // split_words gives no empty words, so there is a first character to take. `HTTPServer`
    // becomes `HttpServer`.
    out.push_back(to_upper(word.front()));
    for (size_t i = 1; i < word.size(); ++i) out.push_back(to_lower(word[i]));
  }
  return fix_leading_digit(std::move(out));
}

bool is_keyword(std::string_view word) {
  return std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
}

std::string escape_keyword(std::string_view name) {
  // These four are in the keyword table too, so they must be caught before the raw form is chosen.
  if (name == "self" || name == "super" || name == "crate" || name == "Self") {
    return std::string(name) + "_";
  }
  if (is_keyword(name)) return "r#" + std::string(name);
  return std::string(name);
}

}  // namespace quelt::gen
