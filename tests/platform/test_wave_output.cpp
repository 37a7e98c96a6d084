// Wave output: the driver thread's cadence and the device's refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/wave/wave_stall.h"
#include "recording_host.h"

namespace {

struct Played {
  std::vector<std::uint32_t> doneAt;
  int opened = 0;
  int closed = 0;
  bool stop = false;
};
Played gPlayed;

void RefillingCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                       DWORD_PTR param2) {
  (void)instance, (void)param2;
  if (message == WOM_OPEN) ++gPlayed.opened;
  if (message == WOM_CLOSE) ++gPlayed.closed;
  if (message != WOM_DONE) return;
  gPlayed.doneAt.push_back(GetTickCount());
  auto* header = reinterpret_cast<WAVEHDR*>(param1);
  if (gPlayed.stop) {
    waveOutUnprepareHeader(device, header, WAVEHDR_DEVICE_SIZE);
    return;
  }
  waveOutWrite(device, header, WAVEHDR_DEVICE_SIZE);
}

WAVEFORMATEX EightKilohertz() {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
}

TEST(WaveOutput, OneBufferOf1024SamplesComesBackEvery128Ms) {
  gPlayed = Played{};
  test::RecordingHost host;
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  config.host = &host;
  platform::Device device{config};
  WAVEFORMATEX format = EightKilohertz();
  HWAVEOUT wave = nullptr;
  ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(RefillingCallback),
                        0, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<char> samples(1024, static_cast<char>(0x80));
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = 1024;
  ASSERT_EQ(waveOutWrite(wave, &header, WAVEHDR_DEVICE_SIZE), WAVERR_UNPREPARED);
  waveOutPrepareHeader(wave, &header, WAVEHDR_DEVICE_SIZE);
  ASSERT_EQ(waveOutWrite(wave, &header, WAVEHDR_DEVICE_SIZE), MMSYSERR_NOERROR);
  Sleep(1000);
  // Done at 128, 256, ... ms: GetTickCount shows the refresh at or before.
  ASSERT_EQ(gPlayed.doneAt.size(), 7u);
  for (std::size_t i = 0; i < gPlayed.doneAt.size(); ++i) {
    std::uint32_t due = 128 * static_cast<std::uint32_t>(i + 1);
    EXPECT_LE(gPlayed.doneAt[i], due);
    EXPECT_GT(gPlayed.doneAt[i] + 17, due);
  }
  ASSERT_EQ(host.sounds.size(), 7u);
  EXPECT_EQ(host.sounds[0].first, 0u);
  EXPECT_EQ(host.sounds[1].first, 128000u);
  EXPECT_EQ(host.sounds[6].second, 1024u);
  // Stop refilling, let the buffer come back, close.
  gPlayed.stop = true;
  Sleep(200);
  EXPECT_EQ(header.dwFlags & WHDR_PREPARED, 0u);
  EXPECT_EQ(waveOutClose(wave), MMSYSERR_NOERROR);
  EXPECT_EQ(gPlayed.opened, 1);
  EXPECT_EQ(gPlayed.closed, 1);
  Sleep(10);
}

TEST(WaveOutput, NoSoundDeviceMeansOpenFails) {
  platform::DeviceConfig config;
  config.sound = false;
  platform::Device device{config};
  WAVEFORMATEX format = EightKilohertz();
  HWAVEOUT wave = nullptr;
  EXPECT_NE(waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  EXPECT_EQ(wave, nullptr);
}

TEST(WaveOutput, RealTimeDriverReturnsTheBuffer) {
  gPlayed = Played{};
  gPlayed.stop = true;
  platform::Device device{platform::DeviceConfig{}};
  WAVEFORMATEX format = EightKilohertz();
  HWAVEOUT wave = nullptr;
  ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(RefillingCallback),
                        0, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<char> samples(80, 0);  // 10 ms
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = 80;
  waveOutPrepareHeader(wave, &header, WAVEHDR_DEVICE_SIZE);
  waveOutWrite(wave, &header, WAVEHDR_DEVICE_SIZE);
  EXPECT_EQ(waveOutClose(wave), 33u);  // still playing
  Sleep(100);
  EXPECT_EQ(header.dwFlags & WHDR_DONE, WHDR_DONE);
  EXPECT_EQ(waveOutClose(wave), MMSYSERR_NOERROR);
}

// The host holds the driver's thread before the callback of the buffers
// numbered here (1-based), for that long.
constexpr int kShortStallBuffer = 2;
constexpr int kShortStallMs = 80;
constexpr int kLongStallBuffer = 4;
constexpr int kLongStallMs = 400;
std::atomic<int> gReturned{0};

void HoldTheDriver(platform::WaveStallPoint point) {
  if (point != platform::WaveStallPoint::BeforeCallback) return;
  const int buffer = ++gReturned;
  const int ms = buffer == kShortStallBuffer  ? kShortStallMs
                 : buffer == kLongStallBuffer ? kLongStallMs
                                              : 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// With the real clock, a driver the host runs late is not a gap in the
// device's sound: the buffer its callback writes starts where the last one
// ended (and the callback's own work), up to 200 ms of delay; past that,
// the rest stays a gap. The trace names what was made good.
TEST(WaveOutput, ADriverTheHostRanLateLeavesNoGap) {
  gPlayed = Played{};
  gReturned = 0;
  test::RecordingHost host;
  std::ostringstream trace;
  platform::DeviceConfig config;
  config.host = &host;
  config.traceStream = &trace;
  platform::Device device{config};
  platform::SetWaveStallHook(HoldTheDriver);
  WAVEFORMATEX format = EightKilohertz();
  HWAVEOUT wave = nullptr;
  ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(RefillingCallback),
                        0, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<char> samples(400, static_cast<char>(0x80));  // 50 ms
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = 400;
  waveOutPrepareHeader(wave, &header, WAVEHDR_DEVICE_SIZE);
  waveOutWrite(wave, &header, WAVEHDR_DEVICE_SIZE);
  Sleep(1000);
  gPlayed.stop = true;
  Sleep(200);
  EXPECT_EQ(waveOutClose(wave), MMSYSERR_NOERROR);
  platform::SetWaveStallHook(nullptr);

  ASSERT_GE(host.sounds.size(), 6u);
  auto gapMsAfter = [&](int buffer) {  // between the end of that buffer and the next one's start
    const std::uint64_t end = host.sounds[buffer - 1].first + 50'000;
    return (static_cast<double>(host.sounds[buffer].first) - static_cast<double>(end)) / 1000;
  };
  EXPECT_LT(gapMsAfter(kShortStallBuffer), 20.0);
  EXPECT_GE(gapMsAfter(kLongStallBuffer), kLongStallMs - 200 - 5.0);
  EXPECT_LT(gapMsAfter(kLongStallBuffer), kLongStallMs - 20.0);
  EXPECT_NE(trace.str().find("\"call\":\"HostLate\""), std::string::npos);
}

}  // namespace
