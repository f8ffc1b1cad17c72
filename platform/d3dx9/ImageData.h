// Images inside the D3DX stand-in: decoded files (all faces and levels in their own format), the
// floating-point RGBA working form, format conversion, resampling and the DXT block codec.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <d3dx9tex.h>

namespace platform::d3dx9::detail {

inline constexpr uint32_t kMaxImageExtent = 16384;
inline constexpr uint32_t kMaxImageDepth = 2048;
inline constexpr uint64_t kMaxImageTexels = uint64_t{1} << 24;  // of one level

struct ImageLevel {
  uint32_t width = 0, height = 0, depth = 1;
  uint32_t rowPitch = 0;    // bytes of a row (of a row of 4x4 blocks for DXT)
  uint32_t rows = 0;        // rows (block rows) of one slice
  uint64_t slicePitch = 0;  // rowPitch * rows
  size_t offset = 0;        // into ImageData::bytes
};

// A decoded file: faces (1, or 6 for cube maps) of levels, face-major, rows packed.
struct ImageData {
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  uint32_t width = 0, height = 0, depth = 1, levels = 1, faces = 1;
  std::vector<ImageLevel> layout;  // faces * levels
  size_t totalBytes = 0;           // what the layout takes
  std::vector<uint8_t> bytes;      // totalBytes, once decoded

  const ImageLevel& Level(uint32_t face, uint32_t level) const { return layout[size_t{face} * levels + level]; }
  const uint8_t* Texels(uint32_t face, uint32_t level) const { return bytes.data() + Level(face, level).offset; }
  D3DXIMAGE_INFO Info() const;
};

// Lays out faces x levels of a format from the top size (and sets totalBytes); false for a format
// or size that does not fit.
bool LayOutImage(ImageData& image);

// Reads any image file D3DX knows: DDS, PNG, JPEG, and through the installed decoder TGA and BMP.
// headerOnly: sizes and format only (PNG and JPEG are not decoded). D3DXERR_INVALIDDATA for bytes
// that are no image, damaged or too large.
HRESULT DecodeImageFile(const void* data, size_t size, bool headerOnly, ImageData& out);
bool DecodeDds(const uint8_t* data, size_t size, bool headerOnly, ImageData& out);
bool DecodePng(const uint8_t* data, size_t size, bool headerOnly, ImageData& out);
bool DecodeJpeg(const uint8_t* data, size_t size, bool headerOnly, ImageData& out);
// 8-bit BGR rows (packed) into a JPEG file (PNG files come from platform::png::EncodePng).
bool EncodeJpeg(const uint8_t* bgr, uint32_t width, uint32_t height, int quality, std::vector<uint8_t>& out);

// RGBA in [0, 1] (wider for float formats), x fastest, then y, then z.
struct FloatImage {
  uint32_t width = 0, height = 0, depth = 1;
  std::vector<float> texels;
  float* At(uint32_t x, uint32_t y, uint32_t z = 0) { return &texels[((size_t{z} * height + y) * width + x) * 4]; }
  const float* At(uint32_t x, uint32_t y, uint32_t z = 0) const {
    return &texels[((size_t{z} * height + y) * width + x) * 4];
  }
  void Resize(uint32_t w, uint32_t h, uint32_t d) {
    width = w;
    height = h;
    depth = d;
    texels.assign(size_t{w} * h * d * 4, 0.0f);
  }
};

// Formats D3DX can read and write texels of: the colour formats of the texel codec and DXT1-5.
bool CanConvertFormat(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);
// Texels of a region of one slice layout (pitches as given) to floats and back. The source points at
// the region's first texel (first block for DXT); DXT regions start on a block.
bool ReadTexels(const uint8_t* source, uint32_t rowPitch, uint64_t slicePitch, D3DFORMAT format, uint32_t width,
                uint32_t height, uint32_t depth, FloatImage& out);
bool WriteTexels(const FloatImage& in, D3DFORMAT format, uint8_t* destination, uint32_t rowPitch,
                 uint64_t slicePitch);

// The filter's kind (low byte): D3DX_FILTER_NONE .. BOX; D3DX_DEFAULT gives fallback.
DWORD FilterKind(DWORD filter, DWORD fallback);
bool ValidFilter(DWORD filter);
// A resampled copy at the new size.
void Resample(const FloatImage& in, uint32_t width, uint32_t height, uint32_t depth, DWORD filterKind,
              FloatImage& out);
// Texels equal to the key (compared as A8R8G8B8) become transparent black.
void ApplyColorKey(FloatImage& image, D3DCOLOR key);

// One 4x4 block of DXT1-5: 16 texels of RGBA, row by row.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, float texels[16][4]);
void EncodeDxtBlock(D3DFORMAT format, const float texels[16][4], uint8_t* block);

}  // namespace platform::d3dx9::detail
