#!/usr/bin/env bash
# The long checks, too slow for every test run: 500 input storms and a
# failed allocation at every place a run reaches, under AddressSanitizer
# (with LeakSanitizer and UndefinedBehaviorSanitizer) and under
# ThreadSanitizer, then every fuzzer up to 10 million inputs within its own
# share of 30 minutes of both cores, keeping what it finds new in the
# corpus, then the instance socket under slow, idle and racing clients (20
# rounds of 6 copies started at once), then ten minutes of the demo in a
# window whose sound card must never run dry. Takes several hours
# on two cores.
#
#   bash scripts/nightly.sh                  # everything
#   DZ_NIGHTLY=tsan bash scripts/nightly.sh  # one part: asan, tsan, fuzz, link or window
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
parts=${DZ_NIGHTLY:-asan tsan fuzz link window}
for part in $parts; do
  case "$part" in
    asan | tsan)
      echo "== $part: 500 storms and every allocation" >&2
      # Every test area, the faults included (the ThreadSanitizer test run
      # builds only the threaded ones).
      cmake --preset "$part" -DDZ_SOAK=ON -DDZ_TEST_AREAS= >/dev/null
      cmake --build --preset "$part" -j "$jobs" --target dozeze dozeze-bad-resource soak_test fault_test
      DZ_RUN_TIMEOUT=1800 ctest --test-dir "build/$part" -L soak -j "$jobs" --timeout 36000 \
        --output-on-failure
      ;;
    fuzz)
      # Each target stops at 10 million inputs or at its own time: the
      # times are what each needs for 10 million at its rate with two
      # running at once (docs/RELIABILITY.md, "The nightly's fuzzing"),
      # packed, the longest first, into the 30 minutes of both cores that
      # six targets of 10 minutes took, with time to spare.
      # DZ_FUZZ_SECONDS gives every target that time instead.
      plan=(600 --inputs 10000000 fuzz_lzhuf=1250 fuzz_history=960 fuzz_mod=540
        fuzz_input_script=450 fuzz_instance_request=230 fuzz_picture=150)
      if [ -n "${DZ_FUZZ_SECONDS:-}" ]; then plan=("$DZ_FUZZ_SECONDS"); fi
      echo "== fuzz: ${plan[*]}" >&2
      cmake --preset fuzz >/dev/null
      cmake --build --preset fuzz -j "$jobs" --target fuzz_lzhuf fuzz_picture fuzz_mod fuzz_history \
        fuzz_input_script fuzz_instance_request
      bash scripts/fuzz.sh "${plan[@]}" --keep
      ;;
    link)
      echo "== link: slow and idle clients, 20 rounds of 6 copies started at once" >&2
      cmake --preset release >/dev/null
      cmake --build --preset release -j "$jobs" --target platform_tests
      DZ_LINK_ROUNDS=20 build/release/tests/platform/platform_tests \
        --gtest_filter='InstanceLink.*:SingleInstance.*'
      ;;
    window)
      echo "== window: ten minutes of sound against device time, and the window's share of a core" >&2
      cmake --preset release >/dev/null
      cmake --build --preset release -j "$jobs" --target dozeze
      bash bench/host/window_sound.sh 600
      bash bench/host/window_cpu.sh build/release/src/host/dozeze 3 30
      ;;
    *)
      echo "nightly: unknown part '$part' (asan, tsan, fuzz, link or window)" >&2
      exit 2
      ;;
  esac
done
