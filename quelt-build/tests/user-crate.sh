#!/usr/bin/env bash
# Builds and runs fresh user crates outside the workspace that generate their types with
# quelt-build in their build scripts, sharing the workspace's build cache: user-crate (the
# README's path), user-crate-services (a service generator, in-process calls) and
# user-crate-missing-import (a build script that leaves out an imported file: quelt-build says so).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
config=()
[ -f "$repo/.cargo/config.toml" ] && config=(--config "$repo/.cargo/config.toml")

# fresh_crate DIR: a copy of the crate DIR in a new directory, printed.
fresh_crate() {
  local work
  work=$(mktemp -d)
  cp -r "$repo/quelt-build/tests/$1/." "$work"
  sed "s#@REPO@#$repo#g" "$work/Cargo.toml.in" > "$work/Cargo.toml"
  rm "$work/Cargo.toml.in"
  echo "$work"
}

cargo_in() {
  (cd "$1" && shift && CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target}" cargo "${config[@]}" "$@")
}

# run_crate DIR EXPECTED: the crate's output must have a line matching EXPECTED.
run_crate() {
  local work
  work=$(fresh_crate "$1")
  cargo_in "$work" run -q 2>&1 | tee "$work/run.log"
  grep -q "$2" "$work/run.log"
  rm -rf "$work"
  echo "$1: ok"
}

# fail_crate DIR EXPECTED: building the crate must fail, with EXPECTED (a fixed string) said.
fail_crate() {
  local work
  work=$(fresh_crate "$1")
  if cargo_in "$work" build -q >"$work/build.log" 2>&1; then
    echo "$1: the build succeeded" >&2
    exit 1
  fi
  if ! grep -qF "$2" "$work/build.log"; then
    cat "$work/build.log" >&2
    echo "$1: the build failed without saying: $2" >&2
    exit 1
  fi
  rm -rf "$work"
  echo "$1: ok (fails as it should)"
}

run_crate user-crate '^Order { id: 7, items: \[Item { name: "tea", quantity: 2 }\]'
run_crate user-crate-services '^counter: 0$'
fail_crate user-crate-missing-import "proto/shop/order.proto:8:3: field \`.shop.Order.id\` names \`.common.Id\` of common/id.proto (package \`common\`), which shop/order.proto imports but this build does not compile: add common/id.proto to the files compiled, or, if its types are generated elsewhere, map them with \`extern_path(\".common\", \"::their_crate::path\")\`"
