#!/usr/bin/env bash
# Plays the pinned seeded game of each mode in PINNED_FILE and compares the bot's line with the
# recorded one; with --record, writes the lines the game plays now into the file instead.
#   pinned-game.sh GAME PINNED_FILE [--record] [WORK_DIR]
set -uo pipefail
game=$1 pinned=$2
record=0
if [[ ${3:-} == --record ]]; then record=1; shift; fi
work=${3:-$(mktemp -d)}
mkdir -p "$work"
status=0
for mode in $(awk '$1 !~ /^#/ && NF { print $1 }' "$pinned"); do
  rm -rf "${work:?}/$mode"
  line=$("$game" --headless --quiet --scene MainGame --ads none --autoplay --games 1 --seed 1 --mode "$mode" \
    --data-dir "$work/$mode") || { echo "$mode: the game failed"; status=1; continue; }
  if (( record )); then
    sed -i "s/^$mode game .*/$mode $line/" "$pinned"
    echo "$mode: recorded $line"
  elif ! grep -qxF -- "$mode $line" "$pinned"; then
    echo "$mode: played     $line"
    echo "$mode: pinned was $(grep "^$mode " "$pinned" | cut -d' ' -f2-)"
    echo "play changed; if that was meant, re-record: $0 GAME $pinned --record"
    status=1
  else
    echo "$mode: $line, as pinned"
  fi
done
exit $status
