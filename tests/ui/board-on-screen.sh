# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The game's window as a player sees it, in screenshots: the board and the texts right of
# it, the board tool's copy of a board to compare and click, and the arithmetic of a
# scale factor. Sourced by the whole-game tests, which set:
#   scale        device pixels per pixel of the window
#   width        the window's width in device pixels (its screenshot's)
#   menu_h       the menu bar's height in the window's own pixels
#   board_tool   the board tool (pazuno-board)
#   work         the folder they work in, named in messages
# and define fail MESSAGE. Screenshots show the window alone, menu bar at the top, and are
# read and written in the current folder.

# The window's layout in its own pixels: the board and the labels right of it.
readonly BOARD_X=16 BOARD_W=480 BOARD_H=420 CLIENT_W=632 CLIENT_H=434
# The face the game prefers for its labels, where it is installed.
label_face=$(fc-list -q IPAPGothic && echo IPAPGothic)
readonly COLUMN_X=504 TIME_Y=32 STATUS_Y=72 LABEL_H=17

# --- arithmetic on the scale factor (awk: the shell has no fractions) ---------------------
scale=1
# Device pixels of a length in the window's own pixels.
dev() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", int(v * s + 0.5) }'; }
# The same, rounded up: a band that must hold a whole row of text.
dev_up() { awk -v v="$1" -v s="$scale" 'BEGIN { d = v * s; printf "%d", (d == int(d)) ? d : int(d) + 1 }'; }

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
# evenly spaced (one em apart in a face with full-width marks, about half that in one that
# sets them proportionally), and stops short of the window's edge.
congratulation_whole() { # shot
  local runs
  runs=$(ink_runs "$1" "$STATUS_Y")
  [ -n "$runs" ] || return 1
  local right
  right=$(tail -n1 <<<"$runs" | cut -d' ' -f2)
  [ "$right" -lt $((width - 1 - $(dev 2))) ] || return 1
  tail -n5 <<<"$runs" | awk -v em="$(dev 16)" -v thin="$(dev_up 3)" '
    { if ($2 - $1 + 1 > thin) bad = 1
      if (NR == 2) step = $1 - prev
      if (NR > 2 && ($1 - prev < step - 2 || $1 - prev > step + 2)) bad = 1
      prev = $1; n++ }
    END { exit (n == 5 && !bad && step >= em / 4 && step <= em + 2) ? 0 : 1 }' || return 1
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

# How many pixels of two pictures differ, beyond the fuzz given: ImageMagick 6 prints the
# count alone, 7 (Debian testing) follows it with its share of the whole in brackets.
pixels_differ() { # picture, picture, compare options...
  local a=$1 b=$2
  shift 2
  /usr/bin/compare -metric AE "$@" "$a" "$b" null: 2>&1 | cut -d' ' -f1
}

# The seed among FIRST..LAST whose board the screen shows: the fewest differing pixels.
find_seed() { # board picture, first, last
  local best= best_diff= seed diff
  for seed in $(seq "$2" "$3"); do
    "$board_tool" --seed "$seed" --png "board-$seed.png" >/dev/null || fail "board tool"
    diff=$(pixels_differ "$1" "board-$seed.png" -fuzz 25%)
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

# Pixels in which the board on the screen differs from the board tool's picture of SEED at
# this scale, device pixel by device pixel: none when the window shows the board at the
# screen's own resolution.
board_difference() { # shot, seed
  local picture="board-$2-at-$scale.png" seen="${1%.png}-board.png" diff
  [ -s "$picture" ] || "$board_tool" --seed "$2" --png "$picture" --scale "$scale" >/dev/null ||
    fail "board tool"
  /usr/bin/convert "$1" -crop "$(dev "$BOARD_W")x$(dev "$BOARD_H")+$(dev "$BOARD_X")+$(dev "$menu_h")" \
    +repage "$seen" || fail "cannot read $1"
  diff=$(pixels_differ "$seen" "$picture")
  [[ "$diff" =~ ^[0-9]+$ ]] || fail "cannot compare $seen with $picture: $diff"
  echo "$diff"
}

# After スタート was chosen in second FIRST: waits until play has begun (the first second is
# shown) over up to TRIES screenshots 0.3 s apart, checks the board's colours and the first
# target, finds the seed among the seconds since FIRST, and writes that seed's clicks and
# circle edges. Sets `seed`. The tests define shot FILE, which grabs the window.
read_started_board() { # start shot, seen board, first second, tries, edge file, click file
  local full= last
  for _ in $(seq "$4"); do
    sleep 0.3
    shot "$1" || continue
    [ -n "$(ink_runs "$1" "$TIME_Y")" ] && full=1 && break
  done
  last=$(date +%s)
  [ -n "$full" ] || fail "play did not begin (see $work/$1)"
  check_board_colours "$1"
  check_text_inside "$1" "$STATUS_Y" "first number asked"
  crop_board "$1" "$2"
  seed=$(find_seed "$2" "$3" "$last") ||
    fail "the board on the screen is none of seeds $3..$last (see $work/$2)"
  echo "seed $seed"
  clicks_in_order "$seed" "$5" >"$6"
  [ "$(wc -l <"$6")" -eq 100 ] || fail "the board of seed $seed has not 100 figures"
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
