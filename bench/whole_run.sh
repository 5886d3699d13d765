#!/usr/bin/env bash
# The whole program against the plain fprintf way and against the bare cost
# of writing the same bytes, on a RAM disk, alternating, median of RUNS runs:
#   - the program;
#   - the printf baseline (tests/printf_baseline.cpp);
#   - cat of the program's files (the four tables, as `trajectory --list`
#     names them) into one new file (one stream);
#   - a cat per table side by side, each file into a new one: the physical
#     limit of that many writers here;
#   - trajectory-plot on the program's tables, the picture alone and with
#     the CSV as well (build/bench/trajectory-plot, whatever it is now).
#
#   bench/whole_run.sh [RUNS] [DT]      (defaults: 5 runs, dt 0,000001)
#
# Prints the medians, the ratios (each program's to the four cats; the
# companion's to the program's own time) and the peak memory of the
# program at dt 1e-4 and 1e-6.  Exits non-zero when the program's files
# differ from the baseline's, or when trajectory-plot fails on them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
dt=${2:-0,000001}
dt_point=${dt//,/.}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
program=$PWD/build/bench/trajectory
baseline=$PWD/build/bench/printf_baseline
plotter=$PWD/build/bench/trajectory-plot
mapfile -t tables < <("$program" --list)
if [ "${#tables[@]}" -eq 0 ]; then
  echo "$program --list names no table" >&2
  exit 1
fi

# The files on the RAM disk /dev/shm when it has room for three sets of the
# tables (about 0.7 GB a set at dt 1e-6: 3 GiB free); else in $TMPDIR or /tmp.
shm_free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -d /dev/shm ] && [ "${shm_free_kib:-0}" -ge $((3 * 1024 * 1024)) ]; then
  ram=/dev/shm
  echo "files in /dev/shm (a RAM disk)"
else
  ram=${TMPDIR:-/tmp}
  echo "files in $ram: /dev/shm is missing or has less than 3 GiB free"
fi
work=$(mktemp -d "$ram/whole_run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b" "$work/c" "$work/d"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/ta"; : >"$work/tb"; : >"$work/tc"; : >"$work/td"; : >"$work/tp"; : >"$work/tq"
for ((r = 1; r <= runs; r++)); do
  rm -f "$work"/a/* "$work"/b/* "$work"/c/* "$work"/d/*
  s=$(now)
  (cd "$work/a" && printf '1 20 45 0,1 0,01 %s\n' "$dt" | "$program" >/dev/null)
  e=$(now); elapsed "$s" "$e" >>"$work/ta"; echo >>"$work/ta"

  s=$(now)
  (cd "$work/b" && "$baseline" 1 20 45 0.1 0.01 "$dt_point")
  e=$(now); elapsed "$s" "$e" >>"$work/tb"; echo >>"$work/tb"

  s=$(now)
  (cd "$work/a" && cat "${tables[@]}") >"$work/c/copy.txt"
  e=$(now); elapsed "$s" "$e" >>"$work/tc"; echo >>"$work/tc"
  rm -f "$work"/c/*

  s=$(now)
  for name in "${tables[@]}"; do cat "$work/a/$name" >"$work/d/$name" & done
  wait
  e=$(now); elapsed "$s" "$e" >>"$work/td"; echo >>"$work/td"
  rm -f "$work"/d/*

  # The companion reads the program's tables; its picture, summary and CSV
  # go to the folder of the copies.
  s=$(now)
  if ! "$plotter" -o "$work/c/picture.svg" "$work/a" >"$work/c/summary.txt" 2>&1; then
    echo "trajectory-plot failed on the program's tables:" >&2
    cat "$work/c/summary.txt" >&2
    exit 1
  fi
  e=$(now); elapsed "$s" "$e" >>"$work/tp"; echo >>"$work/tp"
  rm -f "$work"/c/*

  s=$(now)
  if ! "$plotter" -o "$work/c/picture.svg" --csv "$work/c/tables.csv" "$work/a" \
    >"$work/c/summary.txt" 2>&1; then
    echo "trajectory-plot --csv failed on the program's tables:" >&2
    cat "$work/c/summary.txt" >&2
    exit 1
  fi
  e=$(now); elapsed "$s" "$e" >>"$work/tq"; echo >>"$work/tq"
  rm -f "$work"/c/*

  for name in "${tables[@]}"; do
    if ! cmp -s "$work/a/$name" "$work/b/$name"; then
      echo "$name: the program and the printf baseline differ" >&2
      exit 1
    fi
  done
done

bytes=$(cd "$work/a" && cat "${tables[@]}" | wc -c)
rows=$(cd "$work/a" && cat "${tables[@]}" | wc -l)
ta=$(median <"$work/ta"); tb=$(median <"$work/tb"); tc=$(median <"$work/tc")
td=$(median <"$work/td")
tp=$(median <"$work/tp"); tq=$(median <"$work/tq")
echo "input: mass 1, speed 20, angle 45, kLinear 0,1, kQuadratic 0,01, dt $dt"
echo "tables: $rows lines, $bytes bytes, identical to the baseline's"
echo "cores: $(nproc)"
echo "median of $runs runs, files in $ram:"
echo "  program             ${ta} s"
echo "  printf baseline     ${tb} s"
echo "  cat of the bytes    ${tc} s"
echo "  four cats at once   ${td} s"
echo "  trajectory-plot     ${tp} s"
echo "  trajectory-plot --csv ${tq} s"
awk -v a="$ta" -v b="$tb" -v c="$tc" -v d="$td" -v p="$tp" -v q="$tq" 'BEGIN {
  printf "  baseline / program   = %.1f   (target: at least 15 on 4 or more cores)\n", b / a
  printf "  program / cat        = %.2f  (target: at most 0.7 on 4 or more cores)\n", a / c
  printf "  program / four cats  = %.2f  (aim: under 2)\n", a / d
  printf "  trajectory-plot / four cats        = %.2f\n", p / d
  printf "  trajectory-plot --csv / four cats  = %.2f\n", q / d
  printf "  trajectory-plot / program          = %.2f  (target: at most 1)\n", p / a
  printf "  trajectory-plot --csv / program    = %.2f  (target: at most 2)\n", q / a }'

# The companion on the same tables: the picture (each table read once, and
# problems 2 and 3 once more side by side for the deviation), then with the
# CSV as well.
if [ -x /usr/bin/time ]; then
  (cd "$work/a" && /usr/bin/time -f "  trajectory-plot: %e s, peak memory %M KiB" "$plotter" >/dev/null)
  (cd "$work/a" && /usr/bin/time -o "$work/time" -f "  trajectory-plot --csv: %e s, peak memory %M KiB" \
    "$plotter" --csv "$work/c/tables.csv" >/dev/null 2>&1) || true
  cat "$work/time"
  [ -f "$work/c/tables.csv" ] && echo "  CSV: $(wc -c <"$work/c/tables.csv") bytes"
  rm -f "$work"/c/*
fi

if [ -x /usr/bin/time ]; then
  for step in 0,0001 0,000001; do
    rm -f "$work"/a/*
    kib=$(cd "$work/a" && printf '1 20 45 0,1 0,01 %s\n' "$step" |
      /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -1)
    echo "  peak memory at dt $step: $kib KiB"
  done
fi
