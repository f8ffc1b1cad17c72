// Writes DDS files for tests (the client only reads them, through D3DX): one format, a 2D, cube or
// volume image with its mip levels, texels given face by face and level by level.
#pragma once
#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Formats.h"

struct DdsFile {
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  uint32_t width = 1, height = 1, depth = 1, levels = 1;
  bool cube = false;
  bool volume = false;
  std::vector<uint8_t> texels;  // faces x levels, each level's rows packed (rows of 4x4 blocks for DXT)
};

// Bytes the levels of one face take.
inline size_t DdsFaceBytes(const DdsFile& f) {
  size_t total = 0;
  for (uint32_t level = 0; level < f.levels; ++level) {
    platform::d3d9::SurfaceLayout layout;
    uint32_t w = platform::d3d9::LevelExtent(f.width, level), h = platform::d3d9::LevelExtent(f.height, level);
    if (!platform::d3d9::LayoutSurface(f.format, w, h, 1, layout)) return 0;
    total += layout.bytes * platform::d3d9::LevelExtent(f.volume ? f.depth : 1, level);
  }
  return total;
}

// Texels of every face and level with a byte pattern, for files whose contents only need to survive.
inline void FillDdsPattern(DdsFile& f) {
  f.texels.resize(DdsFaceBytes(f) * (f.cube ? 6 : 1));
  for (size_t i = 0; i < f.texels.size(); ++i) f.texels[i] = static_cast<uint8_t>(i * 7 + 3);
}

inline std::string WriteDds(const DdsFile& f) {
  std::string out = "DDS ";
  auto word = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
  };
  struct Masks {
    D3DFORMAT format;
    uint32_t flags, bits, r, g, b, a;
  };
  static const Masks kMasks[] = {
      {D3DFMT_A8R8G8B8, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {D3DFMT_X8R8G8B8, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0},
      {D3DFMT_R8G8B8, 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0},
      {D3DFMT_R5G6B5, 0x40, 16, 0xF800, 0x7E0, 0x1F, 0},
      {D3DFMT_A1R5G5B5, 0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {D3DFMT_A4R4G4B4, 0x41, 16, 0xF00, 0xF0, 0xF, 0xF000},
      {D3DFMT_L8, 0x20000, 8, 0xFF, 0, 0, 0},
      {D3DFMT_A8L8, 0x20001, 16, 0xFF, 0, 0, 0xFF00},
      {D3DFMT_A8, 0x2, 8, 0, 0, 0, 0xFF},
      {D3DFMT_V8U8, 0x80000, 16, 0xFF, 0xFF00, 0, 0},
  };
  uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
  if (f.levels > 1) flags |= 0x20000;
  if (f.volume) flags |= 0x800000;
  word(124);
  word(flags);
  word(f.height);
  word(f.width);
  word(0);  // pitch or linear size: not read
  word(f.volume ? f.depth : 0);
  word(f.levels);
  for (int i = 0; i < 11; ++i) word(0);
  const Masks* masks = nullptr;
  for (const Masks& m : kMasks)
    if (m.format == f.format) masks = &m;
  word(32);
  if (masks) {
    word(masks->flags);
    word(0);
    word(masks->bits);
    word(masks->r);
    word(masks->g);
    word(masks->b);
    word(masks->a);
  } else {  // DXT and the formats written by number
    word(0x4);
    word(f.format);
    for (int i = 0; i < 5; ++i) word(0);
  }
  word(0x1000 | (f.levels > 1 ? 0x400008u : 0u) | (f.cube || f.volume ? 0x8u : 0u));
  word(f.cube ? 0x200u | 0xFC00u : f.volume ? 0x200000u : 0u);
  word(0);
  word(0);
  word(0);
  out.append(reinterpret_cast<const char*>(f.texels.data()), f.texels.size());
  return out;
}
