#!/usr/bin/env python3
"""Holds one tempo table to another: every kind of work on every output must
cost the same device cycles within a tolerance, and neither table may have a
row the other lacks.

  compare_tempo.py EXPECTED.csv ACTUAL.csv PERCENT

ACTUAL may be '-' (standard input). Exits 1 naming every kind that moved, with
both figures; 0 when all hold.
"""
import csv
import sys


def read(path):
    f = sys.stdin if path == "-" else open(path, newline="")
    rows = {}
    for row in csv.DictReader(f):
        rows[(row["work"], row["output"])] = float(row["cycles"])
    return rows


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: compare_tempo.py EXPECTED.csv ACTUAL.csv PERCENT")
    expected, actual, percent = read(sys.argv[1]), read(sys.argv[2]), float(sys.argv[3])
    faults = []
    for key in sorted(expected.keys() | actual.keys()):
        work, output = key
        if key not in actual:
            faults.append(f"{work} on {output}: in {sys.argv[1]}, not measured")
        elif key not in expected:
            faults.append(f"{work} on {output}: measured, not in {sys.argv[1]}")
        else:
            want, got = expected[key], actual[key]
            moved = (got - want) / want * 100 if want else (0 if got == 0 else 100)
            if abs(moved) > percent:
                faults.append(f"{work} on {output}: {got:,.0f} cycles where {sys.argv[1]} "
                              f"has {want:,.0f} ({moved:+.1f}%, more than {percent:g}%)")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("refresh the table on purpose with scripts/calibrate-pace.sh", file=sys.stderr)
        sys.exit(1)
    print(f"{len(expected)} kinds of work within {percent:g}%")


if __name__ == "__main__":
    main()
