/*
 * Builds TGA files in memory with WriteTga, runs them through the reader and compares the decoded
 * bytes, pixel format and palette with values worked out by hand. The small builders below give a
 * valid base file, and a test then changes the fields it is about before writing it. Stored pixels
 * are in B, G, R order and decoded ones in R, G, B, so the expected bytes look swapped. The later
 * tests turn to files that must be refused, to filling an existing image in place and to files cut
 * short.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenegraph/dx9/textures/NiImageReaderTGA.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;
using imagewriter::TgaFile;
using imagewriter::WriteTga;

namespace {

// GoogleTest constructs a new fixture for each test, so no reader state carries over from one test
// to the next.
class TgaReaderTest : public ImageReaderTest {
protected:
  NiImageReaderTGA reader;
};

// A 24-bit image of distinct pixels: rows from the top, B, G, R as stored.
TgaFile TrueColour24(uint16_t width, uint16_t height, uint8_t type = NiTgaFormat::TYPE_TRUE_COLOUR) {
  TgaFile f;
  f.imageType = type;
  f.width = width;
  f.height = height;
  f.pixelDepth = 24;
  // The casts wrap at 256. Pixel i starts with 3 * i mod 256, and since 3 is odd that value first
  // repeats at pixel 256, so the pixels of the small images here all differ.
  for (uint32_t i = 0; i < uint32_t(width) * height; ++i) {
    f.pixels.push_back(uint8_t(3 * i));      // B
    f.pixels.push_back(uint8_t(3 * i + 1));  // G
    f.pixels.push_back(uint8_t(3 * i + 2));  // R
  }
  return f;
}

// The same image as R, G, B rows from the top.
Bytes Rgb24Of(const TgaFile& f) {
  Bytes out;
  // The bound on i + 2 leaves out an incomplete last pixel and also copes with an empty list. Row
  // order is kept, so the result matches a decoded image only if the file is marked top-down or
  // the caller flips the rows.
  for (size_t i = 0; i + 2 < f.pixels.size(); i += 3) {
    out.push_back(f.pixels[i + 2]);
    out.push_back(f.pixels[i + 1]);
    out.push_back(f.pixels[i]);
  }
  return out;
}

// Colour-mapped file with the map of `entries` 24-bit entries (entry i = B i, G 2i, R 3i).
TgaFile ColourMapped(uint8_t depth, uint16_t entries, uint8_t entrySize = 24) {
  TgaFile f;
  f.imageType = NiTgaFormat::TYPE_COLOUR_MAPPED;
  f.pixelDepth = depth;
  f.entrySize = entrySize;
  // Rounds up to whole bytes, as entries are stored: 15 and 16 bits take 2 bytes, 24 take 3 and 32
  // take 4.
  const uint32_t bytes = (entrySize + 7u) / 8u;
  for (uint32_t i = 0; i < entries; ++i) {
    // Only the first `bytes` values are stored, so the fourth matters for 32-bit entries alone.
    // Entry 5 is B 5, G 10, R 15 and alpha 250, which later tests rely on.
    const uint8_t entry[4] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(255 - i)};
    f.colourMap.insert(f.colourMap.end(), entry, entry + bytes);
  }
  return f;
}

TEST_F(TgaReaderTest, ExtensionsAndHeaderOutputs) {
  for (const char* ext : {".tga", ".TGA", ".Targa", ".targa"}) EXPECT_TRUE(reader.CanReadFile(ext)) << ext;
  // The leading dot is required and the match is on the whole text, so a trailing space or a
  // shortened extension fails.
  for (const char* ext : {"tga", ".tg", ".dds", ".tga ", ""}) EXPECT_FALSE(reader.CanReadFile(ext)) << ext;
  EXPECT_FALSE(reader.CanReadFile(nullptr));

  const Header h = ReadImageHeader(reader, WriteTga(TrueColour24(5, 3)));
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.width, 5u);
  EXPECT_EQ(h.height, 3u);
  EXPECT_TRUE(h.format == NiPixelFormatDesc::RGB24);
  EXPECT_FALSE(h.mipmapped);
  EXPECT_EQ(h.faces, 1u);
}

TEST_F(TgaReaderTest, RowOrderFollowsDescriptorBit5) {
  TgaFile f = TrueColour24(2, 3);
  f.topDown = true;
  // Kept in a variable because the second half of the test patches one header byte of this same
  // file.
  Bytes file = WriteTga(f);
  NiPixelDataPtr topDown = ReadImage(reader, file);
  ASSERT_NE(topDown, nullptr);
  EXPECT_EQ(LevelBytes(*topDown), Rgb24Of(f));
  EXPECT_EQ(topDown->GetNumMipmapLevels(), 1u);
  EXPECT_EQ(topDown->GetNumFaces(), 1u);

  // The same stored rows with bit 5 clear: the first file row becomes the last.
  file[17] &= uint8_t(~NiTgaFormat::DESCRIPTOR_TOP_DOWN);
  NiPixelDataPtr bottomUp = ReadImage(reader, file);
  ASSERT_NE(bottomUp, nullptr);
  const Bytes rgb = Rgb24Of(f);
  const Bytes got = LevelBytes(*bottomUp);
  for (uint32_t row = 0; row < 3; ++row) {
    // A row is 2 pixels of 3 bytes, so 6 bytes. Stored row 0 must turn up at offset 12, row 1 at 6
    // and row 2 at 0, with the pixels inside a row still running left to right.
    EXPECT_TRUE(std::equal(rgb.begin() + 6 * row, rgb.begin() + 6 * row + 6, got.begin() + 6 * (2 - row))) << row;
  }
}

TEST_F(TgaReaderTest, RunLengthPacketsCarryAcrossRows) {
  // One run of 7 equal pixels over rows of 3, then raw pixels: packets span row ends.
  TgaFile f;
  f.imageType = NiTgaFormat::TYPE_RLE_TRUE_COLOUR;
  f.width = 3;
  f.height = 4;
  f.pixelDepth = 32;
  f.topDown = true;
  for (uint32_t i = 0; i < 12; ++i) {
    // Pixels 0 to 6 are the same four bytes. From pixel 7 on, blue is i and alpha 200 + i, so
    // neighbours differ and no second run can form. Pixel 10 has the blue of the run again, but
    // its alpha is 210.
    const uint8_t p[4] = {uint8_t(i < 7 ? 10 : i), 20, 30, uint8_t(i < 7 ? 40 : 200 + i)};
    f.pixels.insert(f.pixels.end(), p, p + 4);
  }
  Bytes expected;
  for (size_t i = 0; i < f.pixels.size(); i += 4) {
    // Red and blue change places while green and alpha stay: stored 10, 20, 30, 40 becomes 30, 20,
    // 10, 40.
    expected.insert(expected.end(), {f.pixels[i + 2], f.pixels[i + 1], f.pixels[i], f.pixels[i + 3]});
  }
  // The packet layout must not affect the image, so both settings are held to the same expected
  // bytes.
  for (bool across : {true, false}) {
    f.packetsAcrossRows = across;
    const Bytes file = WriteTga(f);
    if (across) {
      // A packet byte holds its pixel count less one, so 6 means 7 pixels. They cover rows 0 and 1
      // and the first pixel of row 2. The check proves that the written file really contains the
      // case under test.
      EXPECT_EQ(file[NiTgaFormat::HEADER_SIZE], NiTgaFormat::PACKET_RUN | 6) << "one run of 7 pixels";
    }
    NiPixelDataPtr pixels = ReadImage(reader, file);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::RGBA32);
    EXPECT_EQ(LevelBytes(*pixels), expected) << across;
  }
  // A raw packet of 5 pixels over a row end, written by hand.
  Bytes file = WriteTga(TrueColour24(2, 2, NiTgaFormat::TYPE_RLE_TRUE_COLOUR));
  // Keeps the header and drops the packets the writer made. The file has no image ID and no colour
  // map, so the pixel data starts right here.
  file.resize(NiTgaFormat::HEADER_SIZE);
  file[17] = NiTgaFormat::DESCRIPTOR_TOP_DOWN;
  // Rows are 2 pixels wide, so these three fill row 0 and the first pixel of row 1. The run of one
  // after them completes the 2 x 2 image.
  file.push_back(2);  // raw, 3 pixels
  for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) file.push_back(v);
  file.push_back(NiTgaFormat::PACKET_RUN | 0);  // run of 1
  for (uint8_t v : {10, 11, 12}) file.push_back(v);
  NiPixelDataPtr pixels = ReadImage(reader, file);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST_F(TgaReaderTest, DirectColourConversions) {
  struct Case {
    std::string name;
    uint8_t type;
    uint8_t depth;
    Bytes stored;  // two pixels, one row
    const NiPixelFormatDesc* format;
    Bytes expected;
  };
  // The 16-bit values are little-endian with blue in the low five bits, then green, then red.
  // 0x1F, 0x80 is 0x801F, blue 31, and 0x00, 0x7C is 0x7C00, red 31. A channel is scaled by 8, so
  // its largest value is 31 * 8 = 248 and not 255.
  const Case cases[] = {
      {"grey", NiTgaFormat::TYPE_GREY, 8, {7, 200}, &NiPixelFormatDesc::RGB24, {7, 7, 7, 200, 200, 200}},
      {"grey run-length", NiTgaFormat::TYPE_RLE_GREY, 8, {7, 200}, &NiPixelFormatDesc::RGB24, {7, 7, 7, 200, 200, 200}},
      {"8-bit true colour is grey", NiTgaFormat::TYPE_TRUE_COLOUR, 8, {9, 0}, &NiPixelFormatDesc::RGB24, {9, 9, 9, 0, 0, 0}},
      // 5-5-5 with the alpha bit set on the first pixel: the bit is dropped.
      {"16-bit", NiTgaFormat::TYPE_TRUE_COLOUR, 16, {0x1F, 0x80, 0x00, 0x7C}, &NiPixelFormatDesc::RGB24, {0, 0, 248, 248, 0, 0}},
      {"15-bit", NiTgaFormat::TYPE_TRUE_COLOUR, 15, {0xE0, 0x03, 0xFF, 0x7F}, &NiPixelFormatDesc::RGB24, {0, 248, 0, 248, 248, 248}},
      {"24-bit", NiTgaFormat::TYPE_TRUE_COLOUR, 24, {1, 2, 3, 4, 5, 6}, &NiPixelFormatDesc::RGB24, {3, 2, 1, 6, 5, 4}},
      {"32-bit keeps alpha", NiTgaFormat::TYPE_TRUE_COLOUR, 32, {1, 2, 3, 0, 4, 5, 6, 128}, &NiPixelFormatDesc::RGBA32, {3, 2, 1, 0, 6, 5, 4, 128}},
  };
  for (const Case& c : cases) {
    TgaFile f;
    f.imageType = c.type;
    f.pixelDepth = c.depth;
    f.width = 2;
    f.height = 1;
    f.pixels = c.stored;
    NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
    ASSERT_NE(pixels, nullptr) << c.name;
    EXPECT_TRUE(pixels->GetPixelFormat() == *c.format) << c.name;
    EXPECT_EQ(LevelBytes(*pixels), c.expected) << c.name;
    // A palette here would mean the pixels had been taken for indices.
    EXPECT_EQ(pixels->GetPalette(), nullptr) << c.name;
  }
}

TEST_F(TgaReaderTest, ColourMapEntrySizes) {
  struct Case {
    uint8_t entrySize;
    Bytes entry;
    NiPalette::Entry expected;
    bool alpha;
  };
  // An 8-bit entry is a grey level. 0x83E0 has green 31 and the top bit set, yet its alpha is 255
  // like that of 0x03E0 would be: the 32-bit size alone carries alpha and selects the PALA8
  // format.
  const Case cases[] = {
      {8, {0x40}, {64, 64, 64, 255}, false},
      {15, {0x1F, 0x00}, {0, 0, 248, 255}, false},
      {16, {0xE0, 0x83}, {0, 248, 0, 255}, false},
      {24, {1, 2, 3}, {3, 2, 1, 255}, false},
      {32, {1, 2, 3, 4}, {3, 2, 1, 4}, true},
  };
  for (const Case& c : cases) {
    TgaFile f;
    f.imageType = NiTgaFormat::TYPE_COLOUR_MAPPED;
    f.pixelDepth = 8;
    f.width = 1;
    f.height = 1;
    f.entrySize = c.entrySize;
    f.colourMap = c.entry;
    f.pixels = {0};
    NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
    ASSERT_NE(pixels, nullptr) << int(c.entrySize);
    EXPECT_TRUE(pixels->GetPixelFormat() == (c.alpha ? NiPixelFormatDesc::PALA8 : NiPixelFormatDesc::PAL8));
    ASSERT_NE(pixels->GetPalette(), nullptr);
    EXPECT_EQ(pixels->GetPalette()->GetHasAlpha(), c.alpha);
    // One entry read; the rest of the index range shows opaque black.
    ASSERT_EQ(pixels->GetPalette()->GetNumEntries(), 256u);
    EXPECT_TRUE(pixels->GetPalette()->GetEntries()[0] == c.expected) << int(c.entrySize);
    EXPECT_TRUE(pixels->GetPalette()->GetEntries()[1] == (NiPalette::Entry{0, 0, 0, 255}));
  }
}

TEST_F(TgaReaderTest, PalettisedFormatsFollowThePixelDepth) {
  struct Case {
    uint8_t depth;
    uint16_t entries;
    uint8_t entrySize;
    const NiPixelFormatDesc* format;
    uint32_t paletteEntries;
  };
  // The palette covers the whole index range even if the map is shorter, so 16 entries at 8 bits
  // give 256. A map longer than the range is kept whole, so 40 entries at 4 bits give 40.
  const Case cases[] = {
      {4, 16, 24, &NiPixelFormatDesc::PAL4, 16},   {4, 16, 32, &NiPixelFormatDesc::PALA4, 16},
      {8, 256, 24, &NiPixelFormatDesc::PAL8, 256}, {8, 256, 32, &NiPixelFormatDesc::PALA8, 256},
      {8, 16, 24, &NiPixelFormatDesc::PAL8, 256},  {4, 40, 24, &NiPixelFormatDesc::PAL4, 40},
  };
  for (const Case& c : cases) {
    TgaFile f = ColourMapped(c.depth, c.entries, c.entrySize);
    f.width = 4;
    f.height = 2;
    f.topDown = true;
    // Four-bit pixels are packed two to a byte, the left one in the high nibble, so both variants
    // describe a 4 x 2 image. With the rows top-down and a first entry index of 0, the indices
    // must come out exactly as stored.
    f.pixels = c.depth == 4 ? Bytes{0x01, 0x23, 0x45, 0x6F} : Bytes{0, 1, 2, 3, 4, 5, 6, 15};
    NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
    ASSERT_NE(pixels, nullptr) << int(c.depth) << "/" << c.entries;
    EXPECT_TRUE(pixels->GetPixelFormat() == *c.format) << int(c.depth) << "/" << c.entries;
    EXPECT_EQ(LevelBytes(*pixels), f.pixels);
    ASSERT_NE(pixels->GetPalette(), nullptr);
    EXPECT_EQ(pixels->GetPalette()->GetNumEntries(), c.paletteEntries);
    const NiPalette::Entry& e = pixels->GetPalette()->GetEntries()[5];
    // Entry 5 of the generated map, now in R, G, B order. Alpha is 255 - 5 = 250 if the map stores
    // it and 255 if not.
    EXPECT_TRUE(e == (NiPalette::Entry{15, 10, 5, uint8_t(c.entrySize == 32 ? 250 : 255)}));
  }
}

TEST_F(TgaReaderTest, FirstEntryIndexIsSubtracted) {
  TgaFile f = ColourMapped(8, 4);
  f.firstEntry = 1;
  f.width = 3;
  f.height = 1;
  f.pixels = {1, 4, 0};  // 0 lies before the map: it wraps past it and shows black
  NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
  ASSERT_NE(pixels, nullptr);
  // 1 - 1 = 0, 4 - 1 = 3, and 0 - 1 wraps to 255 in a byte. Entry 255 exists because the palette
  // is filled up to 256 entries.
  EXPECT_EQ(LevelBytes(*pixels), (Bytes{0, 3, 255}));
  EXPECT_TRUE(pixels->GetPalette()->GetEntries()[255] == (NiPalette::Entry{0, 0, 0, 255}));

  // 4-bit indices lose the first entry index nibble by nibble.
  TgaFile four = ColourMapped(4, 16);
  four.firstEntry = 1;
  four.width = 4;
  four.height = 1;
  // The nibbles 1, 2, 1, 0 become 0, 1, 0 and 15. Subtracting 1 from the whole byte 0x12 would
  // give 0x11 instead, which is why the first byte is chosen to have two non-zero nibbles.
  four.pixels = {0x12, 0x10};
  pixels = ReadImage(reader, WriteTga(four));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), (Bytes{0x01, 0x0F}));
}

TEST_F(TgaReaderTest, SixteenBitIndicesGoThroughTheMap) {
  for (uint8_t entrySize : {24, 32}) {
    // 300 entries are more than a byte can index, so a reader that dropped the high byte would
    // pick the wrong colours.
    TgaFile f = ColourMapped(16, 300, entrySize);
    f.firstEntry = 2;
    f.width = 3;
    f.height = 1;
    // Indices 2 + 5, 2 + 299 and one past the map.
    f.pixels = {7, 0, uint8_t(301 & 0xFF), uint8_t(301 >> 8), uint8_t(302 & 0xFF), uint8_t(302 >> 8)};
    NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetPalette(), nullptr);
    if (entrySize == 32) {
      EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::RGBA32);
      // Entry 299 wraps in a byte to R 129, G 86, B 43 and alpha 212. The index past the map gives
      // opaque black instead of a failure.
      EXPECT_EQ(LevelBytes(*pixels), (Bytes{15, 10, 5, 250, uint8_t(897), uint8_t(598), uint8_t(299), uint8_t(255 - 299), 0, 0, 0, 255}));
    } else {
      EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::RGB24);
      EXPECT_EQ(LevelBytes(*pixels), (Bytes{15, 10, 5, uint8_t(897), uint8_t(598), uint8_t(299), 0, 0, 0}));
    }
  }
  // Colour-mapped 24-bit pixels are direct colour.
  TgaFile direct = ColourMapped(24, 2);
  direct.width = 1;
  direct.height = 1;
  direct.pixels = {1, 2, 3};
  NiPixelDataPtr pixels = ReadImage(reader, WriteTga(direct));
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(pixels->GetPixelFormat() == NiPixelFormatDesc::RGB24);
  EXPECT_EQ(LevelBytes(*pixels), (Bytes{3, 2, 1}));
}

TEST_F(TgaReaderTest, IdAndUnusedColourMapAreSkipped) {
  TgaFile f = TrueColour24(2, 2);
  // If the ID were not skipped, its 0xAA bytes would show up as the first pixels; the 0xBB bytes
  // of the map would do the same.
  f.id = Bytes(37, 0xAA);
  f.colourMap = Bytes(3 * 5, 0xBB);  // five entries no pixel uses
  f.entrySize = 24;
  NiPixelDataPtr pixels = ReadImage(reader, WriteTga(f));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), Rgb24Of(f));
  // A map whose entries no converter builds is skipped for a direct-colour image.
  f.entrySize = 12;
  // A 12-bit entry takes 2 bytes, so the skip is 10 bytes. The size is refused only when the
  // pixels need the map, as a case in RefusedHeadersAndFiles shows.
  f.colourMap = Bytes(2 * 5, 0xBB);
  EXPECT_NE(ReadImage(reader, WriteTga(f)), nullptr);
}

TEST_F(TgaReaderTest, RefusedHeadersAndFiles) {
  struct Case {
    std::string name;
    TgaFile file;
    // Tells a file refused by its header alone from one whose header reads but whose image does
    // not. ReadImage must return null in both cases.
    bool headerReads;
  };
  // Takes the file by value, so `good` and `mapped` stay unchanged and a case differs from its
  // base only in what its lambda sets.
  auto with = [](TgaFile f, auto change) {
    change(f);
    return f;
  };
  const TgaFile good = TrueColour24(2, 2);
  TgaFile mapped = ColourMapped(8, 4);
  mapped.width = 2;
  mapped.height = 2;
  mapped.pixels = {0, 1, 2, 3};
  // The map limit applies to first entry plus count: 16379 + 4 = 16383 is refused, while 16378 + 4
  // = 16382 is accepted below. Both the colour map type and the map are cleared together, and the
  // 12-bit map is resized to 4 entries of 2 bytes, so the file stays consistent apart from the
  // point under test.
  const Case cases[] = {
      {"type 0", with(good, [](TgaFile& f) { f.imageType = 0; }), false},
      {"type 32", with(good, [](TgaFile& f) { f.imageType = 32; }), false},
      {"4-bit without colour map", with(good, [](TgaFile& f) { f.pixelDepth = 4; f.imageType = 3; }), false},
      {"4-bit run-length", with(mapped, [](TgaFile& f) { f.pixelDepth = 4; f.imageType = 9; }), false},
      {"depth 12", with(good, [](TgaFile& f) { f.pixelDepth = 12; }), false},
      {"width 0", with(good, [](TgaFile& f) { f.width = 0; }), false},
      {"height 16385", with(good, [](TgaFile& f) { f.height = 16385; }), false},
      {"colour-mapped without map", with(mapped, [](TgaFile& f) { f.colourMapType = 0; f.colourMap.clear(); }), true},
      {"map ends at 16383", with(mapped, [](TgaFile& f) { f.firstEntry = 16379; }), true},
      {"map entries of 12 bits", with(mapped, [](TgaFile& f) { f.entrySize = 12; f.colourMap.resize(8); }), true},
      {"ends where its image ID ends", with(good, [](TgaFile& f) { f.id = Bytes(7, 0xAA); f.pixels.clear(); }), true},
  };
  for (const Case& c : cases) {
    const Bytes file = WriteTga(c.file);
    EXPECT_EQ(ReadImageHeader(reader, file).ok, c.headerReads) << c.name;
    EXPECT_EQ(ReadImage(reader, file), nullptr) << c.name;
  }
  // The map may end just below entry 16383.
  EXPECT_NE(ReadImage(reader, WriteTga(with(mapped, [](TgaFile& f) { f.firstEntry = 16378; }))), nullptr);
  // The largest height accepted. The pixels are resized to match, as the file would otherwise fail
  // for being too short, and a width of 1 keeps it to 49152 bytes.
  EXPECT_NE(ReadImage(reader, WriteTga(with(good, [](TgaFile& f) { f.height = 16384; f.width = 1; f.pixels.resize(3 * 16384); }))), nullptr);
}

TEST_F(TgaReaderTest, ReuseIsFilledInPlaceOnlyWhenItMatches) {
  const TgaFile f = TrueColour24(2, 2);
  NiPixelDataPtr reuse = new NiPixelData(2, 2, NiPixelFormatDesc::RGB24);
  // Read before the image is filled, since the test needs to see the revision rise when the
  // contents change.
  const uint32_t revision = reuse->GetRevisionID();
  NiPixelDataPtr same = ReadImage(reader, WriteTga(f), reuse);
  EXPECT_EQ(same.Get(), reuse.Get());
  EXPECT_GT(reuse->GetRevisionID(), revision);
  // One candidate differs in height and the other in format; either is enough to make the reader
  // allocate a new image.
  for (NiPixelData* other : {new NiPixelData(2, 3, NiPixelFormatDesc::RGB24), new NiPixelData(2, 2, NiPixelFormatDesc::RGBA32)}) {
    // Holds a reference through the call, so the object outlives it and the address comparison
    // below is made against a live image.
    NiPixelDataPtr keep = other;
    NiPixelDataPtr fresh = ReadImage(reader, WriteTga(f), other);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh.Get(), other);
    // The caller's pointer must be the sole owner, so the reader may not hold on to what it
    // returns.
    EXPECT_EQ(fresh->GetRefCount(), 1u);
  }
}

TEST_F(TgaReaderTest, EveryTruncationFails) {
  TgaFile rle = TrueColour24(5, 3, NiTgaFormat::TYPE_RLE_TRUE_COLOUR);
  // The first three pixels become equal, so the file holds a run packet as well as raw ones and
  // gets cut inside both kinds.
  for (size_t i = 0; i < 9; ++i) rle.pixels[i] = 0;  // a run, then raw pixels
  TgaFile mapped = ColourMapped(8, 6, 16);
  mapped.width = 3;
  mapped.height = 2;
  // With an ID, a map and pixels present, the cuts fall inside each of these sections as well as
  // in the header.
  mapped.id = {1, 2, 3};
  mapped.pixels = {0, 1, 2, 3, 4, 5};
  TgaFile mapped16 = ColourMapped(16, 3, 32);
  mapped16.width = 2;
  mapped16.height = 2;
  mapped16.pixels = {0, 0, 1, 0, 2, 0, 1, 0};
  for (const TgaFile& f : {TrueColour24(3, 2), rle, mapped, mapped16}) ExpectEveryTruncationFails(reader, WriteTga(f));
}

}  // namespace
