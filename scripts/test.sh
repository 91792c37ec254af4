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

echo "== fuzzing the data file's JSON check (about 25 s)"
bash scripts/fuzz-json-check.sh

echo "== front-end unit tests"
npx vitest run --config vitest.config.ts
bash scripts/test-timezones.sh

# The host's gates (clang-format, clang-tidy, the unit tests under the sanitizers) need only the
# processor; they run at the lowest priority beside the end-to-end tests, which spend much of
# their time waiting for a window or a page, and take what those leave.
gates_log=$(mktemp)
trap 'rm -f "$gates_log"' EXIT
nice -n 19 bash scripts/check-host.sh >"$gates_log" 2>&1 &
gates=$!

# Two groups at once, each on its own X display (the desktop tests find their window by its
# title), with each line marked by its group.
e2e_group() {
  xvfb-run -a -n "$2" -s "-screen 0 1920x1080x24" \
    npx vitest run --config vitest.e2e.config.ts --project "$1" 2>&1 | sed -u "s/^/[$1] /"
}
echo "== end-to-end tests (Chromium page and desktop window), two groups at once"
failed=()
e2e_group assistant-and-cv 90 &
first=$!
e2e_group pdf-and-shell 130 &
second=$!
wait "$first" || failed+=("end-to-end tests (assistant-and-cv)")
wait "$second" || failed+=("end-to-end tests (pdf-and-shell)")

echo "== host gates: clang-format, clang-tidy, unit tests under the sanitizers"
wait "$gates" || failed+=("host gates")
cat "$gates_log"

if ((${#failed[@]})); then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "== all tests and gates passed"
