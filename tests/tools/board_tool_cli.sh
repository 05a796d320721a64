#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The board tool as a user meets it: output form, exit codes, errors on stderr.
set -u
tool=$1
fail=0
check() { # description, condition...
  local what=$1; shift
  if "$@"; then :; else echo "FAIL: $what"; fail=1; fi
}

out=$("$tool" --seed 1)
check "exit 0 for a good seed" [ $? -eq 0 ]
check "105 lines for one board" [ "$(printf '%s\n' "$out" | wc -l)" -eq 105 ]
check "header line" [ "$(printf '%s\n' "$out" | head -1)" = "seed 1 white 0" ]
check "no trailing spaces" [ -z "$(printf '%s\n' "$out" | grep ' $')" ]
check "two boards" [ "$("$tool" --seed 7 --count 2 | grep -c '^seed ')" -eq 2 ]
check "the clock when no seed" [ "$("$tool" | head -1 | cut -d' ' -f1)" = "seed" ]

for args in "--bogus" "--seed" "--seed -1" "--seed x" "--count 0" "--seed 4294967295 --count 2" "--seed 99999999999"; do
  # shellcheck disable=SC2086
  "$tool" $args >/tmp/pazuno-cli-out.$$ 2>/tmp/pazuno-cli-err.$$
  rc=$?
  check "exit 2 for '$args' (got $rc)" [ $rc -eq 2 ]
  check "nothing on stdout for '$args'" [ ! -s /tmp/pazuno-cli-out.$$ ]
  check "usage on stderr for '$args'" grep -q '^usage: pazuno-board' /tmp/pazuno-cli-err.$$
done
rm -f /tmp/pazuno-cli-out.$$ /tmp/pazuno-cli-err.$$
exit $fail
