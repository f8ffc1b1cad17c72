// The sample server's verification picture: 64 x 32 pixels of paper with the code's four
// characters in ink, each a 5 x 7 glyph drawn twice its size, and a faint ink stroke across it.
// The server sends it as PNG; the form shows it at its own size.
#pragma once
#include <cstdint>
#include <vector>

namespace sampleverify {

inline constexpr uint32_t kWidth = 64, kHeight = 32;
inline constexpr uint32_t kInk = 0x1E3A6Eu, kPaper = 0xF0DCB4u, kStroke = 0xB4A888u;  // 0xRRGGBB
inline constexpr const char* kCode = "MC8Q";
// The glyphs' place: each cell 5 x 7 at scale 2, 4 pixels apart, the row centred.
inline constexpr int kScale = 2, kGlyphW = 5, kGlyphH = 7, kGap = 4;
inline constexpr int kLeft = (int(kWidth) - (4 * kGlyphW * kScale + 3 * kGap)) / 2;
inline constexpr int kTop = (int(kHeight) - kGlyphH * kScale) / 2;

// The rows of M, C, 8 and Q, the top row first, bit 4 the left column.
inline constexpr uint8_t kGlyphs[4][7] = {
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
};

// Whether the picture's pixel (x, y) is a glyph's ink.
inline bool IsInk(int x, int y) {
  const int cell = kGlyphW * kScale + kGap;
  if (x < kLeft || y < kTop) return false;
  const int c = (x - kLeft) / cell, gx = (x - kLeft) % cell / kScale, gy = (y - kTop) / kScale;
  if (c >= 4 || gx >= kGlyphW || gy >= kGlyphH) return false;
  return (kGlyphs[c][gy] >> (kGlyphW - 1 - gx) & 1) != 0;
}

// The picture's colour at (x, y), 0xRRGGBB.
inline uint32_t ColourAt(int x, int y) {
  if (IsInk(x, y)) return kInk;
  // The stroke: a shallow line from the lower left to the upper right.
  if (y == int(kHeight) - 6 - x * (int(kHeight) - 12) / int(kWidth)) return kStroke;
  return kPaper;
}

// Top-down BGR rows.
inline std::vector<uint8_t> Texels() {
  std::vector<uint8_t> out;
  out.reserve(kWidth * kHeight * 3);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t c = ColourAt(int(x), int(y));
      out.push_back(uint8_t(c));
      out.push_back(uint8_t(c >> 8));
      out.push_back(uint8_t(c >> 16));
    }
  return out;
}

}  // namespace sampleverify
