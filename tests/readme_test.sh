#!/usr/bin/env bash
# README.md stays true: the commands it shows are run as written and what hl prints and
# leaves is compared with the screens, file lists, table rows and examples it shows.
#
# The README marks each checked block with a line "<!-- check: NAME -->" followed by a
# fenced code block (or, for output-files, a table). The worked session is run from the
# source tree in its pipe form: the line "hl" of the session block is replaced by the
# commands of the session-pipe block. The troubleshooting commands run in fresh copies of
# examples/basic, the data width one in an empty directory. Screens are compared without
# their leading and trailing empty rows and without trailing spaces; the banner, which a
# pipe never prints, against the screen fixture that terminal_test.sh checks in a real
# terminal.
# Usage: readme_test.sh <path to hl>
set -u
hl=$(realpath "$1")
root=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/..
root=$(realpath "$root")
readme=$root/README.md
manual=$root/doc/hl.1
fixtures=$root/tests/fixtures/screens

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/tmp"
ln -s "$hl" "$scratch/bin/hl"
export PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# block NAME: the lines of the fenced block after the line "<!-- check: NAME -->".
block() {
  awk -v marker="<!-- check: $1 -->" '
    $0 == marker { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme"
}

# need_block NAME FILE: writes the block to FILE; fails when the README lacks it.
need_block() {
  block "$1" > "$2"
  [ -s "$2" ] || { fail "README.md has no block '<!-- check: $1 -->'"; return 1; }
}

# A screen as compared: trailing spaces and leading and trailing empty rows dropped.
tidy() {
  sed -e 's/[[:space:]]*$//' "$1" 2>/dev/null | awk 'NF { p = 1 } p' | tac | awk 'NF { p = 1 } p' | tac
}

# same LABEL EXPECTED ACTUAL: the two tidied texts are equal.
same() {
  local d
  d=$(diff -u --label "README ($1)" --label "hl ($1)" <(tidy "$2") <(tidy "$3")) ||
    fail "$1 differs from what hl shows:"$'\n'"$d"
}

# split_screens OUT PREFIX: each screen of a pipe run to PREFIX.1, PREFIX.2, ...; prints
# how many there are.
split_screens() {
  awk -v prefix="$2" '
    /^======== waiting for a key ========$/ { n++; printf "" > (prefix "." n); next }
    { print > (prefix "." (n + 1)) }
    END { print n + 0 }' "$1"
}

# box SCREEN: the error box cut out of a screen, from its top border to its bottom one.
box() {
  awk '
    !top { if (match($0, /\+-+\+/)) { top = 1; col = RSTART; width = RLENGTH; print substr($0, col, width) }
           next }
    { row = substr($0, col, width); print row; if (row ~ /^\+-+\+$/) exit }' "$1"
}

# run_in DIR COMMANDS_FILE NAME: runs the commands in DIR; output, error and status land
# in $scratch/NAME.out, .err and .status.
run_in() {
  (cd "$1" && bash -e "$2" >"$scratch/$3.out" 2>"$scratch/$3.err"
   echo $? >"$scratch/$3.status")
}

basic_copy() {
  mkdir "$scratch/$1"
  cp "$root"/examples/basic/*.txt "$scratch/$1"
}

# --- The worked session, in its pipe form -------------------------------------------------
if need_block session "$scratch/session.sh" && need_block session-pipe "$scratch/pipe.sh"; then
  awk -v pipe="$scratch/pipe.sh" '
    $1 == "hl" { while ((getline line < pipe) > 0) print line; replaced = 1; next }
    { print }
    END { if (!replaced) exit 1 }' "$scratch/session.sh" > "$scratch/session-run.sh" ||
    fail "the session block has no line that starts hl"
  echo 'ls -A > "$LISTING"' >> "$scratch/session-run.sh"
  export LISTING=$scratch/session.files
  run_in "$root" "$scratch/session-run.sh" session
  [ "$(cat "$scratch/session.status")" = 0 ] ||
    fail "the session ended with status $(cat "$scratch/session.status"): $(cat "$scratch/session.err")"
  [ -s "$scratch/session.err" ] && fail "the session wrote errors: $(cat "$scratch/session.err")"

  count=$(split_screens "$scratch/session.out" "$scratch/screen")
  names=(introduction file-prompt summary obsexp-prompt obsexp-summary)
  [ "$count" = "${#names[@]}" ] ||
    fail "the session waited for a key $count times, the README shows ${#names[@]} screens"
  for i in "${!names[@]}"; do
    need_block "${names[i]}" "$scratch/readme.${names[i]}" &&
      same "${names[i]}" "$scratch/readme.${names[i]}" "$scratch/screen.$((i + 1))"
  done
  need_block banner "$scratch/readme.banner" &&
    same banner "$scratch/readme.banner" "$fixtures/banner.txt"

  # The directory after the session, as the README lists it.
  if need_block session-files "$scratch/readme.files"; then
    d=$(diff <(tr -s ' \t' '\n\n' < "$scratch/readme.files" | sed '/^$/d' | sort) \
             <(sort "$scratch/session.files")) ||
      fail "the files after the session differ (< README, > hl):"$'\n'"$d"
  fi

  # The example's title without any of the words: its rows, as the README counts them.
  dir=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  rows() { od -An -tu4 -j4 -N4 "$dir/$1" | tr -d ' '; }
  grep -qF "they keep $(rows matrix.dbf) rows, while" "$readme" &&
    grep -qF "keep all $(rows chisq.dbf) titles" "$readme" ||
    fail "the README's row counts are not matrix.dbf $(rows matrix.dbf), chisq.dbf $(rows chisq.dbf)"

  # Titles as the README shows them normalised, in title.dbf of the session.
  if need_block title-examples "$scratch/readme.titles"; then
    while IFS= read -r line; do
      normalised=${line#*→ }
      grep -qaF "$normalised " "$dir/title.dbf" ||
        fail "title.dbf holds no title '$normalised' (README: $line)"
    done < "$scratch/readme.titles"
  fi
fi

# --- The answer n: the files of the other ending ----------------------------------------
# The keys of the session, with the answer n.
cat > "$scratch/answer-n.sh" <<'SH'
printf '\n\n\nn\n' | hl
SH
basic_copy answer-n
run_in "$scratch/answer-n" "$scratch/answer-n.sh" answer-n
ls -A "$scratch/answer-n" > "$scratch/answer-n.files"

# --- The table of output files: every file either answer leaves, and no other ----------
table=$(awk '$0 == "<!-- check: output-files -->" { armed = 1; next }
             armed && /^\|/ { inside = 1; print; next }
             inside { exit }' "$readme")
if [ -z "$table" ]; then
  fail "README.md has no table after '<!-- check: output-files -->'"
else
  # The names in backquotes in the first column of each row.
  tabled=$(tail -n +3 <<<"$table" | awk -F'|' '{ print $2 }' | grep -o '`[^`]*`' | tr -d '`' | sort -u)
  left=$(cat "$scratch/session.files" "$scratch/answer-n.files" 2>/dev/null |
    grep -vx -e words.txt -e text.txt | sort -u)
  d=$(diff <(echo "$tabled") <(echo "$left")) ||
    fail "the output-file table and the files the runs leave differ (< README, > hl):"$'\n'"$d"
  for f in $left; do
    grep -qE "(^|[^[:alnum:]_])${f//./\\.}([^[:alnum:]_]|\$)" "$manual" || fail "doc/hl.1 does not describe $f"
  done
fi

# --- Word list lines and the words hl makes of them -------------------------------------
if need_block word-examples "$scratch/readme.words"; then
  mkdir "$scratch/words"
  sed -e 's/ *→.*//' "$scratch/readme.words" > "$scratch/words/words.txt"
  cp "$scratch/words/words.txt" "$scratch/words/text.txt"  # every word in a title of its own
  run_in "$scratch/words" "$scratch/answer-n.sh" words
  expected=$(sed -e 's/.*→ //' "$scratch/readme.words" | grep -vx '(dropped)')
  actual=$(tr -d '\r' < "$scratch/words/labels.sps" 2>/dev/null |
    sed -n "s/^v[0-9]* *'\\(.*[^ ]\\) *'\\/\$/\\1/p")
  [ "$expected" = "$actual" ] ||
    fail "the words hl makes of the README's lines differ:"$'\n'"README: $(echo $expected)"$'\n'"hl:     $(echo $actual)"
fi

# --- Scripting: hl run -----------------------------------------------------------------
# The README's hl run block, on examples/basic (the same files as the worked session's
# pipe run) and, with the shared data, on titles-medium x words-300.
data=${2:-$root/../shared/data}
if need_block run "$scratch/run.sh"; then
  basic_copy run-basic
  run_in "$scratch/run-basic" "$scratch/run.sh" run-basic
  [ "$(cat "$scratch/run-basic.status")" = 0 ] ||
    fail "hl run on examples/basic ended with status $(cat "$scratch/run-basic.status"): $(cat "$scratch/run-basic.err")"
  session_dir=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  for f in $(cat "$scratch/session.files" 2>/dev/null); do
    cmp -s "$session_dir/$f" "$scratch/run-basic/$f" || fail "hl run on examples/basic: $f differs from the session's"
  done
  if [ -f "$data/titles-medium.txt" ] && [ -f "$data/words-300.txt" ]; then
    mkdir "$scratch/run-medium"
    cp "$data/titles-medium.txt" "$scratch/run-medium/text.txt"
    cp "$data/words-300.txt" "$scratch/run-medium/words.txt"
    run_in "$scratch/run-medium" "$scratch/run.sh" run-medium
    case $(cat "$scratch/run-medium.status") in
      0 | 4) ;;
      *) fail "hl run on titles-medium x words-300 ended with status $(cat "$scratch/run-medium.status")" ;;
    esac
    for f in cos_oe.dat cos_oe.svg word_statistics.csv; do
      [ -s "$scratch/run-medium/$f" ] || fail "hl run on titles-medium x words-300 left no $f"
    done
    rm -rf "$scratch/run-medium"
  else
    echo "no shared data in $data: hl run on titles-medium x words-300 not checked"
  fi
fi

# --- Troubleshooting ----------------------------------------------------------------------
# check_trouble NAME DIR STATUS SCREEN_TEXT EXPECTED_BLOCK HOW: runs block NAME in DIR and
# compares the first screen that shows SCREEN_TEXT (HOW: whole screen or its box).
check_trouble() {
  local name=$1 dir=$2 status=$3 text=$4 shown=$5 how=$6 count i found=
  need_block "$name" "$scratch/$name.sh" || return
  need_block "$shown" "$scratch/readme.$shown" || return
  run_in "$dir" "$scratch/$name.sh" "$name"
  [ "$(cat "$scratch/$name.status")" = "$status" ] ||
    fail "$name: status $(cat "$scratch/$name.status"), expected $status"
  count=$(split_screens "$scratch/$name.out" "$scratch/$name.screen")
  for ((i = 1; i <= count; i++)); do
    grep -qF "$text" "$scratch/$name.screen.$i" && { found=$scratch/$name.screen.$i; break; }
  done
  [ -n "$found" ] || { fail "$name: no screen shows '$text'"; return; }
  if [ "$how" = box ]; then
    box "$found" > "$found.box"
    found=$found.box
  fi
  same "$shown" "$scratch/readme.$shown" "$found"
}

basic_copy missing
check_trouble missing-word-file "$scratch/missing" 1 "Open error" missing-word-file-box box

basic_copy zero
check_trouble zero-column "$scratch/zero" 3 "adds up to zero" zero-column-screen screen
for f in coocc.dat cosine.dat labels.sps matrix.txt cosine.net cosine.svg chisq.dbf; do
  [ -e "$scratch/zero/$f" ] && fail "zero-column: $f written, the README says it is not"
done

mkdir "$scratch/width"
check_trouble data-width "$scratch/width" 4 "Data width error" data-width-box box
grep -qaF '***********' "$scratch/width/obsexp2.dbf" 2>/dev/null ||
  fail "data-width: obsexp2.dbf holds no asterisks"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "README checks passed"
