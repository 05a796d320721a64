#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root the way a package would (prefix /usr under
# DESTDIR) and checks that every file lands where the game and the desktop look for it.
#   check-install.sh BUILD_DIR APP_ID DATA_SUBDIR DOC_SUBDIR "ICON SIZES" HAVE_PROGRAM [LOOKUPS]
# LOOKUPS, once the windows are built, is a program that asks the game's own file
# lookups about the installed tree (see LookupCheck.cpp).
set -euo pipefail
build=$1 app_id=$2 data_subdir=$3 doc_subdir=$4 icon_sizes=$5 have_program=$6 lookups=${7:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
prefix=$root/usr
failed=0
expect_file() {
    if [ ! -f "$1" ]; then
        echo "missing: ${1#"$root"}"
        failed=1
    fi
}

# The game finds its sounds and manual from its own folder, bin/../<subdir>: once the
# program is there, check them by that road so a change of either side shows up here.
beside=$prefix
if [ "$have_program" = 1 ]; then
    [ -x "$prefix/bin/pazuno" ] || { echo "missing or not executable: /usr/bin/pazuno"; failed=1; }
    beside=$prefix/bin/..
fi
for s in snd_ok snd_ng snd_help; do expect_file "$beside/$data_subdir/$s.wav"; done
expect_file "$beside/$doc_subdir/readme.htm"
if [ -n "$lookups" ] && [ "$have_program" = 1 ]; then
    # Started from a folder that holds none of the game's files, as from a desktop menu.
    mkdir "$root/elsewhere"
    if ! "$lookups" "$prefix/bin" "$root/elsewhere"; then failed=1; fi
fi

expect_file "$prefix/share/applications/$app_id.desktop"
expect_file "$prefix/share/metainfo/$app_id.metainfo.xml"
expect_file "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
for n in $icon_sizes; do expect_file "$prefix/share/icons/hicolor/${n}x$n/apps/$app_id.png"; done

# Nothing may escape the prefix (an absolute DESTINATION would), and the build's
# helper libraries and tools are not part of the game.
stray=$(cd "$root" && find . -type f ! -path './usr/share/*' ! -path './usr/bin/pazuno')
if [ -n "$stray" ]; then
    echo "not part of the game:"
    echo "$stray"
    failed=1
fi

# The installed copies, as a software centre sees them: the metainfo's launchable must
# name an installed desktop entry, and its icon must be in the theme.
if ! desktop-file-validate "$prefix/share/applications/$app_id.desktop"; then failed=1; fi
if ! appstreamcli validate-tree --no-net "$root"; then failed=1; fi

[ "$failed" = 0 ] && echo "installed tree complete"
exit "$failed"
