// The generator as protoc sees it, and the same run for quelt-build: files grouped by package,
// one generated file per package.
#pragma once

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/descriptor.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace quelt::gen {

struct GeneratedFile {
  std::string name;
  std::string content;
  std::string services;  // the package's services as service_records writes them
};

// Generates the files for `files`, whose imports must be reachable through the descriptors.
// Warnings (one line each) are appended to `warnings`.
Result<std::vector<GeneratedFile>> generate(
    const std::vector<const google::protobuf::FileDescriptor *> &files, std::string_view parameter,
    std::vector<std::string> &warnings);

class QueltGenerator final : public google::protobuf::compiler::CodeGenerator {
 public:
  bool Generate(const google::protobuf::FileDescriptor *file, const std::string &parameter,
                google::protobuf::compiler::GeneratorContext *context,
                std::string *error) const override;
  bool GenerateAll(const std::vector<const google::protobuf::FileDescriptor *> &files,
                   const std::string &parameter,
                   google::protobuf::compiler::GeneratorContext *context,
                   std::string *error) const override;
  uint64_t GetSupportedFeatures() const override { return FEATURE_PROTO3_OPTIONAL; }
};

}  // namespace quelt::gen
