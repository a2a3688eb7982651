#!/usr/bin/env bash
# Builds the differential fuzzers of quelt against libprotobuf (the C++ harness in fuzz/harness/,
# the Rust half fuzz/src/ instrumented for coverage) and runs one.
#
# usage: fuzz/run.sh [binary|json|text|roundtrip] [SECONDS [LIBFUZZER_FLAG...]]
#   binary (the default) decodes the binary format, json reads protobuf's JSON mapping, text
#   parses and prints the text format, all against libprotobuf; roundtrip checks within quelt
#   that what JSON or text reads prints back, encodes and converts to the other format and back
#   as the same message.
#   SECONDS: how long to fuzz (default 60; 0 runs only the tests, regressions and seeds).
#   libFuzzer's flags follow, e.g. -fork=4 -ignore_crashes=1 to fuzz on four cores past any
#   finding.
# First the differences finder's test runs, and every input in fuzz/regressions/TARGET/ (each
# once found a disagreement) once. The corpus grows in build/fuzz-differential/TARGET/corpus,
# seeded afresh from codegen-tests/vectors (messages libprotobuf filled, for json and text as
# libprotobuf prints them; for text also the conformance suite's text inputs) and nesting bombs;
# findings are written to build/fuzz-differential/TARGET/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=binary
case "${1:-}" in binary | json | text | roundtrip) target=$1 && shift ;; esac
seconds=${1:-60}
shift || true
build=build/fuzz-differential
out=$build/$target

# Coverage on stable Rust: LLVM's sancov pass with libFuzzer's counters, tables and comparison
# hooks. With --target, RUSTFLAGS reach only the target's code, so build scripts and proc
# macros (quelt-derive and its engine) stay as they are for every other build.
host=$(rustc -vV | sed -n 's/^host: //p')
sancov=(-Cpasses=sancov-module -Cllvm-args=-sanitizer-coverage-level=4
  -Cllvm-args=-sanitizer-coverage-inline-8bit-counters -Cllvm-args=-sanitizer-coverage-pc-table
  -Cllvm-args=-sanitizer-coverage-trace-compares -Copt-level=2)
RUSTFLAGS="${sancov[*]}" cargo build -q -p quelt-fuzz --target "$host"
lib="$PWD/${CARGO_TARGET_DIR:-target}/$host/debug/libquelt_fuzz.a"

cmake -S fuzz/harness -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUELT_FUZZ_RUST_LIB="$lib" \
  >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" -- --no-print-directory >/dev/null
fuzzer="$build/${target}_fuzz"

"$build/differences_test" --gtest_brief=1

rm -rf "$out/seeds"
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"
vectors=(codegen-tests/vectors/protobuf_test_messages.proto{2.TestAllTypesProto2,3.TestAllTypesProto3}.bin)
if [ "$target" = text ] || [ "$target" = roundtrip ]; then
  "$build/quelt_fuzz_text_seeds" conformance/sources/conformance/text_format_conformance_suite.cc \
    "${vectors[@]}" "$out/seeds"
fi
if [ "$target" = roundtrip ]; then
  "$build/quelt_fuzz_seeds" json "${vectors[@]}" "$out/seeds"
elif [ "$target" != text ]; then
  "$build/quelt_fuzz_seeds" "$target" "${vectors[@]}" "$out/seeds"
fi

# A finding's report, in libFuzzer's log.
finding='/^quelt-fuzz: \([a-z.]*\.proto\|a round trip\)/,/ERROR: libFuzzer/p'

shopt -s nullglob
regressions=(fuzz/regressions/"$target"/*)
shopt -u nullglob
if [ ${#regressions[@]} -gt 0 ] && ! "$fuzzer" "${regressions[@]}" >"$out/regressions.log" 2>&1; then
  sed -n "$finding" "$out/regressions.log" >&2
  echo "fuzz: a regression input disagrees (log: $out/regressions.log)" >&2
  exit 1
fi
echo "fuzz: the ${#regressions[@]} inputs of fuzz/regressions/$target agree"
if [ "$seconds" -eq 0 ]; then
  if ! "$fuzzer" -runs=0 "$out/seeds" >"$out/seeds.log" 2>&1; then
    sed -n "$finding" "$out/seeds.log" >&2
    echo "fuzz: a seed disagrees (log: $out/seeds.log)" >&2
    exit 1
  fi
  echo "fuzz: the $(find "$out/seeds" -type f | wc -l) seeds agree"
  exit 0
fi

log="$out/fuzz.log"
counts="$out/counts"
rm -f "$counts"
touch "$out/started"
echo "fuzz: ${seconds}s of $target fuzzing; libFuzzer's log: $log"
status=0
# Entropic scheduling spends nearly all its time updating its feature frequencies with this
# many features; the classic schedule runs some thousand times as many inputs.
QUELT_FUZZ_COUNTS="$PWD/$counts" "$fuzzer" -entropic=0 -max_total_time="$seconds" \
  -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/artifacts/" "$@" "$out/corpus" "$out/seeds" >"$log" 2>&1 || status=$?
found=$(find "$out/artifacts" -name 'crash-*' -newer "$out/started" | wc -l)
if [ "$status" -ne 0 ] && [ "$found" -le 1 ]; then
  sed -n "$finding" "$log" >&2
  grep -E 'Test unit written|^SUMMARY' "$log" >&2 || tail -n 30 "$log" >&2
  echo "fuzz: libFuzzer stopped with status $status" >&2
  exit 1
fi
if [ "$found" -gt 0 ]; then
  echo "fuzz: $found disagreements kept in $out/artifacts (libFuzzer went on past them)" >&2
  exit 1
fi
# Every process of the run (one, or each job of -fork=N) added a line of counts: for text
# numbers, for binary and json key=count words; inputs first, then those compared in full (no
# documented difference met, and the messages both sides read compared).
if [ "$target" = roundtrip ]; then
  awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); sum[kv[1]] += kv[2] } } END {
    printf "fuzz: %d inputs, every round trip whole; readings checked: %d JSON, %d text " \
      "(%d of them with no JSON form; %d with an Any given back as its message, not its " \
      "bytes)\n", sum["inputs"], sum["json"], sum["text"], sum["no-json-form"], \
      sum["any-by-content"]
  }' "$counts"
  exit 0
fi
if [ "$target" = text ]; then
  awk '{ for (i = 1; i <= NF; i++) sum[i] += $i } END {
    printf "fuzz: %d inputs, none in disagreement, %d compared in full (%.1f%%); documented " \
      "differences met: input not UTF-8 %d, extension %d, unicode escape %d, octal escape %d, " \
      "string not UTF-8 %d, closed enum number %d, group by field name %d, Any past the depth " \
      "limit %d, map entry field twice in an Any %d, unknown fields in an Any left out by " \
      "printing %d, capital \\X escape %d\n", sum[1], sum[2], \
      sum[1] ? 100 * sum[2] / sum[1] : 0, sum[3], sum[4], sum[5], sum[6], sum[7], sum[8], \
      sum[9], sum[10], sum[11], sum[12], sum[13]
  }' "$counts"
  exit 0
fi
awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); sum[kv[1]] += kv[2]; if (!(kv[1] in seen)) { seen[kv[1]] = 1; order[++n] = kv[1] } } }
  END {
    line = sprintf("fuzz: %d inputs, none in disagreement, %d compared in full (%.1f%%); " \
      "documented differences met:", sum["inputs"], sum["compared"],
      sum["inputs"] ? 100 * sum["compared"] / sum["inputs"] : 0)
    for (k = 1; k <= n; k++) {
      if (order[k] != "inputs" && order[k] != "compared" && sum[order[k]] > 0) {
        line = line " " order[k] " " sum[order[k]] ","
      }
    }
    sub(/,$/, "", line)
    print line
  }' "$counts"
