// PNG through libpng: bytes through its simplified interface, which reports every error as a
// result; frame files through its full one, uncompressed.
#include "platform/png/PngWriter.h"

#include <png.h>

#include <csetjmp>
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

namespace {

// Writes the rows with libpng's full interface, which lets the frame files skip compression: a
// frame costs a copy instead of tens of milliseconds of deflate, and is read back as fast. libpng
// reports errors by longjmp, so nothing here needs a destructor. `filler`: four bytes a texel in
// memory, the fourth left out of an RGB file.
bool WriteStoredPng(std::FILE* file, const uint8_t* texels, uint32_t width, uint32_t height, bool alpha,
                    bool filler) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const png_bytep base = const_cast<png_bytep>(texels);
  const size_t stride = size_t(width) * (alpha || filler ? 4 : 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 0);
  png_write_info(png, info);
  png_set_bgr(png);
  if (filler && !alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, base + size_t(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

namespace {

bool WriteFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height, bool alpha,
               bool filler) {
  if (!texels || width == 0 || height == 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteStoredPng(file, texels, width, height, alpha, filler);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace

bool WritePngFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height, bool alpha) {
  return WriteFile(path, texels, width, height, alpha, false);
}

bool WriteBgrxPngFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height) {
  return WriteFile(path, texels, width, height, false, true);
}

}  // namespace platform::png
