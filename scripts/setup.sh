#!/usr/bin/env bash
# Installs Debian 12's packages for building and running the demo, and for
# the tests. Runs as root (or through sudo when it is there); a no-op when
# all is present.
#
#   bash scripts/setup.sh        # everything: the demo's and the tests' packages
#   bash scripts/setup.sh demo   # only what building, running and recording dozeze needs
set -euo pipefail

# dozeze, its resource generators and its recordings.
demo_packages=(
  g++ cmake ninja-build pkgconf
  libsdl2-dev libpng-dev
  ffmpeg  # the recorder's encoder
)

# Everything else the tests, benchmarks, fuzzers, the page and the Windows
# program need.
test_packages=(
  build-essential clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xdotool imagemagick x11-utils
  g++-mingw-w64-x86-64 wine wine64
  openbox  # the window manager the Windows program meets under Wine
  emscripten chromium
  openmpt123  # the reference of bench/sound/mod_render_against_openmpt.sh
  openbox     # the window manager of bench/host/window_cpu.sh
  dpkg-dev file zip unzip                # scripts/release.sh: the package's dependencies, the zips
  lintian appstream desktop-file-utils  # the release's checks
)

case "${1:-all}" in
  demo) packages=("${demo_packages[@]}") ;;
  all) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [demo]" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "${1:-all}" = demo ] && exit 0

# The browser test drives chromium through puppeteer-core from the npm
# registry; any node with npm will do (Debian's, or one from elsewhere that
# brings its own npm, which Debian's npm package would conflict with).
if ! command -v npm >/dev/null; then
  echo "setup: installing npm" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
