#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon PNGs and the About box banner from their SVG sources with
# rsvg-convert (Debian package librsvg2-bin):
#   ./make-icons.sh
# 16 and 24 pixels come from pazuno-small.svg, the rest from pazuno.svg; 32 pixels is
# also the About box icon. The banner text needs DejaVu Sans Bold (fonts-dejavu-core).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for n in 16 24 32 48 64 128 256; do
    src=pazuno.svg
    [ "$n" -le 24 ] && src=pazuno-small.svg
    rsvg-convert -w "$n" -h "$n" "$here/$src" -o "$here/pazuno-$n.png"
done
rsvg-convert -w 142 -h 23 "$here/../banner.svg" -o "$here/../banner.png"
