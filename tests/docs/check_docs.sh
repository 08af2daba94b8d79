#!/usr/bin/env bash
# check_docs.sh LIST ROOT: every program of LIST (build/savers.list) in the
# README's table of savers, in the manual page and in the daemon's programs
# lines of docs/running.md, every module in docs/running.md.
set -euo pipefail
list=$1
root=$2
# shellcheck disable=SC1090
. "$list"
missing=0
for program in $programs32 $programs16; do
  if ! grep -q "\`$program\`" "$root/README.md"; then
    echo "README.md does not name $program"
    missing=$((missing + 1))
  fi
  if ! grep -qw -- "$program" "$root/dist/palette-savers.1.in"; then
    echo "the manual page does not name $program"
    missing=$((missing + 1))
  fi
  if ! grep -qE "/$program( |\\\\|\$)" "$root/docs/running.md"; then
    echo "docs/running.md has no programs line for $program"
    missing=$((missing + 1))
  fi
done
for module in $modules; do
  if ! grep -q "$module.so" "$root/docs/running.md"; then
    echo "docs/running.md does not name the module $module.so"
    missing=$((missing + 1))
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "the documentation names every declared program and module"
