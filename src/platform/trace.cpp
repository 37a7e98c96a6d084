#include "platform/trace.h"

#include "platform/kernel/scheduler.h"

namespace platform::detail {
namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 15];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

TraceWriter::TraceWriter(const std::string& path) : file_(path, std::ios::trunc) {
  if (file_) out_ = &file_;
}

void TraceWriter::Write(const std::string& line) {
  if (out_ == nullptr) return;
  *out_ << line << '\n';
  out_->flush();
}

TraceLine::TraceLine(DeviceState& state, const char* call)
    : TraceLine(state, call, CurrentThreadName()) {}

TraceLine::TraceLine(DeviceState& state, const char* call, const char* thread)
    : state_(state.trace ? &state : nullptr) {
  if (state_ == nullptr) return;
  text_ = "{\"t\":" + std::to_string(NowUs(state) / 1000) + ",\"thread\":";
  AppendQuoted(text_, thread);
  text_ += ",\"call\":";
  AppendQuoted(text_, call);
}

TraceLine::~TraceLine() {
  if (state_ == nullptr) return;
  text_ += '}';
  state_->trace->Write(text_);
}

TraceLine& TraceLine::Num(const char* key, long long value) {
  if (state_ == nullptr) return *this;
  text_ += ',';
  AppendQuoted(text_, key);
  text_ += ':' + std::to_string(value);
  return *this;
}

TraceLine& TraceLine::Str(const char* key, std::string_view value) {
  if (state_ == nullptr) return *this;
  text_ += ',';
  AppendQuoted(text_, key);
  text_ += ':';
  AppendQuoted(text_, value);
  return *this;
}

TraceLine& TraceLine::Rect(const char* key, long x, long y, long width, long height) {
  if (state_ == nullptr) return *this;
  text_ += ',';
  AppendQuoted(text_, key);
  text_ += ":[" + std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(width) + ',' +
           std::to_string(height) + ']';
  return *this;
}

TraceLine& TraceLine::Window(const char* key, HWND window) {
  if (state_ == nullptr) return *this;
  if (window == nullptr) return Str(key, "screen");
  auto* object = Lookup(*state_, window, ObjectKind::Window);
  return Num(key, object ? object->id : -1);
}

TraceLine& TraceLine::WindowOrZero(const char* key, HWND window) {
  if (window == nullptr) return Num(key, 0);
  return Window(key, window);
}

std::u16string WideString(LPCWSTR text) {
  if (text == nullptr) return {};
  return std::u16string(text);
}

}  // namespace platform::detail
