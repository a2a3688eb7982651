#!/usr/bin/env bash
# Expansion cost: a crate of 1,000 derived messages (every field kind but oneof, twelve fields
# each), built with the derives and built pre-expanded by quelt-expand (the same code, no
# derive), each rebuilt alone in debug. Prints the time the derives add (running them and
# handing their output to the compiler), its share of the build, per message and per field, and
# the bytes of code they write per field.
#   MESSAGES=1000 RUNS=5 ./scripts/bench-expand.sh
# With OPT_IN=json it measures instead what the JSON opt-in adds: the same crate with
# `quelt::Reflect` beside every derive and quelt's `json` feature (serde impls included), against
# the crate without them: each rebuilt alone, the code the derives write (bytes, by quelt-expand),
# and a clean build of the dependencies (serde and serde_json join it).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

messages=${MESSAGES:-1000}
runs=${RUNS:-5}
fields=12
out=target/expansion
root=$PWD

cmake -S quelt-derive/engine -B build/expand -DCMAKE_BUILD_TYPE=Release -DQUELT_TESTS=OFF >/dev/null
cmake --build build/expand --target quelt-expand -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

# Writes the messages, one item per line group, with the helper attributes and derives.
generate() {
  # Lints fire on pre-expanded code that they skip in a derive's output; neither build reports.
  cat <<'RUST'
#![allow(warnings)]

use std::collections::{BTreeMap, HashMap};

#[derive(Clone, Copy, Debug, PartialEq, Eq, ::quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

#[derive(Clone, PartialEq, ::quelt::Message)]
pub struct Leaf {
    #[quelt(int32, optional, tag = "1")]
    pub a: Option<i32>,
    #[quelt(string, optional, tag = "2")]
    pub s: Option<String>,
}
RUST
  local i child
  for ((i = 0; i < messages; i++)); do
    # Messages nest in chains of ten: deeper chains of types overflow the compiler's drop check.
    child=Leaf
    [ $((i % 10)) -gt 0 ] && child="M$((i - 1))"
    cat <<RUST

#[derive(Clone, PartialEq, ::quelt::Message)]
pub struct M$i {
    #[quelt(int32, tag = "1")]
    pub id: i32,
    #[quelt(string, optional, tag = "2")]
    pub name: Option<String>,
    #[quelt(uint64, repeated, tag = "3")]
    pub values: Vec<u64>,
    #[quelt(bytes, tag = "4")]
    pub data: Vec<u8>,
    #[quelt(bool, optional, default = "true", tag = "5")]
    pub flag: Option<bool>,
    #[quelt(double, repeated, packed = false, tag = "6")]
    pub weights: Vec<f64>,
    #[quelt(sint64, required, tag = "7")]
    pub delta: i64,
    #[quelt(enumeration = "Color", tag = "8")]
    pub color: i32,
    #[quelt(message, boxed, tag = "9")]
    pub child: Option<Box<$child>>,
    #[quelt(group, repeated, tag = "10")]
    pub parts: Vec<Leaf>,
    #[quelt(map = "string, int32", tag = "11")]
    pub counts: HashMap<String, i32>,
    #[quelt(btree_map = "uint32, message", tag = "12")]
    pub index: BTreeMap<u32, Leaf>,
}
RUST
  done
}

crate() {
  local name=$1 features=${2:-}
  mkdir -p "$out/$name/src"
  cat >"$out/$name/Cargo.toml" <<TOML
[package]
name = "expansion-$name"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
quelt = { path = "$root/quelt", features = [$features] }

[workspace]
TOML
}

if [ "${OPT_IN:-}" = json ]; then
  crate derived
  crate reflect
  crate json '"json"'
  generate >"$out/derived/src/lib.rs"
  sed -E 's/, ::quelt::(Message|Enumeration)\)\]/, ::quelt::\1, ::quelt::Reflect)]/' \
    "$out/derived/src/lib.rs" >"$out/json/src/lib.rs"
  cp "$out/json/src/lib.rs" "$out/reflect/src/lib.rs"
fi
[ "${OPT_IN:-}" = json ] || {
crate derived
crate expanded
generate >"$out/derived/src/lib.rs"
# The same items without the derives that quelt-expand stands in for, then its output.
sed -E -e '/^ *#\[quelt\(/d' -e 's/, ::quelt::(Message|Enumeration)\)\]/)]/' \
  "$out/derived/src/lib.rs" >"$out/expanded/src/lib.rs"
build/expand/quelt-expand --raw "$out/derived/src/lib.rs" >>"$out/expanded/src/lib.rs"
}

# rustc's own pass timings (-Z time-passes, which RUSTC_BOOTSTRAP opens on a stable toolchain)
# split each build: the derives run inside `expand_crate`, and their output is parsed there,
# where the pre-expanded crate parses the same code in `parse_crate`. Whole-build times differ
# more from run to run on a shared machine than the derives cost, so they are not subtracted.
export CARGO_INCREMENTAL=0 RUSTC_BOOTSTRAP=1
build="cargo rustc -q --target-dir $out/target --manifest-path"
crates="derived expanded"
[ "${OPT_IN:-}" = json ] && crates="derived reflect json"
for name in $crates; do $build "$out/$name/Cargo.toml" >/dev/null; done

# Prints "total front cpu rss" of one rebuild of a crate alone: the whole compilation and
# parsing plus macro expansion (seconds, rustc's own timings), then user + system CPU seconds and
# the peak resident memory (MB) of cargo and the rustc it runs (GNU time's figures for the
# largest process, rustc).
passes() {
  touch "$out/$1/src/lib.rs"
  /usr/bin/time -f 'usage %U %S %M' $build "$out/$1/Cargo.toml" -- -Z time-passes 2>&1 >/dev/null |
    awk '
    $NF == "total" { total = $2 + 0 }
    $NF == "parse_crate" || $NF == "expand_crate" { front += $2 + 0 }
    $1 == "usage" { cpu = $2 + $3; rss = $4 / 1024 }
    END { printf "%.3f %.3f %.2f %.0f\n", total, front, cpu, rss }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

rm -f "$out"/*.times
for ((run = 0; run < runs; run++)); do
  for name in $crates; do passes "$name" >>"$out/$name.times"; done
done 2>/dev/null
for name in $crates; do
  read -r "${name}_total" < <(awk '{ print $1 }' "$out/$name.times" | median)
  read -r "${name}_front" < <(awk '{ print $2 }' "$out/$name.times" | median)
  read -r "${name}_cpu" < <(awk '{ print $3 }' "$out/$name.times" | median)
  read -r "${name}_rss" < <(awk '{ print $4 }' "$out/$name.times" | median)
done
# The rebuilds' CPU time and peak memory, the measure of what the generated code costs.
for name in $crates; do
  cpu=${name}_cpu rss=${name}_rss
  printf '%s: rebuild CPU %s s, peak memory %s MB (medians of %s)\n' "$name" "${!cpu}" "${!rss}" "$runs"
done
rm -f "$out"/*.times

if [ "${OPT_IN:-}" = json ]; then
  # Bytes of derived code: quelt-expand's output, one item per line.
  derived_bytes=$(build/expand/quelt-expand --raw "$out/derived/src/lib.rs" | wc -c)
  json_bytes=$(build/expand/quelt-expand --raw "$out/json/src/lib.rs" | wc -c)
  # A clean build of each crate's dependencies (quelt, quelt-derive and its engine, bytes;
  # serde and serde_json with json), in a target directory of its own, once.
  clean() {
    rm -rf "$out/clean-$1"
    local TIMEFORMAT=%R
    { time cargo build -q --target-dir "$out/clean-$1" --manifest-path "$out/$1/Cargo.toml" \
      -p quelt >/dev/null 2>&1; } 2>&1
  }
  derived_clean=$(clean derived)
  json_clean=$(clean json)
  awk -v dt="$derived_total" -v df="$derived_front" -v jt="$json_total" -v jf="$json_front" \
    -v rt="$reflect_total" -v rf="$reflect_front" \
    -v db="$derived_bytes" -v jb="$json_bytes" -v dc="$derived_clean" -v jc="$json_clean" \
    -v m="$messages" -v f="$fields" 'BEGIN {
    printf "| crate of %d messages, %d fields each (debug, medians) | rebuild | parse + expand | derived code | clean build of the dependencies |\n", m, f
    printf "|---|---|---|---|---|\n"
    printf "| Message, Enumeration | %.2f s | %.2f s | %.1f MB | %.1f s |\n", dt, df, db / 1e6, dc
    printf "| + Reflect | %.2f s | %.2f s | %.1f MB | %.1f s |\n", rt, rf, jb / 1e6, dc
    printf "| + Reflect, feature json | %.2f s | %.2f s | %.1f MB | %.1f s |\n", jt, jf, jb / 1e6, jc
    printf "| the opt-in adds | %.2f s (%.1f%%), per message %.0f us | %.2f s | %.0f%%, per message %.0f bytes | %.1f s |\n",
           jt - dt, 100 * (jt - dt) / dt, (jt - dt) / m * 1e6, jf - df, 100 * (jb - db) / db, (jb - db) / m, jc - dc
  }'
  exit 0
fi

# What the derives emit: the bytes of quelt-expand's output (one item per line), per field.
derived_bytes=$(build/expand/quelt-expand --raw "$out/derived/src/lib.rs" | wc -c)
awk -v dt="$derived_total" -v df="$derived_front" -v et="$expanded_total" -v ef="$expanded_front" \
  -v m="$messages" -v f="$fields" -v db="$derived_bytes" 'BEGIN {
  x = df - ef
  printf "| crate of %d messages, %d fields each (debug, medians) | whole build | parse + expand |\n", m, f
  printf "|---|---|---|\n"
  printf "| with the derives | %.2f s | %.2f s |\n", dt, df
  printf "| pre-expanded by quelt-expand | %.2f s | %.2f s |\n", et, ef
  printf "| the derives | %.2f s, %.1f%% of the build | per message %.0f us, per field %.0f us |\n",
         x, 100 * x / dt, x / m * 1e6, x / (m * f) * 1e6
  printf "| the code they write | %.1f MB | per field %.0f bytes |\n", db / 1e6, db / (m * f)
}'
