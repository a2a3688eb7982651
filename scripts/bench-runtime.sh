#!/usr/bin/env bash
# Runtime speed on Google's benchmark datasets (codegen-tests/protos/bench), on one core, in one
# run: quelt and rust-protobuf through criterion (bench/runtime), libprotobuf through Google
# Benchmark (bench/cpp, protoc-generated C++ at -O2). Prints MB/s (10^6 bytes of encoded message
# per second; medians) and the ratios quelt / libprotobuf (fresh message) and quelt /
# rust-protobuf.
#   BENCH_CORE=3 ./scripts/bench-runtime.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

core=${BENCH_CORE:-$(($(nproc 2>/dev/null || echo 2) - 1))}
cpp=build/bench-cpp
criterion=target/criterion

cmake -S bench/cpp -B "$cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$cpp" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cargo bench -q -p quelt-bench --bench datasets --no-run 2>/dev/null

echo "running on core $core: libprotobuf" >&2
taskset -c "$core" "$cpp/libprotobuf_bench" --benchmark_format=csv --benchmark_min_time=1 \
  >"$cpp/results.csv" 2>/dev/null
echo "running on core $core: quelt and rust-protobuf" >&2
rm -rf "$criterion"
taskset -c "$core" cargo bench -q -p quelt-bench --bench datasets -- \
  --noplot --warm-up-time 1 --measurement-time 3 >/dev/null

# MB/s of one criterion benchmark: its throughput in bytes over its median time in ns.
criterion_mbps() {
  local dir=$criterion/$1/$2/new
  [ -f "$dir/estimates.json" ] || { echo "-"; return; }
  local ns bytes
  ns=$(sed -E 's/.*"median":\{"confidence_interval":\{[^}]*\},"point_estimate":([0-9.eE+-]+).*/\1/' \
    "$dir/estimates.json")
  bytes=$(sed -E 's/.*"throughput":\{"Bytes":([0-9]+)\}.*/\1/' "$dir/benchmark.json")
  awk -v b="$bytes" -v ns="$ns" 'BEGIN { printf "%.0f", b / ns * 1000 }'
}

libprotobuf_mbps() {
  awk -F, -v name="\"$1/libprotobuf_$2\"" '$1 == name { printf "%.0f", $6 / 1e6; found = 1 }
    END { if (!found) printf "-" }' "$cpp/results.csv"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) printf "-";
    else printf "%.2fx", a / b }'
}

echo "| dataset | measure | quelt | libprotobuf | libprotobuf, arena | rust-protobuf" \
  "| quelt / libprotobuf | quelt / rust-protobuf |"
echo "|---|---|---|---|---|---|---|---|"
for dataset in google_message1_proto3 google_message1_proto2 google_message2; do
  for measure in decode decode_bytes merge encode encoded_len; do
    q=$(criterion_mbps "$dataset" "quelt_$measure")
    r=$(criterion_mbps "$dataset" "rust_protobuf_$measure")
    l=$(libprotobuf_mbps "$dataset" "$measure")
    a="-"
    [ "$measure" = decode ] && a=$(libprotobuf_mbps "$dataset" decode_arena)
    rp=$(ratio "$q" "$r")
    # rust-protobuf 2.27 has no groups: it skips most of GoogleMessage2.
    if [ "$dataset" = google_message2 ]; then
      r="$r (skips groups)"
      rp="-"
    fi
    echo "| $dataset | $measure | $q | $l | $a | $r | $(ratio "$q" "$l") | $rp |"
  done
done
