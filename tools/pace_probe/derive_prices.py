#!/usr/bin/env python3
"""Derives the device's work prices from what scripts/calibrate-pace.sh measured.

Reads one JSON object (workload -> native counts, MIPS instruction counts)
on standard input; prints the table per workload, the
cycle model's figures and the prices for src/platform/kernel/pace_prices.h.

The handheld modelled: a NEC VR41xx-class core (VR4121 at 131 MHz in the
640x240 handhelds; the emulator's default clock is 133 MHz). What the model
takes from the core's documentation (NEC VR4120A user's manual, S15543EJ1V0UM):
one instruction issued per cycle in a 5/6-stage pipeline; a load's result
usable one cycle later than an ALU result (one interlock cycle when the next
instruction uses it); a 16 KB instruction cache and an 8 KB data cache, both
direct-mapped, the data cache write-back; the CPU clock (PClock) 4x the
external bus clock (MasterClock). The figures below marked "assumed" are
not in that manual and are stated as assumptions.
"""
import json
import sys

# --- The core -------------------------------------------------------------
LOAD_USE_STALL = 1  # cycles when the next instruction needs a load's result
# Assumed: the VR41xx multiply-accumulate unit finishes a 32-bit MULT in
# about 4 cycles (GCC's tuning for the VR4130 says 4); DIV is bit-serial,
# 36 cycles (the R4000 family's 35-37).
MULTIPLY_CYCLES = 4
DIVIDE_CYCLES = 36
# Assumed: floating point (lens table set-up, the solid's normals) runs
# through the system's software emulation, the VR41xx having no FPU: about
# 40 integer instructions per operation.
FLOAT_CYCLES = 40

# --- Memory ---------------------------------------------------------------
CPU_PER_BUS_CLOCK = 4  # PClock = 4 x MasterClock (the manual): 133 / 33 MHz
# Assumed: 32-bit EDO DRAM at the 33 MHz bus, a 16-byte line in a 3-1-1-1
# burst: 6 bus clocks per line filled or written back.
LINE_BYTES = 16
LINE_TRANSFER = 6 * CPU_PER_BUS_CLOCK  # 24 CPU cycles
# Assumed: one load or store in 50 of the program's own code misses the data
# cache. Its pixel loops walk pictures far larger than 8 KB a byte at a time
# (one miss per 16 bytes walked), among many more accesses to the stack,
# tables and scene state that stay in the cache. The instruction cache holds
# every inner loop and is taken to miss never.
DATA_MISSES_PER_ACCESS = 1 / 50
# A block copy in ordinary memory moves each line in three transfers: the
# source line filled, the destination line filled (write-allocate) and,
# later, written back.
RAM_COPY_TRANSFERS_PER_LINE = 3
# Assumed (the class's display controllers): video memory behind a 16-bit
# bus, uncached, each 16-bit write taking 4 bus clocks with its wait states:
# 8 CPU cycles a byte, about 16 MB/s at 133 MHz. The source is read through
# the cache as in a RAM copy (one line fill per 16 bytes).
VIDEO_BUS_CYCLES_PER_BYTE = 4 * CPU_PER_BUS_CLOCK / 2

# One pass of the demo's loop, the work that sets its tempo: six wipes of 90
# steps (the solid's second and third slots keep their picture) and the 1001
# frames of each of the eight slots. The price per block is the one that
# makes this whole pass cost what its MIPS instructions cost.
LOOP_UNITS = {"wipe": 6 * 90, "sprites": 1001, "lens": 1001, "solid0": 1001, "solid1": 1001,
              "solid2": 1001, "sphere": 1001, "fire": 1001, "balls": 1001}


def program_part(owners):
    """The program's own instructions (and the library calls it made other
    than copies), and the instructions of its copies."""
    own = {}
    copies = {}
    for who, mix in owners.items():
        if not who.startswith("program:"):
            continue
        into = copies if who.endswith("|copy") else own
        for k, v in mix.items():
            into[k] = into.get(k, 0) + v
    return own, copies


def main():
    data = json.load(sys.stdin)
    rows = []
    for name, w in data.items():
        native, owners = w["native"], w["mips"]["owners"]
        units = native["units"]
        own, copies = program_part(owners)
        p = own.get("insns", 0)
        c = copies.get("insns", 0)
        bytes_moved = native["ram"] + native["video"]
        misses = (own.get("loads", 0) + own.get("stores", 0)) * DATA_MISSES_PER_ACCESS
        stalls = {
            "load-use": own.get("load_use", 0) * LOAD_USE_STALL,
            "multiply": own.get("multiplies", 0) * (MULTIPLY_CYCLES - 1),
            "divide": own.get("divides", 0) * (DIVIDE_CYCLES - 1),
            "float": own.get("float", 0) * (FLOAT_CYCLES - 1),
            "cache": misses * LINE_TRANSFER,
        }
        cycles = p + sum(stalls.values())
        rows.append({
            "name": name,
            "units": units,
            "blocks": native["blocks"] / units,
            "ram": native["ram"] / units,
            "video": native["video"] / units,
            "insns": p / units,
            "copy_insns": c / units,
            "ipb": p / native["blocks"],
            "cpi": cycles / p,
            "cpb": cycles / native["blocks"],
            "stalls": {k: v / p for k, v in stalls.items()},
            "copy_ipB": c / bytes_moved if bytes_moved else None,
            "other": {k: v["insns"] / units for k, v in owners.items()
                      if not k.startswith("program:")},
        })

    print("| Work | Per | x86 blocks | RAM bytes | video bytes | MIPS instructions | "
          "copy instructions | instructions/block | CPI | cycles/block |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        per = {"wipe": "step", "sound": "1000-sample refill", "decode": "picture"}.get(r["name"], "frame")
        print(f"| {r['name']} | {per} | {r['blocks']:,.0f} | {r['ram']:,.0f} | {r['video']:,.0f} | "
              f"{r['insns']:,.0f} | {r['copy_insns']:,.0f} | {r['ipb']:.2f} | {r['cpi']:.2f} | "
              f"{r['cpb']:.2f} |")
    print()
    print("Cycles per instruction above 1, by cause (share of the program's instructions):")
    for r in rows:
        parts = ", ".join(f"{k} {v:.3f}" for k, v in r["stalls"].items())
        print(f"  {r['name']}: {parts}")
    print()
    print("Instructions outside the program's code in each unit (not charged: the platform's "
          "own calls, the probe):")
    for r in rows:
        parts = ", ".join(f"{k} {v:,.0f}" for k, v in sorted(r["other"].items()))
        print(f"  {r['name']}: {parts or 'none'}")
    print()

    loop = [r for r in rows if r["name"] in LOOP_UNITS]
    blocks = sum(r["blocks"] * LOOP_UNITS[r["name"]] for r in loop)
    cycles = sum(r["cpb"] * r["blocks"] * LOOP_UNITS[r["name"]] for r in loop)
    per_block = cycles / blocks
    insns = sum(r["insns"] * LOOP_UNITS[r["name"]] for r in loop)
    spread = [r["cpb"] for r in rows]
    copy_ipb = sum(r["copy_insns"] for r in rows) / sum(r["ram"] + r["video"] for r in rows)
    line_per_byte = LINE_TRANSFER / LINE_BYTES
    ram = copy_ipb + RAM_COPY_TRANSFERS_PER_LINE * line_per_byte
    video = copy_ipb + line_per_byte + VIDEO_BUS_CYCLES_PER_BYTE
    print(f"Cycles per counted block over one pass of the loop: {per_block:.2f} "
          f"(the workloads range from {min(spread):.2f} to {max(spread):.2f})")
    print(f"  = {insns / blocks:.2f} MIPS instructions a block x {cycles / insns:.2f} cycles an "
          f"instruction")
    print("Each workload's own cost against what that price charges it:")
    for r in rows:
        print(f"  {r['name']}: {r['cpb'] / per_block:.2f}x")
    print(f"Copy instructions per byte moved: {copy_ipb:.3f}; one line transfer per byte: "
          f"{line_per_byte:.2f} cycles")
    print(f"RAM byte: {copy_ipb:.2f} + {RAM_COPY_TRANSFERS_PER_LINE} x {line_per_byte:.2f} = "
          f"{ram:.2f} cycles")
    print(f"Video byte: {copy_ipb:.2f} + {line_per_byte:.2f} + {VIDEO_BUS_CYCLES_PER_BYTE:.2f} = "
          f"{video:.2f} cycles")
    print()
    print("Prices (src/platform/kernel/pace_prices.h):")
    print(f"  kCyclesPer100Blocks = {round(per_block * 100)}")
    print(f"  kRamCyclesPerByte = {round(ram)}")
    print(f"  kVideoCyclesPerByte = {round(video)}")


if __name__ == "__main__":
    main()
