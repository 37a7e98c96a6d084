#!/usr/bin/env python3
"""Counts the MIPS instructions a pace_probe workload executed.

Reads the log of `qemu-mipsel -d in_asm,exec,nochain` (every translated
block's instructions, then one line for every block executed) and the link
map of the probe, and prints one JSON object: the instructions executed
between the probe's two markers on the thread that ran them, by who owns
them, with the mix that the cycle model of scripts/calibrate-pace.sh needs.

A block belongs to the object file (library/file) that holds its address. A block in
the C or compiler libraries (copies, allocation, arithmetic helpers) belongs
to whoever called it: the last block of the program's libraries, the
platform or the probe that ran before it.

  count_mips_trace.py MAP LOG BEGIN_ADDRESS END_ADDRESS
"""
import bisect
import json
import re
import sys

PROGRAM_LIBRARIES = {
    "libdz_words.a": "words",
    "libdz_graphics.a": "graphics",
    "libdz_assets.a": "assets",
    "libdz_sound.a": "sound",
    "libdz_demo.a": "demo",
    "libdz_shell.a": "shell",
}
# The C library's block copies and fills; its memmove copies words through
# wordcopy.
COPY_OBJECTS = ("memcpy", "memmove", "wordcopy")
FILL_OBJECTS = ("memset",)

LOADS = {"lb", "lbu", "lh", "lhu", "lw", "lwl", "lwr", "ll", "lwc1", "ldc1", "lwxc1", "ldxc1"}
STORES = {"sb", "sh", "sw", "swl", "swr", "sc", "swc1", "sdc1"}
MULTIPLIES = {"mult", "multu", "mul", "madd", "maddu", "msub", "msubu"}
DIVIDES = {"div", "divu"}
# Instructions whose every register operand is read.
READS_ALL = STORES | MULTIPLIES | DIVIDES | {"mthi", "mtlo", "jr", "jalr", "teq", "tne"}
FIELDS = ("insns", "loads", "stores", "multiplies", "divides", "float", "branches", "nops",
          "load_use")


def owner_of(path):
    """'program:LIB/FILE', 'copy', 'fill', 'libc', 'platform', 'probe' or 'other'."""
    m = re.search(r"([^/]+\.a)\(([^)]+)\)", path)
    if m:
        archive, member = m.group(1), m.group(2)
        if archive in PROGRAM_LIBRARIES:
            return "program:" + PROGRAM_LIBRARIES[archive] + "/" + member.split(".")[0]
        if archive == "libdz_platform.a":
            return "platform"
        if archive.startswith("libdz_"):
            return "probe"  # the resources

        if archive == "libc.a" and member.split(".")[0] in COPY_OBJECTS:
            return "copy"
        if archive == "libc.a" and member.split(".")[0] in FILL_OBJECTS:
            return "fill"
        return "libc"
    if "pace_probe" in path:
        return "probe"
    return "other"


def read_map(path):
    """Sorted (start, end, owner) of every .text input section."""
    ranges = []
    pending = None
    full = re.compile(r"^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
    alone = re.compile(r"^ (\.text\S*)\s*$")
    rest = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
    with open(path) as f:
        for line in f:
            m = full.match(line)
            if m:
                start, size, where = int(m.group(2), 16), int(m.group(3), 16), m.group(4)
            elif pending and rest.match(line):
                m = rest.match(line)
                start, size, where = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
            else:
                m = alone.match(line)
                pending = bool(m)
                continue
            pending = False
            if size > 0 and start > 0:
                ranges.append((start, start + size, owner_of(where)))
    ranges.sort()
    return ranges


def reads(mnemonic, operands):
    """The registers an instruction reads (a close reading, enough for stalls)."""
    regs = [re.sub(r"^.*\((\w+)\)$", r"\1", o) for o in operands]
    bases = [m.group(1) for o in operands for m in [re.search(r"\((\w+)\)", o)] if m]
    if mnemonic in READS_ALL or mnemonic.startswith("b"):
        return set(regs) | set(bases)
    if mnemonic in LOADS:
        return set(bases) | ({operands[0]} if mnemonic in ("lwl", "lwr") else set())
    return set(regs[1:]) | set(bases)


def block_stats(instructions):
    """The mix of one translated block: counts of FIELDS."""
    s = dict.fromkeys(FIELDS, 0)
    previous_load_target = None
    for mnemonic, operands in instructions:
        s["insns"] += 1
        if mnemonic in LOADS:
            s["loads"] += 1
        elif mnemonic in STORES:
            s["stores"] += 1
        elif mnemonic in MULTIPLIES:
            s["multiplies"] += 1
        elif mnemonic in DIVIDES:
            s["divides"] += 1
        elif mnemonic == "nop":
            s["nops"] += 1
        elif mnemonic.startswith(("b", "j")):
            s["branches"] += 1
        if re.search(r"\.(s|d|w|l|ps)$", mnemonic) or mnemonic in ("mfc1", "mtc1", "cfc1", "ctc1",
                                                                 "lwc1", "swc1", "ldc1", "sdc1"):
            s["float"] += 1
        if previous_load_target and previous_load_target in reads(mnemonic, operands):
            s["load_use"] += 1
        previous_load_target = operands[0] if mnemonic in LOADS and operands else None
    return s


def main():
    map_path, log_path, begin, end = sys.argv[1:5]
    ranges = read_map(map_path)
    starts = [r[0] for r in ranges]
    begin_pc, end_pc = "%08x" % int(begin, 16), "%08x" % int(end, 16)

    def owner_at(pc):
        i = bisect.bisect_right(starts, pc) - 1
        if i >= 0 and pc < ranges[i][1]:
            return ranges[i][2]
        return "other"

    blocks = {}  # pc as in the log -> (owner, stats)
    executed = {}  # (pc, charged to) -> times
    state = "before"
    thread = None
    caller = "probe"
    current = None
    instr_line = re.compile(r"^0x([0-9a-f]+):\s+(\S+)\s*(.*)$")
    with open(log_path, errors="replace") as f:
        for line in f:
            c = line[0]
            if c == "T":
                if state != "measuring":
                    if state == "before" and ("/" + begin_pc + "/") in line:
                        state = "measuring"
                        thread = line[: line.index(":")]
                    continue
                if not line.startswith(thread + ":"):
                    continue
                b = line.index("[")
                pc = line[b + 10 : b + 18]
                if pc == end_pc:
                    state = "after"
                    continue
                owner = blocks[pc][0]
                if owner in ("copy", "fill", "libc"):
                    charged = caller + "|" + owner
                else:
                    caller = owner
                    charged = owner
                key = (pc, charged)
                executed[key] = executed.get(key, 0) + 1
            elif c == "I" and line.startswith("IN:"):
                current = []
            elif c == "0" and current is not None:
                m = instr_line.match(line)
                if m:
                    operands = [o.strip() for o in m.group(3).split(",")] if m.group(3) else []
                    current.append((int(m.group(1), 16), m.group(2), operands))
            elif current is not None and line.strip() == "":
                if current:
                    pc = current[0][0]
                    blocks["%08x" % pc] = (owner_at(pc), block_stats([(i[1], i[2]) for i in current]))
                current = None

    totals = {}
    for (pc, charged), times in executed.items():
        t = totals.setdefault(charged, dict.fromkeys(FIELDS, 0))
        for k, v in blocks[pc][1].items():
            t[k] += v * times
    json.dump({"complete": state == "after", "owners": totals}, sys.stdout, indent=1, sort_keys=True)
    print()


if __name__ == "__main__":
    main()
