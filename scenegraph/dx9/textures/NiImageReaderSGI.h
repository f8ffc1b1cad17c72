// Silicon Graphics image files (.sgi, .rgb, .rgba, .int, .inta), verbatim or run-length,
// 1 to 4 channels of 1 or 2 bytes, to RGB24 (1 or 3 channels) or RGBA32 (2 or 4).
// Layout in NiImageFileFormats.h.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiImageReader.h"

class NiImageReaderSGI : public NiImageReader {
public:
  NiImageReaderSGI();

  bool CanReadFile(const char* extension) const override;
  // One level, one face. Values of 2 bytes keep their high byte.
  NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) override;
  // Mipmapped false, one face.
  bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces) override;

private:
  // One coded row from `source` (its `bytes` bytes) into every pixel-stride byte of `dest`.
  void DecodeRunLengthRow(const uint8_t* source, uint64_t bytes, uint8_t* dest, uint32_t stride) const;

  uint16_t m_usWidth = 0;
  uint16_t m_usHeight = 0;
  uint16_t m_usChannels = 0;
  uint8_t m_ucBytesPerValue = 1;
  bool m_bRunLength = false;
  NiPixelFormatDesc m_kFormat;
};
