#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each for SECONDS seconds,
# all at once, from the seed corpora in fuzz/corpus (new inputs go to a
# scratch directory, so the repository's corpora stay small).
#
#   fuzz/run.sh [SECONDS]      (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for target in number_input row_parser row_writer table_reader; do
  mkdir "$scratch/$target"
  build/fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/$target" "fuzz/corpus/$target" \
    >"$scratch/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
for target in number_input row_parser row_writer table_reader; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$scratch/$target.log" | grep -o '[0-9]*$' || echo 0)
  echo "fuzz $target: $runs executions in $seconds s"
  if grep -q 'ERROR\|deadly signal\|crash-' "$scratch/$target.log"; then
    status=1
    tail -40 "$scratch/$target.log"
    for artifact in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
      [ -f "$artifact" ] && { echo "input that failed ($artifact):"; od -c "$artifact" | head -20; }
    done
  fi
done
exit "$status"
