#!/usr/bin/env bash
# Installs, builds and runs every test: the Windows program (run under Wine by
# the release tests), the release build, the web page in a browser, the
# release's packages (installed, run and removed), the sanitizer builds
# (AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer) and a
# short, bounded run of every fuzzer. Ends with the seconds each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
stage_start=$SECONDS
stage_name=""
# stage NAME: ends the stage under way, counting its seconds, and starts NAME.
stage() {
  [ -n "$stage_name" ] && stages+=("$((SECONDS - stage_start)) s  $stage_name")
  stage_name=$1
  stage_start=$SECONDS
  [ -n "$stage_name" ] && echo "== $stage_name (${SECONDS} s so far)" >&2
  return 0
}

stage "packages"
bash scripts/setup.sh

jobs=$(nproc)
# Many of the release tests wait on the device's real time: twice as many
# run at once as there are processors (on two cores, 131 s against 151 s).
# The sanitizers' tests keep the processors busy as they are.
test_jobs=$((2 * jobs))
# The Windows program, which the release tests run under Wine (label wine).
if command -v x86_64-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
  stage "win32: build"
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$jobs"
fi
for preset in release asan tsan; do
  stage "$preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  stage "$preset: test"
  if [ "$preset" != release ]; then
    ctest --preset "$preset"
  else
    ctest --preset release -j "$test_jobs"
    stage "web: build the page and test it in chromium"
    bash scripts/web.sh
    ctest --preset web
    # Over the release, Windows and page builds above: nothing is rebuilt.
    stage "release: package and check it"
    bash scripts/release.sh
    bash tests/release/release_test.sh
  fi
done

stage "fuzz: build and run each target for ${DZ_FUZZ_SECONDS:-30} s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_lzhuf fuzz_picture fuzz_mod fuzz_history fuzz_input_script \
  fuzz_instance_request
bash scripts/fuzz.sh "${DZ_FUZZ_SECONDS:-30}"
stage ""
echo "== all passed in ${SECONDS} s:" >&2
printf '   %s\n' "${stages[@]}" >&2
