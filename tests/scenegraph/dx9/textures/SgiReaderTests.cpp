/*
 * Checks the SGI image reader against files written by WriteSgi. Planes describes a file whose
 * values follow from channel, row and column, and Expected works out separately what the reader
 * should make of it, so the two must change together. Further tests patch single header fields,
 * row tables or coded rows to pin down where decoding stops and which files are refused. SGI
 * stores one plane per channel with the bottom row first, while the reader returns interleaved
 * pixels with the top row first.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenegraph/dx9/textures/NiImageReaderSGI.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;
using imagewriter::SgiFile;
using imagewriter::WriteSgi;

namespace {

class SgiReaderTest : public ImageReaderTest {
protected:
  NiImageReaderSGI reader;
};

// Plane by plane, rows from the bottom: value (channel, x, y) = 40c + 8y + x, repeated
// along the first row so that run-length rows hold runs, high byte first when 2 bytes.
SgiFile Planes(uint16_t channels, uint16_t width, uint16_t height, uint8_t bytesPerValue, uint8_t storage) {
  SgiFile f;
  f.channels = channels;
  f.width = width;
  f.height = height;
  f.bytesPerValue = bytesPerValue;
  f.storage = storage;
  for (uint32_t c = 0; c < channels; ++c) {
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        // Row 0 is constant within a channel: for channel 1 it is 41 throughout, while row 1 at x
        // = 2 holds 40 + 8 + 2 = 50.
        const uint32_t v = y == 0 ? 40 * c + 1 : 40 * c + 8 * y + x;
        // With 2 bytes the value sits in the high byte and 0xAB in the low one. A reader that took
        // the wrong byte would return 0xAB everywhere.
        f.values.push_back(uint16_t(bytesPerValue == 2 ? (v << 8 | 0xAB) : v));
      }
    }
  }
  return f;
}

// What the reader makes of Planes: RGB24 or RGBA32, rows from the top.
Bytes Expected(const SgiFile& f) {
  // 2 channels are grey with alpha and 4 are colour with alpha, so both need the 4-byte format; 1
  // and 3 channels fit in 3 bytes.
  const uint32_t stride = (f.channels == 2 || f.channels == 4) ? 4 : 3;
  Bytes out(size_t(f.width) * f.height * stride);
  for (uint32_t y = 0; y < f.height; ++y) {
    for (uint32_t x = 0; x < f.width; ++x) {
      uint8_t v[4] = {};
      for (uint32_t c = 0; c < f.channels; ++c) {
        // Planes follow one another, so channel c starts c * height rows into the values.
        const uint16_t value = f.values[(size_t(c) * f.height + y) * f.width + x];
        v[c] = uint8_t(f.bytesPerValue == 2 ? value >> 8 : value);
      }
      // Turns the image over: stored row 0 lands in the last output row, and with height 3 row 2
      // lands in row 0.
      uint8_t* p = out.data() + (size_t(f.height - 1 - y) * f.width + x) * stride;
      switch (f.channels) {
        case 1: p[0] = p[1] = p[2] = v[0]; break;
        case 2: p[0] = p[1] = p[2] = v[0]; p[3] = v[1]; break;
        default: for (uint32_t c = 0; c < f.channels; ++c) p[c] = v[c];
      }
    }
  }
  return out;
}

TEST_F(SgiReaderTest, ExtensionsAndHeaderOutputs) {
  for (const char* ext : {".sgi", ".rgb", ".rgba", ".int", ".inta", ".INTA", ".Rgb"}) {
    EXPECT_TRUE(reader.CanReadFile(ext)) << ext;
  }
  for (const char* ext : {"sgi", ".rg", ".intaa", ".bw", ""}) EXPECT_FALSE(reader.CanReadFile(ext)) << ext;
  const Bytes file = WriteSgi(Planes(2, 5, 3, 1, NiSgiFormat::STORAGE_VERBATIM));
  // The whole file, and its header alone: the header reads from both, the image from the first.
  const Bytes headerOnly(file.begin(), file.begin() + NiSgiFormat::HEADER_SIZE);
  for (const Bytes& bytes : {file, headerOnly}) {
    const Header h = ReadImageHeader(reader, bytes);
    ASSERT_TRUE(h.ok) << bytes.size();
    EXPECT_EQ(h.width, 5u);
    EXPECT_EQ(h.height, 3u);
    EXPECT_TRUE(h.format == NiPixelFormatDesc::RGBA32);
    EXPECT_FALSE(h.mipmapped);
    EXPECT_EQ(h.faces, 1u);
  }
  // The header alone is enough to describe the image, but without the stored values the read must
  // fail.
  EXPECT_EQ(ReadImage(reader, headerOnly), nullptr);
}

TEST_F(SgiReaderTest, ChannelsStorageAndValueSizes) {
  for (uint8_t storage : {NiSgiFormat::STORAGE_VERBATIM, NiSgiFormat::STORAGE_RLE}) {
    for (uint8_t bytes : {1, 2}) {
      for (uint16_t channels = 1; channels <= 4; ++channels) {
        const std::string name = "storage " + std::to_string(storage) + ", " + std::to_string(bytes) + " bytes, " +
                                 std::to_string(channels) + " channels";
        const SgiFile f = Planes(channels, 6, 3, bytes, storage);
        NiPixelDataPtr pixels = ReadImage(reader, WriteSgi(f));
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_TRUE(pixels->GetPixelFormat() ==
                    ((channels == 2 || channels == 4) ? NiPixelFormatDesc::RGBA32 : NiPixelFormatDesc::RGB24))
            << name;
        EXPECT_EQ(LevelBytes(*pixels), Expected(f)) << name;
      }
    }
  }
}

TEST_F(SgiReaderTest, FirstStoredRowIsTheBottomRow) {
  SgiFile f;
  f.channels = 3;
  f.width = 1;
  f.height = 2;
  // Each plane lists its bottom value first. The top pixel takes the second value of each plane,
  // 11, 21, 31, and so comes first in the output.
  f.values = {10, 11, 20, 21, 30, 31};  // red bottom, red top, green …
  NiPixelDataPtr pixels = ReadImage(reader, WriteSgi(f));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(LevelBytes(*pixels), (Bytes{11, 21, 31, 10, 20, 30}));
}

// A run-length file of one channel, 4 wide, 1 high, whose single row is `row`.
Bytes OneCodedRow(const Bytes& row, uint8_t bytesPerValue = 1) {
  SgiFile f;
  f.storage = NiSgiFormat::STORAGE_RLE;
  f.bytesPerValue = bytesPerValue;
  f.channels = 1;
  f.width = 4;
  f.height = 1;
  f.values = {0, 0, 0, 0};
  Bytes file = WriteSgi(f);
  // Keeps the header and the two tables, one 4-byte start and one 4-byte length for the single
  // row, and drops the row WriteSgi coded. The start entry stays as written, so the new row has to
  // follow directly behind the tables.
  file.resize(NiSgiFormat::HEADER_SIZE + 8);
  const uint32_t length = uint32_t(row.size());
  // Table words are stored high byte first: a length of 6 becomes 0, 0, 0, 6.
  for (uint32_t i = 0; i < 4; ++i) file[NiSgiFormat::HEADER_SIZE + 4 + i] = uint8_t(length >> (24 - 8 * i));
  file.insert(file.end(), row.begin(), row.end());
  return file;
}

TEST_F(SgiReaderTest, RunLengthStopRules) {
  struct Case {
    std::string name;
    Bytes row;
    uint8_t bytesPerValue;
    Bytes grey;  // the four values of the row, 0 where nothing was written
  };
  // The low 7 bits of a count give the number of values. With bit 0x80 set that many literal
  // values follow, otherwise the next value is repeated: 0x82, 5, 6 gives 5, 6 and 0x03, 7 gives
  // 7, 7, 7. A count of zero ends the row. In 2-byte files the counts are 2 bytes wide too and
  // only their low byte matters, so 0x0102 is a run of 2.
  const Case cases[] = {
      {"zero count ends the row early", {0x82, 5, 6, 0x00, 0x02, 9}, 1, {5, 6, 0, 0}},
      {"width values end the row without a zero count", {0x04, 7, 0x83, 1, 2, 3}, 1, {7, 7, 7, 7}},
      {"a run past the row's end is cut", {0x03, 7, 0x05, 8}, 1, {7, 7, 7, 8}},
      {"a literal past the row's end is cut", {0x02, 7, 0x85, 1, 2, 3, 4, 5}, 1, {7, 7, 1, 2}},
      {"a row shorter than its counts stops at its end", {0x84, 1, 2}, 1, {1, 2, 0, 0}},
      {"a run without its value stops", {0x03}, 1, {0, 0, 0, 0}},
      {"16-bit counts and values", {0x00, 0x82, 0x11, 0x22, 0x33, 0x44, 0x00, 0x02, 0x55, 0x66, 0x00, 0x00}, 2,
       {0x11, 0x33, 0x55, 0x55}},
      {"16-bit count 0x0102: a run of 2", {0x01, 0x02, 0x77, 0x00}, 2, {0x77, 0x77, 0, 0}},
  };
  for (const Case& c : cases) {
    NiPixelDataPtr pixels = ReadImage(reader, OneCodedRow(c.row, c.bytesPerValue));
    // A row that breaks off early still yields an image; the places it did not reach are 0.
    ASSERT_NE(pixels, nullptr) << c.name;
    Bytes expected;
    for (uint8_t v : c.grey) expected.insert(expected.end(), {v, v, v});
    EXPECT_EQ(LevelBytes(*pixels), expected) << c.name;
  }
}

TEST_F(SgiReaderTest, RefusedHeadersAndTables) {
  struct Case {
    std::string name;
    void (*change)(SgiFile&);
  };
  const Case cases[] = {
      {"magic", [](SgiFile& f) { f.magic = 0xDA01; }},
      {"storage 2", [](SgiFile& f) { f.storage = 2; }},
      {"5 channels", [](SgiFile& f) { f.channels = 5; }},
      {"0 channels", [](SgiFile& f) { f.channels = 0; }},
      {"3 bytes per value", [](SgiFile& f) { f.bytesPerValue = 3; }},
      {"0 bytes per value", [](SgiFile& f) { f.bytesPerValue = 0; }},
      {"width 0", [](SgiFile& f) { f.width = 0; }},
      {"height 0", [](SgiFile& f) { f.height = 0; }},
      {"width 16385", [](SgiFile& f) { f.width = 16385; }},
  };
  // Every case starts from a copy of this file and changes one field, so a refusal can be traced
  // to that field.
  const SgiFile good = Planes(3, 2, 2, 1, NiSgiFormat::STORAGE_VERBATIM);
  for (const Case& c : cases) {
    SgiFile f = good;
    c.change(f);
    const Bytes file = WriteSgi(f);
    EXPECT_FALSE(ReadImageHeader(reader, file).ok) << c.name;
    EXPECT_EQ(ReadImage(reader, file), nullptr) << c.name;
  }

  // Row starts inside the tables, or rows reaching past the file, are refused.
  const Bytes rle = WriteSgi(Planes(1, 4, 2, 1, NiSgiFormat::STORAGE_RLE));
  // The untouched file has to read, otherwise the refusals below would prove nothing about the
  // patched words.
  ASSERT_NE(ReadImage(reader, rle), nullptr);
  auto setWord = [](Bytes& file, size_t at, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  const size_t starts = NiSgiFormat::HEADER_SIZE;
  // One channel of 2 rows has two 4-byte starts, so the lengths begin 8 bytes later and the tables
  // end at HEADER_SIZE + 16.
  const size_t lengths = starts + 8;
  Bytes before = rle;
  // Offset 15 behind the header is the last byte of the tables, one short of the first place where
  // a row may start.
  setWord(before, starts + 4, NiSgiFormat::HEADER_SIZE + 15);
  EXPECT_EQ(ReadImage(reader, before), nullptr);
  Bytes past = rle;
  // A length equal to the whole file must run past its end, because the row starts behind the
  // header and tables.
  setWord(past, lengths, uint32_t(rle.size()));
  EXPECT_EQ(ReadImage(reader, past), nullptr);
  Bytes far = rle;
  setWord(far, starts, 0xFFFFFFF0u);
  EXPECT_EQ(ReadImage(reader, far), nullptr);
}

TEST_F(SgiReaderTest, ReuseIsClearedForRunLengthRows) {
  // A row that ends early leaves 0, not the reused image's old bytes.
  NiPixelDataPtr reuse = new NiPixelData(4, 1, NiPixelFormatDesc::RGB24);
  std::fill(reuse->GetPixels(), reuse->GetPixels() + 12, uint8_t(0xEE));
  // The reused image already has the size and format of the file, so the reader returns that same
  // object. The row holds one literal 9 and then a zero count, which leaves three pixels
  // unwritten.
  EXPECT_EQ(ReadImage(reader, OneCodedRow({0x81, 9, 0}), reuse).Get(), reuse.Get());
  EXPECT_EQ(LevelBytes(*reuse), (Bytes{9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SgiReaderTest, EveryTruncationFails) {
  // Covers plain storage, 2-byte run-length rows with two channels, and a file with just one coded
  // row.
  for (const SgiFile& f : {Planes(3, 3, 2, 1, NiSgiFormat::STORAGE_VERBATIM), Planes(2, 4, 2, 2, NiSgiFormat::STORAGE_RLE),
                           Planes(1, 5, 1, 1, NiSgiFormat::STORAGE_RLE)}) {
    ExpectEveryTruncationFails(reader, WriteSgi(f));
  }
}

}  // namespace
