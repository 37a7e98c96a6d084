// The window's sound card: the device's 8 kHz buffers queued to SDL on the
// device's clock, a fixed cushion ahead of what the card plays
// (sound_timeline.h), from the wave driver's thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/outputs/sound_timeline.h"

namespace host {

class SoundCard {
 public:
  SoundCard() = default;
  ~SoundCard() { Close(); }
  SoundCard(const SoundCard&) = delete;
  SoundCard& operator=(const SoundCard&) = delete;

  // Opens the default card; without one, says so in one line and plays
  // nothing.
  void Open();
  // Before SDL itself goes.
  void Close();
  // One buffer of the device's, from the wave driver's thread.
  void Play(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count, int sampleRate);
  // Stops the card where it stands.
  void Pause();

 private:
  static constexpr int kSampleRate = 8000;
  // What the card holds just after the device hands over a buffer (256 ms):
  // the device hands over each buffer only once it has played it, so the
  // card must have one buffer, the gap after it and its own chunk in hand.
  static constexpr std::size_t kCushion = 2048;

  SDL_AudioDeviceID device_ = 0;
  bool playing_ = false;
  SoundTimeline timeline_{kSampleRate, kCushion};
  std::vector<std::uint8_t> out_;
};

}  // namespace host
