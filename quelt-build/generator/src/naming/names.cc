/*
 * Chooses Rust identifiers for the given descriptors once, in the constructor, and answers later
 * lookups from maps keyed by descriptor address. Files are grouped by package, and each package,
 * message and enum claims names in a `NameSet` of its own, so the order of claims decides who gets
 * a trailing `_`. Scopes are rebuilt on demand by climbing from a type through its containing
 * messages to its package. Paths come from comparing two scopes or from applying an extern rule.
 * The options are held by reference and must outlive the object.
 */
#include "naming/names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "naming/case.h"
#include "types/shape.h"

namespace quelt::gen {
namespace {

// Identifiers of one namespace. A name already taken gets `_` appended until it is free.
class NameSet {
 public:
  void reserve(const std::string &ident) { taken_.insert(ident); }
  bool taken(const std::string &ident) const { return taken_.contains(ident); }

  // The `_` goes onto the unescaped base, so a second `type` becomes `type_`, not `r#type_`. The
  // base grows each round while the set stays finite, so the loop ends.
  std::string claim(std::string base) {
    std::string ident = escape_keyword(base);
    while (taken(ident)) {
      base.push_back('_');
      ident = escape_keyword(base);
    }
    taken_.insert(ident);
    return ident;
  }

 private:
  std::set<std::string> taken_;
};

std::string or_unnamed(const std::string &name, const char *fallback) {
  return name.empty() ? std::string(fallback) : name;
}

std::string snake(std::string_view name) { return or_unnamed(to_snake_case(name), "unnamed"); }
std::string camel(std::string_view name) { return or_unnamed(to_upper_camel(name), "Unnamed"); }

// Accessor names are built from the bare word, since `r#` can only stand at the front: the field
// `r#type` has `set_type`.
std::string unraw(const std::string &ident) {
  return ident.starts_with("r#") ? ident.substr(2) : ident;
}

bool is_enum(const pb::FieldDescriptor *field) {
  return field->type() == pb::FieldDescriptor::TYPE_ENUM;
}

bool is_message(const pb::FieldDescriptor *field) {
  return field->type() == pb::FieldDescriptor::TYPE_MESSAGE ||
         field->type() == pb::FieldDescriptor::TYPE_GROUP;
}

// The inherent methods that the Message derive writes for the field (getters, setters, ...).
std::vector<std::string> accessors(const pb::FieldDescriptor *field, const std::string &ident) {
  const std::string name = unraw(ident);
  switch (shape_of(field)) {
    case Shape::Map:
      if (is_enum(field->message_type()->map_value())) return {"get_" + name, "insert_" + name};
      return {};
    case Shape::Variant:
      return {};
    case Shape::Repeated:
      if (is_enum(field)) return {name, "push_" + name};
      return {};
    case Shape::Optional:
      if (is_enum(field)) return {name, "set_" + name};
      if (is_message(field)) return {};
      return {name};
    case Shape::Implicit:
    case Shape::Required:
      if (is_enum(field)) return {name, "set_" + name};
      return {};
  }
  return {};
}

std::vector<std::string> split_package(std::string_view package) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (!package.empty() && start <= package.size()) {
    const size_t end = std::min(package.find('.', start), package.size());
    segments.emplace_back(package.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// Each segment brings its own leading dot, so `.a.b` counts 2; `.` alone stands for the root and
// must count 0.
size_t segment_count(std::string_view proto_path) {
  if (proto_path == ".") return 0;
  return static_cast<size_t>(std::count(proto_path.begin(), proto_path.end(), '.'));
}

std::string join(const std::vector<std::string> &parts, size_t from, std::string_view sep) {
  std::string out;
  for (size_t i = from; i < parts.size(); ++i) {
    if (i > from) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace

Names::Names(const std::vector<const pb::FileDescriptor *> &files, const Options &options)
    : options_(options) {
  // Each file must be listed once: a second pass over it would find its names taken and store
  // `Foo_` for `Foo`.
  std::map<std::string, std::vector<const pb::FileDescriptor *>> packages;
  for (const pb::FileDescriptor *file : files) packages[file->package()].push_back(file);
  std::vector<std::string> all;
  all.reserve(packages.size());
  for (const auto &entry : packages) all.push_back(entry.first);
  for (auto &[package, package_files] : packages) name_package(package, package_files, all);
}

void Names::name_package(const std::string &package, std::vector<const pb::FileDescriptor *> files,
                         const std::vector<std::string> &all_packages) {
  NameSet scope;
  // The modules of sub-packages (`a.b` inside `a`) share the namespace with the types of `a`.
  const std::string prefix = package.empty() ? "" : package + ".";
  // Sub-package modules are reserved before anything is claimed because `package_scope` recomputes
  // their names and would not see a suffix. With packages `a` and `a.b`, a message `B` in `a`
  // keeps the ident `B` but its module becomes `b_`. Only the first segment below `package`
  // matters here: `a.b.c` also reserves `b`.
  for (const std::string &other : all_packages) {
    if (other == package || !other.starts_with(prefix)) continue;
    const std::string rest = other.substr(prefix.size());
    scope.reserve(escape_keyword(snake(rest.substr(0, rest.find('.')))));
  }
  // Sorting makes the suffixes independent of the order in which the files were passed in.
  std::sort(files.begin(), files.end(),
            [](const auto *a, const auto *b) { return a->name() < b->name(); });
  for (const pb::FileDescriptor *file : files) {
    for (int i = 0; i < file->message_type_count(); ++i) {
      const pb::Descriptor *m = file->message_type(i);
      // Structs and modules share Rust's type namespace, so both names come from the same set.
      idents_[m] = scope.claim(camel(m->name()));
      modules_[m] = scope.claim(snake(m->name()));
    }
    for (int i = 0; i < file->enum_type_count(); ++i) {
      idents_[file->enum_type(i)] = scope.claim(camel(file->enum_type(i)->name()));
    }
  }
  // Services wait until the types of all files are named, so a service `Greeter` gives way to a
  // message `Greeter` and becomes `Greeter_`, even if its file sorts first.
  for (const pb::FileDescriptor *file : files) {
    for (int i = 0; i < file->service_count(); ++i) {
      const pb::ServiceDescriptor *s = file->service(i);
      idents_[s] = scope.claim(camel(s->name()));
      NameSet methods;
      for (int j = 0; j < s->method_count(); ++j) {
        idents_[s->method(j)] = methods.claim(snake(s->method(j)->name()));
      }
    }
  }
  for (const pb::FileDescriptor *file : files) {
    for (int i = 0; i < file->message_type_count(); ++i) name_message(file->message_type(i));
    for (int i = 0; i < file->enum_type_count(); ++i) name_enum(file->enum_type(i));
  }
}

void Names::name_message(const pb::Descriptor *message) {
  NameSet scope;  // the message's module
  for (int i = 0; i < message->nested_type_count(); ++i) {
    const pb::Descriptor *n = message->nested_type(i);
    // Map entries get no names, so looking one up later throws.
    if (n->options().map_entry()) continue;
    idents_[n] = scope.claim(camel(n->name()));
    modules_[n] = scope.claim(snake(n->name()));
  }
  for (int i = 0; i < message->enum_type_count(); ++i) {
    idents_[message->enum_type(i)] = scope.claim(camel(message->enum_type(i)->name()));
  }
  // Real oneofs precede the synthetic ones of proto3 `optional` fields, so these indexes reach
  // real ones only.
  for (int i = 0; i < message->real_oneof_decl_count(); ++i) {
    const pb::OneofDescriptor *o = message->oneof_decl(i);
    idents_[o] = scope.claim(camel(o->name()));
    NameSet variants;
    for (int j = 0; j < o->field_count(); ++j) {
      fields_[o->field(j)] = variants.claim(camel(o->field(j)->name()));
    }
  }
  name_fields(message);
  for (int i = 0; i < message->nested_type_count(); ++i) {
    if (!message->nested_type(i)->options().map_entry()) name_message(message->nested_type(i));
  }
  for (int i = 0; i < message->enum_type_count(); ++i) name_enum(message->enum_type(i));
}

// Fields and methods are separate namespaces in Rust, hence two sets: a field may share its name
// with its own getter, but two accessors may not collide. If an implicit enum field `kind` brings
// `kind` and `set_kind`, a later enum field `set_kind` would bring a second `set_kind` method and
// is renamed `set_kind_`.
void Names::name_fields(const pb::Descriptor *message) {
  NameSet fields;
  std::set<std::string> methods;
  for (int i = 0; i < message->field_count(); ++i) {
    const pb::FieldDescriptor *f = message->field(i);
    if (const pb::OneofDescriptor *o = f->real_containing_oneof(); o != nullptr) {
      // The first member met claims the oneof's field; later members find it present. Their own
      // entries are variants, already stored by `name_message`.
      if (!fields_.contains(o)) fields_[o] = fields.claim(snake(o->name()));
      continue;
    }
    std::string base = snake(f->name());
    for (;;) {
      const std::string ident = escape_keyword(base);
      const std::vector<std::string> own = accessors(f, ident);
      const bool clash = fields.taken(ident) || std::any_of(own.begin(), own.end(), [&](auto &m) {
                           return methods.contains(m);
                         });
      if (!clash) {
        fields.reserve(ident);
        methods.insert(own.begin(), own.end());
        fields_[f] = ident;
        break;
      }
      base.push_back('_');
    }
  }
  // Option paths begin with a dot, hence the `"."`. The extra field claims last, so a declared
  // `unknown_fields` keeps its name and this one becomes `unknown_fields_`.
  if (any_path_matches(options_.unknown_fields, "." + message->full_name())) {
    unknowns_[message] = fields.claim("unknown_fields");
  }
}

void Names::name_enum(const pb::EnumDescriptor *enumeration) {
  const std::string prefix = camel(enumeration->name());
  std::vector<std::string> full;
  std::vector<std::string> stripped;
  for (int i = 0; i < enumeration->value_count(); ++i) {
    std::string name = camel(enumeration->value(i)->name());
    // In an enum `Color`, `COLOR_RED` is `ColorRed` and shortens to `Red`. `COLORFUL` stays whole
    // because a lowercase letter follows the prefix, and a digit there blocks shortening too, as
    // no identifier may begin with one.
    const bool strips = name.size() > prefix.size() && name.starts_with(prefix) &&
                        std::isupper(static_cast<unsigned char>(name[prefix.size()])) != 0;
    stripped.push_back(strips ? name.substr(prefix.size()) : name);
    full.push_back(std::move(name));
  }
  // A value whose shortened name another value also has keeps its full name.
  NameSet values;
  for (size_t i = 0; i < stripped.size(); ++i) {
    // `COLOR_RED` and `RED` both shorten to `Red`, so they fall back to `ColorRed` and `Red`.
    // `claim` is still needed for equal full names and for words such as `Self`.
    const bool unique = std::count(stripped.begin(), stripped.end(), stripped[i]) == 1;
    idents_[enumeration->value(static_cast<int>(i))] = values.claim(unique ? stripped[i] : full[i]);
  }
}

// The lookups use `at`, which throws for a descriptor the constructor did not name; an equal
// descriptor from another pool has another address and is not found.
const std::string &Names::ident(const pb::Descriptor *message) const { return idents_.at(message); }
const std::string &Names::module(const pb::Descriptor *message) const {
  return modules_.at(message);
}
const std::string &Names::ident(const pb::EnumDescriptor *enumeration) const {
  return idents_.at(enumeration);
}
const std::string &Names::ident(const pb::EnumValueDescriptor *value) const {
  return idents_.at(value);
}
const std::string &Names::ident(const pb::OneofDescriptor *oneof) const {
  return idents_.at(oneof);
}
const std::string &Names::field(const pb::OneofDescriptor *oneof) const {
  return fields_.at(oneof);
}
const std::string &Names::field(const pb::FieldDescriptor *field) const {
  return fields_.at(field);
}
// Has an entry only for messages matched by the `unknown_fields` option; others throw.
const std::string &Names::unknown_fields(const pb::Descriptor *message) const {
  return unknowns_.at(message);
}

const std::string &Names::ident(const pb::ServiceDescriptor *service) const {
  return idents_.at(service);
}
const std::string &Names::ident(const pb::MethodDescriptor *method) const {
  return idents_.at(method);
}

const pb::EnumValueDescriptor *Names::canonical(const pb::EnumValueDescriptor *value) {
  const pb::EnumDescriptor *e = value->type();
  // With `RED = 1` and `CRIMSON = 1` declared in that order, both give `RED`. A value is an alias
  // exactly when the result is not the value itself.
  for (int i = 0; i < e->value_count(); ++i) {
    if (e->value(i)->number() == value->number()) return e->value(i);
  }
  return value;
}

Scope Names::package_scope(std::string_view package) const {
  Scope scope;
  for (const std::string &segment : split_package(package)) {
    // Must convert segments just as `name_package` does when it reserves sub-package modules. An
    // empty package gives the empty scope, the root.
    scope.push_back(escape_keyword(snake(segment)));
  }
  return scope;
}

// Recurses with `inner_scope` up the containing types: for `N` inside `M` of package `a` the
// result is `a`, `m`.
Scope Names::scope_of(const pb::Descriptor *message) const {
  if (message->containing_type() != nullptr) return inner_scope(message->containing_type());
  return package_scope(message->file()->package());
}

Scope Names::scope_of(const pb::EnumDescriptor *enumeration) const {
  if (enumeration->containing_type() != nullptr) {
    return inner_scope(enumeration->containing_type());
  }
  return package_scope(enumeration->file()->package());
}

Scope Names::inner_scope(const pb::Descriptor *message) const {
  Scope scope = scope_of(message);
  scope.push_back(module(message));
  return scope;
}

const ExternPath *Names::extern_for(const std::string &full_name) const {
  const ExternPath *best = nullptr;
  for (const ExternPath &rule : options_.extern_paths) {
    if (!path_matches(rule.proto_path, full_name)) continue;
    // The rule with the most segments wins. On a tie the earlier one stays, which lets a user's
    // rule beat the defaults that `parse_options` appends.
    if (best == nullptr || segment_count(rule.proto_path) > segment_count(best->proto_path)) {
      best = &rule;
    }
  }
  return best;
}

bool Names::is_extern(const std::string &full_name) const {
  return extern_for(full_name) != nullptr;
}

std::string Names::type_path(const Scope &from, const Scope &scope, const std::string &ident,
                             const std::string &full_name, const pb::FileDescriptor *file) const {
  if (const ExternPath *rule = extern_for(full_name); rule != nullptr) {
    // `logical` has one entry per segment of the protobuf name, so the rule's `k` segments line up
    // with its first `k` entries. For `.a.M.N` it is `a`, `m`, `N`: the rule `.a=::x` gives
    // `::x::m::N`, and `.a.M=::x::Msg` drops `Msg` and also gives `::x::m::N`. A rule for the type
    // itself is used unchanged.
    std::vector<std::string> logical = scope;
    logical.push_back(ident);
    const size_t k = segment_count(rule->proto_path);
    if (k >= logical.size()) return rule->rust_path;
    if (k > split_package(file->package()).size()) {
      // The rule names a message: its nested types are in its module, beside it.
      const size_t cut = rule->rust_path.rfind("::");
      const std::string parent =
          cut == std::string::npos ? rule->rust_path : rule->rust_path.substr(0, cut);
      return parent + "::" + join(logical, k - 1, "::");
    }
    return rule->rust_path + "::" + join(logical, k, "::");
  }
  // From `a::b` to `T` in `a::c` one module is shared, giving `super::c::T`; within the same
  // module the bare ident remains.
  size_t common = 0;
  while (common < from.size() && common < scope.size() && from[common] == scope[common]) {
    ++common;
  }
  std::string out;
  for (size_t i = common; i < from.size(); ++i) out += "super::";
  for (size_t i = common; i < scope.size(); ++i) out += scope[i] + "::";
  return out + ident;
}

// The ident is looked up even for extern types, so their files must have been given to the
// constructor as well.
std::string Names::path(const Scope &from, const pb::Descriptor *message) const {
  return type_path(from, scope_of(message), ident(message), "." + message->full_name(),
                   message->file());
}

std::string Names::path(const Scope &from, const pb::EnumDescriptor *enumeration) const {
  return type_path(from, scope_of(enumeration), ident(enumeration), "." + enumeration->full_name(),
                   enumeration->file());
}

}  // namespace quelt::gen
