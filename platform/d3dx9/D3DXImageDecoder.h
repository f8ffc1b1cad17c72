// The decoder D3DX asks for image files it does not read itself (TGA, BMP). The engine's default
// image reader installs one at start-up; without it those files fail with D3DXERR_INVALIDDATA.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3dx9tex.h"

namespace platform::d3dx9 {

struct DecodedImage {
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  D3DFORMAT format = D3DFMT_A8R8G8B8;  // an uncompressed colour format
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> texels;  // top row first, rows packed without padding
};

// False when the bytes are not a file the decoder reads, or are damaged. D3DX checks the result
// (sizes, format, texel bytes) before it uses it.
using ImageDecoder = bool (*)(const void* bytes, size_t size, DecodedImage& out);

// Replaces the decoder; null removes it.
void SetImageDecoder(ImageDecoder decoder);
ImageDecoder GetImageDecoder();

}  // namespace platform::d3dx9
