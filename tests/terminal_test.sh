#!/usr/bin/env bash
# hl in a real terminal: tmux panes of 80 by 25. Checks the introduction, the file-name
# prompt and the banner row by row, and that Ctrl-C, Alt-C, SIGTERM and a normal end all
# leave the terminal usable (SIGTERM also while hl waits for a FIFO as text.txt), and that
# a resize draws the screen again (or, below 80 by 25, says what size hl needs); with the
# shared data present, that a long run shows its progress in the bottom row under an
# unharmed banner.
# The observed/expected routine's prompt and summary screens, row by row, on a run to its end.
# Usage: terminal_test.sh <path to hl> [shared data directory]. Exit 77: no tmux.
set -u
hl=$(realpath "$1")
data=${2:-}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
fixtures=$here/fixtures/screens
TMUX_SOCKET_PREFIX=hl-terminal
source "$here/lib.sh"

# start_session NAME: a fresh shell in an 80 by 25 pane, working in $work/NAME.
start_session() {
  local name=$1
  mkdir -p "$work/$name"
  printf 'Social networks\nnetwork\n' > "$work/$name/words.txt"
  printf 'Social network analysis\r\nA network of networks\r\n' > "$work/$name/text.txt"
  tmux_session "$name" "$work/$name"
}

start_hl() {
  tmux -L "$socket" send-keys -t "$1" "bash '$work/run-hl.sh' '$hl'" Enter
}

screen_of() { tmux -L "$socket" capture-pane -p -t "$1"; }
cursor_of() { tmux -L "$socket" display-message -p -t "$1" '#{cursor_x},#{cursor_y}'; }

# wait_for NAME TEXT: polls the pane until TEXT shows, for at most 20 seconds.
wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    screen_of "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "$1: '$2' did not appear"
  screen_of "$1"
  return 1
}

# expect_screen NAME LABEL ROW...: the pane's 25 rows (trailing blanks dropped) against ROWs,
# rows beyond those given being empty.
expect_screen() {
  local name=$1 label=$2
  shift 2
  local expected=("$@") actual r want got
  mapfile -t actual < <(screen_of "$name")
  for ((r = 0; r < 25; r++)); do
    want=${expected[r]:-}
    want=${want%"${want##*[! ]}"}
    got=${actual[r]:-}
    got=${got%"${got##*[! ]}"}
    if [ "$want" != "$got" ]; then
      fail "$label row $r: expected '$want', got '$got'"
    fi
  done
}

expect_cursor() {
  local got
  got=$(cursor_of "$1")
  [ "$got" = "$3" ] || fail "$2: cursor at $got (column,row), expected $3"
}

# expect_end NAME STATUS: hl has ended with STATUS and the shell's terminal is sane again.
expect_end() {
  local name=$1 status=$2 dir=$work/$1
  if ! wait_for_file "$dir/status" 400; then
    fail "$name: hl did not end"
    return
  fi
  [ "$(cat "$dir/status")" = "$status" ] || fail "$name: exit status $(cat "$dir/status"), expected $status"
  tmux -L "$socket" send-keys -t "$name" C-u "stty -a > stty.txt; echo shell-is-back" Enter
  wait_for_file "$dir/stty.txt" 400 || { fail "$name: the shell does not run commands"; return; }
  wait_for "$name" "shell-is-back" || return
  grep -qE '(^|[ ;])icanon([ ;]|$)' "$dir/stty.txt" || fail "$name: icanon not restored"
  grep -qE '(^|[ ;])echo([ ;]|$)' "$dir/stty.txt" || fail "$name: echo not restored"
}

expect_cancel_trace() {
  grep -qF "Cancelled at: " "$work/$1/err" || fail "$1: no 'Cancelled at: ' on the error output"
}

# The expected screens, one row a line, trailing blanks included; the last row of the
# file-name prompt is the prompt itself, which the typed answer follows.
for screen in introduction file_prompt banner; do
  [ -s "$fixtures/$screen.txt" ] || { echo "FAIL: missing fixture $fixtures/$screen.txt"; exit 1; }
done
mapfile -t intro < "$fixtures/introduction.txt"
mapfile -t prompt < "$fixtures/file_prompt.txt"
prompt_text=${prompt[-1]}
unset 'prompt[-1]'
mapfile -t banner < "$fixtures/banner.txt"

# Screens, row by row; the word file is a FIFO, so the run holds still under the banner
# until the test writes the words. Then the run goes to its end.
start_session screens
mkfifo "$work/screens/fifo.txt"
start_hl screens
if wait_for screens "Press any key to continue..."; then
  expect_screen screens "introduction" "${intro[@]}"
  expect_cursor screens "introduction" "28,20"
  tmux -L "$socket" send-keys -t screens x
  if wait_for screens "Name of file with words"; then
    expect_screen screens "file-name prompt" "${prompt[@]}" "$prompt_text"
    expect_cursor screens "file-name prompt" "55,7"
    tmux -L "$socket" send-keys -t screens "fifo"
    wait_for screens "? fifo"
    expect_screen screens "typed answer" "${prompt[@]}" "${prompt_text}fifo"
    expect_cursor screens "typed answer" "59,7"
    tmux -L "$socket" send-keys -t screens Enter
    if wait_for screens "DON'T  TOUCH"; then
      expect_screen screens "banner" "${banner[@]}"
      expect_cursor screens "banner" "0,15"
    fi
  fi
fi
timeout 20 bash -c "printf 'Social networks\nnetwork\n' > '$work/screens/fifo.txt'" ||
  fail "screens: hl never read the word file"
# Any key at the stages' screens, "n" at the observed/expected prompt.
for ((i = 0; i < 100; i++)); do
  [ -s "$work/screens/status" ] && break
  tmux -L "$socket" send-keys -t screens n
  sleep 0.2
done
expect_end screens 0
[ -s "$work/screens/v2.txt" ] || fail "screens: v2.txt was not written from the FIFO"

# The similarity stage's screens: the summary of the three-word example, and the stop on a
# word that occurs in no title, row by row.
for case in summary:network,graph,3D zero_column_stop:network,zebra,graph; do
  name=${case%%:*}
  start_session "$name"
  printf '%s\n' ${case#*:} | tr ',' '\n' > "$work/$name/words.txt"
  printf 'Network graph 3D\r\nnetworks 3D 3D\r\n' > "$work/$name/text.txt"
  mapfile -t expected < "$fixtures/$name.txt"
  start_hl "$name"
  if wait_for "$name" "Press any key to continue..."; then
    tmux -L "$socket" send-keys -t "$name" x
    wait_for "$name" "Name of file with words" && tmux -L "$socket" send-keys -t "$name" Enter
    if wait_for "$name" "${expected[10]:5:20}"; then
      sleep 0.2
      expect_screen "$name" "$name" "${expected[@]}"
      expect_cursor "$name" "$name" "28,$((${#expected[@]} - 1))"
    fi
  fi
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/$name/status" ] && break
    tmux -L "$socket" send-keys -t "$name" n
    sleep 0.2
  done
  if [ "$name" = zero_column_stop ]; then expect_end "$name" 3; else expect_end "$name" 0; fi
done

# The observed/expected routine, on the chi-square stage's example: three titles and two
# words, whose matrix rows are (1,1), (2,0) and (0,0). The prompt screen with its entry
# field showing "n" and the cursor on it; the answer y; the routine's summary screen; the
# end of the run with the routine's files.
start_session obsexp
printf 'network\ngraph\n' > "$work/obsexp/words.txt"
printf 'Network graph\r\nnetwork networks\r\nSocial theory\r\n' > "$work/obsexp/text.txt"
mapfile -t obsexp_prompt < "$fixtures/obsexp_prompt.txt"
mapfile -t obsexp_summary < "$fixtures/obsexp_summary.txt"
start_hl obsexp
if wait_for obsexp "Press any key to continue..."; then
  tmux -L "$socket" send-keys -t obsexp x
  wait_for obsexp "Name of file with words" && tmux -L "$socket" send-keys -t obsexp Enter
  # The similarity stage's summary: the cosine 1 / sqrt(5) and the bounds 1.341641 / 3.
  if wait_for obsexp "Pearson's r = 0 for  0.447 < cosine < 0.447"; then
    tmux -L "$socket" send-keys -t obsexp x
  fi
  if wait_for obsexp "${obsexp_prompt[10]:1:20}"; then
    sleep 0.2
    expect_screen obsexp "observed/expected prompt" "${obsexp_prompt[@]}"
    expect_cursor obsexp "observed/expected prompt" "52,11"
    tmux -L "$socket" send-keys -t obsexp y
    if wait_for obsexp "${obsexp_summary[13]:5:30}"; then
      sleep 0.2
      expect_screen obsexp "observed/expected summary" "${obsexp_summary[@]}"
      expect_cursor obsexp "observed/expected summary" "28,$((${#obsexp_summary[@]} - 1))"
      tmux -L "$socket" send-keys -t obsexp x
    fi
  fi
fi
expect_end obsexp 0
for file in obsexp.dbf obsexp2.dbf coocc2.dbf cosine2.dbf coocc_oe.dat cos_oe.dat; do
  [ -s "$work/obsexp/$file" ] || fail "obsexp: $file was not written"
done
[ -e "$work/obsexp/temp.dbf" ] && fail "obsexp: temp.dbf is left after the routine"
[ "$(od -An -c "$work/obsexp/obsexp.txt" 2>/dev/null | tr -d ' \n')" = '0.667,2.000\r\n1.333,0.000\r\n032' ] ||
  fail "obsexp: obsexp.txt reads '$(od -An -c "$work/obsexp/obsexp.txt" 2>/dev/null | tr -s ' \n' ' ')'"

# Escape sequences, a NUL and bytes that are no UTF-8 in the words and titles: the run
# goes to its end and none of them reaches the terminal, which keeps its title and its
# screen, and shows no trace of the sequences' text.
start_session escapes
printf 'network\n\033]2;HACKED\007graph\n\033[2J\033[?1049hscience\n' > "$work/escapes/words.txt"
printf '%b\r\n' 'network \033]2;HACKED\007graph \033[2J\033[?1049hscience' \
  'sci\000ence \377\376 \033]2;HACKED\007graph \033c network' \
  '\033[2J\033[?1049hscience network' > "$work/escapes/text.txt"
title_before=$(tmux -L "$socket" display-message -p -t escapes '#{pane_title}')
start_hl escapes
if wait_for escapes "Press any key to continue..."; then
  tmux -L "$socket" send-keys -t escapes x
  wait_for escapes "Name of file with words" && tmux -L "$socket" send-keys -t escapes Enter
fi
for ((i = 0; i < 100; i++)); do
  [ -s "$work/escapes/status" ] && break
  screen_of escapes | grep -q HACKED && fail "escapes: a sequence's text reached the screen"
  tmux -L "$socket" send-keys -t escapes n
  sleep 0.2
done
expect_end escapes 0
[ "$(tmux -L "$socket" display-message -p -t escapes '#{pane_title}')" = "$title_before" ] ||
  fail "escapes: the pane title was changed"
[ "$(tmux -L "$socket" display-message -p -t escapes '#{alternate_on}')" = 0 ] ||
  fail "escapes: the terminal was left on its alternate screen"
[ -s "$work/escapes/chisq.dbf" ] || fail "escapes: the run did not reach the chi-square stage"

# Ctrl-C at the introduction.
start_session ctrl_c
start_hl ctrl_c
wait_for ctrl_c "Press any key to continue..." && tmux -L "$socket" send-keys -t ctrl_c C-c
expect_end ctrl_c 0
expect_cancel_trace ctrl_c

# Alt-C (ESC c) while typing at the file-name prompt.
start_session alt_c
start_hl alt_c
if wait_for alt_c "Press any key to continue..."; then
  tmux -L "$socket" send-keys -t alt_c x
  wait_for alt_c "Name of file with words" && tmux -L "$socket" send-keys -t alt_c "ab" M-c
fi
expect_end alt_c 0
expect_cancel_trace alt_c
[ -e "$work/alt_c/v2.txt" ] && fail "alt_c: the run went on after the cancel key"

# SIGTERM while hl waits for a key: ends by the signal, the terminal restored.
start_session sigterm
start_hl sigterm
if wait_for sigterm "Press any key to continue..." && wait_for_file "$work/sigterm/pid" 400; then
  kill -TERM "$(cat "$work/sigterm/pid")"
fi
expect_end sigterm 143

# A resize: a terminal smaller than 80 by 25 shows the size hl needs instead of a wrapped
# screen; back at 80 by 25 the screen is drawn again. SIGWINCH alone draws it again too,
# over whatever else was written to the terminal. The run goes on from the same screen.
start_session resize
start_hl resize
if wait_for resize "Press any key to continue..." && wait_for_file "$work/resize/pid" 400; then
  tmux -L "$socket" resize-window -t resize -x 60 -y 20
  if wait_for resize "hl needs a terminal of 80 x 25"; then
    screen_of resize | grep -qF "this one is 60 x 20" || fail "resize: the notice does not name the size"
    screen_of resize | grep -qF "maximum number" && fail "resize: the screen was drawn on a small terminal"
  fi
  tmux -L "$socket" resize-window -t resize -x 80 -y 25
  if wait_for resize "${intro[2]:9:30}"; then
    sleep 0.2
    expect_screen resize "introduction after the resize" "${intro[@]}"
    expect_cursor resize "introduction after the resize" "28,20"
  fi
  tty=$(tmux -L "$socket" display-message -p -t resize '#{pane_tty}')
  printf '\033[H\033[2Jsomething else wrote here\r\n' > "$tty"
  if wait_for resize "something else wrote here"; then
    kill -WINCH "$(cat "$work/resize/pid")"
    if wait_for resize "${intro[2]:9:30}"; then
      sleep 0.2
      expect_screen resize "introduction after SIGWINCH" "${intro[@]}"
      expect_cursor resize "introduction after SIGWINCH" "28,20"
    fi
  fi
  tmux -L "$socket" send-keys -t resize x
  wait_for resize "Name of file with words" && tmux -L "$socket" send-keys -t resize C-c
fi
expect_end resize 0

# text.txt a FIFO that no one writes: hl waits in its open, and SIGTERM still ends it with
# the terminal restored.
start_session fifo
rm "$work/fifo/text.txt" && mkfifo "$work/fifo/text.txt"
start_hl fifo
if wait_for fifo "Press any key to continue..."; then
  tmux -L "$socket" send-keys -t fifo x
  wait_for fifo "Name of file with words" && tmux -L "$socket" send-keys -t fifo Enter
fi
if wait_for_file "$work/fifo/hl.dbf" 400 && wait_for_file "$work/fifo/pid" 400; then
  sleep 0.5  # into the open of text.txt, which waits for a writer
  kill -TERM "$(cat "$work/fifo/pid")"
fi
expect_end fifo 143
[ -s "$work/fifo/status" ] || kill -KILL "$(cat "$work/fifo/pid")" 2>/dev/null

# Progress: a run on 200,000 real titles and 1024 words shows in row 24 what it is doing
# and how far it is, changing as it goes, while rows 0 to 23 hold the banner as it was.
# SIGTERM then ends it; the progress line is gone from the terminal it leaves.
progress_pattern='^[A-Z][A-Za-z .,]*: [0-9]+ of [0-9]+ \([0-9]+%\)$'
if [ -n "$data" ] && [ -s "$data/titles-large.txt" ] && [ -s "$data/words-1024.txt" ]; then
  start_session progress
  cp "$data/titles-large.txt" "$work/progress/text.txt"  # long enough to see the line move
  cp "$data/words-1024.txt" "$work/progress/words.txt"
  start_hl progress
  if wait_for progress "Press any key to continue..."; then
    tmux -L "$socket" send-keys -t progress x
    wait_for progress "Name of file with words" && tmux -L "$socket" send-keys -t progress Enter
  fi
  seen=()
  if wait_for progress "DON'T  TOUCH"; then
    for ((i = 0; i < 1200 && ${#seen[@]} < 2; i++)); do
      mapfile -t rows < <(screen_of progress)
      bottom=${rows[24]:-}
      bottom=${bottom%"${bottom##*[! ]}"}
      if [ -n "$bottom" ] && { [ ${#seen[@]} -eq 0 ] || [ "$bottom" != "${seen[-1]}" ]; }; then
        [[ $bottom =~ $progress_pattern ]] || fail "progress: row 24 reads '$bottom'"
        for ((r = 0; r < 24; r++)); do
          want=${banner[r]:-}
          want=${want%"${want##*[! ]}"}
          got=${rows[r]:-}
          got=${got%"${got##*[! ]}"}
          [ "$want" = "$got" ] || fail "progress: banner row $r reads '$got' beside '$bottom'"
        done
        seen+=("$bottom")
      fi
      [ -e "$work/progress/status" ] && break
      sleep 0.05
    done
  fi
  [ ${#seen[@]} -ge 2 ] || fail "progress: row 24 showed ${#seen[@]} progress line(s), expected a changing one"
  [ -s "$work/progress/pid" ] && kill -TERM "$(cat "$work/progress/pid")" 2>/dev/null
  expect_end progress 143
  screen_of progress | grep -qE ' of [0-9]+ \([0-9]+%\)' && fail "progress: the line stayed after the end"
  printf '%s\n' "${seen[@]}"
  rm -rf "$work/progress"
else
  echo "progress check skipped: no titles-large.txt and words-1024.txt in '${data:-}'"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"
