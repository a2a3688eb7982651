/*
 * Draws a random schema and keeps, with the facts of a field, the attribute items that declare it.
 * `generate` drives one Builder: the enumerations come first, then the messages, so that a field
 * can refer to types already finished. While a message is built, its fields share one Tags object,
 * which follows the derive's inference and decides when a tag must be written out. Except for the
 * unknown-fields holder, a field first collects its facts and a list of items, and `deal` then
 * scatters that list over attributes. Type names come from one set for the whole schema, so all
 * declarations can share a module.
 */
#include "declgen/schema.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "declgen/values.h"

namespace quelt::declgen {

namespace {

// The largest protobuf field number, 2^29 - 1.
constexpr uint32_t kMaxTag = 536870911;

// Field names that generated code could trip over: its own locals, trait method names, and
// keywords (raw).
constexpr const char *kFieldNames[] = {
    "value", "buf",     "ctx",   "tag",        "wire_type", "f",        "builder", "msg",
    "oneof", "wrapper", "error", "key",        "inner",     "default",  "clear",   "encode",
    "merge", "en",      "val",   "r#type",     "r#match",   "r#struct", "r#fn",    "r#loop",
    "r#ref", "r#mut",   "r#in",  "r#as",       "r#use",     "r#move",   "r#async", "r#dyn",
    "r#try", "r#yield", "r#box", "r#abstract",
};
// Type names that shadow what generated code names (it must use absolute paths).
constexpr const char *kTypeNames[] = {
    "Message",   "Oneof",         "Enumeration",   "Buf",        "BufMut",     "DecodeError",
    "WireType",  "Inner",         "ScalarWrapper", "MapWrapper", "KeyWrapper", "ValueWrapper",
    "Formatter", "UnknownFields", "Bytes",         "HashMap",    "BTreeMap",   "Color",
};
// Shared by enum and oneof variants. Several are also prelude names, so generated code cannot rely
// on a bare `Some` or `None`.
constexpr const char *kVariantNames[] = {"None", "Some", "Default", "Ok", "Err", "Value", "Inner"};

// Tags in declaration order, as the message derive infers them: one more than the largest tag
// of the field before.
class Tags {
 public:
  explicit Tags(Choices &choices) : choices_(choices) {}

  // A fresh tag; `written` tells whether the attributes must name it.
  uint32_t take(bool must_write, bool &written) {
    // The inferred tag can stand only if it is in range, outside protobuf's reserved 19000 to
    // 19999, and unused. After tag 18999, for example, the next one is 19000, so the field must
    // name a tag of its own.
    const bool inferable = !must_write && next_ <= kMaxTag && !(next_ >= 19000 && next_ <= 19999) &&
                           used_.count(static_cast<uint32_t>(next_)) == 0;
    uint32_t tag;
    if (inferable && !choices_.percent(35)) {
      tag = static_cast<uint32_t>(next_);
      written = choices_.percent(10);  // sometimes written although inferred
    } else {
      tag = fresh();
      written = true;
    }
    used_.insert(tag);
    return tag;
  }

  // A fresh tag for a oneof variant (always written); `after` moves the inference on.
  uint32_t take_written() {
    // Leaves `next_` alone: the variants of a oneof do not follow one another's tags. The caller
    // passes the largest of them to `after` once all are drawn.
    const uint32_t tag = fresh();
    used_.insert(tag);
    return tag;
  }
  // Widened before the addition, so no 32-bit tag can wrap. After a fresh tag below earlier ones,
  // `next_` may land on a used number: with 1 and 5 used, a fresh 4 leads to 5, which `take` then
  // refuses to infer.
  void after(uint32_t largest) { next_ = uint64_t{largest} + 1; }

 private:
  uint32_t fresh() {
    if (choices_.percent(5)) {
      // Edges: the record key grows by a byte between 15 and 16 and again between 2047 and 2048,
      // while 18999 and 20000 enclose the reserved range. If all are used, the ordinary draw below
      // takes over.
      for (uint32_t t : {kMaxTag, 18999u, 20000u, 2047u, 2048u, 16u, 15u, 100000u}) {
        if (used_.count(t) == 0) return t;
      }
    }
    // More than half of the span is free, so a few draws normally suffice: three used tags give 1
    // to 16. The reserved range needs no check here because the span reaches 19000 only with 9495
    // tags used.
    const uint32_t span = static_cast<uint32_t>(used_.size() * 2 + 10);
    for (int i = 0; i < 20; ++i) {
      const uint32_t t = 1 + static_cast<uint32_t>(choices_.below(span));
      if (used_.count(t) == 0) return t;
    }
    // Ends the search even if the draws keep repeating: takes the lowest unused number.
    uint32_t t = 1;
    while (used_.count(t) != 0) ++t;
    return t;
  }

  Choices &choices_;
  std::set<uint32_t> used_;
  uint64_t next_ = 1;
};

// Spells one number in five ways that must mean the same to the derive; the plain quoted form
// takes two of the six draws. Tag 7 may come out as tag = 7, tag(7), tag = "+7", tag = 7u32 or tag
// = "7".
std::string tag_item(Choices &choices, uint32_t tag) {
  const std::string n = std::to_string(tag);
  switch (choices.below(6)) {
    case 0:
      return "tag = " + n;
    case 1:
      return "tag(" + n + ")";
    case 2:
      return "tag = \"+" + n + "\"";
    case 3:
      return "tag = " + n + "u32";
    default:
      return "tag = \"" + n + "\"";
  }
}

std::string tags_item(Choices &choices, std::vector<uint32_t> tags) {
  // Any order: the message routes every listed tag to the oneof.
  for (size_t i = tags.size(); i > 1; --i) std::swap(tags[i - 1], tags[choices.below(i)]);
  // For tags 3 and 7 the forms are tags(3, 7), tags = "3, 7" and, without the space, tags = "3,7".
  const size_t form = choices.below(3);
  std::string list;
  for (uint32_t t : tags) {
    if (!list.empty()) list += form == 2 ? "," : ", ";
    list += std::to_string(t);
  }
  return form == 0 ? "tags(" + list + ")" : "tags = \"" + list + "\"";
}

// Fills the schema through references, so the choices, schema and limits must outlive it. Other
// declarations are referred to by index, not by pointer, because the schema's vectors grow while
// it works.
class Builder {
 public:
  Builder(Choices &choices, Schema &schema, const Limits &limits)
      : c_(choices), s_(schema), limits_(limits) {}

  // Makes one to four variants. The first number cannot be a duplicate, so an enumeration is never
  // empty, which users of `variants[0]` rely on.
  void enumeration() {
    Enum e;
    e.name = type_name("E");
    std::set<int32_t> values;
    std::set<std::string> names;
    const size_t n = 1 + c_.below(4);
    for (size_t i = 0; i < n; ++i) {
      // Half of the enumerations are sure to try 0 first; `map` needs some that start there.
      int32_t v = i == 0 && c_.percent(50)
                      ? 0
                      : c_.pick<int32_t>({0, 1, 2, -1, 5, 100, INT32_MAX, INT32_MIN});
      if (c_.percent(20)) v = static_cast<int32_t>(c_.below(65536)) - 32768;
      // A repeated number drops the variant, but `i` still advances, so the letters can have gaps,
      // such as A then C.
      if (!values.insert(v).second) continue;
      std::string name = c_.percent(15) ? kVariantNames[c_.below(std::size(kVariantNames))]
                                        : std::string(1, static_cast<char>('A' + i));
      // Letters differ by position, so only a pooled name can clash. "V" with the position cannot,
      // since the pool has no such name.
      if (!names.insert(name).second) name = "V" + std::to_string(i);
      names.insert(name);
      e.variants.emplace_back(name, v);
    }
    s_.enums.push_back(std::move(e));
  }

  void message() {
    // The index stays valid while the message is built, but a reference would not: group bodies
    // are appended to the same vector and may move it. The message is therefore built in a local
    // and stored by index at the end.
    const int index = static_cast<int>(s_.messages.size());
    s_.messages.emplace_back();  // reserved: its own fields may refer to it
    Message m;
    m.name = type_name("M");
    const size_t style = c_.below(20);
    m.style = style < 17 ? Style::Named : style < 19 ? Style::Tuple : Style::Unit;
    const std::vector<int> targets = completed(index);
    if (!targets.empty() && c_.percent(12)) {
      m.type_arg = targets[c_.below(targets.size())];
      m.where_clause = c_.percent(50);
      if (m.style == Style::Unit) m.style = Style::Named;  // T must be used
    }
    m.const_param = c_.percent(6);
    if (m.style != Style::Unit) {
      Tags tags(c_);
      std::set<std::string> names;
      bool unknown_kept = false;
      bool required_message = false;
      const size_t n = c_.below(limits_.max_fields + 1);
      // A generic message gets a first field even when `n` is 0, because Rust rejects a type
      // parameter that is not used.
      for (size_t i = 0; i < n || (m.type_arg >= 0 && i == 0); ++i) {
        if (c_.exhausted() && i > 0) break;
        Field f;
        // 55 falls in the range of `nested`, which gives the first field of a generic message the
        // type `T`. For the others this is a percentage: 50 scalar, 12 message, 6 group, 14 map,
        // 12 oneof and 6 unknown fields. Without targets, the group share becomes messages that
        // refer to themselves.
        const size_t kind = m.type_arg >= 0 && i == 0 ? 55 : c_.below(100);
        if (kind < 50) {
          scalar(f, tags, false);
        } else if (kind < 62 || (kind < 68 && targets.empty())) {
          nested(f, tags, index, m, targets, required_message);
        } else if (kind < 68) {
          group(f, tags, index);
        } else if (kind < 82) {
          map(f, tags, index, targets);
        } else if (kind < 94 || unknown_kept) {
          oneof(f, tags, index, targets);
        } else {
          // One holder per message: later draws of this share become oneofs. The holder takes no
          // tag and leaves the inference where it was.
          unknown_kept = true;
          f.kind = Kind::UnknownFields;
          f.attrs = {{"unknown_fields"}};
        }
        name(f, m.style, i, names);
        m.fields.push_back(std::move(f));
      }
    }
    s_.messages[index] = std::move(m);
  }

 private:
  // `pooled`: may take a shadowing name. Group types may not: the .proto names a group's field
  // after its type, in lower case, which could meet another field's name.
  std::string type_name(const char *prefix, bool pooled = true) {
    // A pooled name already taken falls through to a numbered one. The counter is shared by all
    // prefixes, so those names are distinct without a check.
    if (pooled && c_.percent(15)) {
      std::string name = kTypeNames[c_.below(std::size(kTypeNames))];
      if (used_types_.insert(name).second) return name;
    }
    std::string name = prefix + std::to_string(++counter_);
    used_types_.insert(name);
    return name;
  }

  // Messages that a new field may hold: finished, not a group's body, not generic.
  std::vector<int> completed(int before) const {
    std::vector<int> out;
    // Stopping before the message under construction means plain references point only to smaller
    // indexes. Cycles can then arise only through `Self`, which is handled apart.
    for (int i = 0; i < before; ++i) {
      const Message &m = s_.messages[i];
      // A generic message is left out because naming it in a field would need its arguments as
      // well.
      if (!m.group_body && m.type_arg < 0 && !m.const_param) out.push_back(i);
    }
    return out;
  }

  // Positional fields keep an empty Rust name and are known by position in the .proto. Named ones
  // draw from the pool and fall back to the position on a repeat, so names stay unique within the
  // message.
  void name(Field &f, Style style, size_t position, std::set<std::string> &names) {
    if (style == Style::Tuple) {
      f.proto_name = "f" + std::to_string(position);
      return;
    }
    std::string name = c_.percent(30) ? kFieldNames[c_.below(std::size(kFieldNames))] : "";
    if (name.empty() || !names.insert(name).second) {
      name = "f" + std::to_string(position);
      names.insert(name);
    }
    f.rust_name = name;
    // The .proto has no raw identifiers: `r#type` becomes `type`. No pool entry exists in both
    // forms, so stripping the prefix cannot create a duplicate.
    f.proto_name = name.rfind("r#", 0) == 0 ? name.substr(2) : name;
  }

  ScalarType scalar_type(bool allow_buf) {
    ScalarType t;
    // Enum is the last of the 16 types, so a bound of 15 leaves it out when there is no
    // enumeration to refer to.
    const size_t n = s_.enums.empty() ? 15 : 16;
    t.ty = static_cast<Ty>(c_.below(n));
    if (t.ty == Ty::Enum) t.enumeration = static_cast<int>(c_.below(s_.enums.size()));
    if (t.ty == Ty::Bytes) t.bytes_buf = allow_buf && c_.percent(30);
    return t;
  }

  std::string type_item(const ScalarType &t) {
    switch (t.ty) {
      case Ty::Enum: {
        const std::string &e = s_.enums[t.enumeration].name;
        switch (c_.below(3)) {
          case 0:
            return "enumeration(" + e + ")";
          case 1:
            return "enumeration = \"self::" + e + "\"";
          default:
            return "enumeration = \"" + e + "\"";
        }
      }
      case Ty::Bytes:
        // The buffer type must be asked for by name. The vector is what a bare `bytes` means, so
        // there the spelling is free.
        if (t.bytes_buf) return "bytes = \"bytes\"";
        return c_.percent(30) ? "bytes = \"vec\"" : "bytes";
      default:
        return type_word(t.ty);
    }
  }

  // Shuffles the items and deals them out to one to three attributes.
  void deal(Field &f, std::vector<std::string> items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[c_.below(i)]);
    const size_t n = 1 + (items.size() > 1 ? c_.below(std::min<size_t>(3, items.size())) : 0);
    f.attrs.assign(n, {});
    for (size_t i = 0; i < items.size(); ++i) {
      // The first `n` items go to one attribute each, so none of those stays empty; the others
      // land anywhere. With five items and `n` of 2, items 0 and 1 are placed and three are drawn.
      f.attrs[i < n ? i : c_.below(n)].push_back(items[i]);
    }
    if (c_.percent(5)) f.attrs.insert(f.attrs.begin() + static_cast<long>(c_.below(n + 1)), {});
    f.doc = c_.percent(10);
  }

  void tag(Field &f, Tags &tags, std::vector<std::string> &items) {
    bool written = false;
    const uint32_t t = tags.take(false, written);
    // Moves the inference on even when the tag was written, since the derive counts from whichever
    // tag the field has. `f.tags` holds the number in both cases.
    tags.after(t);
    f.tags = {t};
    if (written) items.push_back(tag_item(c_, t));
  }

  // A oneof variant takes no label word, and its tag is always written. It is marked Required
  // because a chosen variant holds its value directly.
  void scalar(Field &f, Tags &tags, bool in_oneof) {
    f.kind = Kind::Scalar;
    f.scalar = scalar_type(true);
    std::vector<std::string> items{type_item(f.scalar)};
    if (in_oneof) {
      f.label = Label::Required;
      const uint32_t t = tags.take_written();
      f.tags = {t};
      items.push_back(tag_item(c_, t));
    } else {
      const size_t label = c_.below(100);
      f.label = label < 35   ? Label::Plain
                : label < 60 ? Label::Optional
                : label < 75 ? Label::Required
                             : Label::Repeated;
      // Indexed by Label, so the words must keep the order of that enum.
      const char *words[] = {"", "optional", "required", "repeated"};
      if (f.label != Label::Plain) items.emplace_back(words[static_cast<int>(f.label)]);
      tag(f, tags, items);
    }
    const bool numeric = is_numeric(f.scalar.ty);
    if (f.label == Label::Repeated && numeric) {
      // A repeated numeric field is packed unless told otherwise: `packed` may be left unsaid, but
      // turning it off must be written.
      f.packed = !c_.percent(30);
      if (f.packed) {
        if (c_.percent(40)) {
          items.emplace_back(c_.pick<const char *>(
              {"packed", "packed = true", "packed = \"true\"", "packed(true)"}));
        }
      } else {
        items.emplace_back(
            c_.pick<const char *>({"packed = false", "packed = \"false\"", "packed(false)"}));
      }
    } else if (!in_oneof && c_.percent(5)) {
      items.emplace_back("packed = false");  // allowed anywhere, changes nothing
    }
    // A repeated field has no single default, so none is drawn for it.
    if (f.label != Label::Repeated && c_.percent(in_oneof ? 10 : 30)) {
      DefaultItem d = random_default(c_, s_, f.scalar);
      items.push_back(d.item);
      f.default_value = d.value;
    }
    deal(f, items);
  }

  void nested(Field &f, Tags &tags, int self, const Message &holder,
              const std::vector<int> &targets, bool &required_message) {
    f.kind = Kind::Message;
    // `holder` is the local under construction; the schema's entry at `self` is still the empty
    // placeholder. While it has no fields, a generic holder is bound to use `T` here.
    const bool use_param = holder.type_arg >= 0 && (holder.fields.empty() || c_.percent(40));
    const bool to_self = !use_param && (targets.empty() || c_.percent(15));
    f.message = use_param ? holder.type_arg : to_self ? self : targets[c_.below(targets.size())];
    f.type_param = use_param;
    f.to_self = to_self;
    std::vector<std::string> items{"message"};
    label_and_box(f, items, to_self, required_message);
    tag(f, tags, items);
    deal(f, items);
  }

  void label_and_box(Field &f, std::vector<std::string> &items, bool to_self,
                     bool &required_message) {
    const size_t label = c_.below(100);
    // A message cannot require itself, and one required message per message keeps the
    // smallest values small.
    if (label < 15 && !to_self && !required_message) {
      f.label = Label::Required;
      required_message = true;
      items.emplace_back("required");
    } else if (label < 55) {
      f.label = Label::Repeated;
      items.emplace_back("repeated");
    } else {
      f.label = Label::Optional;
      if (c_.percent(40)) items.emplace_back("optional");
    }
    // An optional `Self` held by value would give the struct an infinite size, so it must be
    // boxed; a repeated one already sits behind a vector.
    f.boxed = (to_self && f.label == Label::Optional) || c_.percent(15);
    if (f.boxed) items.emplace_back("boxed");
  }

  // A group's body: a fresh message of scalar fields, nested in the holder in the .proto.
  int group_body(int parent) {
    Message body;
    body.name = type_name("G", false);
    body.group_body = true;
    body.parent = parent;
    // The body is a message of its own, so its tags start again at 1.
    Tags tags(c_);
    std::set<std::string> names;
    const size_t n = c_.below(4);
    for (size_t i = 0; i < n; ++i) {
      Field f;
      scalar(f, tags, false);
      name(f, Style::Named, i, names);
      body.fields.push_back(std::move(f));
    }
    s_.messages.push_back(std::move(body));
    return static_cast<int>(s_.messages.size() - 1);
  }

  void group(Field &f, Tags &tags, int self) {
    f.kind = Kind::Group;
    f.message = group_body(self);
    std::vector<std::string> items{"group"};
    // A body holds only scalars, so it does not count as the holder's one required message.
    bool required_message = false;
    label_and_box(f, items, false, required_message);
    tag(f, tags, items);
    deal(f, items);
  }

  void map(Field &f, Tags &tags, int self, const std::vector<int> &targets) {
    f.kind = Kind::Map;
    // Protobuf allows no floating-point, bytes, enum or message keys, so these are the types that
    // remain.
    constexpr Ty kKeys[] = {Ty::Int32,    Ty::Int64,    Ty::Uint32,  Ty::Uint64,
                            Ty::Sint32,   Ty::Sint64,   Ty::Fixed32, Ty::Fixed64,
                            Ty::Sfixed32, Ty::Sfixed64, Ty::Bool,    Ty::String};
    f.key.ty = kKeys[c_.below(std::size(kKeys))];
    f.map_message = c_.percent(20);
    std::string value;
    if (f.map_message) {
      f.to_self = targets.empty() || c_.percent(20);
      f.message = f.to_self ? self : targets[c_.below(targets.size())];
      value = "message";
    } else {
      f.scalar = scalar_type(false);
      // protoc wants a map's enum values to start at 0 (an entry's default).
      if (f.scalar.ty == Ty::Enum && s_.enums[f.scalar.enumeration].variants[0].second != 0) {
        f.scalar.enumeration = -1;
        // The last enumeration that starts at 0 wins: for first numbers 5, 0, 0 it is index 2. If
        // there is none, the value becomes an int32.
        for (size_t e = 0; e < s_.enums.size(); ++e) {
          if (s_.enums[e].variants[0].second == 0) f.scalar.enumeration = static_cast<int>(e);
        }
        if (f.scalar.enumeration < 0) f.scalar.ty = Ty::Int32;
      }
      if (f.scalar.ty == Ty::Enum) {
        const std::string &e = s_.enums[f.scalar.enumeration].name;
        value = c_.pick<const char *>({"enumeration(", "enumeration<", "enumeration( "}) + e +
                c_.pick<const char *>({")", ">", " )"});
      } else {
        value = type_word(f.scalar.ty);
      }
    }
    const size_t word = c_.below(3);
    f.btree = word == 2;
    const std::string name = word == 0 ? "map" : word == 1 ? "hash_map" : "btree_map";
    std::vector<std::string> items;
    const std::string key = type_word(f.key.ty);
    // A message value leaves `f.scalar` at its default Int32, so only enum values are kept from
    // the list form.
    if (f.scalar.ty != Ty::Enum && c_.percent(30)) {
      items.push_back(name + "(" + key + ", " + value + ")");
    } else {
      const char *sep = c_.pick<const char *>({", ", ",", " , "});
      items.push_back(name + " = \"" + key + sep + value + "\"");
    }
    tag(f, tags, items);
    deal(f, items);
  }

  void oneof(Field &f, Tags &tags, int self, const std::vector<int> &targets) {
    f.kind = Kind::Oneof;
    Oneof o;
    o.name = type_name("O");
    o.proto_name = "o" + std::to_string(s_.oneofs.size());
    o.owner = self;
    std::set<std::string> names;
    const size_t n = 1 + c_.below(4);
    uint32_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
      Variant v;
      v.name = c_.percent(20) ? kVariantNames[c_.below(std::size(kVariantNames))]
                              : "V" + std::to_string(i);
      if (!names.insert(v.name).second) {
        v.name = "V" + std::to_string(i);
        names.insert(v.name);
      }
      const size_t kind = c_.below(10);
      // Without targets, scalars take the message share. A variant does not refer to `Self`, which
      // matters to the value writer: it writes a chosen variant at any depth.
      if (kind < 6 || (kind < 8 && targets.empty())) {
        scalar(v.field, tags, true);
      } else {
        v.field.label = Label::Required;
        v.field.kind = kind < 8 ? Kind::Message : Kind::Group;
        v.field.message = kind < 8 ? targets[c_.below(targets.size())] : group_body(self);
        const uint32_t t = tags.take_written();
        v.field.tags = {t};
        v.field.boxed = c_.percent(20);
        std::vector<std::string> items{kind < 8 ? "message" : "group", tag_item(c_, t)};
        if (v.field.boxed) items.emplace_back("boxed");
        deal(v.field, items);
      }
      v.field.proto_name = o.proto_name + "_" + std::to_string(i);
      largest = std::max(largest, v.field.tags[0]);
      f.tags.push_back(v.field.tags[0]);
      o.variants.push_back(std::move(v));
    }
    // Variants with tags 4, 9 and 2 make 10 the next inferred tag.
    tags.after(largest);
    f.oneof = static_cast<int>(s_.oneofs.size());
    std::vector<std::string> items{
        c_.percent(30) ? "oneof(" + o.name + ")" : "oneof = \"" + o.name + "\"",
        tags_item(c_, f.tags)};
    deal(f, items);
    s_.oneofs.push_back(std::move(o));
  }

  Choices &c_;
  Schema &s_;
  const Limits &limits_;
  std::set<std::string> used_types_;
  int counter_ = 0;
};

}  // namespace

bool is_numeric(Ty ty) { return ty != Ty::String && ty != Ty::Bytes; }

// The words follow the order of Ty, which indexes them.
const char *type_word(Ty ty) {
  constexpr const char *kWords[] = {
      "double",  "float",   "int32",    "int64",    "uint32", "uint64", "sint32", "sint64",
      "fixed32", "fixed64", "sfixed32", "sfixed64", "bool",   "string", "bytes",  "enumeration",
  };
  return kWords[static_cast<int>(ty)];
}

Schema generate(Choices &choices, const Limits &limits) {
  Schema schema;
  Builder b(choices, schema, limits);
  for (size_t i = 0; i < limits.enums; ++i) b.enumeration();
  for (size_t i = 0; i < limits.messages; ++i) {
    // Running out of choices still leaves one message if the limit allows any. Group bodies are
    // appended on top, so the schema can hold more messages than the limit.
    if (choices.exhausted() && i > 0) break;
    b.message();
  }
  return schema;
}

}  // namespace quelt::declgen
