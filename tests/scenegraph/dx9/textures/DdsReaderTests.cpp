/*
 * Builds DDS files in memory, feeds them to NiImageReaderDDS and compares what comes back with
 * bytes worked out by hand or by the helpers below. A test fills a DdsFile, gives it data, turns
 * it into file bytes with WriteDds and passes those to ReadImageHeader, ReadImage or both, so that
 * the header answer and the decoded pixels can be held against each other. DxtChain gives the
 * level sizes and ChainData the matching bytes, and both follow the file's order: the levels of
 * one face from large to small, then the next face.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenegraph/dx9/textures/NiImageReaderDDS.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;
using imagewriter::DdsFile;
using imagewriter::DdsWithCode;
using imagewriter::DdsWithMasks;
using imagewriter::DxtLevelBytes;
using imagewriter::WriteDds;

namespace {

// GoogleTest builds a new fixture for each test, so the reader starts fresh there. Within a test
// the same reader serves several files, including refused ones, so a read must not depend on what
// an earlier one left behind.
class DdsReaderTest : public ImageReaderTest {
protected:
  NiImageReaderDDS reader;
};

// Level sizes of a block-compressed chain from the given size down.
std::vector<uint32_t> DxtChain(uint32_t blockBytes, uint32_t width, uint32_t height, uint32_t levels) {
  std::vector<uint32_t> sizes;
  for (uint32_t i = 0; i < levels; ++i) {
    // A side stops at 1 once the shift has used it up: 16 x 8 at level 4 gives 16 >> 4 = 1 and 8
    // >> 4 = 0, which becomes 1. Without the clamp the small levels of a chain that isn't square
    // would have a side of 0.
    sizes.push_back(DxtLevelBytes(blockBytes, std::max(1u, width >> i), std::max(1u, height >> i)));
  }
  return sizes;
}

// Data for `faces` faces of levels of the given sizes: byte k of level l of face f is
// distinct enough to tell levels and faces apart.
Bytes ChainData(const std::vector<uint32_t>& sizes, uint32_t faces = 1) {
  Bytes data;
  for (uint32_t f = 0; f < faces; ++f) {
    for (size_t l = 0; l < sizes.size(); ++l) {
      // The value wraps at 256. The first byte of level 1 is 31 on face 0 and 132 on face 1, so a
      // level or face read from the wrong offset shows up as different bytes.
      for (uint32_t k = 0; k < sizes[l]; ++k) data.push_back(uint8_t(k * 7 + l * 31 + f * 101));
    }
  }
  return data;
}

TEST_F(DdsReaderTest, DxtChainIsReadByteForByte) {
  // 256 is 2^8, so the chain down to 1 x 1 has 9 levels. Level 0 takes 64 x 64 blocks of 8 bytes,
  // 32768 in all, while the 4 x 4, 2 x 2 and 1 x 1 levels still take one whole block each.
  const std::vector<uint32_t> sizes = DxtChain(8, 256, 256, 9);
  DdsFile f = DdsWithCode(NiDdsFormat::CODE_DXT1, 256, 256, 9);
  // Pins the capability bits DdsWithCode sets for a chain: complex (0x8), texture (0x1000) and
  // mipmap (0x400000). The second variant at the end of this test clears the complex bit and
  // relies on its being set here.
  EXPECT_EQ(f.caps1, 0x401008u);
  f.data = ChainData(sizes);
  const Bytes file = WriteDds(f);
  const Header h = ReadImageHeader(reader, file);
  ASSERT_TRUE(h.ok);
  EXPECT_TRUE(h.mipmapped);
  EXPECT_EQ(h.faces, 1u);
  EXPECT_TRUE(h.format == NiPixelFormatDesc::DXT1);
  NiPixelDataPtr pixels = ReadImage(reader, file);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->GetNumMipmapLevels(), 9u);
  EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::DXT1);
  EXPECT_EQ(pixels->GetWidth(8), 1u);
  // Running offset into the file's data. Levels follow each other without padding, so each one
  // starts where the sizes before it end.
  size_t at = 0;
  for (uint32_t l = 0; l < 9; ++l) {
    EXPECT_EQ(LevelBytes(*pixels, l), Bytes(f.data.begin() + ptrdiff_t(at), f.data.begin() + ptrdiff_t(at + sizes[l]))) << l;
    at += sizes[l];
  }

  // One level when the count is 1 or the complex bit is missing.
  for (int variant = 0; variant < 2; ++variant) {
    // The data still holds all nine levels. The reader has to take the first sizes[0] bytes and
    // leave the rest, so surplus data after the image is no error.
    DdsFile one = f;
    if (variant == 0) one.mipmapCount = 1;
    else one.caps1 &= ~NiDdsFormat::CAPS1_COMPLEX;
    const Header oh = ReadImageHeader(reader, WriteDds(one));
    ASSERT_TRUE(oh.ok);
    EXPECT_FALSE(oh.mipmapped);
    NiPixelDataPtr single = ReadImage(reader, WriteDds(one));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(LevelBytes(*single), Bytes(f.data.begin(), f.data.begin() + sizes[0]));
  }
}

TEST_F(DdsReaderTest, MipmapCountIsClampedToTheChain) {
  for (uint32_t count : {0u, 5u, 20u, 0xFFFFFFFFu}) {
    // Made with 2 levels so that the header already carries the caps of a chain. Only the count is
    // then overwritten, because without the complex bit a single level would be read whatever the
    // count says.
    DdsFile f = DdsWithCode(NiDdsFormat::CODE_DXT5, 16, 8, 2);
    f.mipmapCount = count;
    // 16 x 8 halves to 1 x 1 in five levels of 128, 32, 16, 16 and 16 bytes. The data ends there,
    // so a reader that believed a count of 20 would run out of input, and a count of 0 has to mean
    // the full chain as well.
    f.data = ChainData(DxtChain(16, 16, 8, 5));
    NiPixelDataPtr pixels = ReadImage(reader, WriteDds(f));
    ASSERT_NE(pixels, nullptr) << count;
    EXPECT_EQ(pixels->GetNumMipmapLevels(), 5u) << count;
  }
}

TEST_F(DdsReaderTest, CubeFacesKeepFileOrder) {
  const std::vector<uint32_t> sizes = DxtChain(16, 8, 8, 2);
  DdsFile f = DdsWithCode(NiDdsFormat::CODE_DXT5, 8, 8, 2);
  f.caps2 = NiDdsFormat::CAPS2_CUBEMAP | NiDdsFormat::CAPS2_CUBEMAP_FACES;
  f.data = ChainData(sizes, 6);
  const Header h = ReadImageHeader(reader, WriteDds(f));
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.faces, 6u);
  NiPixelDataPtr pixels = ReadImage(reader, WriteDds(f));
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->GetNumFaces(), 6u);
  // One face is 64 + 16 = 80 bytes, so face 1 starts at offset 80. The offset is not reset between
  // faces, which is what proves that each face's whole chain comes before the next face.
  size_t at = 0;
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t l = 0; l < 2; ++l) {
      EXPECT_EQ(LevelBytes(*pixels, l, face), Bytes(f.data.begin() + ptrdiff_t(at), f.data.begin() + ptrdiff_t(at + sizes[l])));
      at += sizes[l];
    }
  }
  // A cube map without its -Y face is refused.
  f.caps2 &= ~0x2000u;
  EXPECT_FALSE(ReadImageHeader(reader, WriteDds(f)).ok);
  EXPECT_EQ(ReadImage(reader, WriteDds(f)), nullptr);
}

TEST_F(DdsReaderTest, MaskDescribedColour) {
  struct Case {
    std::string name;
    uint32_t bits;
    // Red, green, blue, alpha, in the order DdsWithMasks takes them. A mask of 0 means the file
    // has no such channel: a missing colour reads as 0 and a missing alpha as 255.
    uint32_t masks[4];
    bool alphaFlag;
    Bytes stored;  // two pixels
    const NiPixelFormatDesc* format;
    Bytes expected;
  };
  // Pixels are little-endian words, and channels are scaled to the full 0 to 255 range. In the
  // 5-6-5 case the bytes 0x10, 0x84 make 0x8410: red 16 of 31 becomes 132 and green 32 of 63
  // becomes 130, where a bare shift would give 128 for both. The 32-bit cases come out as RGBA32
  // even without alpha; the 16-bit ones do so only when alpha is present and flagged.
  const Case cases[] = {
      {"32-bit BGRX, no alpha flag", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, false, {1, 2, 3, 99, 4, 5, 6, 98},
       &NiPixelFormatDesc::RGBA32, {3, 2, 1, 255, 6, 5, 4, 255}},
      {"32-bit BGRA", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, true, {1, 2, 3, 99, 4, 5, 6, 98},
       &NiPixelFormatDesc::RGBA32, {3, 2, 1, 99, 6, 5, 4, 98}},
      {"32-bit RGBA read straight", 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, true, {1, 2, 3, 99, 4, 5, 6, 98},
       &NiPixelFormatDesc::RGBA32, {1, 2, 3, 99, 4, 5, 6, 98}},
      {"32-bit 10-10-10-2", 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u}, true, {0xFF, 0x03, 0x00, 0xC0, 0x00, 0xFC, 0xFF, 0x3F},
       &NiPixelFormatDesc::RGBA32, {0, 0, 255, 255, 255, 255, 0, 0}},
      {"32-bit without red", 32, {0, 0xFF00, 0xFF0000, 0}, false, {1, 2, 3, 4, 5, 6, 7, 8},
       &NiPixelFormatDesc::RGBA32, {0, 2, 3, 255, 0, 6, 7, 255}},
      {"24-bit BGR", 24, {0xFF0000, 0xFF00, 0xFF, 0}, false, {1, 2, 3, 4, 5, 6}, &NiPixelFormatDesc::RGB24, {3, 2, 1, 6, 5, 4}},
      {"24-bit RGB", 24, {0xFF, 0xFF00, 0xFF0000, 0}, false, {1, 2, 3, 4, 5, 6}, &NiPixelFormatDesc::RGB24, {1, 2, 3, 4, 5, 6}},
      {"16-bit 5-6-5", 16, {0xF800, 0x07E0, 0x001F, 0}, false, {0x00, 0xF8, 0x10, 0x84}, &NiPixelFormatDesc::RGB24,
       {255, 0, 0, 132, 130, 132}},
      {"16-bit 5-6-5 green", 16, {0xF800, 0x07E0, 0x001F, 0}, false, {0xE0, 0x07, 0x1F, 0x00}, &NiPixelFormatDesc::RGB24,
       {0, 255, 0, 0, 0, 255}},
      {"16-bit 1-5-5-5", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, true, {0x00, 0x80, 0xFF, 0x7F}, &NiPixelFormatDesc::RGBA32,
       {0, 0, 0, 255, 255, 255, 255, 0}},
      {"16-bit alpha mask without its flag", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, false, {0x00, 0x80, 0xFF, 0x7F},
       &NiPixelFormatDesc::RGB24, {0, 0, 0, 255, 255, 255}},
      {"16-bit without green", 16, {0xF800, 0, 0x001F, 0}, false, {0xFF, 0xFF, 0, 0}, &NiPixelFormatDesc::RGB24, {255, 0, 255, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DdsFile f = DdsWithMasks(c.bits, c.masks[0], c.masks[1], c.masks[2], c.masks[3], 2, 1);
    // Only the flag goes and the alpha mask stays in the header, so these cases show that the flag
    // decides whether stored alpha is used. The 99 in the first case is therefore replaced by 255.
    if (!c.alphaFlag) f.pixelFormatFlags &= ~NiDdsFormat::PF_ALPHA_PIXELS;
    f.data = c.stored;
    const Header h = ReadImageHeader(reader, WriteDds(f));
    // The header has to report the format the pixels will have after conversion, not the channel
    // order stored in the file, since callers may size a buffer from it.
    EXPECT_TRUE(h.ok && h.format == *c.format) << c.name;
    NiPixelDataPtr pixels = ReadImage(reader, WriteDds(f));
    ASSERT_NE(pixels, nullptr) << c.name;
    EXPECT_TRUE(pixels->GetPixelFormat() == *c.format) << c.name;
    EXPECT_EQ(LevelBytes(*pixels), c.expected) << c.name;
  }
}

TEST_F(DdsReaderTest, FileFormatFromMasks) {
  // Unlike the header above, FormatFromMasks describes the layout as stored: red in the third byte
  // gives a BGRA format, although ReadImage would deliver RGBA32.
  const NiPixelFormatDesc bgra = NiImageReaderDDS::FormatFromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  EXPECT_TRUE(bgra == NiPixelFormatDesc::BGRA8888);
  EXPECT_TRUE(NiImageReaderDDS::FormatFromMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u) == NiPixelFormatDesc::RGBA32);
  EXPECT_TRUE(NiImageReaderDDS::FormatFromMasks(24, 0xFF, 0xFF00, 0xFF0000, 0) == NiPixelFormatDesc::RGB24);
  EXPECT_TRUE(NiImageReaderDDS::FormatFromMasks(16, 0xF800, 0x07E0, 0x001F, 0) == NiPixelFormatDesc::BGR565);
  // With no alpha mask the fourth byte is padding: three channels, but still 32 bits per pixel, so
  // the stride must not be worked out from the channel count.
  const NiPixelFormatDesc x = NiImageReaderDDS::FormatFromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0);
  EXPECT_EQ(x.GetFormat(), NiPixelFormatDesc::FORMAT_RGB);
  EXPECT_EQ(x.GetNumChannels(), 3u);
  EXPECT_EQ(x.GetBitsPerPixel(), 32u);
}

TEST_F(DdsReaderTest, FloatCodesAreReadAsStored) {
  struct Case {
    uint32_t code;
    const NiPixelFormatDesc* format;
    uint32_t bytesPerPixel;
  };
  const Case cases[] = {
      {NiDdsFormat::CODE_R16F, &NiPixelFormatDesc::R16F, 2},
      {NiDdsFormat::CODE_G16R16F, &NiPixelFormatDesc::G16R16F, 4},
      {NiDdsFormat::CODE_A16B16G16R16F, &NiPixelFormatDesc::A16B16G16R16F, 8},
      {NiDdsFormat::CODE_R32F, &NiPixelFormatDesc::R32F, 4},
      {NiDdsFormat::CODE_G32R32F, &NiPixelFormatDesc::G32R32F, 8},
      {NiDdsFormat::CODE_A32B32G32R32F, &NiPixelFormatDesc::A32B32G32R32F, 16},
  };
  for (const Case& c : cases) {
    DdsFile f = DdsWithCode(c.code, 2, 2, 2);
    // A 2 x 2 level and a 1 x 1 level, tightly packed: 8 + 2 bytes for R16F, 64 + 16 for
    // A32B32G32R32F.
    f.data = ChainData({4 * c.bytesPerPixel, c.bytesPerPixel});
    f.reversedMagic = c.code == NiDdsFormat::CODE_R32F;  // pixel bytes are never swapped
    NiPixelDataPtr pixels = ReadImage(reader, WriteDds(f));
    ASSERT_NE(pixels, nullptr) << c.code;
    EXPECT_TRUE(pixels->GetPixelFormat() == *c.format) << c.code;
    EXPECT_EQ(pixels->GetPixelStride(), c.bytesPerPixel);
    Bytes both = LevelBytes(*pixels, 0);
    const Bytes second = LevelBytes(*pixels, 1);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(both, f.data) << c.code;
  }
}

TEST_F(DdsReaderTest, ReversedMagicSwapsHeaderWordsOnly) {
  DdsFile f = DdsWithCode(NiDdsFormat::CODE_DXT3, 4, 8, 1);
  // 4 x 8 is two 16-byte blocks. The sides differ so that width and height read from each other's
  // place would be noticed.
  f.data = ChainData({32});
  f.reversedMagic = true;
  const Bytes file = WriteDds(f);
  EXPECT_EQ(file[0], 0x20);  // " SDD"
  const Header h = ReadImageHeader(reader, file);
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.width, 4u);
  EXPECT_EQ(h.height, 8u);
  NiPixelDataPtr pixels = ReadImage(reader, file);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), f.data);
}

TEST_F(DdsReaderTest, RefusedHeaders) {
  struct Case {
    std::string name;
    // A lambda without captures converts to this plain function pointer, so each case can carry
    // its own edit of the header.
    void (*change)(DdsFile&);
  };
  const Case cases[] = {
      {"magic", [](DdsFile& f) { f.magic = 0x58444453; }},
      {"header size", [](DdsFile& f) { f.headerSize = 120; }},
      {"no height flag", [](DdsFile& f) { f.flags &= ~NiDdsFormat::FLAG_HEIGHT; }},
      {"no pixel format flag", [](DdsFile& f) { f.flags &= ~NiDdsFormat::FLAG_PIXEL_FORMAT; }},
      {"volume depth", [](DdsFile& f) { f.flags |= NiDdsFormat::FLAG_DEPTH; f.depth = 2; }},
      {"volume caps", [](DdsFile& f) { f.caps2 |= NiDdsFormat::CAPS2_VOLUME; }},
      {"caps 1 empty", [](DdsFile& f) { f.caps1 = 0x2; }},
      {"code DXT2", [](DdsFile& f) { f.fourCC = NiDdsFormat::FourCC('D', 'X', 'T', '2'); }},
      {"code 117", [](DdsFile& f) { f.fourCC = 117; }},
      {"luminance only", [](DdsFile& f) { f.pixelFormatFlags = 0x20000; f.bitCount = 8; }},
      {"8 bits of RGB", [](DdsFile& f) { f.pixelFormatFlags = NiDdsFormat::PF_RGB; f.bitCount = 8; }},
      {"width 0", [](DdsFile& f) { f.width = 0; }},
      {"height 16385", [](DdsFile& f) { f.height = 16385; }},
      {"width 2^31", [](DdsFile& f) { f.width = 0x80000000u; }},
  };
  DdsFile good = DdsWithCode(NiDdsFormat::CODE_DXT1, 4, 4, 1);
  good.data = ChainData({8});
  // The unchanged file must read first. Otherwise the refusals below could come from a fault in
  // the file they share and would prove nothing about the single field each case changes.
  ASSERT_NE(ReadImage(reader, WriteDds(good)), nullptr);
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    DdsFile f = good;
    c.change(f);
    EXPECT_FALSE(ReadImageHeader(reader, WriteDds(f)).ok) << c.name;
    EXPECT_EQ(ReadImage(reader, WriteDds(f)), nullptr) << c.name;
  }
  // A depth flag with depth 0 and caps 1 with only one of its bits are accepted.
  DdsFile flat = good;
  flat.flags |= NiDdsFormat::FLAG_DEPTH;
  flat.caps1 = NiDdsFormat::CAPS1_COMPLEX;
  EXPECT_NE(ReadImage(reader, WriteDds(flat)), nullptr);
}

TEST_F(DdsReaderTest, ReuseMustMatchLevelsAndFaces) {
  DdsFile f = DdsWithCode(NiDdsFormat::CODE_DXT1, 8, 8, 4);
  f.data = ChainData(DxtChain(8, 8, 8, 4));
  // Same size, format and level count as the file, so the reader must fill this object and return
  // it instead of allocating one.
  NiPixelDataPtr reuse = new NiPixelData(8, 8, NiPixelFormatDesc::DXT1, 4);
  EXPECT_EQ(ReadImage(reader, WriteDds(f), reuse).Get(), reuse.Get());
  // The levels take 32 + 8 + 8 + 8 bytes, so the last 8 bytes of the data are level 3.
  EXPECT_EQ(LevelBytes(*reuse, 3), Bytes(f.data.end() - 8, f.data.end()));
  // Size and format fit and only the level count differs. Filling it would lose two levels, so a
  // new object has to come back.
  NiPixelDataPtr twoLevels = new NiPixelData(8, 8, NiPixelFormatDesc::DXT1, 2);
  NiPixelDataPtr fresh = ReadImage(reader, WriteDds(f), twoLevels);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh.Get(), twoLevels.Get());
  EXPECT_EQ(fresh->GetNumMipmapLevels(), 4u);
}

TEST_F(DdsReaderTest, EveryTruncationFails) {
  DdsFile chain = DdsWithCode(NiDdsFormat::CODE_DXT1, 8, 8, 4);
  chain.data = ChainData(DxtChain(8, 8, 8, 4));
  DdsFile cube = DdsWithCode(NiDdsFormat::CODE_DXT1, 4, 4, 1);
  cube.caps2 = NiDdsFormat::CAPS2_CUBEMAP | NiDdsFormat::CAPS2_CUBEMAP_FACES;
  cube.data = ChainData({8}, 6);
  // The data is exactly what the header calls for, here 3 x 2 pixels of 2 bytes. One spare byte
  // would let a shortened file still read and break the check.
  DdsFile sixteen = DdsWithMasks(16, 0xF800, 0x07E0, 0x001F, 0, 3, 2);
  sixteen.data = ChainData({12});
  DdsFile wide = DdsWithMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 2, 2);
  wide.data = ChainData({16});
  for (const DdsFile& f : {chain, cube, sixteen, wide}) ExpectEveryTruncationFails(reader, WriteDds(f));
}

}  // namespace
