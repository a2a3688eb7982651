// Reading `#[quelt(...)]` helper attributes: the flat list of meta items of a field, and the
// small readers that every field kind uses to pick its words out of that list.
//
// A reader answers with an Error, with no value (the item is not the reader's, the caller tries
// its next reader on the same item) or with its value.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/error.h"
#include "syntax/declaration.h"
#include "syntax/meta.h"
#include "syntax/path.h"

namespace quelt {

// The cardinality of a field, written as the bare words `optional`, `required`, `repeated`.
class Label {
 public:
  enum Value : uint8_t { Optional, Required, Repeated };

  constexpr Label(Value value) : value_(value) {}      // NOLINT(google-explicit-constructor)
  constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)

  // The attribute word, which is also the label's debug rendering.
  std::string_view as_str() const;
  static constexpr std::array<Label, 3> variants() { return {Optional, Required, Repeated}; }
  // The label a bare word names; no value for any other item, `optional = true` included.
  static std::optional<Label> from_attr(const Meta &item);

 private:
  Value value_;
};

// Debug renderings of the values that readers hold, for messages (the renderings of meta items
// and literals are in syntax/meta.h). The boolean overload is a template so that no pointer or
// number converts to it.
std::string debug_string(uint32_t value);
template <std::same_as<bool> B>
std::string debug_string(B value) {
  return value ? "true" : "false";
}
std::string debug_string(Label label);
std::string debug_string(const std::vector<uint32_t> &values);
std::string debug_string(const Path &path);

template <typename T>
concept DebugRendered = requires(const T &value) {
  { debug_string(value) } -> std::convertible_to<std::string>;
};

// The items of every `#[quelt(...)]` attribute in `attrs`, in order. Attributes of other names,
// and `quelt` written as a word or with `=`, contribute nothing; a `quelt` attribute whose
// contents are not a well-formed item list, or that holds a bare literal, is an Error.
Result<std::vector<Meta>> quelt_attrs(const std::vector<Attribute> &attrs);

// Stores `value` in the empty `option`; a second value fails with
// "<message>: <held> and <new>", leaving the first in place.
template <DebugRendered T>
Status set_option(std::optional<T> &option, std::type_identity_t<T> value,
                  std::string_view message) {
  if (option.has_value()) {
    return Error(std::string(message) + ": " + debug_string(*option) + " and " +
                 debug_string(value));
  }
  option = std::move(value);
  return ok_status();
}

// Sets `flag`; fails with `message` alone if it is already set.
Status set_bool(bool &flag, std::string_view message);

// `key`, `key = true`, `key = "true"` or `key(true)`.
Result<std::optional<bool>> bool_attr(std::string_view key, const Meta &item);

// True exactly for the bare word `key`.
bool word_attr(std::string_view key, const Meta &item);

// `tag = "5"`, `tag = 5` or `tag(5)`.
Result<std::optional<uint32_t>> tag_attr(const Meta &item);

// `tags = "1, 2"` or `tags(1, 2)`, in the order written.
Result<std::optional<std::vector<uint32_t>>> tags_attr(const Meta &item);

// What every kind does after its reading loop, once it knows the field is of its kind.

// Refuses the items that no reader of the kind took: one item fails with `singular` and its
// rendering, several with `plural` and the list's rendering. No items, no Error.
Status refuse_unknown(const std::vector<Meta> &unknown, std::string_view singular,
                      std::string_view plural);

// The field's own tag, else the inferred one; neither fails with `missing`.
Result<uint32_t> own_or_inferred_tag(std::optional<uint32_t> own, std::optional<uint32_t> inferred,
                                     std::string_view missing);

}  // namespace quelt
