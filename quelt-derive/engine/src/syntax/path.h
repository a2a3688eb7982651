// Paths: `a::Color`, `::core::option::Option<T>`, `Vec::<u8>`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "syntax/cursor.h"
#include "syntax/token.h"

namespace quelt {

struct PathSegment {
  TokenTree ident;
  // The generic arguments as written, `::` turbofish and angle brackets included; empty if none.
  TokenStream arguments;
};

struct Path {
  bool leading_colon = false;
  std::vector<PathSegment> segments;
  // The path's tokens as written (copied input tokens keep their spans).
  TokenStream tokens;

  // Exactly the single identifier `name`: no leading `::`, one segment, no arguments.
  bool is_ident(std::string_view name) const;
  // Source text in canonical spacing, e.g. `a::Color`, `Vec<u8>`.
  std::string to_string() const;
};

// Reads a path at the cursor: an optional leading `::`, then segments separated by `::`, each an
// identifier (keywords `self`, `super`, `crate`, `Self` allowed) with optional generic arguments
// (`<...>` or `::<...>`). Fails if the cursor does not start with a path.
Result<Path> parse_path(Cursor &cursor);

// Parses the whole text as one path ("a::Color"); anything left over is an error.
Result<Path> parse_path_str(std::string_view text);

// Reads the path of an attribute item: `::`-separated identifiers, where keywords count as
// identifiers (`#[quelt(type)]`) and generic arguments are not allowed.
Result<Path> parse_meta_path(Cursor &cursor);

// Rust's strict and reserved keywords (`fn`, `struct`, `self`, `abstract`, ...), which can not
// name an item or a field unless written raw.
bool is_keyword(std::string_view word);

// A token as messages quote it: its text, or a group's opening delimiter (`{`).
std::string describe_token(const TokenTree &token);

// Whether the tokens `ahead` places on from `cursor` are `::` (a joint `:`, then `:`).
bool at_path_separator(const Cursor &cursor, size_t ahead = 0);

}  // namespace quelt
