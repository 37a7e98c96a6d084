// Any history file: what ReadHistory takes in must be what WriteHistory puts
// back, the first 70 bytes unchanged (a short file padded with zero) and any
// tail beyond them kept.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/device.h"
#include "shell/history_file.h"

namespace {

constexpr std::size_t kHistoryBytes = 70;
constexpr std::size_t kLargestInput = 4096;

std::unique_ptr<platform::Device> Handheld;
std::string HostFile;  // where the device keeps "\windows\DoZeze.hist"

// Plain calls and no stream buffers: each input costs the calls the device
// makes and few more.
void WriteHostFile(const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(HostFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
}

// The file's bytes; one read, as the buffer is larger than any file here.
std::size_t ReadHostFile(std::uint8_t (&buffer)[kLargestInput + 1]) {
  const int fd = ::open(HostFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got < 0 || static_cast<std::size_t>(got) == sizeof buffer) std::abort();
  return static_cast<std::size_t>(got);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the host has it: every input writes and reads the file.
  char inMemory[] = "/dev/shm/fuzz-history-XXXXXX";
  char onDisk[] = "/tmp/fuzz-history-XXXXXX";
  char* folder = mkdtemp(inMemory);
  if (folder == nullptr) folder = mkdtemp(onDisk);
  if (folder == nullptr) std::abort();
  platform::DeviceConfig config;
  config.storage = folder;
  Handheld = std::make_unique<platform::Device>(config);
  HostFile = std::string(folder) + "/windows/DoZeze.hist";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  WriteHostFile(data, size);
  // Zero, as the blocks are at start-up.
  std::uint16_t block1[HistoryUnits] = {};
  std::uint8_t block2[HistoryBlock2Size] = {};
  ReadHistory(HistoryPath, block1, block2);

  std::uint8_t expected[kHistoryBytes] = {};
  if (size > 0) std::memcpy(expected, data, std::min(size, kHistoryBytes));
  if (std::memcmp(block1, expected, sizeof block1) != 0) __builtin_trap();
  if (std::memcmp(block2, expected + sizeof block1, sizeof block2) != 0) __builtin_trap();

  WriteHistory(HistoryPath, block1, block2);
  std::uint8_t after[kLargestInput + 1];
  const std::size_t afterSize = ReadHostFile(after);
  if (afterSize < kHistoryBytes || std::memcmp(after, expected, kHistoryBytes) != 0)
    __builtin_trap();
  if (size > kHistoryBytes && (afterSize != size || std::memcmp(after, data, size) != 0))
    __builtin_trap();
  if (size <= kHistoryBytes && afterSize != kHistoryBytes) __builtin_trap();
  return 0;
}
