#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test and gate:
# host unit tests (also under the sanitizers), clang-format and clang-tidy, front-end unit
# tests, page and desktop end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build/host NIRVA_TEST_BUILD=ON bash scripts/build.sh

echo "== type check"
npm run --silent typecheck

echo "== ESLint and Prettier"
npm run --silent lint
npm run --silent format:check

echo "== host unit tests"
(cd build/host && ctest --output-on-failure --timeout 600)

echo "== host gates: clang-format, clang-tidy, unit tests under the sanitizers"
bash scripts/check-host.sh

echo "== fuzzing the data file's JSON check (about 25 s)"
bash scripts/fuzz-json-check.sh

echo "== front-end unit tests"
npx vitest run --config vitest.config.ts
bash scripts/test-timezones.sh

echo "== end-to-end tests (Chromium page and desktop window)"
xvfb-run -a -s "-screen 0 1920x1080x24" npx vitest run --config vitest.e2e.config.ts --passWithNoTests
