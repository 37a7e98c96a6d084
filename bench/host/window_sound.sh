#!/usr/bin/env bash
# Whether the window's sound keeps to device time over a long run: dozeze in
# a window under Xvfb for SECONDS of real time, its sound card SDL's disk
# driver (which writes what it plays to a file, at its own clock), and the
# device's own sound recorded beside it, with a trace of its calls. A sound
# card that ran dry would leave a run of silence longer than any the device
# played: the script prints the card's longest silence against the
# device's (the longest silence in its buffers, and the longest gap between
# two buffers, which the trace gives to the microsecond, less what the device
# made good of a driver the host ran late), and fails when the
# card's is longer by more than 2 ms.
#
#   bash bench/host/window_sound.sh              # ten minutes
#   bash bench/host/window_sound.sh 130 DOZEZE   # a shorter run, another build
#
# Needs Xvfb and python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
dozeze=${2:-build/release/src/host/dozeze}

# shellcheck source=bench/host/virtual_display.sh
source bench/host/virtual_display.sh 1280x1024

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/card.raw" "$dozeze" --scale 1 \
  --storage "$work/storage" --seconds "$seconds" --record "$work/device.wav" \
  --trace "$work/trace.jsonl" \
  >"$work/dozeze.log" 2>&1 || {
  cat "$work/dozeze.log" >&2
  exit 1
}

# The card's file is what it played: unsigned 8-bit mono at 8000 Hz, silence
# (128) wherever it had nothing. The device's WAV holds its buffers back to
# back; the short silence it left between them is a few samples each.
python3 - "$work/card.raw" "$work/device.wav" "$work/trace.jsonl" "$seconds" <<'EOF'
import json
import sys

RATE = 8000
SILENCE = 128


def longest_silence(samples):
    """The longest run of silence after the first sound: (length, where)."""
    start = next((i for i, s in enumerate(samples) if s != SILENCE), len(samples))
    end = len(samples)
    while end > start and samples[end - 1] == SILENCE:
        end -= 1  # the card goes on playing silence once the run has ended
    best, best_at, run = 0, 0, 0
    for i in range(start, end):
        run = run + 1 if samples[i] == SILENCE else 0
        if run > best:
            best, best_at = run, i - run + 1
    return best, best_at


def longest_gap_ms(trace):
    """The longest silence between two buffers: each buffer of 128 ms starts
    when the program writes it (the one before has ended by then), less the
    delay of a driver the host ran late, which the device makes good (the
    "HostLate" that follows the write)."""
    writes = []
    with open(trace) as lines:
        for line in lines:
            if '"waveOutWrite"' in line:
                writes.append(json.loads(line)["t"] / 1000)  # microseconds
            elif '"HostLate"' in line and writes:
                writes[-1] -= json.loads(line)["us"] / 1000
    return max((b - a - 128 for a, b in zip(writes, writes[1:])), default=0)


card = open(sys.argv[1], "rb").read()
device = open(sys.argv[2], "rb").read()[44:]
card_run, card_at = longest_silence(card)
card_ms = card_run / RATE * 1000
inside_ms = longest_silence(device)[0] / RATE * 1000
gap_ms = longest_gap_ms(sys.argv[3])
print(f"{sys.argv[4]} s in a window: the card played {len(card) / RATE:.1f} s; its longest "
      f"silence {card_ms:.1f} ms (at {card_at / RATE:.1f} s); the device's longest {inside_ms:.1f} ms "
      f"within its buffers, {gap_ms:.1f} ms between two")
sys.exit(0 if card_ms <= max(inside_ms, gap_ms) + 2 else 1)
EOF
