#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the savers need,
# when they are missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
          libsdl2-dev libpng-dev libx11-dev libgtk-3-dev libsodium-dev xvfb xauth xdotool
          x11-utils libgl-dev libgl1-mesa-dri xscreensaver openbox)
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
