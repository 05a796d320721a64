#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game on a Wayland compositor, as most desktops run it today: sway on its
# headless backend, the game on Qt's Wayland platform, one virtual pointer device that
# moves and clicks, screenshots by grim.
#  - At output scale 1, then 2: the window names its desktop entry (app_id); GAME > スタート
#    fills the board, which is the board tool's picture at that scale pixel for pixel; a
#    whole game is played figure by figure, with wrong clicks, a right click and a second
#    click on a hit figure among them; "おめでとう！！！！！" is seen whole; closing the
#    window ends the game with exit code 0.
#  - Two outputs side by side, scale 1 and scale 2: the window moves from the first to the
#    second mid-game and back. Each time the board is painted anew at the new scale, the
#    figures are seen where the clicks will land, and the game goes on to its end.
#   wayland-game.sh PAZUNO_BINARY BOARD_TOOL VIRTUAL_POINTER DESKTOP_ENTRY WORK_DIR
#
# sway refuses to run as root. Started as root, the test makes a system user of its own
# and runs as that user, from copies of the programs in a folder the user may read (the
# build tree may lie in root's home); what it wrote is copied back to WORK_DIR.
set -uo pipefail
game=$1
board_tool=$2
pointer_client=$3
desktop_entry=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

readonly PLAYER=pazuno-player
if [ "$(id -u)" -eq 0 ]; then
  for tool in setpriv useradd; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
      { echo "SKIP: $tool is not installed"; exit 77; }
  done
  if ! id "$PLAYER" >/dev/null 2>&1; then
    PATH=$PATH:/usr/sbin useradd --system --user-group --no-create-home \
      --home-dir /nonexistent --shell /usr/sbin/nologin "$PLAYER" || fail "cannot make user $PLAYER"
  fi
  stage=$(mktemp -d /tmp/pazuno-wayland.XXXXXX) || exit 1
  trap 'rm -rf "$stage"' EXIT
  mkdir -p "$stage/bin" "$stage/tests/ui" "$stage/tests/wayland" "$stage/home" || exit 1
  cp "$game" "$board_tool" "$pointer_client" "$desktop_entry" "$stage/bin/" &&
    cp "$0" "$stage/tests/wayland/" && cp "$here/../ui/board-on-screen.sh" "$stage/tests/ui/" ||
    fail "cannot copy the programs to $stage"
  chmod -R a+rX "$stage" && chown "$PLAYER:" "$stage/home" || exit 1
  in_stage() { echo "$stage/bin/$(basename "$1")"; }
  # Its messages name the files where they are kept.
  setpriv --reuid="$PLAYER" --regid="$PLAYER" --init-groups \
    env -i PATH="$PATH" HOME="$stage/home" LANG=C.UTF-8 \
    bash "$stage/tests/wayland/$(basename "$0")" "$(in_stage "$game")" "$(in_stage "$board_tool")" \
    "$(in_stage "$pointer_client")" "$(in_stage "$desktop_entry")" "$stage/home/run" 2>&1 |
    sed -u "s|$stage/home/run|$work|g"
  status=${PIPESTATUS[0]}
  rm -rf "$work" && mkdir -p "$work" && cp -r "$stage/home/run/." "$work/" 2>/dev/null
  echo "(ran as $PLAYER)"
  exit "$status"
fi

for tool in sway swaymsg grim jq /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# shellcheck source=../ui/board-on-screen.sh
. "$here/../ui/board-on-screen.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

pids=()
runtime=
# Last started, first ended: the compositor outlives its clients.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  [ -n "$runtime" ] && rm -rf "$runtime"
}
trap cleanup EXIT

# --- the compositor ---------------------------------------------------------------------------
# Its own runtime folder: the compositor's sockets are the only ones there. Under /tmp, as
# a socket's path must be short.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/pazuno-wayland-runtime.XXXXXX") || exit 1
export XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY DISPLAY SWAYSOCK QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
  QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
# The pointer goes only where it is sent: no focus following it, no jumps to a window.
cat >sway.conf <<'EOF'
xwayland disable
focus_follows_mouse no
mouse_warping none
output HEADLESS-1 resolution 1280x800 position 0 0 scale 1
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c sway.conf >sway.log 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -name 'sway-ipc.*.sock' | head -n1)
  WAYLAND_DISPLAY=$(find "$XDG_RUNTIME_DIR" -name 'wayland-*' ! -name '*.lock' -printf '%f\n' | head -n1)
  export SWAYSOCK WAYLAND_DISPLAY
  [ -n "$SWAYSOCK" ] && [ -n "$WAYLAND_DISPLAY" ] && swaymsg -t get_outputs >/dev/null 2>&1 && break
  sleep 0.1
done
swaymsg -t get_outputs >/dev/null 2>&1 || fail "sway did not start (see $work/sway.log)"

# --- the pointer ------------------------------------------------------------------------------
coproc POINTER { exec "$pointer_client" 2>pointer.log; }
pids+=("$POINTER_PID")
# One command to the pointer; back when the compositor has passed it on.
pointer() {
  local reply
  [ -n "${POINTER[1]:-}" ] && printf '%s\n' "$*" >&"${POINTER[1]}" ||
    fail "the virtual pointer is gone (see $work/pointer.log)"
  read -r -t 60 reply <&"${POINTER[0]}" || fail "no answer from the virtual pointer to '$*'"
  [ "$reply" = ok ] || fail "virtual pointer: '$*': $reply"
}
# Pointer positions are in the whole desktop: the outputs side by side.
pointer_over_desktop() {
  pointer extent "$(swaymsg -t get_outputs |
    jq -r '[.[] | select(.active) | .rect] | "\(map(.x + .width) | max) \(map(.y + .height) | max)"')"
}
# Out of the way: the compositor draws the pointer into its screenshots.
park_pointer() { pointer move 0 0; }

# --- the window -------------------------------------------------------------------------------
game_pid=
app_id=
win_x=0 win_y=0 win_w=0 win_h=0 # the window without the compositor's frame, in the desktop
width=0 menu_h=0
window_place() {
  swaymsg -t get_tree | jq -r --argjson pid "$game_pid" '.. | objects |
    select(.pid? == $pid and .visible == true and .window_rect.width > 0) |
    "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.app_id)"'
}
# The window once the compositor has settled it: a new window is placed more than once.
find_window() {
  local found before=
  for _ in $(seq 300); do
    found=$(window_place)
    [ -n "$found" ] && [ "$found" = "$before" ] && break
    before=$found
    sleep 0.2
  done
  [ -n "$found" ] && [ "$found" = "$before" ] || return 1
  read -r win_x win_y win_w win_h app_id <<<"$found"
  width=$(dev "$win_w")
  menu_h=$((win_h - CLIENT_H))
}
shot() { park_pointer && grim -g "$win_x,$win_y ${win_w}x$win_h" "$1"; }
# A point of the window, given in its own pixels, in the desktop; a quarter pixel in, so
# that the compositor's arithmetic cannot put it on the pixel before.
at() { awk -v x="$((win_x + $1))" -v y="$((win_y + $2))" 'BEGIN { printf "%.2f %.2f", x + 0.25, y + 0.25 }'; }

launch_game() {
  QT_QPA_PLATFORM=wayland "$game" >"game-$1.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  find_window || fail "no window (see $work/game-$1.log)"
  echo "window ${win_w}x$win_h at $win_x,$win_y, menu bar $menu_h"
  # The desktop ties the window to its entry by this name.
  local entry
  entry=$(basename "$desktop_entry" .desktop)
  echo "app_id '$app_id', desktop entry '$entry'"
  [ "$app_id" = "$entry" ] || fail "the window's app_id is not its desktop entry's name"
}

close_game() {
  swaymsg "[pid=$game_pid] kill" >/dev/null || fail "cannot close the window"
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
}

# --- a game ---------------------------------------------------------------------------------
# GAME > スタート, and the seed of the board it shows: "GAME" is the first menu-bar entry,
# "スタート" the first item of its menu, just below the bar.
seed=
start_board() { # name for the screenshots
  local name=$1 first open='' steady=''
  # The window as drawn: the same in two screenshots in a row.
  shot "$name-menu-closed.png" || fail "no screenshot"
  for _ in $(seq 100); do
    sleep 0.1
    shot "$name-before.png" || continue
    [ "$(pixels_differ "$name-before.png" "$name-menu-closed.png")" = 0 ] &&
      steady=1 && break
    mv "$name-before.png" "$name-menu-closed.png"
  done
  [ -n "$steady" ] || fail "the window keeps changing before a game (see $work/$name-before.png)"
  pointer move "$(at 25 8)"
  pointer click
  # The menu is open once the board's corner below the bar shows it.
  local corner
  corner="$(dev 150)x$(dev 30)+0+$(dev "$menu_h")"
  for _ in $(seq 100); do
    shot "$name-menu.png" || continue
    [ "$(pixels_differ "$name-menu.png[$corner]" "$name-menu-closed.png[$corner]")" != 0 ] &&
      open=1 && break
    sleep 0.1
  done
  [ -n "$open" ] || fail "the GAME menu did not open (see $work/$name-menu.png)"
  first=$(date +%s)
  pointer move "$(at 55 28)"
  pointer click
  read_started_board "$name-start.png" "$name-seen.png" "$first" 200 \
    "$name-edges.txt" "$name-clicks.txt"
  expect_board "$name-start.png"
}

# The board on the screen is the board tool's picture at this scale, pixel for pixel, and
# every circle's lowest pixel, where it is clicked, shows the figure.
expect_board() { # shot
  local diff
  diff=$(board_difference "$1" "$seed") || { echo "$diff"; exit 1; }
  echo "scale $scale: $diff pixels of the board differ from the board tool's picture"
  [ "$diff" -eq 0 ] || fail "the board is not painted at scale $scale (see $work/$1)"
  check_edges_seen "$1" "$name-edges.txt"
}

# The clicks of a game with mistakes, one "button x y" a line in board pixels, from the
# clicks on 1 to 100 in order. A wrong figure sets the number asked back by three (never
# below 1), so the three before it are clicked again; a right click and a second click
# on the figure just hit change nothing. Had the game taken any of them otherwise, the
# clicks after it would not reach 100.
play_list() { # clicks in order
  awk '{ x[NR] = $1; y[NR] = $2 }
    END {
      wrong[1] = 50; wrong[12] = 30; wrong[57] = 3; wrong[90] = 99
      right[40] = 41
      again[70] = 1
      for (n = 1; n <= 100; n++) {
        if (n in wrong) {
          print "left", x[wrong[n]], y[wrong[n]]
          for (k = (n > 3 ? n - 3 : 1); k < n; k++) print "left", x[k], y[k]
        }
        if (n in right) print "right", x[right[n]], y[right[n]]
        if (n in again) print "left", x[n - 1], y[n - 1]
        print "left", x[n], y[n]
      }
    }' "$1"
}

# Lines FROM..TO of a play list, clicked on the board where the window now is.
play() { # play list, from, to
  local button x y
  while read -r button x y; do
    pointer move "$(at "$((BOARD_X + x))" "$((menu_h + y))")"
    pointer click "$button"
  done < <(sed -n "$2,$3p" "$1")
}

expect_congratulation() { # name for the screenshot
  local won=
  for _ in $(seq 100); do
    shot "$1-end.png" && congratulation_whole "$1-end.png" && won=1 && break
    sleep 0.3
  done
  [ -n "$won" ] || fail "no whole おめでとう！！！！！ after the game (see $work/$1-end.png)"
  echo "おめでとう！！！！！ seen whole"
  check_text_inside "$1-end.png" "$TIME_Y" "final time"
}

# --- a whole game at each scale -----------------------------------------------------------------
for factor in 1 2; do
  started=$SECONDS
  scale=$factor
  name=scale-$scale
  echo "== output scale $scale"
  swaymsg output HEADLESS-1 resolution "$((1280 * scale))x$((800 * scale))" scale "$scale" >/dev/null ||
    fail "cannot set the output's scale"
  pointer_over_desktop
  launch_game "$name"
  start_board "$name"
  play_list "$name-clicks.txt" >"$name-play.txt"
  play "$name-play.txt" 1 '$'
  expect_congratulation "$name"
  close_game
  echo "scale $scale: $((SECONDS - started)) s"
done

# --- from one output to another and back ---------------------------------------------------------
started=$SECONDS
echo "== two outputs: scale 1, and scale 2 right of it"
swaymsg create_output >/dev/null || fail "cannot make a second output"
swaymsg output HEADLESS-1 resolution 1280x800 position 0 0 scale 1 >/dev/null &&
  swaymsg output HEADLESS-2 resolution 2560x1600 position 1280 0 scale 2 >/dev/null &&
  swaymsg focus output HEADLESS-1 >/dev/null || fail "cannot set the outputs up"
pointer_over_desktop
scale=1
name=moved
launch_game "$name"
[ "$win_x" -lt 1280 ] || fail "the window did not open on the first output"
start_board "$name"
play_list "$name-clicks.txt" >"$name-play.txt"
clicks=$(wc -l <"$name-play.txt")
third=$((clicks / 3))
play "$name-play.txt" 1 "$third"

# The window goes where the player drags it; the board must follow at the new scale.
move_to() { # output, its scale
  swaymsg "[pid=$game_pid] move container to output $1, focus" >/dev/null || fail "cannot move the window"
  scale=$2
  find_window || fail "the window is gone"
  echo "moved to $1 (scale $scale): window at $win_x,$win_y"
  local diff=
  for _ in $(seq 100); do
    shot "$name-on-$1.png" || continue
    diff=$(board_difference "$name-on-$1.png" "$seed") || { echo "$diff"; exit 1; }
    [ "$diff" -eq 0 ] && break
    sleep 0.2
  done
  expect_board "$name-on-$1.png"
}
move_to HEADLESS-2 2
[ "$win_x" -ge 1280 ] || fail "the window is not on the second output"
play "$name-play.txt" "$((third + 1))" "$((2 * third))"
move_to HEADLESS-1 1
[ "$win_x" -lt 1280 ] || fail "the window is not back on the first output"
play "$name-play.txt" "$((2 * third + 1))" '$'
expect_congratulation "$name"
close_game
echo "two outputs: $((SECONDS - started)) s"
echo "PASS"
