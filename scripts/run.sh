#!/bin/sh
# Builds the program and starts it on the sample city.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD="${MORAVEL_BUILD_DIR:-build}"
if [ -x "$BUILD/app/moravel" ]; then
    exec "$BUILD/app/moravel" "$@"
fi
# Until the window program is built, show what the data tool reads.
if [ -f "$BUILD/app/default.morv" ]; then
    exec "$BUILD/app/moravel-data" check "$BUILD/app/default.morv"
fi
exec "$BUILD/app/moravel-data" check tests/document/data/example.morv
