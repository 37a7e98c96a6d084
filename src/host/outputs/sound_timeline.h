// The device's sound on the device's clock, for an output that plays at a
// clock of its own: the window's sound card. (The page schedules each buffer
// at its device start time itself, in page.js.)
//
// The wave driver plays a buffer, then the program's callback pays for its
// mixing before it queues the next one, so the device leaves a short silence
// between buffers. An output fed the buffers back to back would play fewer
// samples than device time holds and run dry now and then. Placed here, each
// buffer starts where the device started it, the silence before it is played
// as silence, and the output is kept a fixed cushion behind the device: when
// the cushion strays (the output's clock against the device's), a sample is
// dropped or repeated now and then until it is back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The device's sample position at a device time, to the nearest sample.
std::int64_t SampleAt(std::uint64_t deviceUs, int sampleRate);

// The silence the device left before each buffer, from the buffers' start
// times: none before the first, and none after a stop longer than
// longestGap samples, after which an output starts over anyway.
class DeviceGaps {
 public:
  DeviceGaps(int sampleRate, std::int64_t longestGap)
      : rate_(sampleRate), longestGap_(longestGap) {}

  // Samples of silence before a buffer of count samples that began at
  // startUs; negative when the gap was longer than longestGap.
  std::int64_t Before(std::uint64_t startUs, std::size_t count);

 private:
  int rate_;
  std::int64_t longestGap_;
  bool started_ = false;
  std::int64_t end_ = 0;  // where the last buffer ended, in samples
};

struct SoundCorrections {
  std::uint64_t dropped = 0;   // samples left out to shrink the cushion
  std::uint64_t repeated = 0;  // samples played twice to grow it
  std::uint64_t restarts = 0;  // the cushion set anew (first buffer, ran dry, a pause)
  std::uint64_t refused = 0;   // buffers left out whole: the output was overfull
};

class SoundTimeline {
 public:
  // cushion: what the output holds just after a buffer is handed over, in
  // samples; it must outlast one buffer, its gap and the output's own chunk.
  SoundTimeline(int sampleRate, std::size_t cushion);

  // A buffer the device began playing at startUs and has just played, while
  // the output still holds `queued` samples: appends to out what to hand
  // the output (silence for the gap, then the samples, corrected).
  void Place(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
             std::size_t queued, std::vector<std::uint8_t>& out);

  const SoundCorrections& Corrections() const { return corrections_; }

 private:
  void Restart(const std::uint8_t* samples, std::size_t count, std::int64_t queued,
               std::vector<std::uint8_t>& out);

  std::int64_t cushion_;
  DeviceGaps gaps_;
  bool playing_ = false;
  std::int64_t averageError16_ = 0;  // the cushion's recent error, times 16
  SoundCorrections corrections_;
};

}  // namespace host
