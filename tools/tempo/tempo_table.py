#!/usr/bin/env python3
"""The demo's tempo on the emulated handheld, read from traces of whole loops.

  tempo_table.py DOZEZE [MHZ...]

Runs one loop and a little more of the demo headless, in virtual time, with
no input, for every CPU clock given (default: 75 133 200) in GDI output
and in direct output, and prints a Markdown table: for the intro and each
slot, frames per second of device time and seconds from one state change
to the next (the wipe into the following slot included), and the whole
loop's length. Exit 1 when a run fails.

A scene's frames per second come from its own frames: from its first
frame's start until the render thread starts the next state change (its
set-up's pictures, its wipe, or the change itself). In GDI output each
frame fetches the window's device context, so the frames are counted from
the trace; in direct output the program draws without a call, so a scene
has its budget of frames, the first starting at the render thread's start
(the intro) or once the state change's pause is over.
"""
import json
import os
import subprocess
import sys
import tempfile

SLOTS = ["intro", "sprites", "lens", "solid, edges", "solid, culled", "solid, shaded",
         "sphere", "fire", "balls"]
FRAMES = [201] + [1001] * 8  # each scene's budget, for direct output
STATE_SLEEP_MS = 100  # frames stay off this long after each state change

def run_seconds(mhz):
    """Device time enough for the intro and one loop at this clock."""
    return 30 + (150 * 133 // int(mhz) if mhz != "max" else 0)

OUTPUTS = {"GDI": ["--video-memory", "none"], "direct": []}


def trace_of(dozeze, mhz, output):
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace.jsonl")
        command = [dozeze, "--headless", "--virtual-time", "--no-sound", "--seed", "1",
                   "--storage", os.path.join(folder, "storage"), "--trace", trace,
                   "--cpu-mhz", str(mhz), "--seconds", str(run_seconds(mhz))]
        result = subprocess.run(command + OUTPUTS[output], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"tempo: {' '.join(command)} failed: {result.stderr.strip()}")
        with open(trace) as lines:
            return [json.loads(line) for line in lines]


def is_window_dc(e):
    """The render thread fetching the window's device context: a frame in
    GDI output, or a wipe's steps."""
    hwnd = e.get("hwnd")
    return e.get("call") == "GetDC" and isinstance(hwnd, int) and hwnd > 0


def is_background(e):
    return e.get("call") == "FindResourceW" and e.get("type") == "LZBITMAP"


def scenes(trace):
    """The intro and each slot after it, in device microseconds: (frame
    starts, when its frames may start, when the next state change starts),
    and the state changes."""
    found = []
    changes = []  # InvalidateRect after each state change
    scene = None
    for e in trace:
        call = e.get("call")
        if call == "ResumeThread" and scene is None:
            scene = {"frames": [], "start": e["t"], "end": None}  # the render thread starts
        if e.get("thread") != "t1" or scene is None:
            continue
        if call == "InvalidateRect":
            if scene["end"] is None:
                scene["end"] = e["t"]
            found.append(scene)
            changes.append(e["t"])
            scene = {"frames": [], "start": e["t"] + STATE_SLEEP_MS * 1000, "end": None}
        elif scene["end"] is not None:
            continue  # the state change: set-up and wipe
        elif is_background(e):
            scene["end"] = e["t"]
        elif is_window_dc(e):
            scene["frames"].append(e["t"])
    return found, changes


def tempo(trace):
    """(frames per second, seconds per slot) for the intro and slots 1-8, and the loop."""
    found, changes = scenes(trace)
    if len(changes) < 9:
        sys.exit(f"tempo: only {len(changes)} state changes in the run")
    rows = []
    for slot in range(9):
        scene = found[slot]
        frames = len(scene["frames"]) or FRAMES[slot]
        begin = scene["frames"][0] if scene["frames"] else scene["start"]
        since = changes[slot - 1] if slot > 0 else 0
        rows.append((frames * 1e6 / (scene["end"] - begin), (changes[slot] - since) / 1e6))
    return rows, (changes[8] - changes[0]) / 1e6


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    dozeze = sys.argv[1]
    clocks = sys.argv[2:] or ["75", "133", "200"]
    columns = [(mhz, output) for mhz in clocks for output in OUTPUTS]
    results = {column: tempo(trace_of(dozeze, *column)) for column in columns}
    header = "| Slot | " + " | ".join(f"{mhz} MHz {output}" for mhz, output in columns) + " |"
    print(header)
    print("|---" * (len(columns) + 1) + "|")
    for i, name in enumerate(SLOTS):
        cells = [f"{results[c][0][i][0]:.0f} fps, {results[c][0][i][1]:.1f} s" for c in columns]
        print(f"| {name} | " + " | ".join(cells) + " |")
    print("| whole loop (slots 1-8) | " + " | ".join(f"{results[c][1]:.1f} s" for c in columns) + " |")


if __name__ == "__main__":
    main()
