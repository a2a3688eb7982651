#!/usr/bin/env bash
# Builds and runs a fresh user crate outside the workspace that generates its types with
# quelt-build in its build script (the README's path), sharing the workspace's build cache.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$repo/quelt-build/tests/user-crate/." "$work"
sed "s#@REPO@#$repo#g" "$work/Cargo.toml.in" > "$work/Cargo.toml"
rm "$work/Cargo.toml.in"
config=()
[ -f "$repo/.cargo/config.toml" ] && config=(--config "$repo/.cargo/config.toml")
cd "$work"
CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target}" cargo "${config[@]}" run -q 2>&1 | tee "$work/run.log"
grep -q '^Order { id: 7, items: \[Item { name: "tea", quantity: 2 }\]' "$work/run.log"
echo "user crate: ok"
