// Where the device's trace goes and in which form: JSON lines, or a
// timeline of trace events (trace_timeline.h). Both take the same records,
// written with the device lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace platform::detail {

struct TraceNumber {
  const char* key;
  long long value;
};

// One platform call, delivered message or refresh.
struct TraceRecord {
  std::uint64_t us = 0;  // device time
  std::string_view thread;
  std::string_view call;
  std::string_view members;              // its fields as JSON members, each led by a comma
  std::span<const TraceNumber> numbers;  // its numeric fields
  // Non-empty: the record starts a stretch of the thread's time (a sleep,
  // a callback, a device context held) that lasts until End with this key.
  std::string_view opens;

  long long Number(std::string_view key, long long otherwise) const;
};

class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(&out) {}
  virtual ~TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  virtual void Write(const TraceRecord& record) = 0;
  // The thread's stretch opened with key ends at us; the stretches it
  // holds end with it. Nothing when none is open.
  virtual void End(std::uint64_t us, std::string_view thread, std::string_view key) = 0;
  // The device ends at us: the trace is complete. Called once, last.
  virtual void Finish(std::uint64_t us) = 0;

 protected:
  // Writes text and a line break, flushed so that readers may follow.
  void Put(std::string_view text);

 private:
  std::ostream* out_ = nullptr;
};

std::unique_ptr<TraceWriter> MakeTraceWriter(TraceForm form, std::ostream& out);

// Appends text as a JSON string.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace platform::detail
