/*
 * Builds trace records one call at a time. A TraceLine takes the device time and thread when it is
 * constructed, collects fields through chained Num, Str, Rect and Window calls, and hands them to
 * the device's trace writer in its destructor. When the device has no trace, state_ is null from
 * the start, so every builder returns at once and nothing is formatted. TraceEnd closes, on the
 * same thread, a stretch that a line marked with Opens began.
 */
#include "platform/trace.h"

#include "platform/kernel/scheduler.h"

namespace platform::detail {

TraceLine::TraceLine(DeviceState& state, const char* call)
    : TraceLine(state, call, CurrentThreadName()) {}

TraceLine::TraceLine(DeviceState& state, const char* call, const char* thread)
    : state_(state.trace ? &state : nullptr), thread_(thread), call_(call) {
  // The time is taken here, so the record carries the moment the call began rather than the moment
  // the line is destroyed at the end of its statement.
  if (state_ != nullptr) us_ = NowUs(state);
}

TraceLine::~TraceLine() {
  if (state_ == nullptr) return;
  // The record's views and span point into this object's members, so Write must be done with them
  // before the destructor returns.
  state_->trace->Write(TraceRecord{.us = us_,
                                   .thread = thread_,
                                   .call = call_,
                                   .members = members_,
                                   .numbers = numbers_,
                                   .opens = opens_});
}

TraceLine& TraceLine::Num(const char* key, long long value) {
  if (state_ == nullptr) return *this;
  members_ += ',';
  AppendQuoted(members_, key);
  members_ += ':' + std::to_string(value);
  // Numeric fields are also kept apart so a writer can read one back by key through
  // TraceRecord::Number; Str and Rect fields go only into members_.
  numbers_.push_back(TraceNumber{key, value});
  return *this;
}

TraceLine& TraceLine::Str(const char* key, std::string_view value) {
  if (state_ == nullptr) return *this;
  members_ += ',';
  AppendQuoted(members_, key);
  members_ += ':';
  AppendQuoted(members_, value);
  return *this;
}

TraceLine& TraceLine::Rect(const char* key, long x, long y, long width, long height) {
  if (state_ == nullptr) return *this;
  members_ += ',';
  AppendQuoted(members_, key);
  members_ += ":[" + std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(width) +
              ',' + std::to_string(height) + ']';
  return *this;
}

TraceLine& TraceLine::Window(const char* key, HWND window) {
  if (state_ == nullptr) return *this;
  if (window == nullptr) return Str(key, "screen");
  auto* object = Lookup(*state_, window, ObjectKind::Window);
  // An HWND that names no live window is traced as -1, which keeps it apart from 0 and "screen".
  return Num(key, object ? object->id : -1);
}

TraceLine& TraceLine::WindowOrZero(const char* key, HWND window) {
  // Checked before calling Window, whose own null case would write "screen" instead of 0.
  if (window == nullptr) return Num(key, 0);
  return Window(key, window);
}

TraceLine& TraceLine::Opens(std::string key) {
  if (state_ != nullptr) opens_ = std::move(key);
  return *this;
}

void TraceEnd(DeviceState& state, std::string_view key) {
  if (state.trace) state.trace->End(NowUs(state), CurrentThreadName(), key);
}

std::u16string WideString(LPCWSTR text) {
  if (text == nullptr) return {};
  return std::u16string(text);
}

}  // namespace platform::detail
