#!/usr/bin/env bash
# Builds the front end into dist/ and the host (which packs dist/) into build/host/.
set -euo pipefail
cd "$(dirname "$0")/.."
npm run --silent build
cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build build/host
