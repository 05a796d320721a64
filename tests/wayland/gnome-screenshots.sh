#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The listing's pictures, as GNOME users see the game: a game in progress (pazuno-pose) in
# its window with the title bar Qt's adwaita decoration draws, on a headless GNOME Shell 48
# at monitor scales 1 and 2, cut out of pictures of the whole desktop. Writes
# docs/screenshot.png (scale 1) and docs/screenshot-2x.png (scale 2).
#   tests/wayland/gnome-screenshots.sh [BUILD_DIR]   (default: build)
# It stops, writing nothing, on a shell older than 48 and where the title bar is not
# adwaita's. The session is the GNOME game test's (gnome-session.sh): as root it runs in
# namespaces of its own, as that test's system user.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The seed, the numbers clicked and the seconds on the clock of the game shown.
readonly SEED=20261215 CLICKS=12 SECONDS_ON_CLOCK=3

if [ $# -le 1 ]; then
  top=$(cd "$here/../.." && pwd)
  build=$(cd "${1:-$top/build}" && pwd) || exit 1
  cmake --build "$build" --target pazuno-pose pazuno-gnome-remote >/dev/null ||
    { echo "FAIL: cannot build pazuno-pose and pazuno-gnome-remote in $build"; exit 1; }
  work=$build/tests/wayland/gnome-screenshots
  # The session's part, with the programs and the work folder as its arguments.
  bash "$0" "$build/tests/ui/pazuno-pose" "$build/tests/wayland/pazuno-gnome-remote" "$work" || exit 1
  for picture in screenshot.png screenshot-2x.png; do
    cp "$work/$picture" "$top/docs/$picture" || exit 1
    echo "wrote $top/docs/$picture"
  done
  exit 0
fi

pose=$1
# shellcheck disable=SC2034 # gnome-session.sh starts it
remote_client=$2
work=$3
# shellcheck source=compositor-game.sh
. "$here/compositor-game.sh" || exit 1
# shellcheck source=gnome-session.sh
. "$here/gnome-session.sh" || exit 1
enter_session_namespace "$0" "$@"
become_player "$0" "$@"

for tool in gnome-shell dbus-daemon pipewire /usr/bin/convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
# The pictures are meant to be GNOME 48's: an older shell draws other windows and panels.
shell_version=$(gnome-shell --version | awk '{ print $3 }')
[ "${shell_version%%.*}" -ge 48 ] 2>/dev/null ||
  fail "GNOME Shell ${shell_version:-of no version}: the pictures are to be taken on GNOME Shell 48 or later"
echo "GNOME Shell $shell_version"
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
own_runtime
start_session

# The desktop plain black, and white for a moment: the window's corners, which adwaita
# rounds, and its edge, which adwaita blends, are told from the desktop by the two pictures.
desktop_colour() { # colour
  local key
  for key in "primary-color $1" "color-shading-type solid" "picture-options none"; do
    # shellcheck disable=SC2086 # a key and its value
    gsettings set org.gnome.desktop.background $key || fail "cannot set the desktop's colour (see $work/session-bus.log)"
  done
}
# Waits until the desktop shows the colour: grey 0 or 255.
desktop_shows() { # grey
  local grey
  for _ in $(seq 100); do
    ask REMOTE shot 1 780 4 4 "$PWD/probe.png" >/dev/null
    grey=$(/usr/bin/convert probe.png -alpha off -colorspace Gray -format '%[fx:int(255*mean+0.5)]' info:)
    [ "$grey" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the desktop does not turn $1 (see $work/probe.png)"
}
desktop_colour '#000000'

scale=1
# Device pixels of a length in the window's own pixels (the monitor's scale is whole).
dev() { echo $(($1 * scale)); }

# --- the window, cut out --------------------------------------------------------------------------
# The window on black, and on white, and how much of the desktop it covers: wholly where
# the two pictures agree, less by as much as they differ (the rounded corners, the edge).
two_shots() { # name
  desktop_shows 0
  desk_shot "$1-black.png"
  desktop_colour '#ffffff'
  desktop_shows 255
  desk_shot "$1-white.png"
  desktop_colour '#000000'
  /usr/bin/convert "$1-black.png" "$1-white.png" -alpha off -compose difference -composite \
    -negate -channel G -separate +channel "$1-alpha.png"
}
# The window's place: "X Y" of its frame (FRAME_W by FRAME_H device pixels) in the desktop,
# centred on the area it covers, which at scale 2 leaves the frame's outermost device
# pixel clear; nothing where no area of about that size is covered.
window_at() { # alpha picture, frame w h
  /usr/bin/convert "$1" -threshold 0 -define connected-components:verbose=true \
    -connected-components 4 null: |
    awk -v w="$2" -v h="$3" 'NR > 1 && $NF ~ /255/ {
        split($2, b, /[x+]/)
        if (b[1] <= w && b[1] >= w - 2 && b[2] <= h && b[2] >= h - 2) {
          print b[3] - int((w - b[1]) / 2), b[4] - int((h - b[2]) / 2); exit } }'
}
# The window as the desktop shows it, as a picture with its transparency: the colours of the
# picture on black, divided by how much the window covers. Within its edge and corners the
# window covers the desktop wholly, or it changed between the two pictures.
cut_window() { # name, x y w h (device pixels), picture
  local area="${4}x$5+$2+$3" inset uncovered
  inset=$(dev 16)
  uncovered=$(/usr/bin/convert "$1-alpha.png" -crop "$(($4 - 2 * inset))x$(($5 - 2 * inset))+$(($2 + inset))+$(($3 + inset))" \
    +repage -negate -threshold 0 -format '%[fx:int(w*h*mean)]' info:) || return 1
  [ "$uncovered" = 0 ] || fail "$uncovered pixels of the window changed between its pictures on black and on white (see $work/$1-alpha.png)"
  /usr/bin/convert "$1-alpha.png" -crop "$area" +repage "$1-coverage.png" &&
    /usr/bin/convert "$1-black.png" -alpha off -crop "$area" +repage "$1-coverage.png" \
      -fx 'v == 0 ? 0 : min(1, u / v)' "$1-coverage.png" -compose CopyOpacity -composite \
      -strip -define png:exclude-chunks=date,time "$6" >/dev/null
}

# The title bar as adwaita draws it for the active window, in the cut picture: the top
# corners rounded (the desktop shows through the corner pixel), and the close button at
# the right end of the bar, where the settings portal's layout puts it, drawn dark (an
# inactive window's is grey).
check_adwaita() { # picture
  local corner ink
  corner=$(/usr/bin/convert "$1" -alpha extract -crop "1x1+$(dev 1)+$(dev 1)" -format '%[fx:int(255*u)]' info:)
  [ "$corner" -lt 128 ] ||
    fail "the title bar's corners are square: not adwaita's decoration (see $work/$1); has Qt's Wayland platform its adwaita decoration?"
  ink=$(/usr/bin/convert "$1" -alpha off -crop "$(dev 36)x$(dev 30)+$(($(/usr/bin/convert "$1" -format %w info:) - $(dev 40)))+$(dev 4)" \
    -colorspace Gray -threshold 40% -negate -format '%[fx:int(w*h*mean)]' info:)
  [ "$ink" -gt 0 ] || fail "no close button of the active window on the title bar (see $work/$1)"
}

# A GNOME session's environment: Qt picks the decoration it would use there.
gnome_session=(XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland)
for scale in 1 2; do
  name=scale-$scale
  picture=$([ "$scale" = 1 ] && echo screenshot.png || echo "screenshot-${scale}x.png")
  echo "== GNOME Shell, monitor scale $scale"
  start_shell "$scale"
  rm -f pose.out
  env QT_QPA_PLATFORM=wayland "${gnome_session[@]}" "$pose" "$SEED" "$CLICKS" "$SECONDS_ON_CLOCK" \
    >pose.out 2>"pose-$scale.log" &
  pose_pid=$!
  pids+=("$pose_pid")
  for _ in $(seq 300); do
    grep -qx ready pose.out && break
    kill -0 "$pose_pid" 2>/dev/null || fail "pazuno-pose ended (see $work/pose-$scale.log)"
    sleep 0.1
  done
  grep -qx ready pose.out || fail "pazuno-pose did not pose its game (see $work/pose-$scale.log)"
  read -r _ frame_w frame_h focus _ < <(shell_windows Pazuno)
  [ -n "${frame_w:-}" ] || fail "no window of the game among the shell's"
  two_shots "$name"
  # GNOME Shell 48 gives the sizes in logical pixels.
  frame_w=$(dev "$frame_w") frame_h=$(dev "$frame_h")
  place=$(window_at "$name-alpha.png" "$frame_w" "$frame_h")
  [ -n "$place" ] || fail "no window of ${frame_w}x$frame_h in the picture (see $work/$name-alpha.png)"
  read -r x y <<<"$place"
  echo "window ${frame_w}x$frame_h at $x,$y (device pixels)"
  # The title bar as the player's active window has it: GNOME Shell 48 may leave a window
  # started without an activation token unfocused; a click on its title bar, away from
  # the title and the button, focuses it.
  if [ "$focus" != 1 ]; then
    pointer move "$(awk -v x="$x" -v y="$y" -v w="$frame_w" -v s="$scale" \
      'BEGIN { printf "%.2f %.2f", (x + w / 5) / s, y / s + 12 }')"
    pointer click
    for _ in $(seq 50); do
      read -r _ _ _ focus _ < <(shell_windows Pazuno)
      [ "$focus" = 1 ] && break
      sleep 0.1
    done
    [ "$focus" = 1 ] || fail "the game's window is not focused"
    sleep 0.5
    two_shots "$name"
    [ "$(window_at "$name-alpha.png" "$frame_w" "$frame_h")" = "$place" ] || fail "the window moved"
  fi
  cut_window "$name" "$x" "$y" "$frame_w" "$frame_h" "$picture" || fail "cannot cut the window out"
  check_adwaita "$picture"
  echo "$picture: $(/usr/bin/convert "$picture" -format '%wx%h' info:)"
  kill "$pose_pid"
  wait "$pose_pid" 2>/dev/null
  stop_shell
done
