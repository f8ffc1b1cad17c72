// Copies the levels of one NiPixelData into another of a different pixel format: a routine
// picked by source and destination format runs once per face and level. Compressed
// destinations are never produced; DXT sources are decoded before they get here.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiPixelData.h"

// Where the red, green, blue and alpha values lie in one pixel. Bump formats put du in the
// red slot, dv in the green slot and luminance in the alpha slot.
struct NiPixelChannelMasks {
  enum Slot : uint32_t { RED = 0, GREEN = 1, BLUE = 2, ALPHA = 3 };
  uint32_t m_auiMask[4] = {};
  uint8_t m_aucShift[4] = {};
  uint8_t m_aucLoss[4] = {8, 8, 8, 8};  // 8 minus the channel's bits; 8 when absent

  static NiPixelChannelMasks FromFormat(const NiPixelFormatDesc& format);

  // ((v & mask) >> shift) << loss, kept to 8 bits.
  uint8_t Read(uint32_t slot, uint32_t value) const {
    return uint8_t(((value & m_auiMask[slot]) >> m_aucShift[slot]) << m_aucLoss[slot]);
  }
  uint32_t Write(uint32_t slot, uint8_t value) const {
    return (uint32_t(value >> m_aucLoss[slot]) << m_aucShift[slot]) & m_auiMask[slot];
  }
};

class NiPixelFormatConverter {
public:
  // One face's level: width, height, destination bytes and start, source palette (null
  // for direct colour), destination masks, source start and bytes, source masks. A
  // routine never reads or writes past either byte count.
  using Routine = void (*)(uint32_t width, uint32_t height, uint32_t destBytes, uint8_t* dest,
                           const NiPalette* palette, const NiPixelChannelMasks& destMasks, const uint8_t* source,
                           uint32_t sourceBytes, const NiPixelChannelMasks& sourceMasks);

  // Level `level` of every face, or every level of dest for -1. False for mismatched sizes,
  // faces or levels, a compressed destination, a 24-bit destination that is not R, G, B or
  // B, G, R in bytes, a palettised source without palette, and pairs without a routine.
  static bool Convert(NiPixelData& dest, const NiPixelData& source, int32_t level);

  // The routine for a pair, null when there is none (palette copies are not routines).
  static Routine Find(const NiPixelFormatDesc& source, const NiPixelFormatDesc& dest);
};
