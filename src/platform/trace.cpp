#include "platform/trace.h"

#include "platform/scheduler.h"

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
    : state_(state.trace ? &state : nullptr) {
  if (state_ == nullptr) return;
  text_ = "{\"t\":" + std::to_string(NowUs(state) / 1000) + ",\"thread\":";
  AppendQuoted(text_, CurrentThreadName());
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

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    std::uint32_t c = b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra > 0) c = b & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
      c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::u16string WideString(LPCWSTR text) {
  if (text == nullptr) return {};
  return std::u16string(text);
}

}  // namespace platform::detail
