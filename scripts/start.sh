#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Nirva Desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: start it under a virtual one with: xvfb-run -a build/app/nirva-desktop" >&2
  exit 1
fi
exec build/app/nirva-desktop
