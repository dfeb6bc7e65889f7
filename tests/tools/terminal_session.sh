#!/usr/bin/env bash
# Runs tty_recorder inside a real terminal, presses keys in it, and leaves the
# bytes the terminal sent in DIR/rec. Used by the terminal tests.
#
#   terminal_session.sh MODE RECORDER DIR [KEY...]
#
# MODE is xterm, kitty or tmux-in-xterm (each needs an X server: run it under
# xvfb-run -a), or tmux. DIR holds "send" (the bytes written to the terminal
# first) and optionally "restore" (written at the end).
# With VT_TERMINAL_LOG set, xterm and kitty log every byte the programs inside
# them write to that file.
# Keys for xterm and kitty are xdotool key names, and the word "click" clicks
# the left button at pixel 20,20 of the window. Keys for tmux are send-keys
# names, "text:TEXT" types TEXT literally and "paste:TEXT" pastes it with
# bracketed paste.
set -euo pipefail
# A session of its own even when the tests run inside tmux or kitty.
unset TMUX TMUX_PANE KITTY_WINDOW_ID KITTY_PID KITTY_LISTEN_ON
# Keys typed as UTF-8, whatever locale the tests were started in.
export LC_ALL=C.UTF-8
mode=$1 recorder=$2 dir=$3
shift 3
rm -f "$dir/rec" "$dir/ready" "$dir/stop"
args=("$dir/send" "$dir/rec" "$dir/ready" "$dir/stop")
[ -e "$dir/restore" ] && args+=("$dir/restore")
socket="vt-terminal-test-$$"
xterm_log=() kitty_log=()
if [ -n "${VT_TERMINAL_LOG:-}" ]; then
  xterm_log=(-l -lf "$VT_TERMINAL_LOG")
  kitty_log=(--dump-bytes="$VT_TERMINAL_LOG")
fi

wait_ready() {
  for _ in $(seq 300); do
    [ -e "$dir/ready" ] && return 0
    kill -0 "$1" 2>/dev/null || { echo "the terminal ended before the recorder was ready" >&2; return 1; }
    sleep 0.1
  done
  echo "the recorder was not ready within 30 seconds" >&2
  return 1
}

press_keys() {
  local window
  window=$(xdotool search --sync --pid "$1" | head -n 1)
  xdotool windowfocus --sync "$window"
  for key in "${@:2}"; do
    if [ "$key" = click ]; then
      xdotool mousemove --window "$window" 20 20 click 1
    else
      xdotool key --delay 60 "$key"
    fi
    sleep 0.1
  done
}

finish() {
  touch "$dir/stop"
  wait "$1"
}

case "$mode" in
  xterm)
    xterm -ti vt340 -xrm 'XTerm*allowWindowOps: true' "${xterm_log[@]}" -e "$recorder" "${args[@]}" &
    pid=$!
    wait_ready "$pid"
    press_keys "$pid" "$@"
    finish "$pid"
    ;;
  kitty)
    kitty --config=NONE "${kitty_log[@]}" -e "$recorder" "${args[@]}" > /dev/null &
    pid=$!
    wait_ready "$pid"
    press_keys "$pid" "$@"
    finish "$pid"
    ;;
  tmux-in-xterm)
    inner=$(printf '%q ' tmux -L "$socket" set -g allow-passthrough on)
    inner+="; $(printf '%q ' "$recorder" "${args[@]}")"
    xterm -ti vt340 -xrm 'XTerm*allowWindowOps: true' -e tmux -L "$socket" -f /dev/null new-session "$inner" &
    pid=$!
    wait_ready "$pid"
    finish "$pid"
    ;;
  tmux)
    tmux=(tmux -L "$socket" -f /dev/null)
    "${tmux[@]}" new-session -d -x 80 -y 24 "$(printf '%q ' "$recorder" "${args[@]}")"
    trap '"${tmux[@]}" kill-server 2>/dev/null || true' EXIT
    for _ in $(seq 300); do [ -e "$dir/ready" ] && break; sleep 0.1; done
    [ -e "$dir/ready" ] || { echo "the recorder was not ready within 30 seconds" >&2; exit 1; }
    for key in "$@"; do
      case "$key" in
        text:*) "${tmux[@]}" send-keys -l -- "${key#text:}" ;;
        paste:*) "${tmux[@]}" set-buffer -- "${key#paste:}"; "${tmux[@]}" paste-buffer -p ;;
        *) "${tmux[@]}" send-keys -- "$key" ;;
      esac
      sleep 0.1
    done
    touch "$dir/stop"
    for _ in $(seq 100); do "${tmux[@]}" has-session 2>/dev/null || break; sleep 0.1; done
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
[ -e "$dir/rec" ]
