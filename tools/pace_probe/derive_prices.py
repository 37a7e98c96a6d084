#!/usr/bin/env python3
"""Derives what the program's own work costs the handheld's CPU.

Reads one JSON object on standard input (workload -> the native probe's line
and the MIPS instructions the same workload executed, by object file), and
prints the derivation: per kind of work, the MIPS instructions, the cycles
an instruction their mix takes, and the price per unit. With --write FILE it
writes the prices as the program's header (src/words/work_prices.h).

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
# Assumed: floating point runs through the system's software emulation, the
# VR41xx having no FPU: about 40 integer instructions per operation.
FLOAT_CYCLES = 40

# --- Memory ---------------------------------------------------------------
CPU_PER_BUS_CLOCK = 4  # PClock = 4 x MasterClock (the manual): 133 / 33 MHz
# Assumed: 32-bit EDO DRAM at the 33 MHz bus, a 16-byte line in a 3-1-1-1
# burst: 6 bus clocks per line filled or written back.
LINE_BYTES = 16
LINE_TRANSFER = 6 * CPU_PER_BUS_CLOCK  # 24 CPU cycles
LINE_CYCLES_PER_BYTE = LINE_TRANSFER / LINE_BYTES  # 1.5
# Assumed: one load or store in 50 of the program's own code misses the data
# cache. Its pixel loops walk pictures far larger than 8 KB a byte at a time
# (one miss per 16 bytes walked), among many more accesses to the stack,
# tables and scene state that stay in the cache. The instruction cache holds
# every inner loop and is taken to miss never.
DATA_MISSES_PER_ACCESS = 1 / 50
# The C library's copy runs about one instruction a byte moved (measured: a
# frame's background copy, 153,600 bytes, takes 153,360); a copy within ordinary memory
# moves each line three times (source filled, destination filled, written
# back). Its generic fill stores a word in about 1.25 instructions, 0.3 a
# byte, and moves each line twice (filled on write, written back).
COPY_INSNS_PER_BYTE = 1.0
COPY_TRANSFERS = 3
FILL_INSNS_PER_BYTE = 0.3
FILL_TRANSFERS = 2

WIPE_PIXELS_PER_STEP = 80 * 240
REFILL_SAMPLES = 1000

# The objects that decode a picture: paid per byte decoded, so left out of
# the set-ups that load pictures.
PICTURE_PATH = ("assets/lzhuf", "assets/picture", "assets/bmp_surface", "graphics/colour_match",
                "graphics/surface")
# Writes to the screen: paid by the device per byte crossing the display
# bus, and by GreyPixel4/2Cycles for the conversion at 4 and 2 bits.
SCREEN_PATH = ("graphics/direct_blitters",)

EVERYTHING = None


def without(*groups):
    return ("without", tuple(o for g in groups for o in g))


def only(*objects):
    return ("only", objects)


# name in work_prices.h: (workload, objects counted, units in one workload's
# unit, what one unit is)
KINDS = [
    ("WipePixelCycles", "wipe@direct8", without(SCREEN_PATH), WIPE_PIXELS_PER_STEP, "wipe pixel"),
    ("SpritesFrameCycles", "sprites@direct8", without(SCREEN_PATH), 1, "frame"),
    ("LensFrameCycles", "lens@direct8", without(SCREEN_PATH), 1, "frame"),
    ("SolidEdgesFrameCycles", "solid0@direct8", without(SCREEN_PATH), 1, "frame"),
    ("SolidCulledFrameCycles", "solid1@direct8", without(SCREEN_PATH), 1, "frame"),
    ("SolidShadedFrameCycles", "solid2@direct8", without(SCREEN_PATH), 1, "frame"),
    ("SphereFrameCycles", "sphere@direct8", without(SCREEN_PATH), 1, "frame"),
    ("FireFrameCycles", "fire@direct8", without(SCREEN_PATH), 1, "frame"),
    ("BallsFrameCycles", "balls@direct8", without(SCREEN_PATH), 1, "frame"),
    ("SpritesSetupCycles", "setup-sprites@direct8", without(PICTURE_PATH), 1, "set-up"),
    ("LensSetupCycles", "setup-lens@direct8", EVERYTHING, 1, "set-up"),
    ("SphereSetupCycles", "setup-sphere@direct8", without(PICTURE_PATH), 1, "set-up"),
    ("FireSetupCycles", "setup-fire@direct8", EVERYTHING, 1, "set-up"),
    ("BallsSetupCycles", "setup-balls@direct8", without(PICTURE_PATH), 1, "set-up"),
    ("StartUpCycles", "startup@direct8", without(PICTURE_PATH), 1, "start"),
    ("GreyPixel4Cycles", "present@direct4", only(*SCREEN_PATH), 1, "pixel"),
    ("GreyPixel2Cycles", "present@direct2", only(*SCREEN_PATH), 1, "pixel"),
    ("MixedSampleCycles", "mix@direct8", only("sound/mixer"), REFILL_SAMPLES, "sample"),
    ("ModuleBlockCycles", "module@direct8", only("sound/module_player"), 1, "block"),
    ("DecodedByteCycles", "decode@direct8", EVERYTHING, 1, "byte"),
]

FIELDS = ("insns", "loads", "stores", "multiplies", "divides", "float", "load_use")


def counted(owner, rule):
    """Whether the MIPS owner 'program:LIB/FILE[|copy|fill|libc]' is in the kind."""
    if not owner.startswith("program:"):
        return False
    obj = owner[len("program:"):].split("|")[0]
    if rule is EVERYTHING:
        return True
    how, objects = rule
    return (obj in objects) == (how == "only")


def cycles_of(owners, rule):
    """Cycles of the kind's instructions, and the parts they come from."""
    own = dict.fromkeys(FIELDS, 0)
    copy_insns = fill_insns = 0
    for who, mix in owners.items():
        if not counted(who, rule):
            continue
        if who.endswith("|copy"):
            copy_insns += mix["insns"]
        elif who.endswith("|fill"):
            fill_insns += mix["insns"]
        else:
            for k in FIELDS:
                own[k] += mix.get(k, 0)
    misses = (own["loads"] + own["stores"]) * DATA_MISSES_PER_ACCESS
    stalls = (own["load_use"] * LOAD_USE_STALL + own["multiplies"] * (MULTIPLY_CYCLES - 1) +
              own["divides"] * (DIVIDE_CYCLES - 1) + own["float"] * (FLOAT_CYCLES - 1) +
              misses * LINE_TRANSFER)
    own_cycles = own["insns"] + stalls
    copy_cycles = copy_insns + copy_insns / COPY_INSNS_PER_BYTE * COPY_TRANSFERS * LINE_CYCLES_PER_BYTE
    fill_cycles = fill_insns + fill_insns / FILL_INSNS_PER_BYTE * FILL_TRANSFERS * LINE_CYCLES_PER_BYTE
    return {
        "insns": own["insns"],
        "cpi": own_cycles / own["insns"] if own["insns"] else 0,
        "copy_insns": copy_insns,
        "fill_insns": fill_insns,
        "cycles": own_cycles + copy_cycles + fill_cycles,
    }


HEADER = """\
// What the program's own code costs the handheld's CPU, in its cycles. Each
// figure is the MIPS instructions of that work, built for the handheld's
// CPU class, at the cycles an instruction its mix of instructions takes,
// its copies within ordinary memory included; what it writes to the screen
// the device prices by the bytes crossing the display bus
// (platform/cpu_meter.h). Written by scripts/calibrate-pace.sh, which
// refreshes them on purpose; docs/ARCHITECTURE.md gives the derivation.
#pragma once

#include <cstdint>
"""

COMMENTS = {
    "WipePixelCycles": "A pixel of the wipe's strip chosen through the mask and stored.",
    "SpritesFrameCycles": "One frame of each scene: the scene's own drawing and the frame around it.",
    "SpritesSetupCycles": "Each scene's set-up, its pictures aside (those are paid as decoded).",
    "StartUpCycles": "The program's start: trig tables, palette, font, the module, the solid.",
    "GreyPixel4Cycles": "A pixel converted to a 4-bit or 2-bit grey by direct output.",
    "MixedSampleCycles": "A sample the mixer makes, and a block of the module rendered.",
    "DecodedByteCycles": "A byte an LZHUF picture decodes to, with the picture's checks and\n"
                         "// colour translation.",
}


def main():
    write_to = sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--write" else None
    data = json.load(sys.stdin)
    prices = []
    print("| Work | Unit | MIPS instructions | CPI | copy/fill instructions | cycles per unit |")
    print("|---|---|---|---|---|---|")
    for name, workload, rule, per_unit, unit in KINDS:
        if workload not in data:
            sys.exit(f"derive_prices.py: no measurement of {workload}")
        w = data[workload]
        units = w["native"]["units"] * per_unit
        c = cycles_of(w["mips"]["owners"], rule)
        price = c["cycles"] / units
        prices.append((name, round(price)))
        print(f"| {name[:-len('Cycles')]} | {unit} | {c['insns'] / units:,.1f} | {c['cpi']:.2f} | "
              f"{(c['copy_insns'] + c['fill_insns']) / units:,.1f} | {price:,.1f} |")
    if write_to:
        with open(write_to, "w") as out:
            out.write(HEADER)
            for name, price in prices:
                if name in COMMENTS:
                    out.write(f"\n// {COMMENTS[name]}\n")
                out.write(f"inline constexpr std::uint64_t {name} = {price};\n")


if __name__ == "__main__":
    main()
