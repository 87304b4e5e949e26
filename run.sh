#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvelle from the source tree, so that
# the "icons:" and "doc:" prefixes find the tree's icons/ and doc/ folders.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display. Start Orvelle under a virtual X server instead:" >&2
  echo "    xvfb-run -a -s '-screen 0 1280x1024x24' ./run.sh" >&2
  exit 1
fi
exec build/bin/orvelle "$@"
