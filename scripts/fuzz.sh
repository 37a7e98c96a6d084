#!/usr/bin/env bash
# Runs every built fuzzer for SECONDS (default 60) over its corpus in
# fuzz/corpus/NAME, kept in the repository, as many at once as there are
# cores, the longest first. Exits 1 when any target finds a fault; the input
# that caused it is kept in build/fuzz/findings. With --keep, the inputs that
# reached new code are merged into the corpus afterwards. NAME=SECONDS gives
# one target its own time; --inputs N stops a target once it has run N
# inputs, freeing its core for the next.
#
#   scripts/fuzz.sh 60            # what the test run does
#   scripts/fuzz.sh 600 --keep --inputs 10000000 fuzz_mod=420 ...   # the nightly run
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh [SECONDS] [--keep] [--inputs N] [NAME=SECONDS]..."
seconds=60
keep=0
inputs=-1  # libFuzzer's "no limit"
declare -A own_seconds=()
while (($#)); do
  case "$1" in
    --keep) keep=1 ;;
    --inputs)
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
      inputs=$2
      shift
      ;;
    fuzz_*=*)
      [[ "${1#*=}" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
      own_seconds[${1%%=*}]=${1#*=}
      ;;
    *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
    *) seconds=$1 ;;
  esac
  shift
done
findings=build/fuzz/findings
mkdir -p "$findings"
failed=$(mktemp)
rm -f "$failed"

# One target: a line of figures on success, the end of its log on a fault.
run_one() {
  local target=$1 time=$2 name corpus work log units started
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  log="$work.log"
  started=$SECONDS
  if ! "$target" -max_total_time="$time" -runs="$inputs" -print_final_stats=1 \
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
  echo "fuzz: $name: $((SECONDS - started)) s of $time, ${units:-?} inputs," \
    "$(find "$corpus" -type f | wc -l) in the corpus, no fault"
  rm -rf "$work" "$log"
}

# "SECONDS TARGET" lines, the longest first, so that the short ones fill in
# beside them.
plan=()
for target in build/fuzz/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  plan+=("${own_seconds[$name]:-$seconds} $target")
done
if ((${#plan[@]} == 0)); then
  echo "fuzz: no targets built" >&2
  exit 1
fi
mapfile -t plan < <(printf '%s\n' "${plan[@]}" | sort -rn -k1,1)

lanes=$(nproc)
for line in "${plan[@]}"; do
  while (($(jobs -rp | wc -l) >= lanes)); do wait -n || true; done
  run_one "${line#* }" "${line%% *}" &
done
wait
if [ -e "$failed" ]; then
  rm -f "$failed"
  exit 1
fi
