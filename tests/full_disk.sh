#!/usr/bin/env bash
# A full disk, a file-size limit and a read-only directory. On a small tmpfs (mounted by
# the test; it needs root) the disk fills while hl writes each of its files in turn: the
# error screen names the file with the operating-system error (DOS Error 28), Retry once
# room is made goes on, and the run ends with the files of a run that never failed; Quit
# there leaves sound tables and status 1. Under a file-size limit (SIGXFSZ ignored by hl)
# each file that passes it gives the write error (DOS Error 27), and Quit leaves sound
# tables. A read-only directory gives the create error on the first table, status 1.
# Usage: full_disk.sh <hl> <hl_table_check> <shared data directory>. Exit 77: no data,
# not root, or no tmpfs.
set -u
hl=$(realpath "$1")
check=$(realpath "$2")
data=$3
for f in titles-small.txt words-50.txt; do
  [ -f "$data/$f" ] || { echo "$data/$f not found: skipped"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "not root, no tmpfs: skipped"; exit 77; }
work=$(mktemp -d)
mnt=$work/disk
mkdir "$mnt"
mount -t tmpfs -o size=8m tmpfs "$mnt" 2>/dev/null || { rm -rf "$work"; echo "cannot mount a tmpfs: skipped"; exit 77; }
failures=0
cleanup() {
  exec 3>&- 2>/dev/null
  umount "$mnt" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "" PIPE
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
keys_after_start='\n\n'
keys_to_end='\ny\n\n\n\n\n'

outputs() { (cd "$1" && ls | grep -vE '^(text|words)\.txt$|^(filler|out|err|keys)$'); }
same_as_reference() {
  local f
  [ "$(outputs "$1" | tr '\n' ' ')" = "$(outputs "$work/reference" | tr '\n' ' ')" ] ||
    fail "$2: left $(outputs "$1" | tr '\n' ' ')"
  for f in $(outputs "$work/reference"); do
    cmp -s "$1/$f" "$work/reference/$f" || fail "$2: $f differs from an undisturbed run's"
  done
}
sound() {
  local out
  out=$("$check" "$1") || fail "$2: $out"
}

mkdir "$work/reference"
cp "$data/titles-small.txt" "$work/reference/text.txt"
cp "$data/words-50.txt" "$work/reference/words.txt"
(cd "$work/reference" && printf "$keys_after_start$keys_to_end" | "$hl" >out 2>err) ||
  { echo "the reference run failed"; exit 1; }
rm "$work/reference"/out "$work/reference"/err
# The files in the order the run wrote them, and the room each needs on the tmpfs (whole
# pages), so that room for those before a file and half of it fills the disk there.
mapfile -t order < <(cd "$work/reference" && ls -tr --time-style=full-iso | grep -vE '^(text|words)\.txt$')
pages() { echo $((($(stat -c %s "$1") + 4095) / 4096 * 4096)); }

# fill ROOM: the tmpfs holds the inputs and a filler that leaves ROOM bytes free.
fill() {
  rm -rf "${mnt:?}"/*
  cp "$work/reference/text.txt" "$work/reference/words.txt" "$mnt"
  local free
  free=$(($(stat -f -c '%a * %S' "$mnt")))
  [ "$free" -gt "$1" ] || return 1
  fallocate -l $((free - $1)) "$mnt/filler" 2>/dev/null || head -c $((free - $1)) /dev/zero > "$mnt/filler"
}

# wait_text FILE TEXT: polls until TEXT is in FILE (10 seconds at most).
wait_text() {
  local i
  for ((i = 0; i < 200; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# drive ANSWER: runs hl on the tmpfs with its keys from a FIFO, one key whenever it waits:
# ANSWER on the first disk-full error screen (after making room when it is r, Retry), Quit
# on any later error screen, else the next key of a normal run.
drive() {
  local marker="======== waiting for a key ========" seen=0 normal=0 errors=0 now screen
  local keys=(\\n \\n \\n y \\n \\n \\n \\n)
  rm -f "$work/keys" "$work/status" "$work/out"
  mkfifo "$work/keys"
  (cd "$mnt" && "$hl" < "$work/keys" > "$work/out" 2> "$work/err"; echo $? > "$work/status") &
  local runner=$!
  exec 3> "$work/keys"
  for ((i = 0; i < 600; i++)); do
    [ -s "$work/status" ] && break
    now=$(grep -cF -- "$marker" "$work/out" 2>/dev/null)
    if [ "${now:-0}" -le "$seen" ]; then sleep 0.02; continue; fi
    seen=$now
    screen=$(awk -v m="$marker" -v n="$seen" '$0 == m { k++; next } k == n - 1' "$work/out")
    if grep -qF "(DOS Error" <<<"$screen"; then
      errors=$((errors + 1))
      filled+=("$(grep -o 'Write error: [^ |]*\|Create error: [^ |]*' <<<"$screen" | head -n 1)")
      if [ "$errors" = 1 ] && [ "$1" = r ]; then
        rm -f "$mnt/filler"
        printf 'r' >&3
      else
        printf 'q' >&3
      fi
    else
      printf "${keys[normal]:-\\n}" >&3
      normal=$((normal + 1))
    fi
  done
  exec 3>&-
  wait "$runner"
}

used=0
filled=()
for f in "${order[@]}"; do
  room=$((used + $(pages "$work/reference/$f") / 2))
  used=$((used + $(pages "$work/reference/$f")))
  for answer in r q; do
    label="disk full at $f ($room bytes free), $answer"
    fill "$room" || { fail "$label: the tmpfs is too small"; continue; }
    drive "$answer"
    status=$(cat "$work/status")
    if [ "$answer" = r ]; then
      [ "$status" = 0 ] || fail "$label: exit status $status"
      same_as_reference "$mnt" "$label"
    else
      grep -qF "(DOS Error 28)" "$work/out" || fail "$label: no disk-full error screen"
      [ "$status" = 1 ] || fail "$label: exit status $status after Quit"
      sound "$mnt" "$label"
    fi
  done
done
echo "disk filled at: $(printf '%s\n' "${filled[@]}" | sort -u | tr '\n' ',')"

# The file-size limit (bash counts it in KiB): every file above it stops the run.
limit_hit=()
for f in "${order[@]}"; do
  size=$(stat -c %s "$work/reference/$f")
  [ "$size" -ge 2048 ] || continue
  dir=$work/limit-$f
  mkdir "$dir"
  cp "$work/reference/text.txt" "$work/reference/words.txt" "$dir"
  status=0
  # Its screens go through a pipe, which the limit does not cover.
  (cd "$dir" && printf "$keys_after_start" | bash -c "ulimit -f $((size / 2048)) && exec '$hl'" 2>err |
   cat >out; exit "${PIPESTATUS[1]}") || status=$?
  [ "$status" = 1 ] || fail "limit below $f: exit status $status"
  grep -qF "(DOS Error 27)" "$dir/out" || { fail "limit below $f: no file-too-large screen"; grep -A2 "Error " "$dir/out" | head -n 3; }
  limit_hit+=("$(grep -o 'Write error: [^ |]*' "$dir/out" | head -n 1)")
  rm -f "$dir/out" "$dir/err"
  sound "$dir" "limit below $f"
  rm -rf "$dir"
done
echo "file-size limit hit at: $(printf '%s\n' "${limit_hit[@]}" | sort -u | tr '\n' ',')"

# A read-only directory, also for root: a read-only bind mount.
ro=$work/readonly
mkdir "$ro"
cp "$work/reference/text.txt" "$work/reference/words.txt" "$ro"
if mount --bind "$ro" "$ro" 2>/dev/null && mount -o remount,bind,ro "$ro" 2>/dev/null; then
  status=0
  (cd "$ro" && printf "$keys_after_start" | "$hl" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = 1 ] || fail "read-only directory: exit status $status"
  grep -qF "Create error: wftemp1.dbf" "$work/out" ||
    fail "read-only directory: no create error on the first table"
  grep -qF "(DOS Error 30)" "$work/out" || fail "read-only directory: no operating-system error"
  [ "$(ls "$ro" | tr '\n' ' ')" = "text.txt words.txt " ] || fail "read-only directory: files appeared"
  umount "$ro"
else
  echo "no read-only bind mount: that case skipped"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "full disk, file-size limit and read-only directory: all sound"
