// DirectDraw Surface files to NiPixelData: DXT1/3/5 blocks and float images as stored,
// 16-, 24- and 32-bit mask-described colour as RGB24 or RGBA32; mipmap chains and cube
// maps. Layout in NiImageFileFormats.h.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiImageReader.h"

class NiImageReaderDDS : public NiImageReader {
public:
  NiImageReaderDDS();

  // ".dds".
  bool CanReadFile(const char* extension) const override;
  // The header's levels and faces; `reuse` must match those too.
  NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) override;
  // Mipmapped when the file carries a chain of more than one level; 6 faces for a cube map.
  bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces) override;

  // The file's pixel format for a bit count and masks: colour with alpha when the alpha mask
  // is set, one channel per non-zero mask from the lowest bits up.
  static NiPixelFormatDesc FormatFromMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                                           uint32_t alpha);

private:
  bool ConvertLevel(NiBinaryStream& stream, uint8_t* dest, uint32_t width, uint32_t height);

  uint32_t m_uiHeight = 0;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiLevels = 1;
  NiPixelFormatDesc m_kFileFormat;
  NiPixelFormatDesc m_kOutputFormat;
  uint32_t m_uiFaces = 1;
  uint32_t m_uiBitCount = 0;
  uint32_t m_auiMasks[4] = {};  // red, green, blue, alpha
};
