#!/usr/bin/env bash
# Runs the editor inside a real kitty (under an X server: run it with
# xvfb-run -a), presses keys with xdotool once the editor is ready, and
# leaves the screen's text in DIR/screen (read through kitty's remote
# control).
#
#   editor_in_kitty.sh PROGRAM DIR KEY...
set -euo pipefail
unset TMUX TMUX_PANE KITTY_WINDOW_ID KITTY_PID KITTY_LISTEN_ON
program=$1 dir=$2
shift 2
socket="unix:$dir/kitty.sock"
kitty --config=NONE -o allow_remote_control=yes --listen-on "$socket" \
  -e env LC_ALL=C.UTF-8 "$program" edit "$dir/doc.wp" 2>"$dir/kitty.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

screen() { kitty @ --to "$socket" get-text 2>/dev/null || true; }

ready=""
for _ in $(seq 300); do
  if screen | grep -q "Equation rendering"; then ready=1; break; fi
  kill -0 "$pid" 2>/dev/null || { echo "kitty ended before the editor was ready" >&2; exit 1; }
  sleep 0.1
done
[ -n "$ready" ] || { echo "the editor was not ready within 30 seconds" >&2; screen >&2; exit 1; }

window=$(xdotool search --sync --pid "$pid" | head -n 1)
xdotool windowfocus --sync "$window"
for key in "$@"; do
  xdotool key --delay 80 "$key"
  sleep 0.2
done
sleep 0.5
screen > "$dir/screen"
