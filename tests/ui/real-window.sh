#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game in a real X server: start it, choose GAME > スタート with the mouse, see a
# board of gray, white and black on the screen, close the window as a person would and
# expect a clean exit.
#   real-window.sh PAZUNO_BINARY WORK_DIR
set -uo pipefail
game=$1
work=$2
for tool in Xvfb openbox xdotool /usr/bin/import /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display itself and reports its number on the descriptor.
exec 3>display.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"
unset QT_QPA_PLATFORM
openbox >openbox.log 2>&1 &
pids+=($!)
# Openbox is managing the screen once it has published the current desktop.
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done
xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

"$game" >game.log 2>&1 &
game_pid=$!
pids+=($game_pid)
window=$(xdotool search --sync --onlyvisible --name '^Pazuno$' | head -n1)
[ -n "$window" ] || fail "no window"
sleep 0.5

# Relative to the window's client area: "GAME" is the first menu-bar entry and
# "スタート" the first item of its menu, just below the bar.
xdotool mousemove --window "$window" 25 8 click 1
sleep 0.5
xdotool mousemove --window "$window" 55 28 click 1

# The board is full once the figures and their numbers are all drawn; give it time.
# Only the window itself is photographed: the desktop behind it is black too.
count() { printf '%s\n' "$hist" | awk -v c="$1" 'index($0, c) { n += $1 } END { print n + 0 }'; }
ok=
gray=0 white=0 black=0
for _ in $(seq 60); do
  sleep 0.5
  /usr/bin/import -window "$window" shot.png 2>/dev/null || continue
  hist=$(/usr/bin/convert shot.png -format %c histogram:info:- 2>/dev/null) || continue
  gray=$(count '#808080')
  white=$(count '#FFFFFF')
  black=$(count '#000000')
  # The board is 201600 pixels; its figures cover most of it, the field the rest.
  if [ "$gray" -gt 2000 ] && [ "$white" -gt 20000 ] && [ "$black" -gt 20000 ]; then ok=1; break; fi
done
echo "gray=$gray white=$white black=$black"
[ -n "$ok" ] || fail "no board of gray, white and black in the window (see $work/shot.png)"

# Alt+F4 on the active window: openbox asks it to close, as its close button would.
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
wait "$game_pid"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS"
