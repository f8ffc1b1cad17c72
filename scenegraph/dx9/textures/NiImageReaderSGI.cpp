/*
 * Decodes an image stored as separate channel planes into interleaved 8-bit pixels. ReadFile takes
 * the lock and calls ReadHeader, which fills the member fields (sizes, channel count, bytes per
 * value, run-length flag, output format) and leaves the stream at the row tables or the pixel
 * data. The data is then loaded into one block and written channel by channel, row by row, through
 * DecodeRunLengthRow for run-length files. The fields describe the read in progress, so they must
 * not change until the last row is decoded.
 */
#include "scenegraph/dx9/textures/NiImageReaderSGI.h"

#include <algorithm>
#include <cstring>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/textures/NiImageFileFormats.h"


namespace {

// A block from the engine allocator, freed on every exit.
class SgiBlock {
public:
  // Zero bytes still allocate one, so a null Get() means failure and not an empty request. A size
  // past SIZE_MAX gives null without allocating.
  explicit SgiBlock(uint64_t bytes) : m_p(bytes <= SIZE_MAX ? static_cast<uint8_t*>(NiMemAlloc(size_t(bytes ? bytes : 1))) : nullptr) {}
  ~SgiBlock() { NiMemFree(m_p); }
  SgiBlock(const SgiBlock&) = delete;
  SgiBlock& operator=(const SgiBlock&) = delete;
  uint8_t* Get() const { return m_p; }

private:
  uint8_t* m_p;
};

}  // namespace

NiImageReaderSGI::NiImageReaderSGI() : m_kFormat(NiPixelFormatDesc::RGB24) {}

bool NiImageReaderSGI::CanReadFile(const char* extension) const {
  if (!extension) return false;
  for (const char* known : {".sgi", ".rgb", ".rgba", ".int", ".inta"}) {
    if (GbkEqualNoCase(extension, known)) return true;
  }
  return false;
}

bool NiImageReaderSGI::ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height,
                                  NiPixelFormatDesc& format, bool& mipmapped, uint32_t& faces) {
  // Header values are stored high byte first, so swapping has to be on before the first ReadValue.
  stream.SetEndianSwap(true);
  faces = 1;
  // ReadFile already holds this lock when it calls here, so the lock has to be re-entrant.
  LockGuard guard(*this);
  uint16_t magic = 0;
  uint8_t storage = 0;
  if (!stream.ReadValue(magic) || magic != NiSgiFormat::MAGIC || !stream.ReadValue(storage)) return false;
  uint16_t dimension = 0;
  uint32_t minimum = 0, maximum = 0, colourMap = 0;
  if (!stream.ReadValue(m_ucBytesPerValue) || !stream.ReadValue(dimension) || !stream.ReadValue(m_usWidth) ||
      !stream.ReadValue(m_usHeight) || !stream.ReadValue(m_usChannels) || !stream.ReadValue(minimum) ||
      !stream.ReadValue(maximum) || !SkipBytes(stream, 4 + NiSgiFormat::NAME_SIZE) || !stream.ReadValue(colourMap) ||
      !SkipBytes(stream, 404)) {
    return false;
  }
  if (storage != NiSgiFormat::STORAGE_VERBATIM && storage != NiSgiFormat::STORAGE_RLE) return false;
  if (m_usChannels == 0 || m_usChannels > NiSgiFormat::MAX_CHANNELS) return false;
  if (m_ucBytesPerValue != 1 && m_ucBytesPerValue != 2) return false;
  if (!IsEdgeAccepted(m_usWidth) || !IsEdgeAccepted(m_usHeight)) return false;
  m_bRunLength = storage == NiSgiFormat::STORAGE_RLE;
  m_kFormat = (m_usChannels == 2 || m_usChannels == 4) ? NiPixelFormatDesc::RGBA32 : NiPixelFormatDesc::RGB24;

  width = m_usWidth;
  height = m_usHeight;
  format = m_kFormat;
  mipmapped = false;
  return true;
}

// An early return, on a zero count or when the bytes run out, leaves the rest of the row as it was
// in `dest`. With 1-byte values and width 5, a run of 3 nines followed by a run of 4 sevens gives
// 9 9 9 7 7: the second n is cut to 2 and the row ends.
void NiImageReaderSGI::DecodeRunLengthRow(const uint8_t* source, uint64_t bytes, uint8_t* dest,
                                          uint32_t stride) const {
  // Counts are as wide as the values; of a 2-byte value the first (high) byte is kept.
  const uint32_t unit = m_ucBytesPerValue;
  uint64_t pos = 0;
  for (uint32_t written = 0; written < m_usWidth;) {
    if (pos + unit > bytes) return;
    const uint32_t count = unit == 2 ? uint32_t(source[pos] << 8 | source[pos + 1]) : source[pos];
    pos += unit;
    if (count == 0) return;
    const uint32_t wanted = count & 0x7Fu;
    const uint32_t n = std::min(wanted, m_usWidth - written);
    if (count & NiSgiFormat::COUNT_LITERAL) {
      for (uint32_t k = 0; k < n; ++k, pos += unit, ++written, dest += stride) {
        if (pos + unit > bytes) return;
        *dest = source[pos];
      }
    } else {
      if (pos + unit > bytes) return;
      const uint8_t value = source[pos];
      pos += unit;
      for (uint32_t k = 0; k < n; ++k, ++written, dest += stride) *dest = value;
    }
    // A count past the values the row still needs ends the row.
    if (n < wanted) return;
  }
}

NiPixelData* NiImageReaderSGI::ReadFile(NiBinaryStream& stream, NiPixelData* reuse) {
  LockGuard guard(*this);
  uint32_t width = 0, height = 0, faces = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  if (!ReadHeader(stream, width, height, format, mipmapped, faces)) return nullptr;

  const uint32_t channels = m_usChannels;
  const uint32_t rows = channels * height;
  // Row starts count from the beginning of the file, while `data` begins after both tables;
  // tableBase is the difference. With 3 channels and height 2 there are 6 rows, so 48 bytes of
  // tables follow the header.
  const uint64_t tableBase = NiSgiFormat::HEADER_SIZE + uint64_t(8) * rows;
  SgiBlock starts(m_bRunLength ? uint64_t(rows) * 4 : 0);
  SgiBlock lengths(m_bRunLength ? uint64_t(rows) * 4 : 0);
  uint64_t size = 0;
  if (m_bRunLength) {
    auto* s = reinterpret_cast<uint32_t*>(starts.Get());
    auto* l = reinterpret_cast<uint32_t*>(lengths.Get());
    if (!s || !l || !HasBytesLeft(stream, uint64_t(8) * rows) || !stream.ReadValues(s, rows) ||
        !stream.ReadValues(l, rows)) {
      return nullptr;
    }
    // The coded data reaches as far as its farthest row; no row starts inside the tables.
    for (uint32_t r = 0; r < rows; ++r) {
      // This test also keeps the subtraction below from wrapping. The sum is done in 64 bits
      // because tableBase is, so a large start plus a large length does not overflow.
      if (s[r] < tableBase) return nullptr;
      size = std::max(size, s[r] - tableBase + l[r]);
    }
  } else {
    size = uint64_t(m_ucBytesPerValue) * width * channels * height;
  }
  // A size the stream cannot supply fails here, before the block is allocated.
  if (!HasBytesLeft(stream, size)) return nullptr;
  SgiBlock data(size);
  if (!data.Get() || !ReadBytes(stream, data.Get(), size)) return nullptr;

  PixelDataHolder pixels(AcquirePixelData(reuse, width, height, m_kFormat, 1, 1, false), reuse);
  if (!pixels.Get()) return nullptr;
  const uint32_t stride = pixels->GetPixelStride();
  const uint32_t rowStride = width * stride;
  uint8_t* const top = pixels->GetPixels(0, 0);
  // A reused buffer still holds the previous image, which would show wherever a coded row ends
  // early.
  if (m_bRunLength && pixels.Get() == reuse) std::memset(top, 0, pixels->GetSizeInBytes(0));
  const auto* s = reinterpret_cast<const uint32_t*>(starts.Get());
  const auto* l = reinterpret_cast<const uint32_t*>(lengths.Get());
  for (uint32_t i = 0; i < channels; ++i) {
    for (uint32_t j = 0; j < height; ++j) {
      // Row 0 of the file is the bottom of the image, and `+ i` selects the channel's byte within
      // the pixel. With height 4, j = 0 lands in destination row 3.
      uint8_t* dest = top + uint64_t(height - 1 - j) * rowStride + i;
      if (m_bRunLength) {
        // The tables list the rows of channel 0 first, then those of channel 1, and so on: with
        // height 4, row 1 of channel 2 is entry 9.
        const uint32_t r = j + height * i;
        DecodeRunLengthRow(data.Get() + (s[r] - tableBase), l[r], dest, stride);
      } else {
        const uint8_t* src = data.Get() + (uint64_t(i) * height + j) * width * m_ucBytesPerValue;
        // The block keeps file byte order, so the first byte of a 2-byte value is its high byte.
        for (uint32_t x = 0; x < width; ++x, src += m_ucBytesPerValue, dest += stride) *dest = *src;
      }
    }
  }
  // Grey to R, G, B; grey and alpha to R, G, B, A.
  if (channels <= 2) {
    uint8_t* p = top;
    for (uint64_t k = 0, n = uint64_t(width) * height; k < n; ++k, p += stride) {
      // Alpha has to leave byte 1 before the next line overwrites that byte with grey.
      if (channels == 2) p[3] = p[1];
      p[1] = p[2] = p[0];
    }
  }
  return pixels.Release();
}
