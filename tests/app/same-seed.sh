#!/usr/bin/env bash
# The same --seed and arguments give the same per-game lines on every run: plays the seeded
# autoplay twice and compares the lines. The second run gets a different heap layout (other
# allocator tunables and a longer data folder path), so anything that depends on where objects
# land in memory shows as a difference.
#   same-seed.sh GAME MODE GAMES SEED WORK_DIR
set -uo pipefail
game=$1 mode=$2 games=$3 seed=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
args=(--headless --quiet --seed "$seed" --mode "$mode" --scene MainGame --autoplay --games "$games" --ads random)
"$game" "${args[@]}" --data-dir "$work/a" > "$work/a.txt" || { echo "first run failed"; exit 1; }
GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.mxfast=0 \
  "$game" "${args[@]}" --data-dir "$work/second-run-with-a-longer-folder-name" > "$work/b.txt" ||
  { echo "second run failed"; exit 1; }
lines=$(grep -c '^game ' "$work/a.txt")
if (( lines != games )); then
  echo "first run printed $lines of $games game lines"; exit 1
fi
if ! diff "$work/a.txt" "$work/b.txt"; then
  echo "the same seed gave different games"; exit 1
fi
echo "$mode: $games games, the same lines twice"
