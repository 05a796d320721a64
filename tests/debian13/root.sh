#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Debian 13 root beside the Debian 12 machine, to build and test the game on the newer
# Qt the players of that release get.
#   root.sh make ROOT PACKAGE...     makes ROOT with these packages, or keeps the ROOT there
#                                    if it was made with the same list from the same mirror
#   root.sh run ROOT SOURCE CMD...   copies the working tree SOURCE (committed or not,
#                                    without build trees) to /build/pazuno in ROOT and runs
#                                    CMD there, as root, with /proc, /dev, /sys and a
#                                    private /tmp
# Both hold ROOT.lock while they work, so two checkouts sharing one root take turns.
set -euo pipefail
suite=trixie
step=$1 root=$2
shift 2
stamp=etc/pazuno-root

# The Debian archive this machine installs from: the first URI of an entry for its own
# release, in either the one-line or the deb822 format of apt's sources.
mirror() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    local files=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    local uri
    uri=$(awk -v release="$codename" '
        /^deb[ \t]/ {
            for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break
            if ($(i + 1) == release) { print $i; exit }
        }
        /^URIs:/ { uris = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) { print uris; exit } }
        /^$/ { uris = "" }
    ' "${files[@]}" | head -n 1)
    if [ -z "$uri" ]; then
        echo "no Debian archive for $codename in apt's sources" >&2
        exit 1
    fi
    echo "${uri%/}"
}

make_root() {
    local archive wanted
    archive=$(mirror)
    wanted=$(printf '%s\n' "$suite $archive" $(printf '%s\n' "$@" | sort -u))
    if [ -f "$root/$stamp" ] && [ "$(cat "$root/$stamp")" = "$wanted" ]; then
        echo "Debian 13 root: $root, kept (same packages)"
        return 0
    fi
    echo "Debian 13 root: making $root from $archive"
    local start=$SECONDS
    rm -rf "$root.new"
    mkdir -p "$(dirname "$root")"
    # Without recommends, as the Debian 12 machine installs them.
    mmdebstrap --quiet --variant=apt --aptopt='APT::Install-Recommends "false"' \
        --include="$(IFS=,; echo "$*")" "$suite" "$root.new" "deb $archive $suite main"
    printf '%s\n' "$wanted" >"$root.new/$stamp"
    rm -rf "$root"
    mv "$root.new" "$root"
    echo "Debian 13 root: made in $((SECONDS - start)) s, $(du -sh "$root" | cut -f1)"
}

run_in_root() {
    local src=$1
    shift
    [ -f "$root/$stamp" ] || { echo "no root at $root: make it first" >&2; exit 1; }
    # The build tree of an earlier run is kept, so that a second run here rebuilds only
    # what changed; everything else is copied afresh.
    local tree=$root/build/pazuno
    mkdir -p "$tree"
    find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -I{} sh -c 'test ! -e "$1" || printf "%s\0" "$1"' _ {} |
        tar --null -T - -cf -) | tar -C "$tree" -xf -
    # The mounts live in a namespace of their own and vanish with it, however the run ends.
    unshare --mount --propagation private -- bash -euo pipefail -c '
        root=$1; shift
        mount --bind /proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --bind /sys "$root/sys"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
            bash -c "cd /build/pazuno && exec \"\$@\"" bash "$@"
    ' bash "$root" "$@"
}

mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
case $step in
    make) make_root "$@" ;;
    run) run_in_root "$@" ;;
    *)
        echo "usage: $0 make ROOT PACKAGE... | run ROOT SOURCE CMD..." >&2
        exit 2
        ;;
esac
