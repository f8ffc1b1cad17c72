// Uncompressed Windows bitmaps of 4, 8, 24 and 32 bits to NiPixelData: PAL8 with a
// 256-entry palette, RGB24 or RGBA32. Layout in NiImageFileFormats.h.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiImageReader.h"

class NiImageReaderBMP : public NiImageReader {
public:
  NiImageReaderBMP();
  ~NiImageReaderBMP() override;

  // ".bmp".
  bool CanReadFile(const char* extension) const override;
  // One level, one face.
  NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) override;
  // Reports mipmapped true (though files hold one level) and one face.
  bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces) override;

private:
  bool GrowScratch(uint32_t bytes);

  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  NiPixelFormatDesc m_kFormat;
  uint16_t m_usBitCount = 0;
  uint32_t m_uiColours = 0;
  uint32_t m_uiPixelOffset = 0;
  bool m_bBottomUp = true;
  uint8_t* m_pucScratch = nullptr;
  uint32_t m_uiScratchCapacity = 0;
};
