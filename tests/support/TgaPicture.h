// 32-bit Targa pictures for tests, from a colour function (0xAARRGGBB at x, y; row 0 on top).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/image/ImageWriters.h"

inline std::vector<uint8_t> TgaPicture(uint16_t width, uint16_t height, const std::function<uint32_t(int, int)>& colour) {
  imagewriter::TgaFile f;
  f.width = width;
  f.height = height;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  }
  return imagewriter::WriteTga(f);
}
