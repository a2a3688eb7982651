#!/usr/bin/env bash
# Packages the published crates in dependency order and lets `cargo package` verify each one:
# it builds the crate from its .crate file alone, its dependencies resolved from a registry. The
# registry is a directory holding the system registry (`scripts/setup.sh`) and the crates
# packaged before, so each crate is checked against its siblings as they would be published.
# A package that takes tests, benchmarks or their fixtures fails the check.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

system=/usr/share/cargo/registry
registry=$(mktemp -d)
trap 'rm -rf "$registry"' EXIT
for entry in "$system"/*; do ln -s "$entry" "$registry/"; done

# The verify builds share one target directory, so crates.io dependencies build once.
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$PWD/target}/package-check"
config=(--config 'source.crates-io.replace-with="package-check"'
  --config "source.package-check.directory=\"$registry\"" --config 'net.offline=true')
version=$(sed -n 's/^version = "\(.*\)"$/\1/p' Cargo.toml | head -1)
for crate in quelt-derive quelt quelt-types quelt-build; do
  # Tests, benchmarks, fuzz targets and tools (and their fixtures) stay in the repository.
  stray=$(cargo "${config[@]}" package -q -p "$crate" --allow-dirty --list |
    grep -E '(^|/)(tests|benches|bench|fuzz|tools)/' || true)
  if [ -n "$stray" ]; then
    echo "$crate: the package takes files it does not need:" >&2
    echo "$stray" >&2
    exit 1
  fi
  # --allow-dirty: the check is of the tree as it is, committed or not.
  cargo "${config[@]}" package -q -p "$crate" --allow-dirty
  packaged="$CARGO_TARGET_DIR/package/$crate-$version.crate"
  tar -xzf "$packaged" -C "$registry"
  printf '{"package":"%s","files":{}}' "$(sha256sum "$packaged" | cut -d' ' -f1)" \
    > "$registry/$crate-$version/.cargo-checksum.json"
  echo "packaged and verified: $crate $version"
done
