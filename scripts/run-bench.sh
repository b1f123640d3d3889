#!/usr/bin/env bash
# Runs every benchmark of a Release build and prints its figures; budgets are in each bench file.
set -euo pipefail
build=${1:-build}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} MESA_SHADER_CACHE_DISABLE=true
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
echo "== startup"
bash "$(dirname "$0")/../bench/startup-bench.sh" "$build" || status=1
echo "== autoplay"
bash "$(dirname "$0")/../bench/autoplay-bench.sh" "$build" || status=1
exit $status
