#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The software centre's listing as appstreamcli judges it, down to its pedantic remarks:
# any remark fails, where appstreamcli itself fails only on warnings and errors.
#   check-metainfo.sh METAINFO
set -uo pipefail
export LC_ALL=C.UTF-8 # summaries are counted in characters, not bytes
out=$(appstreamcli validate --pedantic --explain --no-net "$1" 2>&1)
status=$?
remarks=$(grep -E '^[EWIP]: ' <<<"$out")
# <developer id="…"> replaced <developer_name> in AppStream 0.16.2; the validator of
# Debian 12 (0.16.1) does not know the tag yet, and only that remark is expected from it.
version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
if [ "$(printf '%s\n' "$version" 0.16.2 | sort -V | head -n1)" != 0.16.2 ]; then
    remarks=$(grep -v ': unknown-tag developer$' <<<"$remarks")
fi
if [ "$status" -ne 0 ] || [ -n "$remarks" ]; then
    echo "$out"
    exit 1
fi

# What the large software centres ask beyond the validator: a summary they show uncut
# (35 characters) in every language, and notes for every release.
failed=0
while IFS= read -r summary; do
    length=${#summary}
    if [ "$length" -gt 35 ]; then
        echo "summary of $length characters, more than 35: $summary"
        failed=1
    fi
done < <(sed -n 's|.*<summary[^>]*>\(.*\)</summary>.*|\1|p' "$1")
bare=$(awk '/<release[ >]/ { open = 1; described = 0; if (/\/>/) { print; open = 0 } }
            open && /<description>/ { described = 1 }
            open && /<\/release>/ { if (!described) print; open = 0 }' "$1")
if [ -n "$bare" ]; then
    echo "releases without notes:"
    echo "$bare"
    failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "$1: no remarks from appstreamcli $version"
