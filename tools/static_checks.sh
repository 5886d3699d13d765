#!/usr/bin/env bash
# Formatting, clang-tidy and cppcheck over the sources; fails on any finding.
# The configurations are .clang-format, .clang-tidy and tools/cppcheck.cfg
# (cppcheck's options, one per line) beside this script.
#
# clang-tidy reads each file's compile command from the build that compiles
# it: the test preset for the programs and the tests, the bench preset for
# the benchmarks, the fuzz preset (clang) for the fuzz targets and the
# windows preset (MinGW-w64) for the Windows platform file and the Windows
# test helpers in tests/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tracked files and the new ones not yet added, but neither the ignored
# ones nor those deleted from the working tree.
listed() {
  git ls-files --cached --others --exclude-standard -- "$@" | sort -u |
    while IFS= read -r file; do
      if [ -f "$file" ]; then printf '%s\n' "$file"; fi
    done
}
mapfile -t sources < <(listed '*.cpp' '*.h')
mapfile -t tidy_sources < <(listed 'src/*.cpp' 'plot/*.cpp' 'check/*.cpp' 'angles/*.cpp' 'tests/*.cpp' 'fuzz/*.cpp' 'bench/*.cpp')

echo "clang-format"
clang-format --dry-run --Werror "${sources[@]}"

echo "clang-tidy"
for preset in test bench fuzz windows; do
  cmake --preset "$preset" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
done

# build_of FILE: the build folder whose compile commands cover FILE.
build_of() {
  case $1 in
    src/platform/*_windows.cpp | tests/windows/*) echo build/windows ;;
    fuzz/*) echo build/fuzz ;;
    bench/*) echo build/bench ;;
    *) echo build/test ;;
  esac
}
unbuilt=0
for file in "${tidy_sources[@]}"; do
  build=$(build_of "$file")
  if ! grep -qF "\"file\": \"$PWD/$file\"" "$build/compile_commands.json"; then
    echo "clang-tidy: $file is not compiled in $build"
    unbuilt=1
  fi
done
[ "$unbuilt" -eq 0 ] || exit 1

# Findings in the project's own headers, wherever the checkout is.
root_pattern=$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g')
header_filter="^$root_pattern/(src|plot|check|angles|tests|fuzz|bench)/"

# The Windows file as the cross compiler sees it.  clang 14 does not find
# this MinGW's C++ library by itself (its folder is named like 12-posix), so
# it gets the cross compiler's search list instead of its own: the C++
# headers, then clang's built-in headers in place of GCC's, then MinGW's C
# headers.
windows_cxx=$(grep -m 1 '"command":' build/windows/compile_commands.json |
  sed 's/^ *"command": "\([^ ]*\) .*/\1/')
windows_flags="--extra-arg=--target=$("$windows_cxx" -dumpmachine)
--extra-arg=-nostdlibinc"
windows_search=$("$windows_cxx" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/p' | sed '1d;$d')
while IFS= read -r dir; do
  [ -n "$dir" ] || continue
  dir=$(realpath -m "${dir# }")
  case $dir in
    */include/c++*) windows_flags+=$'\n'"--extra-arg=-isystem$dir" ;;
    */lib/gcc/*) ;;
    *) windows_flags+=$'\n'"--extra-arg=-idirafter$dir" ;;
  esac
done <<<"$windows_search"
if ! grep -q -- '-isystem.*/include/c++' <<<"$windows_flags"; then
  echo "clang-tidy: no C++ headers in the search list of $windows_cxx"
  exit 1
fi

tidy_one() {  # FILE
  local build extra=()
  build=$(build_of "$1")
  if [ "$build" = build/windows ]; then mapfile -t extra <<<"$windows_flags"; fi
  clang-tidy --quiet -p "$build" --header-filter="$header_filter" "${extra[@]}" "$1"
}
export header_filter windows_flags
export -f build_of tidy_one

# One file per process, side by side; any finding is an error (WarningsAsErrors).
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
if ! printf '%s\n' "${tidy_sources[@]}" |
  xargs -d '\n' -P "$(nproc)" -n 1 bash -c 'tidy_one "$1"' tidy_one >"$tidy_log" 2>&1; then
  grep -v 'warnings generated' "$tidy_log"
  echo "clang-tidy: findings above"
  exit 1
fi

echo "cppcheck"
mapfile -t cppcheck_options < <(grep -v '^#' tools/cppcheck.cfg | grep -v '^$')
cppcheck "${cppcheck_options[@]}" src plot check angles
echo "static checks: clean"
