#!/bin/sh
# Encodes every text-format case in this folder with protoc, next to it:
# PROTO.MESSAGE.CASE.txt becomes PROTO.MESSAGE.CASE.bin, encoded as message
# quelt.PROTO.MESSAGE of PROTO.proto. Run it after changing a .proto or a case, and check
# in the .bin files it writes.
set -eu
cd "$(dirname "$0")"
for case in *.txt; do
    proto=${case%%.*}
    rest=${case#*.}
    message=${rest%%.*}
    protoc --encode="quelt.$proto.$message" "$proto.proto" < "$case" > "${case%.txt}.bin"
    echo "${case%.txt}.bin: $(wc -c < "${case%.txt}.bin") bytes"
done
