// Reading a map field's attributes into its record.
#include "field/map/map.h"

#include <string>
#include <utility>

#include "field/attrs.h"
#include "field/scalar/default_value.h"

namespace quelt::field::map {
namespace {

// The container, key and value that one map item names.
struct MapTypes {
  MapTy map_ty;
  Ty key_ty;
  ValueTy value_ty;
};

// `(HashMap, string, Scalar(int32))`, for the duplicate message.
std::string debug_string(const MapTypes &types) {
  return "(" + map::debug_string(types.map_ty) + ", " + scalar::debug_string(types.key_ty) + ", " +
         map::debug_string(types.value_ty) + ")";
}

// The identifier a path is when it is a single one (`map`, `r#map`), as written.
std::optional<std::string> single_ident(const Path &path) {
  if (path.leading_colon || path.segments.size() != 1 || !path.segments[0].arguments.empty()) {
    return std::nullopt;
  }
  return path.segments[0].ident.ident_source();
}

struct KeyValueText {
  std::string key, value;
};

// The key and value texts of a map item, or nothing when the item is in neither the string
// form (`map = "K, V"`) nor the list form (`map(K, V)`).
Result<std::optional<KeyValueText>> key_value_text(const Meta &item) {
  if (item.is_name_value()) {
    if (item.lit.kind != Lit::Kind::Str) return std::nullopt;
    // Split at every comma; the pieces keep their white space, the type readers trim it.
    const std::string &text = item.lit.value;
    const size_t first = text.find(',');
    if (first == std::string::npos) {
      return Error("invalid map attribute: must have key and value types");
    }
    if (text.find(',', first + 1) != std::string::npos) {
      return Error("invalid map attribute: " + debug_string(item));
    }
    return KeyValueText{text.substr(0, first), text.substr(first + 1)};
  }
  if (item.is_list()) {
    if (item.nested.size() != 2) {
      return Error("invalid map attribute: must contain key and value types");
    }
    std::optional<std::string> texts[2];
    for (size_t i = 0; i < 2; ++i) {
      const Meta *meta = item.nested[i].meta();
      if (meta != nullptr && meta->is_word()) texts[i] = single_ident(meta->path);
      if (!texts[i]) {
        return Error(i == 0 ? "invalid map attribute: key must be an identifier"
                            : "invalid map attribute: value must be an identifier");
      }
    }
    return KeyValueText{std::move(*texts[0]), std::move(*texts[1])};
  }
  return std::nullopt;  // the bare word `map`
}

}  // namespace

Result<std::optional<Field>> Field::new_field(const std::vector<Meta> &items,
                                              std::optional<uint32_t> inferred_tag) {
  std::optional<MapTypes> types;
  std::optional<uint32_t> tag;
  for (const Meta &item : items) {
    QUELT_TRY_ASSIGN(const std::optional<uint32_t> item_tag, tag_attr(item));
    if (item_tag) {
      QUELT_TRY(set_option(tag, *item_tag, "duplicate tag attributes"));
      continue;
    }
    // Any other item ends the reading, unread: a label, `packed`, a type word of another kind.
    const std::optional<std::string> name = single_ident(item.path);
    const std::optional<MapTy> map_ty = name ? MapTy::from_str(*name) : std::nullopt;
    if (!map_ty) return std::nullopt;
    QUELT_TRY_ASSIGN(const std::optional<KeyValueText> text, key_value_text(item));
    if (!text) return std::nullopt;
    QUELT_TRY_ASSIGN(Ty key_ty, key_ty_from_str(text->key));
    QUELT_TRY_ASSIGN(ValueTy value_ty, ValueTy::from_str(text->value));
    QUELT_TRY(set_option(types, MapTypes{*map_ty, std::move(key_ty), std::move(value_ty)},
                         "duplicate map type attribute"));
  }
  if (!tag) tag = inferred_tag;
  // A map item without any tag is not an error of this kind: no record.
  if (!types || !tag) return std::nullopt;
  return Field{types->map_ty, std::move(types->key_ty), std::move(types->value_ty), *tag};
}

Result<std::optional<Field>> Field::new_oneof(const std::vector<Meta> &items) {
  return new_field(items, std::nullopt);
}

}  // namespace quelt::field::map
