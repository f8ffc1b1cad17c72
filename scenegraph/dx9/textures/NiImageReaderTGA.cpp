/*
 * Turns a TGA stream into one level of pixels, a row at a time. ReadHeader stores the header
 * fields, picks the output format together with the matching row converter, and leaves the stream
 * at the colour map. ReadFile then reads the map, checks that enough data remains, and for each
 * row fills the row buffer (raw or through ReadRunLengthRow) and passes it to the converter. The
 * row buffer, the map entries and the packet state live in the reader and are reused from image to
 * image, so ReadFile holds the lock from start to end.
 */
#include "scenegraph/dx9/textures/NiImageReaderTGA.h"

#include <algorithm>
#include <cstring>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/textures/NiImageFileFormats.h"


namespace {

// MapEntry returns this by reference, so it has to outlive the call.
const NiPalette::Entry kTgaOutsideMap = {0, 0, 0, 255};

// Low byte first, put together from bytes so that neither host byte order nor alignment matters.
uint16_t TgaWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A 16-bit A-R5-G5-B5 value as R, G, B bytes (low bits zero).
void TgaExpand555(uint8_t lo, uint8_t hi, uint8_t* rgb) {
  // The high byte is A RRRRR GG and the low byte GGG BBBBB, so green is joined from two bits of
  // `hi` and three of `lo`. The alpha bit is dropped. The value 0x7FFF gives 248, 248, 248 and not
  // 255, since the five bits are shifted up without filling the low three.
  rgb[0] = uint8_t((hi << 1) & 0xF8);
  rgb[1] = uint8_t((hi << 6) | ((lo >> 2) & 0x38));
  rgb[2] = uint8_t(lo << 3);
}

// n copies of an N-byte pixel.
template <uint32_t N>
uint8_t* TgaFillRun(uint8_t* out, const uint8_t* value, uint32_t n) {
  // N is a template argument so that the copy has a fixed size; the returned pointer is where the
  // next packet continues.
  for (uint32_t i = 0; i < n; ++i, out += N) std::memcpy(out, value, N);
  return out;
}

}  // namespace

// Row converters: one file row in the row buffer to one destination row.
struct NiTgaRowConverters {
  static void Index4(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    // Each packed index loses the first entry index on its own.
    const uint32_t first = r.m_usFirstEntry & 0x0F;
    for (uint32_t i = 0, n = r.m_usWidth / 2u; i < n; ++i) {
      // The map is stored from entry 0, so indices are rebased by the first entry index.
      // Subtracting from the whole byte would let the low nibble borrow from the high one: with
      // first 1, the byte 0x30 must become 0x2F, not 0x1F.
      const uint32_t hi = ((s[i] >> 4) - first) & 0x0F;
      const uint32_t lo = ((s[i] & 0x0F) - first) & 0x0F;
      d[i] = uint8_t(hi << 4 | lo);
    }
  }
  static void Index8(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    const uint8_t first = uint8_t(r.m_usFirstEntry);
    // Wraps modulo 256. With first 16, pixel 20 becomes entry 4 and pixel 10 becomes 250, which
    // the padded palette still covers.
    for (uint32_t i = 0; i < r.m_usWidth; ++i) d[i] = uint8_t(s[i] - first);
  }
  static void Grey(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
  }
  static void Colour555(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, s += 2, d += 3) TgaExpand555(s[0], s[1], d);
  }
  static const NiPalette::Entry& MapEntry(const NiImageReaderTGA& r, const uint8_t* s) {
    // Signed, so that an index below the first entry turns negative and is caught. With first 100
    // and length 50, the value 120 gives entry 20, while 90 (-10) and 160 (60) both give opaque
    // black.
    const int32_t index = int32_t(TgaWord(s)) - int32_t(r.m_usFirstEntry);
    if (index < 0 || index >= int32_t(r.m_usColourMapLength)) return kTgaOutsideMap;
    return r.m_pkEntries[index];
  }
  static void Index16ToRGB(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, s += 2, d += 3) {
      const NiPalette::Entry& e = MapEntry(r, s);
      d[0] = e.r;
      d[1] = e.g;
      d[2] = e.b;
    }
  }
  static void Index16ToRGBA(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, s += 2, d += 4) {
      const NiPalette::Entry& e = MapEntry(r, s);
      d[0] = e.r;
      d[1] = e.g;
      d[2] = e.b;
      d[3] = e.a;
    }
  }
  static void BGRToRGB(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, s += 3, d += 3) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  }
  static void BGRAToRGBA(const NiImageReaderTGA& r, const uint8_t* s, uint8_t* d) {
    for (uint32_t i = 0; i < r.m_usWidth; ++i, s += 4, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = s[3];
    }
  }
};

NiImageReaderTGA::NiImageReaderTGA() : m_kFormat(NiPixelFormatDesc::RGB24) {}

NiImageReaderTGA::~NiImageReaderTGA() {
  NiMemFree(m_pucRow);
  NiMemFree(m_pkEntries);
}

bool NiImageReaderTGA::CanReadFile(const char* extension) const {
  return extension && (GbkEqualNoCase(extension, ".tga") || GbkEqualNoCase(extension, ".targa"));
}

bool NiImageReaderTGA::ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height,
                                  NiPixelFormatDesc& format, bool& mipmapped, uint32_t& faces) {
  stream.SetEndianSwap(false);
  faces = 1;
  LockGuard guard(*this);
  uint8_t h[NiTgaFormat::HEADER_SIZE];
  if (!ReadBytes(stream, h, NiTgaFormat::HEADER_SIZE)) return false;
  m_ucIdLength = h[0];
  m_ucColourMapType = h[1];
  m_ucImageType = h[2];
  m_usFirstEntry = TgaWord(h + 3);
  m_usColourMapLength = TgaWord(h + 5);
  m_ucEntrySize = h[7];
  m_usXOrigin = TgaWord(h + 8);
  m_usYOrigin = TgaWord(h + 10);
  m_usWidth = TgaWord(h + 12);
  m_usHeight = TgaWord(h + 14);
  m_ucPixelDepth = h[16];
  m_ucDescriptor = h[17];
  // The image ID sits between the header and the colour map; skipping it leaves the stream where
  // ReadFile expects the map or the pixels.
  if (m_ucIdLength && !SkipBytes(stream, m_ucIdLength)) return false;

  m_bBottomUp = (m_ucDescriptor & NiTgaFormat::DESCRIPTOR_TOP_DOWN) == 0;
  switch (m_ucImageType) {
    case NiTgaFormat::TYPE_COLOUR_MAPPED:
    case NiTgaFormat::TYPE_RLE_COLOUR_MAPPED:
      m_bColourMapped = true;
      break;
    case NiTgaFormat::TYPE_TRUE_COLOUR:
    case NiTgaFormat::TYPE_GREY:
    case NiTgaFormat::TYPE_RLE_TRUE_COLOUR:
    case NiTgaFormat::TYPE_RLE_GREY:
      m_bColourMapped = false;
      break;
    default:
      return false;
  }
  // Relies on the run-length types being numbered from this one up; the switch above has already
  // refused unknown types.
  m_bRunLength = m_ucImageType >= NiTgaFormat::TYPE_RLE_COLOUR_MAPPED;
  if (!IsEdgeAccepted(m_usWidth) || !IsEdgeAccepted(m_usHeight)) return false;
  // For a mapped image alpha comes from the map entries, since its pixels are indices.
  m_bAlpha = (m_bColourMapped ? m_ucEntrySize : m_ucPixelDepth) == 32;

  // The format follows the pixel depth, so that every converter fills its row exactly.
  using C = NiTgaRowConverters;
  switch (m_ucPixelDepth) {
    case 4:
      // Run-length packets count whole-byte pixels, so packed 4-bit data is accepted raw and
      // unmapped 4-bit data not at all. The 0 bytes per pixel below tells ReadFile to use width /
      // 2 as the row size.
      if (!m_bColourMapped || m_bRunLength) return false;
      m_ucBytesPerPixel = 0;
      m_kFormat = m_bAlpha ? NiPixelFormatDesc::PALA4 : NiPixelFormatDesc::PAL4;
      m_pfnConvert = &C::Index4;
      break;
    case 8:
      m_ucBytesPerPixel = 1;
      if (m_bColourMapped) {
        m_kFormat = m_bAlpha ? NiPixelFormatDesc::PALA8 : NiPixelFormatDesc::PAL8;
        m_pfnConvert = &C::Index8;
      } else {
        m_kFormat = NiPixelFormatDesc::RGB24;
        m_pfnConvert = &C::Grey;
      }
      break;
    case 15:
    case 16:
      m_ucBytesPerPixel = 2;
      if (m_bColourMapped && m_bAlpha) {
        m_kFormat = NiPixelFormatDesc::RGBA32;
        m_pfnConvert = &C::Index16ToRGBA;
      } else {
        m_kFormat = NiPixelFormatDesc::RGB24;
        m_pfnConvert = m_bColourMapped ? &C::Index16ToRGB : &C::Colour555;
      }
      break;
    case 24:
      m_ucBytesPerPixel = 3;
      m_kFormat = NiPixelFormatDesc::RGB24;
      m_pfnConvert = &C::BGRToRGB;
      break;
    case 32:
      m_ucBytesPerPixel = 4;
      m_kFormat = NiPixelFormatDesc::RGBA32;
      m_pfnConvert = &C::BGRAToRGBA;
      break;
    default:
      m_pfnConvert = nullptr;
      return false;
  }

  // The reader is used again for other images; a packet left over from the previous one would
  // otherwise spill into the first row of this one.
  m_uiPacketLeft = 0;
  m_bPacketIsRun = false;
  std::memset(m_aucRunValue, 0, sizeof m_aucRunValue);
  width = m_usWidth;
  height = m_usHeight;
  format = m_kFormat;
  mipmapped = false;
  return true;
}

// Grows without keeping the contents, so call it before filling the row. If the allocation fails,
// the old buffer and its capacity stay valid.
bool NiImageReaderTGA::GrowRowBuffer(uint32_t bytes) {
  if (bytes <= m_uiRowCapacity) return true;
  auto* grown = static_cast<uint8_t*>(NiMemAlloc(bytes));
  if (!grown) return false;
  NiMemFree(m_pucRow);
  m_pucRow = grown;
  m_uiRowCapacity = bytes;
  return true;
}

bool NiImageReaderTGA::ReadColourMap(NiBinaryStream& stream) {
  const uint32_t count = m_usColourMapLength;
  uint32_t entryBytes = 0;
  switch (m_ucEntrySize) {
    case 8:
      entryBytes = 1;
      break;
    case 15:
    case 16:
      entryBytes = 2;
      break;
    case 24:
      entryBytes = 3;
      break;
    case 32:
      entryBytes = 4;
      break;
    default:
      // Entries the reader cannot build: a direct-colour image does not need them.
      if (m_bColourMapped) return false;
      // Entry sizes round up to whole bytes: 12 bits take 2 bytes per entry. The skip is needed
      // even though the map is unused, because the pixels come after it.
      return SkipBytes(stream, uint64_t(count) * ((m_ucEntrySize + 7u) / 8u));
  }
  if (count > m_uiEntryCapacity) {
    NiPalette::Entry* grown = NiAlloc<NiPalette::Entry>(count);
    if (!grown) return false;
    NiMemFree(m_pkEntries);
    m_pkEntries = grown;
    m_uiEntryCapacity = count;
  }
  // The row buffer doubles as scratch space for the raw map; at most 65535 entries of 4 bytes, so
  // the 32-bit product cannot overflow.
  if (!GrowRowBuffer(count * entryBytes) || !ReadBytes(stream, m_pucRow, uint64_t(count) * entryBytes)) return false;
  const uint8_t* s = m_pucRow;
  for (uint32_t i = 0; i < count; ++i, s += entryBytes) {
    NiPalette::Entry& e = m_pkEntries[i];
    // Stays 255 unless the entry has a fourth byte.
    e.a = 255;
    switch (entryBytes) {
      case 1:
        e.r = e.g = e.b = s[0];
        break;
      case 2: {
        uint8_t rgb[3];
        TgaExpand555(s[0], s[1], rgb);
        e.r = rgb[0];
        e.g = rgb[1];
        e.b = rgb[2];
        break;
      }
      default:
        e.r = s[2];
        e.g = s[1];
        e.b = s[0];
        if (entryBytes == 4) e.a = s[3];
        break;
    }
  }
  return true;
}

// A packet may cross a row boundary. With width 100, a run of 128 pixels fills row 0 and leaves 28
// in m_uiPacketLeft, which the next call uses before it reads another packet byte. The buffer must
// already hold width times bytes per pixel.
bool NiImageReaderTGA::ReadRunLengthRow(NiBinaryStream& stream) {
  const uint32_t bpp = m_ucBytesPerPixel;
  uint8_t* out = m_pucRow;
  for (uint32_t produced = 0; produced < m_usWidth;) {
    if (m_uiPacketLeft == 0) {
      uint8_t packet = 0;
      if (!ReadBytes(stream, &packet, 1)) return false;
      m_bPacketIsRun = (packet & NiTgaFormat::PACKET_RUN) != 0;
      // The low seven bits store the length less one, so 0 to 127 mean 1 to 128 pixels and no
      // packet is empty; the loop therefore moves forward on every pass.
      m_uiPacketLeft = (packet & 0x7Fu) + 1;
      if (m_bPacketIsRun && !ReadBytes(stream, m_aucRunValue, bpp)) return false;
    }
    const uint32_t n = std::min(m_uiPacketLeft, m_usWidth - produced);
    if (m_bPacketIsRun) {
      switch (bpp) {
        case 1: out = TgaFillRun<1>(out, m_aucRunValue, n); break;
        case 2: out = TgaFillRun<2>(out, m_aucRunValue, n); break;
        case 3: out = TgaFillRun<3>(out, m_aucRunValue, n); break;
        default: out = TgaFillRun<4>(out, m_aucRunValue, n); break;
      }
    } else {
      if (!ReadBytes(stream, out, uint64_t(n) * bpp)) return false;
      out += n * bpp;
    }
    produced += n;
    m_uiPacketLeft -= n;
  }
  return true;
}

NiPixelData* NiImageReaderTGA::ReadFile(NiBinaryStream& stream, NiPixelData* reuse) {
  LockGuard guard(*this);
  uint32_t width = 0, height = 0, faces = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  if (!ReadHeader(stream, width, height, format, mipmapped, faces)) return nullptr;

  const uint32_t fileRow = m_ucBytesPerPixel ? width * m_ucBytesPerPixel : width / 2;
  // A direct-colour image can carry a map too, and it has to be consumed to reach the pixels. A
  // mapped image without one is refused.
  if (m_ucColourMapType) {
    if (uint32_t(m_usFirstEntry) + m_usColourMapLength >= NiTgaFormat::COLOUR_MAP_LIMIT) return nullptr;
    if (!ReadColourMap(stream)) return nullptr;
  } else if (m_bColourMapped) {
    return nullptr;
  }
  // A raw image needs every row; a run-length one at least a packet per 128 pixels.
  const uint64_t pixelCount = uint64_t(width) * height;
  // The smallest packet is one byte plus one pixel. For 256 x 2 at 3 bytes per pixel, 512 pixels
  // need at least 4 packets of 4 bytes, so 16 bytes. Checking first keeps a tiny file with a huge
  // stated size from causing a large allocation.
  const uint64_t least = m_bRunLength ? (pixelCount + NiTgaFormat::PACKET_MAX_PIXELS - 1) / NiTgaFormat::PACKET_MAX_PIXELS * (1u + m_ucBytesPerPixel)
                                      : uint64_t(fileRow) * height;
  if (!HasBytesLeft(stream, least)) return nullptr;

  PixelDataHolder pixels(AcquirePixelData(reuse, width, height, m_kFormat, 1, 1, false), reuse);
  // A 4-bit image of width 1 has a file row of 0 bytes; asking for at least 1 makes sure the
  // buffer exists.
  if (!pixels.Get() || !GrowRowBuffer(std::max(fileRow, 1u))) return nullptr;
  if (m_kFormat.IsPalettized()) {
    // Indices past the map show opaque black.
    const uint32_t range = m_ucPixelDepth == 4 ? 16 : 256;
    // Covers each index the pixel depth can hold: an 8-bit image with 200 map entries gets black
    // in 200 to 255. A longer map keeps its full length.
    const uint32_t count = std::max<uint32_t>(m_usColourMapLength, range);
    NiPalette::Entry* entries = NiAlloc<NiPalette::Entry>(count);
    if (!entries) return nullptr;
    for (uint32_t i = 0; i < count; ++i) entries[i] = i < m_usColourMapLength ? m_pkEntries[i] : kTgaOutsideMap;
    pixels->SetPalette(new NiPalette(m_bAlpha, count, entries));
    NiMemFree(entries);
  }

  uint32_t stride = width * pixels->GetPixelStride();
  // Packed 4-bit formats have no whole-byte pixel stride, so the row size is taken as two pixels
  // per byte.
  if (stride == 0) stride = width / 2;
  uint8_t* const top = pixels->GetPixels(0, 0);
  for (uint32_t row = 0; row < height; ++row) {
    const bool filled = m_bRunLength ? ReadRunLengthRow(stream) : ReadBytes(stream, m_pucRow, fileRow);
    // A short read fails the whole image, though rows already converted may have been written into
    // a reused buffer.
    if (!filled) return nullptr;
    // Rows are read in file order and placed by target: in a bottom-up image of height 4, the
    // first row read goes to row 3.
    const uint32_t target = m_bBottomUp ? height - 1 - row : row;
    m_pfnConvert(*this, m_pucRow, top + uint64_t(target) * stride);
  }
  return pixels.Release();
}
