// The payloads of Google's benchmark datasets, shared by the peer benchmarks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks.pb.h"

// The encoded messages of `dataset.<name>.pb`; exits when the file does not read.
inline std::vector<std::string> payloads(const std::string &dataset) {
  const std::string path = std::string(QUELT_BENCH_DATA) + "/dataset." + dataset + ".pb";
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  benchmarks::BenchmarkDataset data;
  if (!file || !data.ParseFromString(contents.str())) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return {data.payload().begin(), data.payload().end()};
}
