// Writes a chunk's "TRR4" terrain record: geometry (289 heights, two weight blocks,
// holes), layers, flags, blend map and two-tile map; every count can be made wrong on purpose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/map/GmcfWriter.h"

namespace trrwrite {

using gmcfwrite::Bytes;

struct Trr {
  uint32_t column = 0, row = 0, third = 0;
  uint32_t vertices = 289;
  // The 289 heights written when given (otherwise vertex i has height i).
  std::vector<float> heights;
  // 1: no hole list; anything else is followed by the count and the cells.
  uint32_t holeMarker = 1;
  std::vector<uint8_t> holes;
  // The hole count written (the size of holes when left at -1).
  int64_t holeCount = -1;
  std::vector<std::string> layers{"defalut.dds", "defalut.dds"};
  int64_t layerCount = -1;  // written instead of the size when set
  uint8_t flags = 0;
  uint32_t blendWidth = 2, blendHeight = 2;
  int64_t blendBytes = -1;  // written instead of width x height x 4 when set
  std::vector<uint8_t> blend;  // the blend map's bytes when given (otherwise counting bytes)
  uint32_t blendMode = 0;
  uint32_t tileWidth = 4, tileHeight = 4;

  // Height of vertex i is i unless heights are given; weight byte j of block b is (j + 16 b) & 0xFF; blend and tile bytes
  // count up from 0x10 and 0x80.
  Bytes Payload() const {
    Bytes b;
    b.U32(column).U32(row).U32(third).U32(vertices);
    for (size_t i = 0; i < 289; ++i) b.F32(heights.size() == 289 ? heights[i] : float(i));
    for (uint32_t block = 0; block < 2; ++block)
      for (uint64_t j = 0; j < uint64_t(vertices) * 4; ++j) b.data.push_back(uint8_t(j + 16 * block));
    b.U32(holeMarker);
    if (holeMarker != 1) {
      b.U32(holeCount < 0 ? uint32_t(holes.size()) : uint32_t(holeCount));
      b.Raw(holes);
    }
    b.U32(layerCount < 0 ? uint32_t(layers.size()) : uint32_t(layerCount));
    for (const std::string& name : layers) b.Text(name, 128);
    b.data.push_back(flags);
    b.U32(7).U32(9);
    b.U32(blendWidth).U32(blendHeight);
    const uint64_t blend = !this->blend.empty() ? 0 : blendBytes < 0 ? uint64_t(blendWidth) * blendHeight * 4 : uint64_t(blendBytes);
    if (!this->blend.empty()) b.Raw(this->blend);
    else
      for (uint64_t j = 0; j < blend; ++j) b.data.push_back(uint8_t(0x10 + j));
    b.U32(blendMode);
    b.U32(tileWidth).U32(tileHeight);
    for (uint64_t j = 0; j < uint64_t(tileWidth) * tileHeight / 2; ++j) b.data.push_back(uint8_t(0x80 + j));
    return b;
  }
};

}  // namespace trrwrite
