#!/usr/bin/env bash
# Runtime speed on Google's benchmark datasets (codegen-tests/protos/bench), on one core:
# quelt and rust-protobuf through criterion (bench/runtime), libprotobuf through Google
# Benchmark (bench/cpp, protoc-generated C++ at -O2). The three take turns for ROUNDS rounds
# and each figure is the best sample of all rounds (MB/s: 10^6 bytes of encoded message per
# second), which a busy machine disturbs far less than a median: a criterion sample and a
# Google Benchmark repetition both last some tens of milliseconds. Prints the table with the
# ratios quelt / libprotobuf (fresh message) and quelt / rust-protobuf.
#   BENCH_CORE=3 ROUNDS=3 ./scripts/bench-runtime.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

core=${BENCH_CORE:-$(($(nproc 2>/dev/null || echo 2) - 1))}
rounds=${ROUNDS:-2}
cpp=build/bench-cpp
criterion=target/criterion
best=$cpp/best.txt

cmake -S bench/cpp -B "$cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$cpp" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cargo bench -q -p quelt-bench --bench datasets --no-run

. scripts/bench-common.sh

rm -f "$best"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds on core $core: libprotobuf" >&2
  taskset -c "$core" "$cpp/libprotobuf_bench" --benchmark_format=csv --benchmark_min_time=0.03 \
    --benchmark_repetitions=50 2>/dev/null |
    google_benchmark_mbps | keep_best
  echo "round $round of $rounds on core $core: quelt and rust-protobuf" >&2
  rm -rf "$criterion"
  taskset -c "$core" cargo bench -q -p quelt-bench --bench datasets -- \
    --noplot --warm-up-time 1 --measurement-time 3 >/dev/null
  criterion_mbps "$criterion" | keep_best
done

echo "| dataset | measure | quelt | libprotobuf | libprotobuf, arena | rust-protobuf" \
  "| quelt / libprotobuf | quelt / rust-protobuf |"
echo "|---|---|---|---|---|---|---|---|"
for dataset in google_message1_proto3 google_message1_proto2 google_message2; do
  for measure in decode decode_bytes merge encode encoded_len; do
    q=$(mbps "$dataset" "quelt_$measure")
    r=$(mbps "$dataset" "rust_protobuf_$measure")
    l=$(mbps "$dataset" "libprotobuf_$measure")
    a="-"
    [ "$measure" = decode ] && a=$(mbps "$dataset" libprotobuf_decode_arena)
    rp=$(ratio "$q" "$r")
    # rust-protobuf 2.27 has no groups: it skips most of GoogleMessage2.
    if [ "$dataset" = google_message2 ]; then
      r="$r (skips groups)"
      rp="-"
    fi
    echo "| $dataset | $measure | $q | $l | $a | $r | $(ratio "$q" "$l") | $rp |"
  done
done

# A chain of nested messages: linear cost keeps MB/s and the time per level flat with depth.
echo
echo "| nesting depth | encoded bytes | quelt encode MB/s | ns per level |"
echo "|---|---|---|---|"
for dir in "$criterion"/nesting/encode_*; do
  depth=${dir##*_}
  bytes=$(sed -E 's/.*"throughput":\{"Bytes":([0-9]+)\}.*/\1/' "$dir/new/benchmark.json")
  q=$(mbps nesting "encode_$depth")
  awk -v d="$depth" -v b="$bytes" -v q="$q" 'BEGIN { printf "| %d | %d | %.0f | %.1f |\n", d, b, q, b / q * 1000 / d }'
done | sort -t'|' -k2 -n
