// Pixel fonts over the GDI stand-in's box glyphs: style words, the faces' coverage, metrics and
// single rasterising, measuring without the texture, cells and eviction, reloads, the module's
// documents, a face without its section, and the boxes drawn for real through OpenGL.
#include <windows.h>

#include "engine/screen/GeFontPixelFace.h"
#include "engine/screen/GeFontPixelType.h"
#include "engine/util/GeCodePage.h"
#include "tests/engine/screen/ScreenFontFixture.h"

namespace fonttest {

// The parser splits the style at commas and takes words exactly, so " Bold" with its leading space
// is unknown. Weight words must match in case and the last one wins; the flag words match in any
// case. Only the first 255 bytes count: 251 commas plus "Bold" ends exactly there and gives 700,
// while 300 commas push the word out of reach and leave 400.
TEST(PixelFontStyle, WordsGiveTheWeightAndFlags) {
  const std::string commas(300, ',');
  const struct {
    const char* name;
    std::string style;
    int32_t weight;
    uint8_t italic, underline, strikeOut;
  } cases[] = {
      {"bold italic", "Bold,Italic", 700, 1, 0, 0},
      {"weights match by case", "bold", 400, 0, 0, 0},
      {"the last weight wins", "Italic,Light,Heavy", 900, 1, 0, 0},
      {"flags in any case", "italic,UNDERLINE,strikeout", 400, 1, 1, 1},
      {"empty", "", 400, 0, 0, 0},
      {"untrimmed", " Bold", 400, 0, 0, 0},
      {"empty words skipped", ",,Semibold,,", 600, 0, 0, 0},
      {"unknown words ignored", "Thin,Oblique,Extrabold", 800, 0, 0, 0},
      {"beyond 255 bytes", commas + "Bold", 400, 0, 0, 0},
      {"at the end of 255 bytes", std::string(251, ',') + "Bold", 700, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These start values are ones no case expects, so an output the parser leaves unwritten fails
    // the comparison.
    int32_t weight = -1;
    uint8_t italic = 9, underline = 9, strikeOut = 9;
    GeParseFontStyle(c.style.c_str(), weight, italic, underline, strikeOut);
    EXPECT_EQ(weight, c.weight);
    EXPECT_EQ(italic, c.italic);
    EXPECT_EQ(underline, c.underline);
    EXPECT_EQ(strikeOut, c.strikeOut);
  }
}

// Keeps the fonts a test makes alive beside the screen they were built on, with box glyphs
// switched on before the test body runs.
class PixelFontTest : public FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    pt::ResetGdiFonts();
    Boxes();
  }
  void TearDown() override {
    // The fonts hold on to Screen(), so they are destroyed before the base class takes its side
    // down.
    pixelFonts.clear();
    FontTest::TearDown();
    // Ends failures switched on with FailAlways, which would otherwise reach into the next test.
    pt::ResetFailures();
    pt::ResetGdiFonts();
  }
  // Box glyphs of the given coverage; the characters listed have no extent.
  static void Boxes(uint8_t fill = 0xFF, const std::u16string& noExtent = u"") {
    // Each call starts from a fresh mode: fill and noExtent of an earlier call are not merged in.
    pt::GdiBoxGlyphs mode;
    mode.on = true;
    mode.fill = fill;
    mode.noExtent = noExtent;
    pt::SetGdiBoxGlyphs(mode);
  }
  // A loaded pixel font kept until the test ends.
  GeFontPixelTypeImpl* MakePixelFont(int32_t size, const char* style = "", int32_t spacing = 0, float offset = 0.0f) {
    // The font is kept only once it has loaded; on failure it is destroyed here and the caller
    // gets nullptr. The returned pointer stays good while more fonts are added, because the vector
    // moves the unique_ptr and not the font.
    auto font = std::make_unique<GeFontPixelTypeImpl>(Screen(), "pixel.ttf", "Pixel", "Box Face", size, style, offset);
    if (!font->Load()) return nullptr;
    font->SetSpacing(spacing);
    pixelFonts.push_back(std::move(font));
    return pixelFonts.back().get();
  }
  // A refused glyph fails the test but does not stop it: the caller then goes on with metrics the
  // face never confirmed.
  static GeGlyphMetrics Metrics(GeFontPixelFace& face, char16_t code) {
    GeGlyphMetrics m;
    EXPECT_TRUE(face.GetGlyphMetrics(code, m)) << int(code);
    return m;
  }

  std::vector<std::unique_ptr<GeFontPixelTypeImpl>> pixelFonts;
};

// ---- faces ----------------------------------------------------------------------------------------

TEST_F(PixelFontTest, CoverageIsBrightenedByAnEighthAndCapped) {
  // The kept value is drawn + drawn / 8 in whole numbers, at most 255. 0xE2 is 226 + 28 = 254, the
  // last value below the cap, and 0xE3 is 227 + 28 = 255. Below 8 the eighth is zero, so 7 stays
  // 7.
  const struct {
    uint8_t drawn, kept;
  } cases[] = {{0xFF, 255}, {0xF0, 255}, {0xE3, 255}, {0xE2, 254}, {64, 72}, {8, 9}, {7, 7}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.drawn));
    Boxes(c.drawn);
    GeFontPixelFace face("Box Face", "", 16, 0.0f);
    for (uint32_t bpp : {1u, 4u}) {
      // Filled with 1, which no case expects, so that a byte left unwritten shows up even where
      // the coverage is 0. A Latin box is half as wide as the size, hence 8 x 16.
      std::vector<uint8_t> image(size_t(8) * 16 * bpp, 1);
      ASSERT_TRUE(face.GetGlyphBitmap(u'A', GeGlyphBitmapRequest{8, 16, bpp, image.data()}));
      EXPECT_EQ(std::count(image.begin(), image.end(), c.kept), ptrdiff_t(image.size())) << bpp;
    }
    // Only the stored size, and only one or four bytes per pixel.
    std::vector<uint8_t> image(size_t(16) * 16 * 4);
    // The buffer has room for every request made here, so each refusal comes from the arguments
    // and not from a lack of space.
    EXPECT_FALSE(face.GetGlyphBitmap(u'A', GeGlyphBitmapRequest{7, 16, 1, image.data()}));
    EXPECT_FALSE(face.GetGlyphBitmap(u'A', GeGlyphBitmapRequest{8, 15, 1, image.data()}));
    EXPECT_FALSE(face.GetGlyphBitmap(u'A', GeGlyphBitmapRequest{8, 16, 2, image.data()}));
    EXPECT_FALSE(face.GetGlyphBitmap(u'A', GeGlyphBitmapRequest{8, 16, 1, nullptr}));
  }
}

TEST_F(PixelFontTest, MetricsComeFromU946BAndItalicsKeepTheirSlantedStrokes) {
  // The offset is a fraction of the size added to bearing y: 16 + 0.5 x 16 = 24, 16 - 16 = 0, and
  // 20 + 0.25 x 20 = 25. The cell width equals the ideograph's width, slant included.
  const struct {
    const char* name;
    const char* style;
    int32_t size;
    float offset;
    int32_t cellWidth, height;
    GeGlyphMetrics latin, ideograph;  // width, height, bearing x, bearing y, advance
  } cases[] = {
      {"plain", "", 16, 0.0f, 16, 16, {8, 16, 0, 16, 8}, {16, 16, 0, 16, 16}},
      // Rows shift right by up to 3 pixels: the image and the advance widen.
      {"italic", "Italic", 16, 0.0f, 19, 16, {11, 16, 0, 16, 11}, {19, 16, 0, 16, 19}},
      {"raised", "", 16, 0.5f, 16, 16, {8, 16, 0, 24, 8}, {16, 16, 0, 24, 16}},
      {"lowered", "", 16, -1.0f, 16, 16, {8, 16, 0, 0, 8}, {16, 16, 0, 0, 16}},
      {"bold boxes", "Bold", 20, 0.25f, 20, 20, {10, 20, 0, 25, 10}, {20, 20, 0, 25, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeFontPixelFace face("Box Face", c.style, c.size, c.offset);
    EXPECT_EQ(face.GetCellWidth(), c.cellWidth);
    // Ascent and line metrics ignore the offset, which moves only the glyph's own bearing.
    EXPECT_EQ(face.GetAscent(), c.height);
    EXPECT_EQ(face.GetTextHeight(), c.height);
    EXPECT_EQ(face.GetLineHeight(), c.height);
    for (const auto& [code, want] : {std::pair{u'A', c.latin}, std::pair{char16_t(0x4E2D), c.ideograph}}) {
      const GeGlyphMetrics m = Metrics(face, code);
      EXPECT_EQ(m.width, want.width) << int(code);
      EXPECT_EQ(m.height, want.height);
      // Slanted rows move to the right only, so the left bearing stays 0 for italics too.
      EXPECT_EQ(m.bearingX, 0);
      EXPECT_EQ(m.bearingY, want.bearingY);
      EXPECT_EQ(m.advance, want.advance);
    }
  }
  // Without U+946B's extent the face keeps the unmeasured cell and no line metrics.
  Boxes(0xFF, u"\u946B");
  GeFontPixelFace blind("Box Face", "", 16, 0.0f);
  // A measured box would give 16 here, so 20 shows that the fallback is in use.
  EXPECT_EQ(blind.GetCellWidth(), 20);
  EXPECT_EQ(blind.GetTextHeight(), 0);
}

TEST_F(PixelFontTest, ExtentsBeyondTheSectionAreKeptInsideIt) {
  // 200-pixel boxes and their italic slant: nothing read past the 128 x 128 section.
  for (const char* style : {"", "Italic"}) {
    SCOPED_TRACE(style);
    GeFontPixelFace face("Box Face", style, 200, 0.0f);
    const GeGlyphMetrics latin = Metrics(face, u'A');
    // The upright Latin box is 100 wide and fits; its slant carries it over the edge, so the
    // italic one is cut at 128.
    EXPECT_EQ(latin.width, *style ? 128 : 100);
    EXPECT_EQ(latin.height, 128);
    const GeGlyphMetrics wide = Metrics(face, 0x4E2D);
    EXPECT_EQ(wide.width, 128);
    EXPECT_EQ(wide.height, 128);
    // Exactly as large as the clipped glyph, which is also the only size the request may name.
    std::vector<uint8_t> image(size_t(128) * 128);
    EXPECT_TRUE(face.GetGlyphBitmap(0x4E2D, GeGlyphBitmapRequest{128, 128, 1, image.data()}));
    EXPECT_EQ(face.GetCellWidth(), 128);
  }
}

TEST_F(PixelFontTest, AFaceWithoutItsSectionHasNoGlyphsAndLeavesNoGdiObjects) {
  Start();
  // Counted after Start(), so that objects made by starting up belong to the baseline.
  const int live = pt::LiveGdiObjects();
  {
    GeFontPixelFace face("Box Face", "Italic", 16, 0.0f);
    // Shows that the face does hold GDI objects; without this the equal counts below would prove
    // nothing.
    EXPECT_GT(pt::LiveGdiObjects(), live);
  }
  EXPECT_EQ(pt::LiveGdiObjects(), live);

  // Stays in force until TearDown, so the font made further down gets a face without a section as
  // well.
  pt::FailAlways(pt::Fail::CreateDIBSection);
  const int drawn = pt::GdiDrawTextCalls();
  {
    GeFontPixelFace face("Box Face", "", 16, 0.0f);
    EXPECT_EQ(face.GetCellWidth(), 20);
    EXPECT_EQ(face.GetTextHeight(), 0);
    GeGlyphMetrics m;
    EXPECT_FALSE(face.GetGlyphMetrics(u'A', m));
  }
  EXPECT_EQ(pt::LiveGdiObjects(), live);
  // A font over such a face loads and draws nothing; its text measures only the spacing.
  GeFontPixelTypeImpl* font = MakePixelFont(16, "", 3);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(pt::GdiDrawTextCalls(), drawn);
  const GeColor white{1, 1, 1, 1};
  const float z = 0;
  font->DrawText("A中", {40, 40, 200, 40}, {0, 0, 640, 480}, &white, 0, 0, 0, &white, &z, -100, 0, 1, nullptr);
  EXPECT_EQ(font->GetQuadBytes(), 0u);
  // Two characters of no width, each with spacing 3. The carets below hold just the start, since
  // an unmeasured character adds none.
  EXPECT_EQ(font->GetTextWidthW(u"A\u4E2D", -100), 6.0f);
  EXPECT_EQ(font->GetCaretPositions("A中", -100), std::vector<float>{0.0f});
}

// ---- measuring ------------------------------------------------------------------------------------

TEST_F(PixelFontTest, MeasuringAsksTheFaceOnceAndLeavesTheTextureAlone) {
  Start();
  GeFontPixelTypeImpl* font = MakePixelFont(16, "", 2);
  ASSERT_NE(font, nullptr);
  // Pen and pending regions are what placing a glyph in the texture would change; both are
  // compared again after measuring.
  const uint32_t penX = font->GetPenX(), penY = font->GetPenY();
  const size_t regions = font->PendingRegions.size();
  // Taken after the load. Measuring "A" adds no call after this point, so the one extra call below
  // belongs to the ideograph.
  const int drawn = pt::GdiDrawTextCalls();
  // "A" 8 and "中" 16 wide, spacing 2; the ideograph is drawn once by GDI, for measuring.
  EXPECT_EQ(font->GetTextWidthW(u"A\u4E2D", -100), 28.0f);
  EXPECT_EQ(font->GetTextWidth("A中", -100), 28.0f);
  // Narrow text gets the start and then one caret per byte: the two-byte ideograph gives its end,
  // 28, twice. MeasureCharacters below works on code units and gives it once.
  EXPECT_EQ(font->GetCaretPositions("A中", -100), (std::vector<float>{0, 10, 28, 28}));
  float positions[4] = {};
  EXPECT_EQ(font->MeasureCharacters(u"A\u4E2D", positions, 4, -100), 3u);
  EXPECT_EQ(std::vector<float>(positions, positions + 3), (std::vector<float>{0, 10, 28}));
  EXPECT_EQ(pt::GdiDrawTextCalls(), drawn + 1);
  // The image GDI drew for measuring is kept apart from the texture, so the glyph does not count
  // as cached yet.
  EXPECT_EQ(font->PeekCached(0x4E2D), nullptr);
  EXPECT_EQ(font->GetPenX(), penX);
  EXPECT_EQ(font->GetPenY(), penY);
  EXPECT_EQ(font->PendingRegions.size(), regions);

  // Drawing takes the kept image into a cell: no more GDI drawing.
  const GeColor white{1, 1, 1, 1};
  const float z = 0;
  font->DrawText("A中", {40, 40, 200, 40}, {0, 0, 640, 480}, &white, 0, 0, 0, &white, &z, -100, 0, 1, nullptr);
  EXPECT_EQ(pt::GdiDrawTextCalls(), drawn + 1);
  const std::vector<GeScreenQuad> quads = QuadsOf(*font);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(QuadPixels(quads[0]), (GeRect{40, 40, 8, 16}));
  // The second quad starts after the first advance and the spacing: 40 + 8 + 2 = 50.
  EXPECT_EQ(QuadPixels(quads[1]), (GeRect{50, 40, 16, 16}));

  // An unloaded font loads again to measure.
  font->Unload();
  EXPECT_FALSE(font->IsLoaded());
  // With 0 passed, two letters of 8 measure 16 and no spacing is added; the calls passing -100
  // above include the 2 set on the font.
  EXPECT_EQ(font->GetTextWidthW(u"AA", 0), 16.0f);
  EXPECT_TRUE(font->IsLoaded());
}

TEST_F(PixelFontTest, CharactersWithoutExtentAddNoCaretAndNoWidth) {
  Start();
  // Set before the font is made, so that glyphs drawn during the load already follow it.
  Boxes(0xFF, u"B");
  GeFontPixelTypeImpl* font = MakePixelFont(16, "", 2);
  ASSERT_NE(font, nullptr);
  const struct {
    const char* name;
    const char* text;
    std::vector<float> carets;
  } cases[] = {
      {"missing letter", "AB中", {0, 10, 28, 28}},
      // 0x80 is one byte for U+20AC: one caret although the code is above 127.
      {"single-byte euro", "A\x80中", {0, 10, 28, 46, 46}},
      {"invalid byte", "\xFF" "A", {0, 10, 20}},
      {"empty", "", {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(font->GetCaretPositions(c.text, -100), c.carets) << c.name;
  // Every code unit counts for spacing, only measured ones for width.
  EXPECT_EQ(font->GetTextWidthW(u"AB\u4E2D", -100), 30.0f);
  float positions[4] = {};
  EXPECT_EQ(font->MeasureCharacters(u"AB\u4E2D", positions, 4, -100), 3u);
  EXPECT_EQ(std::vector<float>(positions, positions + 3), (std::vector<float>{0, 10, 28}));
  // Three entries, the start and two ends, just fit. With room for two the result is 0 and not a
  // partial count; empty text still needs one entry for the start.
  EXPECT_EQ(font->MeasureCharacters(u"AB\u4E2D", positions, 3, -100), 3u);
  EXPECT_EQ(font->MeasureCharacters(u"AB\u4E2D", positions, 2, -100), 0u);
  EXPECT_EQ(font->MeasureCharacters(u"", positions, 1, -100), 1u);
}

// ---- the glyph texture ------------------------------------------------------------------------------

TEST_F(PixelFontTest, GlyphsTakeCellsOfCellWidthByTextHeightAndWrapRows) {
  Start();
  // Italic: cells 19 wide and 16 high, 26 to a row of 512.
  GeFontPixelTypeImpl* font = MakePixelFont(16, "Italic");
  ASSERT_NE(font, nullptr);
  // Loading may already have used rows of the texture, so the expected rows are counted from the
  // pen.
  const int16_t top = int16_t(font->GetPenY());
  // 26 cells take 26 x 19 = 494 pixels and a 27th would end at 513, past 512. So 0x4E19, the 26th,
  // sits at 25 x 19 = 475, and 0x4E1A opens the next row 16 lower.
  for (char16_t code = 0x4E00; code < 0x4E00 + 28; ++code) font->GetGlyph(code);
  const struct {
    char16_t code;
    int16_t x, y;
  } cells[] = {{0x4E00, 0, 0}, {0x4E01, 19, 0}, {0x4E19, 475, 0}, {0x4E1A, 0, 16}, {0x4E1B, 19, 16}};
  for (const auto& c : cells) {
    const GeCharGlyph* g = font->FindGlyph(c.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, c.x) << int(c.code);
    EXPECT_EQ(g->y, top + c.y) << int(c.code);
    EXPECT_EQ(g->width, 19);
    EXPECT_EQ(g->height, 16);
  }
}

TEST_F(PixelFontTest, AFullTextureGivesUpTheLeastRecentlyUsedGlyphOfAnEarlierRound) {
  Start();
  GeFontPixelTypeImpl* font = MakePixelFont(24);
  ASSERT_NE(font, nullptr);
  const GeColor white{1, 1, 1, 1};
  const float z = 0;
  std::string gbk;
  const auto draw = [&](const std::u16string& text) {
    gbk = ToNarrow(text, GE_CP_GBK);
    font->DrawText(gbk.c_str(), {0, 0, 640, 40}, {0, 0, 640, 480}, &white, 0, 0, 0, &white, &z, 0, 0, 1, nullptr);
    // The frame's end: the next text starts a new round.
    font->EmptyQuads();
  };
  // Every cell filled, one character a round, from 0x4E00 on.
  char16_t next = 0x4E00;
  while (font->GetPenY() + 24 <= 512) draw(std::u16string(1, next++));
  const size_t cells = font->GetRecentlyUsed().size();
  // Also makes sure that 0x4E01 was drawn, which the steps below need.
  ASSERT_GT(cells, 100u);
  // The oldest, touched again, is spared; the next oldest gives up its cell.
  draw(u"\u4E00");
  const GeCharGlyph* second = font->PeekCached(0x4E01);
  ASSERT_NE(second, nullptr);
  // Copied now, because the entry behind the pointer is given up by the next draw.
  const int16_t x = second->x, y = second->y;
  const int drawn = pt::GdiDrawTextCalls();
  draw(u"\u9000");
  EXPECT_EQ(font->PeekCached(0x4E01), nullptr);
  ASSERT_NE(font->PeekCached(0x9000), nullptr);
  EXPECT_EQ(font->PeekCached(0x9000)->x, x);
  EXPECT_EQ(font->PeekCached(0x9000)->y, y);
  EXPECT_EQ(font->GetRecentlyUsed().size(), cells);
  // Back in the texture without GDI drawing it again.
  draw(u"\u4E01");
  ASSERT_NE(font->PeekCached(0x4E01), nullptr);
  EXPECT_EQ(pt::GdiDrawTextCalls(), drawn + 1);
  // One text using every cell and one more character: nothing of this round goes.
  std::u16string all;
  // The codes are collected before drawing, since drawing changes the order of this list. All
  // cached glyphs then belong to one round, so none may be replaced and U+9001 stays without a
  // cell.
  for (const GeCachedCharGlyph* g : font->GetRecentlyUsed()) all += g->code;
  all += u'\u9001';
  draw(all);
  EXPECT_EQ(font->PeekCached(0x9001), nullptr);
  EXPECT_EQ(font->GetRecentlyUsed().size(), cells);
}

TEST_F(PixelFontTest, AScaleChangeReloadsOnlyWhenThePixelSizeChanges) {
  Start();
  GeFontPixelTypeImpl* font = MakePixelFont(16);
  ASSERT_NE(font, nullptr);
  const int drawn = pt::GdiDrawTextCalls();
  // Both figures fit size x scale + 0.6 with the fraction dropped: 16.32 + 0.6 gives 16, and 8 +
  // 0.6 gives 8.
  SetScale("1.02");  // 16.92: still 16
  font->ResetGlyphs();
  EXPECT_EQ(pt::GdiDrawTextCalls(), drawn);
  EXPECT_EQ(font->GetFace()->GetPixelSize(), 16);
  SetScale("0.5");  // 8.6: 8
  font->ResetGlyphs();
  ASSERT_TRUE(font->IsLoaded());
  EXPECT_EQ(font->GetFace()->GetPixelSize(), 8);
  EXPECT_EQ(font->GetTextHeight(), 8.0f);
  // The reload rasterises again, as glyphs of the old size are of no use at the new one.
  EXPECT_GT(pt::GdiDrawTextCalls(), drawn);
}

TEST_F(PixelFontTest, TheModuleMakesPixelFontsFromTheirDocuments) {
  Start();
  const std::string longStyle(1000, 'x');
  // Size is held between 1 and 100, so 2147483647 becomes 100 and -40 becomes 1. A missing name,
  // spacing or style is accepted, and a style of 1000 unknown bytes sets no flag.
  const struct {
    const char* name;
    std::string document;
    int32_t pixels, spacing;
    bool italic;
    float textHeight;
  } cases[] = {
      {"Pixel", "Type = PixelType\nFilename = pixel.ttf\nName = Box Face\nStyle = Bold,Italic\nSize = 16\nSpacing = 2\n",
       16, 2, true, 16},
      {"Huge", "Type = PixelType\nFilename = pixel.ttf\nName = Nobody\nStyle = " + longStyle + "\nSize = 2147483647\n",
       100, 0, false, 100},
      {"Negative", "Type = PixelType\nFilename = missing.ttf\nSize = -40\n", 1, 0, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The document must be in place before GetFont, which looks it up by the font's name.
    MemoryFileSource::Mounted()->Put(std::string("UI\\Config\\Font\\") + c.name + ".fcf", c.document);
    auto* font = dynamic_cast<GeFontPixelTypeImpl*>(Screen()->GetFont(c.name));
    // The cast gives null for another kind of font, so this checks the type made as well as the
    // lookup.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Screen()->FindFont(c.name), font);
    EXPECT_EQ(font->GetPixelSize(), c.pixels);
    EXPECT_EQ(font->GetSpacing(), c.spacing);
    EXPECT_EQ(font->GetFace()->IsItalic(), c.italic);
    EXPECT_EQ(font->GetTextHeight(), c.textHeight);
  }
  EXPECT_EQ(dynamic_cast<GeFontPixelTypeImpl*>(Screen()->FindFont("Pixel"))->SourceName, "UI\\Font\\pixel.ttf");
  // Each file is handed to GDI once; files GDI cannot read register nothing.
  EXPECT_EQ(pt::GdiFontCalls(),
            (std::vector<std::string>{"AddFontResourceA(UI\\Font\\pixel.ttf)", "AddFontResourceA(UI\\Font\\missing.ttf)"}));
  EXPECT_TRUE(pt::GdiFontResources().empty());
}

// ---- pixels -------------------------------------------------------------------------------------------

class PixelFontDrawTest : public FontDrawTest {
protected:
  void SetUp() override {
    FontDrawTest::SetUp();
    pt::ResetGdiFonts();
    // The fill stays at its default. The exact red expected below depends on that being full
    // coverage.
    pt::GdiBoxGlyphs mode;
    mode.on = true;
    pt::SetGdiBoxGlyphs(mode);
  }
  void TearDown() override {
    FontDrawTest::TearDown();
    pt::ResetGdiFonts();
  }
};

// "A中" at 16 pixels, red over the blue clear colour: the boxes exactly in the text colour, the
// rest exactly blue; italic rows shift right by (15 - row) x 0x366A / 65536.
TEST_F(PixelFontDrawTest, BoxesShowInTheTextColourWhereTheirCellsLie) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0, 0, 1, 1});
  const GeColor red{1, 0, 0, 1};
  const float z = 0;
  for (const bool italic : {false, true}) {
    SCOPED_TRACE(italic ? "italic" : "upright");
    GeFontPixelTypeImpl font(Screen(), "pixel.ttf", "Pixel", "Box Face", 16, italic ? "Italic" : "", 0.0f);
    ASSERT_TRUE(font.Load());
    // A fatal failure inside a helper only returns from the helper; this wrapper makes it end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
    font.DrawText("A中", {40, 40, 200, 40}, {0, 0, 640, 480}, &red, 0, 0, 0, &red, &z, 0, 0, 1, nullptr);
    std::vector<uint8_t> frame;
    ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(frame));
    // The ideograph follows the Latin advance, which is 8 upright and 11 with the slant's 3 extra
    // pixels.
    const int ideographLeft = 40 + (italic ? 11 : 8);
    int wrong = 0;
    // The window reaches at least 10 pixels beyond the boxes on each side, so stray pixels around
    // them count as wrong too.
    for (int y = 30; y < 66; ++y)
      for (int x = 30; x < 90; ++x) {
        // The product is formed before the shift: row 0 moves by 15 x 13930 >> 16 = 3, row 10 by
        // 1, and rows 11 to 15 by 0.
        const int row = y - 40, shift = italic && row >= 0 && row < 16 ? (15 - row) * 0x366A >> 16 : 0;
        const bool inRow = row >= 0 && row < 16;
        const bool latin = inRow && x >= 40 + shift && x < 48 + shift;
        const bool ideograph = inRow && x >= ideographLeft + shift && x < ideographLeft + 16 + shift;
        // Mismatches are summed so that a bad frame gives one failure instead of up to 2160.
        wrong += FramePixel(frame, x, y) != (latin || ideograph ? 0xFF0000u : 0x0000FFu);
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace fonttest
