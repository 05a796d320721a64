#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the sounds with their script into a scratch folder and compares them byte
# for byte with the committed ones.
#   check-sounds.sh SOUNDS_DIR
set -euo pipefail
dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$dir/make-sounds.sh" "$out" >/dev/null
status=0
for f in snd_ok snd_ng snd_help; do
    cmp "$dir/$f.wav" "$out/$f.wav" || { echo "$f.wav differs from what make-sounds.sh makes"; status=1; }
done
exit $status
