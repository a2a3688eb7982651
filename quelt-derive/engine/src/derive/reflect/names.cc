/*
 * Reads the `reflect` attributes of one place into a `Names` and derives default names for callers
 * that find no override. `read_names` picks out the attributes, parses each as a list and passes
 * every entry to `read_item`, which checks key, value form, repetition and spelling before it
 * stores anything. The first failure ends the reading, with the place in its message.
 */
#include "derive/reflect/names.h"

#include <cctype>

#include "syntax/meta.h"

namespace quelt::reflect {
namespace {

// A following `:` means a longer path such as `reflect::other`, which is a different attribute. A
// bare `reflect` does pass, and is refused later for not being a list.
bool is_reflect_attribute(const Attribute &attr) {
  const TokenStream &body = attr.body;
  return !body.empty() && body[0].is_word("reflect") && !(body.size() > 1 && body[1].is_punct(':'));
}

bool is_identifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front())) != 0) return false;
  for (const char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

// Identifiers separated by single dots: a package, or a nested type's path.
bool is_dotted(std::string_view s) {
  // Each round checks the piece before the dot and drops both. `a..b` and `a.` leave an empty
  // piece, which `is_identifier` refuses.
  for (size_t dot = s.find('.'); dot != std::string_view::npos; dot = s.find('.')) {
    if (!is_identifier(s.substr(0, dot))) return false;
    s.remove_prefix(dot + 1);
  }
  return is_identifier(s);
}

// `Nothing` allows no key, so reading with it serves only to refuse any entry.
bool allows(Place place, std::string_view key) {
  switch (place) {
    case Place::Item:
      return key == "package" || key == "name";
    case Place::Field:
      return key == "name" || key == "json_name";
    case Place::Value:
      return key == "name" || key == "alias";
    case Place::Oneof:
      return key == "name";
    case Place::Nothing:
      break;
  }
  return false;
}

std::string in(std::string_view what, std::string_view where) {
  std::string out(what);
  out += " on ";
  out += where;
  out += ": ";
  return out;
}

Status read_item(const Meta &item, Place place, std::string_view where, Names &names) {
  const std::string key = item.path.to_string();
  // This test also guarantees that the key is one of the four known ones, which lets the choice of
  // slot below end in `json_name` without a further comparison.
  if (!allows(place, key)) {
    return Error(in("unknown reflect attribute", where) + debug_string(item));
  }
  if (!item.is_name_value() || item.lit.kind != Lit::Kind::Str) {
    return Error(in("reflect attribute without a string value", where) + debug_string(item));
  }
  const std::string &value = item.lit.value;
  if (key == "alias") {
    if (!is_identifier(value))
      return Error(in("invalid protobuf name", where) + debug_string(item));
    names.aliases.push_back(value);
    return ok_status();
  }
  std::optional<std::string> &slot = key == "package" ? names.package
                                     : key == "name"  ? names.name
                                                      : names.json_name;
  // The slots live as long as the whole reading, so a key repeated in a second `reflect` attribute
  // is refused like one repeated within a list. `alias` returned earlier and may occur many times.
  if (slot) return Error(in("duplicate reflect attribute", where) + debug_string(item));
  // A JSON name may be any text but the empty one. Dots are accepted only on an item:
  // `Outer.Inner` can name a message but not a field.
  const bool valid = key == "json_name"     ? !value.empty()
                     : place == Place::Item ? is_dotted(value)
                                            : is_identifier(value);
  if (!valid) return Error(in("invalid protobuf name", where) + debug_string(item));
  slot = value;
  return ok_status();
}

}  // namespace

Result<Names> read_names(const std::vector<Attribute> &attrs, Place place, std::string_view where) {
  Names names;
  for (const Attribute &attr : attrs) {
    if (!is_reflect_attribute(attr)) continue;
    Result<Meta> meta = parse_meta(attr.body);
    if (!meta.ok()) {
      return Error(in("invalid reflect attribute", where) + meta.error().message());
    }
    if (!meta->is_list()) {
      return Error(in("unknown reflect attribute", where) + debug_string(*meta));
    }
    for (const NestedMeta &nested : meta->nested) {
      if (const Lit *lit = nested.lit()) {
        return Error(in("unknown reflect attribute", where) + debug_string(*lit));
      }
      QUELT_TRY(read_item(*nested.meta(), place, where, names));
    }
  }
  return names;
}

// `phone_number` gives `phoneNumber`, `a__b` gives `aB`, and a leading underscore raises the first
// letter, so `_id` gives `Id`. A digit after an underscore uses up the flag: `a_1b` gives `a1b`.
std::string json_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool upper = false;
  for (const char c : name) {
    if (c == '_') {
      upper = true;
    } else {
      out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return out;
}

std::string snake_case(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isupper(c) != 0) {
      // An underscore goes before a capital that follows a non-capital, digits included (`V2Beta`
      // gives `v2_beta`), or that ends a run of capitals and starts a new word: in `HTTPServer`
      // the `S` stands between `P` and `e`, which gives `http_server`. An underscore already
      // present is not doubled.
      const bool after_lower =
          i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1])) == 0 && name[i - 1] != '_';
      const bool word_start = i > 0 && i + 1 < name.size() &&
                              std::isupper(static_cast<unsigned char>(name[i - 1])) != 0 &&
                              std::islower(static_cast<unsigned char>(name[i + 1])) != 0;
      if (after_lower || word_start) out += '_';
      out += static_cast<char>(std::tolower(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace quelt::reflect
