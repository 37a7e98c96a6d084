#!/usr/bin/env bash
# Measures what the device's work prices (src/platform/kernel/pace_prices.h) rest on:
# the same pieces of the program's work (a wipe step, a frame of each scene,
# mixer refills, a picture decode) run
#   - natively with the counting on (build/release): counted blocks and bytes;
#   - built for a MIPS II core of the VR41xx class (build/pace-mips) under
#     qemu-mipsel: the instructions executed, counted from qemu's block log.
# Then prints a table per workload and the prices derived from it. Takes
# several minutes; the logs and figures stay in build/pace-calibration/.
#
#   scripts/calibrate-pace.sh              all workloads
#   scripts/calibrate-pace.sh wipe fire    some of them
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

if (($#)); then workloads=("$@"); else mapfile -t workloads < <("$native" --list); fi

for w in "${workloads[@]}"; do
  echo "== $w" >&2
  "$native" "$w" >"$out/$w.native"
  # qemu writes its block log into a pipe that the counter reads as it comes:
  # the log of a whole wipe would be gigabytes.
  fifo=$out/$w.fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  python3 "$tools/count_mips_trace.py" "$map" "$fifo" "$begin" "$end" >"$out/$w.mips.json" &
  counter=$!
  qemu-mipsel -d in_asm,exec,nochain -D "$fifo" "$mips" "$w" >/dev/null
  wait "$counter"
  rm -f "$fifo"
done

python3 - "$out" "${workloads[@]}" <<'EOF' | python3 "$tools/derive_prices.py" | tee "$out/prices.txt"
import json, sys
out, names = sys.argv[1], sys.argv[2:]
data = {}
for n in names:
    name, units, blocks, ram, video = open(f"{out}/{n}.native").read().split()
    mips = json.load(open(f"{out}/{n}.mips.json"))
    if not mips["complete"]:
        sys.exit(f"calibrate-pace.sh: the MIPS run of {n} never reached its end marker")
    data[n] = {"native": {"units": int(units), "blocks": int(blocks), "ram": int(ram),
                          "video": int(video)},
               "mips": mips}
json.dump(data, sys.stdout)
EOF
