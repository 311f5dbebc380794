#!/usr/bin/env bash
# Every way out of a run leaves valid tables. hl runs in tmux on real data (a complete run,
# the observed/expected routine included) in a directory
# that holds the files of an earlier run, and is ended at moments spread over its work:
# by Ctrl-C, Alt-C, SIGTERM, SIGHUP and SIGKILL in turn. Then it runs once per table with
# that table write-protected, and Quit on the error screen. After each:
#   - every .dbf reads with our reader and with dbfread, its header matching its records
#     (after SIGKILL: the header counts no record the file lacks, and readers agree);
#   - every .ntx walks with read_ntx and with Perl XBase's index_dump;
#   - a file of the earlier run that hl had not replaced yet is byte for byte as it was;
#   - a new run in the same directory ends normally with the files of a run in an empty one.
# Usage: interrupts.sh <hl> <hl_table_check> <shared data directory> [moments [titles]]
# with 100 moments and every title of titles-medium.txt by default, or its first `titles`.
# HL_INTERRUPT_MOMENTS, when set, overrides the number of moments. Exit 77: no tmux or data.
set -u
hl=$(realpath "$1")
check=$(realpath "$2")
data=$3
moments=${HL_INTERRUPT_MOMENTS:-${4:-100}}
python=/usr/bin/python3
TMUX_SOCKET_PREFIX=hl-interrupts
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/lib.sh"
command -v index_dump >/dev/null || { echo "index_dump not found: skipped"; exit 77; }
for f in titles-medium.txt titles-small.txt words-50.txt words-300.txt; do
  [ -f "$data/$f" ] || { echo "$data/$f not found: skipped"; exit 77; }
done

# The inputs of the runs under test, and those of the earlier run whose files they find.
mkdir "$work/inputs" "$work/earlier" "$work/reference"
if [ -n "${5:-}" ]; then
  head -n "$5" "$data/titles-medium.txt" > "$work/inputs/text.txt"
else
  cp "$data/titles-medium.txt" "$work/inputs/text.txt"
fi
cp "$data/words-50.txt" "$work/inputs/words.txt"
head -n 3000 "$data/titles-small.txt" > "$work/earlier/text.txt"
cp "$data/words-300.txt" "$work/earlier/words.txt"

# pipe_run DIR: a whole run through a pipe; its status.
pipe_run() {
  (cd "$1" && printf '\n\n\ny\n\n\n\n\n' | "$hl" > pipe-out 2> pipe-err)
}
# outputs DIR: the files a run leaves, without the inputs, the test's own files and the
# new files a killed run may leave beside their names.
outputs() {
  (cd "$1" && ls | grep -vE '^(text|words)\.txt$|^(pid|status|err|pipe-out|pipe-err|inodes)$|\.hl-new')
}

# Some of its words occur in no title: it ends at the zero-column stop, with status 3.
pipe_run "$work/earlier" || [ $? -eq 3 ] || { echo "the earlier run failed"; exit 1; }
rm -f "$work/earlier"/pipe-*
cp "$work/inputs"/* "$work/reference"
start=$(date +%s%N)
pipe_run "$work/reference" || { echo "the reference run failed"; exit 1; }
took_ms=$((($(date +%s%N) - start) / 1000000))
echo "reference run: ${took_ms} ms; $moments moments over it"

# check_dir DIR LABEL [--killed]: the tables and indexes of DIR are sound.
check_dir() {
  local dir=$1 label=$2 mode=${3:-}
  local out
  out=$("$check" "$dir" $mode) || fail "$label: $out"
  out=$("$python" - "$dir" "$mode" <<'EOF'
import glob, sys, dbfread
for path in sorted(glob.glob(sys.argv[1] + "/*.dbf")):
    try:
        t = dbfread.DBF(path, encoding="cp437", raw=True)
        n = len(t) + len(t.deleted)
    except Exception as e:
        print(path, "dbfread:", e); continue
    if n != t.header.numrecords:
        print(path, "dbfread reads", n, "records, header counts", t.header.numrecords)
EOF
)
  [ -z "$out" ] || fail "$label: $out"
  local ntx
  for ntx in "$dir"/*.ntx; do
    [ -f "$ntx" ] || continue
    index_dump --type=char -n "$ntx" x 2>&1 | grep -q '^Total records: ' ||
      fail "$label: index_dump cannot walk $(basename "$ntx")"
  done
}

# remember DIR / unchanged DIR LABEL: every file of the earlier run that still has its
# inode (hl replaces files whole, under a new one) has its bytes. A second link to each
# keeps its inode from being reused by a file the run makes. The scratch tables go when
# the run deletes them.
remember() {
  rm -rf "$1.keep"
  mkdir "$1.keep"
  (cd "$1" && for f in $(outputs .); do
    ln "$f" "$1.keep/$f"
    echo "$(stat -c %i "$f") $f $(sha1sum < "$f")"
  done) > "$1/inodes"
}
unchanged() {
  local inode name sum
  while read -r inode name sum; do
    if [ ! -f "$1/$name" ]; then
      case $name in temp.dbf | wftemp1.dbf | words2.dbf) ;; *) fail "$2: $name of the earlier run is gone" ;; esac
      continue
    fi
    [ "$(stat -c %i "$1/$name")" = "$inode" ] || continue
    [ "$(sha1sum < "$1/$name")" = "$sum" ] || fail "$2: $name of the earlier run changed in place"
  done < "$1/inodes"
}

# rerun DIR LABEL: a new run there ends normally with the reference's files.
rerun() {
  pipe_run "$1" || { fail "$2: the new run ended with status $?"; return; }
  local got want
  got=$(outputs "$1" | tr '\n' ' ')
  want=$(outputs "$work/reference" | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "$2: the new run left $got, a fresh run $want"
  for f in $(outputs "$work/reference"); do
    cmp -s "$1/$f" "$work/reference/$f" || fail "$2: $f differs from a fresh run's"
  done
}

prepare() {
  mkdir "$1"
  cp "$work/earlier"/* "$1"
  cp "$work/inputs"/* "$1"
  remember "$1"
}

tmux_session t "$work"

ways=(C-c M-c TERM HUP KILL)
declare -A want_status=([C-c]=0 [M-c]=0 [TERM]=143 [HUP]=129 [KILL]=137)
for ((i = 0; i < moments; i++)); do
  way=${ways[i % ${#ways[@]}]}
  dir=$work/m$i
  label="moment $i ($way)"
  prepare "$dir"
  tmux -L "$socket" send-keys -t t "cd '$dir' && bash '$work/run-hl.sh' '$hl'" Enter
  # Generous waits: they only bound a hang, and a loaded machine starts hl slowly.
  wait_for_file "$dir/pid" 1200 || { fail "$label: hl did not start"; continue; }
  # The keys of a complete run typed ahead: one for the introduction, Enter at the prompt,
  # one for the summary, y for the observed/expected routine, one for each screen after.
  sleep 0.1
  tmux -L "$socket" send-keys -t t x Enter x y x x x
  delay_ms=$((took_ms * i / moments))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  case $way in
    C-c | M-c) tmux -L "$socket" send-keys -t t "$way" ;;
    *) kill -s "$way" "$(cat "$dir/pid")" ;;
  esac
  if ! wait_for_file "$dir/status" 200; then
    # Ended its work before the moment and waits on the summary screen: one more key.
    tmux -L "$socket" send-keys -t t x
    wait_for_file "$dir/status" 400 || { fail "$label: hl did not end"; continue; }
  fi
  status=$(cat "$dir/status")
  [ "$status" = "${want_status[$way]}" ] || [ "$status" = 0 ] ||
    fail "$label: exit status $status"
  check_dir "$dir" "$label" "$([ "$way" = KILL ] && echo --killed)"
  unchanged "$dir" "$label"
  rerun "$dir" "$label"
  check_dir "$dir" "$label, the new run"
  rm -rf "$dir" "$dir.keep"
done

# Quit on the error screen of each table and file the run writes: that name is
# write-protected, so the run stops at its create error (in a pipe the keys run out on
# the error screen, which takes Quit).
for name in $(outputs "$work/reference"); do
  dir=$work/quit-$name
  label="Quit at $name"
  prepare "$dir"
  # A name the earlier run did not write is taken by an empty file, set aside for the check.
  made=
  [ -f "$dir/$name" ] || { : > "$dir/$name"; made=1; }
  chmod a-w "$dir/$name"
  remember "$dir"
  status=0
  pipe_run "$dir" || status=$?
  [ "$status" = 1 ] || fail "$label: exit status $status"
  grep -q "$name" "$dir/pipe-err" || fail "$label: the error output does not name $name"
  [ -z "$made" ] || mv "$dir/$name" "$dir.keep/made-$name"
  check_dir "$dir" "$label"
  [ -z "$made" ] || mv "$dir.keep/made-$name" "$dir/$name"
  unchanged "$dir" "$label"
  chmod u+w "$dir/$name"
  rerun "$dir" "$label"
  rm -rf "$dir" "$dir.keep"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "interrupts: $moments moments and $(outputs "$work/reference" | wc -l) error screens, all tables sound"
