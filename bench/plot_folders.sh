#!/usr/bin/env bash
# trajectory-plot's peak memory and peak thread count against the number of
# folders it is given and the size of their tables:
#   - 1, 25 and 500 folders of small tables (dt 0,01: about 18 KB a table,
#     70 to 90 KB a folder; the speed differs from folder to folder,
#     20,00 to 24,99 m/s);
#   - one folder of large tables (dt 0,000001, about 695 MB in all), with
#     trajectory's own peak memory and threads while it writes them;
# each case without and with --csv (the CSV into the scratch folder).
# For each case: the folders, the wall time, the peak RSS (/usr/bin/time
# -f %M), the peak number of threads (the entries of /proc/PID/task,
# counted about every millisecond while it runs), the exit status and the
# usable cores (nproc).
#
#   bench/plot_folders.sh [--report-only] [--max-folders N] [--limit-v-500 KIB]
#
#   --report-only     print the bounds' PASS/FAIL lines but exit 0 anyway
#   --max-folders N   skip the cases of more than N folders
#   --limit-v-500 KIB run trajectory-plot on the 500 folders under
#                     ulimit -v KIB (a guard for builds whose memory grows
#                     with the folders)
#
# Builds the bench preset and measures build/bench/trajectory and
# build/bench/trajectory-plot, or the programs named by the environment
# variables TRAJECTORY and TRAJECTORY_PLOT (no build when both are named).  The bounds, checked at the end:
# trajectory-plot's peak RSS at most 64 MiB plus what its outputs need (2x
# the SVG's bytes, plus 1 MiB per 100 tables for the curves), its threads at
# most nproc + 1; trajectory's peak RSS at most 24 MiB, its threads at most
# nproc + 1.  Exits non-zero when a bound fails (unless --report-only) or
# when the tables cannot be made.
set -euo pipefail
cd "$(dirname "$0")/.."

report_only=0
max_folders=500
limit_v_500=
while [ $# -gt 0 ]; do
  case $1 in
    --report-only) report_only=1 ;;
    --max-folders) max_folders=${2:?--max-folders needs a number}; shift ;;
    --limit-v-500) limit_v_500=${2:?--limit-v-500 needs KiB}; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "plot_folders.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -x /usr/bin/time ]; then
  echo "plot_folders.sh: /usr/bin/time (GNU time) is needed for the peak memory" >&2
  exit 2
fi

# The bench preset, unless both programs are named from outside.
if [ -z "${TRAJECTORY:-}" ] || [ -z "${TRAJECTORY_PLOT:-}" ]; then
  export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
fi
program=${TRAJECTORY:-$PWD/build/bench/trajectory}
plotter=${TRAJECTORY_PLOT:-$PWD/build/bench/trajectory-plot}
for p in "$program" "$plotter"; do
  if [ ! -x "$p" ]; then
    echo "plot_folders.sh: $p is not an executable program" >&2
    exit 2
  fi
done
program=$(realpath "$program")
plotter=$(realpath "$plotter")
cores=$(nproc)
thread_bound=$((cores + 1))

# The files on the RAM disk /dev/shm when it has room (3 GiB free, as
# bench/whole_run.sh decides: the large tables, their CSV and the small
# folders); else in $TMPDIR or /tmp.
shm_free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -d /dev/shm ] && [ "${shm_free_kib:-0}" -ge $((3 * 1024 * 1024)) ]; then
  ram=/dev/shm
else
  ram=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$ram/plot_folders.XXXXXX")
# On the way out, a measured run still going (interrupted) is ended too.
m_timer='' m_child=''
cleanup() {
  if [ -n "$m_child" ]; then kill "$m_child" 2>/dev/null || true; fi
  if [ -n "$m_timer" ]; then kill "$m_timer" 2>/dev/null || true; wait "$m_timer" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/small" "$work/large" "$work/out"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# A sleep of about a millisecond without a process: a read that times out
# on a pipe that never has data.
exec {tick}<> <(:)

# measure LOG COMMAND...: runs COMMAND under /usr/bin/time, its output and
# errors into LOG, and sets m_wall (s), m_rss (KiB), m_threads (the most
# seen) and m_status.  The limit m_limit_v (KiB), when set, is put on it
# with ulimit -v.
measure() {
  local log=$1 timed=$work/time.out
  shift
  local start
  start=$(now)
  (
    if [ -n "${m_limit_v:-}" ]; then ulimit -v "$m_limit_v"; fi
    exec /usr/bin/time -f %M -o "$timed" "$@"
  ) <"${m_stdin:-/dev/null}" >"$log" 2>&1 &
  local timer=$! child='' tasks peak=0
  m_timer=$timer
  # The threads are the entries of /proc/CHILD/task, counted by a glob.
  # (The "Threads:" line of /proc/CHILD/status read by bash's read comes
  # torn now and then: read seeks back in the file, which is made anew,
  # and the memory lines before it change length while the program runs.)
  shopt -s nullglob
  while [ -d /proc/"$timer" ]; do
    if [ -z "$child" ]; then
      # (The list ends without a newline: read says no but fills child.)
      read -r child _ 2>/dev/null </proc/"$timer"/task/"$timer"/children || true
      m_child=$child
    fi
    if [ -n "$child" ]; then
      tasks=(/proc/"$child"/task/*)
      if [ "${#tasks[@]}" -gt "$peak" ]; then peak=${#tasks[@]}; fi
    fi
    read -r -t 0.001 -u "$tick" _ || true
  done
  shopt -u nullglob
  m_status=0
  wait "$timer" || m_status=$?
  m_timer='' m_child=''
  m_wall=$(elapsed "$start" "$(now)")
  m_rss=$(tail -n 1 "$timed" 2>/dev/null)
  case $m_rss in '' | *[!0-9]*) m_rss=0 ;; esac
  m_threads=$peak
  rm -f "$timed"
}

# make_folder I DT: folder I of the small tables (speed 20 + I/100); what
# trajectory says (the prompts, its warning on problem 4 at this dt) goes
# to fI.log beside it.
make_folder() {
  local dir=$work/small/f$1
  mkdir -p "$dir"
  cd "$dir"
  printf '1 %d,%02d 45 0,1 0,01 %s\n' $((20 + $1 / 100)) $(($1 % 100)) "$2" |
    "$program" >"$work/small/f$1.log" 2>&1
}
export -f make_folder
export work program

start=$(now)
seq 0 $((500 - 1)) | xargs -P "$cores" -I{} bash -c 'make_folder {} 0,01'
small_secs=$(elapsed "$start" "$(now)")
small_bytes=$(cat "$work"/small/f*/*.txt | wc -c)
mapfile -t tables < <("$program" --list)
if [ "${#tables[@]}" -eq 0 ]; then
  echo "plot_folders.sh: $program --list names no table" >&2
  exit 1
fi
for ((i = 0; i < 500; i++)); do
  for table in "${tables[@]}"; do
    if [ ! -s "$work/small/f$i/$table" ]; then
      echo "plot_folders.sh: trajectory did not write f$i/$table:" >&2
      tail -n 3 "$work/small/f$i.log" >&2
      exit 1
    fi
  done
done

# The large tables, trajectory measured as it writes them.
printf '1 20 45 0,1 0,01 0,000001\n' >"$work/large.in"
cd "$work/large"
m_stdin=$work/large.in
measure "$work/out/trajectory.log" "$program"
m_stdin=
cd "$OLDPWD"
t_wall=$m_wall t_rss=$m_rss t_threads=$m_threads t_status=$m_status
large_bytes=$(cd "$work/large" && cat "${tables[@]}" 2>/dev/null | wc -c)
if [ "$t_status" -ne 0 ] || [ "$large_bytes" -eq 0 ]; then
  echo "plot_folders.sh: trajectory failed on the large tables (status $t_status):" >&2
  tail -n 5 "$work/out/trajectory.log" >&2
  exit 1
fi

echo "trajectory-plot: $plotter"
echo "trajectory:      $program"
echo "cores (nproc): $cores; files in $ram"
echo "small tables: 500 folders, dt 0,01, $small_bytes bytes ($((small_bytes / (500 * ${#tables[@]}))) a table), made in $small_secs s"
echo "large tables: 1 folder, dt 0,000001, $large_bytes bytes"
echo
printf 'trajectory writing the large tables: %s s, peak RSS %s KiB, peak threads %s, status %s\n' \
  "$t_wall" "$t_rss" "$t_threads" "$t_status"
echo
printf '%-8s %-6s %-5s %9s %12s %8s %7s %12s %12s %12s\n' \
  case folders csv "wall, s" "RSS, KiB" threads status "SVG, B" "CSV, B" "bound, KiB"

# The cases, and each one's figures for the check at the end.
results=()
run_case() { # NAME FOLDERS CSV(0/1) DIR...
  local name=$1 folders=$2 csv=$3
  shift 3
  local svg=$work/out/picture.svg table_csv=$work/out/tables.csv args=()
  rm -f "$svg" "$table_csv"
  args=(-o "$svg")
  if [ "$csv" -eq 1 ]; then args+=(--csv "$table_csv"); fi
  m_limit_v=
  if [ "$folders" -eq 500 ] && [ -n "$limit_v_500" ]; then m_limit_v=$limit_v_500; fi
  measure "$work/out/plot.log" "$plotter" "${args[@]}" "$@"
  m_limit_v=
  local svg_bytes=0 csv_bytes=0
  [ -f "$svg" ] && svg_bytes=$(wc -c <"$svg")
  [ -f "$table_csv" ] && csv_bytes=$(wc -c <"$table_csv")
  # 64 MiB, twice the SVG, 1 MiB per 100 tables.
  local bound=$((64 * 1024 + 2 * svg_bytes / 1024 + folders * ${#tables[@]} * 1024 / 100))
  local shown=$m_status
  if [ -n "$limit_v_500" ] && [ "$folders" -eq 500 ]; then shown="$m_status*"; fi
  printf '%-8s %-6s %-5s %9s %12s %8s %7s %12s %12s %12s\n' \
    "$name" "$folders" "$([ "$csv" -eq 1 ] && echo yes || echo no)" "$m_wall" "$m_rss" \
    "$m_threads" "$shown" "$svg_bytes" "$csv_bytes" "$bound"
  if [ "$m_status" -ne 0 ]; then
    sed 's/^/           | /' <(tail -n 2 "$work/out/plot.log")
  fi
  results+=("$name $folders $csv $m_rss $m_threads $m_status $bound")
  rm -f "$svg" "$table_csv"
}

skipped=()
for folders in 1 25 500; do
  if [ "$folders" -gt "$max_folders" ]; then
    skipped+=("$folders")
    continue
  fi
  dirs=()
  for ((i = 0; i < folders; i++)); do dirs+=("$work/small/f$i"); done
  run_case small "$folders" 0 "${dirs[@]}"
  run_case small "$folders" 1 "${dirs[@]}"
done
run_case large 1 0 "$work/large"
run_case large 1 1 "$work/large"
for folders in "${skipped[@]}"; do
  echo "small    $folders: skipped (--max-folders $max_folders)"
done
if [ -n "$limit_v_500" ] && [ "$max_folders" -ge 500 ]; then
  echo "* under ulimit -v $limit_v_500 (--limit-v-500)"
fi

# Memory the system refuses: 100 folders with the CSV under a virtual
# memory limit below what the threads' stacks and the reading's buffers
# take.  trajectory-plot either makes do or says in Russian that memory ran
# out (status 1); never an abort, and nothing hidden is left beside the CSV.
oom_dirs=()
for ((i = 0; i < 100 && i < max_folders; i++)); do oom_dirs+=("$work/small/f$i"); done
oom_limits=(30000 2000000)
oom_results=()
for limit in "${oom_limits[@]}"; do
  rm -rf "$work/oom" && mkdir "$work/oom"
  m_limit_v=$limit
  measure "$work/oom.log" "$plotter" -o "$work/oom/picture.svg" --csv "$work/oom/tables.csv" \
    "${oom_dirs[@]}"
  m_limit_v=
  left=$(find "$work/oom" -name '.*' | wc -l)
  said=0
  grep -q 'не хватило памяти' "$work/oom.log" && said=1
  printf 'under ulimit -v %s: status %s, %s hidden file(s) left, out of memory said: %s\n' \
    "$limit" "$m_status" "$left" "$([ "$said" -eq 1 ] && echo yes || echo no)"
  oom_results+=("$limit $m_status $left $said")
done

echo
failed=0
verdict() { # OK(0/1) TEXT
  if [ "$1" -eq 1 ]; then echo "PASS $2"; else echo "FAIL $2"; failed=1; fi
}
for r in "${results[@]}"; do
  read -r name folders csv rss threads status bound <<<"$r"
  what="trajectory-plot, $name tables, $folders folder(s)"
  if [ "$csv" -eq 1 ]; then what+=", --csv"; fi
  verdict "$([ "$status" -eq 0 ] && echo 1 || echo 0)" "$what: exit status $status (0 expected)"
  verdict "$([ "$rss" -le "$bound" ] && echo 1 || echo 0)" \
    "$what: peak RSS $rss KiB <= $bound KiB (64 MiB + 2x SVG + 1 MiB per 100 tables)"
  verdict "$([ "$threads" -le "$thread_bound" ] && echo 1 || echo 0)" \
    "$what: peak threads $threads <= $thread_bound (nproc + 1)"
done
verdict "$([ "$t_rss" -le $((24 * 1024)) ] && echo 1 || echo 0)" \
  "trajectory, large tables: peak RSS $t_rss KiB <= $((24 * 1024)) KiB (24 MiB)"
verdict "$([ "$t_threads" -le "$thread_bound" ] && echo 1 || echo 0)" \
  "trajectory, large tables: peak threads $t_threads <= $thread_bound (nproc + 1)"

for r in "${oom_results[@]}"; do
  read -r limit status left said <<<"$r"
  ok=0
  if [ "$left" -eq 0 ] && { [ "$status" -eq 0 ] || { [ "$status" -eq 1 ] && [ "$said" -eq 1 ]; }; }; then
    ok=1
  fi
  verdict "$ok" "trajectory-plot under ulimit -v $limit: status $status (0, or 1 saying memory ran out), $left hidden file(s) left"
done

if [ "$failed" -ne 0 ] && [ "$report_only" -eq 0 ]; then
  exit 1
fi
if [ "$failed" -ne 0 ]; then echo "(--report-only: exit 0 despite the FAIL lines)"; fi
