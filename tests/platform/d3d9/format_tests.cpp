#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/D3D9Formats.h"

namespace {

using namespace platform::d3d9;

TEST(PlatformD3D9Formats, SurfaceLayoutsUseDirect3DPitchesAndBlocks) {
  struct Case {
    D3DFORMAT format;
    uint32_t width, height, align;
    uint32_t pitch, rows;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 3, 2, 4, 12, 2},   {D3DFMT_R5G6B5, 3, 2, 4, 8, 2},     {D3DFMT_R8G8B8, 5, 1, 4, 16, 1},
      {D3DFMT_A8, 5, 3, 1, 5, 3},          {D3DFMT_A8, 5, 3, 4, 8, 3},         {D3DFMT_A8, 5, 3, 64, 64, 3},
      {D3DFMT_DXT1, 4, 4, 4, 8, 1},        {D3DFMT_DXT1, 5, 9, 4, 16, 3},      {D3DFMT_DXT5, 1, 1, 4, 16, 1},
      {D3DFMT_DXT3, 16, 8, 64, 64, 2},     {D3DFMT_A32B32G32R32F, 2, 2, 4, 32, 2}, {D3DFMT_D24S8, 7, 7, 4, 28, 7},
  };
  for (const Case& c : cases) {
    SurfaceLayout layout;
    ASSERT_TRUE(LayoutSurface(c.format, c.width, c.height, c.align, layout)) << c.format;
    EXPECT_EQ(layout.pitch, c.pitch) << c.format << " " << c.width << "x" << c.height;
    EXPECT_EQ(layout.rows, c.rows) << c.format;
    EXPECT_EQ(layout.bytes, uint64_t{c.pitch} * c.rows);
  }
  SurfaceLayout layout;
  EXPECT_FALSE(LayoutSurface(D3DFMT_A8R8G8B8, 0, 4, 4, layout));
  EXPECT_FALSE(LayoutSurface(static_cast<D3DFORMAT>(999), 4, 4, 4, layout));
  EXPECT_FALSE(LayoutSurface(D3DFMT_A32B32G32R32F, 0x10000000, 1, 4, layout));  // pitch past 2^31
}

TEST(PlatformD3D9Formats, LevelsAndFacts) {
  EXPECT_EQ(FullLevelCount(256, 64), 9u);
  EXPECT_EQ(FullLevelCount(1, 1), 1u);
  EXPECT_EQ(FullLevelCount(5, 3), 3u);
  EXPECT_EQ(FullLevelCount(4, 4, 16), 5u);
  EXPECT_EQ(LevelExtent(5, 1), 2u);
  EXPECT_EQ(LevelExtent(5, 9), 1u);
  EXPECT_EQ(LevelExtent(5, 40), 1u);
  FormatInfo d = DescribeFormat(D3DFMT_D24S8);
  EXPECT_TRUE(d.depth);
  EXPECT_EQ(d.depthBits, 24u);
  EXPECT_EQ(d.stencilBits, 8u);
  EXPECT_FALSE(d.lockable);
  EXPECT_TRUE(DescribeFormat(D3DFMT_D16_LOCKABLE).lockable);
  EXPECT_EQ(DescribeFormat(D3DFMT_DXT1).blockBytes, 8u);
  EXPECT_EQ(DescribeFormat(D3DFMT_DXT4).blockBytes, 16u);
  EXPECT_FALSE(DescribeFormat(D3DFMT_UNKNOWN).known);
}

TEST(PlatformD3D9Formats, TexelCodecMatchesTheBitLayouts) {
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const float grey[4] = {0.6f, 0.6f, 0.6f, 0.0f};
  struct Case {
    D3DFORMAT format;
    const float* colour;
    uint64_t bits;
    int bytes;
  } cases[] = {
      {D3DFMT_A8R8G8B8, red, 0xFFFF0000, 4},    {D3DFMT_X8R8G8B8, red, 0x00FF0000, 4},
      {D3DFMT_A8B8G8R8, red, 0xFF0000FF, 4},    {D3DFMT_R5G6B5, red, 0xF800, 2},
      {D3DFMT_A1R5G5B5, red, 0xFC00, 2},        {D3DFMT_A4R4G4B4, red, 0xFF00, 2},
      {D3DFMT_R8G8B8, red, 0xFF0000, 3},        {D3DFMT_A2R10G10B10, red, 0xFFF00000, 4},
      {D3DFMT_A2B10G10R10, red, 0xC00003FF, 4}, {D3DFMT_G16R16, red, 0x0000FFFF, 4},
      {D3DFMT_A8, grey, 0x00, 1},           {D3DFMT_L8, grey, 0x99, 1},
      {D3DFMT_A8L8, grey, 0x0099, 2},       {D3DFMT_R16F, grey, 0x38CD, 2},
  };
  for (const Case& c : cases) {
    uint8_t texel[16] = {};
    EncodeTexel(c.format, c.colour, texel);
    uint64_t got = 0;
    std::memcpy(&got, texel, static_cast<size_t>(c.bytes));
    EXPECT_EQ(got, c.bits) << "format " << c.format;
  }
  // Decoding gives the channels back and fills what the format lacks.
  uint8_t texel[16];
  float rgba[4];
  EncodeTexel(D3DFMT_A8R8G8B8, grey, texel);
  DecodeTexel(D3DFMT_A8R8G8B8, texel, rgba);
  EXPECT_NEAR(rgba[0], 0.6f, 0.003f);
  EXPECT_EQ(rgba[3], 0.0f);
  EncodeTexel(D3DFMT_X8R8G8B8, grey, texel);
  DecodeTexel(D3DFMT_X8R8G8B8, texel, rgba);
  EXPECT_EQ(rgba[3], 1.0f);
  EncodeTexel(D3DFMT_G16R16F, red, texel);
  DecodeTexel(D3DFMT_G16R16F, texel, rgba);
  EXPECT_EQ(rgba[0], 1.0f);
  EXPECT_EQ(rgba[1], 0.0f);
  EXPECT_EQ(rgba[2], 1.0f);  // missing blue samples as 1
  DecodeTexel(D3DFMT_A8, texel, rgba);
  EXPECT_EQ(rgba[0], 0.0f);
  EXPECT_TRUE(CanConvertTexels(D3DFMT_A16B16G16R16F));
  EXPECT_FALSE(CanConvertTexels(D3DFMT_DXT1));
  EXPECT_FALSE(CanConvertTexels(D3DFMT_V8U8));
}

TEST(PlatformD3D9Formats, HalfFloats) {
  struct Case {
    float value;
    uint16_t half;
  } cases[] = {{0.0f, 0x0000}, {1.0f, 0x3C00}, {-2.0f, 0xC000}, {0.5f, 0x3800}, {65504.0f, 0x7BFF},
               {1e6f, 0x7C00}, {5.9604645e-8f, 0x0001}, {6.1035156e-5f, 0x0400}, {0.33325195f, 0x3555}};
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    if (c.half != 0x7C00) {
      EXPECT_EQ(HalfToFloat(c.half), c.value) << c.half;
    }
  }
}

TEST(PlatformD3D9Formats, DepthAndStencilBits) {
  uint8_t texel[4] = {};
  WriteDepthStencil(D3DFMT_D24S8, texel, true, 1.0f, true, 0x5A);
  uint32_t raw;
  std::memcpy(&raw, texel, 4);
  EXPECT_EQ(raw, 0xFFFFFF5Au);  // depth in the high 24 bits, stencil in the low 8
  WriteDepthStencil(D3DFMT_D24S8, texel, true, 0.0f, false, 0);
  std::memcpy(&raw, texel, 4);
  EXPECT_EQ(raw, 0x0000005Au);  // stencil kept
  float depth;
  uint32_t stencil;
  WriteDepthStencil(D3DFMT_D16, texel, true, 0.5f, true, 1);
  ReadDepthStencil(D3DFMT_D16, texel, depth, stencil);
  EXPECT_NEAR(depth, 0.5f, 1.0f / 65535);
  EXPECT_EQ(stencil, 0u);
  WriteDepthStencil(D3DFMT_D15S1, texel, true, 1.0f, true, 3);
  ReadDepthStencil(D3DFMT_D15S1, texel, depth, stencil);
  EXPECT_EQ(depth, 1.0f);
  EXPECT_EQ(stencil, 1u);
}

}  // namespace
