// Facts about Direct3D 9 formats shared by the device and the D3DX stand-in: texel and block
// sizes, surface layouts (pitches as Direct3D gives them, block rows for DXT), and a texel codec
// between the uncompressed colour formats and floating-point RGBA.
#pragma once
#include <cstdint>

#include "d3d9types.h"

namespace platform::d3d9 {

struct FormatInfo {
  bool known = false;         // the device can hold surfaces of this format
  uint32_t bits = 0;          // bits per texel; 0 for block formats
  uint32_t blockBytes = 0;    // bytes per 4x4 block (DXT); 0 otherwise
  uint32_t depthBits = 0;     // depth/stencil formats
  uint32_t stencilBits = 0;
  bool depth = false;         // a depth/stencil format
  bool lockable = true;       // depth formats: only the _LOCKABLE ones can be locked
};

FormatInfo DescribeFormat(D3DFORMAT format);
inline bool IsBlockFormat(D3DFORMAT format) { return DescribeFormat(format).blockBytes != 0; }
inline bool IsDepthFormat(D3DFORMAT format) { return DescribeFormat(format).depth; }

// max(1, size >> level)
uint32_t LevelExtent(uint32_t size, uint32_t level);
// Levels of a full chain down to 1 x 1 (x 1).
uint32_t FullLevelCount(uint32_t width, uint32_t height, uint32_t depth = 1);

// One level of a surface in memory: bytes per row (per row of 4x4 blocks for DXT) and row count.
struct SurfaceLayout {
  uint32_t pitch = 0;
  uint32_t rows = 0;
  uint64_t bytes = 0;  // pitch * rows
};
// Pitches of uncompressed formats are the row bytes rounded up to pitchAlign (a power of two).
// False for unknown formats and zero sizes.
bool LayoutSurface(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t pitchAlign, SurfaceLayout& out);

// Texel codec of the uncompressed colour formats (no DXT, palette, bump or depth formats).
// Channels a format lacks decode as Direct3D samples them: colour 1 for the two-channel and
// float formats' missing channels, 0 for alpha-only colour, alpha 1 when absent.
bool CanConvertTexels(D3DFORMAT format);
void DecodeTexel(D3DFORMAT format, const uint8_t* texel, float rgba[4]);
// Values are clamped to the format's range; luminance formats take the Rec. 709 weights.
void EncodeTexel(D3DFORMAT format, const float rgba[4], uint8_t* texel);
void ColorToFloats(D3DCOLOR color, float rgba[4]);

float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);

// Depth/stencil texel of a depth format: depth in [0, 1] and the stencil bits, read or written.
// writeDepth/writeStencil choose which parts change.
void WriteDepthStencil(D3DFORMAT format, uint8_t* texel, bool writeDepth, float depth, bool writeStencil,
                       uint32_t stencil);
void ReadDepthStencil(D3DFORMAT format, const uint8_t* texel, float& depth, uint32_t& stencil);

}  // namespace platform::d3d9
