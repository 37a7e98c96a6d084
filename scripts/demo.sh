#!/usr/bin/env bash
# Installs, builds and runs the demo in a window. Without a display it says
# so and records the demo to a video file with the headless host instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bin=build/release/src/host/dozeze
if [ ! -x "$bin" ]; then
  echo "demo: the dozeze program is not built yet; the build above shows what exists" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
out="$PWD/dozeze-demo.mp4"
echo "demo: no display here; recording the demo headless to $out instead" >&2
"$bin" --headless --record "$out" --seconds 150 "$@"
echo "demo: recorded $out" >&2
