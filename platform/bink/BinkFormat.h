// The video container the Bink stand-in plays: a 24-byte little-endian header (magic "GEBV",
// width, height, frame count, frame rate, rate divisor) followed by the frames, each width x
// height 32-bit pixels (0xAARRGGBB words, rows top-down).
#pragma once
#include <cstdint>

namespace bink_format {

inline constexpr uint32_t kMagic = 0x56424547u;  // "GEBV"
inline constexpr uint32_t kHeaderSize = 24;
// Larger sides are refused at open: no texture of the video window can take them.
inline constexpr uint32_t kMaxSide = 4096;

// Bytes of one frame; 64-bit so that no header can wrap it.
inline uint64_t FrameBytes(uint32_t width, uint32_t height) { return uint64_t(width) * height * 4u; }

}  // namespace bink_format
