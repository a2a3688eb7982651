#!/bin/sh
# Writes the vectors of this folder with protoc, as .bin files beside their sources; check in
# what it writes after changing nested.proto or a case.
#  - every PROTO.MESSAGE.CASE.txt, by scripts/make-vectors.sh;
#  - nested.Node.SHAPEN.bin: a Node with N levels below it, as `child` messages (chain) or
#    as `Extra` groups and their `node` messages in turn (mixed). libprotobuf decodes 100
#    levels and refuses 101, and so must quelt.
set -eu
cd "$(dirname "$0")"
../../../scripts/make-vectors.sh .

# nest LEVELS WORDS: a Node's text with LEVELS levels below it, level I opened by word I of
# WORDS, cycling.
nest() {
    awk -v levels="$1" -v words="$2" 'BEGIN {
        count = split(words, word, " ")
        open = "label: \"top\""
        for (i = 0; i < levels; i++) { open = open " " word[i % count + 1] " {"; shut = shut " }" }
        print open shut
    }'
}
for levels in 100 101; do
    for shape in chain mixed; do
        case $shape in
            chain) words="child" ;;
            mixed) words="Extra node" ;;
        esac
        file=nested.Node.$shape$levels.bin
        text=$(nest "$levels" "$words")
        protoc --encode=quelt.nested.Node nested.proto > "$file" <<TEXT
$text
TEXT
        if protoc --decode=quelt.nested.Node nested.proto < "$file" > /dev/null 2>&1; then
            echo "$file: $(wc -c < "$file") bytes, libprotobuf decodes it"
        else
            echo "$file: $(wc -c < "$file") bytes, libprotobuf refuses it"
        fi
    done
done
