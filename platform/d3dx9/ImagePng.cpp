// PNG through libpng's simplified interface, which reports every error as a result (it keeps its
// own error recovery inside the library).
#include <png.h>

#include <cstring>

#include "platform/d3dx9/ImageData.h"

namespace platform::d3dx9::detail {

// Reads a PNG into one of four 8-bit formats, chosen by whether the file has colour and alpha.
// After the read has begun, each way out calls png_image_free.
bool DecodePng(const uint8_t* data, size_t size, bool headerOnly, ImageData& out) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  bool color = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
  ImageData image;
  image.fileFormat = D3DXIFF_PNG;
  image.width = png.width;
  image.height = png.height;
  if (color) {
    image.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
    // Setting the format tells libpng what to deliver; Direct3D stores blue in the lowest byte,
    // hence BGR order.
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  } else {
    image.format = alpha ? D3DFMT_A8L8 : D3DFMT_L8;
    png.format = alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
  }
  // PNG_IMAGE_SIZE depends on the format set above, so this test must come after it.
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageExtent || image.height > kMaxImageExtent ||
      uint64_t{image.width} * image.height > kMaxImageTexels || !LayOutImage(image) ||
      image.totalBytes != PNG_IMAGE_SIZE(png)) {
    png_image_free(&png);
    return false;
  }
  if (headerOnly) {
    png_image_free(&png);
    out = std::move(image);
    return true;
  }
  image.bytes.assign(image.totalBytes, 0);
  // A row stride of 0 means packed rows, as the layout expects.
  if (!png_image_finish_read(&png, nullptr, image.bytes.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  png_image_free(&png);
  out = std::move(image);
  return true;
}

}  // namespace platform::d3dx9::detail
