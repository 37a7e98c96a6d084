// The sound over the emulated handheld's wave device, in virtual time: the
// buffer cadence, the music reaching the speaker, pause and resume, and the
// profile without sound; in real time, the close against a driver whose
// callback stalls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "composition.h"
#include "host/outputs/sound_timeline.h"
#include "platform/device.h"
#include "platform/wave/wave_stall.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"

namespace {

struct Played {
  std::uint64_t startUs;
  std::vector<std::uint8_t> samples;
};

class RecordingHost : public platform::Host {
 public:
  void ShowFrame(std::uint32_t, const std::uint32_t*, int, int) override {}
  void PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                 int sampleRate) override {
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(8000, sampleRate);
    played.push_back({startUs, std::vector<std::uint8_t>(samples, samples + count)});
  }
  void TakeInput(std::uint32_t, std::vector<platform::HostEvent>&) override {}
  void ShowMessage(const std::u16string& text, const std::u16string& caption) override {
    std::lock_guard<std::mutex> hold(mutex);
    messages.push_back(text);
    captions.push_back(caption);
  }
  std::mutex mutex;
  std::vector<Played> played;
  std::vector<std::u16string> messages, captions;
};

const std::vector<std::uint8_t>& Module() {
  static const std::vector<std::uint8_t> bytes = music::WriteModule(music::ComposeDemoSong());
  return bytes;
}

// The music as the mixer hands it out from the song's start, rendered apart.
std::vector<std::uint8_t> MusicFromStart(std::size_t samples) {
  std::vector<BYTE> block(MUSIC_BLOCK_SIZE);
  Mixer.musicBlock = block.data();
  Mixer.voiceCount = 0;
  EXPECT_EQ(0, ModLoadBytes(Module().data(), static_cast<DWORD>(Module().size())));
  EXPECT_EQ(0, ModStart());
  std::vector<std::uint8_t> out(samples);
  MixSamples(out.data(), static_cast<DWORD>(samples));
  Mixer.musicBlock = nullptr;
  Mixer.moduleReady.store(0);
  Mixer.musicOn.store(0);
  return out;
}

// What the entry point does, chosen by the test.
enum class Script { PlayThreeSeconds, PauseAndResume, NoDevice, CloseDuringStall };
Script TheScript;
int OpenResult = 0;

// One stall of the driver's thread, armed by the entry point, and what the
// callbacks did around the close.
struct StallPlan {
  platform::WaveStallPoint point;
  int ms;  // UntilClosed: until the close has returned
};
constexpr int UntilClosed = -1;
StallPlan Plan;
std::atomic<bool> StallArmed{false};
std::atomic<bool> Stalling{false};
std::atomic<bool> CloseReturned{false};
std::atomic<int> CallbacksAfterClose{0};
struct AtClose {
  bool driverStalled;  // the driver was still held inside a callback
  bool blockKept;      // SoundClose kept Wave.block
};
AtClose CloseSaw;

void StallHook(platform::WaveStallPoint point) {
  if (point == platform::WaveStallPoint::BeforeCallback) {
    if (CloseReturned.load()) CallbacksAfterClose.fetch_add(1);
  }
  if (point == Plan.point && StallArmed.exchange(false)) {
    Stalling.store(true);
    if (Plan.ms == UntilClosed) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!CloseReturned.load() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(Plan.ms));
    }
    Stalling.store(false);
  }
}

// Closes while the driver's thread is held at the planned point, the way
// the program's shutdown meets a slow refill or a late callback.
void CloseDuringStall() {
  Sleep(600);
  StallArmed.store(true);
  while (!Stalling.load()) Sleep(1);
  SoundClose();
  CloseSaw = {Stalling.load(), Wave.block != nullptr};
  CloseReturned.store(true);
  // Whatever the driver still does happens now; then a second close finds
  // the buffer home.
  Sleep(static_cast<DWORD>(Plan.ms == UntilClosed ? 0 : Plan.ms) + 500);
  if (Wave.block != nullptr) SoundClose();
}

int SoundEntry(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  OpenResult = SoundOpen(nullptr, 1);
  ModLoad(instance, 100);
  ModStart();
  switch (TheScript) {
    case Script::PlayThreeSeconds:
      Sleep(3000);
      break;
    case Script::PauseAndResume:
      Sleep(1000);
      SoundActivate(WA_INACTIVE);
      Sleep(500);
      SoundActivate(WA_ACTIVE);
      Sleep(1000);
      break;
    case Script::NoDevice:
      for (int i = 0; i < 3; ++i) {
        SoundActivate(WA_INACTIVE);
        SoundActivate(WA_ACTIVE);
      }
      break;
    case Script::CloseDuringStall:
      CloseDuringStall();
      break;
  }
  SoundClose();
  return 0;
}

class SoundDeviceTest : public ::testing::Test {
 protected:
  // Each run is a fresh start of the program: the sound globals start over.
  void SetUp() override {
    Wave.soundEverOpened = 0;
    Wave.soundStopped.store(0);
    Wave.device.store(nullptr);
    Wave.bufferOut.store(0);
  }
  int Run(Script script, bool sound, platform::Clock clock = platform::Clock::Virtual) {
    TheScript = script;
    resource = {"MOD", 100, Module().data(), Module().size()};
    platform::DeviceConfig config;
    config.clock = clock;
    config.cpuMhz = cpuMhz;
    config.sound = sound;
    config.host = &host;
    config.resources = {&resource, 1};
    config.traceStream = &trace;
    platform::Device device{config};
    return device.Run(&SoundEntry);
  }
  int TraceCount(const std::string& call) const {
    std::istringstream lines(trace.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) count += line.find("\"" + call + "\"") != std::string::npos;
    return count;
  }
  // Every buffer from the first with music in it, joined.
  std::vector<std::uint8_t> Heard() const {
    std::vector<std::uint8_t> heard;
    std::size_t first = 0;
    const std::vector<std::uint8_t> silence(1024, 128);
    while (first < host.played.size() && host.played[first].samples == silence) ++first;
    for (std::size_t i = first; i < host.played.size(); ++i) {
      heard.insert(heard.end(), host.played[i].samples.begin(), host.played[i].samples.end());
    }
    return heard;
  }

  platform::EmbeddedResource resource{};
  std::uint32_t cpuMhz = 0;  // the mixing is free unless a test sets the pace
  RecordingHost host;
  std::ostringstream trace;
};

TEST_F(SoundDeviceTest, BuffersFollowEachOtherEvery128MsAndCarryTheMusic) {
  ASSERT_EQ(0, Run(Script::PlayThreeSeconds, true));
  EXPECT_EQ(0, OpenResult);
  ASSERT_GE(host.played.size(), 20u);
  for (std::size_t i = 0; i < host.played.size(); ++i) {
    EXPECT_EQ(128000u * i, host.played[i].startUs) << "buffer " << i;
    EXPECT_EQ(1024u, host.played[i].samples.size());
  }
  // The close waits for the buffer in flight; none starts after the close began.
  EXPECT_LE(host.played.back().startUs, 3000000u);
  EXPECT_GT(host.played.back().startUs + 128000, 3000000u);
  EXPECT_EQ(std::vector<std::uint8_t>(1024, 128), host.played[0].samples);
  const std::vector<std::uint8_t> heard = Heard();
  EXPECT_EQ(MusicFromStart(heard.size()), heard);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(1, TraceCount("waveOutClose"));
}

TEST_F(SoundDeviceTest, PauseClosesTheDeviceAndResumeGoesOnWithTheMusic) {
  ASSERT_EQ(0, Run(Script::PauseAndResume, true));
  EXPECT_EQ(2, TraceCount("waveOutOpen"));
  EXPECT_EQ(2, TraceCount("waveOutClose"));
  // A silent stretch while paused, then buffers every 128 ms again.
  std::size_t gap = 0;
  for (std::size_t i = 1; i < host.played.size(); ++i) {
    const std::uint64_t step = host.played[i].startUs - host.played[i - 1].startUs;
    if (step != 128000) {
      EXPECT_EQ(0u, gap) << "one gap only";
      EXPECT_GE(step, 128000u + 500000u);
      gap = i;
    }
  }
  ASSERT_NE(0u, gap);
  const std::vector<std::uint8_t> heard = Heard();
  EXPECT_EQ(MusicFromStart(heard.size()), heard) << "not a sample lost or repeated";
}

// On the default handheld the callback's mixing takes device time, so the
// device leaves a short silence after each buffer. A window's sound card,
// fed through the timeline, hears every buffer where the device started it
// and that silence between them, with nothing to correct at a card whose
// clock is the device's.
TEST_F(SoundDeviceTest, AWindowHearsEachBufferWhereTheDeviceStartedIt) {
  cpuMhz = platform::kHandheldCpuMhz;
  ASSERT_EQ(0, Run(Script::PlayThreeSeconds, true));
  ASSERT_GE(host.played.size(), 20u);
  constexpr int kRate = 8000;
  constexpr std::size_t kCushion = 2048;
  host::SoundTimeline timeline(kRate, kCushion);
  std::vector<std::uint8_t> handed;  // all the card was given, in order
  std::int64_t cardStart = 0;        // where the card began, in device samples
  std::int64_t widestGap = 0;
  for (std::size_t i = 0; i < host.played.size(); ++i) {
    const Played& buffer = host.played[i];
    const std::int64_t start = host::SampleAt(buffer.startUs, kRate);
    const std::int64_t end = start + static_cast<std::int64_t>(buffer.samples.size());
    if (i == 0) cardStart = end;  // it plays from the first hand-over on
    if (i > 0) {
      widestGap = std::max(widestGap, start - host::SampleAt(host.played[i - 1].startUs, kRate) -
                                          static_cast<std::int64_t>(buffer.samples.size()));
    }
    const std::size_t queued = handed.size() - static_cast<std::size_t>(end - cardStart);
    timeline.Place(buffer.startUs, buffer.samples.data(), buffer.samples.size(), queued, handed);
  }
  EXPECT_GT(widestGap, 0) << "the mixing left no gap to place";

  // The device's own timeline: each buffer at its start, silence between,
  // after the silence that fills the cushion before the first.
  const std::size_t lead = kCushion - host.played[0].samples.size();
  const std::int64_t first = host::SampleAt(host.played[0].startUs, kRate);
  std::vector<std::uint8_t> device;
  for (const Played& buffer : host.played) {
    const std::int64_t offset = host::SampleAt(buffer.startUs, kRate) - first;
    device.resize(lead + static_cast<std::size_t>(offset), 128);
    device.insert(device.end(), buffer.samples.begin(), buffer.samples.end());
  }
  EXPECT_TRUE(handed == device) << "the card's sound is not the device's timeline";
  EXPECT_EQ(1u, timeline.Corrections().restarts);
  EXPECT_EQ(0u, timeline.Corrections().dropped + timeline.Corrections().repeated);
}

// With the real clock the driver's thread runs beside the program's: the
// hand-over of the flags and the close must hold without the scheduler's help.
TEST_F(SoundDeviceTest, PauseAndResumeHoldWithThreadsInParallel) {
  ASSERT_EQ(0, Run(Script::PauseAndResume, true, platform::Clock::Real));
  EXPECT_EQ(2, TraceCount("waveOutClose"));
  const std::vector<std::uint8_t> heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(MusicFromStart(heard.size()), heard) << "not a sample lost or repeated";
}

TEST_F(SoundDeviceTest, WithoutASoundDeviceWarnsOnceAndNeverRetries) {
  ASSERT_EQ(0, Run(Script::NoDevice, false));
  EXPECT_EQ(-1, OpenResult);
  ASSERT_EQ(1u, host.messages.size());
  EXPECT_EQ(u"Failed to open waveform output device.", host.messages[0]);
  EXPECT_EQ(u"", host.captions[0]);
  EXPECT_EQ(1, TraceCount("waveOutOpen"));
  EXPECT_TRUE(host.played.empty());
}

// The close never leaves a block to a driver that may still touch it: a
// refill that ends after the close's wait (its buffer then plays past it, so
// the device at first refuses to close), one that ends within it, a buffer
// whose callback the driver runs late, and a driver that holds the buffer
// longer than the close will wait. Under AddressSanitizer a block freed too
// early shows as a use after free; everywhere the callbacks' count shows it.
TEST_F(SoundDeviceTest, CloseWaitsForABufferTheDriverStillHolds) {
  using Point = platform::WaveStallPoint;
  struct Case {
    const char* what;
    StallPlan plan;
    bool kept;  // the close gave up and kept the block
  };
  const Case cases[] = {
      {"refill ends after the close's wait", {Point::CallbackWrite, 350}, false},
      {"refill ends within the wait, plays past it", {Point::CallbackWrite, 120}, false},
      {"callback runs late", {Point::BeforeCallback, 350}, false},
      {"driver holds on past the bounded wait", {Point::BeforeCallback, UntilClosed}, true},
  };
  platform::SetWaveStallHook(&StallHook);
  for (const Case& c : cases) {
    SetUp();
    Plan = c.plan;
    CloseReturned.store(false);
    CallbacksAfterClose.store(0);
    ASSERT_EQ(0, Run(Script::CloseDuringStall, true, platform::Clock::Real)) << c.what;
    EXPECT_EQ(c.kept, CloseSaw.blockKept) << c.what;
    EXPECT_EQ(c.kept, CloseSaw.driverStalled) << c.what;
    EXPECT_EQ(0, CallbacksAfterClose.load()) << c.what << ": the driver played on after the close";
    // A block kept by the first close is freed by a second one, once the
    // buffer is home.
    EXPECT_EQ(nullptr, Wave.block) << c.what;
  }
  platform::SetWaveStallHook(nullptr);
}

}  // namespace
