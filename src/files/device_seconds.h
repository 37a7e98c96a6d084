// Device seconds as people write them ("12", "0.5"): the one reading for
// every program that takes a time, dozeze's options and input script and
// dozeze-tool's --seconds alike, so that the same text means the same time
// everywhere.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace files {

// The device clock counts milliseconds in 32 bits: no time past this.
inline constexpr std::uint32_t kLastDeviceMs = 0xFFFFFFFF;

// Digits with an optional fraction, to milliseconds (a finer fraction is
// cut off); false for anything else (signs, exponents, spaces, hexadecimal)
// or a time past the device clock's last millisecond.
inline bool ParseSeconds(std::string_view text, std::uint32_t* ms) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return false;
  if (dot != std::string_view::npos && fraction.empty()) return false;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
  }
  if (whole.size() > 7) return false;  // beyond 49 days of device time
  std::uint64_t seconds = 0;
  if (!whole.empty()) std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
  std::uint64_t millis = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    millis =
        millis * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
  }
  const std::uint64_t total = seconds * 1000 + millis;
  if (total > kLastDeviceMs) return false;
  *ms = static_cast<std::uint32_t>(total);
  return true;
}

}  // namespace files
