#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with clang, AddressSanitizer and UBSan into ./build-asan
# (or $MORAVEL_ASAN_BUILD_DIR) and runs every test there. A leak, a memory
# error or undefined behaviour fails the test that meets it. Clang, since the
# other scripts build with GCC: CI builds the tree with both, and clang's
# UBSan checks more (float-to-integer conversions among them).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh clang
BUILD="${MORAVEL_ASAN_BUILD_DIR:-build-asan}"
# The build runs the sample city generator, so the options hold for it too.
# LeakSanitizer does not scan the thread-local storage of loaded libraries
# (use_tls=0): with clang 14 on this glibc it crashes on the stale entry an
# unloaded Qt image plugin (the SVG one) leaves there. What system libraries
# keep only there is suppressed in tests/lsan.supp.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:use_tls=0:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
# The kill test's saves are slower here: fewer kills keep it under a minute.
export MORAVEL_KILLS_PER_PATH="${MORAVEL_KILLS_PER_PATH:-150}"
# CMake keeps the compiler a folder was first configured with: one made with
# another compiler (as this script once did with GCC) is configured afresh.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*/clang++-14$' "$BUILD/CMakeCache.txt"; then
    rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DMORAVEL_SANITIZE=ON >/dev/null
cmake --build "$BUILD" --parallel
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" --output-on-failure --timeout 600 -LE bench
