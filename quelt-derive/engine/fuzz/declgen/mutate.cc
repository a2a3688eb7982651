/*
 * Turns a valid schema into rendered Rust items, plus a verdict for each on whether its derive
 * must accept it, must refuse it or may do either. One draw picks the kind of spoil, and at most
 * one item is spoiled per call. Spoils of a field edit its attribute items in the schema, so they
 * run before rust_items renders the text; spoils of an enum, of stray characters or of an item
 * attribute edit the rendered text afterwards. The two halves meet through item indices, which
 * must follow the order in which rust_items lists enums, oneofs and messages. A spoil that finds
 * nothing to apply to leaves its item valid and expected to be accepted.
 */
#include "declgen/mutate.h"

#include <algorithm>
#include <iterator>

namespace quelt::declgen {

namespace {

// The leading identifier of an item: `tag` of `tag = "5"`, `tags` of `tags(1, 2)`.
std::string item_name(const std::string &item) {
  // The cast matters for bytes above 127: where char is signed they would reach isalnum as
  // negative values, which is undefined.
  size_t n = 0;
  while (n < item.size() && (isalnum(static_cast<unsigned char>(item[n])) || item[n] == '_')) ++n;
  // An item that starts with a quote, such as `"5"`, has the empty name, and `r#message` has the
  // name `r`.
  return item.substr(0, n);
}

// Compares whole names, so removing `tag` drops `tag = "5"` but keeps `tags(1, 2)`. An attribute
// that loses its last item stays in `attrs` as an empty list.
void remove_items(Field &f, const std::string &name) {
  for (std::vector<std::string> &attr : f.attrs) {
    attr.erase(std::remove_if(attr.begin(), attr.end(),
                              [&](const std::string &i) { return item_name(i) == name; }),
               attr.end());
  }
}

// Puts the item at a random place, either in a new attribute of its own or among the items of an
// existing one. It does not look for an item of the same name, so callers that want to replace one
// call remove_items first.
void add_item(Choices &c, Field &f, const std::string &item) {
  // The empty test comes first so that the code further down never draws an index from zero
  // attributes.
  if (f.attrs.empty() || c.percent(30)) {
    f.attrs.insert(f.attrs.begin() + static_cast<long>(c.below(f.attrs.size() + 1)), {item});
    return;
  }
  std::vector<std::string> &attr = f.attrs[c.below(f.attrs.size())];
  // The `+ 1` allows the position after the last item, and also makes an empty attribute list
  // work.
  attr.insert(attr.begin() + static_cast<long>(c.below(attr.size() + 1)), item);
}

const char *kWords[] = {
    "tag",         "tags",  "default", "packed",    "optional",       "repeated", "required",
    "message",     "group", "map",     "btree_map", "hash_map",       "oneof",    "boxed",
    "enumeration", "bytes", "int32",   "string",    "unknown_fields", "float",    "foo"};
// random_item puts these between quotes without escaping them, so an entry must already be valid
// inside a Rust string literal. The last one therefore carries its own backslashes and reads as
// `"5"` with its quotes.
const char *kStrings[] = {"",
                          "1",
                          "+1",
                          "-1",
                          " 2",
                          "1, 2",
                          "1,,2",
                          "string, int32",
                          "int32, message",
                          "true",
                          "TRUE",
                          "nan",
                          "E1",
                          "self::E1",
                          "a b",
                          "vec",
                          "bytes",
                          "enumeration(E1)",
                          "4294967296",
                          "\\\"5\\\""};

// An item from the attribute grammar with any name and any form.
std::string random_item(Choices &c, int depth = 0) {
  std::string name = kWords[c.below(std::size(kWords))];
  // Draws 4 and 5 both build a list, and only they recurse. At depth 2 the range shrinks to 0..3,
  // so lists nest at most two deep and the recursion ends.
  switch (c.below(depth > 1 ? 4 : 6)) {
    case 0:
      return name;
    case 1:
      return name + " = \"" + kStrings[c.below(std::size(kStrings))] + "\"";
    case 2:
      return name + " = " +
             c.pick<const char *>(
                 {"5", "0", "1.5", "true", "b\"x\"", "'c'", "5u8", "-1", "4294967296"});
    case 3:
      return "\"" + std::string(kStrings[c.below(std::size(kStrings))]) + "\"";
    default: {
      std::string list = name + "(";
      // Counts down from 0, 1 or 2 entries, with a comma after each but the last: `map()`,
      // `map(foo)` or `map(foo, "1")`.
      for (size_t n = c.below(3); n > 0; --n) {
        list += random_item(c, depth + 1) + (n > 1 ? ", " : "");
      }
      return list + ")";
    }
  }
}

// A field of a message or a variant of a oneof, with its holder's item.
struct Target {
  Field *field;
  // Index into Spoiled::items and Spoiled::expect, not into the schema's own lists.
  size_t item;
  bool variant;
};

// Holds references and raw pointers into the schema it was given, so that schema must outlive it,
// and no field or variant may be added or removed once collect has run.
struct Spoiler {
  Choices &c;
  Schema &schema;
  std::vector<Target> targets;
  std::string what;

  // The item index of each derive's list in rust_items order.
  size_t oneof_item(size_t i) const { return schema.enums.size() + i; }
  // With 2 enums and 1 oneof, message 0 is item 3. An enum needs no such helper, because its index
  // is already its item index.
  size_t message_item(size_t i) const { return schema.enums.size() + schema.oneofs.size() + i; }

  // Keeps the fields of one holder in declaration order, which the duplicate tag spoil relies on
  // to find the fields before its target.
  void collect() {
    for (size_t i = 0; i < schema.oneofs.size(); ++i) {
      for (Variant &v : schema.oneofs[i].variants)
        targets.push_back({&v.field, oneof_item(i), true});
    }
    for (size_t i = 0; i < schema.messages.size(); ++i) {
      for (Field &f : schema.messages[i].fields) targets.push_back({&f, message_item(i), false});
    }
  }

  // Spoils a field so that its holder must be refused; returns false if this spoil does not
  // apply to the field.
  bool refuse(Target &t, size_t which) {
    // Every `return false` below comes before the first edit, so a spoil that does not apply
    // leaves the field intact and the caller may try another on it.
    Field &f = *t.field;
    const bool scalar = f.kind == Kind::Scalar;
    const bool tagged = f.kind != Kind::Oneof && f.kind != Kind::UnknownFields;
    switch (which) {
      case 0: {  // a tag another field of the same holder has
        // A oneof field carries several tags and an unknown-fields field none, so a single `tag`
        // item is no test for either.
        if (!tagged) return false;
        // Only fields before it keep their tags: a written tag moves the inferred ones after it.
        for (const Target &o : targets) {
          if (o.field == t.field) break;
          if (o.item == t.item && !o.field->tags.empty()) {
            remove_items(f, "tag");
            // Uses the nearest holder's first earlier field that has tags: if that field has tag
            // 3, this one becomes `tag = 3`. For a oneof field any one of its tags will do. The
            // first field of a holder has nothing before it and falls through to false.
            add_item(c, f, "tag = " + std::to_string(o.field->tags[c.below(o.field->tags.size())]));
            what = "duplicate tag";
            return true;
          }
        }
        return false;
      }
      case 1:  // no type
        if (!scalar) return false;
        // Matching is by name, so `enumeration` also removes `enumeration(E1)`. Labels, tags and
        // defaults stay, which leaves the type as the only thing lacking.
        for (const char *w : {"double", "float", "int32", "int64", "uint32", "uint64", "sint32",
                              "sint64", "fixed32", "fixed64", "sfixed32", "sfixed64", "bool",
                              "string", "bytes", "enumeration"}) {
          remove_items(f, w);
        }
        what = "no type";
        return true;
      case 2:  // an unknown item
        add_item(
            c, f,
            c.pick<const char *>({"foo", "bar = 1", "sint33", "packed_", "tag2 = 3", "r#message"}));
        what = "unknown item";
        return true;
      case 3:  // packed where it cannot be
        // Only a repeated numeric field may be packed, so that one case is turned down here;
        // everything else scalar gets a `packed` it must not have.
        if (!scalar || (f.label == Label::Repeated && is_numeric(f.scalar.ty))) return false;
        remove_items(f, "packed");
        add_item(c, f, c.pick<const char *>({"packed", "packed = true", "packed(true)"}));
        what = "packed";
        return true;
      case 4: {  // a default that does not fit
        if (!scalar) return false;
        // Without this an old default would stay beside the new one, and the refusal could come
        // from the repetition instead of the value.
        remove_items(f, "default");
        std::string d;
        switch (f.scalar.ty) {
          case Ty::String:
            d = c.pick<const char *>({"5", "b\"x\"", "true"});
            break;
          case Ty::Bytes:
            d = c.pick<const char *>({"\"ab\"", "5"});
            break;
          case Ty::Bool:
            d = c.pick<const char *>({"1", "\"yes\"", "\"TRUE\""});
            break;
          case Ty::Float:
          case Ty::Double:
            d = c.pick<const char *>(
                {"\"INF\"", "true", "\"x\"", "1.5f16", "\"-\"", "\"1e999\"", "1e99999"});
            // Kept apart from the list above because the `f64` suffix is wrong for a float but
            // fits a double.
            if (f.scalar.ty == Ty::Float && c.percent(30)) d = "1.5f64";
            break;
          case Ty::Enum:
            d = c.pick<const char *>({"\"1\"", "5", "\"a b\"", "\"\"", "\"self::A\""});
            break;
          case Ty::Int32:
          case Ty::Sint32:
          case Ty::Sfixed32:
            // 2147483648 is one above the largest 32-bit signed value and -2147483649 one below
            // the smallest. The others fail by suffix, by form or by not being a number.
            d = c.pick<const char *>(
                {"\"2147483648\"", "\"-2147483649\"", "5i64", "1.5", "\"x\"", "2147483648"});
            break;
          case Ty::Int64:
          case Ty::Sint64:
          case Ty::Sfixed64:
            d = c.pick<const char *>({"\"9223372036854775808\"", "\"-9223372036854775809\"", "5i32",
                                      "\"--5\"", "9223372036854775808"});
            break;
          default:
            // Reached by the unsigned types of both widths, so each value must be wrong for 64
            // bits too: 18446744073709551616 is 2^64, one too many.
            d = c.pick<const char *>({"\"-1\"", "5i32", "\"18446744073709551616\"",
                                      "18446744073709551616", "\"1 2\"", "'c'"});
            // 4294967296 is 2^32, too large for 32 bits but a good default for a 64-bit field,
            // hence the check of the type.
            if ((f.scalar.ty == Ty::Uint32 || f.scalar.ty == Ty::Fixed32) && c.percent(30)) {
              d = "\"4294967296\"";
            }
            break;
        }
        // On a repeated field the default itself is the error, so the value can be a plain one
        // that many types would take.
        if (f.label == Label::Repeated) d = "1";
        add_item(c, f, "default = " + d);
        what = "default";
        return true;
      }
      case 5:  // a tag that is no field number, or that does not read
        if (!tagged) return false;
        remove_items(f, "tag");
        // 536870912 is 2^29, one past the largest protobuf field number, 536870911.
        add_item(c, f,
                 c.pick<const char *>({"tag = 0", "tag = 536870912", "tag = \" 5\"", "tag = \"5 \"",
                                       "tag = 4294967296", "tag = \"\"", "tag = 1.5", "tag(1, 2)",
                                       "tag", "tag = \"-1\"", "tag = \"4294967295\""}));
        what = "bad tag";
        return true;
      case 6:  // two labels
        if (f.kind == Kind::UnknownFields) return false;
        // Both words are added, so they contradict each other whatever label the field already
        // has, and the old label need not be removed.
        add_item(c, f, "required");
        add_item(c, f, "optional");
        what = "two labels";
        return true;
      case 7:  // a map key no map may have, or a map item that does not read
        if (f.kind != Kind::Map) return false;
        // A map can be declared under any of three names; all go, so that the bad item is the only
        // map item left.
        remove_items(f, "map");
        remove_items(f, "hash_map");
        remove_items(f, "btree_map");
        add_item(
            c, f,
            c.pick<const char *>({"map = \"float, int32\"", "map = \"bytes, string\"",
                                  "btree_map = \"double, message\"",
                                  "map = \"string, int32, bool\"", "map = \"string\"",
                                  "map(string)", "map = \"i32, string\"", "map = \"string, i32\"",
                                  "map(string, \"int32\")", "map = \"enumeration(E1), string\""}));
        what = "bad map";
        return true;
      case 8:  // a oneof without its tags, or with a second oneof item
        if (f.kind != Kind::Oneof) return false;
        if (c.percent(50)) {
          remove_items(f, "tags");
        } else {
          // These leave the field's own items in place, so the added one is a second `oneof` or a
          // second `tags`.
          add_item(c, f,
                   c.pick<const char *>({"oneof = \"Other\"", "oneof", "oneof(a::B)", "oneof = 5",
                                         "tags = \"1,2,\""}));
        }
        what = "bad oneof";
        return true;
      case 9:  // a second kind word
        if (f.kind != Kind::Message && f.kind != Kind::Group) return false;
        // Repeats the word of the field's own kind rather than mixing two different kinds.
        add_item(c, f, f.kind == Kind::Message ? "message" : "group");
        what = "two kind words";
        return true;
      default:
        return false;
    }
  }
};

// Edits the rendered text of one enum. Returns false with the text unchanged when it does not have
// the expected layout, and the caller then keeps the item as accepted.
bool enum_spoiled(Choices &c, std::string &text, bool &emptied) {
  // The first variant's line: `    A = 0,` (the lines above it are attributes).
  const size_t body = text.find(" {\n");
  if (body == std::string::npos) return false;
  // Steps over the three characters of ` {` and the newline, to the start of the first line in the
  // body.
  size_t line = body + 3;
  while (line < text.size() && text.compare(line, 5, "    #") == 0)
    line = text.find('\n', line) + 1;
  const size_t eq = text.find(" = ", line);
  const size_t end = text.find(',', line);
  // Both searches run on past the line. In `A,` followed by `B = 1,` the comma comes before the `
  // = `, which shows that the first variant has no discriminant to edit.
  if (eq == std::string::npos || end == std::string::npos || eq > end) return false;
  switch (c.below(3)) {
    case 0:  // no discriminant
      // `A = 0,` becomes `A,`: the comma at `end` is kept.
      text.erase(eq, end - eq);
      return true;
    case 1:  // a variant with a field
      // `A = 0,` becomes `A(i32) = 0,`.
      text.insert(eq, "(i32)");
      return true;
    default:  // no variant at all
      // Keeps the header up to its newline and closes the body at once, dropping all variants.
      text = text.substr(0, body + 3) + "}\n";
      emptied = true;
      return true;
  }
}

// A `#[quelt(...)]` on a message or oneof itself: `skip_debug` (or nothing), taken, or an item
// the derive does not take there, refused.
void item_attribute(Choices &choices, Spoiled &out, std::string &what) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < out.items.size(); ++i) {
    if (out.items[i].derive == Derive::Message || out.items[i].derive == Derive::Oneof)
      candidates.push_back(i);
  }
  if (candidates.empty()) return;
  // Indexes the candidates and not the items, since enums are left out of the choice.
  const size_t i = candidates[choices.below(candidates.size())];
  std::string &text = out.items[i].text;
  const size_t at = text.find(out.items[i].derive == Derive::Message ? "pub struct " : "pub enum ");
  if (at == std::string::npos) return;
  const bool taken = choices.percent(50);
  const char *attribute =
      taken ? choices.pick<const char *>({"#[quelt(skip_debug)]", "#[quelt()] #[quelt(skip_debug)]",
                                          "#[quelt(skip_debug,)]", "#[quelt]", "#[quelt = \"x\"]"})
            : choices.pick<const char *>({"#[quelt(skip_debg)]", "#[quelt(skip_debug, skip_debug)]",
                                          "#[quelt(skip_debug)] #[quelt(skip_debug)]",
                                          "#[quelt(skip_debug = true)]", "#[quelt(skip_debug(x))]",
                                          "#[quelt(int32)]", "#[quelt(tag = 1 + 2)]",
                                          "#[quelt(\"skip_debug\")]"});
  // Goes directly before the `pub` keyword, so attributes already above the item stay above it.
  text.insert(at, std::string(attribute) + "\n");
  out.expect[i] = taken ? Expect::Accept : Expect::Refuse;
  what = "item attribute";
}

}  // namespace

// Takes the schema by value because the field spoils write into it; the caller's schema stays as
// it was.
Spoiled spoil(Choices &choices, Schema schema) {
  Spoiler s{choices, schema, {}, {}};
  s.collect();
  // 0 to 4 refuse a field, 5 adds a random item, 6 spoils an enum, 7 scatters characters and 8
  // sets an item attribute. 9 has no branch, so the valid schema goes out as it is.
  const size_t mode = choices.below(10);
  std::vector<size_t> refused;
  if (mode < 5 && !s.targets.empty()) {
    // A refusal: one field or variant spoiled.
    Target &t = s.targets[choices.below(s.targets.size())];
    // The target stays the same and only the spoil is drawn again. If four draws all fail to
    // apply, `refused` stays empty and every item is expected to be accepted.
    for (size_t attempt = 0; attempt < 4; ++attempt) {
      if (s.refuse(t, choices.below(10))) {
        refused.push_back(t.item);
        break;
      }
    }
  }
  std::vector<size_t> either;
  if (mode == 5 && !s.targets.empty()) {
    // An item from anywhere in the grammar: anything may happen, except a crash.
    Target &t = s.targets[choices.below(s.targets.size())];
    add_item(choices, *t.field, random_item(choices));
    either.push_back(t.item);
    s.what = "random item";
  }
  Spoiled out;
  // Must come after the edits to the attributes above, which would otherwise not show in the text,
  // and before the edits to the text below.
  out.items = rust_items(schema, "random");
  out.expect.assign(out.items.size(), Expect::Accept);
  for (size_t i : refused) out.expect[i] = Expect::Refuse;
  for (size_t i : either) out.expect[i] = Expect::Either;
  if (mode == 6 && !schema.enums.empty()) {
    // Enums come first among the items, so this index serves for both lists.
    const size_t i = choices.below(schema.enums.size());
    if (enum_spoiled(choices, out.items[i].text, out.any_enum_emptied)) {
      out.expect[i] = Expect::Refuse;
      s.what = "enum";
    }
  }
  if (mode == 7 && !out.items.empty()) {
    // Stray characters: whatever lexes must still be handled.
    const size_t i = choices.below(out.items.size());
    std::string &text = out.items[i].text;
    // Makes one to three edits. The text can become empty after an erase, and then there is no
    // position left to draw.
    for (size_t n = 1 + choices.below(3); n > 0 && !text.empty(); --n) {
      const size_t at = choices.below(text.size());
      if (choices.percent(50)) {
        // A count that runs past the end is cut off there by erase.
        text.erase(at, 1 + choices.below(4));
      } else {
        text.insert(at, choices.pick<const char *>(
                            {",", "=", "#", "(", ")", "<", ">", "::", "\"", "r#", "'a", "0", "]"}));
      }
    }
    // An edit may fall where it changes nothing, or may break the item, so neither verdict can be
    // demanded.
    out.expect[i] = Expect::Either;
    s.what = "stray characters";
  }
  if (mode == 8) item_attribute(choices, out, s.what);
  out.what = s.what;
  return out;
}

}  // namespace quelt::declgen
