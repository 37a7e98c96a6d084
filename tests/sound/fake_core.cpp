/*
 * Holds a single global Core that the replacement platform functions below read their scripted
 * answers from and write their call log into. Tests reach it through State, clear it with Reset,
 * and query the log with Count and Names. The wave, sleep and message functions log their call by
 * name before answering, so calls reflects the order the sound code made them in. The heap
 * functions record live blocks, so a test can check that everything allocated was released.
 */
#include "fake_core.h"

#include <algorithm>
#include <cstdlib>

namespace fake {

namespace {
Core core;
}

Core& State() {
  return core;
}

void Reset() {
  // Blocks the code under test never freed are released before the record is replaced, so no block
  // outlives a reset. The scripted answers return to their defaults as well.
  for (auto& block : core.allocations) std::free(block.first);
  core = Core{};
}

int Count(const std::string& name) {
  return static_cast<int>(std::count_if(core.calls.begin(), core.calls.end(),
                                        [&](const Call& call) { return call.name == name; }));
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Call& call : core.calls) names.push_back(call.name);
  return names;
}

}  // namespace fake

using fake::core;

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  (void)instance;
  // The call and its arguments are recorded even when openResult makes the open fail.
  core.calls.push_back({"open", nullptr, nullptr, 0, 0});
  core.deviceId = deviceId;
  core.format = *format;
  core.callback = callback;
  core.flags = flags;
  if (core.openResult != MMSYSERR_NOERROR) return core.openResult;
  ++core.opens;
  *device = reinterpret_cast<HWAVEOUT>(static_cast<std::uintptr_t>(0x1000 + core.opens));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  core.calls.push_back({"prepare", device, header, size, 0});
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  core.calls.push_back({"unprepare", device, header, size, 0});
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
  core.calls.push_back({"write", device, header, size, 0});
  const BYTE* samples = reinterpret_cast<const BYTE*>(header->lpData);
  // The samples are copied at write time, so a later refill of the same buffer leaves this record
  // unchanged.
  core.written.emplace_back(samples, samples + header->dwBufferLength);
  // The buffer is recorded even when writeResult reports a failure.
  return core.writeResult;
}

MMRESULT waveOutClose(HWAVEOUT device) {
  core.calls.push_back({"close", device, nullptr, 0, 0});
  if (core.closeResults.empty()) return MMSYSERR_NOERROR;
  const MMRESULT result = core.closeResults.front();
  // Scripted answers are used up in order, one per close; once the list is empty, every close
  // succeeds.
  core.closeResults.erase(core.closeResults.begin());
  return result;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  core.calls.push_back({"message", nullptr, nullptr, 0, 0});
  core.messageText = text;
  core.messageHadCaption = caption != nullptr;
  core.messageType = type;
  core.messageOwner = owner;
  return IDOK;
}

void Sleep(DWORD milliseconds) {
  core.calls.push_back({"sleep", nullptr, nullptr, 0, milliseconds});
  // onSleep lets the test do the driver's work while the sound code waits.
  if (core.onSleep) core.onSleep();
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  // The post-increment counts every attempt, failed ones included, so failAllocation 0 fails the
  // first call; the default of -1 never matches.
  if (core.allocationCount++ == core.failAllocation) return nullptr;
  void* block = (flags & LMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
  core.allocations.emplace_back(block, bytes);
  return block;
}

HLOCAL LocalFree(HLOCAL block) {
  auto it = std::find_if(core.allocations.begin(), core.allocations.end(),
                         [&](const auto& entry) { return entry.first == block; });
  // A non-null return is how LocalFree reports failure, and null means success.
  if (it == core.allocations.end()) return block;  // not ours: report failure
  std::free(block);
  core.allocations.erase(it);
  return nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  (void)module;
  // Only the integer id 100 with type "MOD" is found, and only after a test has set resourceData.
  if (core.resourceData == nullptr || !IS_INTRESOURCE(name) ||
      reinterpret_cast<std::uintptr_t>(name) != 100 || std::u16string(type) != u"MOD") {
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(1);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  (void)module;
  (void)resource;
  if (core.loadFails) return nullptr;
  // The test's own bytes are handed out without a copy, so they must outlive the load.
  return const_cast<BYTE*>(core.resourceData);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  (void)module;
  (void)resource;
  // resourceSize is returned whatever handle is passed.
  return core.resourceSize;
}
