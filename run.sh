#!/usr/bin/env bash
# ./run.sh [NRV|ZRT_WIFI|LUVA_WIFI|zrt-sim|luva-sim|kvi-sim] [args]: set-up, Release build, start.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Warnings do not stop a user's build (CI builds with them as errors).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DWARNINGS_AS_ERRORS=OFF \
  >/dev/null
cmake --build build/release -j "$(nproc)"
what="${1:-}"
[ $# -gt 0 ] && shift
case "$what" in
  NRV) exec build/release/nrv/NRV "$@" ;;
  ZRT_WIFI) exec build/release/zrt_wifi/ZRT_WIFI "$@" ;;
  LUVA_WIFI) exec build/release/luva_wifi/LUVA_WIFI "$@" ;;
  zrt-sim|luva-sim|kvi-sim) exec "build/release/sim/$what" "$@" ;;
  "") exec scripts/run-sample ;;
  *) echo "usage: ./run.sh [NRV|ZRT_WIFI|LUVA_WIFI|zrt-sim|luva-sim|kvi-sim] [args]" >&2; exit 2 ;;
esac
