// Writes the video container the Bink stand-in plays (platform/bink/BinkFormat.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace binkwriter {

struct Video {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frameRate = 30;
  uint32_t frameRateDiv = 1;
  // Each frame width x height words of 0xAARRGGBB, rows top-down; short frames are padded
  // with 0, long ones cut.
  std::vector<std::vector<uint32_t>> frames;
};

std::vector<uint8_t> Build(const Video& video);
// Written to a temporary name, then renamed; false when it cannot be written.
bool WriteFile(const Video& video, const std::string& path);
// A frame of one colour with its index in the top-left pixel (blue byte), so tests can tell
// frames apart.
std::vector<uint32_t> PatternFrame(uint32_t width, uint32_t height, uint32_t colour, uint32_t index);

}  // namespace binkwriter
