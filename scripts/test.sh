#!/usr/bin/env bash
# Runs every test: the Rust workspace (runtime, derives through the real compiler, compile-fail
# reports, generated code), the engine's C++ suite, plain and under AddressSanitizer + UBSan, the
# generator's, Google's protobuf conformance suite, differential fuzzing against libprotobuf and
# round-trip fuzzing within quelt, and the published crates as packaged.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

jobs=$(nproc 2>/dev/null || echo 2)

echo "== cargo test"
cargo test --workspace --all-targets
cargo test --workspace --doc
# The published crates' documentation: every intra-doc link resolves.
RUSTDOCFLAGS=-Dwarnings cargo doc --no-deps -p quelt -p quelt-derive -p quelt-types -p quelt-build \
  --features quelt/json,quelt/text
# Reports must not change when the user asks for backtraces.
RUST_BACKTRACE=1 RUST_LIB_BACKTRACE=1 cargo test --workspace --test compile_fail
cargo build -p quelt --no-default-features   # no_std + alloc
cargo build -p quelt-types --no-default-features
# cargo test built the random schema of seed 1; two more, each a crate of its own.
./scripts/random-tests.sh 2 3
# Benchmarks are built, never measured, here: scripts/bench-*.sh run them.
cargo bench --workspace --no-run
cmake -S bench/cpp -B build/bench-cpp -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-cpp -j"$jobs"

echo "== packages: each published crate built from its .crate file, in dependency order"
./scripts/package-check.sh

echo "== engine (ctest)"
cmake -S quelt-derive/engine -B build/engine -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_BENCHMARKS=ON \
  >/dev/null
cmake --build build/engine -j"$jobs"
ctest --test-dir build/engine --output-on-failure -j"$jobs"

echo "== engine under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S quelt-derive/engine -B build/engine-asan -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON >/dev/null
cmake --build build/engine-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/engine-asan --output-on-failure -j"$jobs"

echo "== conformance suite (binary protobuf, JSON and the text format)"
./conformance/run-suite.sh

echo "== differential fuzzing against libprotobuf: a minute each of binary decoding, JSON and the"
echo "   text format, and of JSON and text round trips within quelt (README: longer)"
./fuzz/run.sh binary 60 -seed=1
./fuzz/run.sh json 60 -seed=1
./fuzz/run.sh text 60 -seed=1
./fuzz/run.sh roundtrip 60 -seed=1

echo "== generator under AddressSanitizer + UndefinedBehaviorSanitizer (unit tests, golden output)"
cmake -S quelt-build/generator -B build/generator -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON >/dev/null
cmake --build build/generator -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/generator --output-on-failure -j"$jobs"

echo "== quelt-build from a fresh crate outside the workspace"
quelt-build/tests/user-crate.sh

echo "== the README's examples as user crates, each with the Cargo.toml snippet it follows"
./scripts/readme-crates.sh

echo "all tests passed"
