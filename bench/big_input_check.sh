#!/usr/bin/env bash
# One complete hl run (the observed/expected routine answered "y") on ten million titles:
# titles-large.txt repeated up to the count, with a lean word list, the first words of
# words-50.txt, so that the run's tables fit a shared disk (about 2.5 KB a title with five
# words, nearly all of it hl.dbf and title.dbf; with 1024 words it would be some 65 KB).
# Prints the wall time, the peak resident size and the peak disk use of the run's
# directory (sampled every second), and the bytes it leaves. Everything is deleted at the
# end; without room for the estimate the check is skipped (status 77).
#
# usage: bench/big_input_check.sh [hl-binary] [titles] [words]
#   hl-binary  default build/app/hl
#   titles     default 10000000
#   words      how many first lines of words-50.txt, default 5
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
titles="${2:-10000000}"
words="${3:-5}"
for f in "$hl" "$data/words-50.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done

dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-big-XXXXXX")"
sampler=
cleanup() {
  [[ -n "$sampler" ]] && kill "$sampler" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The estimate: the tables of a title (hl.dbf and title.dbf 2 KB, the data tables some
# 110 bytes a word), the input and its copy, and a tenth more.
need=$(( titles * (2200 + 110 * words + 150) * 11 / 10 ))
free=$(( $(df -Pk "$dir" | awk 'NR == 2 { print $4 }') * 1024 ))
if (( free < need )); then
  echo "skipped: $((need >> 30)) GB needed for $titles titles, $((free >> 30)) GB free" >&2
  exit 77
fi

mkdir "$dir/run"
head -n "$words" "$data/words-50.txt" > "$dir/run/words.txt"
# titles-large.txt as often as it takes, cut at the count.
lines=$(wc -l < "$data/titles-large.txt")
copies=()
for ((i = 0; i * lines < titles; i++)); do copies+=("$data/titles-large.txt"); done
awk -v n="$titles" '{ print } ++count >= n { exit }' "${copies[@]}" > "$dir/run/text.txt"
input_bytes=$(stat -c %s "$dir/run/text.txt")
# Enter twice, then "d": Default on every data width error, "d" runs the routine at the
# prompt, and any key at the summaries.
{ printf '\n\n'; head -c 100000 /dev/zero | tr '\0' d; } > "$dir/keys"

# The largest size the run's directory reached, one sample a second.
(
  peak=0
  while :; do
    now=$(du -sb "$dir/run" 2>/dev/null | cut -f1)
    (( ${now:-0} > peak )) && peak=$now && echo "$peak" > "$dir/peak"
    sleep 1
  done
) &
sampler=$!

status=0
(cd "$dir/run" && /usr/bin/time -v -o "$dir/time.log" "$hl" < "$dir/keys" > "$dir/stdout" \
  2> "$dir/stderr") || status=$?
kill "$sampler" 2>/dev/null
wait "$sampler" 2>/dev/null || true
sampler=
left=$(du -sb "$dir/run" | cut -f1)
peak=$(cat "$dir/peak" 2>/dev/null || echo 0)
(( left > peak )) && peak=$left

echo "hl run on $titles titles ($((input_bytes >> 20)) MB), the first $words words of words-50.txt"
echo "exit status: $status"
echo "wall time: $(grep 'Elapsed (wall clock)' "$dir/time.log" | sed 's/.*: //')"
echo "peak resident size: $(grep 'Maximum resident set size' "$dir/time.log" | awk '{print $NF}') kB"
echo "peak disk use of the directory: $((peak >> 20)) MB; left at the end: $((left >> 20)) MB"
echo "data width errors given Default: $(grep -c 'Data width error' "$dir/stderr" || true)"
if [[ $status -ne 0 || ! -e "$dir/run/cos_oe.dat" ]]; then
  echo "FAIL: the run did not reach the end of the routine" >&2
  tail -n 5 "$dir/stderr" >&2
  exit 1
fi
