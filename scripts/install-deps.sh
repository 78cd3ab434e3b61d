#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
#   ./scripts/install-deps.sh          the build, the program and the tests
#   ./scripts/install-deps.sh clang    also clang and its sanitizer runtimes
set -eu

PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-image-formats-plugins libgl-dev xvfb xauth fonts-dejavu-core"
# The map layout writes SVG; its test reads the PDF's text back with pdftotext.
PACKAGES="$PACKAGES qt6-svg-dev poppler-utils"
# The stacking test runs the windows under a window manager and reads its
# stacking order with xprop.
PACKAGES="$PACKAGES openbox x11-utils"
# The install test validates the desktop entry; cpack's Debian package
# computes its dependencies with dpkg-shlibdeps, which needs file.
PACKAGES="$PACKAGES desktop-file-utils dpkg-dev file"
# scripts/package.sh checks the package with lintian, its AppStream metadata
# with appstreamcli and its manual pages with man; the build compresses the
# pages and the changelog with gzip.
PACKAGES="$PACKAGES lintian appstream man-db gzip"
# libFuzzer and clang's address/undefined runtimes come with libclang-rt-14-dev,
# which clang-14 does not pull in.
CLANG_PACKAGES="clang-14 libclang-rt-14-dev"

for set in "$@"; do
    case "$set" in
        clang) PACKAGES="$PACKAGES $CLANG_PACKAGES" ;;
        *) echo "install-deps.sh: unknown set '$set' (known: clang)" >&2; exit 2 ;;
    esac
done

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
