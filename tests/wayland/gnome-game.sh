#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game on GNOME Shell, headless: the shell as its own Wayland display server on a
# virtual monitor, the game on Qt's Wayland platform in a GNOME session's environment,
# clicks through mutter's remote-desktop interface, pictures through the shell's
# screenshot interface (pazuno-gnome-remote, over D-Bus).
#  At monitor scales 1 and 2: the shell ties the window to the game's desktop entry (its
#  app_id); GAME > スタート fills the board, which is the board tool's picture at that scale
#  pixel for pixel; a whole game with wrong clicks; "おめでとう！！！！！" seen whole; the
#  About box opens from the menu and its OK closes it; the window has a close button on the
#  title bar Qt draws, and clicking it ends the game with exit code 0.
#   gnome-game.sh PAZUNO BOARD_TOOL GNOME_REMOTE DESKTOP_ENTRY WORK_DIR
set -uo pipefail
game=$1
board_tool=$2
remote_client=$3
desktop_entry=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=compositor-game.sh
. "$here/compositor-game.sh" || exit 1

# shellcheck source=gnome-session.sh
. "$here/gnome-session.sh" || exit 1
enter_session_namespace "$0" "$@"
become_player "$0" "$@"

for tool in gnome-shell dbus-daemon pipewire /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
# shellcheck source=../ui/board-on-screen.sh
. "$here/../ui/board-on-screen.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
own_runtime

start_session
# The shell ties a window to the desktop entry its app_id names, where the entry is
# installed (as a player's own, here) and the program it starts is on the path.
PATH=$(dirname "$game"):$PATH
mkdir -p "$HOME/.local/share/applications" && cp "$desktop_entry" "$HOME/.local/share/applications/" ||
  fail "cannot install the desktop entry"

# --- the window, found in the picture -------------------------------------------------------------
# The shell tells a window's size but not its place. The window's own area is found as the
# board's white field, before a game, at the board's place in it; its size is what the shell
# gives for the game's window without a title bar, as the probe measures.
client_w=0 client_h=0
# The shell's window sizes are in device pixels where mutter lays the monitor out in its
# own pixels (GNOME Shell 43), in logical ones where it lays it out logically (48): this
# many device pixels to each of them, told by the probe's width.
shell_px=1
probe_client_size() {
  env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$game" >game-probe.log 2>&1 &
  local probe=$! found=
  pids+=("$probe")
  for _ in $(seq 100); do
    found=$(shell_windows Pazuno)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no window of the game (see $work/game-probe.log)"
  read -r _ client_w client_h _ <<<"$found"
  shell_px=1
  if [ "$client_w" -ne "$(dev "$CLIENT_W")" ] && [ "$client_w" -eq "$CLIENT_W" ]; then
    shell_px=$scale client_w=$((client_w * scale)) client_h=$((client_h * scale))
    echo "the shell gives windows' sizes in logical pixels"
  fi
  kill "$probe"
  wait "$probe" 2>/dev/null
  for _ in $(seq 100); do [ -z "$(shell_windows Pazuno)" ] && break; sleep 0.1; done
  echo "the window's own area without a title bar: ${client_w}x$client_h device pixels"
}
# The white field of the board: "X Y" of its top-left corner in a desktop picture, nothing
# where there is no white area of the board's size.
white_board() { # desktop picture
  local size cols rows
  size=$(/usr/bin/convert "$1" -format '%w %h' info:) || return 1
  read -r dw dh <<<"$size"
  # Columns with a tall run of white, then the longest run of rows white across those
  # columns (a white title bar above the window's own area is not the board's).
  cols=$(/usr/bin/convert "$1" -fill black +opaque white -colorspace Gray -scale "${dw}x1!" \
    -depth 8 txt:- | awk -F'[,:() ]+' 'NR > 1 && $3 > 100 { if (first == "") first = $1; last = $1 }
      END { if (first != "") print first, last - first + 1 }')
  [ -n "$cols" ] || return 0
  read -r bx bw <<<"$cols"
  [ "$bw" -eq "$(dev "$BOARD_W")" ] || return 0
  rows=$(/usr/bin/convert "$1" -crop "${bw}x$dh+$bx+0" +repage -fill black +opaque white \
    -colorspace Gray -scale "1x$dh!" -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { if ($3 > 250) { if (start == "") start = $2; n = $2 - start + 1
        if (n > best) { best = n; first = start } } else start = "" }
      END { if (best) print first, best }')
  [ -n "$rows" ] || return 0
  read -r by bh <<<"$rows"
  [ "$bh" -eq "$(dev "$BOARD_H")" ] || return 0
  echo "$bx $by"
}
# The game's window in logical pixels, and its app_id.
window_place() {
  local found board id w h focus wm_class
  found=$(shell_windows Pazuno)
  [ -n "$found" ] || return 0
  read -r id w h focus wm_class _ <<<"$found"
  desk_shot place.png >/dev/null || return 0
  board=$(white_board place.png)
  [ -n "$board" ] || return 0
  read -r bx by <<<"$board"
  local cx=$((bx - $(dev "$BOARD_X"))) cy=$((by - client_h + $(dev "$CLIENT_H")))
  # A new window is shown before it is placed and focused. GNOME Shell 43 may list it as
  # focused while it is drawn inactive, and move it when its first popup opens; GNOME
  # Shell 48 leaves a window started without an activation token unfocused. The GAME menu
  # is opened and closed, by a click on it and a second click where it was, once a window
  # and again while it is unfocused or drawn inactive (a click soon after the shell started
  # may be lost); the place is the one after that. Ten tries that did not reach the window
  # are taken for clicks the shell keeps from it: said at once.
  if [ ! -e "menu-opened-$id" ] || [ "$focus" != 1 ] || ! title_active place.png "$cx" "$cy"; then
    local opened
    opened=$(cat "menu-opened-$id" 2>/dev/null) || opened=0
    [ "$opened" -lt 10 ] || {
      echo "stuck: the window stays drawn inactive after $opened clicks on its GAME menu (see $work/place.png)"
      return 0
    }
    echo $((opened + 1)) >"menu-opened-$id"
    local game_menu
    game_menu=$(awk -v x="$cx" -v y="$cy" -v s="$scale" 'BEGIN { printf "%.2f %.2f", x / s + 25, y / s + 8 }')
    pointer move "$game_menu" && pointer click && sleep 1 && pointer move "$game_menu" && pointer click
    sleep 0.5
    return 0
  fi
  awk -v x="$cx" -v y="$cy" -v w="$client_w" -v h="$client_h" -v s="$scale" -v a="$wm_class" \
    'BEGIN { print x / s, y / s, w / s, h / s, a }'
}
# Whether the title bar above a window's own area at CX, CY is drawn as the active
# window's: its right half (buttons, and the title's end) has dark ink, which an inactive
# title bar draws grey.
title_active() { # desktop picture, cx cy (device pixels)
  local band
  band=$(dev 24)
  [ "$3" -ge "$band" ] || return 1
  [ -n "$(ink_along "$1" $(($2 + client_w / 2)) $(($3 - band)) $((client_w / 2)) "$band" x)" ]
}
# The window's place in device pixels of the desktop, as pictures have it.
stage_x() { dev "$win_x"; }
stage_y() { dev "$win_y"; }
# The shell's area pictures take logical pixels, which at scale 2 cannot name an odd
# device pixel: the window is cut from a picture of the whole desktop.
shot() {
  desk_shot "$1.desk.png" &&
    /usr/bin/convert "$1.desk.png" -crop "${client_w}x$client_h+$(stage_x)+$(stage_y)" +repage "$1"
}

# The desktop's own colour, shown where there is no picture on it: not ink.
readonly desktop_colour='#023C88'
# Ink of dark marks within an area of a picture, as runs "first last" along X (or Y), in
# the picture's pixels.
ink_along() { # picture, x y w h, axis x|y
  # The grey value is the third field in both ImageMagick 6's "(v,v,v,a)" and 7's "(v,a)".
  local scale_to="${4}x1!" field=3 origin=$2
  [ "$6" = y ] && scale_to="1x${5}!" origin=$3
  /usr/bin/convert "$1" -crop "${4}x${5}+$2+$3" +repage -fuzz 10% -fill white -opaque "$desktop_colour" \
    -colorspace Gray -threshold 40% -negate \
    -scale "$scale_to" -depth 8 txt:- |
    awk -F'[,:() ]+' -v o="$origin" -v f="$field" -v p="$([ "$6" = y ] && echo 2 || echo 1)" 'NR > 1 {
        ink = $(f) > 0
        if (ink && !open) { first = $(p); open = 1 }
        if (!ink && open) { print o + first, o + $(p) - 1; open = 0 }
        last = $(p)
      }
      END { if (open) print o + first, o + last }'
}
# Clicks the middle of a mark: runs along X merged where they are less than GAP apart, the
# last of them, and its ink along Y.
click_mark() { # picture, x y w h, which: first|last, gap
  local runs first last top bottom
  runs=$(ink_along "$1" "$2" "$3" "$4" "$5" x | awk -v gap="$7" '
    NR == 1 || $1 - l > gap { if (NR > 1) print f, l; f = $1 } { l = $2 } END { if (NR) print f, l }')
  [ -n "$runs" ] || return 1
  if [ "$6" = last ]; then read -r first last < <(tail -n1 <<<"$runs"); else read -r first last <<<"$runs"; fi
  read -r top bottom < <(ink_along "$1" "$first" "$3" "$((last - first + 1))" "$5" y |
    awk 'NR == 1 { f = $1 } { l = $2 } END { print f, l }')
  [ -n "$top" ] || return 1
  mark="columns $first..$last, rows $top..$bottom"
  pointer move "$(awk -v x="$(((first + last) / 2))" -v y="$(((top + bottom) / 2))" -v s="$scale" \
    'BEGIN { printf "%.2f %.2f", x / s, y / s }')"
  pointer click
}
# The title bar's close button, as the decoration draws it: the rightmost mark in the band
# above the window's own area, right of its middle.
ask_to_close() {
  desk_shot "$name-title.png" || return 1
  local band
  # Within the title bar of either decoration (30 pixels for bradient, 38 for adwaita,
  # which has no side border): not the desktop beside it, which may be a picture.
  band=$(dev 28)
  click_mark "$name-title.png" $(($(stage_x) + client_w / 2)) $(($(stage_y) - band)) \
    $((client_w / 2)) "$band" last "$(dev 3)" ||
    fail "no close button on the title bar (see $work/$name-title.png)"
  echo "close button clicked at $mark of the desktop (device pixels)"
}

# --- the About box --------------------------------------------------------------------------------
# ﾍﾙﾌﾟ > バージョン情報 opens it, a window of its own titled 情報, found in the picture as
# the area of its size that changed; its OK, the last mark in its lowest third, closes it.
check_about_box() { # name for the screenshots
  desk_shot "$1-before-about.png"
  pointer move "$(at 68 8)"
  pointer click
  sleep 0.5
  pointer move "$(at 98 28)"
  pointer click
  local box=
  for _ in $(seq 100); do
    # Listed at once, it has a size once drawn.
    box=$(shell_windows 情報 | awk '$2 > 0 && $3 > 0')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no About box (情報) among the shell's windows"
  local area= before= bw bh
  # Of white areas in a picture's connected components, the one nearest the box's size.
  local pick_box='NR > 1 && $NF ~ /255/ {
        split($2, b, /[x+]/); d = (b[1] - w) ^ 2 + (b[2] - h) ^ 2
        if (b[1] > w * 0.85 && b[1] < w * 1.15 && b[2] > h * 0.85 && b[2] < h * 1.15 && (best == "" || d < bd)) {
          best = $2; bd = d } } END { print best }'
  read -r _ bw bh _ <<<"$box"
  bw=$((bw * shell_px)) bh=$((bh * shell_px))
  for _ in $(seq 50); do
    sleep 0.2
    desk_shot "$1-about.png"
    area=$(/usr/bin/convert "$1-before-about.png" "$1-about.png" -compose difference -composite \
      -colorspace Gray -threshold 0 -define connected-components:verbose=true \
      -connected-components 8 null: | awk -v w="$bw" -v h="$bh" "$pick_box")
    # GNOME Shell 48 dims the window behind a modal box: then the box is the bright area
    # of its size, its title bar joined to the rest across the line between them.
    [ -n "$area" ] || area=$(/usr/bin/convert "$1-about.png" -colorspace Gray -threshold 90% -morphology Close Rectangle:1x7 \
      -define connected-components:verbose=true -connected-components 8 null: | awk -v w="$bw" -v h="$bh" "$pick_box")
    [ -n "$area" ] && [ "$area" = "$before" ] && break
    before=$area
  done
  [ -n "$area" ] || fail "no area of the About box's ${bw}x$bh changed (see $work/$1-about.png)"
  echo "About box at $area (device pixels)"
  local w h x y
  IFS='x+' read -r w h x y <<<"$area"
  /usr/bin/convert "$1-about.png" -crop "$area" +repage "$1-about-box.png"
  [ "$(/usr/bin/convert "$1-about-box.png" -format %k info:)" -gt 2 ] ||
    fail "the About box shows nothing (see $work/$1-about-box.png)"
  click_mark "$1-about.png" $((x + w / 2)) $((y + h * 2 / 3)) $((w / 2 - $(dev 4))) $((h / 3 - $(dev 4))) \
    last "$(dev 4)" || fail "no OK in the About box (see $work/$1-about-box.png)"
  echo "OK clicked at $mark"
  for _ in $(seq 100); do [ -z "$(shell_windows 情報)" ] && break; sleep 0.1; done
  [ -z "$(shell_windows 情報)" ] || fail "OK did not close the About box"
  echo "About box closed by OK"
}

# --- the games ----------------------------------------------------------------------------------
# A GNOME session's environment: Qt picks the decoration it would use there.
gnome_session=(XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland)
echo "GNOME Shell $(gnome-shell --version | awk '{ print $3 }')"
for factor in 1 2; do
  started=$SECONDS
  scale=$factor
  name=scale-$scale
  echo "== GNOME Shell, monitor scale $scale"
  start_shell "$scale"
  probe_client_size
  launch_game "$name" "${gnome_session[@]}"
  shell_app_id=$(shell_windows Pazuno | awk '{ print $6 }')
  echo "the shell's application: '$shell_app_id'"
  [ "$shell_app_id" = "$(basename "$desktop_entry")" ] ||
    fail "the shell did not tie the window to its desktop entry"
  start_board "$name"
  play_list "$name-clicks.txt" >"$name-play.txt"
  play "$name-play.txt" 1 '$'
  expect_congratulation "$name"
  check_about_box "$name"
  close_game
  stop_shell
  echo "scale $scale: $((SECONDS - started)) s"
done
pass_after 2
