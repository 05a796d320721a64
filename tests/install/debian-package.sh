#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as Debian's own tools make and judge it. One build step makes the
# package twice from copies of the source in two different folders, the first time with
# its source package; the other steps read what it left in OUT:
#   debian-package.sh build OUT SOURCE_DIR
#   debian-package.sh reproducible OUT       the two builds are the same, byte for byte
#   debian-package.sh lintian OUT            lintian --pedantic finds nothing left unexplained
#                                            in the source and binary packages
#   debian-package.sh copyright OUT          debian/copyright names the licence licensecheck
#                                            finds in every file of the source package
#   debian-package.sh contents OUT APP_ID "ICON SIZES" LOOKUPS
#                                            dpkg -x: the file list, fields, and the game's
#                                            and man's view of the unpacked tree
#   debian-package.sh autopkgtest OUT SOURCE_DIR
#                                            debian/tests on the package installed here, as
#                                            Debian's CI runs them (root only)
set -euo pipefail
step=$1 out=$2
shift 2
version=0.4
arch=$(dpkg --print-architecture)
deb=pazuno_${version}_$arch.deb
support=$(cd "$(dirname "$0")/../support" && pwd)

# The working tree as it stands, committed or not, without build trees.
copy_source() { # source dir, destination
    "$support/copy-source.sh" "$@"
}

build() {
    local src=$1
    if ! command -v dh >/dev/null || ! command -v dpkg-buildpackage >/dev/null; then
        echo "debhelper and dpkg-dev are needed to build the package"
        exit 77
    fi
    rm -rf "$out"
    for n in 1 2; do
        # The folder names differ so that a path leaking into the package shows up as a
        # difference.
        local tree=$out/$n/tree$n/pazuno-$version
        copy_source "$src" "$tree"
        # The second build leaves out the package's own checks (nocheck): whether they ran
        # must not change a byte of the package, and the second run would only cost time.
        # The first build makes the source package as well, for lintian to read the
        # control file, the copyright and the rest of debian/ as Debian's archive would.
        local options="parallel=$(nproc)" what=
        [ "$n" = 2 ] && options="$options nocheck" what=-b
        echo "building the package in $tree ($options)"
        if ! (cd "$tree" && DEB_BUILD_OPTIONS="$options" \
            dpkg-buildpackage -us -uc $what >../build.log 2>&1); then
            tail -n 60 "$tree/../build.log"
            echo "dpkg-buildpackage failed; the whole log: $tree/../build.log"
            exit 1
        fi
        mv "$tree"/../*.deb "$out/$n/"
        [ "$n" = 2 ] || mv "$tree"/../*.dsc "$tree"/../*.tar.* "$out/$n/"
        rm -rf "$out/$n/tree$n"
    done
    ls -l "$out"/1/*.deb
}

reproducible() {
    local failed=0
    for first in "$out"/1/*.deb; do
        local second=$out/2/$(basename "$first")
        if ! cmp "$first" "$second"; then
            failed=1
            echo "$(basename "$first") differs between two builds of the same source:"
            diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
            local a b
            a=$(mktemp -d) b=$(mktemp -d)
            dpkg-deb -R "$first" "$a" && dpkg-deb -R "$second" "$b"
            diff -rq "$a" "$b" || true
            rm -rf "$a" "$b"
        fi
    done
    [ "$failed" = 0 ] && echo "both builds gave the same $(ls "$out"/1/*.deb | wc -l) packages"
    return $failed
}

run_lintian() {
    # Errors and warnings must be mended; an info or pedantic tag that stays needs an
    # override with its reason (debian/pazuno.lintian-overrides), so any tag shown fails.
    local strict=(lintian --pedantic --display-info --fail-on error,warning,info,pedantic)
    # The source package is judged by the lintian of the releases it is made for. Its
    # Standards-Version names the Policy of Debian 13, which Debian 12's lintian (Policy
    # up to 4.6.2) calls newer than it can check: a tag about that lintian, not the package.
    # Testing's lintian asks for the next release's Policy and defaults (debhelper compat
    # 14, fields dpkg 1.22.13 and later fill in themselves), which Debian 12 and 13 lack:
    # there only its errors and warnings fail, and its other tags are shown.
    case $(. /etc/os-release && echo "${VERSION_ID:-}") in
        12) "${strict[@]}" --suppress-tags newer-standards-version "$out"/1/*.dsc "$out"/1/*.deb ;;
        13) "${strict[@]}" "$out"/1/*.dsc "$out"/1/*.deb ;;
        *)
            "${strict[@]}" "$out"/1/*.deb
            lintian --pedantic --display-info --fail-on error,warning "$out"/1/*.dsc
            echo "lintian --pedantic: no tags on the binary package, no errors or warnings on the source"
            return
            ;;
    esac
    echo "lintian --pedantic: no tags"
}

copyright() {
    if ! command -v lrc >/dev/null; then
        echo "licenserecon's lrc is needed to check debian/copyright (Debian 13 and later)"
        exit 77
    fi
    # The source package as Debian would ship it, unpacked: lrc reads debian/copyright in
    # the working folder and runs licensecheck over every file beside it.
    unpacked=$(mktemp -d) # global: the exit trap outlives this function
    trap 'rm -rf "$unpacked"' EXIT
    tar -C "$unpacked" -xf "$out"/1/pazuno_$version.tar.*
    (cd "$unpacked"/* && lrc)
}

contents() {
    local app_id=$1 icon_sizes=$2 lookups=$3
    root=$(mktemp -d) # global: the exit trap outlives this function
    trap 'rm -rf "$root"' EXIT
    local pkg=$out/1/$deb failed=0
    fail() { echo "$*"; failed=1; }

    field() { dpkg-deb --field "$pkg" "$1"; }
    [ "$(field Package)" = pazuno ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    [ "$(field Section)" = games ] || fail "Section: $(field Section)"
    [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
    local depends recommends
    depends=$(field Depends) recommends=$(field Recommends)
    # Computed by dpkg-shlibdeps from the programs' links, and the fonts and sound libraries
    # opened by name.
    for p in fonts-ipafont-gothic fonts-vlgothic libqt6core6 libqt6gui6 libqt6widgets6 libpulse0 libsndfile1 libc6; do
        [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
    done
    # Sounds go straight to the sound server; Qt's multimedia module is not used.
    [[ $depends != *libqt6multimedia* ]] || fail "Depends names Qt Multimedia: $depends"
    for p in "pipewire-pulse | pulseaudio" xdg-utils qt6-wayland; do
        [[ $recommends == *"$p"* ]] || fail "Recommends lacks $p: $recommends"
    done

    dpkg -x "$pkg" "$root"
    local doc=usr/share/doc/pazuno data=usr/share/pazuno
    local expected=(usr/games/pazuno usr/games/pazuno-board
        usr/share/man/man6/pazuno.6.gz usr/share/man/man6/pazuno-board.6.gz
        $data/snd_ok.wav $data/snd_ng.wav $data/snd_help.wav $data/readme.htm
        $doc/copyright $doc/changelog.gz $doc/readme.htm
        usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/$app_id.svg
        usr/share/lintian/overrides/pazuno)
    for n in $icon_sizes; do expected+=("usr/share/icons/hicolor/${n}x$n/apps/$app_id.png"); done
    local unpacked wanted
    unpacked=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
    wanted=$(printf '%s\n' "${expected[@]}" | sort)
    if [ "$unpacked" != "$wanted" ]; then
        echo "the package's files differ from the expected list (-expected +packaged):"
        diff <(echo "$wanted") <(echo "$unpacked") | grep '^[<>]' | sed 's/^</-/; s/^>/+/'
        failed=1
    fi

    # The manual in the documentation folder is only a link to the one the game opens, so
    # a system without /usr/share/doc loses nothing the game needs.
    [ -L "$root/$doc/readme.htm" ] || fail "/$doc/readme.htm is not a link"
    [ "$(readlink -f "$root/$doc/readme.htm")" = "$(readlink -f "$root/$data/readme.htm")" ] ||
        fail "/$doc/readme.htm points to $(readlink "$root/$doc/readme.htm")"
    # The installed game finds its sounds and manual from /usr/games, started elsewhere.
    mkdir "$root/elsewhere"
    "$lookups" "$root/usr/games" "$root/elsewhere" || failed=1
    # The sound libraries are opened by name, so dpkg-shlibdeps never sees them: Depends
    # must ask for what their symbols files give for every function the game looks up,
    # as dpkg-shlibdeps would have had the game been linked to them. The names are those
    # the packaged game carries for dlsym.
    local names
    names=$(strings -a "$root/usr/games/pazuno" | grep -xE '(pa|sf)_[a-z_]+' | sort -u)
    local library package soname prefix symbols floor
    for library in "libpulse0 libpulse.so.0 pa_" "libsndfile1 libsndfile.so.1 sf_"; do
        read -r package soname prefix <<<"$library"
        symbols=/var/lib/dpkg/info/$package:$arch.symbols
        if [ ! -f "$symbols" ]; then
            fail "no symbols file of $package installed ($symbols)"
            continue
        fi
        local looked_up
        if ! looked_up=$(grep "^$prefix" <<<"$names"); then
            fail "the game looks up no function of $package"
            continue
        fi
        # A symbols file holds one section per library; each line of one is
        # " NAME@VERSION-NODE MINIMUM-VERSION".
        floor=$(awk -v soname="$soname" -v list="$looked_up" '
            BEGIN { split(list, names, "\n"); for (i in names) wanted[names[i]] = 1 }
            /^[^ *|]/ { inside = ($1 == soname); next }
            inside { split($1, name, "@"); if (name[1] in wanted) seen[name[1]] = $2 }
            END {
                for (n in wanted) if (!(n in seen)) { print "not in its symbols file: " n; bad = 1 }
                if (!bad) for (n in seen) print seen[n]
            }' "$symbols" | sort -V | tail -n 1)
        case $floor in
            not*) fail "$package: $floor" ;;
            *) [[ $depends == *"$package (>= $floor)"* ]] ||
                fail "Depends should ask for $package (>= $floor): $depends" ;;
        esac
    done
    # The programs are stripped (their symbols are in the -dbgsym package).
    for p in pazuno pazuno-board; do
        file "$root/usr/games/$p" | grep -q ', stripped' || fail "not stripped: /usr/games/$p"
    done
    # The tool runs from the package and answers as its page says.
    "$root/usr/games/pazuno-board" --help | grep -q '^usage: pazuno-board' ||
        fail "pazuno-board --help"
    [ "$("$root/usr/games/pazuno-board" --version)" = "pazuno-board $version" ] ||
        fail "pazuno-board --version: $("$root/usr/games/pazuno-board" --version)"
    "$(dirname "$0")/check-man.sh" "$root"/usr/share/man/man6/*.gz || failed=1
    zgrep -q '/usr/share/pazuno/readme.htm' "$root/usr/share/man/man6/pazuno.6.gz" ||
        fail "pazuno(6) does not name /usr/share/pazuno/readme.htm"

    [ "$failed" = 0 ] && echo "package complete: $(echo "$unpacked" | wc -l) files; Depends: $depends"
    return $failed
}

run_autopkgtest() {
    local src=$1
    if ! command -v autopkgtest >/dev/null; then
        echo "autopkgtest is needed to run the package's tests"
        exit 77
    fi
    # The null runner tests this very machine: it installs the package and the tests'
    # dependencies, which only root may do.
    if [ "$(id -u)" -ne 0 ]; then
        echo "the package's tests install it on this machine: run as root"
        exit 77
    fi
    local tree=$out/autopkgtest/pazuno-$version results=$out/autopkgtest/results
    rm -rf "$out/autopkgtest"
    copy_source "$src" "$tree"
    local installed
    installed=$(dpkg-query -W -f='${Status}' pazuno 2>/dev/null) || true
    local status=0
    # The package given beside the source is the one tested, and nothing is built.
    autopkgtest --output-dir "$results" "$out/1/$deb" "$tree/" -- null || status=$?
    # A machine that had no Pazuno before gets none left behind.
    if [[ $installed != *"install ok installed"* ]]; then
        dpkg --purge pazuno >/dev/null || true
    fi
    rm -rf "$tree"
    [ -f "$results/summary" ] && cat "$results/summary"
    return $status
}

# The judging steps have nothing to judge where the build step was skipped.
if [ "$step" != build ] && [ ! -f "$out/1/$deb" ]; then
    echo "no package was built in $out"
    exit 77
fi

case $step in
    build) build "$@" ;;
    reproducible) reproducible ;;
    lintian) run_lintian ;;
    copyright) copyright ;;
    contents) contents "$@" ;;
    autopkgtest) run_autopkgtest "$@" ;;
    *) echo "unknown step $step" >&2; exit 2 ;;
esac
