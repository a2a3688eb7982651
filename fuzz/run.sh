#!/usr/bin/env bash
# Builds the differential fuzzer of quelt's binary decoding against libprotobuf (the C++ harness
# in fuzz/harness/, the Rust half fuzz/src/ instrumented for coverage) and runs it.
#
# usage: fuzz/run.sh [SECONDS [LIBFUZZER_FLAG...]]
#   SECONDS: how long to fuzz (default 60). libFuzzer's flags follow, e.g. -fork=4
#   -ignore_crashes=1 to go on past a finding.
# First every input in fuzz/regressions/ (each once found a disagreement) is run once. The corpus
# grows in build/fuzz/corpus, seeded from codegen-tests/vectors (messages libprotobuf filled)
# and nesting bombs; findings are written to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
out=build/fuzz

# Coverage on stable Rust: LLVM's sancov pass with libFuzzer's counters, tables and comparison
# hooks. With --target, RUSTFLAGS reach only the target's code, so build scripts and proc
# macros (quelt-derive and its engine) stay as they are for every other build.
host=$(rustc -vV | sed -n 's/^host: //p')
sancov=(-Cpasses=sancov-module -Cllvm-args=-sanitizer-coverage-level=4
  -Cllvm-args=-sanitizer-coverage-inline-8bit-counters -Cllvm-args=-sanitizer-coverage-pc-table
  -Cllvm-args=-sanitizer-coverage-trace-compares -Copt-level=2)
RUSTFLAGS="${sancov[*]}" cargo build -q -p quelt-fuzz --target "$host"
lib="$PWD/${CARGO_TARGET_DIR:-target}/$host/debug/libquelt_fuzz.a"

cmake -S fuzz/harness -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DQUELT_FUZZ_RUST_LIB="$lib" >/dev/null
cmake --build "$out" -j"$(nproc 2>/dev/null || echo 2)" -- --no-print-directory >/dev/null

rm -rf "$out/seeds"
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"
"$out/quelt_fuzz_seeds" codegen-tests/vectors/protobuf_test_messages.proto{2.TestAllTypesProto2,3.TestAllTypesProto3}.bin \
  "$out/seeds"

if compgen -G "fuzz/regressions/*" >/dev/null; then
  "$out/binary_fuzz" fuzz/regressions/* 2>&1 | tail -n 1
fi
# Entropic scheduling spends nearly all its time updating its feature frequencies with this
# many features; the classic schedule runs some thousand times as many inputs.
"$out/binary_fuzz" -entropic=0 -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$@" "$out/corpus" "$out/seeds"
