#!/usr/bin/env bash
# The host's quality gates: clang-format, clang-tidy (the checks in .clang-tidy, every finding
# an error; one run per build target, see scripts/clang-tidy-targets.py), then the host unit
# tests once more under AddressSanitizer and UndefinedBehaviorSanitizer. clang-tidy reads the
# compile commands of the test build, so build/host must be configured first (scripts/build.sh
# does it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build/host}"
mapfile -t sources < <(find host bench -name '*.cpp' -o -name '*.hpp' | sort)

echo "== clang-format"
clang-format --dry-run -Werror "${sources[@]}"

echo "== clang-tidy"
python3 scripts/clang-tidy-targets.py "$build_dir"
# The fuzz target is built apart from CMake, with the flags of scripts/fuzz-json-check.sh.
clang-tidy --quiet host/fuzz/json_check_fuzz.cpp -- -std=c++20 -I host/core 2>/dev/null

echo "== host unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# A unity build (the files of a target compiled together) takes half the time; the file-scope
# names it needs to be unique are needed by clang-tidy's reading of the targets anyway.
cmake -S host -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIRVA_TEST_BUILD=ON \
  -DNIRVA_WERROR=ON -DNIRVA_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/sanitize --target nirva_core_tests
(cd build/sanitize && ctest --output-on-failure --timeout 600)
