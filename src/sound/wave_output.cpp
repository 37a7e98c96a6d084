#include "sound/wave_output.h"

#include "sound/mixer.h"

#include "platform/forbidden.h"

WaveState Wave;

namespace {

MMRESULT OpenDevice(HWAVEOUT* device) {
  return waveOutOpen(device, WAVE_MAPPER, &Wave.format, reinterpret_cast<DWORD_PTR>(&WaveCallback),
                     0, CALLBACK_FUNCTION);
}

// Mended: a close never frees a block that the driver may still touch.
// Stops refilling, lets the buffer in flight come back, then closes. The
// fixed wait covers a buffer that is merely playing; a refill that began
// just before the stop, or a callback the driver runs late, can outlast it,
// so the close waits on until the buffer is home and tries again while the
// device refuses. A driver that never gives the buffer back leaves the
// device open after a bounded wait: false, and the block must be kept.
bool StopAndClose() {
  Wave.soundStopped.store(1, std::memory_order_release);
  Sleep(SOUND_CLOSE_WAIT_MS);
  HWAVEOUT device = Wave.device.load(std::memory_order_acquire);
  if (device == nullptr) return true;
  for (DWORD waited = 0;; waited += SOUND_RETURN_POLL_MS) {
    const bool home = Wave.bufferOut.load(std::memory_order_acquire) == 0;
    if (home && waveOutClose(device) == MMSYSERR_NOERROR) break;
    if (waited >= SOUND_RETURN_WAIT_MS) {
      if (!home) return false;
      break;  // nothing queued, yet the device will not close: it is lost to us
    }
    Sleep(SOUND_RETURN_POLL_MS);
  }
  Wave.device.store(nullptr, std::memory_order_release);
  return true;
}

}  // namespace

int SoundOpen(HWND window, std::int32_t voices) {
  Mixer.voiceCount = voices > MAX_EFFECT_VOICES ? MAX_EFFECT_VOICES : voices;
  Mixer.musicOn.store(0);
  Mixer.moduleReady.store(0);
  Wave.soundStopped.store(0);

  Wave.block = static_cast<WAVEHDR*>(LocalAlloc(LMEM_FIXED, WAVE_BLOCK_BYTES));
  Mixer.musicBlock = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, MUSIC_BLOCK_SIZE));
  for (std::int32_t i = 0; i < Mixer.voiceCount; ++i) {
    Mixer.effectVoices[i].data = nullptr;
    Mixer.effectVoices[i].flags.store(0);
  }

  Wave.format.wFormatTag = WAVE_FORMAT_PCM;
  Wave.format.nChannels = 1;
  Wave.format.nSamplesPerSec = 8000;
  Wave.format.nAvgBytesPerSec = 8000;
  Wave.format.nBlockAlign = 1;
  Wave.format.wBitsPerSample = 8;
  Wave.format.cbSize = 0;

  // Mended: without its buffers the sound fails as a missing device does.
  HWAVEOUT device = nullptr;
  if (Wave.block == nullptr || Mixer.musicBlock == nullptr ||
      OpenDevice(&device) != MMSYSERR_NOERROR) {
    if (Wave.block == nullptr || Mixer.musicBlock == nullptr) {
      if (Wave.block != nullptr) LocalFree(Wave.block);
      if (Mixer.musicBlock != nullptr) LocalFree(Mixer.musicBlock);
      Wave.block = nullptr;
      Mixer.musicBlock = nullptr;
    }
    Wave.soundStopped.store(1, std::memory_order_release);
    MessageBoxW(window, u"Failed to open waveform output device.", nullptr, MB_ICONWARNING);
    return -1;
  }
  Wave.device.store(device, std::memory_order_release);

  WAVEHDR* header = Wave.block;
  header->lpData = reinterpret_cast<char*>(header + 1);
  header->dwBufferLength = WAVE_BUFFER_SAMPLES;
  header->dwUser = 0;
  header->dwFlags = 0;
  header->dwLoops = 0;
  waveOutPrepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
  if (SoundFill(header) == 1) {
    Wave.soundEverOpened = 1;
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
  if (Wave.soundStopped.load(std::memory_order_acquire) != 0) {
    waveOutUnprepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
    Wave.bufferOut.store(0, std::memory_order_release);  // the last touch of the block
  } else {
    SoundFill(header);
  }
}

int SoundFill(WAVEHDR* header) {
  Wave.bufferOut.store(1, std::memory_order_release);
  MixSamples(reinterpret_cast<BYTE*>(header->lpData), header->dwBufferLength);
  HWAVEOUT device = Wave.device.load(std::memory_order_acquire);
  if (waveOutWrite(device, header, WAVEHDR_DEVICE_SIZE) == MMSYSERR_NOERROR) return 1;
  // No callback will come: silent until a pause and a resume reopen the device.
  waveOutUnprepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
  Wave.soundStopped.store(1, std::memory_order_release);
  Wave.bufferOut.store(0, std::memory_order_release);
  return 0;
}

void SoundActivate(WPARAM activation) {
  if (activation != 0) {
    // Kept quirk: after a failed first open the sound never comes back.
    // Never opened (or the first open failed): a resume does not retry.
    if (Wave.device.load(std::memory_order_acquire) != nullptr || Wave.soundEverOpened == 0) return;
    Wave.soundStopped.store(0, std::memory_order_release);
    HWAVEOUT device = nullptr;
    if (OpenDevice(&device) != MMSYSERR_NOERROR) {
      Wave.soundStopped.store(1, std::memory_order_release);
      return;
    }
    Wave.device.store(device, std::memory_order_release);
    // Nothing is queued yet, so this fill cannot meet a callback.
    waveOutPrepareHeader(device, Wave.block, WAVEHDR_DEVICE_SIZE);
    SoundFill(Wave.block);
  } else {
    StopAndClose();
  }
}

void SoundClose() {
  if (Wave.device.load(std::memory_order_acquire) != nullptr && !StopAndClose()) {
    // The driver still holds the buffer: the block and what the mix reads
    // stay allocated until the process ends rather than freed under it.
    return;
  }
  FreeEffectVoices();
  if (Wave.block != nullptr) LocalFree(Wave.block);
  if (Mixer.musicBlock != nullptr) LocalFree(Mixer.musicBlock);
  Wave.block = nullptr;
  Mixer.musicBlock = nullptr;
}
