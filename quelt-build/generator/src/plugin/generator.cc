/*
 * Turns a set of protobuf files into Rust source, one output per package plus an optional include
 * file that nests the packages. `generate` parses the options, builds the names over the files and
 * their imports, walks each package into a model, completes the models for the module tree and
 * then emits them; the first failure ends the run. The plugin class wraps that run for protoc:
 * exceptions and failures become the error string, and warnings go to standard error. No output is
 * opened until the whole run has succeeded.
 */
#include "plugin/generator.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "emit/rust.h"
#include "model/imports.h"
#include "model/walk.h"
#include "naming/names.h"
#include "options/options.h"
#include "plugin/service_records.h"

namespace quelt::gen {
namespace {

namespace pb = google::protobuf;

// `files` and everything they import, each once, in a stable order.
std::vector<const pb::FileDescriptor *> with_imports(
    const std::vector<const pb::FileDescriptor *> &files) {
  std::vector<const pb::FileDescriptor *> out;
  std::set<const pb::FileDescriptor *> seen;
  // Pushed in reverse, as the imports below are, so that files come off the stack in their given
  // order. With files [a, b] and a importing c and d, the result is a, c, d, b.
  std::vector<const pb::FileDescriptor *> stack(files.rbegin(), files.rend());
  while (!stack.empty()) {
    const pb::FileDescriptor *file = stack.back();
    stack.pop_back();
    // A file can be on the stack more than once, as an input and as an import of several others;
    // the first pop wins.
    if (!seen.insert(file).second) continue;
    out.push_back(file);
    for (int i = file->dependency_count() - 1; i >= 0; --i) stack.push_back(file->dependency(i));
  }
  return out;
}

}  // namespace

Result<std::vector<GeneratedFile>> generate(const std::vector<const pb::FileDescriptor *> &files,
                                            std::string_view parameter,
                                            std::vector<std::string> &warnings) {
  Result<Options> options = parse_options(parameter);
  if (!options) return fail(options.error());
  const Names names(with_imports(files), options.value());
  if (options->check_imports) {
    if (Status checked = check_imports(files, names, options.value()); !checked) {
      return fail(checked.error());
    }
  }

  std::map<std::string, std::vector<const pb::FileDescriptor *>> packages;
  for (const pb::FileDescriptor *file : files) {
    // Package `a.b` is looked up as `.a.b`. A file without a package looks up `.`, and the test
    // below keeps it generated whatever rule that finds.
    const ExternPath *rule = names.extern_for("." + file->package());
    if (rule != nullptr && !file->package().empty()) {
      // The well-known types are extern by default; any other package by the user's own rule.
      const std::string why =
          rule->rust_path.starts_with("::quelt_types")
              ? "the well-known types come from `quelt_types`; the option "
                "`compile_well_known_types` generates them"
              : "`extern_path` maps `" + rule->proto_path + "` to `" + rule->rust_path + "`";
      warnings.push_back(file->name() + ": warning: not generated: its types are extern (" + why +
                         ")");
      continue;
    }
    packages[file->package()].push_back(file);
  }
  std::vector<PackageFile> models;
  std::vector<PackageModule> modules;
  for (const auto &[package, package_files] : packages) {
    Result<PackageFile> model = walk_package(package_files, names, options.value(), warnings);
    if (!model) return fail(model.error());
    modules.push_back({names.package_scope(package), model->name});
    models.push_back(std::move(model).value());
  }
  // The module tree's `register` goes where the include file's top module is; a file without a
  // package is included there and has a `register` of its own, which then calls the others.
  const bool tree = !options->include_file.empty() && options->json;
  // The map is sorted and the empty name sorts first, so the group without a package, if there is
  // one, is at the front here and in `models`.
  const bool rootless = !packages.empty() && packages.begin()->first.empty();
  if (tree && rootless) {
    for (const PackageModule &module : modules) {
      if (!module.scope.empty()) models.front().registry.packages.push_back(module.scope);
    }
  }
  std::vector<GeneratedFile> out;
  // Emission waits for the loop above, which may still add to the front model's registry.
  for (const PackageFile &model : models) {
    out.push_back({model.name, emit_file(model), service_records(model.services)});
  }
  if (!options->include_file.empty()) {
    out.push_back({options->include_file, emit_include_file(modules, tree && !rootless), ""});
  }
  return out;
}

bool QueltGenerator::Generate(const pb::FileDescriptor *file, const std::string &parameter,
                              pb::compiler::GeneratorContext *context, std::string *error) const {
  return GenerateAll({file}, parameter, context, error);
}

// Takes the files together so that those of one package share one output; run one by one, two
// files of package `a` would each produce that package's file.
bool QueltGenerator::GenerateAll(const std::vector<const pb::FileDescriptor *> &files,
                                 const std::string &parameter,
                                 pb::compiler::GeneratorContext *context,
                                 std::string *error) const {
  std::vector<std::string> warnings;
  Result<std::vector<GeneratedFile>> generated = fail("the generator failed");
  // A parameter that does not parse passes the check below; `generate` parses it again and reports
  // the error.
  try {
    // The service records are for quelt-build's Rust side; protoc would drop them unseen.
    if (Result<Options> options = parse_options(parameter); options && options->services) {
      *error =
          "option `services` is for quelt-build's Config::service_generator; the plugin writes "
          "no service code";
      return false;
    }
    generated = generate(files, parameter, warnings);
  } catch (const std::exception &e) {
    generated = fail(std::string("the generator failed: ") + e.what());
  }
  // protoc passes a plugin's standard error on to the user.
  for (const std::string &w : warnings) std::cerr << w << '\n';
  // The warnings are out by now, so a failed run shows them too.
  if (!generated) {
    *error = generated.error();
    return false;
  }
  for (const GeneratedFile &file : generated.value()) {
    std::unique_ptr<pb::io::ZeroCopyOutputStream> stream(context->Open(file.name));
    // Declared after `stream`, so it is destroyed first and can still give its unused buffer back.
    pb::io::CodedOutputStream out(stream.get());
    out.WriteRaw(file.content.data(), static_cast<int>(file.content.size()));
    if (out.HadError()) {
      *error = "cannot write " + file.name;
      return false;
    }
  }
  return true;
}

}  // namespace quelt::gen
