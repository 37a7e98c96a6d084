#!/usr/bin/env bash
# Makes the release in dist/: the Debian package (CPack's DEB generator over
# the install rules, games layout), dozeze-VERSION-win64.zip (dozeze.exe, the
# README and the licence as text), dozeze-VERSION-web.zip (the page, for any
# static host) and SHA256SUMS. The version is the project's (CMakeLists.txt).
#
#   bash scripts/release.sh
#
# Builds only what is missing: the release preset's programs, the Windows
# program (scripts/windows.sh) and the page (scripts/web.sh).
# tests/release/release_test.sh checks what it made.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== release: the programs and the package's files (build/release)" >&2
cmake --preset release >/dev/null
cmake --build --preset release --target dozeze dozeze-tool dozeze-package-files
bash scripts/windows.sh
bash scripts/web.sh

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
[ -n "$version" ] || {
  echo "release: no project version in build/release/CMakeCache.txt" >&2
  exit 1
}
# Every file in the release carries the time of the last commit, so that the
# same sources make the same zips.
stamp=$(git log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || date +%Y%m%d%H%M.%S)

dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

echo "== release: the Debian package" >&2
cpack --config build/release/CPackConfig.cmake -B "$staging/cpack" >/dev/null
mv "$staging"/cpack/dozeze_"$version"_*.deb "$dist/"

# zip_folder NAME: dist/NAME.zip from $staging/NAME, the folder inside it.
zip_folder() {
  find "$staging/$1" -exec touch -t "$stamp" {} +
  (cd "$staging" && find "$1" | LC_ALL=C sort | zip -X -q -@ "$dist/$1.zip")
}

echo "== release: the Windows program" >&2
win=dozeze-$version-win64
mkdir "$staging/$win"
x86_64-w64-mingw32-strip -o "$staging/$win/dozeze.exe" build/win32/dozeze.exe
# Text with Windows line ends, for any editor there.
sed 's/$/\r/' README.md >"$staging/$win/README.txt"
sed 's/$/\r/' LICENSE >"$staging/$win/LICENSE.txt"
zip_folder "$win"

echo "== release: the page" >&2
web=dozeze-$version-web
cp -r build/web "$staging/$web"
zip_folder "$web"

(cd "$dist" && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "release: made $dist:" >&2
ls -l "$dist" >&2
