#!/usr/bin/env bash
# Installs, builds and runs every test: the Windows program (run under Wine by
# the release tests), the release build, the web page in a browser, the
# sanitizer builds (AddressSanitizer with UndefinedBehaviorSanitizer,
# ThreadSanitizer) and a short, bounded run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# The Windows program, which the release tests run under Wine (label wine).
if command -v x86_64-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
  echo "== win32: build (${SECONDS} s so far)" >&2
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$jobs"
fi
for preset in release asan tsan; do
  echo "== $preset: build (${SECONDS} s so far)" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test (${SECONDS} s so far)" >&2
  ctest --preset "$preset"
  if [ "$preset" = release ]; then
    echo "== web: build the page and test it in chromium (${SECONDS} s so far)" >&2
    bash scripts/web.sh
    ctest --preset web
  fi
done

echo "== fuzz: build and run each target for ${DZ_FUZZ_SECONDS:-30} s (${SECONDS} s so far)" >&2
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_lzhuf fuzz_picture fuzz_mod fuzz_history fuzz_input_script \
  fuzz_instance_request
bash scripts/fuzz.sh "${DZ_FUZZ_SECONDS:-30}"
echo "== all passed in ${SECONDS} s" >&2
