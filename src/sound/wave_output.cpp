#include "sound/wave_output.h"

#include "sound/mixer.h"

#include "platform/forbidden.h"

std::atomic<HWAVEOUT> WaveDevice{nullptr};
WAVEFORMATEX WaveFormat;
WAVEHDR* WaveBlock = nullptr;
std::atomic<std::int32_t> SoundStopped{0};
std::int32_t SoundEverOpened = 0;
std::atomic<std::int32_t> WaveBufferOut{0};

namespace {

MMRESULT OpenDevice(HWAVEOUT* device) {
  return waveOutOpen(device, WAVE_MAPPER, &WaveFormat, reinterpret_cast<DWORD_PTR>(&WaveCallback),
                     0, CALLBACK_FUNCTION);
}

// Stops refilling, lets the buffer in flight come back, then closes. The
// fixed wait covers a buffer that is merely playing; a refill that began
// just before the stop, or a callback the driver runs late, can outlast it,
// so the close waits on until the buffer is home and tries again while the
// device refuses. A driver that never gives the buffer back leaves the
// device open after a bounded wait: false, and the block must be kept.
bool StopAndClose() {
  SoundStopped.store(1, std::memory_order_release);
  Sleep(SOUND_CLOSE_WAIT_MS);
  HWAVEOUT device = WaveDevice.load(std::memory_order_acquire);
  if (device == nullptr) return true;
  for (DWORD waited = 0;; waited += SOUND_RETURN_POLL_MS) {
    const bool home = WaveBufferOut.load(std::memory_order_acquire) == 0;
    if (home && waveOutClose(device) == MMSYSERR_NOERROR) break;
    if (waited >= SOUND_RETURN_WAIT_MS) {
      if (!home) return false;
      break;  // nothing queued, yet the device will not close: it is lost to us
    }
    Sleep(SOUND_RETURN_POLL_MS);
  }
  WaveDevice.store(nullptr, std::memory_order_release);
  return true;
}

}  // namespace

int SoundOpen(HWND window, std::int32_t voices) {
  VoiceCount = voices > MAX_EFFECT_VOICES ? MAX_EFFECT_VOICES : voices;
  MusicOn.store(0);
  ModuleReady.store(0);
  SoundStopped.store(0);

  WaveBlock = static_cast<WAVEHDR*>(LocalAlloc(LMEM_FIXED, WAVE_BLOCK_BYTES));
  MusicBlock = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, MUSIC_BLOCK_SIZE));
  for (std::int32_t i = 0; i < VoiceCount; ++i) {
    EffectVoiceSlots[i].data = nullptr;
    EffectVoiceSlots[i].flags.store(0);
  }

  WaveFormat.wFormatTag = WAVE_FORMAT_PCM;
  WaveFormat.nChannels = 1;
  WaveFormat.nSamplesPerSec = 8000;
  WaveFormat.nAvgBytesPerSec = 8000;
  WaveFormat.nBlockAlign = 1;
  WaveFormat.wBitsPerSample = 8;
  WaveFormat.cbSize = 0;

  // Without its buffers the sound fails as a missing device does.
  HWAVEOUT device = nullptr;
  if (WaveBlock == nullptr || MusicBlock == nullptr || OpenDevice(&device) != MMSYSERR_NOERROR) {
    if (WaveBlock == nullptr || MusicBlock == nullptr) {
      if (WaveBlock != nullptr) LocalFree(WaveBlock);
      if (MusicBlock != nullptr) LocalFree(MusicBlock);
      WaveBlock = nullptr;
      MusicBlock = nullptr;
    }
    SoundStopped.store(1, std::memory_order_release);
    MessageBoxW(window, u"Failed to open waveform output device.", nullptr, MB_ICONWARNING);
    return -1;
  }
  WaveDevice.store(device, std::memory_order_release);

  WAVEHDR* header = WaveBlock;
  header->lpData = reinterpret_cast<char*>(header + 1);
  header->dwBufferLength = WAVE_BUFFER_SAMPLES;
  header->dwUser = 0;
  header->dwFlags = 0;
  header->dwLoops = 0;
  waveOutPrepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
  if (SoundFill(header) == 1) {
    SoundEverOpened = 1;
    return 0;
  }
  return -1;  // the device stays open; SoundFill has stopped the sound
}

void WaveCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                  DWORD_PTR param2) {
  (void)instance;
  (void)param2;
  if (message != WOM_DONE) return;
  WAVEHDR* header = reinterpret_cast<WAVEHDR*>(param1);
  if (SoundStopped.load(std::memory_order_acquire) != 0) {
    waveOutUnprepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
    WaveBufferOut.store(0, std::memory_order_release);  // the last touch of the block
  } else {
    SoundFill(header);
  }
}

int SoundFill(WAVEHDR* header) {
  WaveBufferOut.store(1, std::memory_order_release);
  MixSamples(reinterpret_cast<BYTE*>(header->lpData), header->dwBufferLength);
  HWAVEOUT device = WaveDevice.load(std::memory_order_acquire);
  if (waveOutWrite(device, header, WAVEHDR_DEVICE_SIZE) == MMSYSERR_NOERROR) return 1;
  // No callback will come: silent until a pause and a resume reopen the device.
  waveOutUnprepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
  SoundStopped.store(1, std::memory_order_release);
  WaveBufferOut.store(0, std::memory_order_release);
  return 0;
}

void SoundActivate(WPARAM activation) {
  if (activation != 0) {
    // Kept quirk: after a failed first open the sound never comes back.
    // Never opened (or the first open failed): a resume does not retry.
    if (WaveDevice.load(std::memory_order_acquire) != nullptr || SoundEverOpened == 0) return;
    SoundStopped.store(0, std::memory_order_release);
    HWAVEOUT device = nullptr;
    if (OpenDevice(&device) != MMSYSERR_NOERROR) {
      SoundStopped.store(1, std::memory_order_release);
      return;
    }
    WaveDevice.store(device, std::memory_order_release);
    // Nothing is queued yet, so this fill cannot meet a callback.
    waveOutPrepareHeader(device, WaveBlock, WAVEHDR_DEVICE_SIZE);
    SoundFill(WaveBlock);
  } else {
    StopAndClose();
  }
}

void SoundClose() {
  if (WaveDevice.load(std::memory_order_acquire) != nullptr && !StopAndClose()) {
    // The driver still holds the buffer: the block and what the mix reads
    // stay allocated until the process ends rather than freed under it.
    return;
  }
  FreeEffectVoices();
  if (WaveBlock != nullptr) LocalFree(WaveBlock);
  if (MusicBlock != nullptr) LocalFree(MusicBlock);
  WaveBlock = nullptr;
  MusicBlock = nullptr;
}
