// The trace as a timeline: Chrome's trace-event JSON object format, which
// Perfetto (ui.perfetto.dev) and chrome://tracing open. One track a device
// thread, its tid fixed by its name; the display's refreshes on a track of
// their own. A payment ("Work") is a slice of the time paid from when it
// began; a stretch (a sleep, a callback, a window's device context held)
// is a slice from its record to its end; every other record is an instant
// with its fields as args. Times are device microseconds.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/trace_writer.h"

namespace platform::detail {

// Tracks by thread name: "main", then the N-th thread made ("tN"), the
// wave driver, the display, then any other name in order of appearance.
inline constexpr int kMainTid = 1;
inline constexpr int kWaveTid = 1000;
inline constexpr int kDisplayTid = 1001;
inline constexpr int kOtherTids = 2000;
int TimelineTid(std::string_view thread, int others);

class TimelineWriter : public TraceWriter {
 public:
  explicit TimelineWriter(std::ostream& out);

  void Write(const TraceRecord& record) override;
  void End(std::uint64_t us, std::string_view thread, std::string_view key) override;
  void Finish(std::uint64_t us) override;

 private:
  void Start();
  int Track(std::string_view thread);  // names the track on first sight
  void Event(const std::string& text) { Put(text + ','); }
  void EndEvent(std::uint64_t us, int tid);

  std::map<std::string, int, std::less<>> tids_;
  std::map<int, std::vector<std::string>> open_;  // each track's open stretches, innermost last
};

}  // namespace platform::detail
