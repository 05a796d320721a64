#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game in a real X server with a window manager, at scale factors 1, 1.5 and 2:
# the window names its desktop entry and carries its icon in several sizes; GAME >
# スタート fills the board; a whole game is played with the mouse, figure by figure; the
# texts right of the board are seen whole, "おめでとう！！！！！" last; Alt+F4 ends the
# game with exit code 0.
#   real-window.sh PAZUNO_BINARY BOARD_TOOL DESKTOP_ENTRY WORK_DIR [OPTION...]
#     --scales "F..."   play at these scale factors only
#     --put FILE NAME   start the game from a working folder holding FILE as NAME: a sound
#                       file of the player's own, say, which the game reads before its own
#     --sound-server    a private PulseAudio server with a null sink, so that the game has
#                       an output and asks for its sounds at every click
#
# The game seeds each Start from the calendar clock in seconds and has no way to be told
# a seed, so the board on the screen is matched against the boards of the seconds around
# the click on スタート (BOARD_TOOL --seed S --png), and that seed's figure table gives the
# points to click.
set -uo pipefail
game=$1
board_tool=$2
desktop_entry=$3
work=$4
shift 4
scales="1 1.5 2" puts=() sound_server=
while (($#)); do
  case $1 in
    --scales) scales=$2; shift 2 ;;
    --put) puts+=("$(realpath "$2")" "$3"); shift 3 ;;
    --sound-server) sound_server=1; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
tools=(Xvfb openbox xdotool xprop /usr/bin/import /usr/bin/convert /usr/bin/compare)
[ -n "$sound_server" ] && tools+=(pulseaudio pactl setsid)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# shellcheck source=board-on-screen.sh
. "$(dirname "$0")/board-on-screen.sh" || exit 1
# shellcheck source=x-display.sh
. "$(dirname "$0")/x-display.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
for ((i = 0; i < ${#puts[@]}; i += 2)); do
  cp "${puts[i]}" "${puts[i + 1]}" || exit 1
  echo "working folder: ${puts[i + 1]} is $(basename "${puts[i]}")"
done

# The screen has room for the window at twice its size.
start_x_display 1600x1200

# The server has a home and a runtime folder of its own; the game finds it by its socket.
if [ -n "$sound_server" ]; then
  # shellcheck source=sound-server.sh
  . "$(dirname "$0")/sound-server.sh" || exit 1
  mkdir -p pulse/home pulse/run && chmod 700 pulse/run && cd pulse || exit 1
  HOME=$PWD/home XDG_RUNTIME_DIR=$PWD/run sound_server_start pulseaudio >start.log ||
    fail "the PulseAudio server did not start (see $work/pulse/start.log)"
  pids+=("$SOUND_SERVER_GROUP")
  cd .. || exit 1
fi

# --- the window -----------------------------------------------------------------------------
window=
width=0 height=0 menu_h=0
shot() { /usr/bin/import -window "$window" "$1" 2>/dev/null; }
measure_window() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  width=${geometry%x*}
  height=${geometry#*x}
  # The menu bar's height in the window's own pixels: the window is the bar and the
  # client area, each a whole number of the window's pixels.
  menu_h=$(awk -v h="$height" -v s="$scale" -v c="$CLIENT_H" 'BEGIN { printf "%d", int(h / s + 0.5) - c }')
}

# The window tells the desktop which entry it belongs to and shows its icon in more than
# one size.
check_desktop_ties() {
  local wm_class entry_class sizes
  wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
  echo "WM_CLASS class '$wm_class', entry's StartupWMClass '$entry_class'"
  [ -n "$wm_class" ] && [ "$wm_class" = "$entry_class" ] || fail "WM_CLASS does not match the desktop entry"
  # xprop reads at most -len bytes of a property; the largest icon alone is 256 KiB.
  sizes=$(xprop -len 8000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' |
    sed 's/Icon (\([0-9]*\) x .*/\1/' | sort -n | tr '\n' ' ')
  echo "_NET_WM_ICON sizes: $sizes"
  [ "$(wc -w <<<"$sizes")" -gt 1 ] || fail "the window icon comes in one size only"
  if [ "$scale" = 1 ]; then
    for n in 16 24 32 48 64 128 256; do
      grep -qw "$n" <<<"$sizes" || fail "no ${n}x$n window icon"
    done
  fi
}

# Clicks board points on the screen: board pixel (x, y) is window pixel (16 + x, bar + y),
# which the scale factor carries to device pixels; Qt maps them back to the same board
# pixel. All clicks go in one xdotool run, each a moment after its move: pressed at once,
# clicks went astray here.
play_clicks() { # file of "x y" lines
  local args
  mapfile -t args < <(awk -v s="$scale" -v x0="$BOARD_X" -v y0="$menu_h" -v w="$window" '
    function dev(v) { return int(v * s + 0.5) }
    { printf "mousemove\n--window\n%s\n%d\n%d\nsleep\n0.03\nclick\n--delay\n5\n1\n", w, dev(x0 + $1), dev(y0 + $2) }' "$1")
  xdotool "${args[@]}"
}

# --- one game at one scale factor -------------------------------------------------------------
play_game() {
  scale=$1
  echo "== scale $scale"
  QT_SCALE_FACTOR=$scale "$game" >"game-$scale.log" 2>&1 &
  local game_pid=$!
  pids+=("$game_pid")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pazuno$' | head -n1)
  [ -n "$window" ] || fail "no window (see $work/game-$scale.log)"
  sleep 0.5
  measure_window
  echo "window ${width}x$height, menu bar $menu_h"
  # With the labels' own face the status texts fit the column right of the board, and the
  # window keeps its designed width.
  if [ -n "$label_face" ] && [ "$width" -ne "$(dev "$CLIENT_W")" ]; then
    fail "the window is $width wide, not $(dev "$CLIENT_W"), with $label_face installed"
  fi
  check_desktop_ties

  # "GAME" is the first menu-bar entry and "スタート" the first item of its menu, just
  # below the bar.
  xdotool mousemove --window "$window" "$(dev 25)" "$(dev 8)" click 1
  sleep 0.5
  local first
  first=$(date +%s)
  xdotool mousemove --window "$window" "$(dev 55)" "$(dev 28)" click 1

  local seed
  read_started_board "start-$scale.png" "seen-$scale.png" "$first" 40 \
    "edges-$scale.txt" "clicks-$scale.txt"
  check_edges_seen "start-$scale.png" "edges-$scale.txt"
  play_clicks "clicks-$scale.txt"

  local won=
  for _ in $(seq 20); do
    sleep 0.3
    shot "end-$scale.png" || continue
    congratulation_whole "end-$scale.png" && won=1 && break
  done
  [ -n "$won" ] || fail "no whole おめでとう！！！！！ after the game (see $work/end-$scale.png)"
  echo "おめでとう！！！！！ seen whole"
  check_text_inside "end-$scale.png" "$TIME_Y" "final time"
  # The game keeps a stream open ahead for its next sound: it had the server's output.
  if [ -n "$sound_server" ]; then
    local streams
    streams=$(pactl list short sink-inputs | wc -l)
    echo "the game's streams on the sound server: $streams"
    ((streams > 0)) || fail "the game has no stream on the sound server"
  fi

  # Alt+F4 on the active window: openbox asks it to close, as its close button would. On a
  # busy machine the keys may reach the window manager before it has made the window
  # active, and nothing is closed; then they are sent again. A window gone from the screen
  # with its process still there is a game that hangs on its way out.
  local tries
  for tries in 1 2 3; do
    xdotool windowactivate --sync "$window" key alt+F4
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null || break
    xdotool getwindowname "$window" >/dev/null 2>&1 ||
      fail "the window closed but the game did not end"
    echo "the window is still open after Alt+F4 ($tries)"
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
}

for factor in $scales; do
  started=$SECONDS
  play_game "$factor"
  echo "scale $factor: $((SECONDS - started)) s"
done
echo "PASS"
