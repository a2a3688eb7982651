// Spoils one declaration of a valid schema, subtly: a duplicate tag, a word too many, a default
// of the wrong kind, a map key that cannot be one. Most spoils are refusals the derives must
// report; the rest (stray tokens, random items) only must not crash them.
#pragma once

#include <string>
#include <vector>

#include "declgen/choices.h"
#include "declgen/rust.h"
#include "declgen/schema.h"

namespace quelt::declgen {

enum class Expect : uint8_t { Accept, Refuse, Either };

struct Spoiled {
  std::vector<Item> items;
  std::vector<Expect> expect;  // per item, for the item's own derive
  bool any_enum_emptied = false;
  std::string what;  // which spoil, for a finding's report
};

// The schema's items, one of them spoiled when the choices say so.
Spoiled spoil(Choices &choices, Schema schema);

}  // namespace quelt::declgen
