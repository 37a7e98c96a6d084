// Video memory as pages of the process, at a fixed address when asked.
#include "platform/gdi/video_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace platform::detail {
namespace {

// Maps video memory at the address, or anywhere for kVideoHidden.
std::uint8_t* MapVideo(std::uintptr_t address, std::size_t bytes, int flags, int fd) {
  void* where = reinterpret_cast<void*>(address);
  if (address != kVideoHidden) flags |= MAP_FIXED_NOREPLACE;
  void* got = mmap(where, bytes, PROT_READ | PROT_WRITE, flags, fd, 0);
  if (got == MAP_FAILED || (address != kVideoHidden && got != where)) {
    if (got != MAP_FAILED) munmap(got, bytes);
    throw std::runtime_error("cannot map video memory at " + std::to_string(address));
  }
  return static_cast<std::uint8_t*>(got);
}

// One set of pages seen at two addresses: both views share every write.
void MapMirroredVideo(Screen& s, std::uintptr_t address, std::uintptr_t mirror) {
  int fd = memfd_create("dozeze-video", 0);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(s.mappedBytes)) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot make mirrored video memory");
  }
  try {
    s.memory = MapVideo(address, s.mappedBytes, MAP_SHARED, fd);
    s.mirror = MapVideo(mirror, s.mappedBytes, MAP_SHARED, fd);
  } catch (...) {
    if (s.memory != nullptr) munmap(s.memory, s.mappedBytes);
    s.memory = nullptr;
    close(fd);
    throw;
  }
  close(fd);
}

}  // namespace

std::size_t VideoPageBytes() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void MapVideoMemory(Screen& s, std::uintptr_t address, std::uintptr_t mirror) {
  if (mirror != 0 && address != kVideoHidden) {
    MapMirroredVideo(s, address, mirror);
  } else {
    s.memory = MapVideo(address, s.mappedBytes, MAP_PRIVATE | MAP_ANONYMOUS, -1);
  }
}

void UnmapVideoMemory(Screen& s) {
  if (s.memory != nullptr) munmap(s.memory, s.mappedBytes);
  if (s.mirror != nullptr) munmap(s.mirror, s.mappedBytes);
  s.memory = nullptr;
  s.mirror = nullptr;
}

}  // namespace platform::detail
