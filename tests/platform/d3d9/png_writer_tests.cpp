// The frame files' writer: what it writes reads back as the same texels, in either layout and at
// sizes whose rows are no multiple of anything; a refused write leaves no file.
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/png/PngWriter.h"

namespace {

struct PngFileCase {
  uint32_t width, height;
  bool alpha;
};

// Reads a PNG back through libpng's simplified API. A file that cannot be opened or decoded gives
// an empty vector and leaves width and height alone; the callers' expected texels are not empty,
// so such a failure shows up as a mismatch.
std::vector<uint8_t> ReadBackTexels(const std::string& path, bool alpha, uint32_t& width, uint32_t& height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // The layout must be set between the two read calls: the first fills in the file's own format,
  // and PNG_IMAGE_SIZE depends on the one asked for. A 7 x 5 image takes 105 bytes as BGR and 140
  // as BGRA.
  png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> texels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 asks for tightly packed rows, the same layout as the arrays the tests write.
  if (!png_image_finish_read(&png, nullptr, texels.data(), 0, nullptr)) return {};
  width = png.width;
  height = png.height;
  return texels;
}

// The process id keeps test processes running at the same time out of each other's folder. Tests
// of one process share the name, so a test removes the folder when it ends.
std::filesystem::path PngWriterFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ge_png_writer_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

TEST(PngWriterFile, WrittenTexelsReadBackUnchanged) {
  const std::filesystem::path folder = PngWriterFolder();
  for (const PngFileCase c : {PngFileCase{1, 1, false}, PngFileCase{7, 5, false}, PngFileCase{7, 5, true},
                              PngFileCase{1, 9, true}, PngFileCase{1024, 768, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.alpha ? " BGRA" : " BGR"));
    std::vector<uint8_t> texels(size_t(c.width) * c.height * (c.alpha ? 4 : 3));
    // Every byte value in every channel, in no repeating order.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 131 + i / 7);
    // The cases share one path, so from the second on the writer has to replace an existing file.
    const std::string path = (folder / "frame.png").string();
    ASSERT_TRUE(platform::png::WritePngFile(path, texels.data(), c.width, c.height, c.alpha));
    uint32_t width = 0, height = 0;
    EXPECT_EQ(ReadBackTexels(path, c.alpha, width, height), texels);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  std::filesystem::remove_all(folder);
}

// Four-byte rows whose fourth byte is left out (a front image's): an RGB file of the first three,
// whatever the fourth held.
TEST(PngWriterFile, BgrxRowsWriteTheirColoursWithoutTheFourthByte) {
  const std::filesystem::path folder = PngWriterFolder();
  for (const PngFileCase c : {PngFileCase{1, 1, false}, PngFileCase{7, 5, false}, PngFileCase{1024, 768, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8_t> texels(size_t(c.width) * c.height * 4), bgr;
    for (size_t i = 0; i < texels.size(); ++i) {
      texels[i] = uint8_t(i * 131 + i / 7);
      // Of the bytes 0 to 7, those at 0, 1, 2, 4, 5 and 6 are kept, which is what a BGR reading
      // should return.
      if (i % 4 != 3) bgr.push_back(texels[i]);
    }
    const std::string path = (folder / "frame.png").string();
    ASSERT_TRUE(platform::png::WriteBgrxPngFile(path, texels.data(), c.width, c.height));
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&header, path.c_str()));
    EXPECT_EQ(header.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "no alpha channel in the file";
    // The header was read without finishing the image, so libpng's state has to be released by
    // hand.
    png_image_free(&header);
    uint32_t width = 0, height = 0;
    EXPECT_EQ(ReadBackTexels(path, false, width, height), bgr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  EXPECT_FALSE(platform::png::WriteBgrxPngFile((folder / "x.png").string(), nullptr, 2, 2));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  std::filesystem::remove_all(folder);
}

TEST(PngWriterFile, RefusedWritesLeaveNoFile) {
  const std::filesystem::path folder = PngWriterFolder();
  // Twelve bytes are exactly a 2 x 2 BGR image, so the refusals below come from the null pointer,
  // the zero size or the folder and not from a short buffer.
  const std::vector<uint8_t> texels(12, 0x80);
  const std::string path = (folder / "refused.png").string();
  EXPECT_FALSE(platform::png::WritePngFile(path, nullptr, 2, 2, false));
  EXPECT_FALSE(platform::png::WritePngFile(path, texels.data(), 0, 2, false));
  EXPECT_FALSE(platform::png::WritePngFile(path, texels.data(), 2, 0, false));
  EXPECT_FALSE(std::filesystem::exists(path));
  // The parent folder does not exist, and the writer is expected to fail rather than create it.
  EXPECT_FALSE(platform::png::WritePngFile((folder / "no-folder" / "x.png").string(), texels.data(), 2, 2, false));
  std::filesystem::remove_all(folder);
}
