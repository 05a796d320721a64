#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One entry point for players and developers on Debian 12:
#   ./build.sh run    install what is missing, build, launch the game
#   ./build.sh test   install what is missing, build, run every test, here and on Debian 13
# Used by the test command itself:
#   ./build.sh suite     the main build and its whole ctest suite, on this machine
#   ./build.sh debian13  the same suite in a Debian 13 root (tests/debian13/root.sh), made
#                        with the same package lists; PAZUNO_DEBIAN13_ROOT names the folder
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages, by name. Build and run:
PACKAGES_BUILD=(cmake ninja-build g++ pkg-config qt6-base-dev
  libsndfile1-dev libpulse-dev libdbus-1-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-vlgothic
  fonts-ipafont-gothic)
# Tests only: a virtual X display, a window manager, input/screenshot tools and xprop
# (x11-utils), the X test extension's library for the sound-server test's own clicker,
# fontconfig's fc-list to see which faces are installed, validators for the desktop files,
# Debian's packaging tools, checker and test runner (the rest of the package's build
# dependencies are in the list above; dpkg-buildpackage also wants build-essential), man
# and mandoc to check the manual pages, sox to remake and measure the sounds, and private
# sound servers with their recorder to hear them: PulseAudio, and PipeWire with its
# session manager and PulseAudio server under a D-Bus session of their own; a Wayland
# compositor with its screenshot tool and its message reader (jq), Qt's Wayland platform,
# and the Wayland client library with its protocol compiler for the test's virtual pointer.
PACKAGES_TEST=(xvfb xauth xdotool openbox imagemagick x11-utils libxtst-dev fontconfig
  desktop-file-utils appstream dpkg-dev debhelper build-essential lintian autopkgtest file
  man-db groff-base mandoc sox pulseaudio pulseaudio-utils pipewire pipewire-pulse
  pipewire-bin wireplumber dbus-daemon sway grim jq qt6-wayland libwayland-dev libwayland-bin)
# The listening test's ordinary load beside the game: CPU-bound workers at the default
# priority, as a build or a browser would be; and what a desktop gives a user's sound
# thread, RealtimeKit with polkit, run on a system bus of the test's own.
PACKAGES_LISTEN=(stress-ng rtkit polkitd)
# The Debian 13 root gets the lists above; this machine also needs the tool that makes it.
PACKAGES_HOST=(mmdebstrap)
DEBIAN13_ROOT=${PAZUNO_DEBIAN13_ROOT:-/var/cache/pazuno/debian13}

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() { # build dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing "${PACKAGES_BUILD[@]}"
    build build
    if [ -x build/app/pazuno ]; then exec ./build/app/pazuno; fi
    exec ./build/tools/pazuno-board # until the window exists: a board from the clock
    ;;
  suite)
    install_missing "${PACKAGES_BUILD[@]}" "${PACKAGES_TEST[@]}" "${PACKAGES_LISTEN[@]}"
    build build
    (cd build && ctest --output-on-failure --parallel "$(nproc)")
    # The delay from a click to its sound on each server, as the listening test measured it.
    cat build/tests/ui/listen/latency.txt 2>/dev/null || true
    ;;
  debian13)
    install_missing "${PACKAGES_HOST[@]}"
    # Making a root and mounting inside it take root's rights.
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    start=$SECONDS
    "${as_root[@]}" tests/debian13/root.sh make "$DEBIAN13_ROOT" "${PACKAGES_BUILD[@]}" "${PACKAGES_TEST[@]}" "${PACKAGES_LISTEN[@]}"
    made=$SECONDS
    "${as_root[@]}" tests/debian13/root.sh run "$DEBIAN13_ROOT" "$PWD" ./build.sh suite
    echo "Debian 13: root $((made - start)) s, build and suite $((SECONDS - made)) s"
    ;;
  test)
    install_missing "${PACKAGES_BUILD[@]}" "${PACKAGES_TEST[@]}" "${PACKAGES_LISTEN[@]}" "${PACKAGES_HOST[@]}"
    # Both suites run to the end and both decide: a failure in the first still lets the
    # second show what it finds.
    status=0 took=() start=$SECONDS
    ./build.sh suite || status=1
    took+=("Debian 12 build and suite $((SECONDS - start)) s") start=$SECONDS
    ./build.sh debian13 || status=1
    took+=("Debian 13 root, build and suite $((SECONDS - start)) s") start=$SECONDS
    # Without the window (no Qt): only the board tool and its manual page are built and
    # installed, and its tests and the install check must pass there too. The model's own
    # tests are the same as in the main build and are not run twice.
    build build-nogui -DPAZUNO_BUILD_GUI=OFF -DPAZUNO_BUILD_BENCH=OFF
    for dir in tools install; do
      (cd "build-nogui/tests/$dir" && ctest --output-on-failure --parallel "$(nproc)" -E '^board_sweep_2000$')
    done
    took+=("without the window $((SECONDS - start)) s") start=$SECONDS
    # The whole program again under the address and undefined-behaviour sanitizers, with
    # leak detection (cmake/Sanitize.cmake: each program carries its options and the leak
    # suppressions), and a sweep of boards under them. The 2000-board sweep of the main
    # build is left out here: a sanitized board takes several times longer.
    build build-asan -DPAZUNO_SANITIZE=ON -DPAZUNO_BUILD_BENCH=OFF
    for dir in sanitize model tools paint ui; do
      (cd "build-asan/tests/$dir" && ctest --output-on-failure --parallel "$(nproc)" -E '^board_sweep_2000$')
    done
    took+=("sanitized $((SECONDS - start)) s")
    printf 'took: %s\n' "${took[@]}"
    exit $status
    ;;
  *)
    echo "usage: $0 run|test (or suite|debian13)" >&2
    exit 2
    ;;
esac
