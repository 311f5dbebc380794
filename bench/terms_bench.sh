#!/usr/bin/env bash
# hl terms against scikit-learn's CountVectorizer on the same titles, measured in one run,
# and the field's topics on every corpus: chosen, or why not.
#
#   bench/terms_bench.sh [HL] [DATA]   (defaults: build/app/hl, ../shared/data)
#
# Time: hl terms on titles-large.txt takes at most 0.2 times
# CountVectorizer(ngram_range=(1, 3), stop_words='english', min_df=10).fit on it (with
# /usr/bin/python3 and Debian's python3-sklearn), best of three runs each; peak memory at
# most 1 GB. Exit status 1 when either fails, 77 when the data or sklearn is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
hl=$(realpath "${1:-$here/../build/app/hl}")
data=$(realpath "${2:-$here/../../shared/data}")
large=$data/titles-large.txt
[ -f "$large" ] || { echo "no $large" >&2; exit 77; }
/usr/bin/python3 -c 'import sklearn' 2>/dev/null || { echo "no python3-sklearn" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$large" "$work/text.txt"

# Seconds and peak kilobytes of a command, from /usr/bin/time -v.
measure() {
  /usr/bin/time -v "$@" >"$work/out" 2>"$work/time" || { cat "$work/out" "$work/time" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
              /Maximum resident/ { kb = $2 } END { printf "%.2f %d\n", s, kb }' "$work/time"
}
best() {  # the run of least time of three: "seconds kilobytes"
  for _ in 1 2 3; do measure "$@"; done | sort -n | head -1
}

cat >"$work/count_vectorizer.py" <<'PY'
import sys
from sklearn.feature_extraction.text import CountVectorizer
with open(sys.argv[1], encoding="utf-8") as f:
    titles = f.read().splitlines()
CountVectorizer(ngram_range=(1, 3), stop_words="english", min_df=10).fit(titles)
PY

read -r hl_s hl_kb < <(cd "$work" && best "$hl" terms --force)
read -r sk_s sk_kb < <(best /usr/bin/python3 "$work/count_vectorizer.py" "$large")
ratio=$(awk -v a="$hl_s" -v b="$sk_s" 'BEGIN { printf "%.3f", a / b }')
echo "titles-large.txt: hl terms ${hl_s} s, ${hl_kb} KB peak; CountVectorizer.fit ${sk_s} s, ${sk_kb} KB peak; ratio ${ratio}"
echo "  $(cd "$work" && "$hl" terms --force)"

# The topics on every corpus.
for corpus in titles-small.txt titles-medium.txt titles-large.txt; do
  [ -f "$data/$corpus" ] || continue
  rm -f "$work/text.txt"
  ln -s "$data/$corpus" "$work/text.txt"
  summary=$(cd "$work" && "$hl" terms --force --top 1024)
  /usr/bin/python3 - "$work/terms.csv" "$here/terms_topics.txt" "$corpus" "$summary" <<'PY'
import csv, sys
rows = {}
for r in csv.DictReader(open(sys.argv[1], encoding="utf-8")):
    rows.setdefault(r["label"].lower(), r)
topics = [t.strip() for t in open(sys.argv[2]) if t.strip()]
status = {}
for t in topics:
    r = rows.get(t)
    if r is None:
        key = "absent"
    elif r["chosen"] == "yes":
        key = "chosen"
    else:
        key = r["reason"].split(":")[0]
    status.setdefault(key, []).append(t)
print(f"{sys.argv[3]}: {sys.argv[4]}")
for key, names in sorted(status.items()):
    print(f"  {len(names)} of {len(topics)} topics {key}" + ("" if key == "chosen" else ": " + ", ".join(names)))
PY
done

fail=0
awk -v r="$ratio" 'BEGIN { exit !(r <= 0.2) }' || { echo "FAIL: time ratio $ratio above 0.2"; fail=1; }
[ "$hl_kb" -le 1048576 ] || { echo "FAIL: peak memory ${hl_kb} KB above 1 GB"; fail=1; }
[ $fail -eq 0 ] && echo "PASS: ratio $ratio (at most 0.2), peak $((hl_kb / 1024)) MB (at most 1024)"
exit $fail
