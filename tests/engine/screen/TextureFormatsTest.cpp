// Texture format names and the 3 x 3 resampling between the 32-bit, 24-bit and 5-6-5 formats.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/screen/GeTextureFormats.h"

namespace {

using Desc = NiPixelFormatDesc;

// Lookup is exact: a different case ("rgba32"), a trailing space, an empty string and null all end
// at BGR565. A caller therefore can't tell an unknown name from "BGR565" by the result.
TEST(TextureFormatNames, PixelFormatsByExactNameElse565) {
  const struct {
    const char* name;
    // Holds the address of the shared descriptor, so the check below requires the parser to return
    // that very object and not an equal copy. "BGR888" is the entry whose descriptor has another
    // name, BGR24.
    const Desc* format;
  } cases[] = {
      {"RGBA32", &Desc::RGBA32}, {"RGB24", &Desc::RGB24},       {"A8", &Desc::A8},          {"I8", &Desc::I8},
      {"BGR565", &Desc::BGR565}, {"BGR555", &Desc::BGR555},     {"RGB555", &Desc::RGB555},  {"BGRA8888", &Desc::BGRA8888},
      {"DXT1", &Desc::DXT1},     {"DXT3", &Desc::DXT3},         {"DXT5", &Desc::DXT5},      {"BGRA4444", &Desc::BGRA4444},
      {"BGRX4444", &Desc::BGRX4444}, {"PAL8", &Desc::PAL8},     {"BGR888", &Desc::BGR24},   {"L8", &Desc::L8},
      {"R16", &Desc::R16},       {"rgba32", &Desc::BGR565},     {nullptr, &Desc::BGR565},   {"", &Desc::BGR565},
      {"RGBA32 ", &Desc::BGR565},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUITexturePixelFormat(c.name), c.format) << (c.name ? c.name : "(null)");
  // The five added descriptors differ from their neighbours.
  EXPECT_NE(Desc::I8, Desc::L8);
  // Here the descriptors are compared by value, unlike the pointer comparison above.
  EXPECT_NE(Desc::BGR555, Desc::RGB555);
  EXPECT_NE(Desc::BGRX4444, Desc::BGRA4444);
}

// Unknown, empty and null names give -1, and so does "PIX_DEFAULT". The numbers have a gap: no
// name in the table gives 6, so the values can't be derived from a row's position.
TEST(TextureFormatNames, LayoutPreferencesByExactName) {
  const struct {
    const char* name;
    int32_t layout;
  } cases[] = {
      {"PALETTIZED_8", 0},     {"HIGH_COLOR_16", 1},    {"TRUE_COLOR_32", 2},   {"COMPRESSED", 3},
      {"BUMPMAP", 4},          {"PALETTIZED_4", 5},     {"SINGLE_COLOR_8", 7},  {"SINGLE_COLOR_16", 8},
      {"SINGLE_COLOR_32", 9},  {"DOUBLE_COLOR_32", 10}, {"DOUBLE_COLOR_64", 11}, {"FLOAT_COLOR_32", 12},
      {"FLOAT_COLOR_64", 13},  {"FLOAT_COLOR_128", 14}, {"PIX_DEFAULT", -1},     {"compressed", -1},
      {"", -1},                {nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTextureFormatPreference(c.name), c.layout) << (c.name ? c.name : "(null)");
}

// A source of w x h pixels of one format, each pixel's bytes from a function of (column, row).
template <class F>
std::vector<uint8_t> Image(uint32_t w, uint32_t h, uint32_t bytes, F pixel) {
  // Widening to size_t before multiplying keeps the byte count from wrapping in 32 bits. Rows are
  // packed without padding, so pixel (x, y) starts at (y * w + x) * bytes.
  std::vector<uint8_t> out(size_t(w) * h * bytes);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) pixel(x, y, &out[(size_t(y) * w + x) * bytes]);
  return out;
}

// The length of the value sets the pixel size: {1, 2, 3} makes a 3-byte image, four values a
// 4-byte one.
std::vector<uint8_t> Solid(uint32_t w, uint32_t h, std::vector<uint8_t> value) {
  return Image(w, h, uint32_t(value.size()), [&](uint32_t, uint32_t, uint8_t* p) {
    std::memcpy(p, value.data(), value.size());
  });
}

// Results are truncated, not rounded: 200 × 0.784 = 156.8 becomes 156. Packing into 5-6-5 comes
// after the tap: 199 gives 199 >> 3 = 24 and 199 >> 2 = 49, stored low byte first.
TEST(ConvertPixels, OnePixelKeepsOnlyTheCentreTapInEveryPacking) {
  // 1 x 1 to 1 x 1: only the centre tap lies inside, 0.784 of each channel.
  const std::vector<uint8_t> white = {255, 255, 255, 255};
  const std::vector<uint8_t> rgb = {200, 100, 50};  // 156, 78, 39 after the tap
  const std::vector<uint8_t> px565 = {0xFF, 0xFF};  // channels 248, 252, 248 → 194, 197, 194
  const struct {
    const Desc* source;
    std::vector<uint8_t> pixel;
    const Desc* dest;
    // Grey for 8-bit destinations uses integer weights that sum to 128, so equal channels keep
    // their value: 128 × 199 >> 7 = 199. Alpha stays out of the grey sum; it is the filtered
    // source alpha for RGBA32 and 255 for sources without one.
    bool grey;
    std::vector<uint8_t> expected;
  } cases[] = {
      {&Desc::RGBA32, white, &Desc::RGBA32, false, {199, 199, 199, 199}},
      {&Desc::RGBA32, white, &Desc::RGB24, false, {199, 199, 199}},
      {&Desc::RGBA32, white, &Desc::BGR565, false, {0x38, 0xC6}},  // 24 << 11 | 49 << 5 | 24
      {&Desc::RGB24, rgb, &Desc::RGBA32, false, {156, 78, 39, 255}},
      {&Desc::RGB24, rgb, &Desc::RGB24, false, {156, 78, 39}},
      // Grey: (38 × 156 + 75 × 78 + 15 × 39) >> 7 = 96.
      {&Desc::RGB24, rgb, &Desc::RGBA32, true, {96, 96, 96, 255}},
      {&Desc::RGB24, rgb, &Desc::RGB24, true, {96, 96, 96}},
      // 5-6-5 grey: h = int(0.3 × 156 + 0.59 × 78 + 0.11 × 39) = 97 → 12 << 11 | 24 << 5 | 12.
      {&Desc::RGB24, rgb, &Desc::BGR565, true, {0x0C, 0x63}},
      {&Desc::RGBA32, white, &Desc::RGBA32, true, {199, 199, 199, 199}},
      // A 5-6-5 source ignores grey.
      {&Desc::BGR565, px565, &Desc::RGB24, false, {194, 197, 194}},
      {&Desc::BGR565, px565, &Desc::RGB24, true, {194, 197, 194}},
      {&Desc::BGR565, px565, &Desc::RGBA32, true, {194, 197, 194, 255}},
  };
  for (const auto& c : cases) {
    // The expected bytes set the buffer's size, and the 0xAB fill makes a byte left unwritten show
    // up as a mismatch.
    std::vector<uint8_t> out(c.expected.size(), 0xAB);
    ASSERT_TRUE(GeConvertPixels(out.data(), *c.dest, 1, 1, *c.source, c.pixel.data(), 1, 1, c.grey));
    EXPECT_EQ(out, c.expected) << "grey " << c.grey << " out " << c.expected.size();
  }
}

TEST(ConvertPixels, ShrinkingSamplesFromTheTopLeft) {
  // Even columns white, odd ones black: 64 to 32 samples columns 0, 2, 4 ..., 64 to 8 columns
  // 0, 8, 16 ...; either way the centre column is white and its neighbours black.
  const auto source = Image(64, 64, 3, [](uint32_t x, uint32_t, uint8_t* p) { p[0] = p[1] = p[2] = x % 2 ? 0 : 255; });
  // Neighbouring taps lie one source pixel away whatever the reduction. At size 8, output column 1
  // reads source columns 7, 8 and 9, so its sides are black as at size 32. Taps spaced by the step
  // of 8 would all hit white columns.
  for (uint32_t size : {32u, 8u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> out(size * size * 3);
    ASSERT_TRUE(GeConvertPixels(out.data(), Desc::RGB24, size, size, Desc::RGB24, source.data(), 64, 64, false));
    // The rows above and below are white in the centre column, which adds the two 0.036 taps; the
    // side and corner taps fall on black.
    EXPECT_EQ(out[(5 * size + 7) * 3], 218);  // 255 × (0.036 + 0.784 + 0.036)
    EXPECT_EQ(out[(0 * size + 7) * 3], 209);  // the top row misses the row above
    // The last output row samples source row 62 at size 32 and row 56 at size 8. Both have a
    // source row below them, so the bottom keeps the tap that the top row loses.
    EXPECT_EQ(out[((size - 1) * size + size - 1) * 3], 218);
  }
}

TEST(ConvertPixels, EdgesAreDarkerAndNothingBeyondTheGivenSizesIsTouched) {
  const auto source = Solid(3, 3, {255, 255, 255, 255});
  // The destination carries guard bytes on both sides.
  std::vector<uint8_t> buffer(4 + 3 * 3 * 4 + 4, 0xAB);
  ASSERT_TRUE(GeConvertPixels(buffer.data() + 4, Desc::RGBA32, 3, 3, Desc::RGBA32, source.data(), 3, 3, false));
  // Checks the four guard bytes from both ends inwards.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buffer[i], 0xAB);
    EXPECT_EQ(buffer[buffer.size() - 1 - i], 0xAB);
  }
  const uint8_t* out = buffer.data() + 4;
  EXPECT_EQ(out[(1 * 3 + 1) * 4], 254);  // all nine taps: 255 × 1.0, the float sum just under 255
  // Weights of taps outside the source are dropped without rescaling the rest, so the sum is 0.874
  // and 222.87 truncates to 222.
  EXPECT_EQ(out[0], 222);                // the corner keeps four taps: 255 × (0.784 + 0.036 × 2 + 0.018)
  // Upscaling a 3 x 5 source to sizes whose sampling points round onto the last pixel stays inside.
  const auto tall = Solid(3, 5, {1, 2, 3});
  // The unequal source sides give the axes different ratios, 3/7 and 5/7 at size 7, so rounding at
  // the far edge is exercised separately for columns and rows.
  for (uint32_t size : {7u, 11u, 13u, 97u, 301u}) {
    std::vector<uint8_t> big(size_t(size) * size * 3);
    EXPECT_TRUE(GeConvertPixels(big.data(), Desc::RGB24, size, size, Desc::RGB24, tall.data(), 3, 5, false));
  }
}

TEST(ConvertPixels, RefusedInputsWriteNothing) {
  const auto source = Solid(4, 4, {9, 9, 9, 9});
  // Exactly 4 x 4 RGBA32 pixels, 64 bytes.
  std::vector<uint8_t> out(64, 0xAB);
  const std::vector<uint8_t> untouched = out;
  EXPECT_FALSE(GeConvertPixels(out.data(), Desc::RGBA32, 4, 4, Desc::A8, source.data(), 4, 4, false));
  EXPECT_FALSE(GeConvertPixels(out.data(), Desc::A8, 4, 4, Desc::RGBA32, source.data(), 4, 4, false));
  // 5-6-5 is accepted as a source or as a destination in the cases above, but not as both at once.
  EXPECT_FALSE(GeConvertPixels(out.data(), Desc::BGR565, 4, 4, Desc::BGR565, source.data(), 4, 4, false));
  // Matching pixel size isn't enough: BGRA8888 also has four bytes per pixel and is refused as a
  // source.
  EXPECT_FALSE(GeConvertPixels(out.data(), Desc::RGBA32, 4, 4, Desc::BGRA8888, source.data(), 4, 4, false));
  EXPECT_FALSE(GeConvertPixels(nullptr, Desc::RGBA32, 4, 4, Desc::RGBA32, source.data(), 4, 4, false));
  EXPECT_FALSE(GeConvertPixels(out.data(), Desc::RGBA32, 4, 4, Desc::RGBA32, nullptr, 4, 4, false));
  for (uint32_t zero = 0; zero < 4; ++zero) {
    // One size is zero per round, in the order destination width, destination height, source
    // width, source height; round 2 passes 4, 4, 0, 4.
    const uint32_t s[4] = {zero == 0 ? 0u : 4u, zero == 1 ? 0u : 4u, zero == 2 ? 0u : 4u, zero == 3 ? 0u : 4u};
    EXPECT_FALSE(GeConvertPixels(out.data(), Desc::RGBA32, s[0], s[1], Desc::RGBA32, source.data(), s[2], s[3], false));
  }
  // A single comparison at the end covers all the refused calls, since none of them may change the
  // buffer.
  EXPECT_EQ(out, untouched);
}

}  // namespace
