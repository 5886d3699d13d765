#!/usr/bin/env bash
# trajectory-check on a class: 25 folders of tables at dt 0,001, each of
# its own throw (the speed and angle vary), written by trajectory, with a
# roster; the check of the whole class timed RUNS times (median), and its
# peak memory against that of a class of one folder, which shows that the
# memory does not grow with the class.
#
#   bench/check_class.sh [RUNS] [FOLDERS]     (defaults: 5 runs, 25 folders)
#
# Exits non-zero when a table of the class does not match.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
folders=${2:-25}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
program=$PWD/build/bench/trajectory
check=$PWD/build/bench/trajectory-check

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Папка;Масса;Скорость;Угол;k1;k2;dt\r\n' >"$work/roster.csv"
for ((i = 1; i <= folders; i++)); do
  speed=$((15 + i))
  angle=$((30 + i))
  mkdir "$work/s$i"
  (cd "$work/s$i" && printf '1\n%s\n%s\n0,1\n0,01\n0,001\n' "$speed" "$angle" |
    "$program" >/dev/null 2>&1)
  printf 's%s;1;%s;%s;0,1;0,01;0,001\r\n' "$i" "$speed" "$angle" >>"$work/roster.csv"
done
head -n 2 "$work/roster.csv" >"$work/one.csv"
rows=$(cat "$work"/s*/problem*.txt | wc -l)
bytes=$(cat "$work"/s*/problem*.txt | wc -c)
echo "class: $folders folders, $((folders * 4)) tables, $rows lines, $bytes bytes"

times=()
for ((r = 0; r < runs; r++)); do
  start=$(date +%s%N)
  "$check" --roster "$work/roster.csv" >"$work/out.txt"
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")
echo "check of the class: median $median ms of $runs runs ($(tr '\n' ' ' <<<"$sorted")ms)"
tail -n 1 "$work/out.txt"

peak() {  # the peak resident memory, KiB, of checking the roster $1
  /usr/bin/time -f '%M' "$check" --roster "$1" 2>&1 >/dev/null | tail -n 1
}
echo "peak memory: class $(peak "$work/roster.csv") KiB, one folder $(peak "$work/one.csv") KiB"
grep -q '^Все таблицы совпали' "$work/out.txt"
