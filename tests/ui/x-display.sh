# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A virtual X display with a window manager for the tests of the real window, and what
# such a test needs around it: `pids`, the background processes ended when the test ends,
# and fail MESSAGE. The logs go to the current folder.

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Starts Xvfb on a display it picks itself (reported on a descriptor), of SIZE (WxH), and
# openbox on it; exports DISPLAY.
start_x_display() { # size
  exec 3>display.txt
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp >xvfb.log 2>&1 &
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
}
