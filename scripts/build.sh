#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into ./build (or $MORAVEL_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD="${MORAVEL_BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel
