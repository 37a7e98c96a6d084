#!/usr/bin/env python3
"""Compares screenshots of the Windows program under Wine with the emulated
handheld's screenshots of the same pictures.

  compare_screens.py still EXPECTED.png ACTUAL.png
      every pixel of the screen's 640x240 must match (a still picture).
  compare_screens.py scene EXPECTED.png... -- ACTUAL.png...
      the background of a scene with moving sprites: in each set of shots a
      pixel is background where at least all but one shot agree on it; where
      both sets have background it must match, and the background must cover
      most of the screen, so that masking cannot hide a wrong picture.

Exit 0 when they match, 1 when not (with the figures), 2 for bad usage.
"""
import subprocess
import sys
from collections import Counter

WIDTH, HEIGHT = 640, 240
LEAST_BACKGROUND = 0.75  # share of the screen that must be background in both sets


def pixels(path):
    """The top-left 640x240 of a picture as a list of RGB triples."""
    raw = subprocess.run(
        ["convert", path, "-crop", f"{WIDTH}x{HEIGHT}+0+0", "+repage", "-depth", "8", "rgb:-"],
        check=True, capture_output=True).stdout
    if len(raw) != WIDTH * HEIGHT * 3:
        sys.exit(f"{path}: smaller than {WIDTH}x{HEIGHT}")
    return [raw[i:i + 3] for i in range(0, len(raw), 3)]


def background(shots):
    """Per pixel, the value all but at most one shot agree on, else None."""
    images = [pixels(p) for p in shots]
    needed = max(1, len(images) - 1)
    result = []
    for values in zip(*images):
        value, count = Counter(values).most_common(1)[0]
        result.append(value if count >= needed else None)
    return result


def still(expected, actual):
    a, b = pixels(expected), pixels(actual)
    wrong = sum(1 for x, y in zip(a, b) if x != y)
    print(f"still: {wrong} of {WIDTH * HEIGHT} pixels differ")
    return wrong == 0


def scene(expected_shots, actual_shots):
    a, b = background(expected_shots), background(actual_shots)
    both = [(x, y) for x, y in zip(a, b) if x is not None and y is not None]
    wrong = sum(1 for x, y in both if x != y)
    share = len(both) / (WIDTH * HEIGHT)
    print(f"scene: background in both sets {share:.1%}, {wrong} background pixels differ")
    return wrong == 0 and share >= LEAST_BACKGROUND


def main(args):
    if len(args) == 3 and args[0] == "still":
        return 0 if still(args[1], args[2]) else 1
    if len(args) >= 4 and args[0] == "scene" and "--" in args:
        cut = args.index("--")
        expected, actual = args[1:cut], args[cut + 1:]
        if expected and actual:
            return 0 if scene(expected, actual) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
