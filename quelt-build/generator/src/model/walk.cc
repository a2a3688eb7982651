/*
 * Turns the descriptors of one protobuf package into a PackageFile, in which names, Rust types,
 * attributes and doc text are already decided, so that emit_file has only to print it.
 * walk_package sorts the files by name and hands their messages, enums, extensions and services to
 * a single Walker, which recurses into nested types. While walking, the Walker also collects
 * warnings in the caller's list and registry entries in its own state; take_registry moves those
 * entries out, so it must come after the last file. A field that cannot be mapped stops the walk,
 * and its error is passed up unchanged through each enclosing message.
 */
#include "model/walk.h"

#include <algorithm>

#include "descriptors/descriptor_set.h"
#include "descriptors/place.h"
#include "naming/case.h"
#include "types/mapping.h"
#include "types/shape.h"

namespace quelt::gen {
namespace {

template <typename D>
CommentParts comment_parts(const D *d) {
  CommentParts parts;
  pb::SourceLocation location;
  // Without source information the parts stay empty, which is no error: `head` then puts a
  // fallback text in place of the comment, while a service or method keeps the empty parts.
  if (!d->GetSourceLocation(&location)) return parts;
  parts.leading_detached = location.leading_detached_comments;
  parts.leading = location.leading_comments;
  parts.trailing = location.trailing_comments;
  return parts;
}

template <typename D>
std::string comment(const D *d) {
  return comment_parts(d).joined();
}

// `d`'s name from its package on.
template <typename D>
ProtoName proto_name(const D *d) {
  const std::string &package = d->file()->package();
  // The `+ 1` drops the dot after the package: `a.b.Outer.Inner` in package `a.b` is cut at 4 and
  // gives `Outer.Inner`. Without a package there is no dot to drop, so the full name is taken
  // whole.
  return {package.empty() ? d->full_name() : d->full_name().substr(package.size() + 1), package};
}

// What an item without a comment in its .proto file says, so that every generated public item
// is documented: its protobuf name.
std::string fallback(const pb::Descriptor *m) { return " Message `" + m->full_name() + "`."; }

// The leading space belongs to the text: the printer writes `///` directly followed by the line.
std::string fallback(const pb::EnumDescriptor *e) { return " Enum `" + e->full_name() + "`."; }

// Protobuf scopes a value beside its enum, not inside it, so the value's own full name would not
// tell which enum it belongs to; the enum is named separately.
std::string fallback(const pb::EnumValueDescriptor *v) {
  return " `" + v->name() + " = " + std::to_string(v->number()) + "` of enum `" +
         v->type()->full_name() + "`.";
}

std::string fallback(const pb::FieldDescriptor *f) {
  return " Field `" + f->name() + " = " + std::to_string(f->number()) + "` of `" +
         f->containing_type()->full_name() + "`.";
}

std::string fallback(const pb::OneofDescriptor *o) {
  return " Oneof `" + o->name() + "` of `" + o->containing_type()->full_name() + "`.";
}

// protoc's JSON name of a field that sets none: underscores dropped, the letter after each
// upper-cased. The Reflect derive makes the same default.
std::string default_json_name(std::string_view name) {
  // Example: `foo_bar_1x` gives `fooBar1x`. The `1` uses up the pending upper-casing, so the `x`
  // after it stays lower-case.
  std::string out;
  bool upper = false;
  for (const char c : name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

// A keyword used as an identifier is escaped in Rust, as in `r#type`. The prefix is not part of
// the name, so a field `type` with the identifier `r#type` counts as unchanged and needs no `name`
// item.
std::string without_raw(std::string_view ident) {
  return std::string(ident.starts_with("r#") ? ident.substr(2) : ident);
}

// The `#[reflect(...)]` items that say what the derive's defaults would not: the protobuf name
// where the Rust name differs (always for a oneof variant, whose default is made from its
// CamelCase name) and the JSON name where the descriptor's is not the default one.
std::string reflect_names(const pb::FieldDescriptor *f, std::string_view ident, bool variant) {
  std::string out;
  if (variant || without_raw(ident) != f->name()) out = "name = \"" + f->name() + "\"";
  // For a field `foo_bar`, the JSON name `fooBar` adds nothing, while `foo` adds `json_name =
  // "foo"`.
  if (f->json_name() != default_json_name(f->name())) {
    if (!out.empty()) out += ", ";
    out += "json_name = \"" + f->json_name() + "\"";
  }
  return out;
}

// State of one package's walk. It holds references to the names, options and warnings, which must
// outlive it, and it gathers the registry over all calls, so one Walker must serve every file of
// the package.
class Walker {
 public:
  Walker(const Names &names, const Options &options, std::vector<std::string> &warnings)
      : names_(names), options_(options), warnings_(warnings) {}

  // Builds the struct and, by recursion, everything in its module. The caller must have checked
  // that the message is not mapped by an extern path, since this method tests that only for the
  // types nested in it.
  Result<MessageItem> message(const pb::Descriptor *m) {
    MessageItem item;
    item.ident = names_.ident(m);
    item.proto = proto_name(m);
    item.module = names_.module(m);
    item.head = head(m, note(m->options().deprecated()), options_.type_attributes);
    // The struct stands in `outer`, its nested types and oneof enums in `inner`. Paths are
    // relative, so a field's type must be resolved from the scope in which that field is printed.
    const Scope outer = names_.scope_of(m);
    const Scope inner = names_.inner_scope(m);
    item.module_inception = !outer.empty() && outer.back() == item.module;
    item.reflect = options_.json;
    // Registered before the nested messages are walked, so a parent precedes its children in
    // `register`. The path starts at the package's module, where that function stands, however
    // deep the message is.
    if (options_.json) registry_.messages.push_back(names_.path(package_of(m), m));

    for (int i = 0; i < m->field_count(); ++i) {
      const pb::FieldDescriptor *f = m->field(i);
      // The oneof that protoc makes up for a proto3 `optional` field is not a real one, so such a
      // field goes on to field_item like an ordinary field.
      if (const pb::OneofDescriptor *o = f->real_containing_oneof(); o != nullptr) {
        // The members of a oneof share one struct field, added where the first member is declared;
        // the others are skipped. With `a`, then a oneof of `b` and `c`, then `d`, the struct gets
        // three fields.
        if (o->field(0) == f) item.fields.push_back(oneof_field(o));
        continue;
      }
      Result<FieldItem> field = field_item(f, outer, false);
      if (!field) return fail(field.error());
      item.fields.push_back(std::move(field).value());
    }
    // Comes last in the struct. Its head is filled by hand, so the user's field attributes are not
    // applied to it.
    if (any_path_matches(options_.unknown_fields, "." + m->full_name())) {
      FieldItem unknown;
      unknown.head.comment = " Fields that this schema does not know, kept as they arrived.";
      unknown.quelt = "unknown_fields";
      unknown.ident = names_.unknown_fields(m);
      unknown.type = "::quelt::UnknownFields";
      item.fields.push_back(std::move(unknown));
    }
    for (int i = 0; i < m->extension_count(); ++i) extension(m->extension(i));
    if (m->options().message_set_wire_format()) {
      warnings_.push_back(place(m) + ": warning: message `." + m->full_name() +
                          "` uses the message set wire format, which quelt does not support: its " +
                          "extensions are unknown fields to quelt");
    }

    // A type that an extern path maps elsewhere is referred to there, never written here, at
    // any depth.
    for (int i = 0; i < m->nested_type_count(); ++i) {
      // protoc represents `map<string, int32> counts` by a nested message `CountsEntry`. The
      // field's own type already covers it; walking it would write and register a struct for it.
      if (m->nested_type(i)->options().map_entry()) continue;
      if (names_.is_extern("." + m->nested_type(i)->full_name())) continue;
      Result<MessageItem> nested = message(m->nested_type(i));
      if (!nested) return fail(nested.error());
      item.messages.push_back(std::move(nested).value());
    }
    for (int i = 0; i < m->enum_type_count(); ++i) {
      if (names_.is_extern("." + m->enum_type(i)->full_name())) continue;
      item.enums.push_back(enumeration(m->enum_type(i)));
    }
    // Descriptors list the real oneofs before the made-up ones, so counting up to the number of
    // real ones reaches exactly those.
    for (int i = 0; i < m->real_oneof_decl_count(); ++i) {
      Result<OneofItem> oneof = oneof_enum(m->oneof_decl(i), inner);
      if (!oneof) return fail(oneof.error());
      item.oneofs.push_back(std::move(oneof).value());
    }
    return item;
  }

  EnumItem enumeration(const pb::EnumDescriptor *e) {
    EnumItem item;
    item.ident = names_.ident(e);
    item.proto = proto_name(e);
    item.reflect = options_.json;
    item.head = head(e, note(e->options().deprecated()), options_.type_attributes);
    for (int i = 0; i < e->value_count(); ++i) {
      const pb::EnumValueDescriptor *v = e->value(i);
      // Values get no user attributes: the rule list passed here is empty.
      ItemHead value_head = head(v, note(v->options().deprecated()), {});
      const pb::EnumValueDescriptor *target = Names::canonical(v);
      // Rust rejects two variants with the same discriminant. Only the canonical value of a number
      // becomes a variant; any other value of that number becomes an alias pointing to that
      // variant's identifier.
      if (target == v) {
        item.values.push_back({std::move(value_head), names_.ident(v), v->name(), v->number()});
      } else {
        item.aliases.push_back(
            {std::move(value_head), names_.ident(v), v->name(), names_.ident(target)});
      }
    }
    return item;
  }

  // Without accessors; with the option `json`, the package's `register` describes it.
  void extension(const pb::FieldDescriptor *f) {
    // What counts is the extended message, not the one around the declaration: an extension of a
    // message set is left out of the registry even with `json`.
    const bool message_set = f->containing_type()->options().message_set_wire_format();
    if (!options_.json || message_set) {
      warnings_.push_back(place(f) + ": warning: extension `." + f->full_name() +
                          "` skipped: quelt does not support extensions");
      return;
    }
    warnings_.push_back(place(f) + ": warning: extension `." + f->full_name() +
                        "` has no accessor: quelt keeps it with the unknown fields, and the "
                        "package's `register` describes it to JSON");
    registry_.extensions.push_back({f->containing_type()->full_name(),
                                    f->is_repeated() ? "repeated" : "optional", f->number(),
                                    f->full_name(), kind(f)});
  }

  // Moves the entries out, so call it once, at the end of the walk. `present` follows the option
  // `json`, so with it even a package without messages gets a `register` function.
  RegistryItem take_registry() {
    registry_.present = options_.json;
    return std::move(registry_);
  }

  ServiceItem service(const pb::ServiceDescriptor *s) {
    ServiceItem item;
    item.comments = comment_parts(s);
    item.ident = names_.ident(s);
    item.proto = proto_name(s);
    item.deprecated = s->options().deprecated();
    item.options = s->options().SerializeAsString();
    // Method types are named from the package's module, also when the input or output type comes
    // from another package.
    const Scope package = names_.package_scope(s->file()->package());
    for (int i = 0; i < s->method_count(); ++i) {
      const pb::MethodDescriptor *m = s->method(i);
      MethodItem method;
      method.comments = comment_parts(m);
      method.ident = names_.ident(m);
      method.proto_name = m->name();
      method.input_type = names_.path(package, m->input_type());
      method.output_type = names_.path(package, m->output_type());
      method.input_proto_type = "." + m->input_type()->full_name();
      method.output_proto_type = "." + m->output_type()->full_name();
      method.client_streaming = m->client_streaming();
      method.server_streaming = m->server_streaming();
      method.deprecated = m->options().deprecated();
      method.options = m->options().SerializeAsString();
      item.methods.push_back(std::move(method));
    }
    return item;
  }

  void skip_service(const pb::ServiceDescriptor *s) {
    warnings_.push_back(place(s) + ": warning: service `." + s->full_name() +
                        "` skipped: quelt generates no service code");
  }

 private:
  // How a deprecated item says so: `Attribute` is used for struct fields alone, `Note` adds a
  // sentence to the documentation.
  enum class Deprecated { No, Attribute, Note };

  // The derives name types, enums and variants in the impls they write, where `#[deprecated]`
  // would warn at every derive; those items say it in their documentation instead.
  static Deprecated note(bool deprecated) { return deprecated ? Deprecated::Note : Deprecated::No; }

  Scope package_of(const pb::Descriptor *m) const {
    return names_.package_scope(m->file()->package());
  }

  // The `::quelt::reflect::Kind` of an extension's values, its types named from the package's
  // module, where `register` is.
  std::string kind(const pb::FieldDescriptor *f) const {
    // The scope is that of the file declaring the extension, not of the extended message, which
    // may belong to another package.
    const Scope from = names_.package_scope(f->file()->package());
    switch (f->type()) {
      case pb::FieldDescriptor::TYPE_MESSAGE:
        return "::quelt::reflect::Kind::Message(::quelt::reflect::descriptor_of::<" +
               names_.path(from, f->message_type()) + ">)";
      case pb::FieldDescriptor::TYPE_GROUP:
        return "::quelt::reflect::Kind::Group(::quelt::reflect::descriptor_of::<" +
               names_.path(from, f->message_type()) + ">)";
      case pb::FieldDescriptor::TYPE_ENUM:
        return "::quelt::reflect::Kind::Enum(<" + names_.path(from, f->enum_type()) +
               " as ::quelt::reflect::ReflectEnum>::DESCRIPTOR)";
      default:
        // `int32` gives `Int32`, `sfixed64` `Sfixed64`: the variants are named so.
        return "::quelt::reflect::Kind::" + to_upper_camel(f->type_name());
    }
  }

  // The comment is settled first, so the deprecation note follows either the .proto text or the
  // fallback, as a paragraph of its own.
  template <typename D>
  ItemHead head(const D *d, Deprecated deprecated, const std::vector<AttributeRule> &rules) const {
    ItemHead h{comment(d), {}};
    if (h.comment.empty()) h.comment = fallback(d);
    if (deprecated == Deprecated::Attribute) h.attributes.emplace_back("#[deprecated]");
    if (deprecated == Deprecated::Note) {
      if (!h.comment.empty()) h.comment += "\n\n";
      h.comment += " Deprecated in the .proto file.";
    }
    user_attributes(h, rules, "." + d->full_name());
    return h;
  }

  static void user_attributes(ItemHead &h, const std::vector<AttributeRule> &rules,
                              const std::string &name) {
    // Every matching rule adds its attribute, in the order of the rules; a match does not end the
    // search. Names are matched with their leading dot, as in `.acme.Order.id`.
    for (const AttributeRule &rule : rules) {
      if (path_matches(rule.path, name)) h.attributes.push_back(rule.attribute);
    }
  }

  // A struct field (`variant` false) or a oneof variant.
  Result<FieldItem> field_item(const pb::FieldDescriptor *f, const Scope &from, bool variant) {
    // `from` is the scope around the struct for a field, but the message's own module for a
    // variant, whose enum is printed there. The same type can thus need different paths.
    Result<FieldPlan> plan = map_field(f, from, names_, options_);
    if (!plan) return fail(place(f) + ": field `." + f->full_name() + "`: " + plan.error());
    FieldItem item;
    const bool deprecated = f->options().deprecated();
    item.head = head(f,
                     variant      ? note(deprecated)
                     : deprecated ? Deprecated::Attribute
                                  : Deprecated::No,
                     options_.field_attributes);
    item.quelt = std::move(plan->quelt);
    item.ident = names_.field(f);
    item.type = std::move(plan->type);
    if (options_.json) item.reflect = reflect_names(f, item.ident, variant);
    return item;
  }

  FieldItem oneof_field(const pb::OneofDescriptor *o) {
    // The struct stands beside its module, so module and enum name are enough as a path. For
    // members numbered 3, 4 and 7 the item ends in `tags = "3, 4, 7"`.
    const std::string path = names_.module(o->containing_type()) + "::" + names_.ident(o);
    std::string tags;
    for (int i = 0; i < o->field_count(); ++i) {
      if (i > 0) tags += ", ";
      tags += std::to_string(o->field(i)->number());
    }
    FieldItem item;
    item.head = head(o, Deprecated::No, options_.field_attributes);
    item.quelt = "oneof = \"" + path + "\", tags = \"" + tags + "\"";
    item.ident = names_.field(o);
    item.type = "::core::option::Option<" + path + ">";
    if (options_.json && without_raw(item.ident) != o->name()) {
      item.reflect = "name = \"" + o->name() + "\"";
    }
    return item;
  }

  Result<OneofItem> oneof_enum(const pb::OneofDescriptor *o, const Scope &inner) {
    OneofItem item;
    item.ident = names_.ident(o);
    item.reflect = options_.json;
    // The oneof's comment appears both here and on the struct field, but type attributes go to the
    // enum and field attributes to the field.
    item.head = head(o, Deprecated::No, options_.type_attributes);
    for (int i = 0; i < o->field_count(); ++i) {
      Result<FieldItem> variant = field_item(o->field(i), inner, true);
      if (!variant) return fail(variant.error());
      item.variants.push_back(std::move(variant).value());
    }
    return item;
  }

  const Names &names_;
  const Options &options_;
  std::vector<std::string> &warnings_;
  RegistryItem registry_;
};

}  // namespace

// `a.b` gives `a.b.rs`, and no package gives `_.rs`.
std::string package_file_name(const std::string &package) {
  return (package.empty() ? std::string("_") : package) + ".rs";
}

// Expects files of one package, as the output's name is taken from the first. On failure, the
// warnings added so far stay in the caller's list.
Result<PackageFile> walk_package(const std::vector<const pb::FileDescriptor *> &files,
                                 const Names &names, const Options &options,
                                 std::vector<std::string> &warnings) {
  // A sorted copy makes the output independent of the order in which the files are passed.
  std::vector<const pb::FileDescriptor *> sorted = files;
  std::sort(sorted.begin(), sorted.end(),
            [](const auto *a, const auto *b) { return a->name() < b->name(); });
  PackageFile out;
  out.name = package_file_name(sorted.empty() ? "" : sorted.front()->package());
  Walker walker(names, options, warnings);
  for (const pb::FileDescriptor *file : sorted) {
    out.sources.push_back(file->name());
    for (int i = 0; i < file->message_type_count(); ++i) {
      const pb::Descriptor *m = file->message_type(i);
      // Checks the top-level types here; Walker::message does the same for nested ones.
      if (names.is_extern("." + m->full_name())) continue;
      Result<MessageItem> item = walker.message(m);
      if (!item) return fail(item.error());
      out.messages.push_back(std::move(item).value());
    }
    for (int i = 0; i < file->enum_type_count(); ++i) {
      const pb::EnumDescriptor *e = file->enum_type(i);
      if (names.is_extern("." + e->full_name())) continue;
      out.enums.push_back(walker.enumeration(e));
    }
    for (int i = 0; i < file->extension_count(); ++i) walker.extension(file->extension(i));
    for (int i = 0; i < file->service_count(); ++i) {
      if (options.services) {
        out.services.push_back(walker.service(file->service(i)));
      } else {
        walker.skip_service(file->service(i));
      }
    }
  }
  if (options.file_descriptor_set) out.descriptor_set = descriptor_set(sorted);
  out.registry = walker.take_registry();
  return out;
}

}  // namespace quelt::gen
