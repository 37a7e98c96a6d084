/*
 * Splits a trace into segments of render-thread frames, one per InvalidateRect, and the wipes
 * begun in each. A wipe opens at the first window GetDC after picture 1001 to 1006 loads, gathers
 * BitBlt rectangles as bands and closes at the next ReleaseDC; any other window GetDC counts a
 * frame.
 */
#include "scene_timeline.h"

namespace {

bool IsRenderThread(const TraceEvent& e) {
  return e.Str("thread") == "t1";
}

bool IsWindowDc(const TraceEvent& e) {
  return e.Has("hwnd") && !e.fields.at("hwnd").isString && e.Num("hwnd") > 0;
}

}  // namespace

Timeline ReadTimeline(const std::vector<TraceEvent>& trace) {
  Timeline timeline;
  // The first segment exists before any event, so the intro's frames have a segment to count into.
  timeline.segments.emplace_back();
  int pendingPicture = 0;  // a background just loaded: its wipe comes next
  Wipe* wipe = nullptr;
  for (const TraceEvent& e : trace) {
    const std::string call = e.Str("call");
    // The exit time is taken from any thread, which is why this check comes before the
    // render-thread filter.
    if (call == "exit") timeline.exitMs = e.Ms();
    if (!IsRenderThread(e)) continue;
    Segment& segment = timeline.segments.back();
    if (call == "FindResourceW" && e.Str("type") == "LZBITMAP") {
      const int id = static_cast<int>(e.Num("id"));
      timeline.pictures.push_back(id);
      if (id >= 1001 && id <= 1006) pendingPicture = id;
    } else if (call == "GetDC" && IsWindowDc(e)) {
      if (pendingPicture != 0) {
        segment.wipes.push_back(Wipe{pendingPicture, e.Ms(), -1, {}});
        wipe = &segment.wipes.back();
        pendingPicture = 0;
      } else {
        segment.frames += 1;
      }
    } else if (call == "BitBlt" && wipe != nullptr) {
      wipe->bands.push_back(e.Array("rect"));
    } else if (call == "ReleaseDC" && wipe != nullptr) {
      wipe->endMs = e.Ms();
      wipe = nullptr;
    } else if (call == "InvalidateRect") {
      timeline.segments.push_back(Segment{e.Ms(), 0, {}});
    }
  }
  return timeline;
}
