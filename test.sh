#!/usr/bin/env bash
# What CI runs (.ci/run): set-up; the standard and the service edition, each a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer and warnings as errors, each with all its tests; then
# the fuzz targets (clang, libFuzzer), each for FUZZ_SECONDS (30) on its seed corpus.
# ./test.sh [ctest arguments]; FUZZ_SECONDS=0 leaves the fuzzing out; JOBS=n sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
jobs="${JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# build_and_test <build dir> [cmake options]
build_and_test() {
  local dir="$1"
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_TESTS=ON -DBUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 "${ctest_args[@]}")
}

ctest_args=("$@")
build_and_test build/debug -DFULL_BUILD=OFF
build_and_test build/debug-full -DFULL_BUILD=ON

fuzz_seconds="${FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== build/fuzz"
  JOBS="$jobs" scripts/fuzz "$fuzz_seconds"
fi
