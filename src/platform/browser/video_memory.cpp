// Video memory in a browser page's linear memory. A fixed address is had by
// moving the break of the heap past it once: the stretch from the old break
// to the end of the screen belongs to video memory for the life of the page,
// and pages of it that are never written cost nothing.
#include "platform/gdi/video_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

struct Claimed {
  std::uintptr_t from;
  std::uintptr_t to;
};
std::vector<Claimed> gClaimed;

bool InClaimed(std::uintptr_t address, std::size_t bytes) {
  for (const Claimed& c : gClaimed) {
    if (address >= c.from && address + bytes <= c.to) return true;
  }
  return false;
}

std::string Hex(std::uintptr_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
  return "0x" + text;
}

std::uint8_t* Claim(std::uintptr_t address, std::size_t bytes) {
  std::uintptr_t end = address + bytes;
  if (InClaimed(address, bytes)) return reinterpret_cast<std::uint8_t*>(address);
  auto breakNow = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (address < breakNow) {
    throw std::runtime_error("the page's heap already uses video memory's address " + Hex(address));
  }
  if (sbrk(static_cast<intptr_t>(end - breakNow)) == reinterpret_cast<void*>(-1)) {
    throw std::runtime_error("the page cannot grow its memory to " + Hex(end));
  }
  gClaimed.push_back({breakNow, end});
  return reinterpret_cast<std::uint8_t*>(address);
}

}  // namespace

std::size_t VideoPageBytes() {
  return 4096;  // the handheld's page, whatever the page's memory grows by
}

void MapVideoMemory(Screen& s, std::uintptr_t address, std::uintptr_t mirror) {
  if (mirror != 0) throw std::runtime_error("a page cannot show video memory at two addresses");
  if (address == kVideoHidden) {
    s.memory = static_cast<std::uint8_t*>(std::aligned_alloc(VideoPageBytes(), s.mappedBytes));
    if (s.memory == nullptr) throw std::runtime_error("no memory for the screen");
  } else {
    s.memory = Claim(address, s.mappedBytes);
  }
  std::memset(s.memory, 0, s.mappedBytes);
}

void UnmapVideoMemory(Screen& s) {
  auto at = reinterpret_cast<std::uintptr_t>(s.memory);
  if (s.memory != nullptr && !InClaimed(at, s.mappedBytes)) std::free(s.memory);
  s.memory = nullptr;
  s.mirror = nullptr;
}

}  // namespace platform::detail
