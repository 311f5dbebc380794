#!/usr/bin/env bash
# Wall time of a complete hl run (the observed/expected routine answered "y") on the first
# titles of titles-large.txt with words-1024.txt, against dd writing as many bytes as the
# run leaves in its directory, measured in the same script, three rounds. Target: at most
# 1.2 times (the median).
# The scratch directory (about 5 GB at 50,000 titles) is deleted at the end.
#
# usage: bench/full_run_check.sh [hl-binary] [titles]
#   hl-binary  default build/app/hl
#   titles     how many of the first lines of titles-large.txt, default 50000
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
titles="${2:-50000}"
for f in "$hl" "$data/words-1024.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done

dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-run-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
# Enter twice, then "d": Default on every data width error, "d" runs the routine at the
# prompt, and any key at the summaries.
{ printf '\n\n'; head -c 100000 /dev/zero | tr '\0' d; } > "$dir/keys"
head -n "$titles" "$data/titles-large.txt" > "$dir/text.txt"

# One run of hl in a fresh directory, then dd writing as many bytes; prints the ratio.
one_round() {
  mkdir "$dir/run"
  cp "$data/words-1024.txt" "$dir/run/words.txt"
  cp "$dir/text.txt" "$dir/run/text.txt"
  local start end status=0
  start=$(date +%s.%N)
  # Status 4: complete, with data width errors taken as Default.
  (cd "$dir/run" && "$hl" < "$dir/keys" > "$dir/stdout" 2> "$dir/stderr") || status=$?
  end=$(date +%s.%N)
  [[ "$status" -eq 0 || "$status" -eq 4 ]] || { echo "FAIL: hl ended with status $status" >&2; exit 1; }
  [[ -e "$dir/run/cos_oe.dat" ]] || { echo "FAIL: the routine did not run to its end" >&2; exit 1; }
  local run_s bytes blocks dd_s
  run_s=$(echo "$end - $start" | bc)
  bytes=$(find "$dir/run" -type f ! -name words.txt ! -name text.txt -printf '%s\n' | paste -sd+ | bc)
  rm -rf "$dir/run"
  blocks=$(( (bytes + 1048575) / 1048576 ))
  start=$(date +%s.%N)
  dd if=/dev/zero of="$dir/dd.out" bs=1M count="$blocks" status=none
  end=$(date +%s.%N)
  rm -f "$dir/dd.out"
  dd_s=$(echo "$end - $start" | bc)
  echo "hl ${run_s} s, dd ${dd_s} s for ${bytes} bytes: ratio $(echo "scale=2; $run_s / $dd_s" | bc)" >&2
  echo "scale=3; $run_s / $dd_s" | bc
}

# Fresh pages cost the kernel more than the bytes themselves, and the disk varies from
# minute to minute: three rounds, their median.
ratios=()
for round in 1 2 3; do ratios+=("$(one_round)"); done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n 2p)
echo "hl run on $titles titles, words-1024.txt against dd, median of three rounds: $median (target 1.2)"
