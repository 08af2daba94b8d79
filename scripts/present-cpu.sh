#!/usr/bin/env bash
# Measures what each saver's full-screen run costs: the share of one core
# (user + system time over the wall time) of the saver's process and of the
# X server's, the saver's threads and its resident memory, on a private
# Xvfb, for a paced run of 20 s after a 2 s start. Not a test: the figures
# depend on the machine.
#   scripts/present-cpu.sh [WxH ...]        default 1920x1080 3840x2160
# Environment: SECONDS_PER_RUN (20), PRESENT (framebuffer; auto or gl),
# SAVERS (the programs; default every 32-bit and 16-bit saver the build
# declares, from build/savers.list), BIN (the folder of the programs;
# build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
seconds=${SECONDS_PER_RUN:-20}
present=${PRESENT:-framebuffer}
bin=${BIN:-build/bin}
if [ -z "${SAVERS:-}" ]; then
  [ -f build/savers.list ] || { echo "no build/savers.list: build first" >&2; exit 1; }
  # shellcheck disable=SC1091
  . build/savers.list
  SAVERS="$programs32 $programs16"
fi
read -r -a savers <<< "$SAVERS"
ticks=$(getconf CLK_TCK)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

cpu_ticks() {  # utime + stime of a process, in clock ticks
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo $(( ${12} + ${13} ))
}

share() {  # percent of one core: ticks from $1 to $2 over the seconds $3 to $4
  awk -v a="$1" -v b="$2" -v t="$ticks" -v t0="$3" -v t1="$4" \
    'BEGIN { printf "%.1f", 100 * (b - a) / t / (t1 - t0) }'
}

printf '%-10s %-10s %-12s %8s %8s %8s %8s\n' saver size present "cpu %" "X %" threads "rss MB"
for size in "${sizes[@]}"; do
  for saver in "${savers[@]}"; do
    program="$bin/$saver"
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
    exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>/dev/null)
    xvfb_pid=$!
    read -r -u "$fd" number
    XDG_CONFIG_HOME=$config SAVERS_WINDOWS_DIR= XSCREENSAVER_WINDOW= DISPLAY=":$number" \
      "$program" /s --present "$present" > /dev/null 2>&1 &
    saver_pid=$!
    sleep 2
    start=$(cpu_ticks "$saver_pid")
    xstart=$(cpu_ticks "$xvfb_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    end=$(cpu_ticks "$saver_pid")
    xend=$(cpu_ticks "$xvfb_pid")
    t1=$(date +%s.%N)
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$saver_pid/status")
    rss=$(awk '/^VmRSS:/ {printf "%.0f", $2 / 1024}' "/proc/$saver_pid/status")
    kill "$saver_pid"
    wait "$saver_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    exec {fd}<&-
    printf '%-10s %-10s %-12s %8s %8s %8s %8s\n' "$saver" "$size" "$present" \
      "$(share "$start" "$end" "$t0" "$t1")" "$(share "$xstart" "$xend" "$t0" "$t1")" \
      "$threads" "$rss"
  done
done
