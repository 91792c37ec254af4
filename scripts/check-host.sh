#!/usr/bin/env bash
# The host's quality gates: clang-format, clang-tidy (the checks in .clang-tidy, every finding
# an error), then the host unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. clang-tidy reads the compile commands of the test build, so
# build/host must be configured first (scripts/build.sh does it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build/host}"
mapfile -t sources < <(find host bench -name '*.cpp' -o -name '*.hpp' | sort)

echo "== clang-format"
clang-format --dry-run -Werror "${sources[@]}"

echo "== clang-tidy"
log=$(mktemp)
status=0
# GCC-only warning options of the build (such as -Wno-restrict) are unknown to clang.
run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  'host/(core|gtk|tests|tools)/' >"$log" 2>&1 ||
  status=1
# Only the findings: the counts of suppressed warnings in system headers are left out.
grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' \
  -e '^clang-tidy-14 ' -e '^Running clang-tidy' "$log" || true
rm -f "$log"
((status == 0)) || { echo "clang-tidy found problems" >&2; exit 1; }
# The fuzz target is built apart from CMake, with the flags of scripts/fuzz-json-check.sh.
clang-tidy --quiet host/fuzz/json_check_fuzz.cpp -- -std=c++20 -I host/core 2>/dev/null

echo "== host unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S host -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIRVA_TEST_BUILD=ON \
  -DNIRVA_WERROR=ON -DNIRVA_SANITIZE=ON >/dev/null
cmake --build build/sanitize --target nirva_core_tests
(cd build/sanitize && ctest --output-on-failure --timeout 600)
