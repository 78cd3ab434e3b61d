#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in ./build (or $MORAVEL_BUILD_DIR) and checks
# what it holds: dependencies computed from the Qt libraries the programs
# link, the installed layout, and what Debian's validators say of the
# package (lintian), its desktop entry (desktop-file-validate), its AppStream
# metadata (appstreamcli) and its manual pages (man): any error or warning
# fails. Prints the package's path; install it with
#   sudo apt install ./build/moravel_*.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
BUILD="${MORAVEL_BUILD_DIR:-build}"
rm -f "$BUILD"/moravel_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/moravel_*.deb)

fail() {
    echo "package.sh: $*" >&2
    exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) fail "$deb does not depend on $lib: $depends" ;;
    esac
done
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in usr/bin/moravel usr/bin/moravel-data usr/share/applications/moravel.desktop \
         usr/share/mime/packages/moravel.xml usr/share/icons/hicolor/scalable/apps/moravel.svg \
         usr/share/metainfo/org.moravel.moravel.metainfo.xml \
         usr/share/man/man1/moravel.1.gz usr/share/man/man1/moravel-data.1.gz \
         usr/share/doc/moravel/copyright usr/share/doc/moravel/changelog.Debian.gz \
         usr/share/moravel/city/default.morv usr/share/moravel/city/msvcrt_.dll; do
    echo "$files" | grep -qx "\./$f" || fail "$deb lacks /$f"
done
for size in 16 24 32 48 64 128 256; do
    f="usr/share/icons/hicolor/${size}x${size}/apps/moravel.png"
    echo "$files" | grep -qx "\./$f" || fail "$deb lacks /$f"
done

# The validators run in a home of their own: they may keep caches there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/root"
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share"

# Errors and warnings fail; lintian's notes (I:, P:) are shown by
#   lintian --pedantic --display-info build/moravel_*.deb
# Its own notice that root runs it is no word about the package.
status=0
said=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
complaints=$(echo "$said" | grep -vx 'running with root privileges is not recommended!' || true)
if [ "$status" -ne 0 ] || [ -n "$complaints" ]; then
    echo "$complaints" >&2
    fail "lintian found errors or warnings in $deb"
fi

dpkg-deb -x "$deb" "$work/root"
said=$(desktop-file-validate "$work/root/usr/share/applications/moravel.desktop" 2>&1) && [ -z "$said" ] || {
    echo "$said" >&2
    fail "desktop-file-validate: the desktop entry has problems"
}
# --no-net: the screenshot's address is not fetched.
said=$(appstreamcli validate --pedantic --no-net --no-color \
    "$work/root/usr/share/metainfo/org.moravel.moravel.metainfo.xml" 2>&1) &&
    ! echo "$said" | grep -qE '^[EWIP]: ' || {
    echo "$said" >&2
    fail "appstreamcli: the AppStream metadata has problems"
}
for page in moravel moravel-data; do
    said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) && [ -z "$said" ] || {
        echo "$said" >&2
        fail "man: the manual page $page(1) has problems"
    }
done
echo "$deb"
