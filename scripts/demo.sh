#!/usr/bin/env bash
# The demo: derives real types with quelt, encodes and decodes them, and shows the code the
# derives generate (quelt-expand).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

cargo run -q -p quelt-demo

cmake -S quelt-derive/engine -B build/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_TESTS=OFF >/dev/null
cmake --build build/demo --target quelt-expand -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
echo
echo "== quelt-expand demo/src/types.rs"
build/demo/quelt-expand demo/src/types.rs
