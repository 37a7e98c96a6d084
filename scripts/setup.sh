#!/usr/bin/env bash
# Installs what building, testing and running the demo need on Debian 12.
# Runs as root (or through sudo when it is there); a no-op when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build g++ clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libsdl2-dev libpng-dev ffmpeg xvfb xauth
  g++-mingw-w64-x86-64 wine wine64 xdotool imagemagick x11-utils
  emscripten chromium
  openmpt123  # the reference of bench/sound/mod_render_against_openmpt.sh
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser test drives chromium through puppeteer-core from the npm
# registry; any node with npm will do (Debian's, or one from elsewhere that
# brings its own npm, which Debian's npm package would conflict with).
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing npm" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
