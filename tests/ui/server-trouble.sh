#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game under Xvfb against a private sound server in trouble, as a player meets
# it: the clicks go through the X server, the status is read off the screen and the
# sounds off the server's null sink.
#   server-trouble.sh PAZUNO_BINARY BOARD_TOOL XPROBE WORK_DIR [SERVER]
# SERVER is pulseaudio (the default) or pipewire, with its session manager and its
# PulseAudio server (tests/ui/sound-server.sh); trouble comes to all of its processes.
# 1. No server: the window comes up, a whole game plays, nothing on standard error.
# 2. Server frozen (SIGSTOP) before the start: the window is up about as soon as with no
#    server; a whole game, each click's status on the screen within 100 ms; after SIGCONT
#    the last clicks are heard.
# 3. Server running, then in the middle of one game: frozen while 40 clicks come over a few
#    seconds, stopped while 300 clicks come, frozen past libpulse's half minute, killed and
#    started again on the same socket. Each time the status keeps up (100 ms), the server
#    holds no pile of our streams once it runs again (at most the one sounding and the one
#    opened ahead), nothing asked for during a freeze is heard when the server wakes (every
#    sound is stale by then), and the sounds are heard again at the next click: after a
#    restart, the first click as soon as the server answers.
set -uo pipefail
game=$(realpath "$1")
board_tool=$(realpath "$2")
probe=$(realpath "$3")
work=$(realpath -m "$4")
kind=${5:-pulseaudio}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=sound-server.sh
. "$here/sound-server.sh" || exit 1
for tool in Xvfb xdotool pactl parec sox /usr/bin/import /usr/bin/convert /usr/bin/compare \
  $(sound_server_tools "$kind"); do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/home" "$work/run" || exit 1
chmod 700 "$work/run"
cd "$work" || exit 1
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  if [ -n "${SOUND_SERVER_GROUP:-}" ]; then
    sound_server_signal CONT
    sound_server_signal TERM
  fi
  wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A screen without a window manager: the window is a child of the root, mapped by the game
# itself, which is what the probe times. The display is numbered away from the low
# numbers other X servers on the machine pick first, which could take its place. Without
# -noreset the server starts afresh whenever its last client leaves, and between two games
# a new one could find nobody listening.
display=
for n in $(seq $((100 + $$ % 400)) $((120 + $$ % 400))); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >xvfb.log 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then
    pids+=("$xvfb")
    display=$n
    break
  fi
  kill "$xvfb" 2>/dev/null
done
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"

# --- the sound server ---------------------------------------------------------------------
answered_ns=
start_server() {
  if ! sound_server_start "$kind" >>server-start.log; then
    cat server-start.log
    echo "SKIP: the $kind server did not start"
    exit 77
  fi
  answered_ns=$(date +%s%N)
}
# Trouble comes to the whole server: each of its processes.
freeze() { sound_server_signal STOP; }
thaw() { sound_server_signal CONT; }
# The socket the game is told of: where the server will listen, before it does.
case $kind in
  pulseaudio) socket=unix:$work/native ;;
  pipewire) socket=unix:$XDG_RUNTIME_DIR/pulse/native ;;
  *) fail "unknown sound server $kind" ;;
esac

# Records the sink's monitor from the moment the recording has begun.
recorder=
record() { # file
  parec -d test.monitor --rate=$SOUND_SERVER_RATE --channels=1 --format=s16le --raw --latency-msec=5 >"$1" &
  recorder=$!
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.02; done
  fail "the recorder gets nothing from the sink"
}
# The same on a server that has just started. Its null sink renders 2 s of silence ahead
# at once when it starts, as nobody asks for less, and once the recorder asks for 5 ms it
# can take back no more than 5 ms of that: for 2 s the recorder gets nothing and a new
# sound is played only after that silence (`pactl list sink-inputs` shows it uncorked with
# its whole 140 ms still buffered and a sink latency of 180-380 ms). A sound card's sink
# takes back its whole buffer. A suspend and resume, once the recorder is listening,
# starts the sink afresh at 5 ms.
record_new_server() { # file
  parec -d test.monitor --rate=$SOUND_SERVER_RATE --channels=1 --format=s16le --raw --latency-msec=5 >"$1" &
  recorder=$!
  for _ in $(seq 100); do
    [ -n "$(pactl list short source-outputs)" ] && break
    sleep 0.02
  done
  pactl suspend-sink test 1 && pactl suspend-sink test 0 || fail "cannot restart the sink"
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.02; done
  fail "the recorder gets nothing from the sink"
}
# Seconds of sound above 1 % of full scale in what was recorded since `record`, once the
# server has had WAIT seconds to play what it holds.
heard() { # file, wait
  sleep "$2"
  kill "$recorder" 2>/dev/null
  wait "$recorder" 2>/dev/null
  sox -t raw -r $SOUND_SERVER_RATE -e signed -b 16 -c 1 "$1" -n silence 1 0 1% reverse silence 1 0 1% \
    reverse stat 2>&1 | awk '/^Length/ { l = $3 } END { print l + 0 }'
}
expect_heard() { # file, what
  local seconds
  seconds=$(heard "$1" 0.4)
  echo "$2: $seconds s heard"
  awk -v s="$seconds" 'BEGIN { exit !(s >= 0.05) }' || fail "$2: nothing heard"
}
# Nothing at all: every sound asked for is older than the game's half second.
expect_silence() { # file, what
  local seconds
  seconds=$(heard "$1" 1)
  echo "$2: $seconds s heard"
  awk -v s="$seconds" 'BEGIN { exit !(s == 0) }' || fail "$2: a stale sound was heard"
}

# Our streams on the server once it runs again: the one sounding and the one opened
# ahead at most, never a pile of them.
expect_no_pile() { # what
  local all running
  sleep 1
  all=$(pactl list short sink-inputs | wc -l)
  running=$(pactl list sink-inputs | grep -c 'Corked: no')
  echo "$1: $all streams on the server, $running of them not corked"
  ((all <= 2 && running <= 1)) || { pactl list sink-inputs; fail "$1: streams pile up on the server"; }
}

# --- the game -------------------------------------------------------------------------------
readonly BOARD_X=16 CLIENT_H=434 COLUMN_X=504 TIME_Y=32 STATUS_Y=72 LABEL_H=17
window= menu_h=0 width=0 game_pid= launch_ms=

launch() { # name
  local line height
  # Into a file: the game keeps the probe's output open.
  "$probe" launch 20000 "$game" >"launch-$1.txt" 2>"game-$1.err" || fail "$1: no window within 20 s"
  read -r _ window launch_ms game_pid <"launch-$1.txt"
  pids+=("$game_pid")
  sleep 0.5
  read -r width height < <(xdotool getwindowgeometry "$window" |
    awk '/Geometry:/ { split($2, g, "x"); print g[1], g[2] }')
  menu_h=$((height - CLIENT_H))
  echo "$1: window up after $launch_ms ms (${width}x$height)"
}

shot() { /usr/bin/import -window "$window" "$1" 2>/dev/null; }
has_ink() { # shot, label y
  local min
  min=$(/usr/bin/convert "$1" -crop "$((width - COLUMN_X))x$LABEL_H+$COLUMN_X+$((menu_h + $2))" +repage \
    -colorspace Gray -threshold 50% -format '%[fx:minima]' info: 2>/dev/null)
  [ "$min" = 0 ]
}

# Start from the menu; the board on the screen is matched against the boards of the
# seconds around the click, as the game seeds from the clock.
seed=
start_game() {
  local first last s best_diff=
  xdotool mousemove --window "$window" 25 8 click 1
  sleep 0.5
  first=$(date +%s)
  xdotool mousemove --window "$window" 55 28 click 1
  for _ in $(seq 40); do
    sleep 0.3
    shot start.png && has_ink start.png "$TIME_Y" && break
  done
  last=$(date +%s)
  has_ink start.png "$TIME_Y" || fail "play did not begin (see $work/start.png)"
  /usr/bin/convert start.png -crop "480x420+$BOARD_X+$menu_h" +repage seen.png
  seed=
  for s in $(seq "$((first - 1))" "$last"); do
    "$board_tool" --seed "$s" --png "board-$s.png" >/dev/null || fail "board tool"
    diff=$(/usr/bin/compare -metric AE -fuzz 25% seen.png "board-$s.png" null: 2>&1 | cut -d' ' -f1)
    if [ -z "$best_diff" ] || awk -v a="$diff" -v b="$best_diff" 'BEGIN { exit !(a < b) }'; then
      seed=$s best_diff=$diff
    fi
  done
  awk -v d="$best_diff" 'BEGIN { exit !(d < 480 * 420 / 5) }' || fail "the board is none of seeds $first..$last"
  # Figure centres in window pixels, in the order of their numbers.
  "$board_tool" --seed "$seed" | awk -v x0="$BOARD_X" -v y0="$menu_h" \
    '$1 == "E" && $3 > 0 { print $3, x0 + $6, y0 + $7 }' | sort -n | cut -d' ' -f2,3 >figures.txt
  [ "$(wc -l <figures.txt)" -eq 100 ] || fail "seed $seed has not 100 figures"
  echo "seed $seed"
}
figure() { sed -n "${1}p" figures.txt; } # number -> "x y"

all_ms=()
# Clicks figures FROM..TO in order, PAUSE ms apart, each waited for on the screen: its
# status must change within 100 ms.
click_run() { # from, to, pause_ms, what
  local n ms late=0 slowest=0
  for ((n = $1; n <= $2; n++)); do
    echo "w $(figure "$n")"
    (($3 > 0)) && echo "s $3 0"
  done | "$probe" clicks "$window" "$COLUMN_X" "$((menu_h + STATUS_Y))" "$((width - COLUMN_X))" \
    "$LABEL_H" 2000 >clicks.out
  while read -r ms; do
    [ "$ms" = timeout ] && ms=2000
    all_ms+=("$ms")
    awk -v m="$ms" 'BEGIN { exit !(m > 100) }' && late=$((late + 1))
    awk -v m="$ms" -v s="$slowest" 'BEGIN { exit !(m > s) }' && slowest=$ms
  done <clicks.out
  echo "$4: figures $1..$2, status on the screen after at most $slowest ms"
  [ "$(wc -l <clicks.out)" -eq $(($2 - $1 + 1)) ] || fail "$4: the probe answered $(wc -l <clicks.out) clicks"
  ((late == 0)) || fail "$4: $late clicks took longer than 100 ms to show"
}
# Clicks the figure of NUMBER COUNT times without waiting.
click_often() { # number, count
  for ((i = 0; i < $2; i++)); do echo "c $(figure "$1")"; done |
    "$probe" clicks "$window" "$COLUMN_X" "$((menu_h + STATUS_Y))" "$((width - COLUMN_X))" "$LABEL_H" 2000
}

end_game() { # name
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  if [ -s "game-$1.err" ]; then
    cat "game-$1.err"
    fail "$1: the game wrote to standard error"
  fi
}

summary() {
  printf '%s\n' "${all_ms[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "click to status on the screen: median %s ms, worst %s ms over %d clicks\n", v[int((NR + 1) / 2)], v[NR], NR }'
}

# --- 1. no server -------------------------------------------------------------------------
export PULSE_SERVER=unix:$work/no-such-socket
launch none
none_ms=$launch_ms
start_game
click_run 1 100 0 "no server"
end_game none
export PULSE_SERVER=$socket

# --- 2. frozen before the start -------------------------------------------------------------
start_server
freeze
launch frozen
frozen_ms=$launch_ms
echo "window up: $none_ms ms with no server, $frozen_ms ms with a frozen one"
awk -v f="$frozen_ms" -v n="$none_ms" 'BEGIN { exit !(f < n + 2000) }' ||
  fail "a frozen server holds the window up"
start_game
click_run 1 90 0 "frozen before the start"
thaw
sleep 0.5
record resumed.raw
click_run 91 100 300 "after SIGCONT"
expect_heard resumed.raw "after SIGCONT"
end_game frozen

# --- 3. trouble in the middle of a game -------------------------------------------------------
launch midgame
start_game
record before.raw
click_run 1 10 300 "server running"
expect_heard before.raw "server running"
# A freeze, the last click over half a second before the wake.
record frozen.raw
freeze
click_run 11 50 60 "server frozen for a few seconds"
sleep 0.6
thaw
expect_silence frozen.raw "waking after a few seconds"
expect_no_pile "after a few seconds' freeze"
record thawed.raw
click_run 51 53 300 "after the freeze"
expect_heard thawed.raw "after the freeze"
# 300 clicks on a figure that is wrong for the number asked: each asks for a sound.
record stopped.raw
freeze
click_often 100 300
sleep 0.6
thaw
expect_silence stopped.raw "waking after the 300 clicks"
expect_no_pile "after 300 clicks on a frozen server"
record after300.raw
click_run 1 3 300 "after the 300 clicks"
expect_heard after300.raw "after the 300 clicks"
# Past libpulse's half minute the game gives up its requests and its connection; what it
# sent before is still read when the server wakes.
record long.raw
freeze
click_run 4 6 300 "server frozen for 35 s"
sleep 35
thaw
expect_silence long.raw "waking after 35 s"
expect_no_pile "after a 35 s freeze"
record afterlong.raw
click_run 7 9 300 "after the 35 s freeze"
expect_heard afterlong.raw "after the 35 s freeze"
# Killed, and started again on the same socket: the first click as soon as the server
# answers and the recorder hears it.
sound_server_signal KILL
wait "$SOUND_SERVER_GROUP" 2>/dev/null
click_run 10 14 100 "server gone"
start_server
record_new_server restarted.raw
echo "first click $((($(date +%s%N) - answered_ns) / 1000000)) ms after the server answered"
click_run 15 15 0 "first click with the server back"
expect_heard restarted.raw "first click with the server back"
click_run 16 100 0 "the rest of the game"
expect_no_pile "at the end of the game"
end_game midgame

summary
echo "PASS"
