#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/screenshot.png: a game in progress in a real window with its frame, on a
# virtual X display with openbox.
#   tests/ui/make-screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cmake --build "$build" --target pazuno-pose >/dev/null
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done

mkfifo "$work/out"
"$build/tests/ui/pazuno-pose" 20261215 12 3 >"$work/out" 2>/dev/null &
pids+=($!)
read -r line <"$work/out"
[ "$line" = ready ]
window=$(xdotool search --onlyvisible --name '^Pazuno$' | head -n1)
/usr/bin/import -frame -window "$window" "$top/docs/screenshot.png"
echo "wrote $top/docs/screenshot.png"
