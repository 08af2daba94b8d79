#!/usr/bin/env bash
# Installs what building and running need, builds the programs (every
# saver, the graphics modules and their host) and starts one saver.
#   scripts/run-saver.sh [SAVER] [ARGUMENTS...]
# SAVER defaults to stain32; ARGUMENTS default to /s (full screen).
set -euo pipefail
cd "$(dirname "$0")/.."
saver=${1:-stain32}
shift || true
[ $# -gt 0 ] || set -- /s
bash scripts/deps.sh run
# A new build folder is configured without the tests (they need more
# packages: scripts/test.sh installs them and turns the tests on).
options=()
[ -f build/CMakeCache.txt ] || options=(-DSAVERS_TESTS=OFF -DSAVERS_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > /dev/null
cmake --build build -j "$(nproc)" --target programs
exec "build/bin/$saver" "$@"
