// DXT1, DXT3 and DXT5 (BC1-BC3) blocks to RGBA32 pixel data. Endpoints widen 5-6-5 by
// zero-filling the low bits, and DXT1's transparent colour keeps the endpoints' average.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiPixelData.h"

class NiDXTDecoder {
public:
  NiDXTDecoder();

  // New RGBA32 pixel data with the source's level-0 size, levels and faces; null when the
  // source is not DXT1, DXT3 or DXT5, or a level holds fewer blocks than its size needs.
  // Each call keeps its own position and pitch, so decodes may run at once.
  NiPixelData* Decompress(const NiPixelData& source) const;

  // One 4 x 4 block of the source kind to 16 RGBA pixels, row by row.
  void DecodeBlock(int32_t kind, const uint8_t* block, uint8_t* rgba) const;

private:
  // Alphas of a DXT3 byte: low nibble (first pixel) and high nibble, each v x 17.
  uint8_t m_aucAlpha4[256][2];
};
