#!/usr/bin/env bash
# Whole-process start-up: from exec to the end of the first frame, headless (budget 100 ms),
# and to the first drawn frame of "StartMenu" (budget 150 ms). Median of 15 runs each; a median
# over its budget prints a "misses its budget" line and the script exits 1.
set -euo pipefail
build=${1:-build}
game="$build/src/orblify"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'frames 1\n' > "$dir/one-frame.txt"

median_ms() {  # runs "$@" 15 times, prints the median wall time in ms
  python3 - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(15):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times.append((time.perf_counter() - t) * 1000)
times.sort()
print(f"{times[len(times)//2]:.1f}")
PY
}

first=$(median_ms "$game" --headless --quiet --data-dir "$dir/data" --script "$dir/one-frame.txt")
menu=$(median_ms "$game" --headless --draw --quiet --data-dir "$dir/data" --scene StartMenu --script "$dir/one-frame.txt")
status=0
report() {  # name, median ms, budget ms
  echo "$1 $2 (budget $3)"
  if python3 -c "import sys; sys.exit(float(sys.argv[1]) <= float(sys.argv[2]))" "$2" "$3"; then
    echo "startup-bench: $1 misses its budget: $2 ms > $3 ms"
    status=1
  fi
}
report startup_to_first_frame_ms "$first" 100
report startup_to_first_drawn_startmenu_frame_ms "$menu" 150
exit $status
