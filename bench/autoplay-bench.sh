#!/usr/bin/env bash
# Headless autoplay per mode in one run, 2D then 3D: GAMES seeded games by the bot in one process
# per mode with the ad network answering no load (--ads none, so no game waits behind an ad).
# Prints per mode the game seconds per wall second and the bot's mean, lowest and highest score.
# Budget: 3D at least 500 game seconds per wall second (2D is printed beside it for the machine).
#   bench/autoplay-bench.sh [BUILD_DIR] [GAMES (10)] [SEED (1)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
games=${2:-10}
seed=${3:-1}
game=$build/src/orblify
[[ -x $game ]] || { echo "autoplay-bench: no game at $game" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-4s %5s %9s %7s %10s %6s %6s %6s\n' mode games game_s wall_s game/wall mean min max
for mode in 2d 3d; do
  start=$(date +%s.%N)
  "$game" --headless --quiet --seed "$seed" --mode "$mode" --scene MainGame --autoplay --games "$games" \
    --ads none --data-dir "$work/$mode" > "$work/$mode.txt"
  end=$(date +%s.%N)
  awk -v mode="$mode" -v start="$start" -v end="$end" '
    $1 == "game" { n++; frames += $10; s = $4; sum += s; if (n == 1 || s < lo) lo = s; if (s > hi) hi = s }
    END { wall = end - start; g = frames / 60; printf "%-4s %5d %9.1f %7.2f %10.0f %6.0f %6d %6d\n", mode, n, g, wall, g / wall, sum / n, lo, hi }' \
    "$work/$mode.txt"
done
