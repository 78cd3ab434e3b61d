#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the data file fuzz target with clang and runs it for SECONDS
# (default 60) from the test data files. Inputs it finds worth keeping go to
# build-fuzz/corpus, a failing input to build-fuzz/artifacts.
#   ./scripts/fuzz.sh [SECONDS] [more libFuzzer options]
set -eu
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
[ $# -gt 0 ] && shift
./scripts/install-deps.sh clang
BUILD="${MORAVEL_FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORAVEL_FUZZ=ON >/dev/null
cmake --build "$BUILD" --parallel --target fuzz-datareader

mkdir -p "$BUILD/corpus" "$BUILD/seeds" "$BUILD/artifacts"
cp tests/document/data/*.morv "$BUILD/seeds/"
# A leak or undefined behaviour stops the run as any other finding.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
exec "$BUILD/fuzz/fuzz-datareader" "$BUILD/corpus" "$BUILD/seeds" \
    -dict=fuzz/datafile.dict -max_len=16384 -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/" "$@"
