#!/usr/bin/env bash
# The include graph of platform/ by folder: one "from -> to" line for each
# folder that includes a header of another (platform/include, the public
# declarations, left out). With --files, every include behind an arrow.
# A quoted include is looked up beside the file, then under platform/,
# platform/include/ and platform/common/, as the build's include paths do.
set -euo pipefail
cd "$(dirname "$0")/.."
edges() {
  find platform -name '*.cpp' -o -name '*.h' | sort | while read -r file; do
    from=$(cut -d/ -f2 <<<"$file")
    dir=$(dirname "$file")
    { grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "$file" || true; } |
      sed -E 's/.*"([^"]+)"/\1/' | while read -r inc; do
        if [ -f "$dir/$inc" ]; then to=$(realpath --relative-to=platform "$dir/$inc")
        elif [ -f "platform/$inc" ]; then to=$inc
        elif [ -f "platform/include/$inc" ]; then to=include/$inc
        elif [ -f "platform/common/$inc" ]; then to=common/$inc
        else continue
        fi
        to=${to%%/*}
        if [ "$from" != "$to" ] && [ "$to" != include ]; then echo "$from -> $to   ($file: $inc)"; fi
      done
  done
}
if [ "${1:-}" = --files ]; then edges; else edges | awk '{print $1, $2, $3}' | sort -u; fi
