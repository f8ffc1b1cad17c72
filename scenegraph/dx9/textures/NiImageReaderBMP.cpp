/*
 * Turns an uncompressed bitmap stream into a single level of pixel data. ReadHeader checks the two
 * headers and leaves size, bit count, colour count and row order in members, from which ReadFile
 * sizes and unpacks the rows. ReadFile holds the lock across both steps, since another call on the
 * same reader would overwrite those members. ReadHeader locks again inside it, so the lock must
 * let one thread enter twice.
 */
#include "scenegraph/dx9/textures/NiImageReaderBMP.h"

#include <algorithm>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/textures/NiImageFileFormats.h"


namespace {

uint32_t BmpWord(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t BmpDword(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t BmpPadded(uint32_t bytes) { return (bytes + 3u) & ~3u; }

}  // namespace

NiImageReaderBMP::NiImageReaderBMP() : m_kFormat(NiPixelFormatDesc::RGB24) {}

NiImageReaderBMP::~NiImageReaderBMP() { NiMemFree(m_pucScratch); }

bool NiImageReaderBMP::CanReadFile(const char* extension) const { return extension && GbkEqualNoCase(extension, ".bmp"); }

// The old contents are not carried over when the buffer grows. The new block is obtained before
// the old one is freed, so buffer and capacity still match if the allocation fails.
bool NiImageReaderBMP::GrowScratch(uint32_t bytes) {
  if (bytes <= m_uiScratchCapacity) return true;
  auto* grown = static_cast<uint8_t*>(NiMemAlloc(bytes));
  if (!grown) return false;
  NiMemFree(m_pucScratch);
  m_pucScratch = grown;
  m_uiScratchCapacity = bytes;
  return true;
}

bool NiImageReaderBMP::ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height,
                                  NiPixelFormatDesc& format, bool& mipmapped, uint32_t& faces) {
  stream.SetEndianSwap(false);
  faces = 1;
  LockGuard guard(*this);
  uint8_t h[NiBmpFormat::HEADERS_SIZE];
  if (!ReadBytes(stream, h, 2) || BmpWord(h) != NiBmpFormat::MAGIC) return false;
  if (!ReadBytes(stream, h + 2, NiBmpFormat::HEADERS_SIZE - 2)) return false;
  m_uiPixelOffset = BmpDword(h + 10);
  const int32_t fileWidth = int32_t(BmpDword(h + 18));
  const int32_t fileHeight = int32_t(BmpDword(h + 22));
  m_usBitCount = uint16_t(BmpWord(h + 28));
  const uint32_t compression = BmpDword(h + 30);
  const uint32_t coloursUsed = BmpDword(h + 46);

  switch (m_usBitCount) {
    case 4:
    case 8:
      m_kFormat = NiPixelFormatDesc::PAL8;
      break;
    case 24:
      m_kFormat = NiPixelFormatDesc::RGB24;
      break;
    case 32:
      m_kFormat = NiPixelFormatDesc::RGBA32;
      break;
    default:
      return false;
  }
  if (compression == NiBmpFormat::COMPRESSION_RLE8 || compression == NiBmpFormat::COMPRESSION_RLE4) return false;
  // A negative height means rows stored from the top down: -64 gives 64 rows, top row first.
  // INT32_MIN has no positive counterpart, so it is refused before the negation below.
  if (fileWidth < 0 || fileHeight == INT32_MIN) return false;
  m_uiWidth = uint32_t(fileWidth);
  m_uiHeight = uint32_t(fileHeight < 0 ? -fileHeight : fileHeight);
  m_bBottomUp = fileHeight >= 0;
  if (!IsEdgeAccepted(m_uiWidth) || !IsEdgeAccepted(m_uiHeight)) return false;
  m_uiColours = coloursUsed;
  // A count of 0 stands for the full table: 16 colours at 4 bits, 256 at 8.
  if (m_uiColours == 0 && m_usBitCount != 24 && m_usBitCount != 32) m_uiColours = 1u << m_usBitCount;
  // ReadFile reads the table into a fixed 1024-byte array, which this bound keeps from
  // overflowing.
  if (m_kFormat.IsPalettized() && m_uiColours > NiBmpFormat::MAX_PALETTE_COLOURS) return false;

  width = m_uiWidth;
  height = m_uiHeight;
  format = m_kFormat;
  mipmapped = true;
  return true;
}

NiPixelData* NiImageReaderBMP::ReadFile(NiBinaryStream& stream, NiPixelData* reuse) {
  LockGuard guard(*this);
  uint32_t width = 0, height = 0, faces = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  if (!ReadHeader(stream, width, height, format, mipmapped, faces)) return nullptr;

  const uint64_t tableBytes = uint64_t(m_uiColours) * 4;
  // Bytes between the colour table and the pixels. A negative gap counts as none, and the pixels
  // are then read straight after the table.
  const int64_t gap = int64_t(m_uiPixelOffset) - int64_t(tableBytes) - int64_t(NiBmpFormat::HEADERS_SIZE);
  const uint32_t destRow = width * m_kFormat.GetBitsPerPixel() / 8u;
  // Four-bit rows pack two pixels to a byte: width 5 takes 3 bytes, padded to 4, and becomes 5
  // index bytes. At 24 bits the same width takes 15 bytes, padded to 16.
  const uint32_t fileRow = m_usBitCount == 4 ? BmpPadded((width + 1) / 2) : BmpPadded(destRow);
  if (!HasBytesLeft(stream, tableBytes + uint64_t(std::max<int64_t>(gap, 0)) + uint64_t(fileRow) * height)) {
    return nullptr;
  }

  PixelDataHolder pixels(AcquirePixelData(reuse, width, height, m_kFormat, 1, 1, false), reuse);
  if (!pixels.Get()) return nullptr;
  if (m_kFormat.IsPalettized()) {
    uint8_t table[NiBmpFormat::MAX_PALETTE_COLOURS * 4];
    if (!ReadBytes(stream, table, tableBytes)) return nullptr;
    // Entries past the colour count are opaque black.
    NiPalette::Entry entries[NiBmpFormat::MAX_PALETTE_COLOURS];
    for (uint32_t i = 0; i < NiBmpFormat::MAX_PALETTE_COLOURS; ++i) {
      const uint8_t* e = table + 4 * i;
      entries[i] = i < m_uiColours ? NiPalette::Entry{e[2], e[1], e[0], 255} : NiPalette::Entry{0, 0, 0, 255};
    }
    pixels->SetPalette(new NiPalette(false, NiBmpFormat::MAX_PALETTE_COLOURS, entries));
  } else if (!SkipBytes(stream, tableBytes)) {
    return nullptr;
  }
  if (gap > 0 && !SkipBytes(stream, uint64_t(gap))) return nullptr;

  uint8_t* const top = pixels->GetPixels(0, 0);
  // Top-down rows without padding need just one read. The 4-bit test has to stay: at width 4 both
  // row sizes are 4, yet the file row holds nibbles, not index bytes.
  if (!m_bBottomUp && m_usBitCount != 4 && fileRow == destRow) {
    if (!ReadBytes(stream, top, uint64_t(fileRow) * height)) return nullptr;
  } else {
    if (!GrowScratch(fileRow)) return nullptr;
    for (uint32_t row = 0; row < height; ++row) {
      uint8_t* dest = top + uint64_t(m_bBottomUp ? height - 1 - row : row) * destRow;
      if (m_usBitCount == 4) {
        if (!ReadBytes(stream, m_pucScratch, fileRow)) return nullptr;
        // High nibble first; only `width` indices belong to the row.
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t b = m_pucScratch[x / 2];
          dest[x] = uint8_t((x & 1) ? (b & 0x0F) : (b >> 4));
        }
      } else if (!ReadBytes(stream, dest, destRow) || !ReadBytes(stream, m_pucScratch, fileRow - destRow)) {
        return nullptr;
      }
    }
  }
  // The file stores blue first and the output wants red first. Palette entries were already
  // reordered when they were built.
  if (m_usBitCount == 24 || m_usBitCount == 32) {
    const uint32_t step = m_usBitCount / 8u;
    uint8_t* p = top;
    for (uint64_t i = 0, n = uint64_t(width) * height; i < n; ++i, p += step) std::swap(p[0], p[2]);
  }
  return pixels.Release();
}
