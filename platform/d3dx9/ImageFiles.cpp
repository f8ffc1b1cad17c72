// Image files: the DDS reader, the dispatch by signature, the decoder the engine installs, and
// the image layout.
#include <atomic>
#include <cstring>

#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/ImageData.h"

namespace platform::d3dx9 {

namespace {
// Turns the bytes of an image file into an ImageData, choosing the reader by the file's first
// bytes. DecodeImageFile sends DDS, PNG and JPEG to their own readers and everything else to the
// decoder held in this process-wide pointer. The readers here fill a local ImageData, let
// LayOutImage compute offsets and the total size, and compare that total with the bytes they have.
// Only then is the result moved to the caller, so a failed read leaves the caller's object as it
// was.
std::atomic<ImageDecoder> gImageDecoder{nullptr};
}  // namespace

// The pointer is atomic, so it may be replaced while other threads decode; a decode already
// running goes on with the pointer it loaded.
void SetImageDecoder(ImageDecoder decoder) { gImageDecoder.store(decoder); }
ImageDecoder GetImageDecoder() { return gImageDecoder.load(); }

}  // namespace platform::d3dx9

namespace platform::d3dx9::detail {

namespace {

// Limit for all faces and levels together, 1 GiB, while kMaxImageTexels bounds a single level.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

// Assembles the little-endian word byte by byte, so the pointer needs no alignment.
uint32_t DdsWord(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// One uncompressed layout: bits per texel and the channel masks as a DDS header states them, with
// 0 for an absent channel.
struct MaskFormat {
  D3DFORMAT format;
  uint32_t bits, r, g, b, a;
};

const MaskFormat kDdsMaskFormats[] = {
    {D3DFMT_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_X1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_X4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0},
    {D3DFMT_R3G3B2, 8, 0xE0, 0x1C, 0x3, 0},
    {D3DFMT_A8R3G3B2, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {D3DFMT_A2B10G10R10, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_A2R10G10B10, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_G16R16, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_L8, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_A4L4, 8, 0xF, 0, 0, 0xF0},
    {D3DFMT_L16, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_A8, 8, 0, 0, 0, 0xFF},
    {D3DFMT_V8U8, 16, 0xFF, 0xFF00, 0, 0},
    {D3DFMT_Q8W8V8U8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_V16U16, 32, 0xFFFF, 0xFFFF0000, 0, 0},
};

// DDS pixel-format flags.
constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRgb = 0x40,
                   kDdpfLuminance = 0x20000, kDdpfBumpDuDv = 0x80000;
constexpr uint32_t kDdsdMipMapCount = 0x20000, kDdsdDepth = 0x800000;
// The six bits of 0xFC00 stand for one cube face each.
constexpr uint32_t kDdsCaps2Cube = 0x200, kDdsCaps2AllFaces = 0xFC00, kDdsCaps2Volume = 0x200000;

// pf points at the 32-byte pixel format inside the header; its own size field at pf + 0 is checked
// by DecodeDds.
D3DFORMAT DdsFormat(const uint8_t* pf) {
  uint32_t flags = DdsWord(pf + 4), fourCC = DdsWord(pf + 8), bits = DdsWord(pf + 12);
  uint32_t r = DdsWord(pf + 16), g = DdsWord(pf + 20), b = DdsWord(pf + 24), a = DdsWord(pf + 28);
  if (flags & kDdpfFourCC) {
    // The D3DFMT_DXT values are the FourCC codes themselves, so a matching code can be cast
    // directly.
    switch (fourCC) {
      case D3DFMT_DXT1: case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
        return static_cast<D3DFORMAT>(fourCC);
      default:
        break;
    }
    // Direct3D format numbers written as the FourCC (float and 16-bit formats).
    switch (fourCC) {
      case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_R16F: case D3DFMT_G16R16F:
      case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G32R32F: case D3DFMT_A32B32G32R32F:
      case D3DFMT_CxV8U8:
        return static_cast<D3DFORMAT>(fourCC);
      default:
        return D3DFMT_UNKNOWN;
    }
  }
  if (!(flags & (kDdpfRgb | kDdpfLuminance | kDdpfAlpha | kDdpfBumpDuDv))) return D3DFMT_UNKNOWN;
  // The alpha mask counts only when a flag declares alpha. A 32-bit file with mask 0xFF000000 but
  // no alpha flag therefore reads as X8R8G8B8.
  if (!(flags & (kDdpfAlphaPixels | kDdpfAlpha))) a = 0;
  for (const MaskFormat& m : kDdsMaskFormats)
    if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a) return m.format;
  return D3DFMT_UNKNOWN;
}

bool PngSignature(const uint8_t* p, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= 8 && std::memcmp(p, kSignature, 8) == 0;
}

bool DecodeWithHook(const uint8_t* data, size_t size, ImageData& out) {
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // installs a new decoder.
  ImageDecoder decoder = GetImageDecoder();
  if (!decoder) return false;
  DecodedImage decoded;
  if (!decoder(data, size, decoded)) return false;
  // The installed decoder's results are checked before use. At the full width of 16384, the texel
  // limit allows 1024 rows.
  if (decoded.width == 0 || decoded.height == 0 || decoded.width > kMaxImageExtent ||
      decoded.height > kMaxImageExtent || uint64_t{decoded.width} * decoded.height > kMaxImageTexels)
    return false;
  if (!d3d9::CanConvertTexels(decoded.format)) return false;
  uint32_t bits = d3d9::DescribeFormat(decoded.format).bits;
  // The texels must be packed whole bytes of exactly the stated size: 100 x 50 in a 32-bit format
  // must be 20000 bytes.
  if (bits == 0 || bits % 8 != 0 || decoded.texels.size() != uint64_t{decoded.width} * decoded.height * (bits / 8))
    return false;
  ImageData image;
  image.fileFormat = decoded.fileFormat;
  image.format = decoded.format;
  image.width = decoded.width;
  image.height = decoded.height;
  // The layout's own total must agree as well, because its offsets will index this buffer without
  // a copy.
  if (!LayOutImage(image) || image.totalBytes != decoded.texels.size()) return false;
  image.bytes = std::move(decoded.texels);
  out = std::move(image);
  return true;
}

}  // namespace

// Uses no texel bytes, so it also works after a header-only read.
D3DXIMAGE_INFO ImageData::Info() const {
  D3DXIMAGE_INFO info{};
  info.Width = width;
  info.Height = height;
  info.Depth = depth;
  info.MipLevels = levels;
  info.Format = format;
  info.ResourceType = type;
  info.ImageFileFormat = fileFormat;
  return info;
}

// Format, sizes, levels and faces must be set beforehand. On failure the layout may be partly
// filled and totalBytes keeps its old value, so the image must not be used.
bool LayOutImage(ImageData& image) {
  if (image.width == 0 || image.height == 0 || image.depth == 0 || image.levels == 0 || image.faces == 0) return false;
  if (image.levels > d3d9::FullLevelCount(image.width, image.height, image.depth)) return false;
  image.layout.clear();
  uint64_t offset = 0;
  // Faces are the outer loop because Level() indexes by face * levels + level: with 3 levels, face
  // 1 level 2 is entry 5.
  for (uint32_t face = 0; face < image.faces; ++face) {
    for (uint32_t level = 0; level < image.levels; ++level) {
      ImageLevel l;
      l.width = d3d9::LevelExtent(image.width, level);
      l.height = d3d9::LevelExtent(image.height, level);
      l.depth = d3d9::LevelExtent(image.depth, level);
      d3d9::SurfaceLayout s;
      // Asks for a single slice; the depth is multiplied in below.
      if (!d3d9::LayoutSurface(image.format, l.width, l.height, 1, s)) return false;
      l.rowPitch = s.pitch;
      l.rows = s.rows;
      l.slicePitch = s.bytes;
      l.offset = static_cast<size_t>(offset);
      offset += s.bytes * l.depth;
      // Tested on every step, so the running offset stays small enough for the cast to size_t
      // above.
      if (offset > kMaxImageBytes) return false;
      image.layout.push_back(l);
    }
  }
  image.totalBytes = static_cast<size_t>(offset);
  return true;
}

bool DecodeDds(const uint8_t* data, size_t size, bool headerOnly, ImageData& out) {
  // 128 bytes are the 4-byte signature and the 124-byte header; every header read below stays
  // inside them.
  if (size < 128 || std::memcmp(data, "DDS ", 4) != 0) return false;
  const uint8_t* h = data + 4;
  if (DdsWord(h) != 124 || DdsWord(h + 72) != 32) return false;
  uint32_t flags = DdsWord(h + 4);
  ImageData image;
  image.fileFormat = D3DXIFF_DDS;
  image.height = DdsWord(h + 8);
  image.width = DdsWord(h + 12);
  uint32_t caps2 = DdsWord(h + 108);
  image.format = DdsFormat(h + 72);
  if (image.format == D3DFMT_UNKNOWN) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageExtent || image.height > kMaxImageExtent)
    return false;
  if (caps2 & kDdsCaps2Cube) {
    // A cube must have all six faces, be square and not also claim to be a volume.
    if ((caps2 & kDdsCaps2AllFaces) != kDdsCaps2AllFaces || (caps2 & kDdsCaps2Volume) || image.width != image.height)
      return false;
    image.type = D3DRTYPE_CUBETEXTURE;
    image.faces = 6;
  } else if ((caps2 & kDdsCaps2Volume) && (flags & kDdsdDepth)) {
    image.type = D3DRTYPE_VOLUMETEXTURE;
    image.depth = std::max<uint32_t>(1, DdsWord(h + 20));
    if (image.depth > kMaxImageDepth) return false;
  }
  uint32_t mips = DdsWord(h + 24);
  // A missing flag or a count of 0 means one level.
  image.levels = (flags & kDdsdMipMapCount) && mips > 0 ? mips : 1;
  if (!LayOutImage(image)) return false;
  size_t needed = image.totalBytes;
  // The subtraction cannot wrap after the size test at the top. Header-only reads also fail on
  // short data, and surplus bytes at the end are ignored.
  if (needed > size - 128) return false;  // short data
  if (!headerOnly) image.bytes.assign(data + 128, data + 128 + needed);
  out = std::move(image);
  return true;
}

// Missing input is an invalid call; bytes that cannot be read are invalid data.
HRESULT DecodeImageFile(const void* data, size_t size, bool headerOnly, ImageData& out) {
  if (!data || size == 0) return D3DERR_INVALIDCALL;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bool ok;
  if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) {
    ok = DecodeDds(p, size, headerOnly, out);
  } else if (PngSignature(p, size)) {
    ok = DecodePng(p, size, headerOnly, out);
  } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
    ok = DecodeJpeg(p, size, headerOnly, out);
  } else {
    // headerOnly is not passed on, so the installed decoder does its full work and the texels are
    // filled in either way.
    ok = DecodeWithHook(p, size, out);
  }
  return ok ? D3D_OK : D3DXERR_INVALIDDATA;
}

}  // namespace platform::d3dx9::detail
