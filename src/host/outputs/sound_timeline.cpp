#include "host/outputs/sound_timeline.h"

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

constexpr std::uint8_t kSilence = 0x80;
// The cushion's error is averaged over about this many buffers: an output
// takes its samples in chunks, so one reading is off by up to a chunk.
constexpr std::int64_t kAveraged = 16;
// Within this many samples (32 ms) of the cushion nothing is corrected: an
// output that takes chunks of up to twice this reads on average up to half a
// chunk off at a clock that keeps time.
constexpr std::int64_t kDeadBand = 256;
// Past the dead band, one more sample a buffer for every this many samples
// of error, and never more than kMostPerBuffer (1.6%): a sound card's clock
// is off by hundredths of a percent, one that only sleeps between chunks
// by tenths.
constexpr std::int64_t kErrorPerSample = 16;
constexpr std::int64_t kMostPerBuffer = 16;

}  // namespace

std::int64_t SampleAt(std::uint64_t deviceUs, int sampleRate) {
  return static_cast<std::int64_t>((deviceUs * static_cast<std::uint64_t>(sampleRate) + 500000) /
                                   1000000);
}

std::int64_t DeviceGaps::Before(std::uint64_t startUs, std::size_t count) {
  const std::int64_t start = SampleAt(startUs, rate_);
  // The device never overlaps its buffers; a start rounded onto the last
  // sample of the one before is no gap.
  std::int64_t gap = started_ ? std::max<std::int64_t>(start - end_, 0) : 0;
  if (gap > longestGap_) gap = -1;
  started_ = true;
  end_ = start + static_cast<std::int64_t>(count);
  return gap;
}

SoundTimeline::SoundTimeline(int sampleRate, std::size_t cushion)
    : cushion_(static_cast<std::int64_t>(cushion)),
      gaps_(sampleRate, static_cast<std::int64_t>(cushion)) {}

void SoundTimeline::Place(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                          std::size_t queued, std::vector<std::uint8_t>& out) {
  const std::int64_t gap = gaps_.Before(startUs, count);
  const std::int64_t held = static_cast<std::int64_t>(queued);
  // What the output would hold after this buffer, against the cushion.
  const std::int64_t error = held + gap + static_cast<std::int64_t>(count) - cushion_;
  if (!playing_ || held == 0 || gap < 0 || std::abs(error) > cushion_ / 2) {
    Restart(samples, count, held, out);
    return;
  }
  averageError16_ += error - averageError16_ / kAveraged;
  const std::int64_t average = averageError16_ / kAveraged;
  std::int64_t change = 0;  // samples to add (positive) or leave out
  if (std::abs(average) > kDeadBand) {
    change = std::min(kMostPerBuffer, (std::abs(average) - kDeadBand) / kErrorPerSample + 1);
    if (average > 0) change = -change;
    // The average catches up with a correction only over many buffers;
    // counting it in at once keeps it from being made again.
    averageError16_ += change * kAveraged;
  }
  // Too much held: the device's own silence goes first.
  std::int64_t silence = gap;
  if (change < 0) {
    const std::int64_t fromGap = std::min(silence, -change);
    silence -= fromGap;
    change += fromGap;
    corrections_.dropped += static_cast<std::uint64_t>(fromGap);
  }
  out.insert(out.end(), static_cast<std::size_t>(silence), kSilence);
  if (change == 0) {
    out.insert(out.end(), samples, samples + count);
    return;
  }
  // Spread over the buffer: the k-th of n changes falls in the middle of the
  // k-th n-th of it.
  const std::int64_t length = static_cast<std::int64_t>(count);
  const std::int64_t n = std::min(std::abs(change), length);
  std::int64_t next = 0;
  for (std::int64_t i = 0; i < length; ++i) {
    const bool marked = next < n && i == (2 * next + 1) * length / (2 * n);
    if (marked) ++next;
    if (marked && change < 0) continue;
    out.push_back(samples[i]);
    if (marked) out.push_back(samples[i]);
  }
  if (change < 0) {
    corrections_.dropped += static_cast<std::uint64_t>(n);
  } else {
    corrections_.repeated += static_cast<std::uint64_t>(n);
  }
}

void SoundTimeline::Restart(const std::uint8_t* samples, std::size_t count, std::int64_t queued,
                            std::vector<std::uint8_t>& out) {
  const std::int64_t length = static_cast<std::int64_t>(count);
  if (queued + length > cushion_ + cushion_ / 2) {
    // The output holds more than it should ever need (it stalled, or device
    // time runs ahead of it): this buffer would only be heard late.
    ++corrections_.refused;
    return;
  }
  // Silence first, so that the buffer's last sample is a cushion away.
  out.insert(out.end(),
             static_cast<std::size_t>(std::max<std::int64_t>(cushion_ - length - queued, 0)),
             kSilence);
  out.insert(out.end(), samples, samples + count);
  playing_ = true;
  averageError16_ = 0;
  ++corrections_.restarts;
}

}  // namespace host
