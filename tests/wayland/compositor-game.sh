# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A whole game on a Wayland compositor, the parts every compositor's test shares: running
# as an ordinary user, the pointer and the game's window, the Start, the clicks of a game
# with mistakes and the end. Sourced by the compositor's own test, which sets
#   game board_tool desktop_entry work   the programs, the desktop entry, its folder
#   game_pid                             (set here, by launch_game)
# and defines:
#   window_place      one line "X Y W H APP_ID" for the game's window: its client area in
#                     the desktop (logical pixels), without the compositor's frame; nothing
#                     while there is no such window; "stuck: REASON" when it will not settle
#   shot FILE         the window's client area as a picture (where there are pictures)
#   ask_to_close      asks the game's window to close, as its close button does
# tests/ui/board-on-screen.sh is sourced with it; `fail` is defined here.

fail() { echo "FAIL: $*"; exit 1; }

# Compositors refuse root, or run badly as root. Started as root, the test makes a system
# user of its own and runs again as that user, from copies of the programs in a folder
# the user may read (the build tree may lie in root's home); what it wrote is copied back
# to the work folder. Call as: become_player "$0" "$@" (the work folder last); it returns
# only when not root.
readonly PLAYER=pazuno-player
become_player() { # test script, its arguments: files, then the work folder
  [ "$(id -u)" -eq 0 ] || return 0
  local script=$1
  shift
  local tool
  for tool in setpriv useradd; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
      { echo "SKIP: $tool is not installed"; exit 77; }
  done
  if ! id "$PLAYER" >/dev/null 2>&1; then
    PATH=$PATH:/usr/sbin useradd --system --user-group --no-create-home \
      --home-dir /nonexistent --shell /usr/sbin/nologin "$PLAYER" || fail "cannot make user $PLAYER"
  fi
  local stage here
  here=$(cd "$(dirname "$script")" && pwd)
  stage=$(mktemp -d /tmp/pazuno-wayland.XXXXXX) || exit 1
  # shellcheck disable=SC2064 # the folder is known now
  trap "rm -rf '$stage'" EXIT
  mkdir -p "$stage/bin" "$stage/tests/ui" "$stage/tests/wayland" "$stage/home" || exit 1
  cp "$here"/*.sh "$stage/tests/wayland/" && cp "$here/../ui/board-on-screen.sh" "$stage/tests/ui/" ||
    fail "cannot copy the test to $stage"
  local args=() work=${*: -1} arg
  for arg in "${@:1:$#-1}"; do
    cp "$arg" "$stage/bin/" || fail "cannot copy $arg to $stage"
    args+=("$stage/bin/$(basename "$arg")")
  done
  chmod -R a+rX "$stage" && chown "$PLAYER:" "$stage/home" || exit 1
  # Its messages name the files where they are kept.
  setpriv --reuid="$PLAYER" --regid="$PLAYER" --init-groups \
    env -i PATH="$PATH" HOME="$stage/home" LANG=C.UTF-8 \
    bash "$stage/tests/wayland/$(basename "$script")" "${args[@]}" "$stage/home/run" 2>&1 |
    sed -u "s|$stage/home/run|$work|g"
  local status=${PIPESTATUS[0]}
  rm -rf "$work" && mkdir -p "$work" && cp -r "$stage/home/run/." "$work/" 2>/dev/null
  echo "(ran as $PLAYER)"
  exit "$status"
}

pids=()
runtime=
# Last started, first ended: the compositor outlives its clients.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  [ -n "$runtime" ] && rm -rf "$runtime"
}
trap cleanup EXIT

# A runtime folder of the test's own: the compositor's sockets are the only ones there.
# Under /tmp, as a socket's path must be short.
own_runtime() {
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/pazuno-wayland-runtime.XXXXXX") || exit 1
  export XDG_RUNTIME_DIR=$runtime
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
    QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
}

# --- helpers that answer commands ---------------------------------------------------------------
# A program started with start_helper NAME COMMAND... reads commands on its standard input
# and ends each answer with "ok", or answers "error: ...". It talks through two pipes of
# its own, held open here for the whole run.
declare -A helper_in helper_out helper_pid
# A helper gone: writing to it fails, and the test says so, rather than dying of the signal.
trap '' PIPE
start_helper() { # name, command...
  local name=$1 in out
  shift
  mkfifo "$work/$name.in" "$work/$name.out" || fail "cannot make pipes for $name"
  "$@" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
  helper_pid[$name]=$!
  exec {in}>"$work/$name.in" {out}<"$work/$name.out"
  helper_in[$name]=$in helper_out[$name]=$out
}
# Ends a helper: its input closed, it ends as at the end of a run; what it held in the
# compositor is let go once it has ended, which is waited for (ten seconds at most).
stop_helper() { # name
  local in=${helper_in[$1]} out=${helper_out[$1]} pid=${helper_pid[$1]}
  exec {in}>&- {out}<&-
  rm -f "$work/$1.in" "$work/$1.out"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}
# One command to a helper; its answer's lines before the "ok" on standard output.
ask() { # helper name, command...
  local name=$1 line
  shift
  printf '%s\n' "$*" >&"${helper_in[$name]}" 2>/dev/null || fail "$name is gone (see $work/$name.log)"
  while IFS= read -r -t 60 line <&"${helper_out[$name]}"; do
    [ "$line" = ok ] && return 0
    [[ "$line" = error:* ]] && fail "$name: '$*': $line"
    printf '%s\n' "$line"
  done
  fail "no answer from $name to '$*' (see $work/$name.log)"
}

# --- the pointer ------------------------------------------------------------------------------
# The compositor's pointer program, started by the test as helper POINTER.
pointer() { ask POINTER "$@" >/dev/null; }
# Out of the way: the compositor draws the pointer into its screenshots.
park_pointer() { pointer move 0 0; }

# --- the window -------------------------------------------------------------------------------
game_pid=
app_id=
win_x=0 win_y=0 win_w=0 win_h=0 # the window without the compositor's frame, in the desktop
width=0 menu_h=0
# The window once the compositor has settled it: a new window is placed more than once.
# A minute at most, however long each look takes.
find_window() {
  local found before=
  local deadline=$((SECONDS + 60))
  for _ in $(seq 300); do
    found=$(window_place)
    [[ $found = stuck:* ]] && fail "${found#stuck: }"
    [ -n "$found" ] && [ "$found" = "$before" ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    before=$found
    sleep 0.2
  done
  [ -n "$found" ] && [ "$found" = "$before" ] || return 1
  read -r win_x win_y win_w win_h app_id <<<"$found"
  width=$(dev "$win_w")
  menu_h=$((win_h - CLIENT_H))
}
# A point of the window, given in its own pixels, in the desktop; a quarter pixel in, so
# that the compositor's arithmetic cannot put it on the pixel before.
# KWin 6 may place a window on a fraction of a pixel.
at() { awk -v x="$win_x" -v y="$win_y" -v dx="$1" -v dy="$2" 'BEGIN { printf "%.2f %.2f", x + dx + 0.25, y + dy + 0.25 }'; }

launch_game() { # name for the log, environment settings...
  local name=$1
  shift
  env QT_QPA_PLATFORM=wayland "$@" "$game" >"game-$name.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  find_window || fail "no window (see $work/game-$name.log)"
  echo "window ${win_w}x$win_h at $win_x,$win_y, menu bar $menu_h"
  # The desktop ties the window to its entry by this name.
  local entry
  entry=$(basename "$desktop_entry" .desktop)
  echo "app_id '$app_id', desktop entry '$entry'"
  [ "$app_id" = "$entry" ] || fail "the window's app_id is not its desktop entry's name"
}

close_game() {
  ask_to_close || fail "cannot close the window"
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
  games_ended=$((games_ended + 1))
}
# Games played to their end and closed. Bash abandons a whole loop at some errors (a
# word where a number belongs in an arithmetic expansion) and goes on after it: the PASS
# comes only once every game the test meant has ended.
games_ended=0
pass_after() { # games the test plays
  [ "$games_ended" -eq "$1" ] || fail "$games_ended of the $1 games ran to their end"
  echo "PASS"
}

# --- a game seen in pictures ----------------------------------------------------------------------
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
  # The menu is open once the board's corner below the bar shows it. A click may be lost
  # (mutter's remote desktop, soon after the shell started): GAME is clicked again while
  # the menu stays closed.
  local corner tries=0
  corner="$(dev 150)x$(dev 30)+0+$(dev "$menu_h")"
  for _ in $(seq 100); do
    tries=$((tries + 1))
    [ $((tries % 20)) -eq 0 ] && pointer move "$(at 25 8)" && pointer click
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

# The clicks of a game with mistakes, one "button x y asked" a line: the button, the point
# in board pixels, and the number the game asks for after the click (101 once the game is
# won), from the clicks on 1 to 100 in order. A wrong figure sets the number asked back by
# three (never below 1), so the three before it are clicked again; a right click and a
# second click on the figure just hit change nothing. Had the game taken any of them
# otherwise, the clicks after it would not reach 100.
play_list() { # clicks in order
  awk '{ x[NR] = $1; y[NR] = $2 }
    END {
      wrong[1] = 50; wrong[12] = 30; wrong[57] = 3; wrong[90] = 99
      right[40] = 41
      again[70] = 1
      for (n = 1; n <= 100; n++) {
        if (n in wrong) {
          back = n > 3 ? n - 3 : 1
          print "left", x[wrong[n]], y[wrong[n]], back
          for (k = back; k < n; k++) print "left", x[k], y[k], k + 1
        }
        if (n in right) print "right", x[right[n]], y[right[n]], n
        if (n in again) print "left", x[n - 1], y[n - 1], n
        print "left", x[n], y[n], n + 1
      }
    }' "$1"
}

# Lines FROM..TO of a play list, clicked on the board where the window now is; after each,
# the test's function named by AFTER (if any) is called with the number asked.
play() { # play list, from, to[, after]
  local button x y asked
  while read -r button x y asked; do
    pointer move "$(at "$((BOARD_X + x))" "$((menu_h + y))")"
    pointer click "$button"
    [ -z "${4:-}" ] || "$4" "$asked"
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
