#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game in a real X server with a window manager, at scale factors 1, 1.5 and 2:
# the window names its desktop entry and carries its icon in several sizes; GAME >
# スタート fills the board; a whole game is played with the mouse, figure by figure; the
# texts right of the board are seen whole, "おめでとう！！！！！" last; Alt+F4 ends the
# game with exit code 0.
#   real-window.sh PAZUNO_BINARY BOARD_TOOL DESKTOP_ENTRY WORK_DIR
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
for tool in Xvfb openbox xdotool xprop /usr/bin/import /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

# The window's layout in its own pixels: the board and the labels right of it.
readonly BOARD_X=16 BOARD_W=480 BOARD_H=420 CLIENT_H=434
readonly COLUMN_X=504 TIME_Y=32 STATUS_Y=72 LABEL_H=17

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display itself and reports its number on the descriptor. The screen
# has room for the window at twice its size.
exec 3>display.txt
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
openbox >openbox.log 2>&1 &
pids+=($!)
# Openbox is managing the screen once it has published the current desktop.
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done
xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

# --- arithmetic on the scale factor (awk: the shell has no fractions) ---------------------
scale=1
# Device pixels of a length in the window's own pixels.
dev() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", int(v * s + 0.5) }'; }
# The same, rounded up: a band that must hold a whole row of text.
dev_up() { awk -v v="$1" -v s="$scale" 'BEGIN { d = v * s; printf "%d", (d == int(d)) ? d : int(d) + 1 }'; }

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

# --- texts right of the board ---------------------------------------------------------------
# Ink columns of one label's row in a screenshot, as runs "first last" in device pixels
# from the left edge of the window; the row reaches from the column's left edge to the
# window's right edge.
ink_runs() { # shot, label y (window pixels)
  local x y w h
  x=$(dev "$COLUMN_X")
  y=$(dev "$((menu_h + $2))")
  w=$((width - x))
  h=$(dev_up "$LABEL_H")
  # Dark pixels are ink; a column with any of them, averaged into one row, is not black.
  /usr/bin/convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -threshold 50% \
    -negate -scale "${w}x1!" -depth 8 txt:- |
    awk -F'[,:() ]+' -v x0="$x" 'NR > 1 {
        ink = $3 > 0
        if (ink && !open) { first = $1; open = 1 }
        if (!ink && open) { print x0 + first, x0 + $1 - 1; open = 0 }
        last = $1
      }
      END { if (open) print x0 + first, x0 + last }'
}

# A label's text must not run to the window's edge: a text cut by the edge would.
check_text_inside() { # shot, label y, what
  local runs right
  runs=$(ink_runs "$1" "$2")
  [ -n "$runs" ] || fail "$3: no text to be seen (see $work/$1)"
  right=$(tail -n1 <<<"$runs" | cut -d' ' -f2)
  echo "$3: ink from $(head -n1 <<<"$runs" | cut -d' ' -f1) to $right of $width"
  [ "$right" -lt $((width - 1 - $(dev 2))) ] || fail "$3 runs into the window's edge (see $work/$1)"
}

# "おめでとう！！！！！" whole: the text ends in five exclamation marks, five thin strokes
# one em (16 pixels) apart, and stops short of the window's edge.
congratulation_whole() { # shot
  local runs
  runs=$(ink_runs "$1" "$STATUS_Y")
  [ -n "$runs" ] || return 1
  local right
  right=$(tail -n1 <<<"$runs" | cut -d' ' -f2)
  [ "$right" -lt $((width - 1 - $(dev 2))) ] || return 1
  tail -n5 <<<"$runs" | awk -v em="$(dev 16)" -v thin="$(dev_up 3)" -v left="$(dev "$COLUMN_X")" '
    { if ($2 - $1 + 1 > thin) bad = 1
      if (NR > 1 && ($1 - prev < em - 2 || $1 - prev > em + 2)) bad = 1
      prev = $1; n++ }
    END { exit (n == 5 && !bad) ? 0 : 1 }' || return 1
  # and the kana before them.
  [ "$(wc -l <<<"$runs")" -gt 5 ]
}

# --- the board ------------------------------------------------------------------------------
# Gray, white and black on the board: the board is 201600 of its own pixels, the figures
# cover most of it and the gray field the rest.
check_board_colours() { # shot
  local hist area gray white black
  hist=$(/usr/bin/convert "$1" -format %c histogram:info:-) || fail "cannot read $1"
  count() { printf '%s\n' "$hist" | awk -v c="$1" 'index($0, c) { n += $1 } END { print n + 0 }'; }
  area=$(awk -v s="$scale" 'BEGIN { printf "%d", 201600 * s * s }')
  gray=$(count '#808080') white=$(count '#FFFFFF') black=$(count '#000000')
  echo "gray=$gray white=$white black=$black"
  [ "$gray" -gt $((area / 100)) ] && [ "$white" -gt $((area / 10)) ] && [ "$black" -gt $((area / 10)) ] ||
    fail "no board of gray, white and black in the window (see $work/$1)"
}

# The board as drawn, brought back to its own 480 by 420 pixels.
crop_board() { # shot, out
  /usr/bin/convert "$1" -crop "$(dev "$BOARD_W")x$(dev "$BOARD_H")+$(dev "$BOARD_X")+$(dev "$menu_h")" \
    +repage -resize "${BOARD_W}x${BOARD_H}!" "$2"
}

# The seed among FIRST..LAST whose board the screen shows: the fewest differing pixels.
find_seed() { # board picture, first, last
  local best= best_diff= seed diff
  for seed in $(seq "$2" "$3"); do
    "$board_tool" --seed "$seed" --png "board-$seed.png" >/dev/null || fail "board tool"
    diff=$(/usr/bin/compare -metric AE -fuzz 25% "$1" "board-$seed.png" null: 2>&1 | cut -d' ' -f1)
    echo "seed $seed: $diff pixels differ" >&2
    if [ -z "$best" ] || awk -v a="$diff" -v b="$best_diff" 'BEGIN { exit !(a < b) }'; then
      best=$seed best_diff=$diff
    fi
  done
  # A board from another seed differs in more than half its pixels; the right one only
  # where scaling has softened the edges.
  awk -v d="$best_diff" -v n=$((BOARD_W * BOARD_H)) 'BEGIN { exit !(d < n / 5) }' || return 1
  echo "$best"
}

# --- clicks ---------------------------------------------------------------------------------
# The clicks that play a board through, one "x y" a line in board pixels, in order of the
# numbers 1 to 100. Most go to a figure's centre (it lies inside; figures are convex and
# never overlap). Circles of radius 10 and more are clicked on their lowest pixel instead,
# (x, y + r - 1): the last row the circle is drawn on and the last the game counts as
# inside it (distance < r), and below their digits, which stop above it at every size.
# Those edge points are also written to EDGE_FILE, to be looked at on the screen.
clicks_in_order() { # seed, edge file
  "$board_tool" --seed "$1" | awk -v edges="$2" '$1 == "E" && $3 > 0 {
      x = $6; y = $7
      if ($5 == 0 && $4 >= 10) { y += $4 - 1; print x, y > edges }
      print $3, x, y
    }' | sort -n | cut -d' ' -f2,3
}

# Board pixel (x, y) in device pixels of the window (its screenshot): window pixel
# (16 + x, bar + y) carried by the scale factor, as the clicks are.
device_point() { # x y
  awk -v s="$scale" -v x="$((BOARD_X + $1))" -v y="$((menu_h + $2))" \
    'BEGIN { printf "%d %d", int(x * s + 0.5), int(y * s + 0.5) }'
}

# Every edge point is drawn in a figure's white or black, not in the field's gray: the
# player sees the figure where the click lands.
check_edges_seen() { # shot, edge file
  local x y dx dy colour n=0
  while read -r x y; do
    read -r dx dy < <(device_point "$x" "$y")
    colour=$(/usr/bin/convert "$1" -format '%[hex:p{'"$dx,$dy"'}]' info:) || fail "cannot read $1"
    case "${colour:0:6}" in
      FFFFFF | 000000) n=$((n + 1)) ;;
      *) fail "board pixel $x,$y (device $dx,$dy) is #$colour on the screen, not a figure's (see $work/$1)" ;;
    esac
  done <"$2"
  echo "$n circle edges seen in a figure's colour"
  [ "$n" -gt 0 ] || fail "no circle to click on its edge"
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
  window=$(xdotool search --sync --onlyvisible --name '^Pazuno$' | head -n1)
  [ -n "$window" ] || fail "no window"
  sleep 0.5
  measure_window
  echo "window ${width}x$height, menu bar $menu_h"
  check_desktop_ties

  # "GAME" is the first menu-bar entry and "スタート" the first item of its menu, just
  # below the bar.
  xdotool mousemove --window "$window" "$(dev 25)" "$(dev 8)" click 1
  sleep 0.5
  local first last
  first=$(date +%s)
  xdotool mousemove --window "$window" "$(dev 55)" "$(dev 28)" click 1

  # The board is full and play has begun once the first second is shown.
  local full=
  for _ in $(seq 40); do
    sleep 0.3
    shot "start-$scale.png" || continue
    [ -n "$(ink_runs "start-$scale.png" "$TIME_Y")" ] && full=1 && break
  done
  last=$(date +%s)
  [ -n "$full" ] || fail "play did not begin (see $work/start-$scale.png)"
  check_board_colours "start-$scale.png"
  check_text_inside "start-$scale.png" "$STATUS_Y" "first number asked"

  crop_board "start-$scale.png" "seen-$scale.png"
  local seed
  seed=$(find_seed "seen-$scale.png" "$first" "$last") ||
    fail "the board on the screen is none of seeds $first..$last (see $work/seen-$scale.png)"
  echo "seed $seed"

  clicks_in_order "$seed" "edges-$scale.txt" >"clicks-$scale.txt"
  [ "$(wc -l <"clicks-$scale.txt")" -eq 100 ] || fail "the board of seed $seed has not 100 figures"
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

  # Alt+F4 on the active window: openbox asks it to close, as its close button would.
  xdotool windowactivate --sync "$window" key alt+F4
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
}

for factor in 1 1.5 2; do
  started=$SECONDS
  play_game "$factor"
  echo "scale $factor: $((SECONDS - started)) s"
done
echo "PASS"
