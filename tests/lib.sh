# What the tests that drive hl in tmux share; sourced by tests/terminal_test.sh and
# tests/interrupts.sh, which name their tmux server with TMUX_SOCKET_PREFIX first.
# Exits 77 (skipped) without tmux. Gives:
#   $work        a scratch directory; it and the tmux server go on exit
#   $socket      the tmux server of this script alone
#   fail MSG     prints MSG and counts it in $failures
#   $work/run-hl.sh HL   runs HL in the current directory, leaving its pid, error output
#                and exit status in the files pid, err and status there
#   tmux_session NAME DIR   a fresh shell in an 80 by 25 pane named NAME, working in DIR
#   wait_for_file FILE [TRIES]   polls every 0.05 s until FILE is not empty, 200 tries
#                by default; fails after the last
command -v tmux >/dev/null || { echo "tmux not found: skipped"; exit 77; }

work=$(mktemp -d)
socket="${TMUX_SOCKET_PREFIX:-hl-tmux}-$$-$RANDOM"
failures=0
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cat > "$work/run-hl.sh" <<'SH'
#!/usr/bin/env bash
bash -c 'echo $$ > pid; exec "$0" 2> err' "$1"
echo $? > status
SH

tmux_session() {
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s "$1" -c "$2" \
    "env PS1='$ ' bash --norc --noprofile"
  tmux -L "$socket" set-option -t "$1" status off >/dev/null
}

wait_for_file() {
  local i
  for ((i = 0; i < ${2:-200}; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
