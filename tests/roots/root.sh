#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A root of another Debian release beside this machine, to build and test the game on the
# compiler, Qt and sound servers the players of that release get.
#   root.sh make ROOT SUITE [--renew-after DAYS] PACKAGE...
#       makes ROOT from SUITE (a codename such as bookworm or trixie, or testing) with these
#       packages, from the Debian archive this machine installs from. A ROOT made with the
#       same list from the same archive is kept; with --renew-after, only while it is
#       younger than DAYS days (testing moves every day).
#       Exit status 0: ROOT is ready. When the archive itself cannot give the packages (one
#       missing from the suite, a dependency that cannot be installed, a package whose
#       installation fails), the cause is printed and written to ROOT.fault, and the exit
#       status is 75 if ROOT still holds an older root made with the same list, or 76 if
#       there is none. Any other failure (the network, the disk) is exit status 1.
#   root.sh run ROOT SOURCE CMD...
#       copies the working tree SOURCE (committed or not, without build trees) to
#       /build/pazuno in ROOT and runs CMD there, as root, with /proc, /dev, /sys and a
#       private /tmp
# Both hold ROOT.lock while they work, so two checkouts sharing one root take turns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
step=$1 root=$2
shift 2
stamp=etc/pazuno-root
# The date of the archive the root was made from, as its Release file gives it.
archive_date=etc/pazuno-archive-date

# The Debian archive this machine installs from: the first web or file URI of an entry
# for its own release, in either the one-line or the deb822 format of apt's sources.
mirror() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    local files=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    local uri=
    if [ ${#files[@]} -gt 0 ]; then
        uri=$(awk -v release="$codename" '
            function usable(u) { return u ~ /^(https?|ftp|file):/ }
            # One-line format: deb [options] URI SUITE COMPONENT...
            /^[ \t]*deb[ \t]/ {
                for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/ && $i !~ /=/) break
                if ($(i + 1) == release && usable($i)) { print $i; exit }
                next
            }
            # deb822: a stanza of fields, ended by an empty line or the end of its file;
            # field names are case-insensitive.
            function stanza(   i, u, s) {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
                    split(uris, u, /[ \t]+/)
                    split(suites, s, /[ \t]+/)
                    for (j in s) if (s[j] == release)
                        for (i = 1; i in u; i++) if (usable(u[i])) { print u[i]; found = 1; return }
                }
                types = uris = suites = enabled = ""
            }
            FNR == 1 { stanza(); if (found) exit }
            /^[ \t]*$/ { stanza(); if (found) exit; next }
            /^#/ { next }
            {
                field = tolower($1); value = $0
                sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
                if (field == "types:") types = value
                else if (field == "uris:") uris = value
                else if (field == "suites:") suites = value
                else if (field == "enabled:") enabled = value
            }
            END { if (!found) stanza() }
        ' "${files[@]}" | head -n 1)
    fi
    if [ -z "$uri" ]; then
        echo "no Debian archive for ${codename:-this release} in apt's sources" >&2
        exit 1
    fi
    echo "${uri%/}"
}

# apt's words when the suite itself cannot give what is asked: a package it does not
# carry, dependencies it cannot meet, a package whose own scripts fail.
archive_fault() { # log
    grep -E 'Unable to locate package|has no installation candidate|unmet dependencies|is not installable|is not going to be installed|held broken packages|Depends: |Breaks: |Conflicts: |Errors were encountered while processing|returned error exit status|dpkg: error processing' "$1"
}

make_root() {
    local suite=$1 renew_after=
    shift
    if [ "${1:-}" = --renew-after ]; then
        renew_after=$2
        shift 2
    fi
    local archive wanted
    archive=$(mirror)
    wanted=$(printf '%s\n' "$suite $archive" $(printf '%s\n' "$@" | sort -u))
    local same=
    if [ -f "$root/$stamp" ] && [ "$(cat "$root/$stamp")" = "$wanted" ]; then
        same=yes
        local age=$((($(date +%s) - $(stat -c %Y "$root/$stamp")) / 86400))
        local of="archive of $(cat "$root/$archive_date" 2>/dev/null || echo 'an unknown date')"
        if [ -z "$renew_after" ] || [ "$age" -lt "$renew_after" ]; then
            echo "Root $root ($suite): kept, made $age days ago with the same packages, $of"
            return 0
        fi
        echo "Root $root ($suite): $age days old, made afresh"
    fi
    echo "Root $root ($suite): making it from $archive"
    local start=$SECONDS log=$root.log
    rm -rf "$root.new" "$root.fault"
    mkdir -p "$(dirname "$root")"
    # Without recommends, as the machines install them. A mirror frozen at a date is still a
    # whole, consistent testing, so its Release is taken past its Valid-Until; the date
    # the archive was made is kept and shown instead.
    if ! mmdebstrap --variant=apt --aptopt='APT::Install-Recommends "false"' \
        --aptopt='Acquire::Check-Valid-Until "false"' \
        --customize-hook="sed -n 's/^Date: //p' \"\$1\"/var/lib/apt/lists/*Release | head -n 1 >\"\$1/$archive_date\"" \
        --include="$(IFS=,; echo "$*")" "$suite" "$root.new" "deb $archive $suite main" \
        >"$log" 2>&1; then
        cat "$log"
        rm -rf "$root.new"
        if archive_fault "$log" >"$root.fault"; then
            echo "Root $root ($suite): Debian $suite cannot give the packages asked for:"
            sed 's/^/    /' "$root.fault"
            if [ -n "$same" ]; then
                echo "Root $root ($suite): the older root, made with the same packages, stays"
                exit 75
            fi
            exit 76
        fi
        rm -f "$root.fault"
        echo "Root $root ($suite): mmdebstrap failed (log: $log)"
        exit 1
    fi
    printf '%s\n' "$wanted" >"$root.new/$stamp"
    rm -rf "$root"
    mv "$root.new" "$root"
    echo "Root $root ($suite): made in $((SECONDS - start)) s, $(du -sh "$root" | cut -f1)," \
        "archive of $(cat "$root/$archive_date")"
}

run_in_root() {
    local src=$1
    shift
    [ -f "$root/$stamp" ] || { echo "no root at $root: make it first" >&2; exit 1; }
    # The build tree of an earlier run is kept, so that a second run here rebuilds only
    # what changed. Only files whose contents changed are replaced, dated now: a copy that
    # kept the source's own dates could be older than the objects built from the last run
    # and be taken as built already.
    local tree=$root/build/pazuno stage=$root/build/incoming
    mkdir -p "$tree"
    rm -rf "$stage"
    "$here/../support/copy-source.sh" "$src" "$stage"
    rsync --recursive --links --checksum --delete --exclude=/build/ "$stage/" "$tree/"
    rm -rf "$stage"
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
        echo "usage: $0 make ROOT SUITE [--renew-after DAYS] PACKAGE... | run ROOT SOURCE CMD..." >&2
        exit 2
        ;;
esac
