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
# sway refuses to run as root: started as root, the test runs as a user of its own
# (become_player in compositor-game.sh).
set -uo pipefail
game=$1
board_tool=$2
pointer_client=$3
desktop_entry=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=compositor-game.sh
. "$here/compositor-game.sh" || exit 1
become_player "$0" "$@"

for tool in sway swaymsg grim jq /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# shellcheck source=../ui/board-on-screen.sh
. "$here/../ui/board-on-screen.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

# --- the compositor ---------------------------------------------------------------------------
own_runtime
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
start_helper POINTER "$pointer_client"
# Pointer positions are in the whole desktop: the outputs side by side.
pointer_over_desktop() {
  pointer extent "$(swaymsg -t get_outputs |
    jq -r '[.[] | select(.active) | .rect] | "\(map(.x + .width) | max) \(map(.y + .height) | max)"')"
}

# --- the window -------------------------------------------------------------------------------
window_place() {
  swaymsg -t get_tree | jq -r --argjson pid "$game_pid" '.. | objects |
    select(.pid? == $pid and .visible == true and .window_rect.width > 0) |
    "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.app_id)"'
}
shot() { park_pointer && grim -g "$win_x,$win_y ${win_w}x$win_h" "$1"; }
ask_to_close() { swaymsg "[pid=$game_pid] kill" >/dev/null; }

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
pass_after 3
