#!/usr/bin/env bash
# Runs every test program of a build once as a whole, its tests in a
# shuffled order, so that a test which passes only after (or only without)
# another one fails here; ctest runs each test in a process of its own and
# never sees it.
#   scripts/test_shuffled.sh BUILD_DIR
# The programs without a resource lock run side by side, those with one
# (the window tests) one after another. GTEST_RANDOM_SEED fixes the order
# (gtest's --gtest_random_seed; 0, the default, takes a new seed each run);
# a failing program's output names the seed that reproduces it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: scripts/test_shuffled.sh BUILD_DIR}
seed=${GTEST_RANDOM_SEED:-0}
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs one program whole and shuffled; its output goes to a log of its own.
run_one() {
  local directory=$1 program=$2 environment=$3
  local log
  log="$logs/$(basename "$program").log"
  local env_args=()
  if [ -n "$environment" ]; then IFS=';' read -r -a env_args <<< "$environment"; fi
  if (cd "$directory" && env ${env_args[@]+"${env_args[@]}"} "$program" --gtest_shuffle \
        --gtest_random_seed="$seed") > "$log" 2>&1; then
    echo "passed $(basename "$program")" >> "$log.status"
  else
    echo "FAILED $(basename "$program")" >> "$log.status"
  fi
}

list=$(cmake -DBUILD_DIR="$dir" -P scripts/suite_list.cmake 2>&1)
locked=()
running=0
while IFS='|' read -r lock directory program environment; do
  [ -n "$program" ] || continue
  if [ -n "$lock" ]; then
    locked+=("$directory|$program|$environment")
    continue
  fi
  run_one "$directory" "$program" "$environment" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done <<< "$list"
wait
for entry in ${locked[@]+"${locked[@]}"}; do
  IFS='|' read -r directory program environment <<< "$entry"
  run_one "$directory" "$program" "$environment"
done

failed=0
programs=0
for status in "$logs"/*.status; do
  programs=$((programs + 1))
  if grep -q '^FAILED' "$status"; then
    failed=$((failed + 1))
    log=${status%.status}
    echo "---- $(basename "$log" .log), shuffled:"
    grep -E 'Randomizing tests|^\[  FAILED  \]|Failure|error:' "$log" | head -40
  fi
done
if [ "$failed" -gt 0 ]; then
  echo "$failed of $programs test programs failed when run whole in a shuffled order"
  exit 1
fi
echo "$programs test programs passed when run whole in a shuffled order"
