#!/usr/bin/env bash
# Build cost of quelt-derive beside a proc-macro crate on the syn stack (syn 1.0 + quote +
# proc-macro2 from the same registry, bench/build-cost/syn-anchor): clean builds, debug and
# release, at -j2 and with every core. Prints median wall time, mean CPU time (user + system)
# and the ratios quelt-derive / syn stack.
#   RUNS=7 ./scripts/bench-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh hyperfine
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

runs=${RUNS:-5}
cores=$(nproc 2>/dev/null || echo 2)
out=target/build-cost
mkdir -p "$out"

quelt="cargo build -q -p quelt-derive --target-dir $out/quelt"
syn="cargo build -q --manifest-path bench/build-cost/syn-anchor/Cargo.toml --target-dir $out/syn"
# Both resolve their dependencies once here, so no run pays for a lock file.
$quelt >/dev/null
$syn >/dev/null

# Prints "wall cpu" (seconds) of one clean build: median wall, mean user + system.
measure() {
  local dir=$1 cmd=$2
  hyperfine -N -w 1 -r "$runs" -p "rm -rf $dir" --export-csv "$out/run.csv" "$cmd" >/dev/null
  awk -F, 'NR == 2 { printf "%.2f %.2f\n", $4, $5 + $6 }' "$out/run.csv"
}

printf '| build | quelt-derive wall / CPU | syn stack wall / CPU | ratio wall / CPU |\n'
printf '|---|---|---|---|\n'
for profile in debug release; do
  flag=""
  [ "$profile" = release ] && flag="--release"
  for jobs in 2 "$cores"; do
    read -r qw qc < <(measure "$out/quelt" "$quelt $flag -j$jobs")
    read -r sw sc < <(measure "$out/syn" "$syn $flag -j$jobs")
    awk -v p="$profile" -v j="$jobs" -v qw="$qw" -v qc="$qc" -v sw="$sw" -v sc="$sc" 'BEGIN {
      printf "| %s, -j%s | %.2f s / %.2f s | %.2f s / %.2f s | %.2fx / %.2fx |\n",
             p, j, qw, qc, sw, sc, qw / sw, qc / sc }'
  done
done
