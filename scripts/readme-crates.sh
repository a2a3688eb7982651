#!/usr/bin/env bash
# Builds and runs the README's examples as a user would: each `rust` block (not `rust,ignore`)
# becomes src/main.rs of a fresh crate outside the workspace whose Cargo.toml holds the
# README's last ```toml block before it, with the published crates patched to this checkout.
# A dependency an example uses but its snippet leaves out fails here, not in a user's project.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
config=()
[ -f "$repo/.cargo/config.toml" ] && config=(--config "$repo/.cargo/config.toml")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Splits the README into work/NNN.toml and work/NNN.rs: each rust block numbered, with the toml
# block in force when it appears (a block without [dependencies] is a dependency list).
awk -v out="$work" '
  /^```toml$/ { mode = "toml"; toml = ""; next }
  /^```rust$/ { mode = "rust"; n++; file = sprintf("%s/%03d", out, n)
                printf "%s", toml > (file ".toml"); close(file ".toml"); next }
  /^```/ && mode == "" { mode = "other"; next }
  /^```$/ { mode = ""; next }
  mode == "toml" { toml = toml $0 "\n" }
  mode == "rust" { print > (file ".rs") }
' "$repo/README.md"

count=0
for snippet in "$work"/*.rs; do
  n=$(basename "$snippet" .rs)
  crate="$work/crate-$n"
  mkdir -p "$crate/src"
  # As rustdoc runs them: `# ` hides a line, and a snippet without `fn main` is its body.
  sed -E 's/^# //; s/^#$//' "$snippet" >"$crate/src/main.rs.in"
  if grep -q '^fn main' "$crate/src/main.rs.in"; then
    mv "$crate/src/main.rs.in" "$crate/src/main.rs"
  else
    { echo 'fn main() {'; cat "$crate/src/main.rs.in"; echo '}'; } >"$crate/src/main.rs"
    rm "$crate/src/main.rs.in"
  fi
  deps="$work/$n.toml"
  {
    printf '[package]\nname = "readme-%s"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n' "$n"
    grep -q '^\[dependencies\]' "$deps" || printf '[dependencies]\n'
    cat "$deps"
    printf '\n[patch.crates-io]\n'
    for c in quelt quelt-derive quelt-types quelt-build; do
      printf '%s = { path = "%s/%s" }\n' "$c" "$repo" "$c"
    done
    printf '\n[workspace]\n'
  } >"$crate/Cargo.toml"
  if ! (cd "$crate" && CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target/readme-crates}" \
    cargo "${config[@]}" run -q >"$crate/run.log" 2>&1); then
    echo "README example $n (src/main.rs below) fails with its Cargo.toml:" >&2
    cat "$crate/Cargo.toml" "$crate/run.log" >&2
    exit 1
  fi
  count=$((count + 1))
done
echo "README examples: $count built and run as user crates"
