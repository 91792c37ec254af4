#!/usr/bin/env bash
# Builds the front end into dist/ and the host (which packs dist/) into $BUILD_DIR.
# The shipped build (build/app) and the test build with automation (build/host) live apart,
# so that starting the application never picks up the test-only hooks. The test build also
# turns warnings in the project's code into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build/app}"
npm run --silent build
cmake -S host -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  -DNIRVA_TEST_BUILD="${NIRVA_TEST_BUILD:-OFF}" -DNIRVA_WERROR="${NIRVA_TEST_BUILD:-OFF}" >/dev/null
cmake --build "$build_dir"
