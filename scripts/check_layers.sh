#!/usr/bin/env bash
# The layer rule, checked: every include and every call goes downward.
#
#   check_layers.sh [OBJECT ...]
#
# The layers, from the bottom:
#   include   platform/include: the declarations the system sees
#   common    platform/common
#   kernel, gdi             (side by side: neither reaches the other)
#   display   platform/display
#   user      platform/user
#   dialog    platform/dialog
#   frontend  platform/frontend: the headless front end the programs share
#   scrnsave  platform/scrnsave: the screen-saver library
#   host      host/: the module host, a program on platform/include only
#   system    shell/, palette/, effects/, module/, resources/: platform/include
#             only; palette/ reaches none of the other system folders.
# A layer may include from the layers below it and from itself. With object
# files, the same rule holds for calls: an object of a layer may call no
# function that an object of a layer above (or beside) it defines; the host
# calls only the programming interface (C names), whichever layer defines
# it. An
# object's layer is the folder its source was in (<target>.dir/<folder>/);
# an object straight in <target>.dir/ is the host's.
#
# Also: the build flags BUILD_16BIT and BUILD_MODULE are read in one place,
# platform/include/build_variant.h; everything else reads its VARIANT_
# macros.
#
# Prints every breach, one a line, and exits 1 when there is one.
set -euo pipefail
export LC_ALL=C
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

rank() {
  case "$1" in
    include) echo 0 ;;
    common) echo 1 ;;
    kernel | gdi) echo 2 ;;
    display) echo 3 ;;
    user) echo 4 ;;
    dialog) echo 5 ;;
    frontend) echo 6 ;;
    scrnsave) echo 7 ;;
    *) echo -1 ;;
  esac
}

# The layer of a source path relative to the repository, or nothing when
# the rule does not cover it (tests, benchmarks, scripts).
layer_of() {
  case "$1" in
    platform/*/*) cut -d/ -f2 <<<"$1" ;;
    host/*) echo host ;;
    palette/*) echo palette ;;
    shell/* | effects/* | module/* | resources/*) echo system ;;
    *) ;;
  esac
}

# May layer $1 reach layer $2?
allowed() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  [ "$to" = include ] && return 0
  case "$from" in
    host | palette) return 1 ;;
    system) [ "$to" = palette ] ;;
    *)
      local rf rt
      rf=$(rank "$from")
      rt=$(rank "$to")
      [ "$rt" -ge 0 ] && [ "$rf" -gt "$rt" ]
      ;;
  esac
}

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

# ---- Includes ----------------------------------------------------------------
# A quoted include is looked up beside the file, then from the repository
# root, under platform/, platform/include/ and platform/common/: wherever
# any build's include path could find it.
while read -r file; do
  from=$(layer_of "$file")
  [ -n "$from" ] || continue
  dir=$(dirname "$file")
  while IFS=: read -r line inc; do
    inc=$(sed -E 's/.*"([^"]+)".*/\1/' <<<"$inc")
    target=
    for candidate in "$dir/$inc" "$inc" "platform/$inc" "platform/include/$inc" \
                     "platform/common/$inc"; do
      if [ -f "$candidate" ]; then
        target=$(realpath --relative-to="$root" "$candidate")
        break
      fi
    done
    [ -n "$target" ] || continue
    to=$(layer_of "$target")
    [ -n "$to" ] || { breach "$file:$line: includes $inc ($target), outside the layers"; continue; }
    allowed "$from" "$to" || breach "$file:$line: $from includes $inc from $to"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" | cut -d: -f1,2- || true)
done < <(find platform host shell palette effects module resources \
           \( -name '*.cpp' -o -name '*.h' \) | sort)

# ---- Calls ---------------------------------------------------------------------
object_layer() {
  local rest=${1##*.dir/}
  if [[ "$rest" == */* ]]; then echo "${rest%%/*}"; else echo host; fi
}

if [ $# -gt 0 ]; then
  defined=$(mktemp)
  trap 'rm -f "$defined"' EXIT
  # Strong definitions only: inline functions and templates are emitted
  # weak in every object that uses them.
  for object in "$@"; do
    layer=$(object_layer "$object")
    nm --defined-only "$object" | awk -v layer="$layer" '$2 ~ /^[TDBR]$/ {print $3, layer}'
  done | sort -u >"$defined"
  for object in "$@"; do
    from=$(object_layer "$object")
    while read -r symbol to; do
      # The host calls the platform's programming interface, whose C names
      # any layer may define; a C++ name is the substitute's own.
      if [ "$from" = host ] && [[ "$symbol" != _Z* ]]; then continue; fi
      allowed "$from" "$to" ||
        breach "$object: $from calls $(c++filt "$symbol") from $to"
    done < <(nm -u "$object" | awk '{print $2}' | sort -u | join - "$defined")
  done
fi

# ---- Build flags ---------------------------------------------------------------
while IFS= read -r hit; do
  breach "$hit: reads a build flag; use the VARIANT_ macros of build_variant.h"
done < <(grep -rnE '\b(BUILD_16BIT|BUILD_MODULE)\b' --include='*.cpp' --include='*.h' \
           platform host shell palette effects module resources tests bench |
         grep -v '^platform/include/build_variant.h:' || true)

if [ "$breaches" -gt 0 ]; then
  echo "$breaches breaches of the layer rule"
  exit 1
fi
echo "the layer rule holds"
