/*
 * Checks a DXT1, DXT3 and DXT5 decoder against pixel values worked out by hand. The tests assemble
 * compressed blocks byte by byte, copy them into a source image, decompress it and compare the
 * RGBA32 result pixel by pixel, using small helpers to build the blocks and read the pixels back.
 * Later tests go beyond a single block to sizes that are no multiple of four, mip levels, cube
 * faces, formats that are refused, and two threads sharing one decoder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "scenegraph/dx9/textures/NiDXTDecoder.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"

using namespace imagetest;

namespace {

class DxtDecoderTest : public ImageReaderTest {
protected:
  NiDXTDecoder decoder;
};

// Members stand in the byte order of an RGBA32 pixel in memory, so PixelAt can fill them straight
// from four consecutive bytes.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lets gtest print a readable colour on a mismatch. The casts matter because a stream writes
// uint8_t as a character.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

// Rows are taken as tightly packed, so the offset uses the width of the requested level: pixel (3,
// 1) of a level 4 wide starts at byte (1 * 4 + 3) * 4 = 28. The caller keeps x, y, level and face
// in range.
Rgba PixelAt(const NiPixelData& pixels, uint32_t x, uint32_t y, uint32_t level = 0, uint32_t face = 0) {
  const uint8_t* p = pixels.GetPixels(level, face) + (size_t(y) * pixels.GetWidth(level) + x) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

// One 4 x 4 image of the given format holding `block`.
NiPixelDataPtr OneBlock(const NiPixelFormatDesc& format, const Bytes& block) {
  NiPixelDataPtr pixels = new NiPixelData(4, 4, format);
  // A 4 x 4 image is exactly one block, 8 bytes in DXT1 and 16 in DXT3 or DXT5, so `block` must
  // have that length.
  EXPECT_EQ(pixels->GetSizeInBytes(0), block.size());
  std::memcpy(pixels->GetPixels(), block.data(), block.size());
  return pixels;
}

// A colour block: endpoints c0, c1 and the same index byte in every row.
Bytes ColourBlock(uint16_t c0, uint16_t c1, uint8_t indices) {
  // Endpoints are 5-6-5 words stored low byte first, so 0xF800 becomes 00 F8.
  return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), indices, indices, indices, indices};
}

TEST_F(DxtDecoderTest, Dxt1Colours) {
  struct Case {
    std::string name;
    uint16_t c0, c1;
    Rgba row[4];  // pixels 0-3 of every row (index byte 0xE4: indices 0, 1, 2, 3)
  };
  // Channels widen by shifting: 31 << 3 = 248 and 63 << 2 = 252. In the first case colour 2 has
  // red 2 * 248 / 3 = 165 and blue 248 / 3 = 82, both rounded down. With c0 <= c1, colour 2 is the
  // average, 248 / 2 = 124, and colour 3 repeats it with alpha 0.
  const Case cases[] = {
      {"c0 > c1: four opaque colours, thirds truncated", 0xF800, 0x001F,
       {{248, 0, 0, 255}, {0, 0, 248, 255}, {165, 0, 82, 255}, {82, 0, 165, 255}}},
      {"c0 < c1: the average, then the average transparent", 0x001F, 0xF800,
       {{0, 0, 248, 255}, {248, 0, 0, 255}, {124, 0, 124, 255}, {124, 0, 124, 0}}},
      {"c0 == c1 is the transparent mode", 0x07E0, 0x07E0,
       {{0, 252, 0, 255}, {0, 252, 0, 255}, {0, 252, 0, 255}, {0, 252, 0, 0}}},
      {"white widens without bit repetition", 0xFFFF, 0x0000,
       {{248, 252, 248, 255}, {0, 0, 0, 255}, {165, 168, 165, 255}, {82, 84, 82, 255}}},
  };
  for (const Case& c : cases) {
    // The temporary pointer from OneBlock lives to the end of the full expression, so the source
    // outlasts the call.
    NiPixelDataPtr out = decoder.Decompress(*OneBlock(NiPixelFormatDesc::DXT1, ColourBlock(c.c0, c.c1, 0xE4)));
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_TRUE(out->GetPixelFormat() == NiPixelFormatDesc::RGBA32);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*out, x, y), c.row[x]) << c.name << " at " << x << ", " << y;
    }
  }
  // Rows take their own index bytes, top row first.
  Bytes block = ColourBlock(0xF800, 0x001F, 0);
  // Bytes 4 to 7 hold the indices of rows 0 to 3. 0x55 is index 1 four times, for row 1, and 0xFF
  // is index 3 four times, for row 3.
  block[5] = 0x55;
  block[7] = 0xFF;
  NiPixelDataPtr out = decoder.Decompress(*OneBlock(NiPixelFormatDesc::DXT1, block));
  EXPECT_EQ(PixelAt(*out, 2, 0), (Rgba{248, 0, 0, 255}));
  EXPECT_EQ(PixelAt(*out, 2, 1), (Rgba{0, 0, 248, 255}));
  EXPECT_EQ(PixelAt(*out, 2, 3), (Rgba{82, 0, 165, 255}));
}

TEST_F(DxtDecoderTest, Dxt3ExplicitAlpha) {
  // Alpha bytes in pixel order, low nibble first; the four-colour routine never uses the
  // transparent mode.
  Bytes block = {0xF0, 0x21, 0x00, 0xFF, 0x5A, 0x00, 0x00, 0x00};
  const Bytes colour = ColourBlock(0x001F, 0xF800, 0xE4);
  block.insert(block.end(), colour.begin(), colour.end());
  NiPixelDataPtr out = decoder.Decompress(*OneBlock(NiPixelFormatDesc::DXT3, block));
  ASSERT_NE(out, nullptr);
  // A nibble n widens to n * 17, so 0xF0 gives 0 then 255, and 0x21 gives 17 then 34. Each row
  // takes two bytes.
  const uint8_t alphas[8] = {0, 255, 17, 34, 0, 0, 255, 255};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(PixelAt(*out, i % 4, i / 4).a, alphas[i]) << i;
  // Row 2 starts at byte 0x5A: the low nibble gives 10 * 17 = 170, the high one 5 * 17 = 85.
  EXPECT_EQ(PixelAt(*out, 0, 2), (Rgba{0, 0, 248, 170}));
  EXPECT_EQ(PixelAt(*out, 1, 2), (Rgba{248, 0, 0, 85}));
  EXPECT_EQ(PixelAt(*out, 3, 3), (Rgba{165, 0, 82, 0})) << "colour 3 of c0 < c1 is the second third, not transparent";
}

TEST_F(DxtDecoderTest, Dxt5InterpolatedAlpha) {
  struct Case {
    std::string name;
    uint8_t a0, a1;
    // Sixteen 3-bit indices, lowest bits first, three bytes for every two rows. 88 C6 FA forms the
    // number 0xFAC688, whose bit triples from the bottom are 0, 1, 2 and so on up to 7.
    uint8_t indexBytes[6];
    uint8_t alphas[16];
  };
  // With a0 > a1 the steps are sevenths: index 2 of 200 and 10 is (6 * 200 + 10) / 7 = 172.
  // Otherwise they are fifths, 255 / 5 = 51 for index 2 of 0 and 255, and indices 6 and 7 are
  // fixed at 0 and 255. Equal endpoints take the second form, hence the 0 and 255 among the 90s.
  const Case cases[] = {
      {"a0 255, a1 0, every index 2", 255, 0, {0x92, 0x24, 0x49, 0x92, 0x24, 0x49},
       {218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218, 218}},
      {"eight steps (a0 > a1), indices 0-7 twice", 200, 10, {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA},
       {200, 10, 172, 145, 118, 91, 64, 37, 200, 10, 172, 145, 118, 91, 64, 37}},
      {"six steps, then 0 and 255 (a0 <= a1)", 0, 255, {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA},
       {0, 255, 51, 102, 153, 204, 0, 255, 0, 255, 51, 102, 153, 204, 0, 255}},
      {"a0 == a1", 90, 90, {0x88, 0xC6, 0xFA, 0x00, 0x00, 0x00},
       {90, 90, 90, 90, 90, 90, 0, 255, 90, 90, 90, 90, 90, 90, 90, 90}},
  };
  for (const Case& c : cases) {
    Bytes block = {c.a0, c.a1};
    block.insert(block.end(), c.indexBytes, c.indexBytes + 6);
    const Bytes colour = ColourBlock(0xF800, 0x001F, 0x00);
    block.insert(block.end(), colour.begin(), colour.end());
    NiPixelDataPtr out = decoder.Decompress(*OneBlock(NiPixelFormatDesc::DXT5, block));
    ASSERT_NE(out, nullptr) << c.name;
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(PixelAt(*out, i % 4, i / 4), (Rgba{248, 0, 0, c.alphas[i]})) << c.name << " pixel " << i;
    }
  }
}

TEST_F(DxtDecoderTest, PartialBlocksWriteOnlyTheirPixels) {
  // A 6 x 6 chain (6, 3, 1): four blocks of one colour each at level 0, then one block per
  // level.
  NiPixelDataPtr source = new NiPixelData(6, 6, NiPixelFormatDesc::DXT1, 0);
  // A level count of 0 gives the chain down to 1 x 1. The copies into levels 1 and 2 need those
  // levels, so the test stops here without them.
  ASSERT_EQ(source->GetNumMipmapLevels(), 3u);
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};  // red, green, blue, yellow
  Bytes level0;
  for (uint16_t c : colours) {
    // Equal endpoints select the transparent mode, but index 0 still yields the opaque endpoint.
    const Bytes b = ColourBlock(c, c, 0x00);
    level0.insert(level0.end(), b.begin(), b.end());
  }
  // Six pixels round up to two blocks each way, so level 0 takes 4 * 8 = 32 bytes.
  ASSERT_EQ(source->GetSizeInBytes(0), level0.size());
  std::memcpy(source->GetPixels(0), level0.data(), level0.size());
  const Bytes corner = ColourBlock(0xF800, 0x001F, 0xE4);
  std::memcpy(source->GetPixels(1), corner.data(), 8);
  std::memcpy(source->GetPixels(2), corner.data(), 8);

  NiPixelDataPtr out = decoder.Decompress(*source);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(out->GetSizeInBytes(0), 6u * 6u * 4u);
  const Rgba expected[4] = {{248, 0, 0, 255}, {0, 252, 0, 255}, {0, 0, 248, 255}, {248, 252, 0, 255}};
  for (uint32_t y = 0; y < 6; ++y) {
    for (uint32_t x = 0; x < 6; ++x) {
      // Blocks run left to right, then down: pixel (5, 1) comes from block 1 and pixel (1, 5) from
      // block 2.
      EXPECT_EQ(PixelAt(*out, x, y), expected[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)]) << x << ", " << y;
    }
  }
  // 3 x 3 and 1 x 1: the top-left pixels of their single block.
  const Rgba row[3] = {{248, 0, 0, 255}, {0, 0, 248, 255}, {165, 0, 82, 255}};
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*out, x, y, 1), row[x]);
  }
  EXPECT_EQ(PixelAt(*out, 0, 0, 2), row[0]);

  // A 2 x 2 image: one block, of which only the top-left 2 x 2 pixels are written.
  NiPixelDataPtr small = new NiPixelData(2, 2, NiPixelFormatDesc::DXT5);
  Bytes block = {255, 0, 0x92, 0x24, 0x49, 0x92, 0x24, 0x49};
  block.insert(block.end(), corner.begin(), corner.end());
  std::memcpy(small->GetPixels(), block.data(), 16);
  out = decoder.Decompress(*small);
  ASSERT_NE(out, nullptr);
  // Comparing the whole level also checks its length, 2 * 2 * 4 = 16 bytes, and that row 1 follows
  // row 0 without padding.
  EXPECT_EQ(LevelBytes(*out), (Bytes{248, 0, 0, 218, 0, 0, 248, 218, 248, 0, 0, 218, 0, 0, 248, 218}));
}

TEST_F(DxtDecoderTest, FacesLevelsAndOtherFormats) {
  // Alpha encodes the face and red the level, so a mix-up between any two of the twelve sub-images
  // changes a compared value.
  NiPixelDataPtr cube = new NiPixelData(8, 4, NiPixelFormatDesc::DXT3, 2, 6);
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t level = 0; level < 2; ++level) {
      uint8_t* p = cube->GetPixels(level, face);
      for (uint32_t k = 0; k < cube->GetSizeInBytes(level); k += 16) {
        std::memset(p + k, 0x11 * (face + 1), 8);  // alpha nibbles face + 1
        // Red fills the top five bits, so 0x0800 is red 1, which widens to 8, and level 1 gets red
        // 2, which widens to 16.
        const Bytes colour = ColourBlock(uint16_t(0x0800 * (level + 1)), 0, 0x00);
        std::memcpy(p + k + 8, colour.data(), 8);
      }
    }
  }
  NiPixelDataPtr out = decoder.Decompress(*cube);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetNumFaces(), 6u);
  ASSERT_EQ(out->GetNumMipmapLevels(), 2u);
  EXPECT_EQ(out->GetWidth(1), 4u);
  EXPECT_EQ(out->GetHeight(1), 2u);
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t level = 0; level < 2; ++level) {
      // Pixel (3, 1) exists on both levels; on the 4 x 2 one it is the last pixel.
      EXPECT_EQ(PixelAt(*out, 3, 1, level, face), (Rgba{uint8_t(8 * (level + 1)), 0, 0, uint8_t(17 * (face + 1))}))
          << face << "/" << level;
    }
  }
  // Formats that are not DXT give null rather than a copy, and so does an empty image below.
  for (const NiPixelFormatDesc* other : {&NiPixelFormatDesc::RGBA32, &NiPixelFormatDesc::PAL8, &NiPixelFormatDesc::R16F}) {
    EXPECT_EQ(NiPixelDataPtr(decoder.Decompress(NiPixelData(4, 4, *other))), nullptr);
  }
  EXPECT_EQ(NiPixelDataPtr(decoder.Decompress(NiPixelData())), nullptr);
}

TEST_F(DxtDecoderTest, DecodesMayRunAtOnce) {
  // Two images of different kinds and sizes through one decoder on two threads give what
  // one thread gives.
  NiPixelDataPtr sources[2] = {new NiPixelData(64, 32, NiPixelFormatDesc::DXT1, 0),
                               new NiPixelData(36, 20, NiPixelFormatDesc::DXT5, 0)};
  Bytes expected[2];
  for (uint32_t s = 0; s < 2; ++s) {
    uint8_t* p = sources[s]->GetPixels();
    // Every bit pattern is a decodable DXT block, so the fill only has to vary, not to follow a
    // layout.
    for (uint32_t k = 0; k < sources[s]->GetFaceSize(); ++k) p[k] = uint8_t(k * 37 + s * 11 + (k >> 5));
    NiPixelDataPtr once = decoder.Decompress(*sources[s]);
    ASSERT_NE(once, nullptr);
    expected[s] = Bytes(once->GetPixels(), once->GetPixels() + once->GetFaceSize());
  }
  // The workers only count mismatches, and the count is read after both joins. Each thread uses
  // its own source and expected bytes, so the decoder is what they share besides this counter.
  std::atomic<int> mismatches{0};
  auto work = [&](uint32_t s) {
    for (int i = 0; i < 60; ++i) {
      NiPixelDataPtr out = decoder.Decompress(*sources[s]);
      if (!out || Bytes(out->GetPixels(), out->GetPixels() + out->GetFaceSize()) != expected[s]) ++mismatches;
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
