#!/usr/bin/env bash
# JSON or text-format speed on Google's benchmark datasets (codegen-tests/protos/bench), on one
# core: quelt's `quelt::json` or `quelt::text` `to_string`/`from_str` through criterion
# (bench/runtime/benches/formats.rs) and libprotobuf's MessageToJsonString and
# JsonStringToMessage, or TextFormat's Printer and Parser, through Google Benchmark (bench/cpp,
# protoc-generated C++ at -O2), default options on both sides. They take turns for ROUNDS rounds
# and each figure is the best sample of all rounds (MB/s: 10^6 bytes of encoded binary message
# per second, the same count for both). Prints the table with the ratio quelt / libprotobuf.
#
# `trace` measures the trace export of bench/runtime/src/trace (512 spans in OpenTelemetry's
# shape, bench/protos/trace.proto) instead: JSON print and parse with quelt, with serde_json on
# plain derived structs that print the same text (bench/runtime/benches/trace.rs) and with
# libprotobuf (bench/cpp/trace_bench.cc), text print and parse and binary encode and decode with
# quelt and libprotobuf. There each figure is the median of a round (criterion's median
# estimate, Google Benchmark's median of repetitions), and the table gives the median of the
# rounds with their lowest and highest in brackets; each ratio is taken within a round (the two
# sides measured a few seconds apart), and its median and range over the rounds are shown.
#   BENCH_CORE=3 ROUNDS=3 ./scripts/bench-formats.sh json|text|trace
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:?usage: bench-formats.sh json|text|trace}
case "$format" in json | text | trace) ;; *) echo "bench-formats.sh: json, text or trace, not $format" >&2; exit 2 ;; esac
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

core=${BENCH_CORE:-$(($(nproc 2>/dev/null || echo 2) - 1))}
rounds=${ROUNDS:-2}
cpp=build/bench-cpp
criterion=target/criterion
best=$cpp/best-$format.txt

cmake -S bench/cpp -B "$cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$cpp" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

. scripts/bench-common.sh

if [ "$format" = trace ]; then
  . scripts/bench-trace.sh
  exit
fi

cargo bench -q -p quelt-bench --bench formats --no-run

rm -f "$best"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds on core $core: libprotobuf" >&2
  taskset -c "$core" "$cpp/libprotobuf_${format}_bench" --benchmark_format=csv \
    --benchmark_min_time=0.03 --benchmark_repetitions=50 2>/dev/null |
    google_benchmark_mbps | keep_best
  echo "round $round of $rounds on core $core: quelt" >&2
  rm -rf "$criterion"
  taskset -c "$core" cargo bench -q -p quelt-bench --bench formats -- "quelt_${format}_" \
    --noplot --warm-up-time 1 --measurement-time 3 >/dev/null
  criterion_mbps "$criterion" | keep_best
done

echo "| dataset | measure | quelt | libprotobuf | quelt / libprotobuf |"
echo "|---|---|---|---|---|"
for dataset in google_message1_proto3 google_message1_proto2 google_message2; do
  for measure in print parse; do
    q=$(mbps "$dataset" "quelt_${format}_$measure")
    l=$(mbps "$dataset" "libprotobuf_${format}_$measure")
    r=$(ratio "$q" "$l")
    # libprotobuf 21.12 prints each element of GoogleMessage2's repeated group as an empty
    # list under a repeated key: its figures there measure a much smaller job.
    if [ "$format" = json ] && [ "$dataset" = google_message2 ]; then
      l="$l (drops the groups)"
      r="-"
    fi
    echo "| $dataset | $measure | $q | $l | $r |"
  done
done
