#!/usr/bin/env bash
# Compiles and round-trips the random schemas of a range of seeds (random-tests/): every seed's
# declarations must compile warning-free (#![deny(warnings)]) and every value must come back
# from protoc as it went in.
#
#   scripts/random-tests.sh [FIRST [LAST [COUNT]]]   # seeds FIRST..LAST (1..100), COUNT messages (60)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh >/dev/null
[ -f "$HOME/.cargo/env" ] && . "$HOME/.cargo/env"

first=${1:-1}
last=${2:-100}
count=${3:-60}
for seed in $(seq "$first" "$last"); do
  echo "== random schema, seed $seed ($count messages)"
  QUELT_RANDOM_SEED=$seed QUELT_RANDOM_COUNT=$count \
    cargo test -q -p quelt-random-tests --test round_trip 2>&1 | grep -v '^$'
done
echo "random schemas of seeds $first..$last: compiled warning-free and round-tripped"
