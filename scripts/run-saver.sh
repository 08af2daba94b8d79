#!/usr/bin/env bash
# Installs what is missing, builds one saver and starts it.
#   scripts/run-saver.sh [SAVER] [ARGUMENTS...]
# SAVER defaults to stain32; ARGUMENTS default to /s (full screen).
set -euo pipefail
cd "$(dirname "$0")/.."
saver=${1:-stain32}
shift || true
[ $# -gt 0 ] || set -- /s
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target "$saver"
exec "build/bin/$saver" "$@"
