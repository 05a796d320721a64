#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree into a scratch folder and checks its
# file list and control fields. Without the game program there is nothing for the
# library dependencies to be computed from: the rest is checked, then the test reports
# itself skipped (exit 77).
#   check-deb.sh BUILD_DIR APP_ID DATA_SUBDIR DOC_SUBDIR HAVE_PROGRAM
set -euo pipefail
build=$1 app_id=$2 data_subdir=$3 doc_subdir=$4 have_program=$5
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
debs=("$out"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
failed=0
fail() { echo "$*"; failed=1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pazuno ] || fail "Package: $(field Package)"
[ "$(field Version)" = 0.4 ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for p in fonts-vlgothic libqt6multimedia6; do
    [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in "usr/$data_subdir/snd_ok.wav" "usr/$data_subdir/snd_ng.wav" \
    "usr/$data_subdir/snd_help.wav" "usr/$doc_subdir/readme.htm" \
    "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
    grep -qx "\./$f" <<<"$contents" || fail "not in the package: /$f"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/$' -e '^\./usr/share/' -e '^\./usr/bin/' <<<"$contents" || true)
[ -z "$outside" ] || fail "outside /usr/bin and /usr/share: $outside"

if [ "$have_program" = 1 ]; then
    grep -qx './usr/bin/pazuno' <<<"$contents" || fail "not in the package: /usr/bin/pazuno"
    # Computed by dpkg-shlibdeps from the program's own links.
    for p in libqt6core6 libqt6gui6 libc6; do
        [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
    done
fi

if [ "$failed" != 0 ]; then
    cat "$out/cpack.log"
    exit 1
fi
if [ "$have_program" != 1 ]; then
    echo "the game program is not built yet: its place in the package and its library dependencies are unchecked"
    exit 77
fi
echo "package $(basename "$deb") complete: Depends: $depends"
