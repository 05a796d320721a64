#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The board tool as a user meets it: output form, exit codes, help and version, errors on
# stderr, a failed write, and pictures without a display.
#   board_tool_cli.sh TOOL VERSION HAS_PNG [EMULATOR...]
# A cross-built tool runs under the emulator given after the others (cmake/Cross.cmake).
set -u
tool=("${@:4}" "$1") version=$2 has_png=$3
fail=0
check() { # description, condition...
  local what=$1; shift
  if "$@"; then :; else echo "FAIL: $what"; fail=1; fi
}
# Every output below goes into the scratch folder: without one the test stops, rather than
# writing out, err and b.png at the root of the file system and passing.
if ! scratch=$(mktemp -d) || [ ! -d "$scratch" ]; then
  echo "FAIL: no scratch folder (mktemp -d in ${TMPDIR:-/tmp})"
  exit 1
fi
trap 'rm -rf "$scratch"' EXIT
out=$scratch/out err=$scratch/err

out1=$("${tool[@]}" --seed 1)
check "exit 0 for a good seed" [ $? -eq 0 ]
check "105 lines for one board" [ "$(printf '%s\n' "$out1" | wc -l)" -eq 105 ]
check "header line" [ "$(printf '%s\n' "$out1" | head -1)" = "seed 1 white 0" ]
check "no trailing spaces" [ -z "$(printf '%s\n' "$out1" | grep ' $')" ]
check "two boards" [ "$("${tool[@]}" --seed 7 --count 2 | grep -c '^seed ')" -eq 2 ]
check "the clock when no seed" [ "$("${tool[@]}" | head -1 | cut -d' ' -f1)" = "seed" ]
check "--seed=S as --seed S" [ "$("${tool[@]}" --seed=1)" = "$out1" ]
check "--count=N as --count N" [ "$("${tool[@]}" --seed=7 --count=2)" = "$("${tool[@]}" --seed 7 --count 2)" ]

for args in "--help" "-h" "--version"; do
  "${tool[@]}" $args >"$out" 2>"$err"
  rc=$?
  check "exit 0 for $args (got $rc)" [ $rc -eq 0 ]
  check "nothing on stderr for $args" [ ! -s "$err" ]
done
"${tool[@]}" --help >"$out"
check "--help prints the usage on stdout" grep -q '^usage: pazuno-board' "$out"
check "--help names every option" [ "$(grep -c -e '--seed S' -e '--count N' -e '--check' -e '--png FILE' -e '--help' -e '--version' "$out")" -ge 6 ]
check "-h is --help" [ "$("${tool[@]}" -h)" = "$(cat "$out")" ]
check "--version prints name and version" [ "$("${tool[@]}" --version)" = "pazuno-board $version" ]

for args in "--bogus" "--seed" "--seed -1" "--seed x" "--seed=" "--count 0" "--count=0" \
  "--seed 4294967295 --count 2" "--seed 99999999999" "--check=1" "-seed 1" "5"; do
  # shellcheck disable=SC2086
  "${tool[@]}" $args >"$out" 2>"$err"
  rc=$?
  check "exit 2 for '$args' (got $rc)" [ $rc -eq 2 ]
  check "nothing on stdout for '$args'" [ ! -s "$out" ]
  check "one line, then the usage, on stderr for '$args'" \
    [ "$(sed -n '2p' "$err" | cut -c1-20)" = "usage: pazuno-board " ]
  check "the line names the tool for '$args'" grep -q '^pazuno-board: ' "$err"
done

# A full disk (or a closed reader) must not pass for success.
for args in "--seed 1" "--seed 1 --count 50" "--check --seed 1" "--help" "--version"; do
  # shellcheck disable=SC2086
  "${tool[@]}" $args >/dev/full 2>"$err"
  rc=$?
  check "exit 1 writing '$args' to a full disk (got $rc)" [ $rc -eq 1 ]
  check "the write error is told for '$args'" \
    grep -qx 'pazuno-board: cannot write to standard output: No space left on device' "$err"
done

if [ "$has_png" = 1 ]; then
  # A picture needs no screen: neither a display that is not there nor a platform asked for
  # in the environment may stop it, and a healthy run says nothing on stderr (no runtime
  # folder warning either).
  for env in "DISPLAY=:987" "DISPLAY=:987 QT_QPA_PLATFORM=xcb" "WAYLAND_DISPLAY=nowhere"; do
    rm -f "$scratch/b.png"
    # shellcheck disable=SC2086
    env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM $env "${tool[@]}" --seed 2 --png "$scratch/b.png" >"$out" 2>"$err"
    rc=$?
    check "--png exit 0 with $env (got $rc)" [ $rc -eq 0 ]
    check "--png writes a picture with $env" bash -c "file '$scratch/b.png' | grep -q 'PNG image data, 480 x 420'"
    check "--png prints the board too with $env" [ "$(head -1 "$out")" = "seed 2 white 0" ]
    check "--png says nothing on stderr with $env" [ ! -s "$err" ]
    [ -s "$err" ] && cat "$err"
  done
  "${tool[@]}" --seed 2 --png "$scratch/no/such/folder/b.png" >"$out" 2>"$err"
  rc=$?
  check "exit 1 when the picture cannot be written (got $rc)" [ $rc -eq 1 ]
  check "the picture's path is told" grep -q "$scratch/no/such/folder/b.png" "$err"
else
  "${tool[@]}" --seed 2 --png "$scratch/b.png" >"$out" 2>"$err"
  check "--png refused without Qt" [ $? -eq 2 ]
fi
exit $fail
