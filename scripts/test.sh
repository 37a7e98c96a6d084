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

# One job at a time runs beside the stages: a test that waits on a clock
# beside a build, or a build at a lower priority beside tests. Its output is
# kept until it is awaited; a failure elsewhere ends it too.
beside_name=""
beside_group=""
beside_log=$(mktemp)
trap '[ -n "$beside_group" ] && kill -- -"$beside_group" 2>/dev/null; rm -f "$beside_log"' EXIT
# beside NAME COMMAND...: starts COMMAND in a process group of its own.
beside() {
  beside_name=$1
  shift
  echo "== $beside_name: started beside what follows (${SECONDS} s so far)" >&2
  setsid "$@" >"$beside_log" 2>&1 &
  beside_group=$!
}
# await_beside: waits for the job, shows its output, and fails when it did.
await_beside() {
  local status=0
  stage "$beside_name: the rest of it"
  wait "$beside_group" || status=$?
  beside_group=""
  cat "$beside_log" >&2
  if [ "$status" -ne 0 ]; then
    echo "test.sh: $beside_name failed" >&2
    exit 1
  fi
}

stage "packages"
bash scripts/setup.sh

jobs=$(nproc)
# Most of the release and ASan tests wait on the device's real time (the
# release's 700 spend about 60 s of processor time over two minutes): they
# run twice as many at once as there are processors. The ThreadSanitizer's
# keep the processors busy as they are.
test_jobs=$((2 * jobs))
# The Windows program, which the release tests run under Wine (label wine).
if command -v x86_64-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
  stage "win32: build"
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$jobs"
fi

stage "release: build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
stage "release: test"
ctest --preset release -j "$test_jobs"
stage "web: build the page"
bash scripts/web.sh
# Over the release, Windows and page builds above: nothing is rebuilt.
stage "release: package and check it"
bash scripts/release.sh
bash tests/release/release_test.sh

# The page's test waits on the page's own clock most of its four minutes:
# the ASan build beside it takes what the page leaves of the processors.
beside "web: the page's test in chromium" ctest --preset web
stage "asan: build"
cmake --preset asan >/dev/null
nice -n 10 cmake --build --preset asan -j "$jobs"
await_beside
stage "asan: test"
ctest --preset asan -j "$test_jobs"

stage "tsan: build"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
# The fuzzers' build takes what the ThreadSanitizer tests leave, most of
# which wait on the device's real time.
cmake --preset fuzz >/dev/null
beside "fuzz: build" nice -n 10 cmake --build --preset fuzz -j "$jobs" --target fuzz_lzhuf fuzz_picture \
  fuzz_mod fuzz_history fuzz_input_script fuzz_instance_request
stage "tsan: test"
ctest --preset tsan
await_beside

stage "fuzz: run each target for ${DZ_FUZZ_SECONDS:-30} s"
bash scripts/fuzz.sh "${DZ_FUZZ_SECONDS:-30}"
stage ""
echo "== all passed in ${SECONDS} s:" >&2
printf '   %s\n' "${stages[@]}" >&2
