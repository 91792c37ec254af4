#!/usr/bin/env bash
# Median time of agent_save for 10 KB, 1 MB and 4 MB records: directly in C++, then (when
# the desktop executable is built) end to end from the page through the real bridge.
#   bash bench/agent-save/run.sh [folder for the C++ run]
set -euo pipefail
cd "$(dirname "$0")/../.."
[[ -f build/host/build.ninja ]] || cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/host --target nirva_agent_save_bench >/dev/null
build/host/nirva_agent_save_bench "$@"

echo
binary=${NIRVA_DESKTOP_BINARY:-build/host/nirva-desktop}
if [[ -x $binary ]]; then
  NIRVA_DESKTOP_BINARY=$binary xvfb-run -a -s "-screen 0 1280x1024x24" \
    npx vitest run --config bench/agent-save/vitest.config.ts --silent=false --reporter=dot
else
  echo "(end-to-end figures need the test build of $binary: BUILD_DIR=build/host"
  echo " NIRVA_TEST_BUILD=ON bash scripts/build.sh, or NIRVA_DESKTOP_BINARY=...)"
fi
