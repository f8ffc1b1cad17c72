/*
 * Tests pixel data, format descriptors and palettes, both built directly and loaded from files
 * assembled in memory. PixelBlock holds field values and writes them in the layout of a chosen
 * version; PixelFile puts it, with an optional palette block, into a file layout that BuildNif
 * turns into bytes for Load. Valid blocks are checked after loading and again after a save and
 * reload, while damaged ones must fail as corrupt. PixelBlock's defaults describe a consistent
 * image, so a test changes just the fields it is about.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "scenegraph/core/render/NiPixelData.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/support/RecordingRenderer.h"

using namespace rendertest;

namespace {

class PixelDataTest : public RenderTest {};

// A pixel block's fields: descriptor, palette link, level table, face count, bytes.
struct PixelBlock {
  // In the cases of these tests 0 goes with three-channel colour, 1 with four-channel colour, 2
  // with palettes and 8 with the bump format.
  uint32_t kind = 1;
  uint8_t bpp = 32;
  // Each channel is component, representation, bits, signed, the order in which Write emits them.
  std::vector<NiPixelFormatDesc::Channel> channels = {{0, 0, 8, 0}, {1, 0, 8, 0}, {2, 0, 8, 0}, {3, 0, 8, 0}};
  uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000u};  // old descriptors
  int32_t palette = -1;
  uint32_t stride = 4;
  // Width, height and byte offset of each level. At 4 bytes a pixel, 4x2 takes 32, 2x1 takes 8 and
  // 1x1 takes 4, giving offsets 0, 32, 40 and a face size of 44.
  std::vector<std::array<uint32_t, 3>> levels = {{4, 2, 0}, {2, 1, 32}, {1, 1, 40}};
  uint32_t faceSize = 44;
  uint32_t faces = 1;
  // Set this to make the written bytes disagree with the declared sizes without having to write
  // those sizes out.
  int64_t bytes = -1;  // pixel bytes written (face size x faces when negative)
  bool persistent = false;
  // Differs from the face size in some tests so that a reader mixing up the two is noticed.
  uint32_t padded = 44;
  uint32_t platform = 0;

  // The fields carry no tags, so their order and widths must match what the loader expects for
  // version v; one field too many or too few shifts everything after it.
  void Write(NifBlockWriter& w, uint32_t v) const {
    w.ObjectPart();
    if (v >= Version(10, 3, 0, 3)) {
      w.U32(kind).U8(bpp).U32(0xFFFFFFFF).U32(0).U8(1).U32(0);
      if (v >= Version(20, 3, 0, 4)) w.U8(0);
      // Four channel slots are written whatever the format uses; the spare ones take a default
      // channel.
      for (uint32_t i = 0; i < 4; ++i) {
        const NiPixelFormatDesc::Channel c = i < channels.size() ? channels[i] : NiPixelFormatDesc::Channel();
        w.U32(uint32_t(c.m_eComponent)).U32(uint32_t(c.m_eRepresentation)).U8(c.m_ucBits).U8(c.m_ucSigned);
      }
    } else {
      w.U32(kind).U32(masks[0]).U32(masks[1]).U32(masks[2]).U32(masks[3]).U32(bpp).U32(0).U32(0).U32(0);
    }
    w.I32(palette).U32(uint32_t(levels.size())).U32(stride);
    for (const auto& l : levels) w.U32(l[0]).U32(l[1]).U32(l[2]);
    w.U32(faceSize);
    if (persistent) {
      if (v >= Version(20, 2, 0, 6)) w.U32(padded);
      w.U32(faces).U32(platform);
    } else if (v >= Version(10, 3, 0, 6)) {
      w.U32(faces);
    }
    // Widened before multiplying so that the product cannot wrap at 32 bits.
    const uint64_t n = bytes >= 0 ? uint64_t(bytes) : uint64_t(faceSize) * faces;
    // A recognisable pattern the checks rely on: byte 0 is 1, byte 1 is 8, and byte 44, the start
    // of the second face, is 309 mod 256 = 53.
    for (uint64_t i = 0; i < n; ++i) w.U8(uint8_t(i * 7 + 1));
  }
};

NifFileLayout PixelFile(uint32_t version, const PixelBlock& block, bool withPalette = false, uint32_t entries = 2) {
  NifFileLayout f;
  f.version = version;
  // Both type names are listed even without a palette block; blocks refer to them by position,
  // pixels 0 and palette 1.
  f.types = {block.persistent ? "NiPersistentSrcTextureRendererData" : "NiPixelData", "NiPalette"};
  f.blocks.resize(withPalette ? 2 : 1);
  NifBlockWriter w(f);
  block.Write(w, version);
  f.blocks[0].bytes = w.Bytes();
  if (withPalette) {
    NifBlockWriter p(f);
    p.ObjectPart();
    p.U8(1).U32(entries);
    // The loop stops at 1000 entries, so a test can declare an enormous count without the file
    // growing to match. Entry i has i as its first byte.
    for (uint32_t i = 0; i < entries && i < 1000; ++i) p.U8(uint8_t(i)).U8(2).U8(3).U8(4);
    f.blocks[1].type = 1;
    f.blocks[1].bytes = p.Bytes();
  }
  // Only the pixel block is a root; the palette is reached through the link in the block's palette
  // field.
  f.roots = {0};
  return f;
}

TEST_F(PixelDataTest, LevelChains) {
  struct Case {
    uint32_t width, height, levels;
    const NiPixelFormatDesc* format;
    uint32_t wantLevels;
    uint32_t level0Size;
    uint32_t lastWidth, lastHeight;
  };
  // Zero requested levels means a full chain: 256x64 halves down to 1x1 in 9 levels, and 3x5 goes
  // 3x5, 1x2, 1x1. Compressed sizes count 4x4 blocks: 100x60 is 25 * 15 = 375 blocks, so 3000
  // bytes at 8 each for DXT1 and 6000 at 16 for DXT5. A zero dimension gives no levels.
  const Case cases[] = {
      {256, 64, 0, &NiPixelFormatDesc::RGBA32, 9, 256 * 64 * 4, 1, 1},
      {100, 60, 1, &NiPixelFormatDesc::DXT1, 1, 3000, 100, 60},
      {100, 60, 1, &NiPixelFormatDesc::DXT5, 1, 6000, 100, 60},
      {3, 5, 0, &NiPixelFormatDesc::RGB24, 3, 45, 1, 1},
      {0, 16, 0, &NiPixelFormatDesc::RGBA32, 0, 0, 0, 0},
      {16, 16, 2, &NiPixelFormatDesc::BGR565, 2, 512, 8, 8},
  };
  for (const Case& c : cases) {
    NiPixelDataPtr p = new NiPixelData(c.width, c.height, *c.format, c.levels);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(p->GetNumMipmapLevels(), c.wantLevels);
    EXPECT_EQ(p->GetSizeInBytes(0), c.level0Size);
    // With no levels, wantLevels - 1 would wrap around to a huge index.
    if (c.wantLevels) {
      EXPECT_EQ(p->GetWidth(c.wantLevels - 1), c.lastWidth);
      EXPECT_EQ(p->GetHeight(c.wantLevels - 1), c.lastHeight);
    }
  }
  NiPixelFormatDesc pal4 = NiPixelFormatDesc::PAL8;
  pal4.m_ucBitsPerPixel = 4;
  NiPixelDataPtr p = new NiPixelData(10, 6, pal4);
  // 10 * 6 pixels at 4 bits are 240 bits, or 30 bytes.
  EXPECT_EQ(p->GetSizeInBytes(0), 30u);
  NiPixelDataPtr cube = new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32, 1, 6);
  EXPECT_EQ(cube->GetTotalSizeInBytes(), 6u * 256);
  // Faces lie one after another, each 8 * 8 * 4 = 256 bytes, so face 5 starts at 1280; face 6 is
  // past the end and gives null.
  EXPECT_EQ(cube->GetPixels(0, 5) - cube->GetPixels(0, 0), 5 * 256);
  EXPECT_EQ(cube->GetPixels(0, 6), nullptr);
}

TEST_F(PixelDataTest, ImagesBeyondThirtyTwoBitSizesStayEmpty) {
  // 70000 * 70000 is 4.9 billion pixels, already past 32 bits before the 4 bytes each are counted.
  NiPixelDataPtr huge = new NiPixelData(70000, 70000, NiPixelFormatDesc::RGBA32);
  EXPECT_TRUE(huge->IsEmpty());
  EXPECT_EQ(huge->GetNumMipmapLevels(), 0u);
  EXPECT_EQ(huge->GetPixels(), nullptr);
  // One face is exactly 2^30 bytes and fits; six come to about 6.4 billion and do not, so the
  // total must be checked as well as the level.
  NiPixelDataPtr faces = new NiPixelData(16384, 16384, NiPixelFormatDesc::RGBA32, 1, 6);
  EXPECT_TRUE(faces->IsEmpty());
}

TEST_F(PixelDataTest, MasksAndShifts) {
  NiPixelFormatDesc big = NiPixelFormatDesc::RGBA32;
  big.m_ucFlags = 0;  // components stored big-endian
  NiPixelFormatDesc wide = NiPixelFormatDesc::GetHighPrecision(0);
  // A single channel as wide as a 32-bit integer: a mask computed as (1 << 32) - 1 in 32 bits
  // would be undefined, so this width needs its own handling.
  NiPixelFormatDesc one32(NiPixelFormatDesc::FORMAT_RGBA, 32, nullptr, 0);
  one32.m_akChannels[0] = {NiPixelFormatDesc::COMP_RED, 0, 32, 0};
  NiPixelFormatDesc one32Big = one32;
  one32Big.m_ucFlags = 0;
  struct Case {
    const char* what;
    const NiPixelFormatDesc* format;
    int32_t component;
    uint32_t mask;
    uint8_t shift;
  };
  // Shifts add up the widths of the channels before. In 565, blue takes 5 bits, so green is 0x3F
  // << 5 = 0x07E0 and red 0x1F << 11 = 0xF800. Big-endian formats count from the top: red is at 32
  // - 8 = 24. A channel starting at bit 32 or later has mask 0 but still reports its shift.
  const Case cases[] = {
      {"RGBA32 red", &NiPixelFormatDesc::RGBA32, 0, 0x000000FF, 0},
      {"RGBA32 alpha", &NiPixelFormatDesc::RGBA32, 3, 0xFF000000u, 24},
      {"BGRA red", &NiPixelFormatDesc::BGRA8888, 0, 0x00FF0000, 16},
      {"565 green", &NiPixelFormatDesc::BGR565, 1, 0x07E0, 5},
      {"565 red", &NiPixelFormatDesc::BGR565, 0, 0xF800, 11},
      {"5551 alpha", &NiPixelFormatDesc::RGBA5551, 3, 0x8000, 15},
      {"no such channel", &NiPixelFormatDesc::RGB24, 3, 0, 0},
      {"big-endian red", &big, 0, 0xFF000000u, 24},
      {"big-endian alpha", &big, 3, 0x000000FF, 0},
      {"one 32-bit channel", &one32, 0, 0xFFFFFFFFu, 0},
      {"one 32-bit channel, big-endian", &one32Big, 0, 0xFFFFFFFFu, 0},
      {"128-bit red", &wide, 0, 0xFFFFFFFFu, 0},
      {"128-bit green (past 32 bits)", &wide, 1, 0, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format->GetMask(c.component), c.mask) << c.what;
    EXPECT_EQ(c.format->GetShift(c.component), c.shift) << c.what;
  }
  EXPECT_EQ(NiPixelFormatDesc::RGBA32.GetNumChannels(), 4u);
  EXPECT_EQ(NiPixelFormatDesc::BUMP16.GetNumChannels(), 2u);
  // The argument is a component, not a channel position: BUMP16 has just two channels, and the one
  // carrying this component is looked up.
  EXPECT_EQ(NiPixelFormatDesc::BUMP16.GetBits(NiPixelFormatDesc::COMP_OFFSET_V), 8);
  EXPECT_TRUE(NiPixelFormatDesc::DXT3.IsCompressed());
  EXPECT_TRUE(NiPixelFormatDesc::PALA8.IsPalettized());
}

TEST_F(PixelDataTest, DescriptorsFromMasksAndEquality) {
  struct Case {
    int32_t kind;
    uint8_t bpp;
    uint32_t r, g, b, a;
    const NiPixelFormatDesc* want;  // null: unrecognised
  };
  // The masks 1, 2, 3, 4 match no format. At 32 bits that still yields RGBA32, while at 16 bits it
  // yields the unknown format. Palette and compressed kinds are recognised without masks, but a
  // palette of 4 bits is not.
  const Case cases[] = {
      {0, 24, 0xFF, 0xFF00, 0xFF0000, 0, &NiPixelFormatDesc::RGB24},
      {0, 24, 0xFF0000, 0xFF00, 0xFF, 0, &NiPixelFormatDesc::BGR24},
      {0, 16, 0xF800, 0x07E0, 0x001F, 0, &NiPixelFormatDesc::BGR565},
      {1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, &NiPixelFormatDesc::BGRA8888},
      {1, 32, 1, 2, 3, 4, &NiPixelFormatDesc::RGBA32},
      {1, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, &NiPixelFormatDesc::BGRA5551},
      {1, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, &NiPixelFormatDesc::BGRA4444},
      {2, 8, 0, 0, 0, 0, &NiPixelFormatDesc::PAL8},
      {5, 0, 0, 0, 0, 0, &NiPixelFormatDesc::DXT3},
      {0, 24, 0xFF, 0xFF, 0xFF, 0, nullptr},
      {1, 16, 1, 2, 3, 4, nullptr},
      {2, 4, 0, 0, 0, 0, nullptr},
      {12, 8, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const NiPixelFormatDesc d = NiPixelFormatDesc::FromMasks(c.kind, c.bpp, c.r, c.g, c.b, c.a);
    if (c.want) {
      EXPECT_TRUE(d == *c.want) << c.kind << "/" << int(c.bpp);
    } else {
      // An unrecognised descriptor keeps the bits per pixel it was given, and its flags have bit
      // 0, little-endian, set.
      EXPECT_EQ(d.GetFormat(), NiPixelFormatDesc::FORMAT_UNKNOWN) << c.kind << "/" << int(c.bpp);
      EXPECT_EQ(d.GetBitsPerPixel(), c.bpp);
      EXPECT_EQ(d.GetFlags(), 1);
    }
  }
  NiPixelFormatDesc a = NiPixelFormatDesc::RGBA32;
  NiPixelFormatDesc b = a;
  b.SetDeviceFormat(21);
  EXPECT_TRUE(a == b);  // -1 matches any device format
  a.SetDeviceFormat(20);
  EXPECT_FALSE(a == b);
  a = NiPixelFormatDesc::RGBA32;
  a.m_ucFlags = 0;
  EXPECT_TRUE(a == NiPixelFormatDesc::RGBA32);  // bit 0 is not compared
  // Value 3 sets bit 1 as well, which does take part in the comparison.
  a.m_ucFlags = 3;
  EXPECT_FALSE(a == NiPixelFormatDesc::RGBA32);
  EXPECT_EQ(NiPixelFormatDesc::GetHighPrecision(9).GetDeviceFormat(), 10);
  EXPECT_EQ(NiPixelFormatDesc::GetHighPrecision(4).GetNumChannels(), 3u);
}

TEST_F(PixelDataTest, SwapEndian) {
  // Two pixels of 16 bits each; the first one's bytes 1, 2 become 2, 1. The swap works in place,
  // so the pointer taken before it stays usable.
  NiPixelDataPtr p = new NiPixelData(2, 1, NiPixelFormatDesc::BGR565);
  uint8_t* bytes = p->GetPixels();
  bytes[0] = 1;
  bytes[1] = 2;
  EXPECT_TRUE(p->SwapEndian());
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_FALSE(p->GetPixelFormat().GetLittleEndian());
  NiPixelDataPtr wide = new NiPixelData(1, 1, NiPixelFormatDesc::GetHighPrecision(0));
  wide->GetPixels()[0] = 9;
  EXPECT_TRUE(wide->SwapEndian());
  // Channels of 32 bits are reversed four bytes at a time, moving byte 0 to byte 3.
  EXPECT_EQ(wide->GetPixels()[3], 9);
  NiPixelDataPtr rgba = new NiPixelData(1, 1, NiPixelFormatDesc::RGBA32);  // 8-bit channels
  // Single-byte channels have nothing to swap, so the call reports false and leaves the endian
  // flag as it was.
  EXPECT_FALSE(rgba->SwapEndian());
  EXPECT_TRUE(rgba->GetPixelFormat().GetLittleEndian());
}

TEST_F(PixelDataTest, BlocksOfEveryVersionRoundTrip) {
  struct Case {
    const char* what;
    uint32_t version;
    PixelBlock block;
    bool palette;
    // Runs on the loaded object and again on its resaved copy, so it may only expect what survives
    // a save.
    std::function<void(NiObject*)> check;
  };
  PixelBlock oldUnmatched;
  oldUnmatched.kind = 0;
  oldUnmatched.bpp = 24;
  // A red mask of 0xF0 matches no 24-bit format, which forces the unknown descriptor.
  oldUnmatched.masks[0] = 0xF0;
  oldUnmatched.stride = 3;
  oldUnmatched.levels = {{4, 2, 0}};
  oldUnmatched.faceSize = 24;
  PixelBlock oldBgra;
  // Exchanging the default red and blue masks turns RGBA into BGRA.
  oldBgra.masks[0] = 0xFF0000;
  oldBgra.masks[2] = 0xFF;
  PixelBlock paletted;
  paletted.kind = 2;
  paletted.bpp = 8;
  paletted.channels = {{16, 3, 8, 0}};
  // The link is a block number: PixelFile puts the palette in block 1.
  paletted.palette = 1;
  paletted.stride = 1;
  paletted.levels = {{4, 4, 0}};
  paletted.faceSize = 16;
  PixelBlock cube;
  cube.faces = 6;
  PixelBlock persistent;
  persistent.persistent = true;
  persistent.padded = 64;
  persistent.platform = 3;
  PixelBlock bump;
  bump.kind = 8;
  bump.bpp = 16;
  // The signed byte is written as 0 for both channels, yet the check expects 1: the loader must
  // derive it from the component.
  bump.channels = {{5, 0, 8, 0}, {6, 0, 8, 0}};
  bump.stride = 2;
  bump.levels = {{2, 2, 0}};
  bump.faceSize = 8;
  const Case cases[] = {
      {"10.3.0.2 unmatched masks", Version(10, 3, 0, 2), oldUnmatched, false,
       [](NiObject* o) {
         auto* p = static_cast<NiPixelData*>(o);
         EXPECT_EQ(p->GetPixelFormat().GetFormat(), NiPixelFormatDesc::FORMAT_UNKNOWN);
         EXPECT_EQ(p->GetPixelFormat().GetBitsPerPixel(), 24);
       }},
      {"10.3.0.2 BGRA masks", Version(10, 3, 0, 2), oldBgra, false,
       [](NiObject* o) { EXPECT_TRUE(static_cast<NiPixelData*>(o)->GetPixelFormat() == NiPixelFormatDesc::BGRA8888); }},
      {"10.3.0.5 has one face", Version(10, 3, 0, 5), PixelBlock(), false,
       [](NiObject* o) {
         auto* p = static_cast<NiPixelData*>(o);
         EXPECT_EQ(p->GetNumFaces(), 1u);
         EXPECT_EQ(p->GetNumMipmapLevels(), 3u);
         EXPECT_EQ(p->GetWidth(1), 2u);
         EXPECT_EQ(p->GetPixels(0)[1], 8);
       }},
      {"20.3.0.9 six faces", Version(20, 3, 0, 9), cube, false,
       [](NiObject* o) {
         auto* p = static_cast<NiPixelData*>(o);
         EXPECT_EQ(p->GetNumFaces(), 6u);
         EXPECT_EQ(p->GetPixels(0, 1)[0], uint8_t(44 * 7 + 1));
       }},
      {"20.2.0.7 palette", Version(20, 2, 0, 7), paletted, true,
       [](NiObject* o) {
         auto* p = static_cast<NiPixelData*>(o);
         ASSERT_NE(p->GetPalette(), nullptr);
         EXPECT_EQ(p->GetPalette()->GetNumEntries(), 2u);
         EXPECT_EQ(p->GetPalette()->GetEntries()[1].r, 1);
         EXPECT_TRUE(p->GetPalette()->GetHasAlpha());
       }},
      {"20.1.0.3 bump, signed from the component", Version(20, 1, 0, 3), bump, false,
       [](NiObject* o) {
         const NiPixelFormatDesc& f = static_cast<NiPixelData*>(o)->GetPixelFormat();
         EXPECT_EQ(f.m_akChannels[0].m_ucSigned, 1);
         EXPECT_EQ(f.m_akChannels[1].m_ucSigned, 1);
       }},
      {"20.2.0.5 persistent, no padded size", Version(20, 2, 0, 5), persistent, false,
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiPersistentSrcTextureRendererData>(o);
         ASSERT_NE(p, nullptr);
         // The file at this version holds no padded size, so the face size of 44 stands in for the
         // 64 set in the block.
         EXPECT_EQ(p->GetPaddedFaceSize(), 44u);
         EXPECT_EQ(p->GetTargetPlatform(), 3u);
       }},
      {"20.3.0.9 persistent", Version(20, 3, 0, 9), persistent, false,
       [](NiObject* o) {
         auto* p = static_cast<NiPersistentSrcTextureRendererData*>(o);
         EXPECT_EQ(p->GetPaddedFaceSize(), 64u);
         EXPECT_EQ(p->GetWidth(0), 4u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(PixelFile(c.version, c.block, c.palette)))) << in.GetLastErrorMessage();
    NiObject* loaded = in.GetObjectAt(0);
    c.check(loaded);
    NiPointer<NiObject> again = Resave(loaded);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(loaded->IsEqual(again));
    c.check(again);
  }
}

TEST_F(PixelDataTest, BadBlocksAreRefusedAsCorrupt) {
  struct Case {
    const char* what;
    std::function<void(PixelBlock&)> change;
    bool palette = false;
    uint32_t entries = 2;
  };
  // Each change spoils one thing. The 16 levels have consistent offsets and sizes, so only their
  // number is wrong; a 5x2 level needs 40 bytes where 32 are free. Three cases wrap to small
  // values in 32 bits: 44 * 0x40000000 becomes 0, 0x40000001 palette entries of 4 bytes become 4,
  // and a stride of 0x40000000 times 8 pixels becomes 0. A size check done in 32 bits would accept
  // them.
  const Case cases[] = {
      {"16 levels",
       [](PixelBlock& b) {
         b.levels.clear();
         for (uint32_t i = 0; i < 16; ++i) b.levels.push_back({1, 1, 4 * i});
         b.faceSize = 64;
       }},
      {"offsets falling", [](PixelBlock& b) { b.levels[1][2] = 44; b.levels[2][2] = 40; }},
      {"level larger than its share", [](PixelBlock& b) { b.levels[0] = {5, 2, 0}; }},
      {"offset past the face size", [](PixelBlock& b) { b.levels[2][2] = 48; }},
      {"face size past the bytes", [](PixelBlock& b) { b.faceSize = 4000; b.bytes = 44; }},
      {"faces past the bytes", [](PixelBlock& b) { b.faces = 0x40000000; b.bytes = 44; }},
      {"palette past the bytes", [](PixelBlock& b) { b.palette = 1; }, true, 0x40000001},
      {"stride times size past the share", [](PixelBlock& b) { b.stride = 0x40000000; }},
  };
  for (const Case& c : cases) {
    PixelBlock b;
    c.change(b);
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(PixelFile(Version(20, 3, 0, 9), b, c.palette, c.entries)))) << c.what;
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << c.what;
  }
  // Every truncation of a valid file fails cleanly.
  PixelBlock good;
  good.palette = 1;
  const std::vector<uint8_t> bytes = BuildNif(PixelFile(Version(20, 3, 0, 9), good, true));
  // Starts with an empty file and stops one byte short of the whole one, so a cut in the header,
  // the pixels or the palette must each fail.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    NiNifStream in;
    EXPECT_FALSE(Load(in, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
  }
}

TEST_F(PixelDataTest, PalettesCompareEntriesAndTellTheRenderer) {
  // The renderer has to exist before the palettes are made, or their creation would not be
  // counted.
  NiPointer<niftest::RecordingRenderer> renderer = new niftest::RecordingRenderer;
  const NiPalette::Entry e1[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // Differs from e1 in the last byte of the last entry only, and counts as unequal although the
  // palettes are made with the alpha flag false.
  NiPalette::Entry e2[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 13}};
  NiPalettePtr a = new NiPalette(false, 3, e1);
  NiPalettePtr b = new NiPalette(false, 3, e2);
  EXPECT_EQ(renderer->Count("CreatePaletteData"), 2u);
  EXPECT_FALSE(a->IsEqual(b));
  *b = *a;
  EXPECT_TRUE(a->IsEqual(b));
  EXPECT_EQ(b->GetRevisionID(), 1u);
  NiPalettePtr c = new NiPalette(*a);
  EXPECT_TRUE(c->IsEqual(a));
  // Live palettes are listed in creation order.
  bool seen = false;
  for (NiPalette* p = NiPalette::GetListHead(); p; p = p->GetListNext()) seen = seen || p == c.Get();
  EXPECT_TRUE(seen);
  NiPointer<NiObject> again = Resave(a);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(a->IsEqual(again));

  // A copy of pixel data copies its palette too.
  NiPixelDataPtr pixels = new NiPixelData(2, 2, NiPixelFormatDesc::PAL8);
  pixels->SetPalette(a);
  NiPixelDataPtr copy = new NiPixelData(*pixels);
  ASSERT_NE(copy->GetPalette(), nullptr);
  // The copy must own a separate palette: a different pointer, but equal contents.
  EXPECT_NE(copy->GetPalette(), a.Get());
  EXPECT_TRUE(copy->IsEqual(pixels));
}

TEST_F(PixelDataTest, PersistentDataWritesItsCopyWhileKept) {
  PixelBlock b;
  b.persistent = true;
  // A static setting, so it applies to every such object; it is on before loading because HasCopy
  // is checked right after the load.
  NiPersistentSrcTextureRendererData::SetKeepCopy(true);
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(PixelFile(Version(20, 3, 0, 9), b))));
  auto* data = static_cast<NiPersistentSrcTextureRendererData*>(in.GetObjectAt(0));
  EXPECT_TRUE(data->HasCopy());
  data->GetPixels()[0] = 0xEE;  // the main buffer changes; the copy is written
  NiPointer<NiObject> again = Resave(data);
  // Switched off before the next ASSERT, which would return from the test on failure and leave the
  // setting on for later tests.
  NiPersistentSrcTextureRendererData::SetKeepCopy(false);
  ASSERT_NE(again, nullptr);
  // The first byte of the written pattern is 0 * 7 + 1 = 1; 0xEE here would mean the main buffer
  // had been saved.
  EXPECT_EQ(static_cast<NiPersistentSrcTextureRendererData*>(again.Get())->GetPixels()[0], 1);
}

}  // namespace
