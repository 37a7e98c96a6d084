// A scripted stand-in for the handheld's wave, heap, message-box, sleep and
// resource calls, so that the sound code can be driven call by call on the
// test's own thread. The test plays the driver: it calls WaveCallback itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wince.h"

namespace fake {

struct Call {
  std::string name;  // open, prepare, write, unprepare, close, sleep, message
  HWAVEOUT device = nullptr;
  WAVEHDR* header = nullptr;
  UINT size = 0;
  DWORD value = 0;  // sleep: milliseconds
};

struct Core {
  // Scripted answers.
  MMRESULT openResult = MMSYSERR_NOERROR;
  MMRESULT writeResult = MMSYSERR_NOERROR;
  std::vector<MMRESULT> closeResults;  // answers of the coming closes; then success
  int failAllocation = -1;             // the n-th LocalAlloc (0-based) fails
  std::function<void()> onSleep;       // what the driver does meanwhile

  // What happened.
  std::vector<Call> calls;
  std::vector<std::vector<BYTE>> written;  // each written buffer's samples
  int opens = 0;
  WAVEFORMATEX format{};
  UINT deviceId = 0;
  DWORD_PTR callback = 0;
  DWORD flags = 0;
  std::vector<std::pair<void*, UINT>> allocations;  // live blocks
  int allocationCount = 0;
  std::u16string messageText;
  bool messageHadCaption = false;
  UINT messageType = 0;
  HWND messageOwner = nullptr;

  // The one resource FindResourceW knows ("MOD" id 100), if any.
  const BYTE* resourceData = nullptr;
  DWORD resourceSize = 0;
  bool loadFails = false;
};

Core& State();
void Reset();
int Count(const std::string& name);
std::vector<std::string> Names();

}  // namespace fake
