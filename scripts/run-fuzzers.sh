#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a set time each, starting from the seed
# corpus in fuzz/corpus/<harness> (new inputs go to a working copy in the build folder, so the
# repository stays as it is). Fails when a harness crashes; the crashing input is kept in
# <build>/crashes/ and must become a unit-test case. Prints the executions of each harness.
# Usage: run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per harness}

declare -A max_len=([archive]=8192 [password]=1024 [numbers]=256 [qr]=4096 [csvimport]=8192 [backup]=8192)
mkdir -p "$build/crashes"
failed=0
for harness in archive password numbers qr csvimport backup; do
  work="$build/corpus/$harness"
  mkdir -p "$work"
  log="$build/fuzz_$harness.log"
  set +e
  "$build/fuzz/fuzz_$harness" -max_total_time="$seconds" -max_len="${max_len[$harness]}" -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$harness-" \
    "$work" "fuzz/corpus/$harness" >"$log" 2>&1
  status=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ $status -ne 0 ]; then
    echo "fuzz_$harness: errore dopo $runs esecuzioni (vedi $log e $build/crashes/)"
    tail -n 40 "$log"
    failed=1
  else
    echo "fuzz_$harness: $runs esecuzioni in ${seconds} s, nessun errore"
  fi
done
exit $failed
