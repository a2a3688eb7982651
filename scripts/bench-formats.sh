#!/usr/bin/env bash
# JSON or text-format speed on Google's benchmark datasets (codegen-tests/protos/bench), on one
# core: quelt's `quelt::json` or `quelt::text` `to_string`/`from_str` through criterion
# (bench/runtime/benches/formats.rs) and libprotobuf's MessageToJsonString and
# JsonStringToMessage, or TextFormat's Printer and Parser, through Google Benchmark (bench/cpp,
# protoc-generated C++ at -O2), default options on both sides. They take turns for ROUNDS rounds
# and each figure is the best sample of all rounds (MB/s: 10^6 bytes of encoded binary message
# per second, the same count for both). Prints the table with the ratio quelt / libprotobuf.
#   BENCH_CORE=3 ROUNDS=3 ./scripts/bench-formats.sh json|text
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:?usage: bench-formats.sh json|text}
case "$format" in json | text) ;; *) echo "bench-formats.sh: json or text, not $format" >&2; exit 2 ;; esac
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

core=${BENCH_CORE:-$(($(nproc 2>/dev/null || echo 2) - 1))}
rounds=${ROUNDS:-2}
cpp=build/bench-cpp
criterion=target/criterion
best=$cpp/best-$format.txt

cmake -S bench/cpp -B "$cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$cpp" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cargo bench -q -p quelt-bench --bench formats --no-run

# Keeps, for every "name MB/s" line on stdin, the larger of it and what $best holds.
keep_best() {
  { [ -f "$best" ] && cat "$best"; cat; } |
    awk '{ if (!($1 in b) || $2 > b[$1]) b[$1] = $2 } END { for (n in b) print n, b[n] }' \
      >"$best.new"
  mv "$best.new" "$best"
}

rm -f "$best"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds on core $core: libprotobuf" >&2
  taskset -c "$core" "$cpp/libprotobuf_${format}_bench" --benchmark_format=csv \
    --benchmark_min_time=0.03 --benchmark_repetitions=50 2>/dev/null |
    awk -F, '$1 ~ /^"/ && $1 !~ /_(mean|median|stddev|cv)"$/ {
      gsub(/"/, "", $1); print $1, $6 / 1e6 }' |
    keep_best
  echo "round $round of $rounds on core $core: quelt" >&2
  rm -rf "$criterion"
  taskset -c "$core" cargo bench -q -p quelt-bench --bench formats -- "quelt_${format}_" \
    --noplot --warm-up-time 1 --measurement-time 3 >/dev/null
  # A criterion sample is `iters[i]` iterations in `times[i]` ns; its best is the fastest.
  for dir in "$criterion"/*/*/new; do
    name=${dir#"$criterion"/}
    name=${name%/new}
    bytes=$(sed -E 's/.*"throughput":\{"Bytes":([0-9]+)\}.*/\1/' "$dir/benchmark.json")
    tr -d '{}"' <"$dir/sample.json" | tr ']' '\n' | awk -F'[' -v name="$name" -v b="$bytes" '
      $1 ~ /iters:$/ { n = split($2, iters, ",") }
      $1 ~ /times:$/ { split($2, times, ",") }
      END { for (i = 1; i <= n; i++) { mbps = b / (times[i] / iters[i]) * 1000
              if (mbps > max) max = mbps }
            print name, max }'
  done | keep_best
done

mbps() {
  awk -v name="$1/$2" '$1 == name { printf "%.0f", $2; found = 1 } END { if (!found) printf "-" }' \
    "$best"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) printf "-";
    else printf "%.2fx", a / b }'
}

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
