#!/usr/bin/env bash
# Builds the packages and checks them: the .deb's contents and dependencies
# (dpkg-deb), its unpacked program run on the README's example against the
# expected tables, the .tar.gz's contents and, where the Windows cross build
# is available, the .zip's: both programs, the README, the licence, the
# students' Russian readme (UTF-8 with a byte-order mark, CR LF) and the
# example picture.
#
#   tools/check_packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
fixtures=$PWD/tests/fixtures/normal
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "packages: $*" >&2
  failed=1
}
contains() {  # LISTING PATTERN...
  local listing=$1 pattern
  shift
  for pattern in "$@"; do
    grep -q -- "$pattern" <<<"$listing" || fail "no $pattern in the package"
  done
}

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
rm -rf build/release/packages
cpack --preset release >/dev/null

deb=$(ls build/release/packages/*.deb)
contains "$(dpkg-deb -c "$deb")" ' ./usr/bin/trajectory$' ' ./usr/bin/trajectory-plot$' \
  ' ./usr/bin/trajectory-check$' ' ./usr/share/doc/trajectory/docs/checking.md$' \
  ' ./usr/bin/trajectory-angles$' \
  ' ./usr/share/doc/trajectory/README.md$' ' ./usr/share/doc/trajectory/LICENSE$' \
  ' ./usr/share/doc/trajectory/docs/usage.md$'
contains "$(dpkg-deb -f "$deb" Depends)" 'libc6' 'libstdc++6'
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)," \
  "depends on $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | awk '{ print "  " $6 }'

# The unpacked program on the README's example.
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/run"
(cd "$work/run" && printf '1\n20\n45\n0,1\n0,01\n0,1\n' | "$work/root/usr/bin/trajectory" >/dev/null) ||
  fail "the packaged program did not complete the README's example"
# The tables, as the packaged program names them.
mapfile -t tables < <("$work/root/usr/bin/trajectory" --list)
[ "${#tables[@]}" -gt 0 ] || fail "the packaged program's --list names no table"
for name in "${tables[@]}"; do
  cmp -s "$work/run/$name" "$fixtures/$name" ||
    fail "the packaged program's $name differs from the expected table"
done
(cd "$work/run" && "$work/root/usr/bin/trajectory-plot" >/dev/null) ||
  fail "the packaged trajectory-plot did not draw the tables"
(cd "$work/run" && "$work/root/usr/bin/trajectory-check" . 1 20 45 0,1 0,01 0,1 >/dev/null) ||
  fail "the packaged trajectory-check did not find the example's tables right"

# The best angle of the readme's tennis ball: 33,33° with the linear drag.
angles=$(cd "$work/run" && "$work/root/usr/bin/trajectory-angles" 0,057 30 0,0255 0,001163 0,001) ||
  fail "the packaged trajectory-angles failed on the tennis ball"
grep -q '^Задача 3: наибольшая дальность .* при угле 33,33°$' <<<"$angles" ||
  fail "the packaged trajectory-angles did not find the tennis ball's best angle"

tgz=$(ls build/release/packages/*.tar.gz)
contains "$(tar tzf "$tgz")" '/bin/trajectory$' '/bin/trajectory-plot$' '/bin/trajectory-check$' \
  '/bin/trajectory-angles$' \
  '/README.md$' \
  '/LICENSE$'
echo "$(basename "$tgz"): $(tar tzf "$tgz" | grep -c -v '/$') files"

if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows >/dev/null
  rm -rf build/windows/packages
  cpack --preset windows >/dev/null
  zip=$(ls build/windows/packages/*.zip)
  listing=$(PYTHONIOENCODING=utf-8 python3 -c \
    'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
  contains "$listing" '^[^/]*/trajectory\.exe$' '^[^/]*/trajectory-plot\.exe$' \
    '^[^/]*/trajectory-check\.exe$' \
    '^[^/]*/trajectory-angles\.exe$' \
    '^[^/]*/README\.md$' '^[^/]*/LICENSE$' '^[^/]*/ПРОЧТИ\.txt$' '^[^/]*/trajectories\.png$'
  # The students' readme as Notepad shows it on any Windows: UTF-8 with a
  # byte-order mark, CR LF line ends, its name flagged as UTF-8 in the zip.
  readme_problems=$(PYTHONIOENCODING=utf-8 python3 - "$zip" <<'PYTHON'
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
entries = [i for i in archive.infolist() if i.filename.endswith("/ПРОЧТИ.txt")]
for entry in entries:
    data = archive.read(entry)
    if not data.startswith(b"\xef\xbb\xbf"):
        print("ПРОЧТИ.txt does not start with the UTF-8 byte-order mark")
    if b"\n" not in data or data.count(b"\n") != data.count(b"\r\n") or \
            data.count(b"\r") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
        print("ПРОЧТИ.txt has line ends other than CR LF")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        print("ПРОЧТИ.txt is not UTF-8")
    if not entry.flag_bits & 0x800:
        print("the name ПРОЧТИ.txt is not flagged as UTF-8 in the zip")
PYTHON
  )
  while IFS= read -r problem; do
    [ -z "$problem" ] || fail "$problem"
  done <<<"$readme_problems"
  echo "$(basename "$zip"):"
  sed 's/^/  /' <<<"$listing"
  # The packaged check under Wine: its help, whole, on a console of CP1251.
  if command -v wine >/dev/null; then
    mkdir "$work/zip"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" \
      "$work/zip"
    check_exe=$(find "$work/zip" -name trajectory-check.exe | head -1)
    help=$(WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
      wine "$check_exe" --help 2>/dev/null | tr -d '\r' | iconv -f CP1251 -t UTF-8 || true)
    grep -q '^Код завершения: 0 - все таблицы совпали' <<<"$help" ||
      fail "the packaged trajectory-check.exe did not show its help under Wine"
  fi
fi

[ "$failed" -eq 0 ] && echo "packages: checked"
