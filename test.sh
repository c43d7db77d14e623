#!/usr/bin/env bash
# Set-up, Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, all tests; then the
# service edition is built too (not tested again).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DBUILD_BENCH=OFF >/dev/null
cmake --build build/debug -j "$jobs"
cmake -S . -B build/debug-full -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFULL_BUILD=ON -DBUILD_TESTS=OFF \
  -DBUILD_BENCH=OFF >/dev/null
cmake --build build/debug-full -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build/debug
ctest --output-on-failure -j "$jobs" --timeout 300 "$@"
