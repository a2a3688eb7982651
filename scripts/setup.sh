#!/usr/bin/env bash
# Installs what the build and the tests need from Debian, and points cargo at the system crate
# registry for this checkout only (.cargo/config.toml is git-ignored, so builds elsewhere keep
# using the public registry).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config clang clang-format clang-tidy libclang-rt-14-dev
  libgtest-dev libbenchmark-dev protobuf-compiler libprotobuf-dev libjsoncpp-dev libprotoc-dev
  librust-bytes-dev librust-cc-dev librust-jobserver-dev librust-trybuild-dev
  librust-criterion-dev librust-protobuf-dev librust-protobuf-codegen-pure-dev
  librust-serde-dev librust-serde-derive-dev librust-serde-json-dev python3-protobuf
  "$@"  # what a benchmark script needs besides
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # apt's own output goes to a log, shown only when something fails.
  mkdir -p build
  log=build/setup-apt.log
  echo "setup: installing ${missing[*]} (log: $log)"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  if ! { $sudo_cmd apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends \
      "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: apt-get failed; its output is above and in $log" >&2
    exit 1
  fi
  echo "setup: installed ${#missing[@]} packages"
fi

if ! command -v cargo >/dev/null 2>&1; then
  [ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"
fi
command -v cargo >/dev/null 2>&1 || { echo "setup: cargo is not on PATH" >&2; exit 1; }

mkdir -p .cargo
cat > .cargo/config.toml <<'TOML'
# Written by scripts/setup.sh: build offline from Debian's crate registry.
[source.crates-io]
replace-with = "debian-registry"

[source.debian-registry]
directory = "/usr/share/cargo/registry"

[net]
offline = true
TOML
