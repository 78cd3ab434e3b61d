#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and starts it on the sample city.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD="${MORAVEL_BUILD_DIR:-build}"
exec "$BUILD/app/moravel" "$@"
