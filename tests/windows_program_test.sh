#!/usr/bin/env bash
# The Windows program end to end, run from Linux under Wine: the same tables
# as on Linux but with CR LF line ends, the console in CP1251, the failures.
#
#   windows_program_test.sh EMULATOR PROGRAM.exe FIXTURE_DIR CASES_FILE [HOLD_FILE.exe]
#
# CASES_FILE is the list of end-to-end cases that the Linux tests read too;
# HOLD_FILE.exe holds a file open without sharing, as a spreadsheet does.
set -uo pipefail
emulator=$1
program=$2
fixtures=$3
cases=$4
holder=${5:-}

# The scratch folder: $TMPDIR when it is set; else the RAM disk /dev/shm when
# it has room for the 1 GiB table below (3 GiB free); else /tmp.
shm_free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -n "${TMPDIR:-}" ]; then
  scratch=$TMPDIR
elif [ -d /dev/shm ] && [ "${shm_free_kib:-0}" -ge $((3 * 1024 * 1024)) ]; then
  scratch=/dev/shm
else
  scratch=/tmp
fi
root=$(mktemp -d "$scratch/windows_program_test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT

# One Wine prefix and one Wine server for the whole test.
if [ -n "${WINEPREFIX:-}" ] && [ ! -d "$WINEPREFIX" ]; then
  "$emulator" wineboot -i >/dev/null 2>&1 || true
fi
wineserver -p 60 >/dev/null 2>&1 || true

passed=0
failed=0
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}

# run INPUT: the program in a fresh $root/work, input from $root/in.
run() {
  rm -rf "$root/work"
  mkdir "$root/work"
  printf '%s' "$1" >"$root/in"
  (cd "$root/work" && "$emulator" "$program" <"$root/in" >"$root/out" 2>"$root/err")
  status=$?
}

# The tables, as the program names them, one a line (CR LF from Wine's
# console), in the order of the problems.
listed=$("$emulator" "$program" --list </dev/null 2>/dev/null)
list_status=$?
mapfile -t tables < <(printf '%s' "$listed" | tr -d '\r' | grep -v '^$')
if [ "$list_status" -ne 0 ] || [ "${#tables[@]}" -eq 0 ]; then
  echo "FAILED: $program --list: status $list_status, ${#tables[@]} tables"
  echo "windows: 0 passed, 1 failed"
  exit 1
fi

crlf() { sed 's/$/\r/' "$1"; }
cp1251_crlf() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251 | sed 's/$/\r/'; }

prompts='Введите массу тела в кг. 
Введите скорость броска в м/с.
Введите угол броска в градусах.
Введите коэффициент пропорциональности скорость ветра при линейной зависимости.
Введите коэффициент пропорциональности скорость ветра при квадратичной зависимости.
Введите величину изменения времени (dt) в секундах.
'
done_text() { printf 'Задача %s решена. Ответ в файле %s\n' "$1" "${tables[$1 - 1]}"; }
pause_text='Для продолжения нажмите любую клавишу . . . 
'
# Every table's completion message but those of the problems given.
done_but() {
  local n
  for ((n = 1; n <= ${#tables[@]}; n++)); do
    case " $* " in *" $n "*) ;; *) done_text "$n" ;; esac
  done
}
all_done="$(done_but)
"

expect_tables() {  # FIXTURE NAME
  local name
  for name in "${tables[@]}"; do
    if ! cmp -s <(crlf "$fixtures/$1/$name") "$root/work/$name"; then
      fail "$2: $name differs from fixture $1 with CR LF line ends"
      return
    fi
  done
  passed=$((passed + 1))
}

expect_console() {  # EXPECTED_UTF8 NAME
  if cmp -s <(cp1251_crlf "$1") "$root/out"; then
    passed=$((passed + 1))
  else
    fail "$2: console output is not the expected CP1251 text with CR LF"
  fi
}

expect_status() {  # STATUS NAME
  if [ "$status" -eq "$1" ]; then
    passed=$((passed + 1))
  else
    fail "$2: exit status $status, expected $1"
  fi
}

expect_warnings() {  # EXPECTED_UTF8 NAME
  if cmp -s <(cp1251_crlf "$1") "$root/err"; then
    passed=$((passed + 1))
  else
    fail "$2: stderr is not the expected CP1251 text with CR LF"
  fi
}

# The tables, byte for byte, and the warnings: every case of the shared list.
count=0
tab=$'\t'
while IFS= read -r line; do
  case "$line" in '#'* | '') continue ;; esac
  # Four fields between tabs, the warnings often empty.
  input=${line%%"$tab"*} rest=${line#*"$tab"}
  fixture=${rest%%"$tab"*} rest=${rest#*"$tab"}
  warnings=${rest%%"$tab"*} what=${rest#*"$tab"}
  count=$((count + 1))
  printf -v typed '%b' "$input"
  printf -v warned '%b' "$warnings"
  run "$typed"
  expect_status 0 "$what"
  expect_tables "$fixture" "$what"
  expect_console "$prompts$all_done$pause_text" "$what"
  expect_warnings "$warned" "$what"
done <"$cases"
[ "$count" -ge 10 ] || fail "only $count end-to-end cases read from $cases"

# --list names the very files that a run writes.
run $'1 20 45 0,1 0,01 0,1\n'
written=$(find "$root/work" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
if [ "$written" = "$(printf '%s\n' "${tables[@]}" | sort)" ]; then
  passed=$((passed + 1))
else
  fail "--list: the files a run writes are not those listed"
fi

# The companion picture of the example's tables, as the program writes
# them here (CR LF): the same bytes as the Linux picture, and the summary in
# CP1251 with CR LF.
plotter="$(dirname "$program")/trajectory-plot.exe"
if [ -f "$plotter" ]; then
  run $'1 20 45 0,1 0,01 0,1\n'
  (cd "$root/work" && "$emulator" "$plotter" >"$root/out" 2>"$root/err")
  status=$?
  expect_status 0 "trajectory-plot"
  if cmp -s "$fixtures/normal/trajectories.svg" "$root/work/trajectories.svg"; then
    passed=$((passed + 1))
  else
    fail "trajectory-plot: trajectories.svg differs from the Linux picture"
  fi
  expect_console "$(cat "$fixtures/normal/plot_summary.txt")
" "trajectory-plot summary"

  # A folder in the way of the picture is reported as the folder it is.
  mkdir "$root/work/folder.svg"
  (cd "$root/work" && "$emulator" "$plotter" -o folder.svg >"$root/out" 2>"$root/err")
  status=$?
  expect_status 1 "trajectory-plot: a folder in the way"
  grep -q "folder.svg: $(printf 'это папка' | iconv -f UTF-8 -t CP1251)" "$root/err" ||
    fail "trajectory-plot: a folder in the way is not reported as a folder"
  rmdir "$root/work/folder.svg"

  # The tables opened in Notepad and saved again as UTF-8, with a byte-order
  # mark: the same summary.
  for name in "${tables[@]}"; do
    { printf '\xEF\xBB\xBF'; iconv -f CP1251 -t UTF-8 "$root/work/$name"; } >"$root/resaved"
    mv "$root/resaved" "$root/work/$name"
  done
  (cd "$root/work" && "$emulator" "$plotter" -o resaved.svg >"$root/out" 2>"$root/err")
  status=$?
  expect_status 0 "trajectory-plot of tables saved again as UTF-8"
  expect_console "$(sed 's/trajectories.svg/resaved.svg/' "$fixtures/normal/plot_summary.txt")
" "trajectory-plot of tables saved again as UTF-8"

  # A student's folder with a Cyrillic name, given twice as two runs: the
  # wide command line reaches the files, the picture and the spreadsheet
  # name it as it is called.  (Wine hands a Unicode argument on only from
  # a UTF-8 locale.)
  folder="Лабораторная работа 1"
  mkdir "$root/work/$folder"
  for name in "${tables[@]}"; do mv "$root/work/$name" "$root/work/$folder/"; done
  (cd "$root/work" && LANG=C.UTF-8 LC_ALL=C.UTF-8 "$emulator" "$plotter" "$folder" "$folder" \
    -o runs.svg --csv runs.csv >"$root/out" 2>"$root/err")
  status=$?
  expect_status 0 "trajectory-plot of a Cyrillic folder"
  if grep -qF "Папка $folder, dt = 0,1 с" "$root/work/runs.svg" 2>/dev/null &&
    grep -qF "$folder: t, с;" "$root/work/runs.csv" 2>/dev/null; then
    passed=$((passed + 1))
  else
    fail "trajectory-plot of a Cyrillic folder: the picture or the CSV does not name it"
  fi
fi

# A refused step is asked again.
run $'1 20 45 0,1 0,01 0 0,1\n'
expect_status 0 "zero step"
expect_tables normal "zero step"
grep -q "$(printf 'dt' )" "$root/err" || fail "zero step: no message on stderr"

# The six numbers as arguments, with their units, into a Cyrillic folder
# made for them: the dialogue's tables, no prompt, no pause.
rm -rf "$root/work" && mkdir -p "$root/work"
(cd "$root/work" && "$emulator" "$program" -C 'серия/dt 0,1' 1кг 20 м/с 45° 0,1 0,01 0,1 \
  </dev/null >"$root/out" 2>"$root/err")
status=$?
expect_status 0 "numbers as arguments"
mv "$root/work/серия/dt 0,1"/* "$root/work/" 2>/dev/null
expect_tables normal "numbers as arguments"
expect_console "$all_done" "numbers as arguments"
# Units typed on the CP1251 console; a refused answer names its question.
run "$(printf '1 кг 20 м/с 45° 0,1 0,01 0,1 с\n' | iconv -f UTF-8 -t CP1251)"
expect_status 0 "answers with units"
expect_tables normal "answers with units"
expect_console "$prompts$all_done$pause_text" "answers with units"
(cd "$root/work" && "$emulator" "$program" 1 20 км/ч 0,1 0,01 0,1 </dev/null >"$root/out" \
  2>"$root/err")
status=$?
expect_status 3 "a wrong unit as an argument"
expect_warnings 'Ошибка (угол броска): «км/ч» — не число. Введите число, например 12,5 или 12.5, можно с единицей измерения: 45°.
' "a wrong unit as an argument"

# The best angle of the readme's tennis ball, its picture and CSV: the
# same lines as on Linux, in CP1251 with CR LF.
rm -rf "$root/work" && mkdir -p "$root/work"
(cd "$root/work" && "$emulator" "$(dirname "$program")/trajectory-angles.exe" --csv углы.csv \
  0,057 30 0,0255 0,001163 0,001 </dev/null >"$root/out" 2>"$root/err")
status=$?
expect_status 0 "trajectory-angles"
if iconv -f CP1251 -t UTF-8 "$root/out" | tr -d '\r' |
  grep -q '^Задача 3: наибольшая дальность .* при угле 33,33°$' &&
  [ -s "$root/work/angles.svg" ] && [ -s "$root/work/углы.csv" ]; then
  passed=$((passed + 1))
else
  fail "trajectory-angles: no best angle of 33,33° for the tennis ball, or no picture or CSV"
fi

# The input ends early: status 1, no file.
run $'1 20 45\n'
expect_status 1 "early end"
[ -z "$(ls -A "$root/work")" ] || fail "early end: files were created"

# A directory in the way of problem 3's table.
blocked=${tables[2]}
rm -rf "$root/work" && mkdir -p "$root/work/$blocked"
printf '1 20 45 0,1 0,01 0,1\n' >"$root/in"
(cd "$root/work" && "$emulator" "$program" <"$root/in" >"$root/out" 2>"$root/err")
status=$?
expect_status 2 "directory in the way"
grep -q "$blocked: $(printf 'это папка' | iconv -f UTF-8 -t CP1251)" "$root/err" ||
  fail "directory in the way: stderr does not name the file and the reason"
expect_console "$prompts$(done_but 3)
$pause_text" "directory in the way"

# A table that another program holds open, as Excel holds a workbook: the
# reason says what to do.
if [ -n "$holder" ]; then
  held=${tables[1]}
  rm -rf "$root/work" && mkdir -p "$root/work"
  (cd "$root/work" && exec "$emulator" "$holder" "$held" 30 >"$root/held" 2>&1) &
  holding=$!
  for _ in $(seq 100); do
    grep -q held "$root/held" 2>/dev/null && break
    sleep 0.1
  done
  printf '1 20 45 0,1 0,01 0,1\n' >"$root/in"
  (cd "$root/work" && "$emulator" "$program" <"$root/in" >"$root/out" 2>"$root/err")
  status=$?
  kill "$holding" 2>/dev/null
  wait "$holding" 2>/dev/null
  expect_status 2 "a table held open"
  grep -q "$held: $(printf 'файл открыт в другой программе; закройте её и запустите снова' |
    iconv -f UTF-8 -t CP1251)" "$root/err" ||
    fail "a table held open: stderr does not say that another program holds it"
fi

# Help the Windows way.
for exe in "$program" "$(dirname "$program")/trajectory-plot.exe" \
  "$(dirname "$program")/trajectory-angles.exe"; do
  (cd "$root" && "$emulator" "$exe" /? >"$root/out" 2>"$root/err")
  status=$?
  expect_status 0 "$(basename "$exe") /?"
  if head -c 200 "$root/out" | iconv -f CP1251 -t UTF-8 | grep -q '^Использование: trajectory'; then
    passed=$((passed + 1))
  else
    fail "$(basename "$exe") /?: no help"
  fi
done

# An endless table stops at 1 GiB, counting CR LF as two bytes, on a whole
# row: problem 3's, the closed form of a negative linear drag.
run $'1 10 45 -1000 0,01 1\n'
expect_status 2 "cut table"
cut=${tables[2]}
size=$(stat -c %s "$root/work/$cut")
if [ "$size" -le 1073741824 ] && [ "$size" -gt $((1073741824 - 200)) ] &&
  [ "$(tail -c 2 "$root/work/$cut" | od -An -c | tr -d ' ')" = '\r\n' ]; then
  passed=$((passed + 1))
else
  fail "cut table: $cut has $size bytes"
fi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
