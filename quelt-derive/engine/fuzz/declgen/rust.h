// The schema as Rust declarations, one item at a time (as a derive receives it) or as a module.
#pragma once

#include <string>
#include <vector>

#include "declgen/schema.h"

namespace quelt::declgen {

enum class Derive : uint8_t { Message, Enumeration, Oneof };

struct Item {
  Derive derive;
  int index;         // into the schema's list for its derive
  std::string text;  // the item without its derive attribute, as the compiler hands it over
};

std::vector<Item> rust_items(const Schema &schema);

// Every item with its derive attribute, for a module that shadows the prelude's names.
std::string rust_source(const Schema &schema);

// The Rust type of a field, or of a oneof variant's value.
std::string rust_type(const Schema &schema, const Field &field);

// Renders one field's helper attributes and doc comment, each line indented by `indent`.
std::string rust_attrs(const Field &field, const std::string &indent);

}  // namespace quelt::declgen
