#!/usr/bin/env bash
# Runs every built fuzzer for SECONDS (default 60) over its corpus in
# fuzz/corpus/NAME, kept in the repository, as many at once as there are
# cores. Exits 1 when any target finds a fault; the input that caused it is
# kept in build/fuzz/findings. With --keep, the inputs that reached new code
# are merged into the corpus afterwards.
#
#   scripts/fuzz.sh 60            # what the test run does
#   scripts/fuzz.sh 600 --keep    # the nightly run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
keep=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    *[!0-9]* | "") echo "usage: scripts/fuzz.sh [SECONDS] [--keep]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done
findings=build/fuzz/findings
mkdir -p "$findings"
failed=$(mktemp)
rm -f "$failed"

# One target: a line of figures on success, the end of its log on a fault.
run_one() {
  local target=$1 name corpus work log units
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  log="$work.log"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$work" "$corpus" >"$log" 2>&1; then
    { echo "fuzz: $name found a fault (input kept in $findings):"; tail -n 40 "$log"; } >&2
    rm -rf "$work" "$log"
    touch "$failed"
    return 1
  fi
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if ((keep)); then
    "$target" -merge=1 "$corpus" "$work" >>"$log" 2>&1
  fi
  echo "fuzz: $name: $seconds s, ${units:-?} inputs, $(find "$corpus" -type f | wc -l) in the corpus, no fault"
  rm -rf "$work" "$log"
}

targets=()
for target in build/fuzz/fuzz/*/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets built" >&2
  exit 1
fi

lanes=$(nproc)
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= lanes)); do wait -n || true; done
  run_one "$target" &
done
wait
if [ -e "$failed" ]; then
  rm -f "$failed"
  exit 1
fi
