#!/usr/bin/env bash
# Peak resident size of whole hl runs on the small and the large title file with the same
# word list: memory must not grow with the number of titles (limit: 8 MB apart), and no
# run may pass 64 MB. A run goes through every stage up to its end or its zero-column
# stop (titles-small.txt stops early against words-1024.txt; its peak still counts the
# similarity stage's accumulators, which are made before the columns are checked).
#
# usage: bench/memory_check.sh [hl-binary] [word-list] [large-titles]
#   hl-binary     default build/app/hl
#   word-list     default words-50.txt of the shared data
#   large-titles  how many first lines of titles-large.txt to use; default all
#
# The similarity stage at full size: bench/memory_check.sh build/app/hl words-1024.txt 200000
# (the chi-square stage then writes about 12 GB of tables, deleted at the end of the run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
words="${2:-$data/words-50.txt}"
[[ -e "$words" ]] || words="$data/$words"
large_lines="${3:-}"
limit_kb=$((8 * 1024))
ceiling_kb=$((64 * 1024))

for f in "$hl" "$words" "$data/titles-small.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done

# Any key on the introduction, Enter at the file-name prompt (words.txt), then "d" for every
# later key: Default on each data width error, "d" (not n) at the observed/expected prompt,
# so that the routine runs too, and any key at the summaries.
keys=$'\n\n'
keys+=$(head -c 100000 /dev/zero | tr '\0' d)

# Prints the peak resident size in kB of one run on the given title file.
peak_kb() {
  local titles="$1" dir status
  dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-mem-XXXXXX")"
  cp "$words" "$dir/words.txt"
  if [[ -n "${2:-}" ]]; then head -n "$2" "$titles" > "$dir/text.txt"; else cp "$titles" "$dir/text.txt"; fi
  status=0
  printf '%s' "$keys" > "$dir/keys"  # a file: the run may end before it reads every key
  (cd "$dir" && /usr/bin/time -v -o "$dir/time.log" "$hl" < "$dir/keys" >/dev/null 2>"$dir/stderr.log") || status=$?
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
large=$(peak_kb "$data/titles-large.txt" "$large_lines")
diff=$((large - small))
echo "peak resident size, titles-small.txt: ${small} kB"
echo "peak resident size, titles-large.txt${large_lines:+ (first $large_lines lines)}: ${large} kB"
echo "difference: ${diff} kB (limit ${limit_kb} kB)"
if (( diff > limit_kb )); then
  echo "FAIL: memory grows with the number of titles"
  exit 1
fi
if (( small > ceiling_kb || large > ceiling_kb )); then
  echo "FAIL: a run passed ${ceiling_kb} kB"
  exit 1
fi
echo "OK"
