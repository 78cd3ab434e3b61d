#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test headless. Benchmarks (label "bench") are never
# part of it.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD="${MORAVEL_BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -LE bench
