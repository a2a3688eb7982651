#!/usr/bin/env bash
# What the engine's optimisation level costs and buys: for each compiler and level, the CPU time
# of compiling the engine as build.rs does (one translation unit, no debug information; best of
# three) and the time of one derive call (engine/bench/bridge_bench.cc, on one core).
#   BENCH_CORE=3 ./scripts/bench-engine-levels.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

core=${BENCH_CORE:-$(($(nproc 2>/dev/null || echo 2) - 1))}
engine=quelt-derive/engine
out=build/engine-levels
mkdir -p "$out"
for f in $(cd "$engine/src" && find . -name '*.cc' | sort); do echo "#include \"${f#./}\""; done \
  >"$out/engine.cc"

flags=(-std=c++20 -fPIC -I"$engine/include" -I"$engine/src")
echo "| compiler, level | engine compile (CPU) | enum, 10 variants | message, 12 fields | message, 100 fields |"
echo "|---|---|---|---|---|"
for build in "g++ -O0" "g++ -Og" "g++ -O1" "g++ -O2" "clang++ -O0" "clang++ -O1" "clang++ -O2"; do
  read -r cxx level <<<"$build"
  best=""
  for _ in 1 2 3; do
    t=$({ /usr/bin/time -f %U:%S "$cxx" "${flags[@]}" "$level" -c "$out/engine.cc" -o "$out/engine.o"; } 2>&1)
    t=$(awk -F: -v t="$t" 'BEGIN { split(t, p, ":"); printf "%.2f", p[1] + p[2] }')
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b) ? a : b }')
  done
  "$cxx" "${flags[@]}" -O2 "$engine/bench/bridge_bench.cc" "$out/engine.o" -lbenchmark -lpthread \
    -o "$out/bench"
  taskset -c "$core" "$out/bench" --benchmark_filter='Derive' --benchmark_format=csv \
    --benchmark_min_time=0.5 2>/dev/null >"$out/bench.csv"
  us() { awk -F, -v n="\"$1\"" '$1 == n { printf "%.1f us", $4 / 1000 }' "$out/bench.csv"; }
  echo "| $cxx $level | ${best} s | $(us BM_EnumerationDerive/10) | $(us BM_MessageDerive/12)" \
    "| $(us BM_MessageDerive/100) |"
done
