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
if [[ -f e2e/desktop/harness.ts && -f bench/agent-save/bridge.bench.ts ]]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    npx vitest run --config bench/agent-save/vitest.bench.config.ts --reporter=dot
else
  echo "(end-to-end figures need the desktop harness, e2e/desktop/harness.ts)"
fi
