#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#   scripts/deps.sh run    what building and running the savers needs
#   scripts/deps.sh test   that, and what the tests, the benchmarks, the
#                          checks under the X screen-saver daemon and the
#                          Debian package need
set -euo pipefail
run_packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libx11-dev libgtk-3-dev
              libsodium-dev libgl-dev libgl1-mesa-dri)
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth xdotool
               x11-utils xscreensaver openbox dpkg-dev file)
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh run|test" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
