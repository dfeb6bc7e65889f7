#!/usr/bin/env bash
# Runs the editor inside a real kitty or xterm (under an X server: run it
# with xvfb-run -a) on DIR/doc.wp, presses keys with xdotool once the
# editor's graphics probe has resolved, and leaves what the test reads:
#   kitty: the screen's text in DIR/screen (through kitty's remote control)
#   and every byte the editor wrote in DIR/log;
#   xterm (-ti vt340, 80 x 24): every byte the editor wrote in DIR/log; the
#   keys must end the editor, which ends xterm;
#   tmux-in-xterm: the editor in tmux, set up as the README says (extended
#   keys on, escape-time 10 ms), in an xterm; the keys must end the editor,
#   which ends tmux and xterm.
# The keys are pressed once the screen shows VT_WAIT_FOR (default: the
# graphics probe's "Equation rendering"), 0.2 s apart; "+MS" between two
# keys presses the second MS milliseconds after the first, once the editor
# has read the first (press_keys_apart.py); the word "capture" leaves the
# screen as it is then in DIR/screen-N (N counting from 1).
#
#   editor_in_terminal.sh MODE PROGRAM DIR KEY...
set -euo pipefail
unset TMUX TMUX_PANE KITTY_WINDOW_ID KITTY_PID KITTY_LISTEN_ON
# Keys typed as UTF-8, whatever locale the tests were started in.
export LC_ALL=C.UTF-8
mode=$1 program=$2 dir=$3
shift 3
socket="unix:$dir/kitty.sock"
case "$mode" in
  kitty)
    kitty --config=NONE -o allow_remote_control=yes --listen-on "$socket" --dump-bytes="$dir/log" \
      -e env LC_ALL=C.UTF-8 "$program" edit "$dir/doc.wp" 2>"$dir/kitty.log" &
    screen() { kitty @ --to "$socket" get-text 2>/dev/null || true; }
    ;;
  xterm)
    : > "$dir/log"
    LC_ALL=C.UTF-8 xterm -u8 -ti vt340 -geometry 80x24 -l -lf "$dir/log" \
      -e "$program" edit "$dir/doc.wp" 2>"$dir/xterm.log" &
    screen() { cat "$dir/log"; }
    ;;
  tmux-in-xterm)
    tmux=(tmux -L "vt-editor-test-$$" -f "$dir/tmux.conf")
    printf 'set -g extended-keys on\nset -sg escape-time 10\n' > "$dir/tmux.conf"
    LC_ALL=C.UTF-8 xterm -u8 -geometry 80x24 \
      -e "${tmux[@]}" new-session "env LC_ALL=C.UTF-8 $(printf '%q ' "$program" edit "$dir/doc.wp")" \
      2>"$dir/xterm.log" &
    screen() { "${tmux[@]}" capture-pane -p 2>/dev/null || true; }
    # The editor is the pane's program.
    editor_pid() { "${tmux[@]}" display-message -p '#{pane_pid}'; }
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The editor is the terminal's child.
declare -F editor_pid > /dev/null || editor_pid() { pgrep -P "$pid" | head -n 1; }

ready=""
for _ in $(seq 300); do
  if screen | grep -aq "${VT_WAIT_FOR:-Equation rendering}"; then ready=1; break; fi
  kill -0 "$pid" 2>/dev/null || { echo "$mode ended before the editor was ready" >&2; exit 1; }
  sleep 0.1
done
[ -n "$ready" ] || { echo "the editor was not ready within 30 seconds" >&2; screen >&2; exit 1; }

window=$(xdotool search --sync --pid "$pid" | head -n 1)
xdotool windowfocus --sync "$window"
keys=("$@")
captures=0
for ((i = 0; i < ${#keys[@]}; i++)); do
  if [[ ${keys[i]} == capture ]]; then
    captures=$((captures + 1))
    screen > "$dir/screen-$captures"
    continue
  elif [[ ${keys[i + 1]:-} == +* ]]; then
    python3 "$(dirname "$0")/press_keys_apart.py" "$(editor_pid)" "${keys[i]}" "${keys[i + 1]#+}" "${keys[i + 2]}"
    i=$((i + 2))
  else
    xdotool key --delay 80 "${keys[i]}"
  fi
  sleep 0.2
done
sleep 0.5
case "$mode" in
  kitty) screen > "$dir/screen" ;;
  xterm | tmux-in-xterm)
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { echo "the editor did not end" >&2; exit 1; }
    wait "$pid" || true
    ;;
esac
