// Any history file: what ReadHistory takes in must be what WriteHistory puts
// back, the first 70 bytes unchanged (a short file padded with zero) and any
// tail beyond them kept.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/device.h"
#include "shell/history_file.h"

namespace {

constexpr std::size_t kHistoryBytes = 70;

std::unique_ptr<platform::Device> Handheld;
std::string HostFile;  // where the device keeps "\windows\DoZeze.hist"

std::string ReadHostFile() {
  std::ifstream in(HostFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  if (size > 4096) return 0;
  const std::string before(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(HostFile, std::ios::binary | std::ios::trunc);
    out << before;
  }
  // Zero, as the blocks are at start-up.
  std::uint16_t block1[HistoryUnits] = {};
  std::uint8_t block2[HistoryBlock2Size] = {};
  ReadHistory(HistoryPath, block1, block2);

  std::string expected = before.substr(0, kHistoryBytes);
  expected.resize(kHistoryBytes, '\0');
  if (std::memcmp(block1, expected.data(), sizeof block1) != 0) __builtin_trap();
  if (std::memcmp(block2, expected.data() + sizeof block1, sizeof block2) != 0) __builtin_trap();

  WriteHistory(HistoryPath, block1, block2);
  const std::string after = ReadHostFile();
  if (after.substr(0, kHistoryBytes) != expected) __builtin_trap();
  if (size > kHistoryBytes && after != before) __builtin_trap();
  if (size <= kHistoryBytes && after.size() != kHistoryBytes) __builtin_trap();
  return 0;
}
