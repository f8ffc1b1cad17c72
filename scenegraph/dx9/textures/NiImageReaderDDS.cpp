/*
 * Reads DDS textures, flat or cube, with their mip chains. ReadHeader validates the header and
 * settles two formats: the one the file stores and the one handed out. ReadFile copies each level
 * unchanged when the two are equal; otherwise ConvertLevel expands the pixels to RGB24 or RGBA32
 * through the channel masks. Formats, masks, level count and face count pass between these methods
 * in members, so ReadFile keeps the lock from the header to the last level, and ReadHeader takes
 * it a second time within.
 */
#include "scenegraph/dx9/textures/NiImageReaderDDS.h"

#include <algorithm>
#include <bit>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/textures/NiImageFileFormats.h"


namespace {

// Header words after the magic.
enum DdsWord : uint32_t {
  // Word n lies at byte 4 + 4n of the file, so W_PF_FLAGS is at byte 80. The 31 words make up the
  // 124 header bytes.
  W_SIZE = 0,
  W_FLAGS = 1,
  W_HEIGHT = 2,
  W_WIDTH = 3,
  W_DEPTH = 5,
  W_MIPMAPS = 6,
  W_PF_FLAGS = 19,
  W_FOUR_CC = 20,
  W_BIT_COUNT = 21,
  // The green and blue masks are words 23 and 24; ReadHeader reaches them as W_RED + i.
  W_RED = 22,
  W_ALPHA = 25,
  W_CAPS1 = 26,
  W_CAPS2 = 27,
  W_COUNT = 31,
};

// Bytes of one stored level.
uint64_t DdsLevelBytes(const NiPixelFormatDesc& format, uint32_t width, uint32_t height) {
  if (format.IsCompressed()) {
    // Partial blocks count as whole ones: 5x5 pixels take 2x2 blocks, 32 bytes in DXT1 and 64 in
    // the other DXT formats.
    const uint64_t blocks = (uint64_t(width) + 3) / 4 * ((uint64_t(height) + 3) / 4);
    return blocks * (format.GetFormat() == NiPixelFormatDesc::FORMAT_DXT1 ? 8 : 16);
  }
  return uint64_t(format.GetBitsPerPixel() / 8u) * width * height;
}

// One channel cut out of a pixel value by its mask and widened to 8 bits by repeating its
// bit pattern; a channel without bits gives 0.
struct DdsChannel {
  uint32_t mask = 0;
  uint32_t shift = 0;
  uint32_t bits = 0;

  explicit DdsChannel(uint32_t m) : mask(m) {
    // A zero mask would give a shift of 32, which is undefined for a 32-bit value. For 0xF800 the
    // lines below give shift 11 and 5 bits.
    if (m == 0) return;
    shift = uint32_t(std::countr_zero(m));
    bits = 32u - uint32_t(std::countl_zero(m >> shift));
  }
  uint8_t operator()(uint32_t value) const {
    if (bits == 0) return 0;
    uint32_t v = (value & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t wide = 0;
    uint32_t filled = 0;
    // Copies are appended until at least 8 bits are there, then the surplus is cut off. The 5-bit
    // value 10101 becomes 1010110101 and, less its low 2 bits, 10101101. Full scale thus maps to
    // 255 and zero to 0.
    for (; filled < 8; filled += bits) wide = (wide << bits) | v;
    return uint8_t(wide >> (filled - 8));
  }
};

const NiPixelFormatDesc* DdsFormatOfCode(uint32_t code) {
  switch (code) {
    case NiDdsFormat::CODE_DXT1: return &NiPixelFormatDesc::DXT1;
    case NiDdsFormat::CODE_DXT3: return &NiPixelFormatDesc::DXT3;
    case NiDdsFormat::CODE_DXT5: return &NiPixelFormatDesc::DXT5;
    case NiDdsFormat::CODE_R16F: return &NiPixelFormatDesc::R16F;
    case NiDdsFormat::CODE_G16R16F: return &NiPixelFormatDesc::G16R16F;
    case NiDdsFormat::CODE_A16B16G16R16F: return &NiPixelFormatDesc::A16B16G16R16F;
    case NiDdsFormat::CODE_R32F: return &NiPixelFormatDesc::R32F;
    case NiDdsFormat::CODE_G32R32F: return &NiPixelFormatDesc::G32R32F;
    case NiDdsFormat::CODE_A32B32G32R32F: return &NiPixelFormatDesc::A32B32G32R32F;
    default: return nullptr;
  }
}

}  // namespace

NiImageReaderDDS::NiImageReaderDDS() : m_kFileFormat(NiPixelFormatDesc::DXT5), m_kOutputFormat(NiPixelFormatDesc::DXT5) {}

bool NiImageReaderDDS::CanReadFile(const char* extension) const { return extension && GbkEqualNoCase(extension, ".dds"); }

// Lists the channels from the lowest bits up, as they lie in the pixel value: masks F800, 07E0 and
// 001F for red, green and blue give blue 5, green 6, red 5. An empty mask sorts last, because its
// trailing zero count is 32, and gets no channel.
NiPixelFormatDesc NiImageReaderDDS::FormatFromMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                                                    uint32_t alpha) {
  using D = NiPixelFormatDesc;
  struct Cut {
    uint32_t mask;
    int32_t component;
  };
  Cut cuts[4] = {{red, D::COMP_RED}, {green, D::COMP_GREEN}, {blue, D::COMP_BLUE}, {alpha, D::COMP_ALPHA}};
  std::stable_sort(cuts, cuts + 4, [](const Cut& a, const Cut& b) {
    return uint32_t(std::countr_zero(a.mask)) < uint32_t(std::countr_zero(b.mask));
  });
  D::Channel channels[4];
  uint32_t count = 0;
  for (const Cut& c : cuts) {
    if (c.mask == 0) continue;
    channels[count++] = D::Channel{c.component, D::REP_NORM_INT, uint8_t(std::popcount(c.mask)), 0};
  }
  return D(alpha ? D::FORMAT_RGBA : D::FORMAT_RGB, uint8_t(bitCount), channels, count);
}

bool NiImageReaderDDS::ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height,
                                  NiPixelFormatDesc& format, bool& mipmapped, uint32_t& faces) {
  LockGuard guard(*this);
  stream.SetEndianSwap(false);
  uint32_t magic = 0;
  if (!stream.ReadValue(magic)) return false;
  if (magic != NiDdsFormat::MAGIC) {
    if (magic != NiDdsFormat::MAGIC_REVERSED) return false;
    // The reversed magic shows that the header words are in the other byte order. The swap is
    // cleared at the start of every header read, so it can't carry over to the next one.
    stream.SetEndianSwap(true);
  }
  uint32_t w[W_COUNT];
  if (!stream.ReadValues(w, W_COUNT)) return false;
  if (w[W_SIZE] != NiDdsFormat::HEADER_SIZE || (w[W_FLAGS] & NiDdsFormat::FLAGS_REQUIRED) != NiDdsFormat::FLAGS_REQUIRED) return false;
  if ((w[W_FLAGS] & NiDdsFormat::FLAG_DEPTH) && w[W_DEPTH] != 0) return false;
  m_uiHeight = w[W_HEIGHT];
  m_uiWidth = w[W_WIDTH];
  if (!IsEdgeAccepted(m_uiWidth) || !IsEdgeAccepted(m_uiHeight)) return false;

  const uint32_t pfFlags = w[W_PF_FLAGS];
  if (pfFlags & NiDdsFormat::PF_FOUR_CC) {
    const NiPixelFormatDesc* coded = DdsFormatOfCode(w[W_FOUR_CC]);
    if (!coded) return false;
    // Equal formats make ReadFile copy the levels as stored, so the masks go unused.
    m_kFileFormat = m_kOutputFormat = *coded;
    m_uiBitCount = coded->GetBitsPerPixel();
    std::fill(m_auiMasks, m_auiMasks + 4, 0u);
  } else if (pfFlags & NiDdsFormat::PF_RGB) {
    m_uiBitCount = w[W_BIT_COUNT];
    if (m_uiBitCount != 16 && m_uiBitCount != 24 && m_uiBitCount != 32) return false;
    for (uint32_t i = 0; i < 4; ++i) m_auiMasks[i] = w[W_RED + i];
    if (!(pfFlags & NiDdsFormat::PF_ALPHA_PIXELS)) m_auiMasks[3] = 0;
    m_kFileFormat = FormatFromMasks(m_uiBitCount, m_auiMasks[0], m_auiMasks[1], m_auiMasks[2], m_auiMasks[3]);
    // This choice must agree with the bytes ConvertLevel writes per pixel: 4 at 32 bits even
    // without an alpha mask, 3 at 24 bits, and 3 or 4 at 16 bits depending on the alpha mask.
    const bool alpha = m_uiBitCount == 32 || (m_uiBitCount == 16 && m_auiMasks[3] != 0);
    m_kOutputFormat = alpha ? NiPixelFormatDesc::RGBA32 : NiPixelFormatDesc::RGB24;
  } else {
    return false;
  }

  const uint32_t caps1 = w[W_CAPS1];
  const uint32_t caps2 = w[W_CAPS2];
  if (!(caps1 & (NiDdsFormat::CAPS1_COMPLEX | NiDdsFormat::CAPS1_TEXTURE | NiDdsFormat::CAPS1_MIPMAP))) return false;
  if (caps2 & NiDdsFormat::CAPS2_VOLUME) return false;
  m_uiFaces = 1;
  if (caps2 & NiDdsFormat::CAPS2_CUBEMAP) {
    // ReadFile reads six consecutive faces, so a cube map lacking some of them is refused.
    if ((caps2 & NiDdsFormat::CAPS2_CUBEMAP_FACES) != NiDdsFormat::CAPS2_CUBEMAP_FACES) return false;
    m_uiFaces = 6;
  }
  // A chain never has more levels than the longer edge has bits.
  const uint32_t fullChain = NiPixelData::ComputeMipmapLevels(m_uiWidth, m_uiHeight);
  const uint32_t count = w[W_MIPMAPS];
  m_uiLevels = 1;
  if ((caps1 & NiDdsFormat::CAPS1_COMPLEX) && (caps1 & NiDdsFormat::CAPS1_MIPMAP) && count != 1) {
    // A count of 0 asks for the full chain; a larger count than the full chain is cut to it.
    m_uiLevels = count == 0 ? fullChain : std::min(count, fullChain);
  }

  width = m_uiWidth;
  height = m_uiHeight;
  format = m_kOutputFormat;
  mipmapped = m_uiLevels > 1;
  faces = m_uiFaces;
  return true;
}

bool NiImageReaderDDS::ConvertLevel(NiBinaryStream& stream, uint8_t* dest, uint32_t width, uint32_t height) {
  const uint64_t pixels = uint64_t(width) * height;
  const DdsChannel red(m_auiMasks[0]), green(m_auiMasks[1]), blue(m_auiMasks[2]), alpha(m_auiMasks[3]);
  switch (m_uiBitCount) {
    case 24:
      if (!ReadBytes(stream, dest, pixels * 3)) return false;
      if (m_auiMasks[0] == 0xFF0000u) {
        for (uint64_t i = 0; i < pixels; ++i, dest += 3) std::swap(dest[0], dest[2]);
      }
      return true;
    case 32:
      if (!ReadBytes(stream, dest, pixels * 4)) return false;
      for (uint64_t i = 0; i < pixels; ++i, dest += 4) {
        // The whole pixel is gathered before its bytes are overwritten in place. Bytes 10 20 30 FF
        // (hex) with a red mask of FF0000 give FF302010, hence red 30, green 20, blue 10.
        const uint32_t v = uint32_t(dest[0]) | uint32_t(dest[1]) << 8 | uint32_t(dest[2]) << 16 | uint32_t(dest[3]) << 24;
        dest[0] = red(v);
        dest[1] = green(v);
        dest[2] = blue(v);
        // An empty mask would yield 0, which is fully transparent, so such pixels are made opaque
        // here.
        dest[3] = m_auiMasks[3] ? alpha(v) : 255;
      }
      return true;
    case 16: {
      const bool withAlpha = m_auiMasks[3] != 0;
      // Two bytes grow to three or four, so the pixels can't be converted in place and pass
      // through a buffer of 256 at a time.
      uint8_t chunk[512];
      for (uint64_t done = 0; done < pixels;) {
        const uint32_t n = uint32_t(std::min<uint64_t>(pixels - done, sizeof chunk / 2));
        if (!ReadBytes(stream, chunk, n * 2u)) return false;
        for (uint32_t i = 0; i < n; ++i) {
          const uint32_t v = uint32_t(chunk[2 * i]) | uint32_t(chunk[2 * i + 1]) << 8;
          *dest++ = red(v);
          *dest++ = green(v);
          *dest++ = blue(v);
          if (withAlpha) *dest++ = alpha(v);
        }
        done += n;
      }
      return true;
    }
    default:
      return false;
  }
}

NiPixelData* NiImageReaderDDS::ReadFile(NiBinaryStream& stream, NiPixelData* reuse) {
  LockGuard guard(*this);
  uint32_t width = 0, height = 0, faces = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  if (!ReadHeader(stream, width, height, format, mipmapped, faces)) return nullptr;

  // The size is totalled in 64 bits and checked before the pixel data is acquired. Edges stop at
  // 1: an 8x2 DXT1 chain has 2, 1, 1 and 1 blocks, 40 bytes.
  uint64_t fileBytes = 0;
  for (uint32_t level = 0; level < m_uiLevels; ++level) {
    fileBytes += DdsLevelBytes(m_kFileFormat, std::max(1u, width >> level), std::max(1u, height >> level));
  }
  if (!HasBytesLeft(stream, fileBytes * faces)) return nullptr;

  PixelDataHolder pixels(AcquirePixelData(reuse, width, height, m_kOutputFormat, m_uiLevels, faces, true), reuse);
  if (!pixels.Get()) return nullptr;
  const bool asStored = m_kOutputFormat == m_kFileFormat;
  // The stream is read straight through, so the loops must follow the file's order: all levels of
  // one face, then the next face.
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < m_uiLevels; ++level) {
      uint8_t* dest = pixels->GetPixels(level, face);
      const bool ok = asStored ? ReadBytes(stream, dest, pixels->GetSizeInBytes(level))
                               : ConvertLevel(stream, dest, pixels->GetWidth(level), pixels->GetHeight(level));
      if (!ok) return nullptr;
    }
  }
  return pixels.Release();
}
