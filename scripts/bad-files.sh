#!/usr/bin/env bash
# Broken best-score and preference files: the game starts on each, shows a fresh record, plays
# one game to its death and leaves files it wrote itself. Prints a table; exits 1 on a failure.
#   scripts/bad-files.sh [BUILD_DIR] [--jobs N] [--work DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/src/orblify
[[ -x $game ]] || { echo "bad-files: no game at $game; build it first" >&2; exit 1; }
exec python3 "$root/tests/reliability/bad_files.py" --game "$game" "${@:2}"
