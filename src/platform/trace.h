// The device's trace: a record of every platform call, every delivered
// message and, on the virtual clock, every display refresh, with the device
// time "t" in microseconds, the "thread" ("main", "t1", ..., "wave";
// "display" for a refresh) and the "call" ("msg" for a message, "refresh"),
// written in the form the device was given (trace_writer.h). The real
// clock's refreshes come from a thread of their own at any moment, and stay
// out of the trace, whose readers may be reading it meanwhile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device_state.h"
#include "platform/trace_writer.h"
#include "platform/utf.h"

namespace platform::detail {

// Builds one trace record and writes it when it goes out of scope; does
// nothing when the device has no trace. Use with the device lock held.
class TraceLine {
 public:
  TraceLine(DeviceState& state, const char* call);
  // A line of the device's own, under a thread name of its own ("display").
  TraceLine(DeviceState& state, const char* call, const char* thread);
  ~TraceLine();
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;

  TraceLine& Num(const char* key, long long value);
  TraceLine& Str(const char* key, std::string_view value);
  TraceLine& Rect(const char* key, long x, long y, long width, long height);
  // A window as its small number, or "screen" for none (GetDC and the
  // drawing calls), or 0 for none (messages).
  TraceLine& Window(const char* key, HWND window);
  TraceLine& WindowOrZero(const char* key, HWND window);
  // The call starts a stretch of the thread's time that TraceEnd with the
  // same key ends: a timeline shows it as a slice.
  TraceLine& Opens(std::string key);

 private:
  DeviceState* state_;
  const char* thread_;
  const char* call_;
  std::uint64_t us_ = 0;
  std::string members_;
  std::vector<TraceNumber> numbers_;
  std::string opens_;
};

// Ends the calling thread's stretch opened with key, and any it holds.
// Use with the device lock held.
void TraceEnd(DeviceState& state, std::string_view key);

using platform::Utf16;
using platform::Utf8;
std::u16string WideString(LPCWSTR text);  // empty for null

}  // namespace platform::detail
