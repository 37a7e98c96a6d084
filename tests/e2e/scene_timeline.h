// What a viewer saw, read back from a trace: the render thread's frames
// between state changes, and each background wipe.
#pragma once

#include <vector>

#include "trace_reader.h"

struct Wipe {
  int pictureId = 0;
  long long startMs = 0;
  long long endMs = 0;
  std::vector<std::vector<long long>> bands;  // the rectangle of each presented band
};

// The time between two state changes of the render thread (or the start
// and the first change, or the last change and the end).
struct Segment {
  long long startMs = 0;
  int frames = 0;
  std::vector<Wipe> wipes;  // wipes made while entering the next state
};

struct Timeline {
  std::vector<Segment> segments;
  std::vector<int> pictures;  // LZBITMAP ids loaded by the render thread, in order
  long long exitMs = -1;
};

// Reads frames from a run in GDI output, where every frame fetches the
// window's device context once.
Timeline ReadTimeline(const std::vector<TraceEvent>& trace);
