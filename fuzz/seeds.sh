#!/usr/bin/env bash
# fuzz/seeds.sh <target> <corpus dir> <hl binary>: fills an empty corpus with seeds from
# the test fixtures, the bundled example, small slices of the shared data, and the tables
# and index hl writes for the example.
set -euo pipefail
target=$1 corpus=$2 hl=$3
root=$(cd "$(dirname "$0")/.." && pwd)
data=${HL_SHARED_DATA_DIR:-$root/../shared/data}
[ -n "$(ls -A "$corpus" 2>/dev/null)" ] && exit 0
mkdir -p "$corpus"
n=0
seed() { n=$((n + 1)); cat >"$corpus/seed$n"; }
texts=("$root"/tests/fixtures/prep/*.txt "$root"/examples/basic/*.txt)
[ -f "$data/words-50.txt" ] && texts+=("$data/words-50.txt")
slices=()
[ -f "$data/titles-small.txt" ] && slices+=("$data/titles-small.txt")
case $target in
  line_import)
    for f in "${texts[@]}"; do for layout in 0 1 2; do
      { printf "\\x0$layout"; head -c 4000 "$f"; } | seed
      { printf "\\x0$layout"; head -c 4000 "$f" | tr '\n' '\r'; } | seed
    done; done
    for f in "${slices[@]}"; do { printf '\001'; head -n 40 "$f"; } | seed; done ;;
  cleaning)
    for f in "${texts[@]}"; do { printf '\010'; head -c 4000 "$f"; } | seed; done
    if [ -f "$data/words-50.txt" ] && [ ${#slices[@]} -gt 0 ]; then
      { printf '\017'; head -n 15 "$data/words-50.txt"; head -n 40 "${slices[0]}"; } | seed
    fi ;;
  key_decoder)
    for s in 'abc\r' '\033[A\033[B\033[C\033[D' '\033OA\033[5~\033[6~\033[Z' '\033[1;5H\033[7^' \
             '\033c\033C\003' '\033\033[' '\033[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m' \
             '\033[99999A' '\303\251\177\010\t\027'; do
      printf "$s" | seed
    done ;;
  import)
    # Each export of the fixtures, whole and cut in two, with the fields and options.
    for f in "$root"/tests/fixtures/import/*; do for mode in 0 5 18 27; do
      { printf "\\x$(printf %02x $mode)"; head -c 6000 "$f"; } | seed
    done; done ;;
  dbf | ntx)
    run=$(mktemp -d)
    trap 'rm -rf "$run"' EXIT
    cp "$root"/examples/basic/words.txt "$root"/examples/basic/text.txt "$run"
    (cd "$run" && printf '\n\n\n\nn\n\n\n' | "$hl" >/dev/null 2>&1) || true
    if [ "$target" = dbf ]; then
      for f in "$run"/*.dbf; do head -c 20000 "$f" | seed; done
    else
      for f in "$run"/*.ntx; do seed <"$f"; done
    fi ;;
esac
