/*
 * Synthesises the instrument waves as doubles at SAMPLE_RATE from sines, harmonic sums or seeded
 * noise, shaped by an attack-decay envelope and faded at the end by FadeTail. ToSample turns any
 * wave into the signed bytes a module sample holds. The noise generators are seeded with
 * constants, so every run gives the same bytes.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace music {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Truncates: 0.30 s at about 8037.4 Hz gives 2411 samples.
std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(seconds * SAMPLE_RATE);
}

// A fixed linear congruential generator: the same noise on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Takes 16 bits from the middle of the state and maps 0..65535 onto -1 up to just under 1.
    return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A rise over attack seconds, then an exponential fall with the given time constant.
double Envelope(double t, double attack, double decay) {
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  // The fall starts only when the attack ends. With attack 0.002 and decay 0.16, t = 0.001 gives
  // 0.5 and t = 0.162 gives e^-1, about 0.37.
  return rise * std::exp(-std::max(0.0, t - attack) / decay);
}

// Fades the last part to zero so that no sample ends with a click.
void FadeTail(Wave& wave, double seconds) {
  // The last sample gets factor 0 and the one n samples from the end gets (n-1)/n; n is capped at
  // the wave's length.
  const std::size_t n = std::min(wave.size(), Samples(seconds));
  for (std::size_t i = 0; i < n; ++i) {
    wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
  }
}

// A band-limited sawtooth-like tone from its first harmonics.
double Harmonics(double phase, int count, double tilt) {
  double sum = 0;
  for (int h = 1; h <= count; ++h) sum += std::sin(phase * h) / std::pow(h, tilt);
  return sum;
}

Wave HighPassedNoise(std::uint32_t seed, double seconds, double decay, double attack) {
  Noise noise(seed);
  Wave wave(Samples(seconds));
  double previous = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double n = noise.Next();
    // Differencing successive noise values keeps the hiss and drops the low end; the values span
    // -2..2, so halving keeps them within -1..1.
    wave[i] = (n - previous) * 0.5 * Envelope(t, attack, decay);
    previous = n;
  }
  return wave;
}

}  // namespace

double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::int8_t> ToSample(const Wave& wave) {
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  // An odd length gets one zero byte of padding, since the module stores lengths in words.
  std::vector<std::int8_t> out(wave.size() + (wave.size() % 2), 0);
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double v = std::round(wave[i] / peak * 120.0);
    out[i] = static_cast<std::int8_t>(std::clamp(v, -127.0, 127.0));
  }
  // Sample records default to repeat start 0 and length 1, so this word is what loops once the
  // sample has played.
  if (out.size() >= 2) out[0] = out[1] = 0;
  return out;
}

Wave Kick() {
  Wave wave(Samples(0.30));
  double phase = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // The pitch sweeps from 168 Hz toward 48 Hz; the phase is accumulated, not taken from t,
    // because the frequency keeps changing.
    const double hz = 48.0 + 120.0 * std::exp(-t / 0.035);
    phase += TWO_PI * hz / SAMPLE_RATE;
    wave[i] = std::sin(phase) * Envelope(t, 0.002, 0.16);
  }
  FadeTail(wave, 0.02);
  return wave;
}

Wave Snare() {
  Noise noise(0x5A4E);
  Wave wave(Samples(0.26));
  double low = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    low += 0.45 * (noise.Next() - low);  // takes the fizz off the noise
    const double body = std::sin(TWO_PI * 185.0 * t) * Envelope(t, 0.001, 0.045);
    wave[i] = 0.8 * low * Envelope(t, 0.001, 0.085) + 0.6 * body;
  }
  FadeTail(wave, 0.02);
  return wave;
}

Wave ClosedHat() {
  Wave wave = HighPassedNoise(0x4A7, 0.07, 0.018, 0.0005);
  FadeTail(wave, 0.01);
  return wave;
}

Wave OpenHat() {
  Wave wave = HighPassedNoise(0x0BE4, 0.36, 0.12, 0.001);
  FadeTail(wave, 0.05);
  return wave;
}

Wave Crash() {
  Wave wave = HighPassedNoise(0xC4A5, 1.6, 0.55, 0.002);
  FadeTail(wave, 0.2);
  return wave;
}

Wave Bass(double pitch) {
  Wave wave(Samples(0.9));
  double low = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double phase = TWO_PI * pitch * t;
    const double tone = Harmonics(phase, 7, 1.0) * 0.6 + std::sin(phase) * 0.6;
    // The filter closes as the note decays: a plucked, rounded bass.
    const double cutoff = 0.08 + 0.25 * std::exp(-t / 0.12);
    low += cutoff * (tone - low);
    wave[i] = low * (0.35 + 0.65 * std::exp(-t / 0.25)) * Envelope(t, 0.004, 2.0);
  }
  FadeTail(wave, 0.08);
  return wave;
}

Wave Lead(double pitch) {
  Wave wave(Samples(1.2));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // A gentle vibrato that sets in after the attack.
    const double depth = 0.002 * std::min(1.0, t / 0.35);
    // Dividing the phase term by the 5.5 Hz rate makes the frequency swing by depth × pitch, ±0.2%
    // once the vibrato is fully in.
    const double phase = TWO_PI * pitch * t + depth * pitch * std::sin(TWO_PI * 5.5 * t) / 5.5;
    const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.18 * std::sin(3 * phase);
    wave[i] = tone * (0.55 + 0.45 * std::exp(-t / 0.18)) * Envelope(t, 0.012, 1.4);
  }
  FadeTail(wave, 0.15);
  return wave;
}

Wave Bell(double pitch) {
  Wave wave(Samples(1.5));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // The modulator at 3.5 times the pitch gives inharmonic partials, and its index falls from
    // 2.2, so they fade faster than the tone.
    const double index = 2.2 * std::exp(-t / 0.25);
    const double modulator = std::sin(TWO_PI * pitch * 3.5 * t) * index;
    wave[i] = std::sin(TWO_PI * pitch * t + modulator) * Envelope(t, 0.002, 0.45);
  }
  FadeTail(wave, 0.1);
  return wave;
}

Wave Chord(double root, bool major) {
  // A third of 4 semitones for major, 3 for minor: C4 at 261.6 Hz gives about 329.6 Hz or 311.1
  // Hz.
  const double third = root * std::pow(2.0, (major ? 4 : 3) / 12.0);
  const double fifth = root * std::pow(2.0, 7 / 12.0);
  Wave wave(Samples(0.8));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    double sum = 0;
    for (double hz : {root, third, fifth, root * 2}) sum += Harmonics(TWO_PI * hz * t, 3, 1.6);
    wave[i] = sum * Envelope(t, 0.006, 0.3);
  }
  FadeTail(wave, 0.08);
  return wave;
}

Wave Pad(double pitch) {
  Wave wave(Samples(2.4));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // Two slightly detuned tones beat slowly against each other.
    const double a = Harmonics(TWO_PI * pitch * t, 4, 1.8);
    // A detune of 0.4% is about 2 Hz at 523 Hz, which sets the beat rate.
    const double b = Harmonics(TWO_PI * pitch * 1.004 * t, 4, 1.8);
    const double rise = std::min(1.0, t / 0.45);
    wave[i] = (a + b) * rise * std::exp(-std::max(0.0, t - 0.45) / 1.6);
  }
  FadeTail(wave, 0.3);
  return wave;
}

}  // namespace music
