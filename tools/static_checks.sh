#!/usr/bin/env bash
# Formatting, clang-tidy and cppcheck over the sources; fails on any finding.
# The configurations are .clang-format, .clang-tidy and tools/cppcheck.cfg
# (cppcheck's options, one per line) beside this script.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=$(git ls-files '*.cpp' '*.h')
program_sources=$(git ls-files 'src/*.cpp' 'plot/*.cpp' | grep -v '_windows\.cpp$')

echo "clang-format"
clang-format --dry-run --Werror $sources

echo "clang-tidy"
cmake --preset test -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# One file per process, side by side; any finding is an error (WarningsAsErrors).
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
if ! printf '%s\n' $program_sources |
  xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p build/test >"$tidy_log" 2>&1; then
  grep -v 'warnings generated' "$tidy_log"
  echo "clang-tidy: findings above"
  exit 1
fi

echo "cppcheck"
mapfile -t cppcheck_options < <(grep -v '^#' tools/cppcheck.cfg | grep -v '^$')
cppcheck "${cppcheck_options[@]}" -Iplot src plot
echo "static checks: clean"
