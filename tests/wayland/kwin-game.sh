#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game on KDE Plasma's compositor: KWin on its virtual (headless) backend, the game
# on Qt's Wayland platform in a Plasma session's environment, clicks through KWin's fake
# input, the window's place from KWin's scripting.
#  - Where KWin offers its screenshot interface (KWin 5, which composites with OpenGL on
#    the software renderer), at output scales 1 and 2, as on sway: the window names its
#    desktop entry; GAME > スタート fills the board, which is the board tool's picture pixel
#    for pixel; a whole game with wrong clicks; "おめでとう！！！！！" seen whole.
#  - Where it gives no picture (KWin 6 without a GPU composites with QPainter and takes no
#    screenshots), the window is read as a screen reader reads it, through the
#    accessibility bus: the status and elapsed-time labels say what the game is at; the
#    seed is found by clicking the first figures of the boards of the seconds around the
#    Start; then a whole game with wrong clicks, the status read after every click; the
#    elapsed time counts during the game and stops at its end.
#  Both: the window keeps its designed size and its texts stand inside it; the About box
#  opens from the menu, shows the game's name and version, and its OK closes it; closing
#  the window ends the game with exit code 0.
#   kwin-game.sh PAZUNO BOARD_TOOL FAKE_POINTER KWIN_PROBE ATSPI_READER DESKTOP_ENTRY WORK_DIR
set -uo pipefail
game=$1
board_tool=$2
pointer_client=$3
kwin_probe=$4
atspi_reader=$5
desktop_entry=$6
work=$7
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=compositor-game.sh
. "$here/compositor-game.sh" || exit 1
become_player "$0" "$@"

for tool in kwin_wayland dbus-run-session dbus-send /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# KWin, the game, the accessibility bus and the helpers share a D-Bus session of their own,
# as they do in a desktop session.
if [ -z "${PAZUNO_KWIN_SESSION:-}" ]; then
  exec dbus-run-session -- env PAZUNO_KWIN_SESSION=1 bash "$0" "$@"
fi
# shellcheck source=../ui/board-on-screen.sh
. "$here/../ui/board-on-screen.sh" || exit 1
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
own_runtime

# --- the compositor and its helpers -------------------------------------------------------------
# The installed KWin carries a file capability (to raise its own limits) that a container's
# bounding set may lack, and then it cannot be started at all; a plain copy runs.
cp "$(command -v kwin_wayland)" kwin_wayland || fail "cannot copy kwin_wayland"
kwin_version=$(./kwin_wayland --version 2>/dev/null | awk '{ print $2 }')
echo "KWin $kwin_version"
# A Plasma session's environment: Qt picks Plasma's platform theme (and so the Breeze style)
# where it is installed.
plasma_session=(XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true "KDE_SESSION_VERSION=${kwin_version%%.*}")

start_kwin() { # scale
  # No permission checks: a test's own clients may use fake input and screenshots, which
  # KWin otherwise grants only to programs its desktop files name.
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 ./kwin_wayland \
    --virtual --width 1280 --height 800 --scale "$1" --socket pazuno-kwin \
    --no-lockscreen --no-global-shortcuts --no-kactivities >"kwin-$1.log" 2>&1 &
  kwin_pid=$!
  pids+=("$kwin_pid")
  export WAYLAND_DISPLAY=pazuno-kwin
  for _ in $(seq 300); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && on_bus org.kde.KWin && break
    kill -0 "$kwin_pid" 2>/dev/null || fail "KWin ended (see $work/kwin-$1.log)"
    sleep 0.1
  done
  on_bus org.kde.KWin || fail "KWin did not start (see $work/kwin-$1.log)"
  start_helper POINTER "$pointer_client"
  pointer extent 1280 800
}
stop_kwin() {
  stop_helper POINTER
  kill "$kwin_pid"
  wait "$kwin_pid" 2>/dev/null
  return 0
}
on_bus() { # name
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# KWin takes pictures where it composites with OpenGL (KWin 5 does on the software
# renderer). KWin 6.3 without a GPU has no screenshot interface at all; KWin 6.7 offers it
# but cancels every capture while it composites with QPainter, so a small one is tried.
has_screenshots() {
  dbus-send --session --print-reply --dest=org.kde.KWin /org/kde/KWin/ScreenShot2 \
    org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q CaptureArea || return 1
  (ask PROBE shot 0 0 8 8 "$work/first-shot.png") >/dev/null 2>&1
}

# --- the windows, as KWin has them ------------------------------------------------------------
start_helper PROBE "$kwin_probe"
start_helper READER "$atspi_reader"
# KWin's windows of the game: "X Y W H APP_ID CAPTION", client areas in the desktop.
game_windows() {
  ask PROBE windows | awk -v pid="$game_pid" '$1 == pid {
      caption = $0
      for (i = 1; i <= 11; i++) sub(/^[^ ]* /, "", caption)
      print $2, $3, $4, $5, $11, caption
    }'
}
window_place() { game_windows | awk '$6 == "Pazuno" { print $1, $2, $3, $4, $5 }'; }
ask_to_close() { ask PROBE close "$game_pid" >/dev/null; }
shot() { park_pointer && ask PROBE shot "$win_x" "$win_y" "$win_w" "$win_h" "$PWD/$1"; }

# The window at its designed size: with the labels' own face the status texts fit the
# column right of the board.
check_window_size() {
  echo "client area ${win_w}x$((win_h - menu_h)) below a menu bar of $menu_h"
  if [ -n "$label_face" ] && [ "$win_w" -ne "$CLIENT_W" ]; then
    fail "the window is $win_w wide, not $CLIENT_W, with $label_face installed"
  fi
}

# --- the windows, as a screen reader has them ---------------------------------------------------
# The game's objects, "ROLE<TAB>X Y W H<TAB>NAME<TAB>WINDOW": the place in the own pixels of
# the window they stand in, the window named by its title. The game knows each of its
# windows' places only relative to the window itself; KWin knows where it put them.
read_window() {
  ask READER read "$game_pid" | awk -F'\t' -v OFS='\t' '
    { split($3, box, " ") }
    $1 == 1 { ox = box[1]; oy = box[2]; window = $4 }
    $1 >= 1 { sub(/ +$/, "", $4); print $2, (box[1] - ox) " " (box[2] - oy) " " box[3] " " box[4], $4, window }'
}
# The middle of the first object of ROLE named NAME that has a size: "X Y WINDOW", in the
# pixels of its window.
middle_of() { # role, name
  read_window | awk -F'\t' -v role="$1" -v name="$2" '
    $1 == role && $3 == name { split($2, b, " "); if (b[3] > 0 && b[4] > 0) {
      printf "%d %d %s\n", b[1] + b[3] / 2, b[2] + b[4] / 2, $4; exit } }'
}
# The text of the label standing at Y below the menu bar (TIME_Y, STATUS_Y).
label_text() { # y
  read_window | awk -F'\t' -v y="$((menu_h + $1))" '
    $1 == "label" && $4 == "Pazuno" { split($2, b, " ")
      if (b[2] >= y - 4 && b[2] <= y + 4) { print $3; exit } }'
}
# Waits up to SECONDS for the label at Y to read TEXT (a regular expression, whole).
label_becomes() { # y, text, seconds
  local deadline=$((SECONDS + $3))
  seen_text=
  while :; do
    seen_text=$(label_text "$1")
    [[ "$seen_text" =~ ^$2$ ]] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# The labels' texts stand inside the window, with room to spare on their right.
check_labels_inside() {
  read_window | awk -F'\t' -v w="$win_w" -v x0="$COLUMN_X" '
    $1 == "label" && $4 == "Pazuno" { split($2, b, " ")
      if (b[1] >= x0 && b[3] > 0) { print "label \"" $3 "\" from " b[1] " to " b[1] + b[3] - 1 " of " w
        if (b[1] + b[3] > w - 2) bad = 1 } }
    END { exit bad }' || fail "a label runs into the window's edge"
}
asked_text() { # number asked, 101 once won
  if [ "$1" -gt 100 ]; then echo 'おめでとう！！！！！'; else echo "$1番をクリック！"; fi
}
click_at() { # x y in window pixels
  pointer move "$(at "$1" "$2")"
  pointer click
}
click_object() { # role, name
  local middle x y window place
  for _ in $(seq 100); do
    middle=$(middle_of "$1" "$2")
    [ -n "$middle" ] && break
    sleep 0.1
  done
  [ -n "$middle" ] || fail "no $1 '$2' to be read"
  read -r x y window <<<"$middle"
  if [ "$window" = Pazuno ]; then
    click_at "$x" "$y"
  else
    place=$(game_windows | awk -v title="$window" '$6 == title { print $1 + '"$x"', $2 + '"$y"'; exit }')
    [ -n "$place" ] || fail "KWin has no window '$window' for its $1 '$2'"
    pointer move "$place"
    pointer click
  fi
}

# --- the About box ------------------------------------------------------------------------------
# The About box's labels, as read into about.txt, whose text matches PATTERN.
about_label() { # pattern
  awk -F'\t' -v pattern="$1" '$1 == "label" && $4 == "情報" && $3 ~ pattern { print $3 }' about.txt
}
# ﾍﾙﾌﾟ > バージョン情報 opens it; it names the game and its version; OK closes it.
check_about_box() { # name for the screenshot
  click_object "menu item" "ﾍﾙﾌﾟ"
  click_object "menu item" "バージョン情報"
  local box= version
  for _ in $(seq 100); do
    box=$(game_windows | awk '$6 == "情報" { print $1, $2, $3, $4 }')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no About box (情報) among KWin's windows"
  echo "About box at $box"
  read_window >about.txt
  version=$(about_label '^Version ' | sed 's/^Version //')
  [ -n "$(about_label '^Pazuno$')" ] && [ -n "$version" ] ||
    fail "the About box names no game or version (see $work/about.txt)"
  echo "About box: Pazuno, version $version"
  if [ -n "$pictures" ]; then
    local bx by bw bh
    read -r bx by bw bh <<<"$box"
    park_pointer && ask PROBE shot "$bx" "$by" "$bw" "$bh" "$PWD/$1-about.png"
    [ "$(/usr/bin/convert "$1-about.png" -format %k info:)" -gt 2 ] ||
      fail "the About box shows nothing (see $work/$1-about.png)"
  fi
  click_object "push button" "OK"
  for _ in $(seq 100); do
    [ -z "$(game_windows | awk '$6 == "情報"')" ] && break
    sleep 0.1
  done
  [ -z "$(game_windows | awk '$6 == "情報"')" ] || fail "OK did not close the About box"
  echo "About box closed by OK"
}

# --- a game read through the accessibility bus -----------------------------------------------------
board_click() { click_at "$((BOARD_X + $1))" "$((menu_h + $2))"; }
# The status reads what the game must ask for after a click.
expect_asked() { # number asked
  label_becomes "$STATUS_Y" "$(asked_text "$1")" 10 ||
    fail "after a click the status reads '$seen_text', not '$(asked_text "$1")'"
}

# The board's seed: of the seconds around the Start, the one whose figures 1, 2 and 3 the
# game takes in turn. A board of another second misses on its first clicks, and the game
# asks for 1 again.
find_seed_by_clicks() { # first second, last second
  local candidate n x y
  for candidate in $(seq "$1" "$2"); do
    clicks_in_order "$candidate" "edges-$candidate.txt" >"clicks-$candidate.txt"
    for n in 1 2 3; do
      read -r x y < <(sed -n "${n}p" "clicks-$candidate.txt")
      board_click "$x" "$y"
      label_becomes "$STATUS_Y" "$(asked_text $((n + 1)))" 3 || break
    done
    if [ "$n" -eq 3 ] && [ "$seen_text" = "$(asked_text 4)" ]; then
      seed=$candidate
      return 0
    fi
    echo "seed $candidate: click on figure $n answered by '$seen_text'"
    label_becomes "$STATUS_Y" "$(asked_text 1)" 5 || fail "a wrong seed's clicks left the status at '$seen_text'"
  done
  return 1
}

elapsed_seconds() { label_text "$TIME_Y" | sed -n 's/^\([0-9][0-9]*\)秒 経過$/\1/p'; }

read_game() {
  local first last started ended now
  click_object "menu item" "GAME"
  first=$(date +%s)
  click_object "menu item" "スタート"
  # Play has begun once the elapsed time is shown.
  label_becomes "$TIME_Y" '[0-9]+秒 経過' 60 || fail "no elapsed time: play did not begin"
  last=$(date +%s)
  label_becomes "$STATUS_Y" "$(asked_text 1)" 1 || fail "the status reads '$seen_text' at the start"
  started=$(elapsed_seconds)
  echo "play begun: status '$(label_text "$STATUS_Y")', time '$(label_text "$TIME_Y")'"
  find_seed_by_clicks "$first" "$last" || fail "the board is none of seeds $first..$last"
  echo "seed $seed: figures 1, 2 and 3 taken"
  play_list "clicks-$seed.txt" >reader-play.txt
  # Figures 1 to 3 are clicked: on from the click after the one that made the game ask for 4.
  local from
  from=$(awk '$4 == 4 { print NR + 1; exit }' reader-play.txt)
  play reader-play.txt "$from" '$' expect_asked
  echo "おめでとう！！！！！ read after $(($(wc -l <reader-play.txt) - from + 1)) clicks, each answered"
  check_labels_inside
  ended=$(elapsed_seconds)
  [ -n "$ended" ] && [ "$ended" -gt "$started" ] ||
    fail "the elapsed time went from '$started' to '$ended' over a whole game"
  sleep 2.5
  now=$(elapsed_seconds)
  [ "$now" = "$ended" ] || fail "the elapsed time goes on after the game: $ended, then $now"
  echo "elapsed time from $started to $ended s, stopped at the end"
}

# --- the games ------------------------------------------------------------------------------------
ask READER enable >/dev/null
start_kwin 1
pictures=
has_screenshots && pictures=1
if [ -n "$pictures" ]; then
  for factor in 1 2; do
    started=$SECONDS
    scale=$factor
    name=scale-$scale
    echo "== KWin $kwin_version, output scale $scale: seen in screenshots"
    [ "$scale" = 1 ] || { stop_kwin; start_kwin "$scale"; }
    launch_game "$name" "${plasma_session[@]}"
    check_window_size
    start_board "$name"
    play_list "$name-clicks.txt" >"$name-play.txt"
    play "$name-play.txt" 1 '$'
    expect_congratulation "$name"
    check_about_box "$name"
    close_game
    echo "scale $scale: $((SECONDS - started)) s"
  done
else
  started=$SECONDS
  gpu="a GPU at /dev/dri"
  [ -e /dev/dri ] || gpu="no GPU (no /dev/dri)"
  echo "== KWin $kwin_version: no screenshots here ($gpu; KWin 6 composites with" \
    "OpenGL only on a GPU); the window read through the accessibility bus"
  launch_game reader "${plasma_session[@]}"
  check_window_size
  read_game
  check_about_box reader
  close_game
  echo "a game read: $((SECONDS - started)) s"
fi
pass_after "$([ -n "$pictures" ] && echo 2 || echo 1)"
