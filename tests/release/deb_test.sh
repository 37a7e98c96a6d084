#!/usr/bin/env bash
# The Debian package as Debian and a user meet it:
#   - its files in the games layout, each icon a PNG of its size, its
#     dependencies computed by dpkg-shlibdeps, its version the project's;
#   - lintian finds no error (its warnings are printed), desktop-file-validate
#     and appstreamcli pass on the desktop entry and the metainfo;
#   - apt-get installs it; a user without root runs /usr/games/dozeze
#     --version and two headless seconds with --storage in a folder of their
#     own, which keep the history there;
#   - apt-get remove leaves none of its files behind.
#
# deb_test.sh DEB VERSION    (as root: it installs and removes the package)
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exec sudo bash "$0" "$@"

deb=$(realpath "$1")
version=$2
user=nobody

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then apt-get remove -y -qq dozeze >/dev/null 2>&1 || true; fi
  rm -rf "$work"
  [ -z "${storage:-}" ] || rm -rf "$storage"
}
trap cleanup EXIT

# What the package holds.
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" = "dozeze $version" ] ||
  fail "$deb is not dozeze $version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16; do
  versioned="(^|, )$library \\(>= [^)]+\\)"
  [[ $depends =~ $versioned ]] || fail "Depends has no versioned $library: $depends"
done
ok "dozeze $version, section games, Depends: $depends"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for file in usr/games/dozeze usr/games/dozeze-tool usr/share/man/man6/dozeze.6.gz \
  usr/share/man/man6/dozeze-tool.6.gz usr/share/applications/dozeze.desktop \
  usr/share/doc/dozeze/copyright usr/share/doc/dozeze/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package has no /$file"
done
for size in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/dozeze.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "no $size-pixel icon: $(file -b "$icon")"
done
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -l)" -eq 1 ] || fail "not one metainfo file: $metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
entry=$root/usr/share/applications/dozeze.desktop
grep -qx 'Categories=Game;.*' "$entry" || fail "the desktop entry is not a game"
# Its command is the packaged program, found through the PATH's /usr/games.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
program=$root/usr/games/${command#/usr/games/}
if [ -z "$command" ] || [ ! -f "$program" ] || [ ! -x "$program" ]; then
  fail "the desktop entry runs $command, not a program in /usr/games"
fi
ok "programs in /usr/games, manual pages, desktop entry, six icons, metainfo, copyright"

desktop-file-validate "$root/usr/share/applications/dozeze.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
ok "desktop-file-validate and appstreamcli validate pass"

lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.txt")"
warnings=$(grep -c '^W: ' "$work/lintian.txt" || true)
grep '^[EW]: ' "$work/lintian.txt" || true
ok "lintian: no errors, $warnings warnings"

# Installed, and run by a user without root.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.txt" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.txt")"
installed=true
files=$(dpkg-query -L dozeze)
as_user() { runuser -u "$user" -- "$@"; }
out=$(as_user /usr/games/dozeze --version) || fail "dozeze --version as $user"
[[ $out == "dozeze $version "* ]] || fail "dozeze --version says: $out"
storage=$(as_user mktemp -d)
as_user /usr/games/dozeze --headless --seconds 2 --storage "$storage/st" --screenshot "$storage/shot.png@1.5" ||
  fail "two headless seconds as $user"
[ -s "$storage/st/windows/DoZeze.hist" ] || fail "no history in the run's storage"
file -b "$storage/shot.png" | grep -q '^PNG image data, 640 x 240,' || fail "no screenshot of the run"
ok "installed; as $user: $out, two headless seconds, history and screenshot in $storage"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq dozeze >"$work/apt.txt" 2>&1 ||
  fail "apt-get remove: $(cat "$work/apt.txt")"
installed=false
status=$(dpkg-query -W -f='${db:Status-Status}' dozeze 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || fail "after apt-get remove, dozeze is $status"
# Every path it had is gone, but for folders other packages own.
while IFS= read -r path; do
  [ "$path" != /. ] || continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  fail "apt-get remove left $path"
done <<<"$files"
ok "apt-get remove leaves none of its $(echo "$files" | wc -l) paths"
