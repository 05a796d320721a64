#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies the working tree as it stands, committed or not, without build trees:
#   copy-source.sh SOURCE DEST
# In a git checkout that is what git knows of or would add; an unpacked tarball has no
# git, and everything but the build trees is taken.
set -euo pipefail
src=$1 tree=$2
mkdir -p "$tree"
if command -v git >/dev/null && git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -I{} sh -c 'test ! -e "$1" || printf "%s\0" "$1"' _ {} |
        tar --null -T - -cf -) | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
        --exclude=./out -cf - . | tar -C "$tree" -xf -
fi
