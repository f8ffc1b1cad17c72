/*
 * Reads image files through a list of format readers and converts pixel data to the layout a
 * texture needs. A path is normalised, its extension picks the readers to try, and the file is
 * opened afresh for each attempt. Conversion runs in a fixed order: byte order, decompression, mip
 * levels, bump map, final layout. A small owner class holds the intermediates so that early
 * returns release them. Separate functions choose the target layout from preferences, and a static
 * entry decodes BMP and TGA bytes in memory through the same readers.
 */
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/core/stream/NiSearchPath.h"
#include "scenegraph/dx9/textures/NiImageReaderBMP.h"
#include "scenegraph/dx9/textures/NiImageReaderDDS.h"
#include "scenegraph/dx9/textures/NiImageReaderSGI.h"
#include "scenegraph/dx9/textures/NiImageReaderTGA.h"
#include "scenegraph/dx9/textures/NiPixelFormatConverter.h"

namespace {

using Desc = NiPixelFormatDesc;

constexpr uint32_t kDirFileBuffer = 32768;

bool DirIsColourOrBump(const Desc& f) {
  const int32_t k = f.GetFormat();
  return k == Desc::FORMAT_RGB || k == Desc::FORMAT_RGBA || k == Desc::FORMAT_BUMP || k == Desc::FORMAT_BUMPLUMA;
}
bool DirIsColourKind(const Desc& f) {
  return f.GetFormat() == Desc::FORMAT_RGB || f.GetFormat() == Desc::FORMAT_RGBA;
}
bool DirIsBumpKind(const Desc& f) {
  return f.GetFormat() == Desc::FORMAT_BUMP || f.GetFormat() == Desc::FORMAT_BUMPLUMA;
}
bool DirBits16To32(const Desc& f) {
  const uint32_t b = f.GetBitsPerPixel();
  return b == 16 || b == 24 || b == 32;
}
// Zero has no set bit and is rejected first. For other values v & (v - 1) clears the lowest set
// bit: 64 leaves 0, 96 leaves 64.
bool DirIsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

// Equal apart from the byte-order flag, device formats compared exactly.
bool DirEqualButByteOrder(const Desc& a, const Desc& b) {
  Desc flipped = a;
  flipped.SetLittleEndian(b.GetLittleEndian());
  return flipped == b && a.GetDeviceFormat() == b.GetDeviceFormat();
}

// Has an alpha the device should keep: palettised with alpha, an alpha channel of some
// bits, or compressed.
bool DirHasAlpha(const Desc& f) {
  if (f.IsPalettized()) return f.GetFormat() == Desc::FORMAT_PALALPHA;
  return f.GetBits(Desc::COMP_ALPHA) != 0 || f.IsCompressed();
}

// Gives the shared constant of the same DXT kind, or null when the reference is not one of the
// three, which callers answer with a choice by alpha.
const Desc* DirSameDxt(const Desc& reference) {
  switch (reference.GetFormat()) {
    case Desc::FORMAT_DXT1: return &Desc::DXT1;
    case Desc::FORMAT_DXT3: return &Desc::DXT3;
    case Desc::FORMAT_DXT5: return &Desc::DXT5;
    default: return nullptr;
  }
}

// The same channels with the little-endian flag clear.
const Desc& DirBigEndian(const Desc& little) {
  // Static so that the returned reference stays valid: SelectFormatTarget5 hands out its address.
  static const Desc half = [] {
    Desc d = Desc::A16B16G16R16F;
    d.SetLittleEndian(false);
    return d;
  }();
  static const Desc single = [] {
    Desc d = Desc::A32B32G32R32F;
    d.SetLittleEndian(false);
    return d;
  }();
  // The choice is by address and not by value, so pass the constant itself; a copy of
  // A16B16G16R16F would get the 128-bit descriptor.
  return &little == &Desc::A16B16G16R16F ? half : single;
}

// Removes each reader and node from the head.
void DirClearReaders(NiDefaultImageFileReader::ReaderList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Pixel data created here: released on every exit unless handed out.
class DirHeld {
public:
  DirHeld() = default;
  DirHeld(const DirHeld&) = delete;
  DirHeld& operator=(const DirHeld&) = delete;
  ~DirHeld() { Reset(nullptr); }
  void Reset(NiPixelData* p) {
    // Setting the pointer already held must not delete it.
    if (p == m_p) return;
    delete m_p;
    m_p = p;
  }
  // Gives up ownership, so the destructor then has nothing to delete.
  NiPixelData* Release() {
    NiPixelData* p = m_p;
    m_p = nullptr;
    return p;
  }
  NiPixelData* Get() const { return m_p; }

private:
  NiPixelData* m_p = nullptr;
};

}  // namespace

NiDefaultImageFileReader::NiDefaultImageFileReader() {
  // AddReader puts each reader at the head, so lookups try them in reverse: NIF, TGA, SGI, DDS,
  // BMP. A reader added later is asked before these.
  AddReader(new NiImageReaderBMP);
  AddReader(new NiImageReaderDDS);
  AddReader(new NiImageReaderSGI);
  AddReader(new NiImageReaderTGA);
  AddReader(new NiImageReaderNIF);
}

NiDefaultImageFileReader::~NiDefaultImageFileReader() { DirClearReaders(m_kReaders); }

// Takes ownership of the reader, also when the list refuses it, in which case it is deleted. The
// result is the position of the new head, or null on failure.
NiTListIterator NiDefaultImageFileReader::AddReader(NiImageReader* reader) {
  if (!reader) return nullptr;
  if (!m_kReaders.AddHead(reader)) {
    delete reader;
    return nullptr;
  }
  return m_kReaders.GetHeadPos();
}

bool NiDefaultImageFileReader::PreparePath(const char* path, char (&buf)[260], char (&extension)[256]) {
  if (!path) return false;
  const size_t length = std::strlen(path);
  // The terminator has to fit too, so 259 characters is the longest path accepted.
  if (length >= sizeof buf) return false;
  std::memcpy(buf, path, length + 1);
  NiPath::StandardizeSeparators(buf);
  NiPathParts parts;
  NiPathParts::Split(parts, buf);
  // Copies a full 256 bytes, so m_acExt must be at least as large as the extension buffer.
  std::memcpy(extension, parts.m_acExt, sizeof extension);
  return true;
}

// Finds out whether a reader takes the extension and the file opens; the contents are not looked
// at. The first matching reader settles the answer, since opening the file does not depend on the
// reader.
bool NiDefaultImageFileReader::CanReadImageFile(const char* path) {
  char buf[260];
  char extension[256];
  if (!PreparePath(path, buf, extension)) return false;
  for (NiTListIterator pos = m_kReaders.GetHeadPos(); pos;) {
    NiImageReader* reader = m_kReaders.GetNext(pos);
    if (!reader->CanReadFile(extension)) continue;
    NiFile* file = NiFile::Create(buf, NiFile::READ_ONLY, kDirFileBuffer);
    const bool ok = file && file->IsGood();
    delete file;
    return ok;
  }
  return false;
}

bool NiDefaultImageFileReader::ReadImageFileInfo(const char* path, NiPixelFormatDesc& format, bool& mipmapped,
                                                 uint32_t& width, uint32_t& height, uint32_t& faces) {
  char buf[260];
  char extension[256];
  if (!PreparePath(path, buf, extension)) return false;
  for (NiTListIterator pos = m_kReaders.GetHeadPos(); pos;) {
    NiImageReader* reader = m_kReaders.GetNext(pos);
    if (!reader->CanReadFile(extension)) continue;
    NiFile* file = NiFile::Create(buf, NiFile::READ_ONLY, kDirFileBuffer);
    // A file that cannot be opened ends the search, while a refused header only moves on to the
    // next reader.
    if (!file || !file->IsGood()) {
      delete file;
      return false;
    }
    const bool ok = reader->ReadHeader(*file, width, height, format, mipmapped, faces);
    delete file;
    if (ok) return true;
  }
  return false;
}

// Works like ReadImageFileInfo but reads the pixels. Each attempt opens the file again, so a
// reader that fails half way does not leave the next one at a wrong position. The reuse object is
// offered to every reader tried.
NiPixelData* NiDefaultImageFileReader::ReadImageFile(const char* path, NiPixelData* reuse) {
  char buf[260];
  char extension[256];
  if (!PreparePath(path, buf, extension)) return nullptr;
  for (NiTListIterator pos = m_kReaders.GetHeadPos(); pos;) {
    NiImageReader* reader = m_kReaders.GetNext(pos);
    if (!reader->CanReadFile(extension)) continue;
    NiFile* file = NiFile::Create(buf, NiFile::READ_ONLY, kDirFileBuffer);
    if (!file || !file->IsGood()) {
      delete file;
      return nullptr;
    }
    NiPixelData* pixels = reader->ReadFile(*file, reuse);
    delete file;
    if (pixels) return pixels;
  }
  return nullptr;
}

// This set and the opaque one below decide the working layout in GenerateMipmapLevels, RGBA32 here
// and RGB24 there; a format in neither gets no generated levels.
bool NiDefaultImageFileReader::IsStandardAlphaFormat(const NiPixelFormatDesc& f) {
  return f == Desc::PALA4 || f == Desc::PALA8 || f == Desc::RGBA32;
}
bool NiDefaultImageFileReader::IsStandardOpaqueFormat(const NiPixelFormatDesc& f) {
  return f == Desc::PAL4 || f == Desc::PAL8 || f == Desc::RGB24;
}
bool NiDefaultImageFileReader::IsStandardFormat(const NiPixelFormatDesc& f) {
  return IsStandardAlphaFormat(f) || IsStandardOpaqueFormat(f);
}

// Answers from the two formats alone. Exclusions come first, then the first source family that
// matches a gives the answer, so a new rule has to be placed with the ones above it in mind.
bool NiDefaultImageFileReader::CanConvertPixelData(const NiPixelFormatDesc& a, const NiPixelFormatDesc& b) const {
  if (a == b) return true;
  if (b.IsCompressed()) return false;
  // With different byte orders the pair is convertible only if nothing else differs, so a swap and
  // a change of layout cannot be combined.
  if (a.GetLittleEndian() != b.GetLittleEndian()) return DirEqualButByteOrder(a, b);
  // 24-bit targets need green in the middle byte and red in the lowest or highest, which leaves
  // RGB and BGR order.
  if (b.GetBitsPerPixel() == 24) {
    const uint32_t red = b.GetMask(Desc::COMP_RED);
    if (b.GetMask(Desc::COMP_GREEN) != 0xFF00 || (red != 0xFF && red != 0xFF0000)) return false;
  }
  const uint32_t bbits = b.GetBitsPerPixel();
  // Four-bit palettes expand to 24 or 32 bit colour but not to 16 bits, which the 8-bit palettes
  // below allow.
  if (a == Desc::PAL4 || a == Desc::PALA4) {
    if (DirIsColourKind(b) && (bbits == 24 || bbits == 32)) return true;
    return b == Desc::PAL4 || b == Desc::PALA4;
  }
  if (a == Desc::PAL8 || a == Desc::PALA8) {
    if (DirIsColourKind(b) && DirBits16To32(b)) return true;
    return b == Desc::PAL8 || b == Desc::PALA8;
  }
  if (a == Desc::RGB24 || a == Desc::RGBA32 || a.IsCompressed()) {
    return (DirIsColourKind(b) || DirIsBumpKind(b)) && DirBits16To32(b);
  }
  if (a == Desc::BUMP16 || a == Desc::BUMPLUMA32) return DirIsBumpKind(b) && DirBits16To32(b);
  // Only red and blue may trade places here: alpha has to stay at bit 15 and green at bits 5 to 9.
  if (a == Desc::RGBA5551 || a == Desc::BGRA5551) {
    const uint32_t r = b.GetMask(Desc::COMP_RED);
    const uint32_t bl = b.GetMask(Desc::COMP_BLUE);
    return bbits == 16 && b.GetMask(Desc::COMP_ALPHA) == 0x8000 && b.GetMask(Desc::COMP_GREEN) == 0x03E0 &&
           ((r == 0x001F && bl == 0x7C00) || (r == 0x7C00 && bl == 0x001F));
  }
  if (b == Desc::BGRA8888 || b == Desc::ARGB8888 || b == Desc::RGBA32) {
    return a == Desc::BGRA8888 || a == Desc::ARGB8888 || a == Desc::RGBA32;
  }
  return false;
}

// Returns reuse when the result could be placed there, otherwise a new object the caller owns, or
// null on failure. s points at the latest data: the source, reuse or the intermediate in held. The
// source may itself be passed as reuse, and a swap or new levels then change it in place.
NiPixelData* NiDefaultImageFileReader::ConvertPixelData(const NiPixelData& source, const NiPixelFormatDesc& wanted,
                                                        NiPixelData* reuse, bool mipmap) {
  const NiPixelData* s = &source;
  DirHeld held;  // the latest intermediate; each replacement releases the one before

  if (s->GetPixelFormat().GetLittleEndian() != wanted.GetLittleEndian()) {
    if (!DirEqualButByteOrder(s->GetPixelFormat(), wanted)) return nullptr;
    if (reuse == s) {
      if (!reuse->SwapEndian()) return nullptr;
      reuse->MarkAsChanged();
    } else {
      NiPixelData* copy = new NiPixelData(*s);
      // Held before the swap, so a failed swap frees the copy.
      held.Reset(copy);
      if (!copy->SwapEndian()) return nullptr;
      s = copy;
    }
  }

  // A compressed source stays as it is when the wanted kind is the same; otherwise it becomes
  // RGBA32 for the steps that follow. Decompress has to read s before Reset deletes the earlier
  // copy, so the two must stay in this order.
  if (s->GetPixelFormat().IsCompressed() && s->GetPixelFormat().GetFormat() != wanted.GetFormat()) {
    NiPixelData* decoded = m_kDXTDecoder.Decompress(*s);
    if (!decoded) return nullptr;
    held.Reset(decoded);
    s = decoded;
  }

  // Levels are built only from a single-level image with power-of-two sides, and only for colour
  // or bump targets. When GenerateMipmapLevels returns null, conversion goes on with one level.
  if (mipmap && s->GetNumMipmapLevels() == 1 && DirIsPowerOfTwo(s->GetWidth(0)) &&
      DirIsPowerOfTwo(s->GetHeight(0)) && DirIsColourOrBump(wanted)) {
    if (NiPixelData* chain = GenerateMipmapLevels(*s, reuse)) {
      // The chain may be reuse itself, which belongs to the caller and must not go into held.
      if (chain == reuse) {
        held.Reset(nullptr);
      } else {
        held.Reset(chain);
      }
      s = chain;
    }
  }

  // reuse has to match the wanted format and, when levels are asked for, have more than one. If s
  // is already reuse the pixels are in place and no conversion runs.
  if (reuse && reuse->GetPixelFormat() == wanted && (!mipmap || reuse->GetNumMipmapLevels() > 1) &&
      (reuse == s || ConvertPixelDataFormat(*reuse, *s, -1))) {
    // A source converted in place was marked when it was swapped or given levels; if neither
    // happened, it did not change.
    if (reuse != &source) reuse->MarkAsChanged();
    return reuse;
  }

  // Runs after level generation because the chain is averaged from colours, and each level then
  // gets its own slopes. A source that CreateBumpMap refuses, such as one already holding offsets,
  // goes to the final conversion unchanged.
  if (DirIsBumpKind(wanted)) {
    if (NiPixelData* bump = CreateBumpMap(*s, wanted)) {
      held.Reset(bump);
      s = bump;
    }
  }

  NiPixelData* out = new NiPixelData(s->GetWidth(0), s->GetHeight(0), wanted, s->GetNumMipmapLevels(),
                                     s->GetNumFaces());
  if (out->IsEmpty() || !ConvertPixelDataFormat(*out, *s, -1)) {
    delete out;
    return nullptr;
  }
  return out;
}

bool NiDefaultImageFileReader::ConvertPixelDataFormat(NiPixelData& dest, const NiPixelData& source, int32_t level) {
  return NiPixelFormatConverter::Convert(dest, source, level);
}

// Expands level 0 to RGB24 or RGBA32 and averages each further level from the one before. The
// result is reuse if it fits, else a new object the caller owns. Null means the format is not a
// standard one, the new object is empty or the conversion failed.
NiPixelData* NiDefaultImageFileReader::GenerateMipmapLevels(const NiPixelData& source, NiPixelData* reuse) {
  const Desc* working = nullptr;
  if (IsStandardOpaqueFormat(source.GetPixelFormat())) working = &Desc::RGB24;
  else if (IsStandardAlphaFormat(source.GetPixelFormat())) working = &Desc::RGBA32;
  else return nullptr;

  DirHeld created;
  NiPixelData* dest = reuse;
  if (!reuse || reuse->GetPixelFormat() != *working || reuse->GetNumMipmapLevels() <= 1 ||
      reuse->GetNumFaces() != source.GetNumFaces()) {
    dest = new NiPixelData(source.GetWidth(0), source.GetHeight(0), *working, 0, source.GetNumFaces());
    created.Reset(dest);
    if (dest->IsEmpty()) return nullptr;
  }
  // Level 0 must be filled first, as the loops start at level 1 and read level k - 1. Source and
  // dest are the same object when a caller passes its source for reuse, and the pixels are then
  // already there.
  if (dest != &source && !ConvertPixelDataFormat(*dest, source, 0)) return nullptr;

  const uint32_t stride = working->GetBitsPerPixel() / 8;
  for (uint32_t face = 0; face < dest->GetNumFaces(); ++face) {
    for (uint32_t k = 1; k < dest->GetNumMipmapLevels(); ++k) {
      const uint32_t w0 = dest->GetWidth(k - 1);
      const uint32_t h0 = dest->GetHeight(k - 1);
      const uint32_t w1 = dest->GetWidth(k);
      const uint32_t h1 = dest->GetHeight(k);
      const uint8_t* src = dest->GetPixels(k - 1, face);
      uint8_t* out = dest->GetPixels(k, face);
      if (w0 == 1 || h0 == 1) {
        // A line: each pixel averages two neighbours.
        const uint64_t n0 = uint64_t(w0) * h0;
        const uint64_t n1 = uint64_t(w1) * h1;
        for (uint64_t i = 0; i < n1; ++i) {
          // The clamp keeps both reads inside the line: with n0 of 1, a and b are both pixel 0.
          // For a line of 4, output pixel 1 averages pixels 2 and 3.
          const uint64_t a = std::min(2 * i, n0 - 1);
          const uint64_t b = std::min(2 * i + 1, n0 - 1);
          for (uint32_t c = 0; c < stride; ++c) {
            out[i * stride + c] = uint8_t((src[a * stride + c] + src[b * stride + c]) >> 1);
          }
        }
        continue;
      }
      for (uint32_t y = 0; y < h1; ++y) {
        const uint32_t y0 = std::min(2 * y, h0 - 1);
        // The clamp repeats the last row when a pair has no second one: with h0 3 and y 1, the 3
        // becomes 2.
        const uint32_t y1 = std::min(2 * y + 1, h0 - 1);
        for (uint32_t x = 0; x < w1; ++x) {
          const uint32_t x0 = std::min(2 * x, w0 - 1);
          const uint32_t x1 = std::min(2 * x + 1, w0 - 1);
          for (uint32_t c = 0; c < stride; ++c) {
            const uint32_t sum = src[(size_t(y0) * w0 + x0) * stride + c] + src[(size_t(y0) * w0 + x1) * stride + c] +
                                 src[(size_t(y1) * w0 + x0) * stride + c] + src[(size_t(y1) * w0 + x1) * stride + c];
            // Four bytes add up to at most 1020, and the shift drops the remainder: 10, 10, 10 and
            // 13 give 43, stored as 10.
            out[(size_t(y) * w1 + x) * stride + c] = uint8_t(sum >> 2);
          }
        }
      }
    }
  }
  if (dest == reuse) reuse->MarkAsChanged();
  // A new dest passes to the caller here. With reuse nothing is held and this does nothing.
  created.Release();
  return dest;
}

// Builds one image of count levels from one file for each level. The first path sets the size and
// format, and its header is read even when levelZero supplies the pixels. levelZero stays with the
// caller.
NiPixelData* NiDefaultImageFileReader::ReadMipmapLevelFiles(const char* const* paths, uint32_t count,
                                                            NiPixelData* levelZero) {
  if (!paths || count == 0 || count > 32 || !paths[0]) return nullptr;
  Desc format;
  bool mipmapped = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t faces = 0;
  if (!ReadImageFileInfo(paths[0], format, mipmapped, width, height, faces) || faces != 1) return nullptr;
  DirHeld result;
  result.Reset(new NiPixelData(width, height, format, count, 1));
  // The copies below need storage for all count levels, so an object with another level count is
  // refused.
  if (result.Get()->IsEmpty() || result.Get()->GetNumMipmapLevels() != count) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    if (!paths[i]) return nullptr;
    DirHeld read;
    NiPixelData* image = i == 0 && levelZero ? levelZero : nullptr;
    if (!image) {
      image = ReadImageFile(paths[i], nullptr);
      read.Reset(image);
    }
    // Level 0 of each file supplies level i, and the byte counts have to be equal, which keeps the
    // copy inside both buffers. After a 64 x 64 RGBA32 first file, the second has to supply 32 x
    // 32 x 4, 4096 bytes.
    if (!image || image->GetSizeInBytes(0) != result.Get()->GetSizeInBytes(i)) return nullptr;
    std::memcpy(result.Get()->GetPixels(i, 0), image->GetPixels(0, 0), image->GetSizeInBytes(0));
    // The palette comes from the first file alone; the indices of later levels are looked up in
    // it.
    if (i == 0 && format.IsPalettized() && image->GetPalette()) {
      result.Get()->SetPalette(new NiPalette(*image->GetPalette()));
    }
  }
  return result.Release();
}

// Treats the first byte of a pixel as a height and stores its slopes to the right and downwards.
// Sources other than RGBA32 and RGB24 give null, so palettised or compressed data must be expanded
// first.
NiPixelData* NiDefaultImageFileReader::CreateBumpMap(const NiPixelData& source, const NiPixelFormatDesc& wanted) {
  const Desc& sf = source.GetPixelFormat();
  const Desc* format = nullptr;
  bool luminanceFromAlpha = false;
  if (sf == Desc::RGBA32) {
    format = &Desc::BUMPLUMA32;
    // RGBA32 gives BUMPLUMA32 whatever is wanted, and its alpha becomes the luminance. RGB24 has
    // no alpha, so its luminance is 255 when BUMPLUMA32 is wanted.
    luminanceFromAlpha = true;
  } else if (sf == Desc::RGB24) {
    format = wanted == Desc::BUMPLUMA32 ? &Desc::BUMPLUMA32 : &Desc::BUMP16;
  } else {
    return nullptr;
  }
  NiPixelData* out = new NiPixelData(source.GetWidth(0), source.GetHeight(0), *format,
                                     source.GetNumMipmapLevels(), source.GetNumFaces());
  if (out->IsEmpty() || out->GetNumMipmapLevels() != source.GetNumMipmapLevels()) {
    delete out;
    return nullptr;
  }
  const uint32_t ss = sf.GetBitsPerPixel() / 8;
  const uint32_t ds = format->GetBitsPerPixel() / 8;
  for (uint32_t face = 0; face < source.GetNumFaces(); ++face) {
    for (uint32_t l = 0; l < source.GetNumMipmapLevels(); ++l) {
      const uint32_t w = source.GetWidth(l);
      const uint32_t h = source.GetHeight(l);
      // The loops assume rows packed without padding; a level whose buffers are smaller than that
      // needs is skipped.
      if (uint64_t(w) * h * ss > source.GetSizeInBytes(l) || uint64_t(w) * h * ds > out->GetSizeInBytes(l)) continue;
      const uint8_t* s = source.GetPixels(l, face);
      uint8_t* d = out->GetPixels(l, face);
      auto height = [&](uint32_t x, uint32_t y) { return int32_t(s[(size_t(y) * w + x) * ss]); };
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          int32_t du = 0;
          int32_t dv = 0;
          // The last column has no right neighbour and uses the slope from its left one; a single
          // column gives 0. Heights 10, 14, 13 give 4, -1, -1. Rows work in the same way for dv.
          if (w > 1) du = x + 1 < w ? height(x + 1, y) - height(x, y) : height(x, y) - height(x - 1, y);
          if (h > 1) dv = y + 1 < h ? height(x, y + 1) - height(x, y) : height(x, y) - height(x, y - 1);
          uint8_t* p = d + (size_t(y) * w + x) * ds;
          // The cast keeps the low byte, so a slope of -1 is stored as 0xFF.
          p[0] = uint8_t(du);
          p[1] = uint8_t(dv);
          if (ds == 4) {
            const uint8_t* q = s + (size_t(y) * w + x) * ss;
            p[2] = luminanceFromAlpha ? q[3] : 255;
            p[3] = q[0];
          }
        }
      }
    }
  }
  return out;
}

// The result points to a shared constant or to the reference passed in, so it must not be kept
// longer than the reference. A target kind not listed gives null.
const NiPixelFormatDesc* NiDefaultImageFileReader::SelectTargetFormat(uint32_t targetKind, const FormatPrefs& prefs,
                                                                      const NiPixelFormatDesc& format,
                                                                      const NiPixelFormatDesc& reference) {
  switch (targetKind) {
    case 0:
      if (prefs.m_ePixelLayout == NiTexture::BUMPMAP &&
          (reference.IsPalettized() || reference.GetBitsPerPixel() == 16)) {
        return &Desc::RGBA32;
      }
      return &reference;
    case 4: return SelectFormatTarget4(prefs, format, reference);
    case 5: return SelectFormatTarget5(prefs, format, reference);
    case 6: return SelectFormatTarget6(prefs, format, reference);
    default: return nullptr;
  }
}

const NiPixelFormatDesc* NiDefaultImageFileReader::SelectFormatTarget6(const FormatPrefs& prefs,
                                                                       const NiPixelFormatDesc&,
                                                                       const NiPixelFormatDesc& reference) {
  // Alpha is decided by the preference here; the format of the pixels is not consulted.
  const int32_t alpha = prefs.m_eAlphaFmt;
  const Desc* dxtByAlpha = alpha == NiTexture::ALPHA_SMOOTH ? &Desc::DXT5 : &Desc::DXT1;
  switch (prefs.m_ePixelLayout) {
    case 0:
    case 5: return dxtByAlpha;
    case 1:
      if (alpha == 1) return &Desc::BGRA5551;
      if (alpha == 2) return &Desc::BGRA4444;
      return &Desc::BGR565;
    case 2: return alpha ? &Desc::BGRA8888 : &Desc::BGRX8888;
    case 3: {
      const Desc* same = DirSameDxt(reference);
      return same ? same : dxtByAlpha;
    }
    case 4: return &Desc::BUMPLUMA32;
    case 6: {
      if (reference.IsCompressed() || reference.IsPalettized()) {
        const Desc* same = DirSameDxt(reference);
        return same ? same : dxtByAlpha;
      }
      const uint32_t bits = reference.GetBitsPerPixel();
      if (bits == 16) {
        if (alpha == 1) return &Desc::BGRA5551;
        if (alpha == 2) return &Desc::BGRA4444;
        if (alpha == 0) return &Desc::BGR565;
        // Reached for other alpha preferences, where the reference's own alpha channel decides.
        return reference.GetBits(Desc::COMP_ALPHA) ? &Desc::BGRA4444 : &Desc::BGR565;
      }
      if (bits == 32) {
        if (alpha == 0) return &Desc::BGRX8888;
        if (alpha == 1 || alpha == 2) return &Desc::BGRA8888;
        if (reference.GetFormat() == Desc::FORMAT_RGB) return &Desc::BGRX8888;
        if (reference.GetFormat() == Desc::FORMAT_RGBA) return &Desc::BGRA8888;
        return &reference;
      }
      return &reference;
    }
    case 7: return alpha ? &Desc::A8 : &Desc::L8;
    case 8: return &Desc::R16F;
    case 9: return &Desc::R32F;
    case 10: return &Desc::G16R16F;
    case 11: return &Desc::G32R32F;
    case 12:
    case 13: return &Desc::A16B16G16R16F;
    case 14: return &Desc::A32B32G32R32F;
    default: return &reference;
  }
}

const NiPixelFormatDesc* NiDefaultImageFileReader::SelectFormatTarget4(const FormatPrefs& prefs,
                                                                       const NiPixelFormatDesc& format,
                                                                       const NiPixelFormatDesc& reference) {
  // m_eAlphaFmt is not read for this target: the alpha of the actual pixels decides.
  const bool hasAlpha = DirHasAlpha(format);
  const Desc* dxtByAlpha = hasAlpha ? &Desc::DXT5 : &Desc::DXT1;
  const int32_t layout = prefs.m_ePixelLayout;
  // Handled before the switch, so layout 6 below sees only references that are neither palettised
  // nor compressed.
  if (layout == 3 || (layout == 6 && (reference.IsPalettized() || reference.IsCompressed()))) {
    const Desc* same = DirSameDxt(reference);
    return same ? same : dxtByAlpha;
  }
  switch (layout) {
    case 0:
    case 5: return dxtByAlpha;
    case 1: return hasAlpha ? &Desc::BGRA4444 : &Desc::BGR565;
    case 4: return &Desc::BUMPLUMA32;
    case 6:
      switch (reference.GetBitsPerPixel()) {
        case 16: return hasAlpha ? &Desc::BGRA4444 : &Desc::BGR565;
        case 64: return &Desc::A16B16G16R16F;
        case 128: return &Desc::A32B32G32R32F;
        default: return &Desc::BGRA8888;
      }
    case 13: return &Desc::A16B16G16R16F;
    case 14: return &Desc::A32B32G32R32F;
    default: return &Desc::BGRA8888;
  }
}

const NiPixelFormatDesc* NiDefaultImageFileReader::SelectFormatTarget5(const FormatPrefs& prefs,
                                                                       const NiPixelFormatDesc& format,
                                                                       const NiPixelFormatDesc& reference) {
  const int32_t alpha = prefs.m_eAlphaFmt;
  // The DXT choice follows the alpha preference, while layout 1 below looks at the alpha of the
  // pixels.
  const Desc* dxtByAlpha = alpha == NiTexture::ALPHA_SMOOTH ? &Desc::DXT5 : &Desc::DXT1;
  const int32_t layout = prefs.m_ePixelLayout;
  if (layout == 3 || (layout == 6 && (reference.IsPalettized() || reference.IsCompressed()))) {
    const Desc* same = DirSameDxt(reference);
    return same ? same : dxtByAlpha;
  }
  switch (layout) {
    case 0:
    case 5: return dxtByAlpha;
    case 1: return DirHasAlpha(format) ? &Desc::BGRA4444 : &Desc::BGR565;
    case 4: return &Desc::BUMPLUMA32;
    case 6:
      if (reference.GetBitsPerPixel() == 16) {
        if (alpha == 0) return &Desc::BGR565;
        if (alpha == 1 || alpha == 2) return &Desc::BGRA4444;
        return reference.GetBits(Desc::COMP_ALPHA) ? &Desc::BGRA4444 : &Desc::BGR565;
      }
      if (DirEqualButByteOrder(reference, Desc::A16B16G16R16F) || reference == Desc::A16B16G16R16F) {
        // The little-endian flag is clear in this result, so ConvertForTarget accepts it only for
        // pixels that already match or differ in nothing but byte order.
        return &DirBigEndian(Desc::A16B16G16R16F);
      }
      if (DirEqualButByteOrder(reference, Desc::A32B32G32R32F) || reference == Desc::A32B32G32R32F) {
        return &DirBigEndian(Desc::A32B32G32R32F);
      }
      return &Desc::ARGB8888;
    case 12:
    case 13: return &DirBigEndian(Desc::A16B16G16R16F);
    case 14: return &DirBigEndian(Desc::A32B32G32R32F);
    default: return &Desc::ARGB8888;
  }
}

// Returns pixels itself when it already has the chosen format, so compare the result with the
// argument before deleting it. Otherwise the caller owns a new object with the same size, levels
// and faces; null means there is no target format or no conversion.
NiPixelData* NiDefaultImageFileReader::ConvertForTarget(uint32_t targetKind, const FormatPrefs& prefs,
                                                        NiPixelData& pixels, const NiPixelFormatDesc& reference) {
  const Desc* f = SelectTargetFormat(targetKind, prefs, pixels.GetPixelFormat(), reference);
  if (f == &pixels.GetPixelFormat() || (f && *f == pixels.GetPixelFormat())) return &pixels;
  if (!f || !CanConvertPixelData(pixels.GetPixelFormat(), *f)) return nullptr;
  NiPixelData* out = new NiPixelData(pixels.GetWidth(0), pixels.GetHeight(0), *f, pixels.GetNumMipmapLevels(),
                                     pixels.GetNumFaces());
  if (out->IsEmpty() || !ConvertPixelDataFormat(*out, pixels, -1)) {
    delete out;
    return nullptr;
  }
  return out;
}

bool NiDefaultImageFileReader::DecodeForD3DX(const void* bytes, size_t size, platform::d3dx9::DecodedImage& out) {
  auto* reader = dynamic_cast<NiDefaultImageFileReader*>(NiImageFileReader::GetInstance());
  // Two bytes are needed for the signature test below, and the stream takes a 32-bit length. The
  // call also fails when the current reader instance is of another class.
  if (!reader || !bytes || size < 2 || size > 0xFFFFFFFFu) return false;
  // Holds a reference so that the reader and its list last until the decode ends.
  NiImageFileReaderPtr keep = reader;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  // TGA has no signature at its start, so data without BM is offered to the readers that take
  // .tga, and their failure is what rejects it.
  const bool bmp = b[0] == 'B' && b[1] == 'M';
  const char* extension = bmp ? ".bmp" : ".tga";
  for (NiTListIterator pos = reader->m_kReaders.GetHeadPos(); pos;) {
    NiImageReader* r = reader->m_kReaders.GetNext(pos);
    if (!r->CanReadFile(extension)) continue;
    NiMemoryStream stream(bytes, uint32_t(size));
    DirHeld read;
    read.Reset(r->ReadFile(stream, nullptr));
    if (!read.Get()) continue;
    DirHeld converted;
    const NiPixelData* image = read.Get();
    // BGRA8888 is the byte order of D3DFMT_A8R8G8B8, reported below, so other layouts are
    // converted first. A failed conversion ends the search without trying another reader.
    if (image->GetPixelFormat() != Desc::BGRA8888) {
      converted.Reset(reader->ConvertPixelData(*image, Desc::BGRA8888, nullptr, false));
      if (!converted.Get()) return false;
      image = converted.Get();
    }
    out.fileFormat = bmp ? D3DXIFF_BMP : D3DXIFF_TGA;
    out.format = D3DFMT_A8R8G8B8;
    out.width = image->GetWidth(0);
    out.height = image->GetHeight(0);
    const uint8_t* pixels = image->GetPixels(0, 0);
    // Copies level 0 of the first face, as the pixel data is deleted on return.
    out.texels.assign(pixels, pixels + image->GetSizeInBytes(0));
    return true;
  }
  return false;
}
