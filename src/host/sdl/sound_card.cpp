#include "host/sdl/sound_card.h"

#include <dlfcn.h>

#include <cstdio>

namespace host {
namespace {

// libasound reports a missing sound card in lines of its own ("ALSA lib
// ...") before SDL gives up on it; the one line of Open says it for us.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaError);
  }
  dlclose(alsa);
}

}  // namespace

void SoundCard::Open() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "dozeze: no sound output: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = 256;
  // No changes allowed: SDL converts the device's 8 kHz to what the card plays.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) std::fprintf(stderr, "dozeze: no sound output: %s\n", SDL_GetError());
}

void SoundCard::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SoundCard::Play(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                     int sampleRate) {
  if (device_ == 0 || sampleRate != kSampleRate) return;
  out_.clear();
  timeline_.Place(startUs, samples, count, SDL_GetQueuedAudioSize(device_), out_);
  if (out_.empty()) return;
  SDL_QueueAudio(device_, out_.data(), static_cast<Uint32>(out_.size()));
  if (!playing_) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

void SoundCard::Pause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

}  // namespace host
