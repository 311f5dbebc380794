#!/usr/bin/env bash
# Peak resident size of whole hl runs on the small and the large title file with the same
# word list: memory must not grow with the number of titles (limit: 8 MB apart).
#
# usage: bench/memory_check.sh [hl-binary] [word-list]
#   hl-binary  default build/app/hl
#   word-list  default words-50.txt of the shared data
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
words="${2:-$data/words-50.txt}"
limit_kb=$((8 * 1024))

for f in "$hl" "$words" "$data/titles-small.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done

# Any key on the introduction, Enter at the file-name prompt (words.txt), then an answer
# for every later prompt.
keys=$'\n\n'
for _ in $(seq 20); do keys+=$'n\n'; done

# Prints the peak resident size in kB of one run on the given title file.
peak_kb() {
  local titles="$1" dir status
  dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-mem-XXXXXX")"
  cp "$words" "$dir/words.txt"
  cp "$titles" "$dir/text.txt"
  status=0
  (cd "$dir" && printf '%s' "$keys" |
     /usr/bin/time -v -o "$dir/time.log" "$hl" >/dev/null 2>"$dir/stderr.log") || status=$?
  if [[ $status -ne 0 ]]; then
    echo "hl ended with status $status on $(basename "$titles"):" >&2
    tail -n 5 "$dir/stderr.log" >&2
  fi
  echo "  $(basename "$titles"): $(grep 'Elapsed (wall clock)' "$dir/time.log" | sed 's/.*: //') wall," \
       "matrix.dbf $(stat -c %s "$dir/matrix.dbf" 2>/dev/null || echo none) bytes" >&2
  grep 'Maximum resident set size' "$dir/time.log" | awk '{print $NF}'
  rm -rf "$dir"
}

echo "hl: $hl; words: $(basename "$words")" >&2
small=$(peak_kb "$data/titles-small.txt")
large=$(peak_kb "$data/titles-large.txt")
diff=$((large - small))
echo "peak resident size, titles-small.txt: ${small} kB"
echo "peak resident size, titles-large.txt: ${large} kB"
echo "difference: ${diff} kB (limit ${limit_kb} kB)"
if (( diff > limit_kb )); then
  echo "FAIL: memory grows with the number of titles"
  exit 1
fi
echo "OK"
