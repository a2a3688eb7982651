// Scalar fields: a number, boolean, string, bytes or enumeration value, or a list of them. The
// field model asks this kind first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "field/scalar/default_value.h"
#include "field/scalar/ty.h"
#include "support/error.h"
#include "syntax/code.h"
#include "syntax/meta.h"
#include "syntax/token.h"

namespace quelt::field::scalar {

// Cardinality and encoding.
enum class Kind : uint8_t {
  Plain,     // no label: written only when it differs from the default (proto3)
  Optional,  // `Option<T>`: written when present
  Required,  // always written
  Repeated,  // `Vec<T>`, one record per element
  Packed,    // `Vec<T>`, all elements in one length-delimited record
};

struct Field {
  Ty ty;
  Kind kind;
  // Plain, Optional and Required only.
  std::optional<DefaultValue> default_value_;
  uint32_t tag = 0;
  // Whether the default may be other than the type's zero: one is declared, or the type is an
  // enumeration, whose default is its first variant.
  bool declared_default = false;

  static Result<std::optional<Field>> new_field(const std::vector<Meta> &items,
                                                std::optional<uint32_t> inferred_tag);
  static Result<std::optional<Field>> new_oneof(const std::vector<Meta> &items);

  Code encode(const Code &ident) const;
  Code merge(const Code &ident) const;
  Code encoded_len(const Code &ident) const;
  // The statement that adds the length of a plain or optional field to the message's `len`;
  // none for the other kinds, whose length is a term of the sum.
  std::optional<Code> branch_len(const Code &ident) const;
  Code clear(const Code &ident) const;
  // The expression that initialises the field.
  Code default_value() const;

  // What the generated `Debug` prints for the field `ident`: a reference to it, or for an
  // enumeration a wrapper that prints its values by name.
  Code debug(const Code &ident) const;
  // The accessor methods of the field named `ident`, if it has any.
  std::optional<Code> methods(const TokenStream &ident) const;

 private:
  // A plain field's test before it is written: does the value differ from the default?
  Code differs_from_default(const Code &ident) const;
  // A plain field's template with `$differs`, that test, beside `$module`, `$tag` and `$ident`.
  Code quote_differs(std::string_view tmpl, const Code &ident) const;
};

}  // namespace quelt::field::scalar
