#!/usr/bin/env bash
# Builds and runs fresh user crates outside the workspace that generate their types with
# quelt-build in their build scripts, sharing the workspace's build cache: user-crate (the
# README's path) and user-crate-services (a service generator, in-process calls).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
config=()
[ -f "$repo/.cargo/config.toml" ] && config=(--config "$repo/.cargo/config.toml")

# run_crate DIR EXPECTED: the crate's output must have a line matching EXPECTED.
run_crate() {
  local work
  work=$(mktemp -d)
  cp -r "$repo/quelt-build/tests/$1/." "$work"
  sed "s#@REPO@#$repo#g" "$work/Cargo.toml.in" > "$work/Cargo.toml"
  rm "$work/Cargo.toml.in"
  (cd "$work" && CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target}" cargo "${config[@]}" run -q 2>&1) |
    tee "$work/run.log"
  grep -q "$2" "$work/run.log"
  rm -rf "$work"
  echo "$1: ok"
}

run_crate user-crate '^Order { id: 7, items: \[Item { name: "tea", quantity: 2 }\]'
run_crate user-crate-services '^counter: 0$'
