#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages as man and lintian read them: no warning from groff or man, nothing
# from mandoc's stricter reading (-Tlint, down to its style remarks), and a NAME line that
# apropos and whatis can index.
#   check-man.sh PAGE...
set -uo pipefail
failed=0
for page in "$@"; do
    # The command lintian runs, on a terminal of 80 columns.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: man warns:"
        echo "$warnings"
        failed=1
    fi
    # mandoc reads compressed pages too.
    lint=$(mandoc -Tlint "$page" 2>&1)
    if [ -n "$lint" ]; then
        echo "$page: mandoc -Tlint:"
        echo "$lint"
        failed=1
    fi
    name=$(basename "$page" .gz)
    name=${name%.*}
    if ! lexgrog "$page" | grep -q "\"$name - "; then
        echo "$page: no whatis entry for $name: $(lexgrog "$page")"
        failed=1
    fi
done
exit $failed
