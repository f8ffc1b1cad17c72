// The footprint atlas "footmark.dds" of the effect folder: 8 x 8 cells of kCell texels (A8R8G8B8,
// one level), each holding a sole (an ellipse a third of the cell wide and three quarters of it
// high) in kInk at alpha kAlpha, clear black around it.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/image/ImageWriters.h"

namespace samplefootprints {

constexpr uint32_t kCell = 32;
constexpr uint32_t kCells = 8;  // per side
constexpr uint8_t kInk[3] = {58, 40, 26};
constexpr uint8_t kAlpha = 230;

// Whether texel (x, y) of a cell (0 to kCell - 1) lies on the sole.
inline bool OnSole(uint32_t x, uint32_t y) {
  const float half = float(kCell) / 2.0f;
  const float dx = (float(x) + 0.5f - half) / (float(kCell) / 6.0f);
  const float dy = (float(y) + 0.5f - half) / (float(kCell) * 3.0f / 8.0f);
  return dx * dx + dy * dy <= 1.0f;
}

inline std::vector<uint8_t> AtlasDds() {
  constexpr uint32_t kSide = kCells * kCell;
  imagewriter::DdsFile dds =
      imagewriter::DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, kSide, kSide);
  dds.data.assign(size_t(kSide) * kSide * 4, 0);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      if (!OnSole(x % kCell, y % kCell)) continue;
      uint8_t* p = dds.data.data() + (size_t(y) * kSide + x) * 4;  // B, G, R, A
      p[0] = kInk[2], p[1] = kInk[1], p[2] = kInk[0], p[3] = kAlpha;
    }
  return imagewriter::WriteDds(dds);
}

}  // namespace samplefootprints
