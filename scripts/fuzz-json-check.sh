#!/usr/bin/env bash
# Builds the fuzz target of the data file's JSON check with clang (libFuzzer with the address
# and undefined-behaviour sanitizers) and runs it for a bounded time, starting from the seed
# corpus in host/fuzz/corpus/json_check. Any crash, sanitizer report or disagreement with the
# separate strict reader fails the run and leaves the input in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-25}"
out=build/fuzz
mkdir -p "$out/corpus"
sources=(host/fuzz/json_check_fuzz.cpp host/core/json_check.cpp host/core/utf8.cpp)
headers=(host/fuzz/strict_json.hpp host/core/json_check.hpp host/core/utf8.hpp host/core/result.hpp)
stale=0
[[ -x $out/json_check_fuzz ]] || stale=1
for f in "${sources[@]}" "${headers[@]}"; do [[ $f -nt $out/json_check_fuzz ]] && stale=1; done
if ((stale)); then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I host/core "${sources[@]}" -o "$out/json_check_fuzz"
fi
# New inputs go to the scratch corpus; the committed seeds stay as they are. The progress
# lines ("#1234 NEW ...") are left out of the log; reports and the final figures stay.
"$out/json_check_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict=host/fuzz/json.dict -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" host/fuzz/corpus/json_check 2>&1 | grep -v '^#[0-9]'
