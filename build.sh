#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One entry point for players and developers on Debian 12 or 13:
#   ./build.sh run    install what is missing, build, launch the game
#   ./build.sh test   install what is missing, build, run every test on Debian 12, Debian 13
#                     and Debian testing: this machine's own release here, the others in
#                     roots made with mmdebstrap
# Used by the test command itself:
#   ./build.sh suite     the main build and its whole ctest suite, on this machine
#   ./build.sh debian12|debian13|testing
#                        the same suite on that release: here if this machine runs it,
#                        otherwise in its root (tests/roots/root.sh), made with the same
#                        package lists; PAZUNO_DEBIAN12_ROOT, PAZUNO_DEBIAN13_ROOT and
#                        PAZUNO_TESTING_ROOT name the folders
#   ./build.sh cross [ARCH...]
#                        the model, the board tool and their tests built for other
#                        architectures (cmake/Cross.cmake) and run under emulation, their
#                        boards compared with this machine's (tests/tools/SameBoards.cmake):
#                        all of CROSS_ARCHES below, or those named
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages, by name. Build and run:
PACKAGES_BUILD=(cmake ninja-build g++ pkgconf qt6-base-dev
  libsndfile1-dev libpulse-dev libdbus-1-dev libfontconfig-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-vlgothic fonts-ipafont-gothic)
# Tests only: a virtual X display, a window manager, input/screenshot tools and xprop
# (x11-utils), the X test extension's library for the sound-server test's own clicker,
# fontconfig's fc-list to see which faces are installed, validators for the desktop files,
# Debian's packaging tools, checker and test runner (the rest of the package's build
# dependencies are in the list above; dpkg-buildpackage also wants build-essential), man
# and mandoc to check the manual pages, sox to remake and measure the sounds, and private
# sound servers with their recorder to hear them: PulseAudio, and PipeWire with its
# session manager and PulseAudio server under a D-Bus session of their own; a Wayland
# compositor with its screenshot tool, Qt's Wayland platform, and the Wayland client
# library with its protocol compiler for the tests' input clients.
# The tests of the real program in Python: pytest, the accessibility bus and its Python
# reader, the X protocol and pictures in Python, Gio's D-Bus, and libfaketime for a known
# board. FUSE's library for the sound tests' folder that stalls like a share gone silent,
# and its mount helper for a user who is not root.
PACKAGES_TEST=(python3-pytest python3-pyatspi at-spi2-core python3-xlib python3-pil python3-gi
  faketime
  xvfb xauth xdotool openbox imagemagick x11-utils libxtst-dev fontconfig
  desktop-file-utils appstream dpkg-dev debhelper build-essential lintian autopkgtest file
  man-db groff-base mandoc sox pulseaudio pulseaudio-utils pipewire pipewire-pulse
  pipewire-bin wireplumber dbus-daemon sway grim qt6-wayland libwayland-dev libwayland-bin
  libfuse3-dev fuse3)
# KDE Plasma's compositor for the KWin game tests, headless: KWin on Wayland with its
# Breeze window frame, the fake-input protocol's description for the tests' pointer and
# touchscreen, and the accessibility bus a screen reader reads the window through.
PACKAGES_KDE=(kwin-wayland kwin-style-breeze plasma-wayland-protocols at-spi2-core)
# GNOME Shell for the GNOME game test, headless: the shell (it brings mutter, whose
# remote-desktop interface the test's pointer uses), and the settings portal a GNOME
# session runs, whose settings Qt's decorations and the game's colour scheme read, with
# dconf to keep the settings a test changes (a dark scheme). On the releases alone:
# testing's shell is the next GNOME, not yet one players have.
PACKAGES_GNOME=(gnome-shell xdg-desktop-portal xdg-desktop-portal-gnome gsettings-desktop-schemas
  dconf-service dconf-gsettings-backend)
# Plasma's look for Qt 6 programs: the Breeze style, the Plasma platform theme, and Breeze's
# colour schemes (Breeze Dark among them). Not on Debian 12, which builds the first two for
# Qt 5 alone.
PACKAGES_KDE_QT6_LOOK=(kde-style-breeze plasma-integration breeze)
# The check of debian/copyright against the licences licensecheck finds in the sources. Not
# on Debian 12, which does not have it.
PACKAGES_LICENSE_CHECK=(licenserecon)
# The listening test's ordinary load beside the game: CPU-bound workers at the default
# priority, as a build or a browser would be; and what a desktop gives a user's sound
# thread, RealtimeKit with polkit, run on a system bus of the test's own, with polkit's rule
# mounted in (mount is no longer essential in Debian testing).
PACKAGES_LISTEN=(stress-ng rtkit polkitd mount)
# The roots get the lists above; this machine also needs the tool that makes them, and
# the one that brings the tree into them.
PACKAGES_HOST=(mmdebstrap rsync)

# Other architectures Debian builds for, each for what it does otherwise with the board's
# arithmetic: i386, whose x87 keeps floats in 80 bits unless they are stored; armhf, whose
# long double is a mere double; ppc64el, whose long double is a pair of doubles; s390x,
# big-endian; arm64 and riscv64, whose long double has 113 bits, in software. By Debian
# architecture, the GNU triplet of its cross compiler.
CROSS_ARCHES=(i386 armhf ppc64el s390x arm64 riscv64)
declare -A CROSS_TRIPLET=([i386]=i686-linux-gnu [armhf]=arm-linux-gnueabihf
  [ppc64el]=powerpc64le-linux-gnu [s390x]=s390x-linux-gnu [arm64]=aarch64-linux-gnu
  [riscv64]=riscv64-linux-gnu)
# What checking some of them takes: each one's cross compiler, GoogleTest's sources to
# build for it, and the user-mode emulator for all but i386, which runs on amd64 itself
# through its own loader.
cross_packages() { # Debian architecture...
  local arch emulated=
  echo googletest
  for arch in "$@"; do
    echo "g++-${CROSS_TRIPLET[$arch]}"
    [ "$arch" = i386 ] || emulated=yes
  done
  [ -z "$emulated" ] || echo qemu-user
}

# The releases every test run covers: the stable one players have, the one before it, and
# testing, which becomes the next. Each has the suite its root is made from and a label.
SUITES=(debian12 debian13 testing)
declare -A SUITE_CODENAME=([debian12]=bookworm [debian13]=trixie [testing]=testing)
declare -A SUITE_LABEL=([debian12]="Debian 12" [debian13]="Debian 13" [testing]="Debian testing")
# Testing moves every day: its root is made afresh once a week, and a day on which the
# archive cannot install it is Debian's trouble, not the game's (see suite_in_root). The
# releases' roots stay while the package lists do.
declare -A SUITE_RENEW_DAYS=([testing]=7)
HOST_CODENAME=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# Everything a release needs to build the game and run every test, by its codename. Each
# release also checks i386 with its own compiler: there the compiler's version decided the
# boards (GCC 12 kept floats in the x87's 80 bits).
packages_for() { # codename
  local list=("${PACKAGES_BUILD[@]}" "${PACKAGES_TEST[@]}" "${PACKAGES_KDE[@]}"
    "${PACKAGES_LISTEN[@]}")
  [ "$1" = bookworm ] || list+=("${PACKAGES_KDE_QT6_LOOK[@]}" "${PACKAGES_LICENSE_CHECK[@]}")
  [ "$1" = testing ] || list+=("${PACKAGES_GNOME[@]}")
  printf '%s\n' "${list[@]}"
  cross_packages i386
}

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

# The test builds stop at any warning, and at any deprecation Qt or CMake reports, so a
# newer compiler, Qt or CMake shows at once what it no longer likes.
build_strict() { # build dir, extra cmake arguments...
  build "$@" -Werror=dev -Werror=deprecated -DPAZUNO_WERROR=ON
}

# Each suite's times and anything a test run must hear of at its end: printed at once,
# and gathered for the test command's summary when it set PAZUNO_NOTES.
note() {
  echo "$*"
  if [ -n "${PAZUNO_NOTES:-}" ]; then echo "$*" >>"$PAZUNO_NOTES"; fi
}

# A suite in its root: the root made or kept, then the build and ctest inside it.
# Exit status 75: Debian testing could not be installed and there was no earlier root to
# run on; nothing was tested.
suite_in_root() { # suite name
  local name=$1 label=${SUITE_LABEL[$1]}
  local var=PAZUNO_${name^^}_ROOT
  local root=${!var:-/var/cache/pazuno/$name}
  local renew=()
  [ -z "${SUITE_RENEW_DAYS[$name]:-}" ] || renew=(--renew-after "${SUITE_RENEW_DAYS[$name]}")
  install_missing "${PACKAGES_HOST[@]}"
  # Making a root and mounting inside it take root's rights.
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  local start=$SECONDS made rc=0
  local packages
  mapfile -t packages < <(packages_for "${SUITE_CODENAME[$name]}")
  "${as_root[@]}" tests/roots/root.sh make "$root" "${SUITE_CODENAME[$name]}" "${renew[@]}" \
    "${packages[@]}" || rc=$?
  made=$((SECONDS - start))
  # The release's own archive failing to install is reported with its cause and fails the
  # run. Testing's is not the game's fault, and is reported beside the times instead: the
  # suite then runs on the last root that installed, if there is one.
  local moving=${SUITE_RENEW_DAYS[$name]:-}
  case $rc in
    0) ;;
    75)
      [ -n "$moving" ] || return 1
      note "$label: could not be made afresh, ran on the older root: $(tr '\n' ';' <"$root.fault")"
      ;;
    76)
      [ -n "$moving" ] || return 1
      note "$label: NOT RUN, the archive cannot install it: $(tr '\n' ';' <"$root.fault")"
      return 75
      ;;
    *) return 1 ;;
  esac
  start=$SECONDS
  rc=0
  "${as_root[@]}" tests/roots/root.sh run "$root" "$PWD" ./build.sh suite "$name" || rc=$?
  note "$label: root $made s, build and suite $((SECONDS - start)) s ($root)"
  start=$SECONDS
  "${as_root[@]}" tests/roots/root.sh run "$root" "$PWD" ./build.sh cross i386 || rc=1
  note "$label: i386 on its own compiler $((SECONDS - start)) s"
  return $rc
}

# One architecture: the build without the window, cross-compiled, and the model's and the
# board tool's tests under the emulator, with the boards compared with the host's tool's.
# The emulator runs a program 10 to 60 times slower: the sweeps that hold the model to its
# plain restatement take one case in 30 (tests/support/CaseSample.h), and the 2000-board
# sweep of the checker is left to the host, whose boards these are shown to be. Built
# without debug information, which changes no instruction and takes a quarter of the time.
cross_check() { # Debian architecture
  local dir=build-cross/$1
  build_strict "$dir" --toolchain cmake/Cross.cmake -DPAZUNO_CROSS_TRIPLET="${CROSS_TRIPLET[$1]}" \
    -DPAZUNO_BUILD_GUI=OFF -DPAZUNO_BUILD_BENCH=OFF -DPAZUNO_TEST_FOLDERS="model;tools" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DPAZUNO_HOST_BOARD_TOOL="$PWD/build-nogui/tools/pazuno-board" \
    -DPAZUNO_HOST_BOARDS_DIR="$PWD/build-cross/host-boards" &&
    (cd "$dir" && PAZUNO_ONE_CASE_IN=30 ctest --output-on-failure --parallel "$(nproc)" \
      -E '^board_sweep_2000$')
}

case "${1:-}" in
  run)
    install_missing "${PACKAGES_BUILD[@]}"
    build build
    if [ -x build/app/pazuno ]; then exec ./build/app/pazuno; fi
    exec ./build/tools/pazuno-board # until the window exists: a board from the clock
    ;;
  suite)
    mapfile -t packages < <(packages_for "$HOST_CODENAME")
    install_missing "${packages[@]}"
    # What this release brings that the game meets most: compiler, Qt, CMake, sound, Wayland.
    dpkg-query -W -f='${Package} ${Version}\n' g++ qt6-base-dev cmake pipewire sway |
      awk -v release="$(. /etc/os-release && echo "$PRETTY_NAME")" \
        '{ list = list (NR > 1 ? ", " : "") $0 } END { print release ": " list }'
    # Testing's GNOME Shell is the next release (50 at the end of 2026), where the test's
    # pictures of the desktop fail; it comes in with other desktop packages there, and its
    # game is left out until that release is one players have.
    gnome=()
    [ "${2:-}" != testing ] || gnome=(-DPAZUNO_GNOME_TEST=OFF)
    build_strict build "${gnome[@]}"
    (cd build && ctest --output-on-failure --parallel "$(nproc)")
    # The delay from a click to its sound on each server, as the listening test measured it.
    cat build/tests/ui/listen/latency.txt 2>/dev/null || true
    ;;
  debian12 | debian13 | testing)
    if [ "${SUITE_CODENAME[$1]}" = "$HOST_CODENAME" ]; then
      start=$SECONDS
      rc=0
      ./build.sh suite "$1" || rc=$?
      note "${SUITE_LABEL[$1]}: build and suite $((SECONDS - start)) s (this machine)"
      exit $rc
    fi
    suite_in_root "$1"
    ;;
  cross)
    arches=("${@:2}")
    [ ${#arches[@]} -gt 0 ] || arches=("${CROSS_ARCHES[@]}")
    for arch in "${arches[@]}"; do
      [ -n "${CROSS_TRIPLET[$arch]:-}" ] || { echo "no such architecture here: $arch" >&2; exit 2; }
    done
    mapfile -t packages < <(cross_packages "${arches[@]}")
    install_missing "${PACKAGES_BUILD[@]}" "${packages[@]}"
    if [ "$(dpkg --print-architecture)" != amd64 ]; then
      note "Other architectures: not checked, as this machine is not amd64"
      exit 0
    fi
    # The host's board tool, whose boards every other architecture must print.
    build_strict build-nogui -DPAZUNO_BUILD_GUI=OFF -DPAZUNO_BUILD_BENCH=OFF
    status=0
    for arch in "${arches[@]}"; do
      start=$SECONDS
      rc=0
      cross_check "$arch" || rc=$?
      if [ $rc -ne 0 ]; then
        status=1
        note "$arch: FAILED, build and tests $((SECONDS - start)) s"
      else
        note "$arch: build and tests $((SECONDS - start)) s"
      fi
    done
    exit $status
    ;;
  test)
    mapfile -t packages < <(packages_for "$HOST_CODENAME")
    mapfile -t cross < <(cross_packages "${CROSS_ARCHES[@]}")
    install_missing "${packages[@]}" "${PACKAGES_HOST[@]}" "${cross[@]}"
    # Every suite runs to the end and each decides: a failure in one still lets the others
    # show what they find.
    status=0
    PAZUNO_NOTES=$(mktemp)
    export PAZUNO_NOTES
    trap 'rm -f "$PAZUNO_NOTES"' EXIT
    for name in "${SUITES[@]}"; do
      rc=0
      ./build.sh "$name" || rc=$?
      # 75: Debian testing itself could not be installed, told in the notes.
      if [ $rc -ne 0 ] && [ $rc -ne 75 ]; then
        status=1
        note "${SUITE_LABEL[$name]}: FAILED"
      fi
    done
    took=() start=$SECONDS
    # Without the window (no Qt): only the board tool and its manual page are built and
    # installed, and its tests and the install check must pass there too. The model's own
    # tests are the same as in the main build and are not run twice.
    build_strict build-nogui -DPAZUNO_BUILD_GUI=OFF -DPAZUNO_BUILD_BENCH=OFF
    for dir in tools install; do
      (cd "build-nogui/tests/$dir" && ctest --output-on-failure --parallel "$(nproc)" -E '^board_sweep_2000$')
    done
    took+=("without the window $((SECONDS - start)) s") start=$SECONDS
    # The whole program again under the address and undefined-behaviour sanitizers, with
    # leak detection (cmake/Sanitize.cmake: each program carries its options and the leak
    # suppressions), the real program's tests in Python among them, and a sweep of boards
    # under them. The 2000-board sweep of the main build is left out here: a sanitized board
    # takes several times longer.
    build_strict build-asan -DPAZUNO_SANITIZE=ON -DPAZUNO_BUILD_BENCH=OFF
    for dir in sanitize model tools paint sound ui harness; do
      (cd "build-asan/tests/$dir" && ctest --output-on-failure --parallel "$(nproc)" -E '^board_sweep_2000$')
    done
    took+=("sanitized $((SECONDS - start)) s") start=$SECONDS
    # Other architectures, on this machine's compiler: each must print this machine's boards.
    # (The other releases' roots check i386 on their own compilers.)
    rc=0
    ./build.sh cross || rc=$?
    if [ $rc -ne 0 ]; then
      status=1
      took+=("other architectures FAILED, $((SECONDS - start)) s")
    else
      took+=("other architectures $((SECONDS - start)) s")
    fi
    sed 's/^/took: /' "$PAZUNO_NOTES"
    printf 'took: %s\n' "${took[@]}"
    exit $status
    ;;
  *)
    echo "usage: $0 run|test (or suite [SUITE]|debian12|debian13|testing|cross)" >&2
    exit 2
    ;;
esac
