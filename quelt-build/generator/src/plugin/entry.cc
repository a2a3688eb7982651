// The C entry points. Every one catches everything: a fault becomes an error text.
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "plugin/generator.h"
#include "quelt/generator.h"

namespace {

namespace pb = google::protobuf;

// The buffer comes from malloc because quelt_gen_free releases it with free. Bytes after an
// embedded NUL are copied too. Running out of memory throws, which quelt_gen_run catches.
char *copy(const std::string &s) {
  auto *out = static_cast<char *>(std::malloc(s.size() + 1));
  if (out == nullptr) throw std::bad_alloc();
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
  return out;
}

// FindFileByName only returns null on failure; the reasons arrive here, one per line.
class Collector final : public pb::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string &filename, const std::string &element_name,
                const pb::Message * /*descriptor*/, ErrorLocation /*location*/,
                const std::string &message) override {
    if (!text.empty()) text += '\n';
    text += filename + ": " + element_name + ": " + message;
  }
  std::string text;
};

// `failed` is set before the copy, so the result still counts as failed if the copy throws. The
// old error is not freed, so call this at most once per result; run returns right after each call.
void set_failure(quelt_gen_result &result, const std::string &message) {
  result.failed = 1;
  result.error = copy(message);
}

void run(quelt_gen_result &result, const unsigned char *set, size_t set_len,
         const char *const *names, size_t count, const char *parameter) {
  pb::FileDescriptorSet descriptors;
  // ParseFromArray takes an int, so the length is checked before it is narrowed.
  if (set_len > static_cast<size_t>(INT32_MAX) ||
      !descriptors.ParseFromArray(set, static_cast<int>(set_len))) {
    set_failure(result, "the descriptor set does not parse");
    return;
  }
  pb::SimpleDescriptorDatabase database;
  std::string sources;
  for (const pb::FileDescriptorProto &file : descriptors.file()) {
    sources += file.name() + "\n";
    if (!database.Add(file)) {
      set_failure(result, "the descriptor set holds " + file.name() + " twice");
      return;
    }
  }
  // Set before any file is looked up, so the caller has the names of the set's files even when a
  // later step fails.
  result.sources = copy(sources);
  Collector collector;
  // The pool builds files on demand and keeps pointers to the database and the collector. Both are
  // declared before it and so are destroyed after it.
  pb::DescriptorPool pool(&database, &collector);
  std::vector<const pb::FileDescriptor *> files;
  for (size_t i = 0; i < count; ++i) {
    const pb::FileDescriptor *file = pool.FindFileByName(names[i]);
    if (file == nullptr) {
      // With no collected text the name was simply not found; otherwise the file was found but
      // could not be built, and the text says why.
      set_failure(result, collector.text.empty()
                              ? std::string(names[i]) + " is not in the descriptor set"
                              : collector.text);
      return;
    }
    files.push_back(file);
  }
  std::vector<std::string> warnings;
  auto generated = quelt::gen::generate(files, parameter == nullptr ? "" : parameter, warnings);
  std::string warning_text;
  for (const std::string &w : warnings) warning_text += w + "\n";
  // Copied before the outcome is tested, so warnings reach the caller on failure too.
  result.warnings = copy(warning_text);
  if (!generated) {
    set_failure(result, generated.error());
    return;
  }
  const auto &out = generated.value();
  // The extra element keeps the size above zero: calloc may return null for zero bytes, which
  // would look like lack of memory.
  result.files = static_cast<quelt_gen_file *>(std::calloc(out.size() + 1, sizeof(quelt_gen_file)));
  if (result.files == nullptr) throw std::bad_alloc();
  for (const auto &file : out) {
    // The slot is counted before it is filled. If a copy throws, quelt_gen_free still visits it,
    // and the members not yet set are null from calloc, which free ignores.
    quelt_gen_file &slot = result.files[result.file_count++];
    slot.name = copy(file.name);
    slot.content = copy(file.content);
    slot.content_len = file.content.size();
    slot.services = copy(file.services);
  }
}

}  // namespace

extern "C" quelt_gen_result *quelt_gen_run(const unsigned char *descriptor_set,
                                           size_t descriptor_set_len, const char *const *files,
                                           size_t file_count, const char *parameter) {
  // Zeroed memory means null pointers and a count of 0, so the result can be freed at whatever
  // point run stops.
  auto *result = static_cast<quelt_gen_result *>(std::calloc(1, sizeof(quelt_gen_result)));
  if (result == nullptr) return nullptr;
  try {
    run(*result, descriptor_set, descriptor_set_len, files, file_count, parameter);
  } catch (const std::exception &e) {
    result->failed = 1;
    std::free(result->error);
    // Cleared because the copy below may throw as well; a stale pointer would be freed a second
    // time by quelt_gen_free.
    result->error = nullptr;
    try {
      result->error = copy(std::string("the generator failed: ") + e.what());
    } catch (...) {  // NOLINT(bugprone-empty-catch): `failed` already tells
    }
  } catch (...) {
    result->failed = 1;
  }
  return result;
}

// Releases the result and everything it points to, so strings taken from it must not be used
// afterwards.
extern "C" void quelt_gen_free(quelt_gen_result *result) {
  if (result == nullptr) return;
  for (size_t i = 0; i < result->file_count; ++i) {
    std::free(result->files[i].name);
    std::free(result->files[i].content);
    std::free(result->files[i].services);
  }
  std::free(result->files);
  std::free(result->warnings);
  std::free(result->sources);
  std::free(result->error);
  std::free(result);
}

// PluginMain reads the request from standard input and writes the response to standard output. An
// exception must not leave a C function, so it becomes exit status 1.
extern "C" int quelt_gen_plugin_main(int argc, char **argv) {
  try {
    const quelt::gen::QueltGenerator generator;
    return pb::compiler::PluginMain(argc, argv, &generator);
  } catch (...) {
    return 1;
  }
}
