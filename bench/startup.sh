#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up as the player waits for it: milliseconds from launch until the window is mapped
# on a virtual X server without a window manager, the game beside a bare Qt Widgets window
# with a menu bar and a label, taken in turns in one run so that the machine's moods hit
# both alike; with no sound server, with a private PulseAudio server, and with that server
# frozen. Also the resident memory one second after the start. A benchmark, not a test.
#   bench/startup.sh [RUNS]      (from the source folder, after a build in build/)
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
game=$(realpath build/app/pazuno)
bare=$(realpath build/bench/pazuno-bare-window)
probe=$(realpath build/tests/ui/pazuno-xprobe)
for f in "$game" "$bare" "$probe"; do [ -x "$f" ] || { echo "build $f first"; exit 1; }; done
work=$(mktemp -d)
mkdir -p "$work/run" && chmod 700 "$work/run"
export HOME=$work XDG_RUNTIME_DIR=$work/run
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq $((100 + $$ % 400)) $((120 + $$ % 400))); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -S "/tmp/.X11-unix/X$n" ]; then pids+=("$xvfb") display=$n && break; fi
  kill "$xvfb" 2>/dev/null
done
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

cat >"$work/default.pa" <<EOF
load-module module-native-protocol-unix socket=$work/native auth-anonymous=1
load-module module-null-sink sink_name=test rate=44100 channels=2
set-default-sink test
EOF
pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  >/dev/null 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 100); do PULSE_SERVER=unix:$work/native pactl info >/dev/null 2>&1 && break; sleep 0.05; done

# One start: prints "MS RSS_KIB".
one() { # program
  local line ms pid rss
  line=$("$probe" launch 20000 "$1" 2>/dev/null >"$work/launch.txt"; cat "$work/launch.txt")
  read -r _ _ ms pid <<<"$line"
  sleep 1
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
  echo "$ms ${rss:-0}"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

compare() { # label
  local g=() b=() gr=() br=() i ms rss
  for ((i = 0; i < runs; i++)); do
    read -r ms rss < <(one "$game")
    g+=("$ms") gr+=("$rss")
    read -r ms rss < <(one "$bare")
    b+=("$ms") br+=("$rss")
  done
  local gm bm
  gm=$(printf '%s\n' "${g[@]}" | median)
  bm=$(printf '%s\n' "${b[@]}" | median)
  printf '%-22s game %6.1f ms (%5.1f MiB)   bare window %6.1f ms (%5.1f MiB)   ratio %.2f\n' \
    "$1:" "$gm" "$(printf '%s\n' "${gr[@]}" | median | awk '{ print $1 / 1024 }')" \
    "$bm" "$(printf '%s\n' "${br[@]}" | median | awk '{ print $1 / 1024 }')" \
    "$(awk -v a="$gm" -v b="$bm" 'BEGIN { print a / b }')"
}

echo "window mapped after launch, median of $runs starts each (resident memory after 1 s)"
PULSE_SERVER=unix:$work/no-such-socket compare "no sound server"
PULSE_SERVER=unix:$work/native compare "PulseAudio"
kill -STOP "$server"
PULSE_SERVER=unix:$work/native compare "PulseAudio frozen"
kill -CONT "$server"
