#!/usr/bin/env bash
# Start-up, memory and size of Nirva Desktop next to a minimal WebKitGTK program (the floor),
# measured in the same run. Prints figures; see bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
[[ -f dist/index.html ]] || npm run --silent build
# The shipped configuration, plus the one line that reports the first paint on stderr.
cmake -S host -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIRVA_REPORT_PAINTED=ON >/dev/null
cmake --build build/bench --target nirva-desktop >/dev/null
mkdir -p build/bench/floor
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -s bench/floor/floor.cpp $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0) \
  -o build/bench/floor/floor
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" node bench/startup/measure.mjs "$runs"
fi
exec node bench/startup/measure.mjs "$runs"
