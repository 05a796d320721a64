#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root the way a package would (prefix /usr under
# DESTDIR) and checks that exactly the expected files land where the game, the desktop
# and man look for them: nothing missing, nothing more.
#   check-install.sh BUILD_DIR APP_ID DATA_SUBDIR BINDIR "ICON SIZES" HAVE_PROGRAM [LOOKUPS]
# LOOKUPS, where the window is built, is a program that asks the game's own file lookups
# about the installed tree (see LookupCheck.cpp).
set -euo pipefail
build=$1 app_id=$2 data_subdir=$3 bindir=$4 icon_sizes=$5 have_program=$6 lookups=${7:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
prefix=$root/usr
failed=0

# The board tool and its page always; the game and everything of the desktop only with
# the window, since without it there is no game behind them.
expected=("$bindir/pazuno-board" share/man/man6/pazuno-board.6)
if [ "$have_program" = 1 ]; then
    expected+=("$bindir/pazuno" share/man/man6/pazuno.6
        "$data_subdir/snd_ok.wav" "$data_subdir/snd_ng.wav" "$data_subdir/snd_help.wav"
        "$data_subdir/readme.htm"
        "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
        "share/icons/hicolor/scalable/apps/$app_id.svg")
    for n in $icon_sizes; do expected+=("share/icons/hicolor/${n}x$n/apps/$app_id.png"); done
fi
installed=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | sort)
if [ "$installed" != "$wanted" ]; then
    echo "installed files differ from the expected list (-expected +installed):"
    diff <(echo "$wanted") <(echo "$installed") | grep '^[<>]' | sed 's/^</-/; s/^>/+/'
    failed=1
fi
for p in "$bindir/pazuno-board" "$bindir/pazuno"; do
    [ ! -e "$prefix/$p" ] || [ -x "$prefix/$p" ] || { echo "not executable: /usr/$p"; failed=1; }
done

if [ "$have_program" = 1 ]; then
    # The game finds its sounds and manual from its own folder, <program dir>/../<data>:
    # asked by that road, as a program started from a folder holding none of the game's
    # files (a desktop menu starts it in the home folder).
    if [ -n "$lookups" ]; then
        mkdir "$root/elsewhere"
        if ! "$lookups" "$prefix/$bindir" "$root/elsewhere"; then failed=1; fi
    fi
    # The installed copies, as a software centre sees them: the metainfo's launchable must
    # name an installed desktop entry, and its icon must be in the theme.
    if ! desktop-file-validate "$prefix/share/applications/$app_id.desktop"; then failed=1; fi
    if ! appstreamcli validate-tree --no-net "$root"; then failed=1; fi
fi

[ "$failed" = 0 ] && echo "installed tree complete: $(echo "$installed" | wc -l) files"
exit "$failed"
