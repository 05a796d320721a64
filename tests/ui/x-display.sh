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
# openbox on it; exports DISPLAY. Tests started together may pick the same display, and
# one server then ends ("server already running") after it has named it: the display is
# tried afresh, three times at most.
start_x_display() { # size
  local try
  for try in 1 2 3; do
    try_x_display "$1" && return 0
    echo "no X display on try $try (see $PWD/xvfb.log, $PWD/openbox.log)"
  done
  fail "no X display with openbox after 3 tries"
}
try_x_display() { # size
  rm -f display.txt
  exec 3>display.txt
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp >xvfb.log 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  exec 3>&-
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  [ -s display.txt ] || return 1
  export DISPLAY=":$(head -n1 display.txt)"
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  openbox >openbox.log 2>&1 &
  local openbox=$!
  pids+=("$openbox")
  # Openbox is managing the screen once it has published the current desktop; a busy
  # two-core machine may take seconds, and an openbox that ends is not waited for.
  for _ in $(seq 300); do
    xdotool get_desktop >/dev/null 2>&1 && return 0
    kill -0 "$openbox" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  kill "$openbox" "$xvfb" 2>/dev/null
  return 1
}
