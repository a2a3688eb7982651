#!/usr/bin/env bash
# Build cost of quelt-derive beside a proc-macro crate on the syn stack (syn 1.0 + quote +
# proc-macro2 from the same registry, bench/build-cost/syn-anchor): clean builds, debug and
# release, at -j2 and with every core. Prints median wall time, mean CPU time (user + system)
# and the ratios quelt-derive / syn stack.
#
# Then what adding quelt costs a user's project that already has serde's derive (so syn is built
# anyway): clean debug builds of bench/build-cost/app alone, with quelt's derives and with a
# syn-based derive, the three taken in turn run after run, at -j2 on two pinned cores and at -j8.
# Prints median wall and CPU time with their spread, and each derive's marginal cost.
#   RUNS=7 MARGINAL_RUNS=15 PIN=13,14 ./scripts/bench-build.sh
#   PARTS=marginal ./scripts/bench-build.sh     (only the second part; PARTS=crate, the first)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh hyperfine
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

runs=${RUNS:-5}
marginal_runs=${MARGINAL_RUNS:-11}
parts=${PARTS:-crate,marginal}
cores=$(nproc 2>/dev/null || echo 2)
# The two cores of the -j2 builds: by default the last two.
pin=${PIN:-$((cores - 2)),$((cores - 1))}
out=target/build-cost
mkdir -p "$out"

# Prints "wall cpu" (seconds) of one clean build: median wall, mean user + system.
measure() {
  local dir=$1 cmd=$2
  hyperfine -N -w 1 -r "$runs" -p "rm -rf $dir" --export-csv "$out/run.csv" "$cmd" >/dev/null
  awk -F, 'NR == 2 { printf "%.2f %.2f\n", $4, $5 + $6 }' "$out/run.csv"
}

# quelt-derive beside syn-anchor, crate beside crate.
crate_part() {
  quelt="cargo build -q -p quelt-derive --target-dir $out/quelt"
  syn="cargo build -q --manifest-path bench/build-cost/syn-anchor/Cargo.toml --target-dir $out/syn"
  # Both resolve their dependencies once here, so no run pays for a lock file.
  $quelt >/dev/null
  $syn >/dev/null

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
}

# Clean builds of the user crate in every variant, taken in turn: the order turns by one each
# round and is reversed every other round, so that no variant keeps its place or its neighbour
# (with three variants, six rounds take every order once).
app=bench/build-cost/app/Cargo.toml
variants=(serde quelt syn)
features() { case $1 in serde) echo "" ;; quelt) echo quelt ;; syn) echo syn-derive ;; esac; }
run_app() { # variant jobs command-prefix...
  local variant=$1 jobs=$2
  shift 2
  "$@" cargo build -q --manifest-path "$app" --features "$(features "$variant")" \
    --target-dir "$out/app-$variant" -j"$jobs"
}
# Appends "variant wall user system" (seconds) per build to $out/marginal-j<jobs>.txt.
interleave() { # jobs command-prefix...
  local jobs=$1 log=$out/marginal-j$1.txt variant times run i
  shift
  : >"$log"
  # One build of each first: the lock file, and the page cache warm for every variant.
  for variant in "${variants[@]}"; do
    rm -rf "$out/app-$variant"
    run_app "$variant" "$jobs" "$@" >/dev/null
  done
  for ((run = 0; run < marginal_runs; run++)); do
    for ((i = 0; i < ${#variants[@]}; i++)); do
      local n=${#variants[@]}
      variant=${variants[(run % 2 ? n - 1 - i + run : i + run) % n]}
      rm -rf "$out/app-$variant"
      times=$( { TIMEFORMAT='%R %U %S'; time run_app "$variant" "$jobs" "$@" >/dev/null 2>&1; } 2>&1)
      echo "$variant $times" >>"$log"
    done
  done
}
# Median, quartiles and extremes of a variant's wall and CPU times, and of its wall time less
# that of the serde-only build of the same round.
summarise() { # log jobs
  awk -v jobs="$2" '
    function sort(a, n,    i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
    function q(a, n, f,    k) { k = 1 + (n - 1) * f; return a[int(k)] + (k - int(k)) * (a[int(k) + 1] - a[int(k)]) }
    { n[$1]++; wall[$1, n[$1]] = $2; cpu[$1, n[$1]] = $3 + $4 }
    END {
      split("serde quelt syn", names, " ")
      label["serde"] = "serde derive alone"; label["quelt"] = "+ quelt"
      label["syn"] = "+ syn-based derive"
      for (v = 1; v <= 3; v++) {
        name = names[v]; m = n[name]
        for (i = 1; i <= m; i++) { w[i] = wall[name, i]; c[i] = cpu[name, i]; d[i] = wall[name, i] - wall["serde", i] }
        sort(w, m); sort(c, m); sort(d, m)
        mw[name] = q(w, m, 0.5)
        extra = name == "serde" ? "| |" : sprintf("%+.2f s | %+.2f s (%+.2f to %+.2f) |",
          q(w, m, 0.5) - mw["serde"], q(d, m, 0.5), q(d, m, 0.25), q(d, m, 0.75))
        printf "| -j%s, %s | %.2f s (%.2f to %.2f, %.2f to %.2f) | %.2f s (%.2f to %.2f) | %s\n",
          jobs, label[name], q(w, m, 0.5), q(w, m, 0.25), q(w, m, 0.75), w[1], w[m],
          q(c, m, 0.5), q(c, m, 0.25), q(c, m, 0.75), extra
      }
    }' "$1"
}

# The user crate's three variants at -j2 on the pinned cores, then at -j8.
marginal_part() {
  echo
  printf '| build (%s rounds) | wall: median (quartiles, extremes) | CPU: median (quartiles) | marginal wall: of medians | per round: median (quartiles) |\n' "$marginal_runs"
  printf '|---|---|---|---|---|\n'
  interleave 2 taskset -c "$pin"
  summarise "$out/marginal-j2.txt" 2
  interleave 8 env
  summarise "$out/marginal-j8.txt" 8
}

if [[ $parts == *crate* ]]; then crate_part; fi
if [[ $parts == *marginal* ]]; then marginal_part; fi
