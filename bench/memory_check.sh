#!/usr/bin/env bash
# Peak resident size of whole hl runs on titles-small.txt and on the first titles of
# titles-large.txt with the same word list, the observed/expected routine answered "y":
# memory must not grow with the number of titles (limit: 8 MB apart, and below 64 MB).
# The large run writes about 12 GB at 200,000 titles and 1024 words; it is deleted at once.
#
# usage: bench/memory_check.sh [hl-binary] [word-list] [titles]
#   hl-binary  default build/app/hl
#   word-list  default words-1024.txt of the shared data
#   titles     how many of the first lines of titles-large.txt, default 200000
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
words="${2:-$data/words-1024.txt}"
titles_large="${3:-200000}"
limit_kb=$((8 * 1024))
ceiling_kb=$((64 * 1024))

for f in "$hl" "$words" "$data/titles-small.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done

# Any key on the introduction, Enter at the file-name prompt (words.txt), then "d" for every
# later key: Default on each data width error, "d" (not n) at the observed/expected prompt,
# so that the routine runs, and any key at the summaries.
keys=$'\n\n'
keys+=$(head -c 100000 /dev/zero | tr '\0' d)

# Prints the peak resident size in kB of one run on the given title file.
peak_kb() {
  local titles="$1" dir status
  dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-mem-XXXXXX")"
  cp "$words" "$dir/words.txt"
  head -n "${2:-1000000000}" "$titles" > "$dir/text.txt"
  status=0
  printf '%s' "$keys" > "$dir/keys"
  (cd "$dir" && /usr/bin/time -v -o "$dir/time.log" "$hl" < "$dir/keys" >/dev/null 2>"$dir/stderr.log") || status=$?
  if [[ $status -ne 0 ]]; then
    echo "hl ended with status $status on $(basename "$titles"):" >&2
    tail -n 5 "$dir/stderr.log" >&2
  fi
  echo "  $(basename "$titles") (${2:-all} lines): $(grep 'Elapsed (wall clock)' "$dir/time.log" | sed 's/.*: //') wall," \
       "matrix.dbf $(stat -c %s "$dir/matrix.dbf" 2>/dev/null || echo none) bytes" >&2
  grep 'Maximum resident set size' "$dir/time.log" | awk '{print $NF}'
  rm -rf "$dir"
}

echo "hl: $hl; words: $(basename "$words")" >&2
small=$(peak_kb "$data/titles-small.txt")
large=$(peak_kb "$data/titles-large.txt" "$titles_large")
diff=$((large - small))
echo "peak resident size, titles-small.txt: ${small} kB"
echo "peak resident size, first $titles_large titles of titles-large.txt: ${large} kB (limit ${ceiling_kb} kB)"
echo "difference: ${diff} kB (limit ${limit_kb} kB)"
if (( diff > limit_kb )); then
  echo "FAIL: memory grows with the number of titles"
  exit 1
fi
if (( large > ceiling_kb )); then
  echo "FAIL: peak resident size above ${ceiling_kb} kB"
  exit 1
fi
echo "OK"
