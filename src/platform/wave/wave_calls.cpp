// Wave output: a device with its own driver thread ("wave") that plays each
// written buffer for its length at its sample rate, hands the samples to the
// host and then returns the buffer with WOM_DONE.
#include <algorithm>
#include <atomic>

#include "platform/handles.h"
#include "platform/kernel/scheduler.h"
#include "platform/trace.h"
#include "platform/wave/wave_stall.h"

using namespace platform::detail;

namespace {

constexpr int kDriverPriority = 1;  // above every program thread but time-critical ones
constexpr MMRESULT kBadFormat = 32;
constexpr MMRESULT kStillPlaying = 33;
// The most of a late driver's delay that the next buffer makes good: less
// than the window's cushion of sound, so that a buffer started that much
// in the past is still ahead of what the card plays.
constexpr std::uint64_t kMostMadeGoodUs = 200'000;
constexpr std::uint64_t kLateSaidUs = 1'000;  // what the trace names of it

std::atomic<platform::WaveStallHook> StallHook{nullptr};

// Runs a test's stall with the device lock released, as a slow callback
// would hold the driver's thread.
void Stall(std::unique_lock<std::mutex>& lock, platform::WaveStallPoint point) {
  platform::WaveStallHook hook = StallHook.load(std::memory_order_acquire);
  if (hook == nullptr) return;
  lock.unlock();
  hook(point);
  lock.lock();
}

bool QueueOrClosing(void* arg) {
  auto* wave = static_cast<WaveDevice*>(arg);
  return !wave->queue.empty() || wave->closing;
}

struct DriverStart {
  DeviceState* state;
  WaveDevice* wave;
};

constexpr const char* kCallback = "callback";  // from the message to the callback's return

void Callback(DeviceState& s, std::unique_lock<std::mutex>& lock, WaveDevice* wave, UINT message,
              DWORD_PTR param) {
  WAVEOUTPROC callback = wave->callback;
  DWORD_PTR instance = wave->instance;
  HWAVEOUT handle = ToHandle<HWAVEOUT>(wave);
  TraceLine(s, "msg").Num("msg", message).Opens(kCallback);
  const bool fromDriver = CurrentThread() == wave->driver;
  if (fromDriver) Stall(lock, platform::WaveStallPoint::BeforeCallback);
  lock.unlock();
  if (callback != nullptr) callback(handle, message, instance, param, 0);
  lock.lock();
  TraceEnd(s, kCallback);
}

DWORD DriverLoop(void* parameter) {
  DeviceState& s = State();
  auto* wave = static_cast<WaveDevice*>(parameter);
  auto lock = Enter(s);
  DeviceThread* self = CurrentThread();
  std::uint64_t madeGoodUs = 0;
  for (;;) {
    WaitUntil(s, lock, kNever, QueueOrClosing, wave);
    if (wave->queue.empty()) break;  // closing
    WAVEHDR* header = wave->queue.front();
    const WAVEFORMATEX& f = wave->format;
    std::uint64_t frames = header->dwBufferLength / std::max<WORD>(f.nBlockAlign, 1);
    // A buffer that the callback of a late driver wrote starts as it would
    // have on the handheld: the host's delay is not a gap in its sound.
    const std::uint64_t now = NowUs(s);
    std::uint64_t start = std::max(now - std::min(now, madeGoodUs), wave->playedUntilUs);
    // Playing back to back keeps the sample clock exact over many buffers.
    std::uint64_t end = start + frames * 1000000 / f.nSamplesPerSec;
    wave->playedUntilUs = end;
    WaitUntil(s, lock, end);
    if (platform::Host* host = s.config.host;
        host != nullptr && f.wBitsPerSample == 8 && f.nChannels == 1) {
      host->PlaySound(start, reinterpret_cast<const std::uint8_t*>(header->lpData), frames,
                      static_cast<int>(f.nSamplesPerSec));
    }
    wave->queue.pop_front();
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    const std::uint64_t pricedBefore = self->pricedUs;
    Callback(s, lock, wave, WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
    madeGoodUs = 0;
    // The handheld's driver calls back as soon as a buffer ends, and the
    // callback takes the time of its work; with the real clock, whatever
    // more passed was the host's (a thread woken late, a payment ended
    // late). Only a buffer the callback wrote is made good: a queue left
    // empty is the program's own silence.
    if (s.config.clock == platform::Clock::Real && !wave->queue.empty()) {
      const std::uint64_t took = NowUs(s) - end;
      const std::uint64_t priced = self->pricedUs - pricedBefore;
      madeGoodUs = std::min(took > priced ? took - priced : 0, kMostMadeGoodUs);
      if (madeGoodUs >= kLateSaidUs) {
        TraceLine(s, "HostLate").Num("us", static_cast<long long>(madeGoodUs));
      }
    }
  }
  wave->driver = nullptr;
  Destroy(s, wave);
  return 0;
}

WaveDevice* WaveOf(DeviceState& s, HWAVEOUT device) {
  auto* wave = As<WaveDevice>(s, device, ObjectKind::Wave);
  return wave != nullptr && !wave->closing ? wave : nullptr;
}

bool GoodSize(UINT size) {
  return size == WAVEHDR_DEVICE_SIZE || size == sizeof(WAVEHDR);
}

}  // namespace

namespace platform {

void SetWaveStallHook(WaveStallHook hook) {
  StallHook.store(hook, std::memory_order_release);
}

}  // namespace platform

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "waveOutOpen")
      .Num("rate", format ? format->nSamplesPerSec : 0)
      .Num("bits", format ? format->wBitsPerSample : 0);
  if (device != nullptr) *device = nullptr;
  if (!s.config.sound) return MMSYSERR_NODRIVER;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  if ((flags & ~CALLBACK_FUNCTION) != 0) Fail("waveOutOpen", "only CALLBACK_FUNCTION");
  if (format == nullptr || device == nullptr) return MMSYSERR_ERROR;
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels < 1 || format->nChannels > 2 ||
      (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
      format->nSamplesPerSec < 1000 || format->nSamplesPerSec > 48000 ||
      format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8) {
    return kBadFormat;
  }
  auto wave = std::make_unique<WaveDevice>();
  wave->format = *format;
  wave->callback = (flags & CALLBACK_FUNCTION) ? reinterpret_cast<WAVEOUTPROC>(callback) : nullptr;
  wave->instance = instance;
  WaveDevice* raw = Adopt(s, std::move(wave));
  raw->driver = StartThread(s, "wave", kDriverPriority, DriverLoop, raw, false);
  *device = ToHandle<HWAVEOUT>(raw);
  Callback(s, lock, raw, WOM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "waveOutPrepareHeader").Num("size", size);
  if (WaveOf(s, device) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || !GoodSize(size) || header->lpData == nullptr) return MMSYSERR_ERROR;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "waveOutUnprepareHeader").Num("size", size);
  if (As<WaveDevice>(s, device, ObjectKind::Wave) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || !GoodSize(size)) return MMSYSERR_ERROR;
  if (header->dwFlags & WHDR_INQUEUE) return kStillPlaying;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "waveOutWrite").Num("bytes", header ? header->dwBufferLength : 0);
  WaveDevice* wave = WaveOf(s, device);
  if (wave != nullptr && CurrentThread() == wave->driver) {
    Stall(lock, platform::WaveStallPoint::CallbackWrite);
    wave = WaveOf(s, device);  // it may have been closed meanwhile
  }
  if (wave == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || !GoodSize(size)) return MMSYSERR_ERROR;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return kStillPlaying;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  wave->queue.push_back(header);
  Notify(s);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "waveOutClose");
  WaveDevice* wave = WaveOf(s, device);
  if (wave == nullptr) return MMSYSERR_INVALHANDLE;
  if (!wave->queue.empty()) return kStillPlaying;
  Callback(s, lock, wave, WOM_CLOSE, 0);
  wave->closing = true;  // the driver thread ends and frees the device
  Notify(s);
  return MMSYSERR_NOERROR;
}
