#!/usr/bin/env bash
# Expansion cost: a crate of 1,000 derived messages (every field kind but oneof, twelve fields
# each), built with the derives and built pre-expanded by quelt-expand (the same code, no
# derive). The difference of the two debug builds of that crate alone is the time spent in the
# derives; prints both builds, the share of the derives, and their time per message and field.
#   MESSAGES=1000 RUNS=5 ./scripts/bench-expand.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh hyperfine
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
    child=Leaf
    [ "$i" -gt 0 ] && child="M$((i - 1))"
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
  local name=$1
  mkdir -p "$out/$name/src"
  cat >"$out/$name/Cargo.toml" <<TOML
[package]
name = "expansion-$name"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
quelt = { path = "$root/quelt" }

[workspace]
TOML
}

crate derived
crate expanded
generate >"$out/derived/src/lib.rs"
# The same items without the derives that quelt-expand stands in for, then its output.
sed -E -e '/^ *#\[quelt\(/d' -e 's/, ::quelt::(Message|Enumeration)\)\]/)]/' \
  "$out/derived/src/lib.rs" >"$out/expanded/src/lib.rs"
build/expand/quelt-expand --raw "$out/derived/src/lib.rs" >>"$out/expanded/src/lib.rs"

export CARGO_INCREMENTAL=0
build="cargo build -q --target-dir $out/target --manifest-path"
for name in derived expanded; do $build "$out/$name/Cargo.toml"; done

# Median wall time of rebuilding one crate alone (its dependencies are built).
measure() {
  hyperfine -N -w 1 -r "$runs" -p "touch $out/$1/src/lib.rs" --export-csv "$out/run.csv" \
    "$build $out/$1/Cargo.toml" >/dev/null 2>"$out/hyperfine.log"
  awk -F, 'NR == 2 { printf "%.3f", $4 }' "$out/run.csv"
}
derived=$(measure derived)
expanded=$(measure expanded)
awk -v d="$derived" -v e="$expanded" -v m="$messages" -v f="$fields" 'BEGIN {
  x = d - e
  printf "| crate (%d messages, %d fields each, debug) | build |\n|---|---|\n", m, f
  printf "| with the derives | %.2f s |\n| pre-expanded by quelt-expand | %.2f s |\n", d, e
  printf "| in the derives | %.2f s (%.1f%% of the build with derives) |\n", x, 100 * x / d
  printf "| per message / per field | %.0f us / %.1f us |\n", x / m * 1e6, x / (m * f) * 1e6
}'
