#!/usr/bin/env python3
"""One scene frame of a device trace as a picture of its tracks.

  frame_timeline.py TRACE.json OUT.png

TRACE.json is a timeline trace of a run in GDI output with sound, where
each frame of the render thread ("t1") is a GetDC slice, for instance

  dozeze --headless --video-memory none --seed 1 --seconds 6 --trace run.json

The picture shows the first scene frame (after the first state change)
during which the display refreshes and the wave driver's callback runs:
one row per device thread as the trace names them, the payments ("Work"),
the frame, the callback and the sleeps as bars, the calls as ticks and
each refresh as a line across the rows. Written with the standard library
alone (a PNG of its own, a small bitmap font), so the same trace always
gives the same bytes. docs/screens/frame_timeline.png is made this way.
"""
import json
import struct
import sys
import zlib

STATE_PAUSE_US = 100_000  # frames stay off this long after a state change
MARGIN_US = 500  # device time shown either side of the frame

WIDTH = 1200
LABEL_WIDTH = 190
TOP = 44  # title
ROW = 66
AXIS = 34
RIGHT = 20
BAR = 22
SCALE = 2  # font pixels per glyph pixel

WHITE = (255, 255, 255)
INK = (40, 40, 40)
GRID = (225, 225, 225)
COLOURS = {"Work": (230, 140, 40), "GetDC": (80, 130, 200), "msg": (90, 170, 90),
           "Sleep": (170, 170, 170)}
REFRESH = (200, 60, 60)
ROLES = {"main": "MAIN: WINDOW", "t1": "T1: RENDER", "wave": "WAVE: DRIVER"}

# 5x7 glyphs, one 5-bit row a number, top row first.
FONT = {
    " ": [0, 0, 0, 0, 0, 0, 0],
    "A": [14, 17, 17, 31, 17, 17, 17], "B": [30, 17, 17, 30, 17, 17, 30],
    "C": [14, 17, 16, 16, 16, 17, 14], "D": [28, 18, 17, 17, 17, 18, 28],
    "E": [31, 16, 16, 30, 16, 16, 31], "F": [31, 16, 16, 30, 16, 16, 16],
    "G": [14, 17, 16, 23, 17, 17, 15], "H": [17, 17, 17, 31, 17, 17, 17],
    "I": [14, 4, 4, 4, 4, 4, 14], "J": [7, 2, 2, 2, 2, 18, 12],
    "K": [17, 18, 20, 24, 20, 18, 17], "L": [16, 16, 16, 16, 16, 16, 31],
    "M": [17, 27, 21, 21, 17, 17, 17], "N": [17, 17, 25, 21, 19, 17, 17],
    "O": [14, 17, 17, 17, 17, 17, 14], "P": [30, 17, 17, 30, 16, 16, 16],
    "Q": [14, 17, 17, 17, 21, 18, 13], "R": [30, 17, 17, 30, 20, 18, 17],
    "S": [15, 16, 16, 14, 1, 1, 30], "T": [31, 4, 4, 4, 4, 4, 4],
    "U": [17, 17, 17, 17, 17, 17, 14], "V": [17, 17, 17, 17, 17, 10, 4],
    "W": [17, 17, 17, 21, 21, 21, 10], "X": [17, 17, 10, 4, 10, 17, 17],
    "Y": [17, 17, 17, 10, 4, 4, 4], "Z": [31, 1, 2, 4, 8, 16, 31],
    "0": [14, 17, 19, 21, 25, 17, 14], "1": [4, 12, 4, 4, 4, 4, 14],
    "2": [14, 17, 1, 2, 4, 8, 31], "3": [31, 2, 4, 2, 1, 17, 14],
    "4": [2, 6, 10, 18, 31, 2, 2], "5": [31, 16, 30, 1, 1, 17, 14],
    "6": [6, 8, 16, 30, 17, 17, 14], "7": [31, 1, 2, 4, 8, 8, 8],
    "8": [14, 17, 17, 14, 17, 17, 14], "9": [14, 17, 17, 15, 1, 2, 12],
    ".": [0, 0, 0, 0, 0, 12, 12], ",": [0, 0, 0, 0, 12, 4, 8],
    ":": [0, 12, 12, 0, 12, 12, 0], "-": [0, 0, 0, 31, 0, 0, 0],
    "+": [0, 4, 4, 31, 4, 4, 0], "(": [2, 4, 8, 8, 8, 4, 2],
    ")": [8, 4, 2, 2, 2, 4, 8], "/": [0, 1, 2, 4, 8, 16, 0],
    "=": [0, 0, 31, 0, 31, 0, 0], "?": [14, 17, 1, 2, 4, 0, 4],
}
GLYPH_ADVANCE = 6 * SCALE


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [bytearray(WHITE * width) for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        y0, y1 = max(0, int(y0)), min(self.height, int(y1))
        for y in range(y0, y1):
            self.pixels[y][x0 * 3:x1 * 3] = bytes(colour) * max(0, x1 - x0)

    def outline(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def text(self, x, y, words, colour=INK):
        for i, char in enumerate(words.upper()):
            rows = FONT.get(char, FONT["?"])
            for row, bits in enumerate(rows):
                for column in range(5):
                    if bits & (16 >> column):
                        left = x + i * GLYPH_ADVANCE + column * SCALE
                        top = y + row * SCALE
                        self.rect(left, top, left + SCALE, top + SCALE, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def text_width(words):
    return len(words) * GLYPH_ADVANCE


def read_tracks(path):
    """Thread names by tid; slices (tid, name, start, end, args, depth) and
    instants (tid, name, ts) in device microseconds."""
    with open(path) as file:
        events = json.load(file)["traceEvents"]
    names, slices, instants, open_ = {}, [], [], {}
    for e in events:
        phase, tid = e["ph"], e.get("tid")
        if phase == "M" and e["name"] == "thread_name":
            names[tid] = e["args"]["name"]
        elif phase == "X":
            depth = len(open_.get(tid, []))
            slices.append((tid, e["name"], e["ts"], e["ts"] + e["dur"], e.get("args", {}), depth))
        elif phase == "B":
            open_.setdefault(tid, []).append(e)
        elif phase == "E":
            begun = open_[tid].pop()
            slices.append((tid, begun["name"], begun["ts"], e["ts"], begun.get("args", {}),
                           len(open_[tid])))
        elif phase == "i" and e.get("s") != "g":
            instants.append((tid, e["name"], e["ts"]))
    return names, slices, instants


def pick_frame(names, slices, instants):
    """The first scene frame that holds a refresh and meets a callback."""
    render = [t for t, n in names.items() if n == "t1"]
    wave = [t for t, n in names.items() if n == "wave"]
    changes = [ts for tid, name, ts in instants if tid in render and name == "InvalidateRect"]
    if not render or not wave or not changes:
        sys.exit("frame_timeline: wants a trace in GDI output with sound, past a state change")
    refreshes = [ts for tid, name, ts in instants if names.get(tid) == "display"]
    callbacks = [(s, e) for tid, name, s, e, _, _ in slices if tid in wave and name == "msg"]
    frames = sorted((s, e) for tid, name, s, e, _, _ in slices if tid in render and name == "GetDC")
    for start, end in frames:
        if start < changes[0] + STATE_PAUSE_US:
            continue
        if any(start <= r <= end for r in refreshes) and any(
                s < end and e > start for s, e in callbacks):
            return start, end
    sys.exit("frame_timeline: no scene frame with a refresh and a callback")


def ms(us):
    return f"{us / 1000:.2f} MS"


def draw(names, slices, instants, frame):
    begin, end = frame[0] - MARGIN_US, frame[1] + MARGIN_US
    tids = sorted(names)
    height = TOP + ROW * len(tids) + AXIS
    canvas = Canvas(WIDTH, height)
    span = WIDTH - LABEL_WIDTH - RIGHT

    def x_of(us):
        return LABEL_WIDTH + (min(max(us, begin), end) - begin) * span / (end - begin)

    canvas.text(8, 10, f"ONE FRAME OF THE RENDER THREAD, {ms(frame[0])} OF DEVICE TIME")
    # Whole milliseconds since the frame's start, down the rows.
    for step in range(0, int((end - frame[0]) // 1000) + 1):
        x = x_of(frame[0] + step * 1000)
        canvas.rect(x, TOP, x + 1, height - AXIS, GRID)
        canvas.text(x - 8, height - AXIS + 8, f"+{step}")
    canvas.text(8, height - AXIS + 8, "MS INTO FRAME")
    for row, tid in enumerate(tids):
        top = TOP + row * ROW
        canvas.rect(0, top, WIDTH, top + 1, GRID)
        canvas.text(8, top + ROW // 2 - 7, ROLES.get(names[tid], names[tid]))
        for stid, name, start, stop, args, depth in slices:
            if stid != tid or stop < begin or start > end:
                continue
            y = top + 6 + depth * (BAR + 4)
            colour = COLOURS.get(name, (150, 150, 200))
            theirs = stop <= frame[0] or start >= frame[1]  # a neighbouring frame's
            if theirs:
                colour = tuple((c + 2 * 255) // 3 for c in colour)
            x0, x1 = x_of(start), max(x_of(stop), x_of(start) + 2)
            canvas.rect(x0, y, x1, y + BAR, colour)
            canvas.outline(x0, y, x1, y + BAR, GRID if theirs else INK)
            if theirs:
                continue
            label = {"Work": f"WORK {ms(stop - start)}", "GetDC": "GETDC TO RELEASEDC: THE FRAME",
                     "msg": "MSG: CALLBACK" if names[tid] == "wave" else f"MSG {args.get('msg')}",
                     "Sleep": f"SLEEP {args.get('ms')} MS"}.get(name, name)
            after = [s for t, _, s, _, _, d in slices if t == tid and d == depth and s >= stop]
            room = x_of(min(after, default=end)) - x1 - 12
            if text_width(label) <= x1 - x0 - 8:
                canvas.text(x0 + 4, y + 4, label)
            elif text_width(label) <= room:  # beside a bar too short to hold it
                canvas.text(x1 + 6, y + 4, label)
        for itid, name, ts in instants:
            if itid == tid and begin <= ts <= end:
                x = x_of(ts)
                if names[tid] == "display":
                    canvas.rect(x - 1, TOP, x + 1, height - AXIS, REFRESH)
                    canvas.text(x + 6, top + ROW // 2 - 7, "REFRESH", REFRESH)
                else:
                    canvas.rect(x, top + ROW - 12, x + 1, top + ROW - 2, INK)
    canvas.rect(0, height - AXIS, WIDTH, height - AXIS + 1, INK)
    return canvas


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    names, slices, instants = read_tracks(sys.argv[1])
    frame = pick_frame(names, slices, instants)
    with open(sys.argv[2], "wb") as out:
        out.write(draw(names, slices, instants, frame).png())


if __name__ == "__main__":
    main()
