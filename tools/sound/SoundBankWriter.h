// Writers of the sound event stand-in's banks (platform/fmod/FmodBank.h): 16-bit PCM WAV files and
// the bank container of named waves; and the sample's generated sounds.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools::sound {

// A RIFF WAVE file of interleaved 16-bit samples.
std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels);
// A bank of named WAV files, in order.
std::vector<uint8_t> BankFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& waves);

// The sample's sounds, mono at kSampleRate: the login tune (a few seconds on the pentatonic scale,
// plucked), the sample world's tune (slower, over a drone), a click, a footstep, a water murmur and a bird's chirps.
constexpr uint32_t kSampleRate = 22050;
std::vector<int16_t> LoginTune();
std::vector<int16_t> WorldTune();
std::vector<int16_t> Click();
std::vector<int16_t> Footstep();
std::vector<int16_t> Murmur();
std::vector<int16_t> Chirps();

}  // namespace tools::sound
