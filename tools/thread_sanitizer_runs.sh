#!/usr/bin/env bash
# The programs' threads under ThreadSanitizer, where they meet: the run's
# workers and the ordered pipeline through which trajectory's tables are
# formatted and written and trajectory-plot's are read and parsed, and the
# tables' own threads side by side.  Built in build/tsan; run on a normal
# run whose tables outgrow their first buffer, on the table cut at 1 GiB
# and on a table whose file is a full disk; trajectory-plot on tables of
# several chunks each, with the CSV; then the unit tests of the workers, of
# the pipeline, and of the tables written and read through them whatever
# the cores.  Fails on any report of the sanitizer and on a run that ends
# otherwise than it should.
#
#   tools/thread_sanitizer_runs.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tsan

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target trajectory trajectory-plot unit_tests >/dev/null
program=$PWD/$build/trajectory
plotter=$PWD/$build/trajectory-plot

# The cut table takes 1 GiB: on the RAM disk where it has room.
shm_free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -d /dev/shm ] && [ "${shm_free_kib:-0}" -ge $((2 * 1024 * 1024)) ]; then
  ram=/dev/shm
else
  ram=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$ram/thread_sanitizer.XXXXXX")
trap 'rm -rf "$work"' EXIT

export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
failed=0
# run NAME STATUS INPUT [SETUP]: the program in a folder of its own.
run() {
  local name=$1 expected=$2 input=$3 setup=${4:-}
  mkdir "$work/$name"
  (cd "$work/$name" && eval "$setup")
  local status=0
  (cd "$work/$name" && printf '%s\n' "$input" | "$program" >out 2>err) || status=$?
  if grep -q ThreadSanitizer "$work/$name/err" || [ "$status" -ne "$expected" ]; then
    echo "$name: status $status (expected $expected)" >&2
    cat "$work/$name/err" >&2
    failed=1
  else
    echo "$name: clean"
  fi
  rm -rf "${work:?}/$name"
}

if [ "$(nproc)" -le 4 ]; then
  echo "$(nproc) cores: the program starts no workers here; the unit tests do"
fi
run normal 0 "1 20 45 0,1 0,01 0,00001"
run cut-at-1-GiB 2 "1 10 45 -1000 0,01 1"
run full-disk 2 "1 20 45 0,1 0,01 0,00001" "ln -s /dev/full problem2.txt"

# trajectory-plot on tables of about 17 MB each, with its picture and CSV.
mkdir "$work/plot"
(cd "$work/plot" && printf '1 20 45 0,1 0,01 0,00001\n' | "$program" >/dev/null 2>&1) || true
status=0
"$plotter" -o "$work/plot/p.svg" --csv "$work/plot/p.csv" "$work/plot" >"$work/plot/out" \
  2>"$work/plot/err" || status=$?
if grep -q ThreadSanitizer "$work/plot/err" || [ "$status" -ne 0 ]; then
  echo "trajectory-plot: status $status (expected 0)" >&2
  cat "$work/plot/err" >&2
  failed=1
else
  echo "trajectory-plot: clean"
fi
rm -rf "${work:?}/plot"

if ! "$build/tests/unit_tests" --gtest_brief=1 \
  --gtest_filter='TableFile*:SideBySide*:TableCursor*:RunReading*:Workers*:Pipeline*' \
  >"$work/unit" 2>&1; then
  cat "$work/unit" >&2
  failed=1
else
  echo "unit tests of the workers, the pipeline and the tables through them: clean"
fi
exit "$failed"
