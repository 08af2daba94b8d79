#!/usr/bin/env bash
# Measures how many times faster than real time each effect runs headless:
# a run of N timer messages 10 ms apart (--period 10) shows N x 10 ms of the
# saver's time, and the factor is that over the wall time the run took
# (start-up and the final clear included). N grows from 50 until a run
# takes most of SECONDS_PER_RUN seconds; the last run is the one shown. Each
# effect runs at its default settings and at heavy ones. Not a test: the
# figures depend on the machine.
#   scripts/realtime.sh [WxH ...]        default 3840x2160
# Environment: SECONDS_PER_RUN (3), SAVERS (the programs; default every
# 32-bit saver the build declares, from build/savers.list), SETTINGS ("default heavy", or one of them), BIN (the
# folder of the programs; build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(3840x2160)
seconds=${SECONDS_PER_RUN:-3}
bin=${BIN:-build/bin}
if [ -z "${SAVERS:-}" ]; then
  [ -f build/savers.list ] || { echo "no build/savers.list: build first" >&2; exit 1; }
  # shellcheck disable=SC1091
  . build/savers.list
  SAVERS=$programs32
fi
read -r -a savers <<< "$SAVERS"
read -r -a settings <<< "${SETTINGS:-default heavy}"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

# The heavy settings of the effects that have them, as control.ini keeps
# them (one section each).
heavy() {
  case "$1" in
    polygon32) printf '[Screen Saver.Polygon]\nVertices=99\nSymetry=50\n' ;;
    bezier32) printf '[ScreenSaver.Arc]\nBeziers=20\nSymetry=32\nPenWidth=200\n' ;;
    cyclic32) printf '[Screen Saver.Cyclic]\nCyclics=99\nSpasticity=50\nTailLength=100\nPenWidth=200\n' ;;
    sphere32) printf '[Screen Saver.Spheres]\nSize=250\nSymetry=128\n' ;;
    star32) printf '[Screen Saver.Star]\nStars=99\nSize=200\nSpeed=30\nType=15\n' ;;
    *) return 1 ;;
  esac
}

run() {  # wall seconds of a run of $3 timer messages of program $1 at size $2
  local t0 t1
  t0=$(date +%s.%N)
  SAVERS_WINDOWS_DIR=$config XDG_CONFIG_HOME=$config \
    "$bin/$1" /s --headless "$2" --timers "$3" --period 10 > /dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

printf '%-10s %-10s %-8s %8s %8s %8s\n' saver size settings timers "wall s" factor
for size in "${sizes[@]}"; do
  for saver in "${savers[@]}"; do
    [ -x "$bin/$saver" ] || { echo "no $bin/$saver: build first" >&2; exit 1; }
    for setting in "${settings[@]}"; do
      rm -f "$config/control.ini"
      if [ "$setting" = heavy ]; then
        heavy "$saver" > "$config/control.ini" || continue
      fi
      # Grow N until a run takes most of the time asked for.
      n=50
      while :; do
        wall=$(run "$saver" "$size" "$n")
        next=$(awk -v n="$n" -v w="$wall" -v s="$seconds" 'BEGIN {
          if (w >= 0.7 * s || n >= 10000000) { print 0; exit }
          f = s / (w > 0.01 ? w : 0.01); if (f > 20) f = 20; print int(n * f) + 1 }')
        [ "$next" -gt 0 ] || break
        n=$next
      done
      printf '%-10s %-10s %-8s %8s %8s %8s\n' "$saver" "$size" "$setting" "$n" "$wall" \
        "$(awk -v n="$n" -v w="$wall" 'BEGIN { printf "%.2f", n * 0.010 / w }')"
    done
  done
done
