#!/usr/bin/env bash
# `dozeze-tool mod render` against openmpt123 rendering the same module at
# 8 kHz mono, as whole processes run alternately; prints the median wall and
# CPU (user + system) time of each and their ratio.
#
# usage: bench/sound/mod_render_against_openmpt.sh [RUNS] [TOOL] [MODULE] [FOLDER]
#   RUNS    runs of each, at least 5 (default 11)
#   TOOL    default build/release/tools/dozeze_tool/dozeze-tool
#   MODULE  default build/release/resources/generated/music.mod (the demo's)
#   FOLDER  where both write their output (default a new folder under /tmp)
set -euo pipefail

runs=${1:-11}
tool=$(realpath "${2:-build/release/tools/dozeze_tool/dozeze-tool}")
module=$(realpath "${3:-build/release/resources/generated/music.mod}")
folder=${4:-$(mktemp -d)}
command -v openmpt123 >/dev/null || { echo "openmpt123 is missing (scripts/setup.sh)" >&2; exit 1; }
((runs >= 5)) || { echo "at least 5 runs" >&2; exit 2; }

cp "$module" "$folder/song.mod"
cd "$folder"
TIMEFORMAT='%R %U %S'
ours=() theirs=()
measure() {  # prints "wall cpu" in ms of the command
  local t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000}' <<<"$t"
}
for ((i = 0; i < runs; ++i)); do
  ours+=("$(measure "$tool" mod render song.mod ours.wav)")
  theirs+=("$(measure openmpt123 --quiet --samplerate 8000 --channels 1 --render --force song.mod)")
done
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ours_wall=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f1 | median)
ours_cpu=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f2 | median)
theirs_wall=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f1 | median)
theirs_cpu=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f2 | median)
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "dozeze-tool mod render: wall ${ours_wall} ms, cpu ${ours_cpu} ms"
echo "openmpt123:             wall ${theirs_wall} ms, cpu ${theirs_cpu} ms"
awk -v a="$theirs_wall" -v b="$ours_wall" -v c="$theirs_cpu" -v d="$ours_cpu" \
  'BEGIN {printf "openmpt123 / dozeze-tool: %.1fx wall, %.1fx cpu\n", a / (b ? b : 1), c / (d ? d : 1)}'
