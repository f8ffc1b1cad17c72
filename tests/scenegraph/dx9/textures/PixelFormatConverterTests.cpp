/*
 * Checks ConvertPixelDataFormat, which rewrites the pixels of one image into the format of another
 * that the caller has already allocated. Most tests fill a source with a known pixel, convert it
 * and compare whole levels of the destination byte by byte. The level argument is -1 for all
 * levels or the index of a single one. The cases cover direct colour, palette and bump formats,
 * then refused pairs, and last short palettes whose indices point past their end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"

using namespace imagetest;

namespace {

using Desc = NiPixelFormatDesc;

class PixelFormatConverterTest : public ImageReaderTest {};

// Entry 3 differs from all the others, so a pixel with index 3 shows that the right entry was
// looked up. With a count of 3 or less there is no such entry and the palette is uniform. The
// palette comes back as a bare pointer, which the callers pass on to an image through SetPalette.
NiPalette* PaletteWithEntry3(bool alpha, uint32_t count = 256) {
  std::vector<NiPalette::Entry> entries(count, NiPalette::Entry{1, 2, 3, 4});
  if (count > 3) entries[3] = NiPalette::Entry{10, 20, 30, 40};
  return new NiPalette(alpha, count, entries.data());
}

// Level 0 of an image filled with one repeated pixel.
NiPixelDataPtr Filled(const Desc& format, uint32_t w, uint32_t h, const Bytes& pixel, NiPalette* palette = nullptr) {
  NiPixelDataPtr p = new NiPixelData(w, h, format);
  uint8_t* bytes = p->GetPixels();
  // Writes whole pixels only: the loop stops once fewer bytes than one pixel remain, so the copy
  // never runs past level 0.
  for (uint32_t i = 0; i + pixel.size() <= p->GetSizeInBytes(0); i += uint32_t(pixel.size())) {
    std::memcpy(bytes + i, pixel.data(), pixel.size());
  }
  p->SetPalette(palette);
  return p;
}

Bytes ConvLevel(const NiPixelData& p, uint32_t level = 0) {
  return Bytes(p.GetPixels(level), p.GetPixels(level) + p.GetSizeInBytes(level));
}

Bytes Repeat(const Bytes& pixel, uint32_t count) {
  Bytes out;
  for (uint32_t i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

// One row per routine, each at 1 x 1, an odd size and 1 x N: every pixel of the
// destination level must be the expected one.
TEST_F(PixelFormatConverterTest, RoutinesAtEverySize) {
  struct Row {
    std::string name;
    const Desc* source;
    Bytes pixel;
    const Desc* dest;
    Bytes want;
    bool palette = false;
    bool paletteAlpha = false;
  };
  // 16-bit pixels are listed low byte first. {0x1F, 0xF8} is 0xF81F: red 31, green 0, blue 31, and
  // shifting each 5-bit value left by 3 gives 248, 0, 248. White stops at 248, 252, 248 because
  // the low bits are not filled in. Going to BGRA4444 keeps the high half of each channel: F0, 80,
  // 10, FF become 0xFF81, stored as {0x81, 0xFF}. A source without alpha gives 255 in formats that
  // have it.
  const Row rows[] = {
      {"BGR565 white to RGBA32", &Desc::BGR565, {0xFF, 0xFF}, &Desc::RGBA32, {248, 252, 248, 255}},
      {"BGR565 to RGB24", &Desc::BGR565, {0x1F, 0xF8}, &Desc::RGB24, {248, 0, 248}},
      {"RGB24 to BGRA8888", &Desc::RGB24, {1, 2, 3}, &Desc::BGRA8888, {3, 2, 1, 255}},
      {"RGB24 to BGR565", &Desc::RGB24, {0xFF, 0, 0xFF}, &Desc::BGR565, {0x1F, 0xF8}},
      {"RGB24 to RGB24 order twin", &Desc::RGB24, {1, 2, 3}, &Desc::BGR24, {3, 2, 1}},
      {"RGBA32 to RGB24", &Desc::RGBA32, {1, 2, 3, 4}, &Desc::RGB24, {1, 2, 3}},
      {"RGBA32 to BGR24", &Desc::RGBA32, {1, 2, 3, 4}, &Desc::BGR24, {3, 2, 1}},
      {"RGBA32 to BGRA8888", &Desc::RGBA32, {1, 2, 3, 4}, &Desc::BGRA8888, {3, 2, 1, 4}},
      {"RGBA32 to ARGB8888", &Desc::RGBA32, {1, 2, 3, 4}, &Desc::ARGB8888, {4, 1, 2, 3}},
      {"RGBA32 to BGRA4444", &Desc::RGBA32, {0xF0, 0x80, 0x10, 0xFF}, &Desc::BGRA4444, {0x81, 0xFF}},
      {"BGRA8888 to RGBA32", &Desc::BGRA8888, {3, 2, 1, 4}, &Desc::RGBA32, {1, 2, 3, 4}},
      {"BGRX8888 to RGBA32", &Desc::BGRX8888, {3, 2, 1, 9}, &Desc::RGBA32, {1, 2, 3, 255}},
      {"BGR24 to RGBA32", &Desc::BGR24, {3, 2, 1}, &Desc::RGBA32, {1, 2, 3, 255}},
      {"BGR24 to RGB24", &Desc::BGR24, {3, 2, 1}, &Desc::RGB24, {1, 2, 3}},
      {"RGBA5551 to BGRA5551", &Desc::RGBA5551, {0x1F, 0x80}, &Desc::BGRA5551, {0x00, 0xFC}},
      {"PAL8 to RGBA32", &Desc::PAL8, {3}, &Desc::RGBA32, {10, 20, 30, 255}, true},
      {"PAL8A to RGBA32", &Desc::PALA8, {3}, &Desc::RGBA32, {10, 20, 30, 40}, true, true},
      {"PAL8 to RGB24", &Desc::PAL8, {3}, &Desc::RGB24, {10, 20, 30}, true},
      {"PAL8 to BGR24", &Desc::PAL8, {3}, &Desc::BGR24, {30, 20, 10}, true},
      {"PAL8A to BGRA8888", &Desc::PALA8, {3}, &Desc::BGRA8888, {30, 20, 10, 40}, true, true},
      {"PAL8 past the palette is opaque black", &Desc::PAL8, {200}, &Desc::RGBA32, {0, 0, 0, 255}, true},
      {"BUMP16 to BUMPLUMA32", &Desc::BUMP16, {5, 250}, &Desc::BUMPLUMA32, {5, 250, 255, 0}},
      {"BUMPLUMA32 to BUMP16", &Desc::BUMPLUMA32, {5, 250, 7, 9}, &Desc::BUMP16, {5, 250}},
      {"BUMPLUMA32 to BUMPLUMA32 twin", &Desc::BUMPLUMA32, {5, 250, 7, 9}, &Desc::BUMPLUMA32, {5, 250, 7, 9}},
  };
  const uint32_t sizes[][2] = {{1, 1}, {3, 5}, {1, 7}};
  for (const Row& r : rows) {
    for (const auto& size : sizes) {
      // With 16 entries, index 3 is inside the palette and index 200 is past its end, which the
      // opaque black row needs.
      NiPalette* palette = r.palette ? PaletteWithEntry3(r.paletteAlpha, 16) : nullptr;
      NiPixelDataPtr source = Filled(*r.source, size[0], size[1], r.pixel, palette);
      NiPixelDataPtr dest = new NiPixelData(size[0], size[1], *r.dest);
      ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*dest, *source, -1)) << r.name;
      EXPECT_EQ(ConvLevel(*dest), Repeat(r.want, size[0] * size[1])) << r.name << " at " << size[0] << "x" << size[1];
    }
  }
}

TEST_F(PixelFormatConverterTest, FourBitPalettes) {
  // Byte 0x3A gives indices 3 then 10, high nibble first.
  NiPalette::Entry entries[16] = {};
  // Each channel is a different multiple of the index, so a swapped channel or a swapped pair of
  // indices changes the result. Index 10 gives 10, 20, 30, 40.
  for (uint32_t i = 0; i < 16; ++i) entries[i] = NiPalette::Entry{uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), uint8_t(i * 4)};
  NiPixelDataPtr source = new NiPixelData(2, 1, Desc::PAL4);
  source->GetPixels()[0] = 0x3A;
  source->SetPalette(new NiPalette(false, 16, entries));
  NiPixelDataPtr rgb = new NiPixelData(2, 1, Desc::RGB24);
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*rgb, *source, -1));
  EXPECT_EQ(ConvLevel(*rgb), (Bytes{3, 6, 9, 10, 20, 30}));
  NiPixelDataPtr rgba = new NiPixelData(2, 1, Desc::RGBA32);
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*rgba, *source, -1));
  // The palette was made without alpha, so alpha comes out as 255 although the entries hold 12 and
  // 40 there. The PALA4 source below uses the same entries and does deliver them.
  EXPECT_EQ(ConvLevel(*rgba), (Bytes{3, 6, 9, 255, 10, 20, 30, 255}));
  NiPixelDataPtr alphaSource = new NiPixelData(2, 1, Desc::PALA4);
  alphaSource->GetPixels()[0] = 0x3A;
  alphaSource->SetPalette(new NiPalette(true, 16, entries));
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*rgba, *alphaSource, -1));
  EXPECT_EQ(ConvLevel(*rgba), (Bytes{3, 6, 9, 12, 10, 20, 30, 40}));

  // Odd widths: rows hold width / 2 bytes; the pixels past them take index 0. A palette of
  // 4 entries leaves indices past it opaque black.
  NiPalette::Entry four[4] = {{7, 7, 7, 7}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  NiPixelDataPtr odd = new NiPixelData(3, 3, Desc::PAL4);
  // 9 pixels of 4 bits are 36 bits, which is cut to 4 whole bytes. The copy below writes exactly
  // that many, so the test must stop here if the size differs.
  ASSERT_EQ(odd->GetSizeInBytes(0), 4u);
  std::memcpy(odd->GetPixels(), "\x12\x3F\xFF\xFF", 4);
  odd->SetPalette(new NiPalette(false, 4, four));
  NiPixelDataPtr oddOut = new NiPixelData(3, 3, Desc::RGB24);
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*oddOut, *odd, -1));
  // height x (width / 2) = 3 bytes: indices 1, 2, 3, 15, 15, 15, then index 0 three times.
  EXPECT_EQ(ConvLevel(*oddOut), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
}

TEST_F(PixelFormatConverterTest, PaletteCopiesLevelsAndRefusals) {
  // PAL8 to PAL8A copies the indices and every entry's alpha becomes 255.
  NiPixelDataPtr pal = Filled(Desc::PAL8, 3, 3, {3}, PaletteWithEntry3(false));
  NiPixelDataPtr pala = new NiPixelData(3, 3, Desc::PALA8);
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*pala, *pal, -1));
  EXPECT_EQ(ConvLevel(*pala), ConvLevel(*pal));
  ASSERT_NE(pala->GetPalette(), nullptr);
  // The alpha loop below reads 256 entries, so it relies on this count.
  EXPECT_EQ(pala->GetPalette()->GetNumEntries(), 256u);
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(pala->GetPalette()->GetEntries()[i].a, 255);
  EXPECT_EQ(pala->GetPalette()->GetEntries()[3].r, 10);
  // PAL8A to PAL8 gets a palette of its own, without alpha.
  NiPixelDataPtr back = new NiPixelData(3, 3, Desc::PAL8);
  // Only 8 entries go in, yet the new palette must have 256.
  NiPixelDataPtr alphaSource = Filled(Desc::PALA8, 3, 3, {3}, PaletteWithEntry3(true, 8));
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*back, *alphaSource, -1));
  ASSERT_NE(back->GetPalette(), nullptr);
  EXPECT_NE(back->GetPalette(), alphaSource->GetPalette());
  EXPECT_FALSE(back->GetPalette()->GetHasAlpha());
  EXPECT_EQ(back->GetPalette()->GetNumEntries(), 256u);
  // Equal formats copy every level and the palette.
  NiPixelDataPtr copy = new NiPixelData(3, 3, Desc::PAL8);
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*copy, *pal, -1));
  EXPECT_EQ(ConvLevel(*copy), ConvLevel(*pal));
  ASSERT_NE(copy->GetPalette(), nullptr);
  EXPECT_EQ(copy->GetPalette()->GetEntries()[3], (NiPalette::Entry{10, 20, 30, 40}));

  // Level 2 only: the other levels of D stay as they were.
  NiPixelDataPtr chain = new NiPixelData(8, 8, Desc::RGB24, 0);
  // GetFaceSize spans all levels of the face, so one memset from level 0 fills the whole chain.
  // The target gets a different byte, 0xEE, which makes any level that was written by mistake
  // stand out.
  std::memset(chain->GetPixels(0), 9, chain->GetFaceSize());
  NiPixelDataPtr target = new NiPixelData(8, 8, Desc::RGBA32, 0);
  std::memset(target->GetPixels(0), 0xEE, target->GetFaceSize());
  ASSERT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*target, *chain, 2));
  for (uint32_t l = 0; l < target->GetNumMipmapLevels(); ++l) {
    // An 8 x 8 chain has the levels 8, 4, 2 and 1 wide, numbered 0 to 3. Level 2 is therefore 2 x
    // 2, which is the 4 pixels expected here.
    const Bytes want = l == 2 ? Repeat({9, 9, 9, 255}, 4) : Bytes(target->GetSizeInBytes(l), 0xEE);
    EXPECT_EQ(ConvLevel(*target, l), want) << "level " << l;
  }
  // 4 is the first index past the last level and 9 lies well beyond it; both must be refused.
  EXPECT_FALSE(NiDefaultImageFileReader::ConvertPixelDataFormat(*target, *chain, 4));
  EXPECT_FALSE(NiDefaultImageFileReader::ConvertPixelDataFormat(*target, *chain, 9));

  // A pair that cannot be converted. The names say what stands in the way, and the loop also
  // checks that level 0 of the destination kept its bytes, so a refusal has to come before
  // anything is written there.
  struct Refusal {
    const char* name;
    NiPixelDataPtr dest;
    NiPixelDataPtr source;
  };
  const Refusal refusals[] = {
      {"RGBA32 to DXT1", new NiPixelData(4, 4, Desc::DXT1), Filled(Desc::RGBA32, 4, 4, {1, 2, 3, 4})},
      {"sizes differ", new NiPixelData(4, 2, Desc::RGBA32), Filled(Desc::RGB24, 4, 4, {1, 2, 3})},
      {"faces differ", new NiPixelData(4, 4, Desc::RGBA32, 1, 6), Filled(Desc::RGB24, 4, 4, {1, 2, 3})},
      {"source with fewer levels", new NiPixelData(4, 4, Desc::RGBA32, 0), Filled(Desc::RGB24, 4, 4, {1, 2, 3})},
      {"PAL8 without palette", new NiPixelData(4, 4, Desc::RGBA32), Filled(Desc::PAL8, 4, 4, {1})},
      {"PAL4 to 16 bits", new NiPixelData(4, 4, Desc::BGR565), Filled(Desc::PAL4, 4, 4, {1}, PaletteWithEntry3(false, 16))},
      {"BGR565 to BGRA8888", new NiPixelData(4, 4, Desc::BGRA8888), Filled(Desc::BGR565, 4, 4, {1, 2})},
  };
  for (const Refusal& r : refusals) {
    const Bytes before = ConvLevel(*r.dest);
    EXPECT_FALSE(NiDefaultImageFileReader::ConvertPixelDataFormat(*r.dest, *r.source, -1)) << r.name;
    EXPECT_EQ(ConvLevel(*r.dest), before) << r.name;
  }

  // A routine whose byte order does not fit leaves D untouched and reports success.
  Desc odd24 = Desc::RGB24;
  // The swap works on a local copy of the descriptor, so the shared RGB24 constant keeps its
  // channel order for the other tests.
  std::swap(odd24.m_akChannels[0], odd24.m_akChannels[1]);  // green first: green mask 0xFF
  NiPixelDataPtr oddSource = Filled(odd24, 2, 2, {1, 2, 3});
  NiPixelDataPtr untouched = new NiPixelData(2, 2, Desc::RGB24);
  std::memset(untouched->GetPixels(), 0xAB, untouched->GetSizeInBytes(0));
  EXPECT_TRUE(NiDefaultImageFileReader::ConvertPixelDataFormat(*untouched, *oddSource, -1));
  // 2 x 2 pixels of 3 bytes are 12 bytes, all still 0xAB. A true result therefore does not prove
  // that pixels were written.
  EXPECT_EQ(ConvLevel(*untouched), Bytes(12, 0xAB));
}

// Short palettes and sizes the level tables do not expect stay inside every buffer
// (AddressSanitizer builds check it).
TEST_F(PixelFormatConverterTest, ShortPalettesAndOddSizesStayInside) {
  const Desc* sources[] = {&Desc::PAL4, &Desc::PALA4, &Desc::PAL8, &Desc::PALA8};
  const Desc* dests[] = {&Desc::RGB24, &Desc::BGR24, &Desc::RGBA32, &Desc::BGRA8888, &Desc::BGR565, &Desc::PAL8};
  for (const Desc* s : sources) {
    for (const Desc* d : dests) {
      for (uint32_t count : {0u, 1u, 3u}) {
        for (auto [w, h] : {std::pair{1u, 1u}, {3u, 1u}, {5u, 7u}, {1u, 9u}}) {
          std::vector<NiPalette::Entry> entries(count, NiPalette::Entry{1, 2, 3, 4});
          NiPixelDataPtr source = new NiPixelData(w, h, *s, 0);
          // Bytes of 0xFF make every index the highest one, 15 or 255, which is past the end of
          // palettes with 0, 1 or 3 entries. The chain is full, so the levels shrink down to 1 x 1
          // and odd widths go through the 4-bit path as well.
          std::memset(source->GetPixels(0), 0xFF, source->GetFaceSize());
          source->SetPalette(new NiPalette(false, count, entries.data()));
          NiPixelDataPtr dest = new NiPixelData(w, h, *d, 0);
          // The result is ignored on purpose: some of these pairs, such as PAL4 to BGR565, are
          // refused. What counts is that no call reads or writes outside a buffer.
          NiDefaultImageFileReader::ConvertPixelDataFormat(*dest, *source, -1);
        }
      }
    }
  }
}

}  // namespace
