// Fields that hold a nested message: the message kind (length-delimited) and the group kind
// (between group markers). The two read their attributes and write their code the same way and
// differ only in what a `Flavour` holds: their word, their messages, their runtime module and
// their merge calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "field/attrs.h"
#include "support/error.h"
#include "syntax/code.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::nested {

struct Flavour {
  std::string_view word;    // the bare word that makes a field of the kind
  std::string_view module;  // the runtime module under `::quelt::encoding::`
  std::string_view duplicate_word;
  std::string_view duplicate_boxed;
  std::string_view unknown_item;   // followed by the item's rendering
  std::string_view unknown_items;  // followed by the list's rendering
  std::string_view missing_tag;
  // The merge calls by label, with `$ident` for the field's storage.
  std::string_view merge_optional;
  std::string_view merge_required;
  std::string_view merge_repeated;
};

// Where the code of a nested message finds its length: measured where it is needed (a oneof's
// variants), or through the `lengths` that the message's `encode_raw_with` and
// `encoded_len_with` are given, which measure each nested message once per encode.
enum class Lengths { OnDemand, Passed };

// What a field of either kind keeps of its attributes. `boxed` is read but not kept: a
// `Box<M>` is a message itself, so the code does not change.
struct Record {
  Label label = Label::Optional;
  uint32_t tag = 0;
};

// The kinds' readers: no record when the items lack the flavour's word. A oneof variant has no
// label word and is always `Required`.
Result<std::optional<Record>> read_field(const Flavour &flavour, const std::vector<Meta> &items,
                                         std::optional<uint32_t> inferred_tag);
Result<std::optional<Record>> read_oneof(const Flavour &flavour, const std::vector<Meta> &items);

Code encode(const Flavour &flavour, const Record &record, const Code &ident, Lengths lengths);
Code merge(const Flavour &flavour, const Record &record, const Code &ident);
Code encoded_len(const Flavour &flavour, const Record &record, const Code &ident, Lengths lengths);
// For an optional field whose lengths are passed, the statement that adds its length to the
// message's `len`; none for the others, whose length is a term of the sum.
std::optional<Code> branch_len(const Flavour &flavour, const Record &record, const Code &ident,
                               Lengths lengths);
Code clear(const Record &record, const Code &ident);

// The record of a field of the kind that `F` describes; each flavour makes its own type, so
// the field model tells the kinds apart.
template <const Flavour &F>
struct Field : Record {
  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag) {
    return of(read_field(F, items, inferred_tag));
  }
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items) {
    return of(read_oneof(F, items));
  }

  Code encode(const Code &ident, Lengths lengths = Lengths::OnDemand) const {
    return nested::encode(F, *this, ident, lengths);
  }
  Code merge(const Code &ident) const { return nested::merge(F, *this, ident); }
  Code encoded_len(const Code &ident, Lengths lengths = Lengths::OnDemand) const {
    return nested::encoded_len(F, *this, ident, lengths);
  }
  std::optional<Code> branch_len(const Code &ident, Lengths lengths = Lengths::OnDemand) const {
    return nested::branch_len(F, *this, ident, lengths);
  }
  Code clear(const Code &ident) const { return nested::clear(*this, ident); }

 private:
  static Result<std::optional<Field>> of(Result<std::optional<Record>> read) {
    if (!read.ok()) return std::move(read).error();
    if (!read->has_value()) return std::nullopt;
    return std::optional<Field>(Field{**read});
  }
};

}  // namespace quelt::field::nested
