// The field model: one struct field or oneof variant after its helper attributes have been read,
// as one of the kinds scalar, message, map, oneof and group.
//
// The derivations see fields only through `Field`: it chooses the kind by asking each kind, in
// that fixed order, whether the attributes describe a field of its kind, and hands every later
// question to the kind that took the field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "field/group/group.h"
#include "field/map/map.h"
#include "field/message/message.h"
#include "field/oneof/oneof.h"
#include "field/scalar/scalar.h"
#include "support/error.h"
#include "support/shared.h"
#include "syntax/code.h"
#include "syntax/declaration.h"
#include "syntax/token.h"

namespace quelt {

class Field {
 public:
  // A struct field with its attributes as written; `inferred_tag` is the tag a kind uses when the
  // attributes name none. Fails with "no type attribute" when no kind takes the field.
  static Result<Field> new_field(const std::vector<Attribute> &attrs,
                                 std::optional<uint32_t> inferred_tag);
  // The same for attributes already read into their items.
  static Result<Field> from_items(const std::vector<Meta> &items,
                                  std::optional<uint32_t> inferred_tag);
  // A variant of a oneof enum: no tag is inferred and every kind but oneof is asked. Fails with
  // "no type attribute for oneof field" when no kind takes the variant.
  static Result<Field> new_oneof(const std::vector<Attribute> &attrs);

  // The record of the kind that took the field; the other kinds' are null.
  const field::scalar::Field *scalar() const { return scalar_.get(); }
  const field::message::Field *message() const { return message_.get(); }
  const field::map::Field *map() const { return map_.get(); }
  const field::oneof::Field *oneof() const { return oneof_.get(); }
  const field::group::Field *group() const { return group_.get(); }

  // One tag, or a oneof field's tags in the order written.
  std::vector<uint32_t> tags() const;

  // The field's code, given the expression that names its storage: `self.a` (or `value`, the
  // reference to the field in a decoding arm).
  // A message's own fields pass the lengths of nested messages on (`Lengths::Passed`); a oneof's
  // variants measure them where they are written.
  Code encode(const Code &ident,
              field::nested::Lengths lengths = field::nested::Lengths::OnDemand) const;
  Code merge(const Code &ident) const;
  Code encoded_len(const Code &ident,
                   field::nested::Lengths lengths = field::nested::Lengths::OnDemand) const;
  // For a field that is often left out, the statement that adds its length to the message's
  // `len` in a branch of its own; none for a field whose length is a term of the sum.
  std::optional<Code> branch_len(
      const Code &ident, field::nested::Lengths lengths = field::nested::Lengths::OnDemand) const;
  // Whether the field holds nested messages of its own (a message or group field), whose
  // lengths its message's encode measures once.
  bool nests_messages() const;
  Code clear(const Code &ident) const;
  // The expression that initialises the field.
  Code default_value() const;
  // The expression whose value the generated `Debug` prints for the field.
  Code debug(const Code &ident) const;
  // The accessor methods of the field named `ident` (its name alone), if it has any.
  std::optional<Code> methods(const TokenStream &ident) const;

  // For the checks that report a mistake at the field rather than in the generated code:
  // the Rust type that the field's code needs, `_` where any type fits (none: nothing to
  // check), and the enum that an enumeration field or map value names.
  std::optional<Code> fitting_type() const;
  const Path *enumeration() const;

 private:
  explicit Field(field::scalar::Field record);
  explicit Field(field::message::Field record);
  explicit Field(field::map::Field record);
  explicit Field(field::oneof::Field record);
  explicit Field(field::group::Field record);

  // The one kind's record, shared (a copied Field is cheap). Not a std::variant of the kinds:
  // every source that includes this header paid for compiling the variant's machinery.
  Shared<field::scalar::Field> scalar_;
  Shared<field::message::Field> message_;
  Shared<field::map::Field> map_;
  Shared<field::oneof::Field> oneof_;
  Shared<field::group::Field> group_;
};

// The fields' code names the runtime's value modules through the alias `__q`
// (`__q::int32::encode`), half the tokens of `::quelt::encoding::int32::encode`: `body` with
// `use ::quelt::encoding as __q;` at its head if it names the alias, else `body` itself. Every
// function body that holds field code goes through here.
Code with_encoding_alias(const Code &body);

}  // namespace quelt
