#!/usr/bin/env bash
# Refreshes the device's tempo, on purpose: what the program's own work
# costs the handheld's CPU (src/words/work_prices.h) and the tempo table that
# tests hold every build to (tools/tempo/tempo_table.csv). The same pieces
# of the program's work (a wipe, frames of each scene, set-ups, mixing, the
# module, a picture decode, the start) run
#   - natively (build/release): the units of work and what the device charged;
#   - built for a MIPS II core of the VR41xx class (build/pace-mips) under
#     qemu-mipsel: the instructions executed, by object file, counted from
#     qemu's block log.
# Takes several minutes; the logs and figures stay in build/pace-calibration/.
#
#   scripts/calibrate-pace.sh                    every measurement
#   scripts/calibrate-pace.sh wipe@direct8 ...   some of them (the prices
#                                                need them all)
#
# Needs g++-mipsel-linux-gnu and qemu-user (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in mipsel-linux-gnu-g++ qemu-mipsel python3; do
  command -v "$tool" >/dev/null || {
    echo "calibrate-pace.sh: $tool is missing (apt-get install g++-mipsel-linux-gnu qemu-user)" >&2
    exit 1
  }
done

jobs=${JOBS:-2}
echo "== native build (counting on) and the resources" >&2
[[ -f build/release/build.ninja ]] || cmake --preset release >/dev/null
cmake --build build/release -j"$jobs" --target pace_probe dz_resources >&2
echo "== MIPS build" >&2
[[ -f build/pace-mips/build.ninja ]] || cmake --preset pace-mips >/dev/null
cmake --build build/pace-mips -j"$jobs" --target pace_probe >&2

native=build/release/tools/pace_probe/pace_probe
mips=build/pace-mips/tools/pace_probe/pace_probe
map=build/pace-mips/tools/pace_probe/pace_probe.map
tools=tools/pace_probe
out=build/pace-calibration
mkdir -p "$out"

address() { mipsel-linux-gnu-nm "$mips" | awk -v s="$1" '$3 == s { print $1 }'; }
begin=$(address PaceProbeBegin)
end=$(address PaceProbeEnd)
[[ -n $begin && -n $end ]] || { echo "calibrate-pace.sh: no markers in $mips" >&2; exit 1; }

# Each measurement is a workload on an output: every workload on the usual
# one, and direct output's conversion to greys at 4 and 2 bits.
if (($#)); then runs=("$@"); else
  mapfile -t runs < <("$native" --list | sed 's/$/@direct8/')
  runs+=(present@direct4 present@direct2)
fi

for run in "${runs[@]}"; do
  workload=${run%@*}
  output=${run#*@}
  echo "== $workload on $output" >&2
  "$native" "$workload" "$output" >"$out/$run.native"
  # qemu writes its block log into a pipe that the counter reads as it comes:
  # the log of a whole wipe would be gigabytes.
  fifo=$out/$run.fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  python3 "$tools/count_mips_trace.py" "$map" "$fifo" "$begin" "$end" >"$out/$run.mips.json" &
  counter=$!
  qemu-mipsel -d in_asm,exec,nochain -D "$fifo" "$mips" "$workload" "$output" >/dev/null
  wait "$counter"
  rm -f "$fifo"
done

python3 - "$out" "${runs[@]}" <<'EOF2' | python3 "$tools/derive_prices.py" --write src/words/work_prices.h |
import json, sys
out, runs = sys.argv[1], sys.argv[2:]
data = {}
for run in runs:
    name, output, units, program, system = open(f"{out}/{run}.native").read().split()
    mips = json.load(open(f"{out}/{run}.mips.json"))
    if not mips["complete"]:
        sys.exit(f"calibrate-pace.sh: the MIPS run of {run} never reached its end marker")
    data[run] = {"native": {"units": int(units), "program": int(program), "system": int(system)},
                 "mips": mips}
json.dump(data, sys.stdout)
EOF2
  tee tools/tempo/derivation.md

echo "== the tempo table at the new prices" >&2
cmake --build build/release -j"$jobs" --target pace_probe >&2
"$native" --table >tools/tempo/tempo_table.csv
echo "wrote src/words/work_prices.h, tools/tempo/derivation.md and tools/tempo/tempo_table.csv" >&2
