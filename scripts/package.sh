#!/bin/sh
# Builds the Debian package in ./build (or $MORAVEL_BUILD_DIR) and checks
# what it holds: dependencies computed from the Qt libraries the programs
# link, and the installed layout. Prints the package's path; install it with
#   sudo apt install ./build/moravel_*.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
BUILD="${MORAVEL_BUILD_DIR:-build}"
rm -f "$BUILD"/moravel_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/moravel_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) echo "package.sh: $deb does not depend on $lib: $depends" >&2; exit 1 ;;
    esac
done
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in usr/bin/moravel usr/bin/moravel-data usr/share/applications/moravel.desktop \
         usr/share/mime/packages/moravel.xml usr/share/icons/hicolor/48x48/apps/moravel.png \
         usr/share/moravel/city/default.morv usr/share/moravel/city/msvcrt_.dll; do
    echo "$files" | grep -qx "\./$f" || { echo "package.sh: $deb lacks /$f" >&2; exit 1; }
done
echo "$deb"
