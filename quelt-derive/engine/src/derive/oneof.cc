// The Oneof derive: `encode`, `merge` and `encoded_len` of a protobuf oneof, and its `Debug`, for
// an enum whose every variant holds one alternative. The message that holds the oneof calls the
// three functions from its oneof field; every piece of code for one alternative comes from the
// variant's `Field`.
#include <string>
#include <utility>
#include <vector>

#include "derive/checks.h"
#include "derive/derive.h"
#include "derive/impl_item.h"
#include "derive/item_options.h"
#include "derive/message.h"
#include "field/field.h"
#include "support/order.h"
#include "syntax/builder.h"
#include "syntax/declaration.h"

namespace quelt {
namespace {

// One variant with the field model read from its attributes. `tag` is a copy of the field's first
// tag that has passed check_field_number, so the steps after read_variants use it without checking
// it again.
struct Alternative {
  TokenTree variant;
  Field field;
  uint32_t tag;
};

// The variants in declaration order; the first that fails ends the reading.
Result<std::vector<Alternative>> read_variants(const Declaration &decl) {
  std::vector<Alternative> alternatives;
  for (const Variant &v : decl.variants) {
    // A unit variant (no fields) or one with two is refused before its attributes are read: every
    // generated pattern binds exactly one `value`.
    if (v.fields.fields.size() != 1) return Error("Oneof enum variants must have a single field");
    QUELT_TRY_ASSIGN(Field field, Field::new_oneof(v.attrs));
    // front() needs at least one tag in the field. The tag is copied out here because the field
    // itself is moved into the list below.
    const uint32_t tag = field.tags().front();
    // No TagCounter runs here, unlike for a message's fields, so the range is checked for each
    // variant: 0 and 536870912 are refused, 1 and 536870911 pass.
    QUELT_TRY(check_field_number(tag));
    alternatives.push_back({v.name, std::move(field), tag});
  }
  return alternatives;
}

// Match arms for the generated functions, one per variant in each member and in declaration order.
// try_oneof wraps each member in its own `match`.
struct Arms {
  Code encode, merge, encoded_len, debug;
};

// Builds the four sets of arms in one pass. Encode, length and debug match on the enum's current
// variant; merge matches on the incoming tag, then on what the field holds, and merges in place if
// that is already the tag's alternative.
Arms arms(const Code &name, const std::vector<Alternative> &alternatives) {
  Arms a;
  // The reading arms bind `ref value`, so `*value` names the held value itself. In merge `value`
  // is already a `&mut`, from `ref mut` or from `&mut owned_value`, so the same merge code fits
  // both of its inner arms.
  const Code shared = quote("*value");
  const Code owned = quote("value");
  for (const Alternative &alt : alternatives) {
    const Code variant = {alt.variant};
    append(a.encode,
           quote("$name::$variant(ref value) => { $encode },",
                 {{"name", name}, {"variant", variant}, {"encode", alt.field.encode(shared)}}));
    // Another alternative, or none, is replaced only once the new value has decoded: a failed
    // merge leaves the field as it was.
    append(a.merge,
           quote("$tag => {"
                 "  match field {"
                 "    ::core::option::Option::Some($name::$variant(ref mut value)) => { $merge },"
                 "    _ => {"
                 "      let mut owned_value = ::core::default::Default::default();"
                 "      let value = &mut owned_value;"
                 "      $merge.map(|_| *field = "
                 "        ::core::option::Option::Some($name::$variant(owned_value)))"
                 "    },"
                 "  }"
                 "},",
                 {{"tag", make_uint(alt.tag, "u32")},
                  {"name", name},
                  {"variant", variant},
                  {"merge", alt.field.merge(owned)}}));
    append(a.encoded_len,
           quote("$name::$variant(ref value) => $len,",
                 {{"name", name}, {"variant", variant}, {"len", alt.field.encoded_len(shared)}}));
    // The name is passed as a string literal, so a variant `Phone` prints as `Phone(...)`, without
    // the enum's name.
    append(
        a.debug,
        quote("$name::$variant(ref value) => f.debug_tuple($variant_name).field($debug).finish(),",
              {{"name", name},
               {"variant", variant},
               {"variant_name", {make_string_lit(alt.variant.ident_source())}},
               {"debug", alt.field.debug(shared)}}));
  }
  return a;
}

}  // namespace

// Everything that can be refused is checked before any code is built, so an error returns no
// partial output. The result is three impls in a row: the inherent functions, Debug, and
// `::quelt::Oneof`.
Result<Code> try_oneof(const TokenStream &input) {
  QUELT_TRY_ASSIGN(const Declaration decl, parse_declaration(input));
  // The kind is settled before attributes and variants are read, so a struct or union gets this
  // message and not one about its contents.
  if (decl.kind == BodyKind::Struct) return Error("Oneof can not be derived for a struct");
  if (decl.kind == BodyKind::Union) return Error("Oneof can not be derived for a union");

  QUELT_TRY_ASSIGN(const ItemOptions options, read_item_options(decl, "oneof"));
  QUELT_TRY_ASSIGN(const std::vector<Alternative> alternatives, read_variants(decl));
  // has_duplicate_tags takes one list per field, so each variant gives a list of one: tags 1, 2, 1
  // become {1}, {2}, {1} and are refused. Otherwise merge would have two arms for tag 1, and the
  // second could never run.
  std::vector<std::vector<uint32_t>> tags;
  tags.reserve(alternatives.size());
  for (const Alternative &alt : alternatives) tags.push_back({alt.tag});
  if (has_duplicate_tags(tags)) {
    return Error::stop("invalid oneof " + decl.name.ident_source() +
                       ": variants have duplicate tags");
  }

  const Code name = {decl.name};
  const Arms a = arms(name, alternatives);
  // No trait is named here, as these are `pub` functions of the enum's own impl. merge takes the
  // Option and not `self`, since the oneof may still be unset; a tag that no variant has reaches
  // the `_` arm and gives an error.
  Code out = impl_item(
      decl, {},
      quote(R"rs(
        #[doc = r" Encodes the message to a buffer."]
        pub fn encode<QueltBuf>(&self, buf: &mut QueltBuf) where QueltBuf: ::quelt::bytes::BufMut {
          $encode
        }
        #[doc = r" Decodes an instance of the message from a buffer, and merges it into self."]
        pub fn merge<QueltBuf>(
          field: &mut ::core::option::Option<$name $ty_generics>,
          tag: u32,
          wire_type: ::quelt::encoding::WireType,
          buf: &mut QueltBuf,
          ctx: ::quelt::encoding::DecodeContext,
        ) -> ::core::result::Result<(), ::quelt::DecodeError>
        where QueltBuf: ::quelt::bytes::Buf {
          $merge
        }
        #[doc = r" Returns the encoded length of the message without a length delimiter."]
        #[inline]
        pub fn encoded_len(&self) -> usize {
          $encoded_len
        }
      )rs",
            {{"encode",
              with_encoding_alias(quote("match *self { $encode }", {{"encode", a.encode}}))},
             {"name", name},
             {"ty_generics", decl.generics.ty_generics},
             {"merge", with_encoding_alias(quote("match tag {"
                                                 "  $merge"
                                                 "  _ => ::core::result::Result::Err("
                                                 "    ::quelt::DecodeError::invalid_oneof_tag("
                                                 "      stringify!($name), tag)),"
                                                 "}",
                                                 {{"merge", a.merge}, {"name", name}}))},
             {"encoded_len", with_encoding_alias(quote("match *self { $encoded_len }",
                                                       {{"encoded_len", a.encoded_len}}))}}));
  append(out, debug_impl(decl, options, quote("match *self { $debug }", {{"debug", a.debug}})));
  // The tags, for the message that holds the oneof to compare with its `tags` list.
  std::vector<uint32_t> sorted;
  sorted.reserve(alternatives.size());
  for (const Alternative &alt : alternatives) sorted.push_back(alt.tag);
  // Only this copy is sorted; the match arms keep declaration order. Variants tagged 5, 2, 9 give
  // a TAGS of 2, 5, 9.
  sort_numbers(sorted);
  std::vector<Code> literals;
  literals.reserve(sorted.size());
  for (const uint32_t tag : sorted) literals.push_back(make_uint(tag, "u32"));
  // TAGS and the `Tags` type are both made from `sorted`, so they list the same tags in the same
  // order.
  append(out,
         impl_item(decl, quote("::quelt::Oneof"),
                   quote("const TAGS: &'static [u32] = &[$tags];"
                         "type Tags = $tag_types;",
                         {{"tags", join(literals, ',')}, {"tag_types", oneof_tag_types(sorted)}})));
  return out;
}

}  // namespace quelt
