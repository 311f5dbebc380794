#!/usr/bin/env bash
# Peak resident size of whole hl runs on a small and a large title file with the same word
# list: memory must not grow with the number of titles (limit: 8 MB apart), and no run may
# pass 64 MB. Both runs go through every stage, the observed/expected routine included, so
# that like is compared with like: the small run takes titles-small.txt followed by a few
# lines that together hold every word of the list (without them titles-small.txt stops at
# the zero-column screen against words-1024.txt, before the chi-square stage).
#
# usage: bench/memory_check.sh [hl-binary] [word-list] [large-titles]
#   hl-binary     default build/app/hl
#   word-list     default words-1024.txt of the shared data
#   large-titles  how many first lines of titles-large.txt to use; default 200000
#                 (the chi-square stage then writes about 12 GB of tables, deleted at the
#                 end of the run)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
words="${2:-$data/words-1024.txt}"
[[ -e "$words" ]] || words="$data/$words"
large_lines="${3:-200000}"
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

# The words of the list as title lines of at most 900 characters.
every_word_lines() {
  tr -d '\r' < "$words" |
    awk 'NF { if (length(line) + length($0) + 1 > 900) { print line; line = "" }
              line = line (line == "" ? "" : " ") $0 }
         END { if (line != "") print line }'
}

# Prints the peak resident size in kB of one run; the titles come from the command given.
peak_kb() {
  local label="$1" dir status
  shift
  dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-mem-XXXXXX")"
  cp "$words" "$dir/words.txt"
  "$@" > "$dir/text.txt"
  status=0
  printf '%s' "$keys" > "$dir/keys"  # a file: the run may end before it reads every key
  (cd "$dir" && /usr/bin/time -v -o "$dir/time.log" "$hl" < "$dir/keys" >/dev/null 2>"$dir/stderr.log") || status=$?
  if [[ $status -ne 0 ]]; then
    echo "hl ended with status $status on $label:" >&2
    tail -n 5 "$dir/stderr.log" >&2
  fi
  [[ -e "$dir/cos_oe.dat" ]] || echo "  $label: the run did not reach the end of the routine" >&2
  echo "  $label: $(grep 'Elapsed (wall clock)' "$dir/time.log" | sed 's/.*: //') wall," \
       "matrix.dbf $(stat -c %s "$dir/matrix.dbf" 2>/dev/null || echo none) bytes" >&2
  grep 'Maximum resident set size' "$dir/time.log" | awk '{print $NF}'
  rm -rf "$dir"
}

small_titles() { cat "$data/titles-small.txt"; every_word_lines; }

echo "hl: $hl; words: $(basename "$words")" >&2
small=$(peak_kb "titles-small.txt with every word" small_titles)
large=$(peak_kb "titles-large.txt, first $large_lines lines" head -n "$large_lines" "$data/titles-large.txt")
diff=$((large - small))
echo "peak resident size, titles-small.txt with every word: ${small} kB"
echo "peak resident size, titles-large.txt (first $large_lines lines): ${large} kB"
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
