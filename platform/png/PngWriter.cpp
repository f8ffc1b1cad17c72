// PNG through libpng's simplified interface, which reports every error as a result (it keeps its
// own error recovery inside the library).
#include "platform/png/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace platform::png {

bool EncodePng(const uint8_t* texels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& out) {
  out.clear();
  if (!texels || width == 0 || height == 0) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, texels, 0, nullptr) || bytes == 0) {
    png_image_free(&png);
    return false;
  }
  out.assign(bytes, 0);
  bool ok = png_image_write_to_memory(&png, out.data(), &bytes, 0, texels, 0, nullptr) != 0;
  png_image_free(&png);
  out.resize(ok ? bytes : 0);
  return ok;
}

bool WritePngFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height, bool alpha) {
  if (!texels || width == 0 || height == 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  // Speed before size: written frame after frame while a client runs.
  png.flags = PNG_IMAGE_FLAG_FAST;
  bool ok = png_image_write_to_stdio(&png, file, 0, texels, 0, nullptr) != 0;
  png_image_free(&png);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace platform::png
