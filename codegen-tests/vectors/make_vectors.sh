#!/usr/bin/env bash
# Writes the round-trip vectors: seeded random messages of every message type of the
# conformance test schemas (here) and of the generator's golden schemas (golden/), serialized by
# libprotobuf. Run it again after changing the seed or the count; the tests read whatever is
# checked in.
set -euo pipefail
cd "$(dirname "$0")"
sources=../../conformance/sources/src
golden=../../quelt-build/generator/tests/golden/proto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 random_messages.cc -o "$work/random_messages" -lprotobuf -pthread
protoc --include_imports --descriptor_set_out="$work/set.bin" -I"$sources" \
  google/protobuf/test_messages_proto2.proto google/protobuf/test_messages_proto3.proto
rm -f ./*.bin golden/*.bin
"$work/random_messages" "$work/set.bin" . 30 20261221 \
  google/protobuf/test_messages_proto2.proto google/protobuf/test_messages_proto3.proto
mkdir -p golden
protoc --include_imports --descriptor_set_out="$work/golden.bin" -I"$golden" \
  basics.proto legacy.proto rootless.proto
"$work/random_messages" "$work/golden.bin" golden 30 20261221 basics.proto legacy.proto rootless.proto
ls -l ./*.bin golden/*.bin | awk '{ total += $5 } END { print NR " files, " total " bytes" }'
