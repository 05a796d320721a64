#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A start without a display is a failed start: one line on standard error naming the
# display, exit status 1, and no abort (Qt's own way ends in SIGABRT, status 134).
set -uo pipefail
game=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
check() { # what, then the environment to start the game in
  local what=$1; shift
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY "$@" timeout 20 "$game" \
    >"$out/stdout" 2>"$out/stderr"
  local status=$?
  local lines
  lines=$(wc -l <"$out/stderr")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q '^pazuno: .*display' "$out/stderr"; then
    echo "FAIL ($what): exit status $status, $lines lines on standard error:"
    cat "$out/stderr"
    fail=1
  else
    echo "ok ($what): $(cat "$out/stderr")"
  fi
}
check "no DISPLAY set"
# A display number no X server listens on (X sockets are /tmp/.X11-unix/X<n>).
n=917
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
check "a display nobody serves" DISPLAY=":$n" XDG_RUNTIME_DIR="$out"
exit $fail
