#!/usr/bin/env bash
# CPU profile of one cold start, up to the first paint: records every process of the program
# (host, web and network processes) with perf's cpu-clock sampler, stops the program when it
# reports its paint, and prints where the samples fell, per process and shared object.
#
#   bash bench/startup/trace.sh [app|floor] [stage] [out-dir]
#     stage: "painted" (default) or "fonts painted" (the app only)
# Needs `bash bench/startup/run.sh` to have built build/bench. Symbols of the engine are not
# shipped by Debian, so WebKit's own time shows per library, not per function.
set -euo pipefail
cd "$(dirname "$0")/../.."
which=${1:-app}
stage=${2:-painted}
out=${3:-$(mktemp -d)}
case $which in
  app) command=(build/bench/nirva-desktop) ;;
  floor) command=(build/bench/floor/floor --never) ;;
  *) echo "usage: $0 [app|floor] [stage] [out-dir]" >&2; exit 2 ;;
esac
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$which" "$stage" "$out"
fi
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
log=$out/$which.log
data=$out/$which.perf
HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
  perf record -q -o "$data" -e cpu-clock -F 2000 -g -- "${command[@]}" 2>"$log" &
perf_pid=$!
for _ in $(seq 600); do
  grep -q ": $stage at" "$log" 2>/dev/null && break
  sleep 0.1
done
# The program is perf's child; ending it ends the web and network processes too.
kill -TERM "$(pgrep -P "$perf_pid" | head -1)" 2>/dev/null || true
wait "$perf_pid" || true
echo "== $which, up to \"$stage\": samples per process and shared object (top 30)"
perf report -i "$data" -n --no-children --sort comm,dso --stdio -g none 2>/dev/null |
  grep -v '^#' | grep -v '^$' | head -30
echo "== data in $data"
