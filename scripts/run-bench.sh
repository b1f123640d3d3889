#!/usr/bin/env bash
# Runs every benchmark of a Release build and prints its figures, then which runs miss the budget
# their bench file states (bench/Budget.h for the Google Benchmark ones; the start-up and autoplay
# scripts check their own). Exits 1 when a benchmark fails or misses its budget.
set -euo pipefail
build=${1:-build}
bench=$(cd "$(dirname "$0")/../bench" && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} MESA_SHADER_CACHE_DISABLE=true
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
shopt -s nullglob
benches=("$build"/bench/bench_*)
if (( ${#benches[@]} == 0 )); then
  echo "run-bench: no benchmarks in $build/bench (configured with ORB_BUILD_BENCH=OFF?)" >&2
  exit 1
fi
status=0
for b in "${benches[@]}"; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 --benchmark_out="$reports/$(basename "$b").json" --benchmark_out_format=json || status=1
done
echo "== budgets"
python3 "$(dirname "$0")/bench-budgets.py" "$reports"/*.json || status=1
echo "== startup"
bash "$bench/startup-bench.sh" "$build" || status=1
echo "== autoplay"
python3 "$bench/autoplay-bench.py" "$build" || status=1
exit $status
