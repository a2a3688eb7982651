# Shared by the speed benchmarks (bench-runtime.sh, bench-formats.sh): the best figure of every
# measure over all rounds, read from Google Benchmark's CSV and criterion's samples, and the
# table cells; or the median of each round (bench-formats.sh trace). Sourced; `best` names the
# file of "name MB/s" lines.

# Keeps, for every "name MB/s" line on stdin, the larger of it and what $best holds.
keep_best() {
  { [ -f "$best" ] && cat "$best"; cat; } |
    awk '{ if (!($1 in b) || $2 > b[$1]) b[$1] = $2 } END { for (n in b) print n, b[n] }' \
      >"$best.new"
  mv "$best.new" "$best"
}

# Google Benchmark's CSV on stdin as "name MB/s" lines, repetitions' aggregates left out.
google_benchmark_mbps() {
  awk -F, '$1 ~ /^"/ && $1 !~ /_(mean|median|stddev|cv)"$/ { gsub(/"/, "", $1); print $1, $6 / 1e6 }'
}

# The best sample of every criterion benchmark under $1 as "group/name MB/s" lines. A criterion
# sample is `iters[i]` iterations in `times[i]` ns; its best is the fastest.
criterion_mbps() {
  local dir name bytes
  for dir in "$1"/*/*/new; do
    name=${dir#"$1"/}
    name=${name%/new}
    bytes=$(sed -E 's/.*"throughput":\{"Bytes":([0-9]+)\}.*/\1/' "$dir/benchmark.json")
    tr -d '{}"' <"$dir/sample.json" | tr ']' '\n' | awk -F'[' -v name="$name" -v b="$bytes" '
      $1 ~ /iters:$/ { n = split($2, iters, ",") }
      $1 ~ /times:$/ { split($2, times, ",") }
      END { for (i = 1; i <= n; i++) { mbps = b / (times[i] / iters[i]) * 1000
              if (mbps > max) max = mbps }
            print name, max }'
  done
}

mbps() {
  awk -v name="$1/$2" '$1 == name { printf "%.0f", $2; found = 1 } END { if (!found) printf "-" }' \
    "$best"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) printf "-";
    else printf "%.2fx", a / b }'
}

# Google Benchmark's CSV on stdin as "name MB/s" lines, the median of the repetitions only.
google_benchmark_median_mbps() {
  awk -F, '$1 ~ /_median"$/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1, $6 / 1e6 }'
}

# The median sample of every criterion benchmark under $1 as "group/name MB/s" lines (criterion's
# own estimate of the median time of one iteration).
criterion_median_mbps() {
  local dir name bytes median
  for dir in "$1"/*/*/new; do
    name=${dir#"$1"/}
    name=${name%/new}
    bytes=$(sed -E 's/.*"throughput":\{"Bytes":([0-9]+)\}.*/\1/' "$dir/benchmark.json")
    median=$(sed -E 's/.*"median":\{"confidence_interval":\{[^}]*\},"point_estimate":([0-9.e+-]+).*/\1/' \
      "$dir/estimates.json")
    awk -v name="$name" -v b="$bytes" -v t="$median" 'BEGIN { print name, b / t * 1000 }'
  done
}
