#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up as the player waits for it: milliseconds from launch until the window is mapped,
# and until it is painted (its menu bar's texts and its background read back from the
# server's pixels), on a virtual X server without a window manager; the game beside a bare
# Qt Widgets window with a menu bar and a label, taken in turns in one run so that the
# machine's moods hit both alike; with no sound server, with a private PulseAudio server,
# and with that server frozen. Also the resident memory one second after the start. A
# benchmark, not a test.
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

# One start: prints "MAPPED_MS PAINTED_MS RSS_KIB".
one() { # program
  local line mapped painted pid rss
  # Into a file: the program keeps the probe's output open.
  line=$("$probe" painted 20000 "$1" 2>/dev/null >"$work/launch.txt"; cat "$work/launch.txt")
  read -r _ _ mapped painted pid <<<"$line"
  sleep 1
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
  echo "$mapped $painted ${rss:-0}"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { median | awk '{ printf "%.1f", $1 / 1024 }'; }

compare() { # label
  local gm=() gp=() gr=() bm=() bp=() br=() i mapped painted rss
  for ((i = 0; i < runs; i++)); do
    read -r mapped painted rss < <(one "$game")
    gm+=("$mapped") gp+=("$painted") gr+=("$rss")
    read -r mapped painted rss < <(one "$bare")
    bm+=("$mapped") bp+=("$painted") br+=("$rss")
  done
  local a b c d e f
  a=$(printf '%s\n' "${gm[@]}" | median) b=$(printf '%s\n' "${bm[@]}" | median)
  c=$(printf '%s\n' "${gp[@]}" | median) d=$(printf '%s\n' "${bp[@]}" | median)
  e=$(printf '%s\n' "${gr[@]}" | mib) f=$(printf '%s\n' "${br[@]}" | mib)
  printf '%-18s %6.1f %6.1f %5s   %6.1f %6.1f %5s   %5s %5s %5s\n' "$1" \
    "$a" "$b" "$(ratio "$a" "$b")" "$c" "$d" "$(ratio "$c" "$d")" "$e" "$f" "$(ratio "$e" "$f")"
}

echo "median of $runs starts each: ms from launch until the window is mapped, until it is painted;"
echo "resident MiB 1 s after the start (game, bare window, ratio)"
printf '%-18s %6s %6s %5s   %6s %6s %5s   %5s %5s %5s\n' "sound server" \
  mapped bare ratio painted bare ratio MiB bare ratio
PULSE_SERVER=unix:$work/no-such-socket compare "none"
PULSE_SERVER=unix:$work/native compare "PulseAudio"
kill -STOP "$server"
PULSE_SERVER=unix:$work/native compare "PulseAudio frozen"
kill -CONT "$server"
