// The schema as Rust declarations, one item at a time (as a derive receives it) or as a module.
#pragma once

#include <string>
#include <vector>

#include "declgen/schema.h"

namespace quelt::declgen {

// In the order of the C entry's kinds; no item is of Reflect's alone.
enum class Derive : uint8_t { Message, Enumeration, Oneof, Reflect };

struct Item {
  Derive derive;
  int index;         // into the schema's list for its derive
  std::string text;  // the item without its derive attribute, as the compiler hands it over
};

// `package` is the protobuf package that the items' Reflect descriptions name.
std::vector<Item> rust_items(const Schema &schema, const std::string &package);

// Every item with its derive attributes (Reflect included), for a module that shadows the
// prelude's names.
std::string rust_source(const Schema &schema, const std::string &package);

}  // namespace quelt::declgen
