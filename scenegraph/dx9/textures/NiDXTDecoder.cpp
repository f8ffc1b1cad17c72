/*
 * Expands DXT blocks into RGBA bytes. Decompress checks the source, allocates the result, confirms
 * that each level holds enough blocks, and then passes the blocks in row order to DecodeBlock. For
 * DXT3 and DXT5 the first eight bytes of a block are alpha and the last eight colour, and the two
 * steps fill different bytes of the same 64-byte pixel buffer. After construction the nibble table
 * is only read.
 */
#include "scenegraph/dx9/textures/NiDXTDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

struct DxtColour {
  uint8_t r, g, b, a;
};

// White, 0xFFFF, becomes 248, 252, 248, as the low bits stay zero.
DxtColour DxtEndpoint(uint32_t c) {
  return DxtColour{uint8_t((c >> 8) & 0xF8), uint8_t((c >> 3) & 0xFC), uint8_t((c << 3) & 0xF8), 255};
}

DxtColour DxtBlend(const DxtColour& a, uint32_t wa, const DxtColour& b, uint32_t wb, uint32_t divisor) {
  return DxtColour{uint8_t((wa * a.r + wb * b.r) / divisor), uint8_t((wa * a.g + wb * b.g) / divisor),
                   uint8_t((wa * a.b + wb * b.b) / divisor), 255};
}

// Colour block (8 bytes: c0, c1, four index bytes). DXT1 has a one-bit-alpha mode and writes
// alpha; the four-colour routine of DXT3 and DXT5 writes R, G, B only.
void DxtColourBlock(const uint8_t* block, uint8_t* rgba, bool oneBitAlpha) {
  const uint32_t c0 = uint32_t(block[0] | block[1] << 8);
  const uint32_t c1 = uint32_t(block[2] | block[3] << 8);
  DxtColour colours[4] = {DxtEndpoint(c0), DxtEndpoint(c1)};
  // In DXT1 the order of the endpoints selects the mode: c0 above c1 gives two blends at thirds,
  // otherwise one midpoint and a transparent entry. DXT3 and DXT5 use the thirds whatever the
  // order.
  if (!oneBitAlpha || c0 > c1) {
    colours[2] = DxtBlend(colours[0], 2, colours[1], 1, 3);
    colours[3] = DxtBlend(colours[0], 1, colours[1], 2, 3);
  } else {
    colours[2] = DxtBlend(colours[0], 1, colours[1], 1, 2);
    colours[3] = colours[2];
    colours[3].a = 0;
  }
  for (uint32_t y = 0; y < 4; ++y) {
    const uint32_t row = block[4 + y];
    for (uint32_t x = 0; x < 4; ++x) {
      // Two bits for each pixel, the leftmost in the lowest: 0xE4 selects entries 0, 1, 2, 3.
      const DxtColour& c = colours[(row >> (2 * x)) & 3];
      uint8_t* p = rgba + 4 * (4 * y + x);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (oneBitAlpha) p[3] = c.a;
    }
  }
}

void DxtInterpolatedAlpha(const uint8_t* block, uint8_t* rgba) {
  const uint32_t a0 = block[0];
  const uint32_t a1 = block[1];
  uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
  // With a0 above a1 the six entries between run in sevenths: 255 and 0 give 218 for entry 2 and
  // 36 for entry 7. Otherwise four entries run in fifths, so 0 and 255 give 51, 102, 153 and 204,
  // and the last two are fixed at 0 and 255.
  if (a0 > a1) {
    for (uint32_t i = 1; i <= 6; ++i) alphas[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (uint32_t i = 1; i <= 4; ++i) alphas[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
    alphas[6] = 0;
    alphas[7] = 255;
  }
  // Two 24-bit groups of eight 3-bit indices, pixel 0 in the lowest bits.
  for (uint32_t group = 0; group < 2; ++group) {
    const uint8_t* g = block + 2 + 3 * group;
    const uint32_t bits = uint32_t(g[0]) | uint32_t(g[1]) << 8 | uint32_t(g[2]) << 16;
    for (uint32_t i = 0; i < 8; ++i) rgba[4 * (8 * group + i) + 3] = alphas[(bits >> (3 * i)) & 7];
  }
}

}  // namespace

NiDXTDecoder::NiDXTDecoder() {
  for (uint32_t b = 0; b < 256; ++b) {
    m_aucAlpha4[b][0] = uint8_t((b & 0x0F) * 17);
    m_aucAlpha4[b][1] = uint8_t((b >> 4) * 17);
  }
}

void NiDXTDecoder::DecodeBlock(int32_t kind, const uint8_t* block, uint8_t* rgba) const {
  switch (kind) {
    case NiPixelFormatDesc::FORMAT_DXT1:
      DxtColourBlock(block, rgba, true);
      break;
    case NiPixelFormatDesc::FORMAT_DXT3:
      for (uint32_t i = 0; i < 8; ++i) {
        rgba[4 * (2 * i) + 3] = m_aucAlpha4[block[i]][0];
        rgba[4 * (2 * i + 1) + 3] = m_aucAlpha4[block[i]][1];
      }
      DxtColourBlock(block + 8, rgba, false);
      break;
    case NiPixelFormatDesc::FORMAT_DXT5:
      DxtInterpolatedAlpha(block, rgba);
      DxtColourBlock(block + 8, rgba, false);
      break;
    // An unknown kind leaves rgba unwritten.
    default:
      break;
  }
}

NiPixelData* NiDXTDecoder::Decompress(const NiPixelData& source) const {
  const int32_t kind = source.GetPixelFormat().GetFormat();
  if (kind != NiPixelFormatDesc::FORMAT_DXT1 && kind != NiPixelFormatDesc::FORMAT_DXT3 &&
      kind != NiPixelFormatDesc::FORMAT_DXT5) {
    return nullptr;
  }
  const uint32_t blockBytes = kind == NiPixelFormatDesc::FORMAT_DXT1 ? 8 : 16;
  const uint32_t levels = source.GetNumMipmapLevels();
  const uint32_t faces = source.GetNumFaces();
  if (source.IsEmpty() || levels == 0) return nullptr;
  auto* out = new NiPixelData(source.GetWidth(0), source.GetHeight(0), NiPixelFormatDesc::RGBA32, levels, faces);
  if (out->IsEmpty()) {
    delete out;
    return nullptr;
  }
  // Every level must have the destination's size and hold all its blocks.
  for (uint32_t level = 0; level < levels; ++level) {
    const uint32_t w = source.GetWidth(level);
    const uint32_t h = source.GetHeight(level);
    // Sizes round up to whole blocks, in 64 bits so that large levels do not overflow. A 5 x 3
    // DXT1 level needs 2 x 1 blocks, 16 bytes.
    const uint64_t need = (uint64_t(w) + 3) / 4 * ((uint64_t(h) + 3) / 4) * blockBytes;
    if (out->GetWidth(level) != w || out->GetHeight(level) != h || source.GetSizeInBytes(level) < need) {
      delete out;
      return nullptr;
    }
  }
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < levels; ++level) {
      const uint32_t w = source.GetWidth(level);
      const uint32_t h = source.GetHeight(level);
      const uint64_t pitch = uint64_t(w) * 4;
      // Blocks of a level follow each other without row padding, so this pointer simply advances
      // through the loops below.
      const uint8_t* block = source.GetPixels(level, face);
      uint8_t* const dest = out->GetPixels(level, face);
      for (uint32_t by = 0; by < h; by += 4) {
        const uint32_t rows = std::min(4u, h - by);
        for (uint32_t bx = 0; bx < w; bx += 4, block += blockBytes) {
          const uint32_t columns = std::min(4u, w - bx);
          // Decoding goes to a local buffer because a block at the right or bottom edge may cover
          // pixels outside the image; a width of 5 copies one column from the second block.
          uint8_t rgba[64];
          DecodeBlock(kind, block, rgba);
          for (uint32_t y = 0; y < rows; ++y) {
            std::memcpy(dest + (by + y) * pitch + uint64_t(bx) * 4, rgba + 16 * y, columns * 4u);
          }
        }
      }
    }
  }
  return out;
}
