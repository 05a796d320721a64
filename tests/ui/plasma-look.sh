#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game as a KDE Plasma user sees it: Plasma's platform theme, which brings Plasma's
# colours and the Breeze style, in a real X server with a window manager. A game is posed
# to its end (the board of a fixed seed, every figure clicked), then, beside Qt's own look:
#  - Plasma's colours fill the window and the Breeze style draws its menu bar;
#  - the window keeps its designed size below the menu bar;
#  - the board is the board tool's picture pixel for pixel: no theme reaches into it;
#  - "おめでとう！！！！！" and the final time are seen whole.
#   plasma-look.sh POSE_TOOL BOARD_TOOL QT_PLUGIN_DIR WORK_DIR
set -uo pipefail
pose_tool=$1
board_tool=$2
qt_plugins=$3
work=$4
for tool in Xvfb openbox xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for plugin in platformthemes/KDEPlasmaPlatformTheme6.so styles/breeze6.so; do
  [ -f "$qt_plugins/$plugin" ] || {
    echo "SKIP: no $plugin for this Qt: Plasma's theme and the Breeze style for Qt 6 come" \
      "with Plasma 6 (Debian 13 on); Debian 12 has them for Qt 5 alone"
    exit 77
  }
done
# shellcheck source=board-on-screen.sh
. "$(dirname "$0")/board-on-screen.sh" || exit 1
# shellcheck source=x-display.sh
. "$(dirname "$0")/x-display.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

start_x_display 1280x800
unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

readonly SEED=20261215
# Breeze's window colour in Plasma's default colours, and Qt's own (Fusion's).
readonly PLASMA_WINDOW=EFF0F1 QT_WINDOW=EFEFEF

# The posed game's window, alone, in NAME.png; sets width, height and menu_h.
width=0 height=0 menu_h=0
pose() { # name, environment settings...
  local name=$1 line window pid
  shift
  mkfifo "$name.out" || fail "cannot make a pipe"
  env "$@" "$pose_tool" "$SEED" 100 2 >"$name.out" 2>"$name.log" &
  pid=$!
  pids+=("$pid")
  read -r -t 120 line <"$name.out"
  [ "$line" = ready ] || fail "the game was not posed (see $work/$name.log)"
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^Pazuno$' | head -n1)
  [ -n "$window" ] || fail "no window"
  /usr/bin/import -window "$window" "$name.png" || fail "no screenshot"
  kill "$pid"
  read -r width height < <(/usr/bin/convert "$name.png" -format '%w %h' info:)
  menu_h=$((height - CLIENT_H))
  echo "$name: window ${width}x$height, menu bar $menu_h"
}
# The colour of the window's own background, below the labels at its right edge.
window_colour() { # shot
  /usr/bin/convert "$1" -format "%[hex:p{$((width - 4)),$((height - 4))}]" info: | cut -c1-6
}

pose qt
qt_menu_h=$menu_h
qt_colour=$(window_colour qt.png)
pose plasma QT_QPA_PLATFORMTHEME=kde
plasma_colour=$(window_colour plasma.png)
echo "window colour: #$plasma_colour with Plasma's theme, #$qt_colour with Qt's own"
[ "$qt_colour" = "$QT_WINDOW" ] || fail "Qt's own look has window colour #$qt_colour, not #$QT_WINDOW"
[ "$plasma_colour" = "$PLASMA_WINDOW" ] ||
  fail "the window is #$plasma_colour, not Plasma's #$PLASMA_WINDOW: Plasma's theme is not in use"
# Breeze gives the menu bar room of its own around the entries.
[ "$menu_h" -gt "$qt_menu_h" ] ||
  fail "the menu bar is $menu_h high, as in Qt's own style ($qt_menu_h): Breeze is not in use"
if [ -n "$label_face" ] && [ "$width" -ne "$CLIENT_W" ]; then
  fail "the window is $width wide, not $CLIENT_W, with $label_face installed"
fi
diff=$(board_difference plasma.png "$SEED") || { echo "$diff"; exit 1; }
echo "$diff pixels of the board differ from the board tool's picture"
[ "$diff" -eq 0 ] || fail "the board is not the board tool's picture (see $work/plasma.png)"
congratulation_whole plasma.png || fail "no whole おめでとう！！！！！ (see $work/plasma.png)"
echo "おめでとう！！！！！ seen whole"
check_text_inside plasma.png "$TIME_Y" "final time"
echo "PASS"
