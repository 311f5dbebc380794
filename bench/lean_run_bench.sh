#!/usr/bin/env bash
# hl run --tables words --no-routine on titles-large.txt with words-1024.txt against the
# Python pipeline of bench/lean_run_pipeline.py (scikit-learn, scipy, igraph from Debian's
# python3 packages), wall time and peak resident size of each in the same run; then the
# hl map on the finished lean run, then the same hl run on the titles repeated 10 times.
# Targets: the lean run at most 0.1 times the pipeline's time and memory, its peak disk use
# under 1 GB; hl map after it at most 0.1 times the pipeline's time; 10 times the titles
# at most 11 times the time and 1.2 times the peak memory. Each run's peak disk use is its
# directory's largest size (the titles are a link), sampled every 0.2 s.
#
# usage: bench/lean_run_bench.sh [hl-binary] [titles]
#   hl-binary  default build/app/hl
#   titles     how many of the first lines of titles-large.txt, default all
# A run whose estimate (hl run --dry-run) does not fit the free disk is skipped.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${HL_SHARED_DATA_DIR:-$here/../shared/data}"
hl="$(realpath "${1:-$here/build/app/hl}")"
titles="${2:-0}"
python=/usr/bin/python3
for f in "$hl" "$data/words-1024.txt" "$data/titles-large.txt"; do
  [[ -e "$f" ]] || { echo "missing: $f" >&2; exit 2; }
done
"$python" -c 'import sklearn, scipy, igraph' 2>/dev/null ||
  { echo "skipped: $python lacks sklearn, scipy or igraph (apt-get install python3-sklearn python3-scipy python3-igraph)" >&2; exit 77; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/hl-lean-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
if [[ "$titles" -gt 0 ]]; then head -n "$titles" "$data/titles-large.txt" > "$dir/titles.txt"
else cp "$data/titles-large.txt" "$dir/titles.txt"; fi
for i in 1 2 3 4 5 6 7 8 9 10; do cat "$dir/titles.txt"; done > "$dir/titles10.txt"

# measure NAME DIR COMMAND...: prints NAME, wall seconds, peak resident KB, peak disk KB
# and the exit status (hl: 3 when a word occurs in no title, 4 with data width errors).
measure() {
  local name="$1" run="$2"; shift 2
  local peak=0 size
  (cd "$run" && /usr/bin/time -f "%e %M" -o "$dir/time.txt" "$@" > "$dir/out.txt" 2> "$dir/err.txt") &
  local pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    size=$(du -sk "$run" 2> /dev/null | cut -f1) || size=0
    (( size > peak )) && peak=$size
    sleep 0.2
  done
  local status=0
  wait "$pid" || status=$?
  read -r secs kb < <(tail -n 1 "$dir/time.txt")
  printf '%-8s %9.2f s %10d KB resident %12d KB disk at peak, status %d\n' \
    "$name" "$secs" "$kb" "$peak" "$status"
  echo "$secs $kb $peak" > "$dir/$name.figures"
}

# hl_run NAME TITLES: the lean run, skipped when its estimate exceeds the free space.
hl_run() {
  local run="$dir/$1"
  mkdir "$run"
  cp "$data/words-1024.txt" "$run/words.txt"
  ln -s "$2" "$run/text.txt"
  local need free
  need=$(cd "$run" && "$hl" run --tables words --no-routine --dry-run | sed -n 's/^Estimated bytes written: //p')
  free=$(( $(df -Pk "$run" | awk 'NR == 2 { print $4 }') * 1024 ))
  if (( need > free )); then
    echo "$1: skipped, its estimate of $need bytes exceeds the $free bytes free"
    rm -rf "$run"
    return 1
  fi
  measure "$1" "$run" "$hl" run --tables words --no-routine
  grep -E '^(Titles|Words|Files written):' "$dir/out.txt" | sed 's/^/    /'
  # The maps again from the finished run's counts and word tables.
  measure "$1-map" "$run" "$hl" map
  rm -rf "$run"
}

# ratio NAME A B: B's figure over A's (column 1 time, 2 memory, 3 disk).
ratio() { echo "scale=3; $2 / $1" | bc; }

mkdir "$dir/python"
measure python "$dir/python" "$python" "$here/bench/lean_run_pipeline.py" \
  "$data/words-1024.txt" "$dir/titles.txt" .
rm -rf "$dir/python"
hl_run hl "$dir/titles.txt" || true
if [[ -e "$dir/hl.figures" ]]; then
  read -r ps pk _ < "$dir/python.figures"
  read -r hs hk _ < "$dir/hl.figures"
  read -r ms _ _ < "$dir/hl-map.figures"
  read -r _ _ hd < "$dir/hl.figures"
  echo "hl / python: time $(ratio "$ps" "$hs"), memory $(ratio "$pk" "$hk"); peak disk $hd KB (target under 1048576)"
  echo "hl map / python: time $(ratio "$ps" "$ms")"
fi
hl_run hl-10x "$dir/titles10.txt" || true
if [[ -e "$dir/hl-10x.figures" && -e "$dir/hl.figures" ]]; then
  read -r hs hk _ < "$dir/hl.figures"
  read -r ts tk _ < "$dir/hl-10x.figures"
  echo "10x titles / 1x: time $(ratio "$hs" "$ts") (target 11), memory $(ratio "$hk" "$tk") (target 1.2)"
fi
