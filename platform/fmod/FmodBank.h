// The stand-in's sound banks ("<bank>.fsb" in the media path), a container of our own holding
// named PCM WAV files, little-endian:
//   "GEBANK01"                     8 bytes
//   u32 wave count                 at most kMaxWaves
//   per wave: u16 name length (1..kMaxNameBytes), name (ASCII, matched without case),
//             u32 WAV length, the WAV file (RIFF "WAVE": "fmt " PCM, 1 or 2 channels, 8 or 16 bits,
//             kMinRate..kMaxRate samples a second; "data")
// The writer is tools/sound/SoundBankWriter.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::fmod {

constexpr char kBankMagic[8] = {'G', 'E', 'B', 'A', 'N', 'K', '0', '1'};
constexpr uint32_t kMaxWaves = 4096;
constexpr size_t kMaxNameBytes = 255;
constexpr uint32_t kMinRate = 8000, kMaxRate = 96000;

// One wave, decoded: interleaved 16-bit samples.
struct Wave {
  uint32_t rate = 0;
  uint16_t channels = 0;
  std::vector<int16_t> samples;  // frames × channels
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// A WAV file's PCM; false with the reason for anything else or anything cut short.
bool ReadWav(const uint8_t* data, size_t size, Wave& out, std::string& error);

// The waves of a bank by lower-case name; false with the reason for a malformed bank (a file
// without the magic is not a bank of this kind: false with "no wave bank").
using WaveMap = std::map<std::string, std::shared_ptr<const Wave>>;
bool ReadBank(const uint8_t* data, size_t size, WaveMap& out, std::string& error);

}  // namespace platform::fmod
