#!/usr/bin/env bash
# Installs, builds and runs every test: the release build, the sanitizer
# builds (AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer)
# and a short, bounded run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in release asan tsan; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test" >&2
  ctest --preset "$preset"
done

echo "== fuzz: build and run each target for ${DZ_FUZZ_SECONDS:-30} s" >&2
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_lzhuf fuzz_picture fuzz_mod fuzz_history
bash scripts/fuzz.sh "${DZ_FUZZ_SECONDS:-30}"
