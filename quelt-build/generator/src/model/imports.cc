#include "model/imports.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "descriptors/place.h"

namespace quelt::gen {
namespace {

// The file that names a type, and the file of that type.
using FilePair = std::pair<const pb::FileDescriptor *, const pb::FileDescriptor *>;

// The first element that names a type of a missing file.
struct Reference {
  std::string where;   // `shop.proto:12:3: field `.acme.Order.id``
  std::string target;  // `.acme.common.Id`
};

class Checker {
 public:
  Checker(const std::vector<const pb::FileDescriptor *> &files, const Names &names,
          const Options &options)
      : generated_(files.begin(), files.end()), names_(names), options_(options) {}

  void file(const pb::FileDescriptor *f) {
    if (names_.is_extern("." + f->package()) && !f->package().empty()) return;
    for (int i = 0; i < f->message_type_count(); ++i) message(f->message_type(i));
    if (options_.json) {
      for (int i = 0; i < f->extension_count(); ++i) field(f->extension(i), "extension");
    }
    if (options_.services) {
      for (int i = 0; i < f->service_count(); ++i) service(f->service(i));
    }
  }

  Status result() const {
    if (missing_.empty()) return ok_status();
    std::string report;
    for (const auto &[files, ref] : missing_) {
      const pb::FileDescriptor *missing = files.second;
      const std::string package =
          missing->package().empty() ? "no package" : "package `" + missing->package() + "`";
      // A file without a package has no prefix of its own: its types are mapped one by one.
      const std::string prefix = missing->package().empty() ? ref.target : "." + missing->package();
      if (!report.empty()) report += '\n';
      report += concat(ref.where, " names `", ref.target, "` of ", missing->name(), " (", package,
                       "), which ", files.first->name(),
                       " imports but this build does not compile: add ", missing->name(),
                       " to the files compiled, or, if its types are generated elsewhere, map "
                       "them with `extern_path(\"",
                       prefix, "\", \"::their_crate::path\")`");
    }
    return fail(report);
  }

 private:
  void message(const pb::Descriptor *m) {
    if (names_.is_extern("." + m->full_name())) return;
    // Map entries are not generated, but their values are named by the map field's type.
    for (int i = 0; i < m->field_count(); ++i) field(m->field(i), "field");
    for (int i = 0; i < m->nested_type_count(); ++i) message(m->nested_type(i));
    if (options_.json) {
      for (int i = 0; i < m->extension_count(); ++i) field(m->extension(i), "extension");
    }
  }

  void field(const pb::FieldDescriptor *f, const char *kind) {
    const std::string where = concat(place(f), ": ", kind, " `.", f->full_name(), "`");
    if (f->message_type() != nullptr) refer(f->file(), where, f->message_type());
    if (f->enum_type() != nullptr) refer(f->file(), where, f->enum_type());
  }

  void service(const pb::ServiceDescriptor *s) {
    for (int i = 0; i < s->method_count(); ++i) {
      const pb::MethodDescriptor *m = s->method(i);
      const std::string where = concat(place(m), ": method `.", m->full_name(), "`");
      refer(m->file(), where, m->input_type());
      refer(m->file(), where, m->output_type());
    }
  }

  template <typename D>
  void refer(const pb::FileDescriptor *from, const std::string &where, const D *type) {
    if (generated_.contains(type->file()) || names_.is_extern("." + type->full_name())) return;
    missing_.try_emplace({from, type->file()}, Reference{where, "." + type->full_name()});
  }

  // Ordered by file name, for a report that does not depend on the order of the inputs.
  struct ByName {
    bool operator()(const FilePair &a, const FilePair &b) const {
      return std::make_pair(a.first->name(), a.second->name()) <
             std::make_pair(b.first->name(), b.second->name());
    }
  };

  std::set<const pb::FileDescriptor *> generated_;
  const Names &names_;
  const Options &options_;
  std::map<FilePair, Reference, ByName> missing_;
};

}  // namespace

Status check_imports(const std::vector<const pb::FileDescriptor *> &files, const Names &names,
                     const Options &options) {
  Checker checker(files, names, options);
  for (const pb::FileDescriptor *file : files) checker.file(file);
  return checker.result();
}

}  // namespace quelt::gen
