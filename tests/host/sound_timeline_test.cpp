// The device's sound placed on the device's clock for an output with a
// clock of its own: buffers where the device started them, its gaps as
// silence, and a cushion that holds against an output a little fast or slow.
#include "host/outputs/sound_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr std::size_t kCushion = 2048;
constexpr std::size_t kBuffer = 1024;
constexpr std::uint8_t kSilence = 0x80;
// What the wave driver does with a callback that takes 350 µs to mix: one
// buffer of 128 ms, then that much silence, then the next.
constexpr std::uint64_t kBufferUs = 128000;
constexpr std::uint64_t kMixUs = 350;

// An output that plays at its own clock (ratio: its samples per device
// sample), taking from its queue a chunk at a time and playing silence when
// the queue is empty, as a sound card does.
class Output {
 public:
  Output(double ratio, std::size_t chunk) : ratio_(ratio), chunk_(chunk) {}

  void RunUntil(std::uint64_t deviceUs) {
    const auto due = static_cast<std::size_t>(static_cast<double>(deviceUs) * kRate / 1e6 * ratio_ /
                                              static_cast<double>(chunk_)) *
                     chunk_;
    while (played.size() < due) {
      const bool dry = queue.empty();
      played.push_back(dry ? kSilence : queue.front());
      if (!dry) queue.pop_front();
    }
  }

  std::deque<std::uint8_t> queue;
  std::vector<std::uint8_t> played;

 private:
  double ratio_;
  std::size_t chunk_;
};

// A buffer as the device played it: where it began and what it held.
struct Played {
  std::uint64_t startUs;
  std::vector<std::uint8_t> samples;
};

// Samples that are never silence, different in every buffer.
std::vector<std::uint8_t> Tone(std::size_t index) {
  std::vector<std::uint8_t> tone(kBuffer);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<std::uint8_t>(1 + (i + 3 * index) % 120);
  }
  return tone;
}

// Hands each buffer to the output as the device does, once it has played
// it; returns the cushion the output held after each hand-over.
std::vector<std::size_t> Feed(const std::vector<Played>& buffers, host::SoundTimeline& timeline,
                              Output& output) {
  std::vector<std::size_t> cushions;
  std::vector<std::uint8_t> out;
  for (const Played& buffer : buffers) {
    output.RunUntil(buffer.startUs + kBufferUs);
    out.clear();
    timeline.Place(buffer.startUs, buffer.samples.data(), buffer.samples.size(),
                   output.queue.size(), out);
    output.queue.insert(output.queue.end(), out.begin(), out.end());
    cushions.push_back(output.queue.size());
  }
  return cushions;
}

// Buffers back to back but for the mixing's gap, from startUs on.
std::vector<Played> Steady(std::size_t count, std::uint64_t startUs = 0, std::size_t first = 0) {
  std::vector<Played> buffers;
  for (std::size_t i = 0; i < count; ++i) {
    buffers.push_back({startUs + i * (kBufferUs + kMixUs), Tone(first + i)});
  }
  return buffers;
}

// Every buffer is heard exactly where the device played it, a constant
// delay later, and only silence between: the sound as the device played it.
void ExpectDeviceTimeline(const std::vector<Played>& buffers,
                          const std::vector<std::uint8_t>& heard) {
  const auto first =
      std::search(heard.begin(), heard.end(), buffers[0].samples.begin(), buffers[0].samples.end());
  ASSERT_NE(first, heard.end()) << "the first buffer is never heard";
  const std::int64_t delay = (first - heard.begin()) - host::SampleAt(buffers[0].startUs, kRate);
  std::vector<std::uint8_t> expected(heard.begin(), first);
  for (const Played& buffer : buffers) {
    const auto at = static_cast<std::size_t>(host::SampleAt(buffer.startUs, kRate) + delay);
    ASSERT_GE(at, expected.size()) << "buffers overlap";
    expected.resize(at, kSilence);
    expected.insert(expected.end(), buffer.samples.begin(), buffer.samples.end());
  }
  ASSERT_GE(heard.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()))
      << "the output's sound differs from the device's timeline";
}

TEST(SoundTimeline, AnOutputAtTheDeviceClockHearsTheDeviceTimeline) {
  const std::vector<Played> buffers = Steady(200);
  host::SoundTimeline timeline(kRate, kCushion);
  Output output(1.0, 256);
  Feed(buffers, timeline, output);
  output.RunUntil(buffers.back().startUs + 2 * kBufferUs + 1000000);
  ExpectDeviceTimeline(buffers, output.played);
  EXPECT_EQ(timeline.Corrections().restarts, 1u);
  EXPECT_EQ(timeline.Corrections().dropped + timeline.Corrections().repeated, 0u);
}

// The longest run of silence after the first sound: the device's gaps, or
// an output that ran dry.
std::size_t LongestSilence(const std::vector<std::uint8_t>& played) {
  auto at =
      std::find_if(played.begin(), played.end(), [](std::uint8_t s) { return s != kSilence; });
  std::size_t longest = 0, run = 0;
  for (; at != played.end(); ++at) {
    run = *at == kSilence ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// An output whose clock is off (a sound card's crystal, a driver that sleeps
// too long between chunks) over ten minutes of device time: it never runs
// dry and never falls far behind, and what is dropped or repeated matches
// the difference in clocks.
TEST(SoundTimeline, TheCushionHoldsAgainstAnOutputFastOrSlow) {
  struct Case {
    double ratio;
    std::size_t chunk;
  };
  for (const Case& c : {Case{1.005, 256}, Case{0.997, 256}, Case{1.0002, 1024}, Case{0.99, 512}}) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", chunk " << c.chunk);
    const std::vector<Played> buffers = Steady(600 * 1000000 / (kBufferUs + kMixUs));
    host::SoundTimeline timeline(kRate, kCushion);
    Output output(c.ratio, c.chunk);
    const std::vector<std::size_t> cushions = Feed(buffers, timeline, output);
    EXPECT_LE(LongestSilence(output.played), 3u) << "longer than the device's own gaps";
    EXPECT_LE(*std::max_element(cushions.begin(), cushions.end()), kCushion + c.chunk + 512);
    EXPECT_EQ(timeline.Corrections().restarts, 1u);
    EXPECT_EQ(timeline.Corrections().refused, 0u);
    const double device = static_cast<double>(host::SampleAt(buffers.back().startUs, kRate) +
                                              static_cast<std::int64_t>(kBuffer));
    const double net = static_cast<double>(timeline.Corrections().repeated) -
                       static_cast<double>(timeline.Corrections().dropped);
    EXPECT_NEAR(net, device * (c.ratio - 1), 1024);
  }
}

// The device closed for three seconds (the window lost the focus): the
// output runs dry meanwhile, and the sound after it is heard as far after
// the sound before it as on the device.
TEST(SoundTimeline, APauseIsHeardAsSilenceOfItsLength) {
  std::vector<Played> buffers = Steady(20);
  const std::vector<Played> after = Steady(20, buffers.back().startUs + 3000000, 20);
  buffers.insert(buffers.end(), after.begin(), after.end());
  host::SoundTimeline timeline(kRate, kCushion);
  Output output(1.0, 1);
  Feed(buffers, timeline, output);
  output.RunUntil(buffers.back().startUs + 2 * kBufferUs + 1000000);
  ExpectDeviceTimeline(buffers, output.played);
  EXPECT_EQ(timeline.Corrections().restarts, 2u);
}

// An output that stops taking samples (device time running ahead of it):
// the buffers it could only play late are left out, and it never holds
// more than half a cushion over.
TEST(SoundTimeline, AnOutputThatStopsIsNotOverfilled) {
  host::SoundTimeline timeline(kRate, kCushion);
  Output output(0.0, 256);
  const std::vector<std::size_t> cushions = Feed(Steady(50), timeline, output);
  EXPECT_LE(*std::max_element(cushions.begin(), cushions.end()), kCushion + kCushion / 2);
  EXPECT_EQ(timeline.Corrections().refused, 48u);
}

}  // namespace
