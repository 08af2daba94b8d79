#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh              normal build in build/
#   SANITIZE=1 scripts/test.sh   AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
if [ "${SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DSAVERS_SANITIZE=ON -DSAVERS_TESTS=ON \
    -DSAVERS_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAVERS_TESTS=ON -DSAVERS_BENCH=ON
fi
cmake --build "$dir" -j "$jobs"
# Every test in a process of its own, then every test program whole with its
# tests shuffled, which fails a test that depends on what ran before it. The
# window tests need an X display: a private virtual one, the same for both,
# when there is none.
tests="ctest --test-dir $dir --output-on-failure -j $jobs && bash scripts/test_shuffled.sh $dir"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$tests"
else
  bash -c "$tests"
fi
