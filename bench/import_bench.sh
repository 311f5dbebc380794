#!/usr/bin/env bash
# hl import against `wc -l` and a plain Python json.loads loop on the same OpenAlex-style JSON
# lines file (~600 MB, generated here from titles-large.txt: a title, year, DOI and inverted
# abstract per work, deleted at the end). Prints the times, their ratios and the peak memory
# of hl import on half of the file and on all of it, whose difference over the extra
# records is what each record costs.
#
#   bench/import_bench.sh [HL_BINARY] [SHARED_DATA_DIR] [SCRATCH_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
hl=${1:-$here/build/app/hl}
data=${2:-$here/../shared/data}
scratch=${3:-$(mktemp -d)}
titles=$data/titles-large.txt
[ -r "$titles" ] || { echo "import_bench: $titles not found; skipped"; exit 77; }
mkdir -p "$scratch/out"
works=$scratch/works.jsonl
half=$scratch/half.jsonl
trap 'rm -rf "$scratch"' EXIT

/usr/bin/python3 - "$titles" "$works" <<'PY'
import json, sys
titles = [t.strip() for t in open(sys.argv[1], encoding="utf-8", errors="replace")]
target = 600 * 1000 * 1000
with open(sys.argv[2], "w", encoding="utf-8") as out:
    n = written = 0
    while written < target:
        t = titles[n % len(titles)]
        words = " ".join(titles[(n + k) % len(titles)] for k in range(1, 6)).split()[:90]
        index = {}
        for pos, w in enumerate(words):
            index.setdefault(w, []).append(pos)
        work = {"id": "https://openalex.org/W%d" % (n + 1), "doi": "https://doi.org/10.5555/%d" % (n + 1),
                "display_name": t, "publication_year": 1990 + n % 35, "abstract_inverted_index": index}
        line = json.dumps(work, ensure_ascii=False) + "\n"
        out.write(line)
        written += len(line.encode("utf-8"))
        n += 1
PY
records=$(wc -l < "$works")
head -n $((records / 2)) "$works" > "$half"
echo "works.jsonl: $(( $(stat -c %s "$works") / 1000000 )) MB, $records works"

# Best of three of a command, in seconds; the peak resident set of the last run in KB.
best() {
  local best_s="" t
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" > /dev/null 2> "$scratch/err"
    t=$(cut -d' ' -f1 "$scratch/time")
    if [ -z "$best_s" ] || awk "BEGIN{exit !($t < $best_s)}"; then best_s=$t; fi
  done
  echo "$best_s $(cut -d' ' -f2 "$scratch/time")"
}

cat "$works" > /dev/null  # into the page cache for every contender
read -r wc_s _ < <(best wc -l "$works")
read -r hl_s hl_kb < <(best "$hl" import --force --output "$scratch/out" "$works")
lines=$(wc -l < "$scratch/out/text.txt")
read -r half_s half_kb < <(best "$hl" import --force --output "$scratch/out" "$half")
read -r py_s _ < <(best /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], encoding="utf-8") as f, open(sys.argv[2], "w", encoding="utf-8") as out:
    for line in f:
        out.write(json.loads(line)["display_name"] + "\n")
' "$works" "$scratch/out/py.txt")

echo "wc -l:        ${wc_s} s"
echo "hl import:    ${hl_s} s, ${lines} lines, peak ${hl_kb} KB ($(awk "BEGIN{printf \"%.2f\", $hl_s / $wc_s}") x wc -l, $(awk "BEGIN{printf \"%.3f\", $hl_s / $py_s}") x Python)"
echo "python loop:  ${py_s} s"
echo "half the file: ${half_s} s, peak ${half_kb} KB; per extra record: $(awk "BEGIN{printf \"%.1f\", ($hl_kb - $half_kb) * 1024 / ($records - $records / 2)}") bytes"
