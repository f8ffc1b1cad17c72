// JPEG files through the C codec.
#include <cstdlib>

#include "platform/d3dx9/ImageData.h"
#include "platform/d3dx9/JpegCodec.h"

namespace platform::d3dx9::detail {

// Reads and writes JPEG files through GeJpegDecode and GeJpegEncode, copying their malloc-style
// buffers into vectors and freeing them here. Decoding makes a first call without a pixel pointer,
// so sizes are checked against the limits before pixels are requested.
bool DecodeJpeg(const uint8_t* data, size_t size, bool headerOnly, ImageData& out) {
  unsigned width = 0, height = 0, components = 0;
  if (!GeJpegDecode(data, size, 0, &width, &height, &components, nullptr)) return false;
  ImageData image;
  image.fileFormat = D3DXIFF_JPG;
  image.format = components == 1 ? D3DFMT_L8 : D3DFMT_R8G8B8;
  image.width = width;
  image.height = height;
  if (width > kMaxImageExtent || height > kMaxImageExtent || uint64_t{width} * height > kMaxImageTexels ||
      !LayOutImage(image))
    return false;
  if (!headerOnly) {
    unsigned char* pixels = nullptr;
    if (!GeJpegDecode(data, size, static_cast<unsigned>(kMaxImageTexels), &width, &height, &components, &pixels))
      return false;
    // The second call writes the sizes again, so they must still match the layout before the copy.
    // Four components fail here, since R8G8B8 has three bytes a texel.
    if (width != image.width || height != image.height || size_t{width} * height * components != image.totalBytes) {
      std::free(pixels);
      return false;
    }
    image.bytes.assign(pixels, pixels + image.totalBytes);
    std::free(pixels);
  }
  out = std::move(image);
  return true;
}

// out is replaced only on success.
bool EncodeJpeg(const uint8_t* bgr, uint32_t width, uint32_t height, int quality, std::vector<uint8_t>& out) {
  unsigned char* file = nullptr;
  unsigned long bytes = 0;
  if (!GeJpegEncode(bgr, width, height, quality, &file, &bytes)) return false;
  out.assign(file, file + bytes);
  std::free(file);
  return true;
}

}  // namespace platform::d3dx9::detail
