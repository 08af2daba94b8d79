#!/usr/bin/env bash
# Prints the name of an unprivileged user for the test of the X screen-saver
# daemon, which refuses to run as root: the caller when it is not root,
# else a system user of the tests' own, created when it is missing.
set -euo pipefail
name=savers-daemon-test
if [ "$(id -u)" -ne 0 ]; then
  id -un
  exit 0
fi
if ! id "$name" > /dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    "$name" >&2 || { echo "cannot create the user $name" >&2; exit 1; }
fi
echo "$name"
