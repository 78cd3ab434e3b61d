#!/bin/sh
# Builds everything with AddressSanitizer and UBSan into ./build-asan (or
# $MORAVEL_ASAN_BUILD_DIR) and runs every test there. A leak, a memory error
# or undefined behaviour fails the test that meets it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD="${MORAVEL_ASAN_BUILD_DIR:-build-asan}"
# The build runs the sample city generator, so the options hold for it too.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
cmake -S . -B "$BUILD" -G Ninja -DMORAVEL_SANITIZE=ON >/dev/null
cmake --build "$BUILD" --parallel
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -LE bench
