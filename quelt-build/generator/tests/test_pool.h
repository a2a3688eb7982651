// Descriptors from .proto text, for tests.
#pragma once

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <string>

namespace quelt::gen::testing {

// Owns a descriptor pool and fills it from proto source text, without reading any file from disk.
// The descriptors it returns belong to the pool and are valid only as long as the TestPool lives.
class TestPool {
 public:
  // Parses `text` as the file `name`; its imports must have been added before.
  const google::protobuf::FileDescriptor *add(const std::string &name, const std::string &text) {
    google::protobuf::io::ArrayInputStream input(text.data(), static_cast<int>(text.size()));
    // The tokenizer and the parser both report into this object through a pointer, so it has to
    // outlive them.
    Errors errors;
    google::protobuf::io::Tokenizer tokenizer(&input, &errors);
    google::protobuf::compiler::Parser parser;
    parser.RecordErrorsTo(&errors);
    google::protobuf::FileDescriptorProto proto;
    EXPECT_TRUE(parser.Parse(&tokenizer, &proto)) << errors.text;
    // The parser sees only text and leaves the name unset. Later files find this one by that name
    // when they import it.
    proto.set_name(name);
    const google::protobuf::FileDescriptor *file = pool_.BuildFile(proto);
    // BuildFile returns null when the file does not link, for example when an import was not
    // added. ASSERT cannot be used here because it returns no value, so the null also reaches the
    // caller.
    EXPECT_NE(file, nullptr) << name;
    return file;
  }

  // A copy of a file compiled into libprotobuf (`google/protobuf/descriptor.proto`).
  const google::protobuf::FileDescriptor *add_built_in(const google::protobuf::FileDescriptor *f) {
    // Goes through the proto form because a descriptor belongs to the pool that built it, and
    // imports have to resolve within this one.
    google::protobuf::FileDescriptorProto proto;
    f->CopyTo(&proto);
    return pool_.BuildFile(proto);
  }

  const google::protobuf::DescriptorPool &pool() const { return pool_; }

 private:
  // Collects all errors as text, one per line, for the failure message in `add`.
  struct Errors : google::protobuf::io::ErrorCollector {
    void AddError(int line, int column, const std::string &message) override {
      text += std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message + "\n";
    }
    std::string text;
  };
  google::protobuf::DescriptorPool pool_;
};

}  // namespace quelt::gen::testing
