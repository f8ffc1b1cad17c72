// Truevision TGA files (types 1, 2, 3, 9, 10, 11) to NiPixelData; layout in
// NiImageFileFormats.h. The 2D layer and the interface also use it directly.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiImageReader.h"

// Output formats follow the pixel depth: colour-mapped 4 and 8 bits give PAL4(A) and
// PAL8(A) with the map as palette (padded with opaque black to 16 or 256 entries), 15 and 16
// bits index the map into RGB24 (RGBA32 for 32-bit entries), 24 and 32 bits stay direct
// colour; other images give RGB24, or RGBA32 at 32 bits.
class NiImageReaderTGA : public NiImageReader {
public:
  NiImageReaderTGA();
  ~NiImageReaderTGA() override;

  // ".tga" and ".targa".
  bool CanReadFile(const char* extension) const override;
  // One level, one face.
  NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) override;
  // Mipmapped false, one face.
  bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces) override;

  using RowConverter = void (*)(const NiImageReaderTGA& reader, const uint8_t* source, uint8_t* dest);

protected:
  // Fills the row buffer with one row of run-length packets; the packet state carries over
  // from row to row. False on a short read.
  bool ReadRunLengthRow(NiBinaryStream& stream);
  // The colour map into the entries; a map of an entry size the reader cannot build is
  // skipped for a direct-colour image and refused for a colour-mapped one.
  bool ReadColourMap(NiBinaryStream& stream);
  bool GrowRowBuffer(uint32_t bytes);

private:
  friend struct NiTgaRowConverters;

  // Header fields as read.
  uint8_t m_ucIdLength = 0;
  uint8_t m_ucColourMapType = 0;
  uint8_t m_ucImageType = 0;
  uint16_t m_usFirstEntry = 0;
  uint16_t m_usColourMapLength = 0;
  uint8_t m_ucEntrySize = 0;
  uint16_t m_usXOrigin = 0;
  uint16_t m_usYOrigin = 0;
  uint16_t m_usWidth = 0;
  uint16_t m_usHeight = 0;
  uint8_t m_ucPixelDepth = 0;
  uint8_t m_ucDescriptor = 0;

  uint8_t m_ucBytesPerPixel = 0;  // 0 for 4-bit pixels
  bool m_bAlpha = false;
  bool m_bColourMapped = false;
  bool m_bBottomUp = true;
  bool m_bRunLength = false;
  NiPixelFormatDesc m_kFormat;

  uint8_t* m_pucRow = nullptr;
  uint32_t m_uiRowCapacity = 0;
  NiPalette::Entry* m_pkEntries = nullptr;  // R, G, B, A
  uint32_t m_uiEntryCapacity = 0;
  RowConverter m_pfnConvert = nullptr;

  uint32_t m_uiPacketLeft = 0;
  bool m_bPacketIsRun = false;
  uint8_t m_aucRunValue[4] = {};
};
