/*
 * Builds BMP files in memory, reads them back through NiImageReaderBMP and compares pixels,
 * palettes and header values. A BmpFile describes the file field by field and WriteBmp turns it
 * into bytes; small helpers generate its pixel and table data and reorder the channels for the
 * expected result. The accepting tests vary depth, row order, padding and tables, while the
 * refusing ones change or shorten a file that is otherwise readable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scenegraph/dx9/textures/NiImageReaderBMP.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;
using imagewriter::BmpFile;
using imagewriter::WriteBmp;

namespace {

// GoogleTest makes a new fixture for each test, so a reader is shared only by the files within one
// test. Those files are read one after another, so a result must not depend on the file before it.
class BmpReaderTest : public ImageReaderTest {
protected:
  NiImageReaderBMP reader;
};

// Rows from the top, B, G, R(, A) per pixel with distinct bytes.
BmpFile DirectColour(uint16_t bits, int32_t width, int32_t height) {
  BmpFile f;
  f.bitCount = bits;
  f.width = width;
  f.height = height;
  // A negative height marks rows stored from the top and counts by its magnitude: 24 bits at 3 by
  // -2 gives 18 bytes, without row padding.
  const uint32_t bytes = uint32_t(width) * uint32_t(height < 0 ? -height : height) * (bits / 8u);
  // Numbering starts at 1, so a zero left in the output isn't mistaken for a pixel byte in these
  // small images.
  for (uint32_t i = 0; i < bytes; ++i) f.rows.push_back(uint8_t(i + 1));
  return f;
}

// B, G, R(, A) rows to R, G, B(, A).
Bytes Reordered(const Bytes& rows, uint32_t step) {
  Bytes out = rows;
  // Swaps the first and third byte of each pixel: 1, 2, 3 becomes 3, 2, 1. With a step of 4 the
  // last byte keeps its place as alpha.
  for (size_t i = 0; i + step <= out.size(); i += step) std::swap(out[i], out[i + 2]);
  return out;
}

// `count` table entries: entry i = B i, G 2i, R 3i, reserved 7.
Bytes ColourTable(uint32_t count) {
  Bytes table;
  // Values wrap at 256, so entry 200 has red 600 - 512 = 88; the palette test casts its expected
  // values the same way. The reserved 7 would show up if it were taken for alpha, which must be
  // 255.
  for (uint32_t i = 0; i < count; ++i) table.insert(table.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 7});
  return table;
}

TEST_F(BmpReaderTest, ExtensionAndHeaderOutputs) {
  // The dot is required and letter case is ignored.
  for (const char* ext : {".bmp", ".BMP", ".Bmp"}) EXPECT_TRUE(reader.CanReadFile(ext)) << ext;
  for (const char* ext : {"bmp", ".bm", ".dib", ""}) EXPECT_FALSE(reader.CanReadFile(ext)) << ext;

  // The file is written with height -2, and the header must report 2: the sign gives only the row
  // order.
  const Header h = ReadImageHeader(reader, WriteBmp(DirectColour(24, 3, -2)));
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.width, 3u);
  EXPECT_EQ(h.height, 2u);
  EXPECT_TRUE(h.format == NiPixelFormatDesc::RGB24);
  EXPECT_TRUE(h.mipmapped) << "reported set, as the format's reader always did";
  EXPECT_EQ(h.faces, 1u);
}

// Rows are padded to a multiple of four bytes, so 3 pixels of 3 bytes take 12 bytes instead of 9.
// The expected pixels are listed from the top for both row orders, so a bottom-up file passes only
// if its rows are turned over.
TEST_F(BmpReaderTest, DirectColourRowsAndPadding) {
  struct Case {
    std::string name;
    uint16_t bits;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {
      {"24-bit bottom-up, 3 wide (9 + 3 padding)", 24, 3, 2},
      {"24-bit top-down, 3 wide", 24, 3, -2},
      {"24-bit bottom-up, 4 wide", 24, 4, 3},
      {"32-bit keeps the fourth byte as alpha", 32, 2, 2},
      {"32-bit top-down", 32, 3, -3},
      {"24-bit one pixel", 24, 1, 1},
  };
  for (const Case& c : cases) {
    const BmpFile f = DirectColour(c.bits, c.width, c.height);
    const Bytes file = WriteBmp(f);
    // Only the first row matches this. It checks that the written file really contains the padding
    // the reader has to skip.
    if (c.width == 3 && c.height == 2) {
      EXPECT_EQ(file.size(), NiBmpFormat::HEADERS_SIZE + 2 * 12u);
    }
    NiPixelDataPtr pixels = ReadImage(reader, file);
    ASSERT_NE(pixels, nullptr) << c.name;
    EXPECT_TRUE(pixels->GetPixelFormat() == (c.bits == 32 ? NiPixelFormatDesc::RGBA32 : NiPixelFormatDesc::RGB24));
    EXPECT_EQ(LevelBytes(*pixels), Reordered(f.rows, c.bits / 8u)) << c.name;
    EXPECT_EQ(pixels->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(pixels->GetPalette(), nullptr);
  }
}

TEST_F(BmpReaderTest, TopDownRowsWithoutPaddingAreReadInOnePiece) {
  // Returns the sizes of the reads one file causes, as logged by the stream, so the test can tell
  // a block read from row-by-row reads.
  auto readsOf = [&](const Bytes& file) {
    CountingStream stream(file.data(), uint32_t(file.size()));
    EXPECT_NE(NiPixelDataPtr(reader.ReadFile(stream, nullptr)), nullptr);
    return stream.reads;
  };
  const std::vector<uint32_t> topDown = readsOf(WriteBmp(DirectColour(24, 4, -3)));
  EXPECT_EQ(std::count(topDown.begin(), topDown.end(), 36u), 1) << "one read of 3 rows of 12 bytes";
  EXPECT_EQ(std::count(topDown.begin(), topDown.end(), 12u), 0);
  // Bottom-up rows, and rows with padding, go one by one.
  for (const BmpFile& f : {DirectColour(24, 4, 3), DirectColour(24, 3, -3)}) {
    const std::vector<uint32_t> rows = readsOf(WriteBmp(f));
    // The row without its padding: 9 bytes for width 3, not the 12 stored. The count of 3 below is
    // exact, so a header read of the same size would also fail the test.
    const uint32_t row = uint32_t(f.width) * 3;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 3) << f.width;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 3 * row), 0) << f.width;
  }
}

// In 4-bit rows the high half of a byte is the left pixel: 0x1F, 0xA0 gives 1, 15, 10, 0. At width
// 3, 0x2B, 0xC0 gives 2, 11, 12 and the last half byte is dropped.
TEST_F(BmpReaderTest, PalettesAndIndices) {
  struct Case {
    std::string name;
    uint16_t bits;
    uint32_t coloursUsed;
    uint32_t tableEntries;
    uint32_t width;
    Bytes stored;    // rows as stored, one row of `width` pixels
    Bytes indices;
  };
  const Case cases[] = {
      {"8-bit, colours used 0: 256 entries", 8, 0, 256, 3, {0, 200, 255}, {0, 200, 255}},
      {"8-bit, colours used 16", 8, 16, 16, 2, {15, 3}, {15, 3}},
      {"4-bit, colours used 0: 16 entries", 4, 0, 16, 4, {0x1F, 0xA0}, {1, 15, 10, 0}},
      {"4-bit, odd width writes only its indices", 4, 0, 16, 3, {0x2B, 0xC0}, {2, 11, 12}},
      {"4-bit, colours used 5", 4, 5, 5, 2, {0x40}, {4, 0}},
  };
  for (const Case& c : cases) {
    BmpFile f;
    f.bitCount = c.bits;
    f.width = int32_t(c.width);
    f.height = 1;
    f.coloursUsed = c.coloursUsed;
    f.colourTable = ColourTable(c.tableEntries);
    f.rows = c.stored;
    NiPixelDataPtr pixels = ReadImage(reader, WriteBmp(f));
    ASSERT_NE(pixels, nullptr) << c.name;
    EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::PAL8) << c.name;
    EXPECT_EQ(LevelBytes(*pixels), c.indices) << c.name;
    const NiPalette* palette = pixels->GetPalette();
    ASSERT_NE(palette, nullptr) << c.name;
    EXPECT_FALSE(palette->GetHasAlpha());
    // The palette has 256 entries however short the file's table is.
    ASSERT_EQ(palette->GetNumEntries(), 256u) << c.name;
    for (uint32_t i = 0; i < 256; ++i) {
      // Entries from the table change from B, G, R to R, G, B with alpha 255, and the ones after
      // it are opaque black. With 5 colours, entry 4 is {12, 8, 4, 255} and entry 5 is {0, 0, 0,
      // 255}.
      const NiPalette::Entry want = i < c.tableEntries ? NiPalette::Entry{uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 255}
                                                       : NiPalette::Entry{0, 0, 0, 255};
      // Stops at the first wrong entry, since one shifted table would otherwise report hundreds of
      // failures.
      ASSERT_TRUE(palette->GetEntries()[i] == want) << c.name << " entry " << i;
    }
  }
}

TEST_F(BmpReaderTest, CompressionGapAndPixelOffset) {
  BmpFile f = DirectColour(24, 2, 2);
  // Computed once, because the later changes affect only what surrounds the pixels. They also add
  // up: the table is tested with the compression value and the gap still in place.
  const Bytes expected = Reordered(f.rows, 3);
  f.compression = NiBmpFormat::COMPRESSION_BITFIELDS;  // read as plain pixels
  f.gap = 10;
  NiPixelDataPtr pixels = ReadImage(reader, WriteBmp(f));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), expected);
  // A 24-bit file's colour table (colours used) is skipped too.
  f.coloursUsed = 2;
  f.colourTable = ColourTable(2);
  pixels = ReadImage(reader, WriteBmp(f));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), expected);
  // An offset inside the table is not a gap: the pixels follow the table.
  f.gap = 0;
  f.pixelOffset = 20;
  pixels = ReadImage(reader, WriteBmp(f));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), expected);
}

// Each case changes a copy of a file that is first shown to be readable, so a refusal comes from
// that change. Both the header read and the full read must refuse.
TEST_F(BmpReaderTest, RefusedHeaders) {
  struct Case {
    std::string name;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*change)(BmpFile&);
  };
  // Some values aim at arithmetic: 2^30 colours of 4 bytes is 2^32, which wraps to 0 in 32 bits,
  // and -2^31 has no positive counterpart in int32_t. The 257-colour file carries its whole table,
  // so the count itself is refused and not a shortage of data.
  const Case cases[] = {
      {"magic", [](BmpFile& f) { f.magic = 0x4142; }},
      {"16 bits", [](BmpFile& f) { f.bitCount = 16; }},
      {"1 bit", [](BmpFile& f) { f.bitCount = 1; }},
      {"run-length 8", [](BmpFile& f) { f.compression = NiBmpFormat::COMPRESSION_RLE8; }},
      {"run-length 4", [](BmpFile& f) { f.compression = NiBmpFormat::COMPRESSION_RLE4; }},
      {"257 colours", [](BmpFile& f) { f.coloursUsed = 257; f.colourTable = ColourTable(257); }},
      {"colours used 2^30", [](BmpFile& f) { f.coloursUsed = 0x40000000u; }},
      {"negative width", [](BmpFile& f) { f.width = -2; }},
      {"width 0", [](BmpFile& f) { f.width = 0; }},
      {"height 0", [](BmpFile& f) { f.height = 0; }},
      {"height -2^31", [](BmpFile& f) { f.height = INT32_MIN; }},
      {"height 16385", [](BmpFile& f) { f.height = 16385; }},
      {"width 2^31 - 1", [](BmpFile& f) { f.width = INT32_MAX; }},
  };
  BmpFile good;
  good.bitCount = 8;
  good.width = 2;
  good.height = 2;
  good.colourTable = ColourTable(256);
  good.rows = {1, 2, 3, 4};
  ASSERT_NE(ReadImage(reader, WriteBmp(good)), nullptr);
  for (const Case& c : cases) {
    BmpFile f = good;
    c.change(f);
    const Bytes file = WriteBmp(f);
    EXPECT_FALSE(ReadImageHeader(reader, file).ok) << c.name;
    EXPECT_EQ(ReadImage(reader, file), nullptr) << c.name;
  }
}

TEST_F(BmpReaderTest, ReuseReplacesThePalette) {
  BmpFile f;
  f.bitCount = 8;
  f.width = 2;
  f.height = 1;
  f.coloursUsed = 2;
  f.colourTable = ColourTable(2);
  f.rows = {1, 0};
  // Same size and format as the file, so the reader must fill this object and return it.
  NiPixelDataPtr reuse = new NiPixelData(2, 1, NiPixelFormatDesc::PAL8);
  // One entry of nines in a palette with alpha, so anything kept from the old palette would be
  // visible in the checks.
  const NiPalette::Entry old[1] = {{9, 9, 9, 9}};
  reuse->SetPalette(new NiPalette(true, 1, old));
  EXPECT_EQ(ReadImage(reader, WriteBmp(f), reuse).Get(), reuse.Get());
  EXPECT_EQ(LevelBytes(*reuse), (Bytes{1, 0}));
  ASSERT_EQ(reuse->GetPalette()->GetNumEntries(), 256u);
  EXPECT_TRUE(reuse->GetPalette()->GetEntries()[1] == (NiPalette::Entry{3, 2, 1, 255}));
  // Differs only in pixel format, which is enough to rule out reuse: the result must be a new
  // object.
  NiPixelDataPtr other = new NiPixelData(2, 1, NiPixelFormatDesc::RGB24);
  NiPixelDataPtr fresh = ReadImage(reader, WriteBmp(f), other);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh.Get(), other.Get());
}

// The files differ in their sections, so a cut can fall in a short colour table, a full one, a
// gap, padded rows, or rows without padding that are stored from the top.
TEST_F(BmpReaderTest, EveryTruncationFails) {
  BmpFile four;
  four.bitCount = 4;
  four.width = 3;
  four.height = 2;
  four.coloursUsed = 3;
  four.colourTable = ColourTable(3);
  four.rows = {0x12, 0x00, 0x21, 0x00};
  BmpFile eight;
  eight.bitCount = 8;
  eight.width = 5;
  eight.height = -2;
  eight.colourTable = ColourTable(256);
  eight.gap = 6;
  eight.rows = Bytes(10, 3);
  for (const BmpFile& f : {DirectColour(24, 3, 2), DirectColour(32, 2, -2), DirectColour(24, 4, -2), four, eight}) {
    ExpectEveryTruncationFails(reader, WriteBmp(f));
  }
}

}  // namespace
