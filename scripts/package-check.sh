#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it, runs the
# installed programs (headless, and one saver from the X screen-saver
# daemon's programs line as the registration command wrote it), then
# purges the package and checks that nothing it installed is left.
#   scripts/package-check.sh [BUILD_DIR]     (default build/)
# Needs root or sudo (apt-get), and the test packages (scripts/deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
root=()
[ "$(id -u)" -eq 0 ] || root=(sudo)
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d /tmp/package-check.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if dpkg-query -W -f='${Status}' palette-savers 2>/dev/null | grep -q installed; then
    "${root[@]}" apt-get purge -y -qq palette-savers > /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

echo "== the package"
rm -f "$build"/palette-savers_*.deb
(cd "$build" && cpack -G DEB > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$build"/palette-savers_*.deb)
dpkg-deb -f "$deb" Package Version Depends
"${root[@]}" apt-get install -y -qq "$deb" > /dev/null
dpkg-query -L palette-savers | sort > "$work/files"
version=$(dpkg-deb -f "$deb" Version)

echo "== the installed programs"
# Every saver program and module the build declares (build/savers.list).
# shellcheck disable=SC1091
. "$build/savers.list"
read -r -a savers <<< "$programs32 $programs16"
for saver in "${savers[@]}"; do
  [ "$(command -v "$saver")" = "/usr/bin/$saver" ] || fail "$saver is not on PATH"
  out=$(env -u LD_LIBRARY_PATH "$saver" --version)
  [ "$out" = "$saver (palette-savers) $version" ] || fail "$saver --version says: $out"
  env -u LD_LIBRARY_PATH "$saver" --headless 160x120 --timers 100 --png "$work/$saver.png"
  [ "$(head -c 4 "$work/$saver.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
    fail "$saver wrote no PNG file"
  [ -f "/usr/share/man/man1/$saver.1" ] || fail "no manual page for $saver"
  lower=$(tr '[:upper:]' '[:lower:]' <<< "$saver")
  grep -q "<screensaver name=\"$saver\"" "/usr/share/xscreensaver/config/$lower.xml" ||
    fail "no description of $saver for the daemon's settings"
done
for module in $modules; do
  env -u LD_LIBRARY_PATH modulehost "/usr/lib/palette-savers/modules/$module.so" --headless \
    --size 160x120 --steps 50 --png "$work/$module-module.png"
  [ -s "$work/$module-module.png" ] || fail "the $module module drew nothing"
done

echo "== a saver from the daemon's programs line"
user=$(bash tests/daemon/daemon_user.sh)
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")"
                                 --clear-groups --)
home="$work/home"
mkdir -p "$home"
printf 'mode:\t\tone\nselected:\t0\ntimeout:\t0:30:00\nlock:\t\tFalse\nsplash:\t\tFalse\nfade:\t\tFalse\nprograms:\t\\\n\n' \
  > "$home/.xscreensaver"
chown -R "$user" "$home" 2>/dev/null || true
"${as_user[@]}" env HOME="$home" palette-savers-register
grep -q '"Stain" *\/usr\/bin\/stain32 --root' "$home/.xscreensaver" ||
  fail "the programs line of Stain is not in the file"
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -ac -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
"${as_user[@]}" env -i HOME="$home" DISPLAY="$display" PATH=/usr/bin:/bin \
  xscreensaver --no-splash > "$work/daemon.log" 2>&1 &
pids+=($!)
# The daemon may take a while to answer on a busy machine; one that never
# does says why in its log.
for _ in $(seq 300); do
  DISPLAY=$display xscreensaver-command -time > /dev/null 2>&1 && break
  sleep 0.2
done
DISPLAY=$display xscreensaver-command -time > /dev/null 2>&1 ||
  { cat "$work/daemon.log"; fail "the daemon did not answer on $display"; }
DISPLAY=$display xscreensaver-command -select 1 > /dev/null
running() {
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = /usr/bin/stain32 ] && return 0
  done
  return 1
}
for _ in $(seq 100); do running && break; sleep 0.2; done
running || { cat "$work/daemon.log"; fail "the daemon did not start /usr/bin/stain32"; }
DISPLAY=$display xscreensaver-command -deactivate > /dev/null
for _ in $(seq 100); do running || break; sleep 0.2; done
! running || fail "the saver did not end when the daemon ended it"
"${as_user[@]}" env HOME="$home" palette-savers-unregister
! grep -q stain32 "$home/.xscreensaver" || fail "the savers are still in the programs"

echo "== removed, then purged"
# The package has no configuration files: removing it takes everything.
"${root[@]}" apt-get remove -y -qq palette-savers > /dev/null
left=()
while read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && continue  # folders may be shared
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
for dir in /usr/lib/palette-savers /usr/share/doc/palette-savers; do
  [ ! -e "$dir" ] || fail "left behind: $dir"
done
"${root[@]}" apt-get purge -y -qq palette-savers > /dev/null
! dpkg-query -W -f='${Status}' palette-savers 2>/dev/null | grep -q "ok installed\|config-files" ||
  fail "the package is still known to dpkg"
echo "package-check: all good"
