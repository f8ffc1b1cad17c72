/*
 * Synthesizes short mono sounds from sines, noise and decaying envelopes, and packs samples into
 * WAV files and WAV files into a bank. Each generator works in doubles around -1 to 1 and passes
 * every value through one rounding and clamping step. The byte helpers append to a growing vector,
 * low byte first, so the output does not depend on the host's byte order. Nothing is shared
 * between calls, so a generator returns the same samples each time.
 */
#include "tools/sound/SoundBankWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fmod/FmodBank.h"

namespace tools::sound {

namespace {

constexpr double kPi = 3.14159265358979323846;

void U16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Takes exactly four characters, so shorter names carry a space, as in "fmt ".
void Tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// Maps 1.0 to 32767 and -1.0 to -32767. Louder values are clamped first, because converting an
// out-of-range double to int16_t is undefined.
int16_t Sample(double v) {
  const double s = std::round(v * 32767.0);
  return int16_t(s > 32767.0 ? 32767.0 : s < -32768.0 ? -32768.0 : s);
}

// A small generator of our own for the noise: the same bytes on every machine.
struct Noise {
  uint32_t state = 0x12345678u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits give a value from -1 up to but not including 1; the low bits of such a
    // generator repeat too soon to be useful.
    return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
  }
};

}  // namespace

std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
  std::vector<uint8_t> out;
  // Samples of all channels are counted together, two bytes each.
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  Tag(out, "RIFF");
  // The size leaves out the tag and itself: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // header. 1000 samples give 2036 in a file of 2044 bytes.
  U32(out, 36 + dataBytes);
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  U32(out, 16);
  U16(out, 1);  // PCM
  U16(out, channels);
  U32(out, rate);
  // Bytes per second, 44100 for mono at 22050 Hz; the next field is the bytes per frame.
  U32(out, rate * channels * 2);
  U16(out, uint16_t(channels * 2));
  U16(out, 16);
  Tag(out, "data");
  U32(out, dataBytes);
  for (int16_t s : samples) U16(out, uint16_t(s));
  return out;
}

std::vector<uint8_t> BankFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& waves) {
  std::vector<uint8_t> out(platform::fmod::kBankMagic, platform::fmod::kBankMagic + sizeof platform::fmod::kBankMagic);
  U32(out, uint32_t(waves.size()));
  for (const auto& [name, wav] : waves) {
    // Names have a 16-bit length and no terminator, so they must stay below 65536 bytes; the
    // wave's length takes 32 bits.
    U16(out, uint32_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    U32(out, uint32_t(wav.size()));
    out.insert(out.end(), wav.begin(), wav.end());
  }
  return out;
}

std::vector<int16_t> LoginTune() {
  // Gong, shang, jiao, zhi, yu on A (440 Hz) and the octave above: a plucked string per note.
  static const double kScale[] = {440.0, 493.88, 554.37, 659.26, 739.99, 880.0, 987.77};
  static const int kMelody[] = {0, 2, 3, 4, 3, 2, 1, 0, 2, 4, 5, 6, 5, 3, 2, 0};
  constexpr double kNote = 0.25;  // seconds
  // 5512.5 is cut to 5512 samples, so the 16 notes make 88192 samples, about 4 seconds.
  const size_t noteSamples = size_t(kNote * kSampleRate);
  std::vector<int16_t> out(noteSamples * (sizeof kMelody / sizeof kMelody[0]));
  for (size_t n = 0; n < sizeof kMelody / sizeof kMelody[0]; ++n) {
    const double f = kScale[kMelody[n]];
    for (size_t i = 0; i < noteSamples; ++i) {
      const double t = double(i) / kSampleRate;
      // The 2.5 ms rise avoids a click at the note's start; the decay leaves about 22% at its end.
      const double envelope = std::exp(-t * 6.0) * std::min(1.0, t * 400.0);
      const double v = std::sin(2 * kPi * f * t) * 0.6 + std::sin(2 * kPi * 2 * f * t) * 0.15;
      out[n * noteSamples + i] = Sample(v * envelope * 0.8);
    }
  }
  return out;
}

std::vector<int16_t> WorldTune() {
  // A slower line an octave lower on the same scale, each note held under a soft drone of D.
  static const double kScale[] = {220.0, 246.94, 277.18, 329.63, 369.99, 440.0};
  static const int kMelody[] = {0, 3, 2, 4, 5, 4, 3, 1, 0, 2, 3, 0};
  constexpr double kNote = 0.5;  // seconds
  const size_t noteSamples = size_t(kNote * kSampleRate);
  std::vector<int16_t> out(noteSamples * (sizeof kMelody / sizeof kMelody[0]));
  for (size_t n = 0; n < sizeof kMelody / sizeof kMelody[0]; ++n) {
    const double f = kScale[kMelody[n]];
    for (size_t i = 0; i < noteSamples; ++i) {
      const double t = double(i) / kSampleRate;
      // The drone runs on the time of the whole tune. With the note's own time its phase would
      // jump at each note, as 0.5 s holds 73.4 cycles.
      const double whole = double(n * noteSamples + i) / kSampleRate;
      const double envelope = std::exp(-t * 3.0) * std::min(1.0, t * 200.0);
      const double v = std::sin(2 * kPi * f * t) * 0.5 * envelope + std::sin(2 * kPi * 146.83 * whole) * 0.1;
      out[n * noteSamples + i] = Sample(v * 0.8);
    }
  }
  return out;
}

std::vector<int16_t> Click() {
  std::vector<int16_t> out(size_t(0.06 * kSampleRate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kSampleRate;
    out[i] = Sample(std::sin(2 * kPi * 2000.0 * t) * std::exp(-t * 80.0) * 0.7);
  }
  return out;
}

std::vector<int16_t> Footstep() {
  Noise noise;
  std::vector<int16_t> out(size_t(0.12 * kSampleRate));
  double low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kSampleRate;
    // A one-pole low-pass: each step moves 8% of the way to the new noise value, which dulls the
    // hiss.
    low += (noise.Next() - low) * 0.08;  // a soft scuff under a thump
    out[i] = Sample((std::sin(2 * kPi * 90.0 * t) * 0.6 + low * 2.0) * std::exp(-t * 35.0) * 0.8);
  }
  return out;
}

std::vector<int16_t> Murmur() {
  Noise noise;
  std::vector<int16_t> out(size_t(2.0 * kSampleRate));
  double low = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    low += (noise.Next() - low) * 0.2;
    const double t = double(i) / kSampleRate;
    // The 0.5 Hz swell fits the 2 seconds exactly once, so the gain, between 0.25 and 0.45, ends
    // where it began.
    out[i] = Sample(low * (0.35 + 0.1 * std::sin(2 * kPi * 0.5 * t)));  // one swell a loop
  }
  return out;
}

std::vector<int16_t> Chirps() {
  std::vector<int16_t> out(size_t(0.9 * kSampleRate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kSampleRate;
    const double local = std::fmod(t, 0.3);  // three chirps, each sweeping up
    // As the phase is f times local, the pitch heard climbs twice as fast as f: from 2500 Hz to
    // about 6100 Hz at 0.3 s.
    const double f = 2500.0 + local * 6000.0;
    out[i] = Sample(std::sin(2 * kPi * f * local) * std::exp(-local * 25.0) * 0.5);
  }
  return out;
}

}  // namespace tools::sound
