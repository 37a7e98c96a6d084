#!/usr/bin/env bash
# What scripts/release.sh made, checked as its users will meet it:
#   - SHA256SUMS verifies and names every file of the release;
#   - the Debian package (deb_test.sh: lintian, the validators, installed,
#     run as a user, removed);
#   - the Windows zip holds dozeze.exe, README.txt and LICENSE.txt, and its
#     dozeze.exe passes the Wine check (tests/wine/wine_test.sh);
#   - the web zip, unpacked and served, passes the page's first run in
#     chromium (tests/web, DZ_PAGE_RUNS=demoRun), its manifest stating the
#     version.
# Every name and the metadata carry the project's version.
#
# release_test.sh [DIST]    (as root; after scripts/test.sh's release and web
# stages, whose builds it reuses)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dist=$(realpath "${1:-$repo/dist}")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build/release/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in build/release"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not verify"
listed=$(awk '{print $2}' "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
present=$(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$present" ] || fail "SHA256SUMS lists $listed; dist holds $present"
expected=$(printf '%s\n' "dozeze-$version-web.zip" "dozeze-$version-win64.zip" \
  "dozeze_${version}_$(dpkg --print-architecture).deb" | LC_ALL=C sort | tr '\n' ' ')
[ "$present" = "$expected" ] || fail "dist holds $present, not $expected"
ok "SHA256SUMS verifies the release's three files, each named for $version"

bash "$here/deb_test.sh" "$dist/dozeze_${version}_$(dpkg --print-architecture).deb" "$version"

win=dozeze-$version-win64
unzip -q "$dist/$win.zip" -d "$work"
held=$(cd "$work" && find "$win" -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$held" = "$win/LICENSE.txt $win/README.txt $win/dozeze.exe " ] || fail "the Windows zip holds $held"
grep -q '^Copyright (c) .* The Do Zeze developers' "$work/$win/LICENSE.txt" || fail "LICENSE.txt"
ok "the Windows zip holds $held"
status=0
bash "$repo/tests/wine/wine_test.sh" "$work/$win/dozeze.exe" "$repo/build/win32/binding_test.exe" \
  "$repo/build/release/src/host/dozeze" "$work/wine" || status=$?
[ "$status" -eq 0 ] || fail "the Windows zip's dozeze.exe under Wine (exit $status)"
ok "the Windows zip's dozeze.exe passes the Wine check"

web=dozeze-$version-web
unzip -q "$dist/$web.zip" -d "$work"
grep -q "\"version\": \"$version\"" "$work/$web/manifest.webmanifest" || fail "the page's manifest is not $version"
DZ_PAGE_RUNS=demoRun bash "$repo/tests/web/run_page_test.sh" "$work/$web" \
  "$repo/build/web-cmake/tests/web/node" "$work/page-output" || fail "the web zip's page in chromium"
ok "the web zip's page, served, passes the page's first run in chromium"
