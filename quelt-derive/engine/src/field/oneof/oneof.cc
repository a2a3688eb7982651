#include "field/oneof/oneof.h"

#include <string>
#include <utility>

#include "field/attrs.h"
#include "syntax/builder.h"

namespace quelt::field::oneof {
namespace {

using MaybePath = std::optional<Path>;

// `oneof = "a::Shape"` (the whole string must be a path) or `oneof(Shape)` (one identifier).
Result<MaybePath> oneof_attr(const Meta &item) {
  if (!item.path.is_ident("oneof")) return MaybePath();
  if (item.is_name_value() && item.lit.kind == Lit::Kind::Str) {
    QUELT_TRY_ASSIGN(Path path, parse_path_str(item.lit.value));
    return MaybePath(std::move(path));
  }
  if (item.is_list() && item.nested.size() == 1) {
    const Meta *nested = item.nested.front().meta();
    // A keyword is no identifier: `oneof(fn)` would put `fn::merge` into the code.
    const bool identifier = nested != nullptr && nested->is_word() && !nested->path.leading_colon &&
                            nested->path.segments.size() == 1 &&
                            (nested->path.segments.front().ident.raw ||
                             !is_keyword(nested->path.segments.front().ident.text));
    if (!identifier) return Error("invalid oneof attribute: item must be an identifier");
    return MaybePath(nested->path);
  }
  return Error("invalid oneof attribute: " + debug_string(item));
}

// The enum's path in expression position, where generic arguments need the turbofish:
// `Shape<T>` is written `Shape::<T>`, so that `Shape::<T>::merge` parses. A path without
// arguments is written as it stands.
Code expr_path(const Path &path) {
  Code out;
  if (path.leading_colon) append(out, quote("::"));
  for (size_t i = 0; i < path.segments.size(); ++i) {
    const PathSegment &segment = path.segments[i];
    if (i > 0) append(out, quote("::"));
    append(out, segment.ident);
    if (!segment.arguments.empty() && segment.arguments.front().is_punct('<')) {
      append(out, quote("::"));
    }
    append(out, segment.arguments);
  }
  return out;
}

}  // namespace

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> &items) {
  std::optional<Path> ty;
  std::optional<std::vector<uint32_t>> tags;
  std::vector<Meta> unknown;
  // Every item is read before the kind decides, so a malformed `oneof` or `tags` item refuses
  // the field even when the field turns out not to be a oneof.
  for (const Meta &item : items) {
    QUELT_TRY_ASSIGN(MaybePath path, oneof_attr(item));
    if (path) {
      QUELT_TRY(set_option(ty, std::move(*path), "duplicate oneof attribute"));
      continue;
    }
    QUELT_TRY_ASSIGN(std::optional<std::vector<uint32_t>> listed, tags_attr(item));
    if (listed) {
      QUELT_TRY(set_option(tags, std::move(*listed), "duplicate tags attributes"));
      continue;
    }
    unknown.push_back(item);
  }
  if (!ty) return std::optional<Field>();
  QUELT_TRY(refuse_unknown(
      unknown, "unknown attribute for message field: ", "unknown attributes for message field: "));
  if (!tags) return Error("oneof field is missing a tags attribute");
  return std::optional<Field>(Field{std::move(*ty), std::move(*tags)});
}

// `Some` by its full path, like every other name the code uses: the user's module may shadow
// the prelude.
Code Field::encode(const Code &ident) const {
  return quote("if let ::core::option::Option::Some(ref oneof) = $ident { oneof.encode(buf) }",
               {{"ident", ident}});
}

Code Field::merge(const Code &ident) const {
  return quote("$ty::merge($ident, tag, wire_type, buf, ctx)",
               {{"ty", expr_path(ty)}, {"ident", ident}});
}

Code Field::encoded_len(const Code &ident) const {
  return quote("$ident.as_ref().map_or(0, $ty::encoded_len)",
               {{"ident", ident}, {"ty", expr_path(ty)}});
}

Code Field::branch_len(const Code &ident) const {
  // The enum's function named by its path, as in `encoded_len`: a type that is no oneof is
  // reported at the type.
  return quote(
      "if let ::core::option::Option::Some(ref oneof) = $ident {"
      "  len += $ty::encoded_len(oneof);"
      "}",
      {{"ident", ident}, {"ty", expr_path(ty)}});
}

Code Field::clear(const Code &ident) const { return quote("$ident.take()", {{"ident", ident}}); }

}  // namespace quelt::field::oneof
