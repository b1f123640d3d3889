#!/usr/bin/env bash
# Runs the three libFuzzer targets side by side for SECONDS each and prints one line per target:
# executions, coverage (edges), features, corpus size, peak memory and crashers.
#   tests/fuzz/run-fuzz.sh BUILD_FUZZ_DIR SECONDS OUT_DIR
# The seed corpora in tests/fuzz/corpus/<target>/ are read, never written; new inputs go to
# OUT_DIR/corpus-<target>, crashers to OUT_DIR/crash-<target>/. Exits 1 when any target fails.
set -u
build=${1:?build-fuzz folder}
seconds=${2:-60}
out=${3:-/tmp/orb-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
targets=(best_score prefs script)
mkdir -p "$out"

pids=()
for t in "${targets[@]}"; do
  exe="$build/tests/fuzz/fuzz_$t"
  [[ -x $exe ]] || { echo "missing $exe" >&2; exit 1; }
  mkdir -p "$out/corpus-$t" "$out/crash-$t"
  rm -f "$out/crash-$t"/*
  # -rss_limit_mb: ASan's quarantine alone holds a few hundred MB.
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$out/crash-$t/" "$out/corpus-$t" "$here/corpus/$t" > "$out/$t.log" 2>&1 &
  pids+=($!)
done

status=0
rcs=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}"
  rcs+=($?)
done

printf '%-11s %4s %12s %8s %6s %6s %8s %8s %s\n' target rc execs exec/s cov ft corpus rss_mb crashers
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log="$out/$t.log"
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log" | tail -1)
  rss=$(awk '/stat::peak_rss_mb/ {print $2}' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov:' | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  crashers=$(find "$out/crash-$t" -type f | wc -l)
  printf '%-11s %4s %12s %8s %6s %6s %8s %8s %s\n' "$t" "${rcs[$i]}" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${rss:-?}" "$crashers"
  if [[ ${rcs[$i]} != 0 || $crashers != 0 ]]; then
    status=1
    grep -E 'ERROR|fuzz property|SUMMARY' "$log" | head -5 | sed "s/^/  $t: /"
  fi
done
exit $status
