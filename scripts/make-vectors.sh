#!/bin/sh
# Encodes every text-format case in the given folders with protoc, next to it:
# PROTO.MESSAGE.CASE.txt becomes PROTO.MESSAGE.CASE.bin, encoded as message
# quelt.PROTO.MESSAGE of PROTO.proto in the same folder, map entries in key order (the order
# a BTreeMap writes). Run it after changing a .proto or a case, and check in the .bin files it
# writes.
#
# usage: scripts/make-vectors.sh DIR...   e.g. quelt/tests/vectors tests/tests/scalar
set -eu
[ $# -gt 0 ] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
for dir in "$@"; do
    (
        cd "$dir"
        for case in *.txt; do
            proto=${case%%.*}
            rest=${case#*.}
            message=${rest%%.*}
            protoc --deterministic_output --encode="quelt.$proto.$message" "$proto.proto" \
                < "$case" > "${case%.txt}.bin"
            echo "$dir/${case%.txt}.bin: $(wc -c < "${case%.txt}.bin") bytes"
        done
    )
done
