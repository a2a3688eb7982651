# shellcheck shell=bash disable=SC2154  # cpp, rounds, core, criterion: set by bench-formats.sh
# The trace export's table for bench-formats.sh (sourced by it, after the C++ build, with
# bench-common.sh): quelt, serde_json and libprotobuf, the median of ROUNDS rounds taken in turn.
data=$cpp/trace_export.pb
rounds_file=$cpp/rounds-trace.txt
cargo bench -q -p quelt-bench --bench trace --no-run
cargo run -q --release -p quelt-bench --example trace_export -- "$data"

rm -f "$rounds_file"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds on core $core: libprotobuf" >&2
  taskset -c "$core" "$cpp/libprotobuf_trace_bench" --benchmark_format=csv \
    --benchmark_min_time=0.1 --benchmark_repetitions=15 "$data" 2>/dev/null |
    google_benchmark_median_mbps | sed "s/^/$round /" >>"$rounds_file"
  echo "round $round of $rounds on core $core: quelt, serde_json" >&2
  rm -rf "$criterion"
  taskset -c "$core" cargo bench -q -p quelt-bench --bench trace -- \
    --noplot --warm-up-time 1 --measurement-time 3 >/dev/null 2>&1
  criterion_median_mbps "$criterion" | sed "s/^/$round /" >>"$rounds_file"
done

# "median [lowest-highest]" of $1 over the rounds (MB/s), or of the ratio $1 / $2 with x.
over_rounds() {
  awk -v a="trace_export/$1" -v b="${2:+trace_export/$2}" '
    { v[$1, $2] = $3; if ($1 > n) n = $1 }
    END {
      k = 0
      for (r = 1; r <= n; r++) {
        if (!((r, a) in v) || (b != "" && !((r, b) in v))) continue
        x[++k] = b == "" ? v[r, a] : v[r, a] / v[r, b]
      }
      if (k == 0) { printf "-"; exit }
      for (i = 2; i <= k; i++) for (j = i; j > 1 && x[j - 1] > x[j]; j--) {
        t = x[j]; x[j] = x[j - 1]; x[j - 1] = t }
      m = k % 2 ? x[(k + 1) / 2] : (x[k / 2] + x[k / 2 + 1]) / 2
      if (b == "") printf "%.0f [%.0f-%.0f]", m, x[1], x[k]
      else printf "%.2fx [%.2f-%.2f]", m, x[1], x[k]
    }' "$rounds_file"
}

echo "| measure | quelt | serde_json | libprotobuf | quelt / serde_json | quelt / libprotobuf |"
echo "|---|---|---|---|---|---|"
for measure in json_print json_parse text_print text_parse encode decode; do
  serde=-
  vs_serde=-
  case "$measure" in json_*)
    serde=$(over_rounds "serde_$measure")
    vs_serde=$(over_rounds "quelt_$measure" "serde_$measure")
    ;;
  esac
  echo "| ${measure/_/ } | $(over_rounds "quelt_$measure") | $serde |" \
    "$(over_rounds "libprotobuf_$measure") | $vs_serde |" \
    "$(over_rounds "quelt_$measure" "libprotobuf_$measure") |"
done
