// Screen fonts over the Direct3D stand-in: pixel sizes, measuring and drawing of GBK text as
// recorded quads, the FreeType faces and their shared cache, the glyph cache's eviction, and text
// drawn for real (when the drawing backend is there) against FreeType's own coverage.
#include "tests/engine/screen/ScreenFontFixture.h"

namespace fonttest {

// ---- pixel size, metrics, loading ---------------------------------------------------------------

TEST_F(FontTest, PixelSizeFollowsTheScaleClampedAndResetReloadsOnlyOnAChange) {
  Start();
  ASSERT_TRUE(PutDiskFont(kDejaVuPath, "DejaVuSans.ttf"));
  // The pixel size is the configured size times the scale, held between 1 and 100. 12 at 0.5 gives
  // 6, 60 at 2.0 gives 120 and is cut to 100, and 1 at 0.5 is raised to 1. The last row doubles
  // the largest int32 and must still land on 100, so the product may not wrap before it is
  // clamped.
  const struct {
    const char* scale;
    int32_t size;
    int32_t pixels;
  } cases[] = {
      {"0.5", 12, 6}, {"2.0", 60, 100}, {"0.5", 1, 1}, {"1.0", 12, 12}, {"1.0", -5, 1}, {"2.0", 2147483647, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scale) + " x " + std::to_string(c.size));
    SetScale(c.scale);
    GeFontFreeTypeImpl font(Screen(), "DejaVuSans.ttf", "Latin", c.size, 0.0f);
    EXPECT_EQ(font.GetPixelSize(), c.pixels);
    // The constructor has already taken the current scale, so a second look finds nothing to
    // change and answers false.
    EXPECT_FALSE(font.UpdatePixelSize());
  }
  // The last row of the table left the scale at 2.0. It goes back to 1.0 so that the font below
  // starts at 12 pixels and the later change to 2.0 is a real one.
  SetScale("1.0");
  GeFontFreeTypeImpl* font = MakeFont("DejaVuSans.ttf", 12);
  ASSERT_NE(font, nullptr);
  // Kept for comparing addresses while the scale stays the same. After the change to 2.0 the font
  // asks for a face of another size, so this pointer is not used again and the font is asked for
  // its face anew.
  const GeFreeTypeVectorFace* face = font->GetFace();
  font->ResetGlyphs();  // same scale: the same face
  EXPECT_EQ(font->GetFace(), face);
  SetScale("2.0");
  font->ResetGlyphs();
  EXPECT_EQ(font->GetPixelSize(), 24);
  ASSERT_TRUE(font->IsLoaded());
  ASSERT_NE(font->GetFace(), nullptr);
  EXPECT_EQ(font->GetFace()->GetPixelSize(), 24);
  // Twice the line height of 14 that the same font has at 12 pixels: the metrics are taken again
  // from the new face along with the size.
  EXPECT_EQ(font->GetLineHeight(), 28.0f);
}

TEST_F(FontTest, DejaVuLineMetricsComeFromTheHeaderAndBdfBitsLandInTheTexture) {
  Start();
  SetScale("1.0");
  ASSERT_TRUE(PutDiskFont(kDejaVuPath, "DejaVuSans.ttf"));
  GeFontFreeTypeImpl* latin = MakeFont("DejaVuSans.ttf", 12);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->GetFace()->GetAscent(), 12);
  EXPECT_EQ(latin->GetBaselineOffset(), 12.0f);
  EXPECT_EQ(latin->GetTextHeight(), 14.0f);
  EXPECT_EQ(latin->GetLineHeight(), 14.0f);
  EXPECT_EQ(latin->SourceName, "UI\\Font\\DejaVuSans.ttf");
  // The baseline scales with Offset.
  GeFontFreeTypeImpl* lowered = MakeFont("DejaVuSans.ttf", 12, 0, 0.5f);
  // The fourth argument of MakeFont is the offset. With 0.5 the baseline of 12 moves down by half
  // as much again: 12 + 6 = 18.
  ASSERT_NE(lowered, nullptr);
  EXPECT_EQ(lowered->GetBaselineOffset(), 18.0f);

  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetBaselineOffset(), 1.0f);
  EXPECT_EQ(box->GetTextHeight(), 1.0f);
  EXPECT_EQ(box->GetLineHeight(), 1.0f);
  EXPECT_EQ(box->GetFace()->GetCellWidth(), 18);
  // Ideographs are not prepared when the font loads, so the two are requested here. Their bits
  // wait as pending regions until the upload below; reading the texture before that would not show
  // them.
  box->GetGlyph(0x4E2D);
  box->GetGlyph(0x85CF);
  box->UploadPendingRegions();
  ASSERT_TRUE(box->PendingRegions.empty());
  auto* data = dynamic_cast<NiDX9TextureData*>(box->Texture->GetRendererData());
  ASSERT_NE(data, nullptr);
  auto* texture = static_cast<IDirect3DTexture9*>(data->GetD3DTexture());
  const uint32_t bpp = box->PixelFormat.GetBitsPerPixel() / 8;
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Reads the first byte of a pixel, which holds the coverage in each pixel format the font may
  // have picked. Rows are stepped by the locked pitch, since the driver may make a row longer than
  // its width times the bytes per pixel.
  auto texel = [&](int x, int y) { return static_cast<const uint8_t*>(locked.pBits)[y * locked.Pitch + x * int(bpp)]; };
  // The white block for decorations.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(texel(x, y), 255);
  for (const BdfGlyph& g : BoxGlyphs()) {
    if (g.code == 32) continue;
    SCOPED_TRACE(g.code);
    const GeCharGlyph* glyph = box->FindGlyph(char16_t(g.code));
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(glyph->width, g.width);
    ASSERT_EQ(glyph->height, g.height);
    EXPECT_EQ(glyph->bearingX, g.left);
    // The BDF gives the lower edge of the box relative to the baseline, while the glyph stores the
    // distance from the baseline up to its top edge, hence height plus bottom. The "A" is 12 high
    // with its bottom on the baseline, so its bearing is 12.
    EXPECT_EQ(glyph->bearingY, g.height + g.bottom);
    // The font adds one pixel to the advance of the face: the "A" has 10 in the BDF and 11 here.
    // The widths expected in the measuring and drawing tests all include this pixel.
    EXPECT_EQ(glyph->advance, g.advance + 1);
    int wrong = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) wrong += texel(glyph->x + x, glyph->y + y) != (BdfBit(g, x, y) ? 255 : 0);
    // Wrong pixels are counted and checked once per glyph, so a broken glyph gives one failure
    // with a number and not one for each pixel.
    EXPECT_EQ(wrong, 0);
  }
  texture->UnlockRect(0);
}

// Four ways to fail: no file at all, a real font cut after 1000 bytes, a file of no bytes and a
// file of plain text. Each must end in a null font and not in an object without a face.
TEST_F(FontTest, AFontThatIsMissingTruncatedOrNoFontDoesNotLoad) {
  Start();
  const std::string dejavu = ReadDiskFile(kDejaVuPath);
  ASSERT_FALSE(dejavu.empty());
  PutFont("truncated.ttf", dejavu.substr(0, 1000));
  PutFont("empty.ttf", "");
  PutFont("text.ttf", "not a font at all");
  for (const char* file : {"absent.ttf", "truncated.ttf", "empty.ttf", "text.ttf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(GeCreateFreeTypeFont(Screen(), file, "Broken", 12, 0.0f, 0), nullptr);
  }
  // A font that loads takes its spacing; one never drawn gives its texture back.
  PutFont("DejaVuSans.ttf", dejavu);
  // The caller owns the font that is returned, so it is held in a unique_ptr. The last argument is
  // the spacing.
  std::unique_ptr<GeFont> made(GeCreateFreeTypeFont(Screen(), "DejaVuSans.ttf", "Latin", 12, 0.0f, 3));
  ASSERT_NE(made, nullptr);
  auto* font = dynamic_cast<GeFontFreeTypeImpl*>(made.get());
  EXPECT_EQ(font->GetSpacing(), 3);
  EXPECT_STREQ(font->GetName(), "Latin");
  // The answer is the number of texture bytes the font still holds. A font that was not drawn
  // gives its texture up and answers 0; after the draw below it keeps the texture and answers the
  // full size, which is 262144 at one byte per pixel.
  EXPECT_EQ(font->ReleaseUnusedTexture(), 0);
  EXPECT_FALSE(font->IsLoaded());
  // Measuring reloads it; drawing marks it used, so it keeps the texture.
  EXPECT_GT(font->GetTextWidth("Ab", -100), 0.0f);
  EXPECT_TRUE(font->IsLoaded());
  const GeColor white{1, 1, 1, 1};
  const float z = 0;
  font->DrawText("Ab", {10, 10, 100, 20}, {0, 0, 640, 480}, &white, 0, 0, 0, &white, &z, -100, 0, 1, nullptr);
  const uint32_t bytes = 512u * 512u * (font->PixelFormat.GetBitsPerPixel() / 8);
  EXPECT_EQ(font->ReleaseUnusedTexture(), int32_t(bytes));
  EXPECT_TRUE(font->IsLoaded());
}

// Covers the way from a font document to a font: the documents are put into the mounted memory
// source, and the screen reads them by name when a font is first requested.
TEST_F(FontTest, TheModuleMakesFreeTypeFontsFromTheirDocuments) {
  Start();
  SetScale("1.0");
  // The sample's two documents over the installed fonts.
  const std::string sample = std::string(GE_TEST_SOURCE_DIR) + "/data/sample/UI/Config/Font/";
  for (const char* name : {"Default", "Latin"}) {
    const std::string doc = ReadDiskFile(sample + name + ".fcf");
    ASSERT_FALSE(doc.empty()) << name;
    MemoryFileSource::Mounted()->Put(std::string("UI\\Config\\Font\\") + name + ".fcf", doc);
  }
  ASSERT_TRUE(PutDiskFont(kDejaVuPath, "DejaVuSans.ttf"));
  // This font may be absent from the machine, so the result is remembered and the check of the
  // Chinese text further down runs just when the file was there.
  const bool wqy = PutDiskFont(kWqyPath, "wqy-microhei.ttc");
  // The type is compared with its case, so "freetype" makes no font. Sizes outside the range do
  // not fail but are clamped, 2147483647 to 100 and -40 to 1. A missing file and a document
  // without a file name both give no font.
  const struct {
    const char* name;
    const char* document;  // null: the sample's
    bool made;
    int32_t pixels, spacing;
  } cases[] = {
      {"Latin", nullptr, true, 12, 0},
      {"Box", "Type = FreeType\nFilename = box.bdf\nSize = 16\nSpacing = 2\n", true, 16, 2},
      {"Lower", "Type = freetype\nFilename = box.bdf\nSize = 16\n", false, 0, 0},
      {"Huge", "Type = FreeType\nFilename = DejaVuSans.ttf\nSize = 2147483647\n", true, 100, 0},
      {"Negative", "Type = FreeType\nFilename = DejaVuSans.ttf\nSize = -40\n", true, 1, 0},
      {"Absent", "Type = FreeType\nFilename = absent.ttf\nSize = 12\n", false, 0, 0},
      {"NoFile", "Type = FreeType\nSize = 12\n", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.document) MemoryFileSource::Mounted()->Put(std::string("UI\\Config\\Font\\") + c.name + ".fcf", c.document);
    GeFont* font = Screen()->GetFont(c.name);
    ASSERT_EQ(font != nullptr, c.made);
    if (!font) {
      // A failed request leaves nothing behind under the name, so a later lookup cannot hand out a
      // half-made font.
      EXPECT_EQ(Screen()->FindFont(c.name), nullptr);
      continue;
    }
    EXPECT_EQ(Screen()->FindFont(c.name), font);
    // A second request returns the object made by the first one and does not build another.
    EXPECT_EQ(Screen()->GetFont(c.name), font);
    auto* impl = dynamic_cast<GeFontFreeTypeImpl*>(font);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetPixelSize(), c.pixels);
    EXPECT_EQ(impl->GetSpacing(), c.spacing);
  }
  if (wqy) {
    GeFont* chinese = Screen()->GetFont("Default");
    ASSERT_NE(chinese, nullptr);
    EXPECT_GT(chinese->GetTextWidth("中文", -100), 20.0f);
  }
  // The module's scale change reaches its fonts.
  SetScale("2.0");
  EXPECT_EQ(dynamic_cast<GeFontFreeTypeImpl*>(Screen()->FindFont("Latin"))->GetPixelSize(), 24);
}

// ---- the face cache -------------------------------------------------------------------------------

TEST_F(FontTest, TheFaceCacheOpensAFileOnceAndRetriesWhatWasNoFont) {
  Start();
  GeFreeTypeFaceCache* cache = GeFreeTypeFaceCache::Instance();
  ASSERT_NE(cache->GetLibrary(), nullptr);
  // The cache is shared by the whole process and may already hold faces from elsewhere, so the
  // counts below are compared with this starting value and not with zero.
  const size_t before = cache->GetEntryCount();
  // A file that is absent leaves no entry. A file that exists but is no font, as in the next step,
  // leaves an entry without an open face. The two cases have to stay apart for the retry to
  // replace an entry and not add one.
  EXPECT_EQ(cache->GetFace("UI\\Font\\nothing-here.ttf", 12), nullptr);
  EXPECT_FALSE(cache->HasEntry("UI\\Font\\nothing-here.ttf"));

  PutFont("later.ttf", "garbage");
  EXPECT_EQ(cache->GetFace("UI\\Font\\later.ttf", 12), nullptr);
  EXPECT_TRUE(cache->HasEntry("UI\\Font\\later.ttf"));
  EXPECT_FALSE(cache->HasOpenFace("UI\\Font\\later.ttf"));
  // Tried again, and the retry replaces the entry: one per path.
  ASSERT_TRUE(PutDiskFont(kDejaVuPath, "later.ttf"));
  GeFreeTypeVectorFace* a = cache->GetFace("UI\\Font\\later.ttf", 12);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache->GetEntryCount(), before + 1);
  // Another size of the same path gives a new wrapper around the same FT_Face and raises the
  // reference count to 2, so the file is opened and parsed once.
  GeFreeTypeVectorFace* b = cache->GetFace("UI\\Font\\later.ttf", 20);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetFTFace(), b->GetFTFace());
  EXPECT_EQ(cache->GetReferenceCount("UI\\Font\\later.ttf"), 2);
  // The paths are compared exactly.
  GeFreeTypeVectorFace* other = cache->GetFace("UI\\Font\\LATER.ttf", 12);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->GetFTFace(), a->GetFTFace());
  // Two sizes of one face take turns on one code: each reads its own size, never the other's load.
  GeGlyphMetrics small, large, again;
  ASSERT_TRUE(a->GetGlyphMetrics(u'H', small));
  ASSERT_TRUE(b->GetGlyphMetrics(u'H', large));
  ASSERT_TRUE(a->GetGlyphMetrics(u'H', again));
  EXPECT_LT(small.height, large.height);
  EXPECT_EQ(again.height, small.height);
  EXPECT_EQ(again.advance, small.advance);
  cache->ReleaseFace(other);
  // Drops the reference of the 12-pixel wrapper, which may not be used from here on. The shared
  // FT_Face has to stay open, because the 20-pixel wrapper still refers to it.
  cache->ReleaseFace(a);
  EXPECT_TRUE(cache->HasOpenFace("UI\\Font\\later.ttf"));
  // The other wrapper still reads its glyphs at its own size.
  GeGlyphMetrics m;
  EXPECT_TRUE(b->GetGlyphMetrics(u'H', m));
  // An "H" of the 12-pixel size cannot be taller than 12, so this shows that the wrapper set 20
  // pixels again before it loaded the glyph.
  EXPECT_GT(m.height, 12);
  cache->ReleaseFace(b);
  EXPECT_FALSE(cache->HasEntry("UI\\Font\\later.ttf"));
  EXPECT_EQ(cache->GetEntryCount(), before);
}

TEST_F(FontTest, GlyphImagesCopyInEitherPixelSizeCroppedToTheRequest) {
  Start();
  GeFreeTypeFaceCache* cache = GeFreeTypeFaceCache::Instance();
  GeFreeTypeVectorFace* face = cache->GetFace("UI\\Font\\box.bdf", 16);
  ASSERT_NE(face, nullptr);
  const BdfGlyph& checker = BoxGlyphs()[3];
  GeGlyphMetrics m;
  ASSERT_TRUE(face->GetGlyphMetrics(0x85CF, m));
  ASSERT_EQ(m.width, 12);
  ASSERT_EQ(m.height, 10);
  // The glyph is 12 x 10. The requests are its exact size, a smaller one that gets the upper left
  // corner, and a larger one whose extra pixels must stay as they were, with one or four bytes per
  // pixel.
  const struct {
    uint32_t width, height, bpp;
  } requests[] = {{12, 10, 1}, {12, 10, 4}, {5, 3, 1}, {5, 3, 4}, {20, 12, 1}};
  for (const auto& r : requests) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height) + "x" + std::to_string(r.bpp));
    // Filled with 7, a value that neither a set bit (255) nor a clear one (0) writes, so untouched
    // bytes can be told from copied ones.
    std::vector<uint8_t> buffer(size_t(r.width) * r.height * r.bpp, 7);
    GeGlyphBitmapRequest request{r.width, r.height, r.bpp, buffer.data()};
    ASSERT_TRUE(face->GetGlyphBitmap(0x85CF, request));
    int wrong = 0;
    for (uint32_t y = 0; y < r.height; ++y)
      for (uint32_t x = 0; x < r.width; ++x)
        for (uint32_t b = 0; b < r.bpp; ++b) {
          const bool inGlyph = x < 12 && y < 10;
          const uint8_t want = inGlyph ? (BdfBit(checker, int(x), int(y)) ? 255 : 0) : 7;
          // With four bytes per pixel each byte of a pixel carries the same coverage. Pixel (1, 2)
          // of the 12-wide request starts at byte (2 * 12 + 1) * 4 = 100.
          wrong += buffer[(size_t(y) * r.width + x) * r.bpp + b] != want;
        }
    EXPECT_EQ(wrong, 0);
  }
  // A code the face lacks: no metrics, no copy.
  EXPECT_FALSE(face->GetGlyphMetrics(u'Z', m));
  EXPECT_EQ(m.advance, 0);
  uint8_t untouched = 7;
  EXPECT_FALSE(face->GetGlyphBitmap(u'Z', GeGlyphBitmapRequest{1, 1, 1, &untouched}));
  EXPECT_EQ(untouched, 7);
  // Each GetFace needs its ReleaseFace; without it the entry would stay in the shared cache after
  // this test.
  cache->ReleaseFace(face);
}

TEST_F(FontTest, ACodeTheFaceLacksIsAZeroSizeGlyphWithoutAdvance) {
  Start();
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  // One code from the Latin range and one ideograph, both absent from the face. They still get a
  // glyph entry, so the face need not be asked again, but it is empty and does not move the pen.
  for (char16_t code : {u'B', char16_t(0x4E00)}) {
    box->GetGlyph(code);
    const GeCharGlyph* g = box->FindGlyph(code);
    ASSERT_NE(g, nullptr) << int(code);
    EXPECT_EQ(g->width, 0);
    EXPECT_EQ(g->height, 0);
    EXPECT_EQ(g->advance, 0);
  }
  // Codes below 32 find the space glyph.
  EXPECT_EQ(box->FindGlyph(10), box->FindGlyph(u' '));
  EXPECT_EQ(box->FindGlyph(31), box->FindGlyph(u' '));
  EXPECT_EQ(box->FindGlyph(u' ')->advance, 9);
}

// ---- measuring ----------------------------------------------------------------------------------

TEST_F(FontTest, CaretsWidthsAndPositionsCountEveryByteAndTheSpacing) {
  Start();
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16, 3);
  ASSERT_NE(box, nullptr);
  // Advances: "A" 11, space (and line feed) 9, the two ideographs 17; absent glyphs 0.
  const struct {
    const char* text;
    int32_t spacing;
    std::vector<float> carets;
    float width;
  } cases[] = {
      {"", 0, {0}, 0},
      {"A\n", 0, {0, 11, 20}, 20},
      {"A\n", 2, {0, 13, 24}, 24},
      {"中", 0, {0, 17, 17}, 17},
      {"中A藏", 1, {0, 18, 18, 30, 48, 48}, 48},
      {"A", -99, {0, 14}, 14},
      {"A", -100, {0, 14}, 14},
      {"A", -98, {0, -87}, -87},
      // Invalid bytes: one entry each (0x80 is the euro sign, 0xFF and a lone lead byte '?').
      {"A\x80\xFF", 1, {0, 12, 13, 14}, 14},
      {"A\xD6", 0, {0, 11, 11}, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.spacing));
    EXPECT_EQ(box->GetCaretPositions(c.text, c.spacing), c.carets);
    EXPECT_EQ(box->GetTextWidth(c.text, c.spacing), c.width);
  }
  // Here the text is UTF-16 and there is one position per character plus the first. The spacing of
  // -100 selects the font's 3: 11 + 3 = 14, then 14 + 17 + 3 = 34. When the capacity is too small
  // the answer is 0, though the positions that fit have been written.
  const struct {
    const char16_t* text;
    uint32_t capacity;
    uint32_t answer;
    std::vector<float> positions;  // the entries written
  } measures[] = {
      {u"", 1, 1, {0}},
      {u"", 0, 0, {}},
      {u"A中", 3, 3, {0, 14, 34}},
      {u"A中", 2, 0, {0, 14}},
      {u"A\n", 8, 3, {0, 14, 26}},
  };
  for (const auto& m : measures) {
    SCOPED_TRACE(std::to_string(m.capacity));
    // One entry more than the capacity passed on, all set to -1. The first entry after the
    // expected ones must still be -1, which shows a write past the end even for a capacity of 0.
    std::vector<float> out(m.capacity + 1, -1.0f);
    EXPECT_EQ(box->MeasureCharacters(m.text, out.data(), m.capacity, -100), m.answer);
    for (size_t i = 0; i < m.positions.size(); ++i) EXPECT_EQ(out[i], m.positions[i]) << i;
    EXPECT_EQ(out[m.positions.size()], -1.0f);
  }
  // An unloaded font that cannot reload counts only the spacing, one caret per byte.
  MemoryFileSource::Mounted()->Put("UI\\Font\\box.bdf", "gone");
  box->Unload();
  EXPECT_EQ(box->GetCaretPositions("A中", 2), (std::vector<float>{0, 2, 4, 4}));
  EXPECT_EQ(box->GetTextWidth("A中", 2), 4.0f);
}

// ---- drawing --------------------------------------------------------------------------------------

TEST_F(FontTest, EffectsAlignmentAndDecorationsBuildTheirQuads) {
  Start();
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  const GeRect screen{0, 0, 640, 480};
  // The alphas of one half show truncation: 0.5 * 255 = 127.5 becomes 0x7F, and with a further
  // factor of one half 63.75 becomes 0x3F. DrawTextEx takes the bottom colour before the top one,
  // here blue and then red.
  const GeColor red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f}, shade{0, 1, 0, 0.5f};
  const float z = 0.25f;
  // "A": bearing (1, 12), 8 x 12, advance 11; baseline offset 1, text height 1.
  const struct {
    const char* name;
    const char* text;
    GeRect layout, clip;
    int32_t h, v, effect;
    uint32_t decorations;
    float alphaFactor;
    std::vector<GeRect> quads;   // glyphs, then decorations
    uint32_t shadeColour;        // of the first pass when there are several
    uint32_t top, bottom;        // of the last glyph pass
  } cases[] = {
      {"plain", "A", {40, 40, 100, 20}, screen, 0, 0, 0, 0, 1, {{41, 29, 8, 12}}, 0, 0xFFFF0000u, 0x7F0000FFu},
      {"half alpha", "A", {40, 40, 100, 20}, screen, 0, 0, 0, 0, 0.5f, {{41, 29, 8, 12}}, 0, 0x7FFF0000u,
       0x3F0000FFu},
      {"shadow", "A", {40, 40, 100, 20}, screen, 0, 0, 1, 0, 1, {{42, 30, 8, 12}, {41, 29, 8, 12}}, 0x3F00FF00u,
       0xFFFF0000u, 0x7F0000FFu},
      {"stroke",
       "A",
       {40, 40, 100, 20},
       screen,
       0,
       0,
       2,
       0,
       1,
       {{41, 28, 8, 12},
        {40, 29, 8, 12},
        {42, 29, 8, 12},
        {41, 30, 8, 12},
        {40, 28, 8, 12},
        {40, 30, 8, 12},
        {42, 28, 8, 12},
        {42, 30, 8, 12},
        {41, 29, 8, 12}},
       0x1F00FF00u,
       0xFFFF0000u,
       0x7F0000FFu},
      {"kind 3", "A", {40, 40, 100, 20}, screen, 0, 0, 3, 0, 1, {{40, 28, 8, 12}, {42, 30, 8, 12}, {41, 29, 8, 12}},
       0x3F00FF00u, 0xFFFF0000u, 0x7F0000FFu},
      {"kind 4", "A", {40, 40, 100, 20}, screen, 0, 0, 4, 0, 1, {}, 0, 0, 0},
      {"right, bottom", "AA", {40, 40, 100, 20}, screen, 2, 2, 0, 0, 1, {{119, 48, 8, 12}, {130, 48, 8, 12}}, 0,
       0xFFFF0000u, 0x7F0000FFu},
      {"centred", "A", {40, 40, 100, 21}, screen, 4, 1, 0, 0, 1, {{85, 39, 8, 12}}, 0, 0xFFFF0000u, 0x7F0000FFu},
      {"clip off screen", "A", {40, 40, 100, 20}, {700, 0, 50, 50}, 0, 0, 0, 0, 1, {}, 0, 0, 0},
      // The widened clip ends at 201; a layout starting there touches it by an edge.
      {"touching", "A", {201, 40, 100, 20}, {0, 0, 200, 480}, 0, 0, 0, 0, 1, {}, 0, 0, 0},
      // 22 wide in a 10-wide box: starts 6 left of it, underline too (y = 40 + 20 - 1).
      {"centred wider, underline", "AA", {40, 40, 10, 20}, screen, 1, 2, 0, 1, 1,
       {{35, 48, 8, 12}, {46, 48, 8, 12}, {34, 59, 22, 1}}, 0, 0xFFFF0000u, 0x7F0000FFu},
      // Strike-out: top y + 0.5 - 1, centred y + 10 - 1, bottom y + 20 - 0.5 - 1 (snapped down).
      {"strike top", "A", {40, 40, 100, 20}, screen, 0, 0, 0, 2, 1, {{41, 29, 8, 12}, {40, 39, 11, 2}}, 0,
       0xFFFF0000u, 0x7F0000FFu},
      {"strike centred", "A", {40, 40, 100, 20}, screen, 0, 1, 0, 2, 1, {{41, 38, 8, 12}, {40, 49, 11, 2}}, 0,
       0xFFFF0000u, 0x7F0000FFu},
      {"strike bottom", "A", {40, 40, 100, 20}, screen, 0, 2, 0, 2, 1, {{41, 48, 8, 12}, {40, 58, 11, 2}}, 0,
       0xFFFF0000u, 0x7F0000FFu},
      {"empty, both lines", "", {40, 40, 100, 20}, screen, 0, 0, 0, 3, 1, {}, 0, 0, 0},
      {"underline top", "A", {40, 40, 100, 20}, screen, 0, 0, 0, 1, 1, {{41, 29, 8, 12}, {40, 40, 11, 1}}, 0,
       0xFFFF0000u, 0x7F0000FFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Quads pile up until they are flushed, so those of the case before are dropped. The current
    // screen object is cleared too; otherwise the check below would pass on the font left there by
    // an earlier case.
    box->EmptyQuads();
    Screen()->MakeCurrentScreenObject(nullptr);
    box->DrawTextEx(c.text, c.layout, c.clip, &blue, &red, c.h, c.v, c.effect, &shade, &z, 0, c.decorations,
                    c.alphaFactor, nullptr);
    const std::vector<GeScreenQuad> quads = QuadsOf(*box);
    ASSERT_EQ(quads.size(), c.quads.size());
    for (size_t i = 0; i < quads.size(); ++i) EXPECT_EQ(QuadPixels(quads[i]), c.quads[i]) << i;
    // Each case that draws a decoration has exactly one such quad, at the end. The minimum keeps
    // the empty text at 0 - 0, since its decorations are set but it has no quads and an unsigned 0
    // - 1 would wrap. The underlined "AA" gives 3 - 1 = 2, so its last glyph quad has index 1.
    const size_t glyphQuads = c.quads.size() - std::min<size_t>(c.quads.size(), c.decorations == 0 ? 0 : 1);
    if (glyphQuads == 0) continue;
    EXPECT_EQ(Screen()->CurrentScreenObject(), box);
    const GeScreenQuad& last = quads[glyphQuads - 1];
    // Corners 0 and 3 are the upper ones and carry the top colour, 1 and 2 are the lower ones. The
    // last glyph quad is the one to look at, because it belongs to the text itself and not to a
    // shade pass.
    EXPECT_EQ(last.v[0].colour, c.top);
    EXPECT_EQ(last.v[3].colour, c.top);
    EXPECT_EQ(last.v[1].colour, c.bottom);
    EXPECT_EQ(last.v[2].colour, c.bottom);
    EXPECT_EQ(last.v[0].z, z);
    if (c.effect != 0) {
      // A shade pass has no gradient: upper and lower corners carry the same colour.
      EXPECT_EQ(quads[0].v[0].colour, c.shadeColour);
      EXPECT_EQ(quads[0].v[1].colour, c.shadeColour);
    }
    if (c.decorations) {
      // Decorations: full alpha factor ignored; underline in the top colour, strike-out bottom
      // colour above the top colour; depth 0.
      const GeScreenQuad& line = quads.back();
      EXPECT_EQ(line.v[0].z, 0.0f);
      EXPECT_EQ(line.v[0].colour, c.decorations == 1 ? 0xFFFF0000u : 0x7F0000FFu);
      EXPECT_EQ(line.v[1].colour, 0xFFFF0000u);
    }
  }
  EXPECT_TRUE(box->IsUsed());
}

TEST_F(FontTest, ColoursPackTruncatedAndNonFiniteAsZero) {
  const float inf = INFINITY, nan = NAN;
  // Channels are multiplied by 255, cut to whole numbers and packed as alpha, red, green, blue;
  // the factor applies to alpha alone. In the second row alpha is 0.5 * 0.5 * 255 = 63.75, so
  // 0x3F, and blue is 0.999 * 255 = 254.7, so 0xFE. 510 is 0x1FE, of which 0xFE remains without
  // spilling into alpha.
  const struct {
    GeColor colour;
    float factor;
    uint32_t packed;
  } cases[] = {
      {{1, 1, 1, 1}, 1, 0xFFFFFFFFu},
      {{0.5f, 0.25f, 0.999f, 0.5f}, 0.5f, 0x3F7F3FFEu},
      {{nan, inf, -inf, 1}, nan, 0u},
      {{2.0f, 0, 0, 1}, 1, 0xFFFE0000u},  // 510: the low 8 bits
  };
  for (const auto& c : cases) EXPECT_EQ(GePackGlyphColour(c.colour, c.factor), c.packed) << std::hex << c.packed;
}

TEST_F(FontTest, HostileTextDrawsWithinItsLimits) {
  Start();
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  const GeColor white{1, 1, 1, 1};
  // 100,000 characters of ideographs, invalid bytes and control codes.
  std::string text;
  for (int i = 0; i < 33334; ++i) text += "中\xFF\x01";
  const float z = 0;
  box->DrawTextEx(text.c_str(), {0, 0, 640, 20}, {0, 0, 640, 480}, &white, &white, 0, 0, 2, &white, &z, -100, 3, 1,
                  nullptr);
  // Effect 2 makes nine passes, eight of shade and one of text. With at most 60 glyphs in a pass
  // and two decoration lines the limit is 542 quads, however long the text is: glyphs beyond the
  // clip must not be queued.
  EXPECT_LE(box->GetQuadBytes() / GeScreenObject::QUAD_BYTES, 9u * 60u + 2u);
  // Measuring has no such limit. Each round of the loop adds four bytes, so there are 133336 bytes
  // and one position more.
  EXPECT_EQ(box->GetCaretPositions(text.c_str(), 0).size(), text.size() + 1);
}

// ---- the glyph cache ------------------------------------------------------------------------------

TEST_F(FontTest, AFullCacheEvictsTheLeastRecentlyUsedIdeographOutsideThisRound) {
  Start();
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  // The address is kept to show later that evictions neither remove nor move the Latin glyphs.
  const GeCharGlyph* latin = box->FindGlyph(u'A');
  // 0x4E2D is made by GetGlyph and found afterwards.
  EXPECT_EQ(box->FindGlyph(0x4E2D), nullptr);
  EXPECT_EQ(box->GetTextWidthW(u"中", 0), 17.0f);
  ASSERT_NE(box->FindGlyph(0x4E2D), nullptr);
  // Fill every free cell with absent codes, one measuring call each (each its own round).
  char16_t next = 0x5000;
  // A cell is 18 pixels, so the texture is full once the next row would end below 512. Codes the
  // face lacks take a cell as well, which makes them good enough for filling. Eviction must not
  // begin before this point, or 0x5000 would already be gone.
  while (box->GetPenY() + 18 <= 512) {
    const char16_t one[2] = {next++, 0};
    box->GetTextWidthW(one, 0);
  }
  const size_t cells = box->GetRecentlyUsed().size();
  EXPECT_GT(cells, 100u);
  // Touching 中 moves it to the front; the least recently used is 0x5000.
  box->GetTextWidthW(u"中", 0);
  EXPECT_EQ(box->GetRecentlyUsed().front()->code, 0x4E2D);
  EXPECT_EQ(box->GetRecentlyUsed().back()->code, 0x5000);
  // PeekCached leaves the order of use alone. A lookup that counted as a use would move 0x5000 to
  // the front, and the next new glyph would evict 0x5001.
  const GeCharGlyph* oldest = box->PeekCached(0x5000);
  // Copied now, because the entry behind the pointer goes with the eviction that follows. The new
  // glyph must take over exactly this cell.
  const int16_t x = oldest->x, y = oldest->y;
  box->GetTextWidthW(u"藏", 0);
  EXPECT_EQ(box->PeekCached(0x5000), nullptr);
  const GeCharGlyph* made = box->PeekCached(0x85CF);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->x, x);
  EXPECT_EQ(made->y, y);
  EXPECT_EQ(made->width, 12);
  EXPECT_EQ(box->GetRecentlyUsed().size(), cells);
  EXPECT_EQ(box->FindGlyph(u'A'), latin);
  // Evicted 中 (after every other code was used since) is rasterised again.
  for (char16_t c = 0x5001; c < next; ++c) {
    const char16_t one[2] = {c, 0};
    box->GetTextWidthW(one, 0);
  }
  box->GetTextWidthW(u"藏", 0);
  box->GetTextWidthW(u"\x6000", 0);
  EXPECT_EQ(box->PeekCached(0x4E2D), nullptr);
  EXPECT_EQ(box->GetTextWidthW(u"中", 0), 17.0f);
  ASSERT_NE(box->PeekCached(0x4E2D), nullptr);
  EXPECT_EQ(box->PeekCached(0x4E2D)->width, 14);
  EXPECT_EQ(box->FindGlyph(u'A'), latin);

  // Within one frame a cell whose quads wait to be drawn is kept: a text of more new codes than
  // cells draws what fits and skips the rest.
  std::u16string many;
  for (size_t i = 0; i < cells + 5; ++i) many += char16_t(0x7000 + i);
  // The text now holds 中 and cells + 4 new codes. 中 keeps its cell, which leaves cells - 1 for the
  // new ones, so 5 of them find none.
  many[0] = 0x4E2D;
  const GeColor white{1, 1, 1, 1};
  const float z = 0;
  // Queues a quad that refers to the cell of 中. While it waits, the round does not end and the
  // cell may not be given to another glyph, or the quad would show the wrong image when it is
  // drawn.
  box->DrawTextEx("中", {0, 0, 100, 20}, {0, 0, 640, 480}, &white, &white, 0, 0, 0, &white, &z, 0, 0, 1, nullptr);
  ASSERT_GT(box->GetQuadBytes(), 0u);
  // The same round: measuring 中 and then every new code; the last ones find no cell.
  box->GetTextWidthW(many.c_str(), 0);
  EXPECT_NE(box->PeekCached(0x4E2D), nullptr);
  size_t skipped = 0;
  for (char16_t c : many) skipped += box->PeekCached(c) == nullptr;
  EXPECT_EQ(skipped, 5u);
  // Next frame the cells are free to go.
  Screen()->FlushScreenQuads();
  EXPECT_EQ(box->GetQuadBytes(), 0u);
  box->GetTextWidthW(u"\x8000", 0);
  EXPECT_NE(box->PeekCached(0x8000), nullptr);
}

TEST_F(FontTest, LargeSizesStopPreparingAtTheTextureAndSkipIdeographs) {
  Start();
  ASSERT_TRUE(PutDiskFont(kDejaVuPath, "DejaVuSans.ttf"));
  GeFontFreeTypeImpl* big = MakeFont("DejaVuSans.ttf", 100);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->GetPixelSize(), 100);
  size_t empty = 0;
  // All these codes have an entry, even when the texture had no room for their image. Those that
  // did not fit have width 0, and the ones that did must lie wholly inside the 512 x 512 texture.
  for (char16_t c = 32; c < 256; ++c) {
    const GeCharGlyph* g = big->FindGlyph(c);
    ASSERT_NE(g, nullptr);
    EXPECT_LE(g->x + g->width, 512) << int(c);
    EXPECT_LE(g->y + g->height, 512) << int(c);
    empty += g->width == 0;
  }
  EXPECT_GT(empty, 50u);
  EXPECT_NE(big->FindGlyph(u'A')->width, 0);
  for (const GePendingRegion& r : big->PendingRegions) {
    EXPECT_LE(r.right, 512);
    EXPECT_LE(r.bottom, 512);
  }
  // No rows left: the ideograph is skipped.
  EXPECT_EQ(big->GetTextWidthW(u"中A", 0), float(big->FindGlyph(u'A')->advance));
  EXPECT_EQ(big->FindGlyph(0x4E2D), nullptr);
}

// ---- pixels -------------------------------------------------------------------------------------

TEST_F(FontDrawTest, GlyphsShowOnTheFrameAsFreeTypeCoversThem) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  const std::string wqy = ReadDiskFile(kWqyPath);
  if (wqy.empty()) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
  PutFont("wqy-microhei.ttc", wqy);
  // With black behind it, white text shows its coverage directly as the pixel's value, which the
  // comparison at the end relies on.
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  GeFontFreeTypeImpl* hei = MakeFont("wqy-microhei.ttc", 24);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(hei, nullptr);
  // The device holds the glyphs in 8-bit alpha textures.
  for (GeFontFreeTypeImpl* font : {box, hei}) {
    EXPECT_EQ(font->PixelFormat, NiPixelFormatDesc::A8);
    IDirect3DTexture9* texture = GeSourceD3DTexture(font->Texture);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC level{};
    ASSERT_EQ(texture->GetLevelDesc(0, &level), D3D_OK);
    EXPECT_EQ(level.Format, D3DFMT_A8);
  }
  Module()->PresentFrame();
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  Renderer()->SetScreenSpaceCameraData(nullptr);
  const GeColor red{1, 0, 0, 1}, white{1, 1, 1, 1};
  const float z = 0;
  const GeRect screen{0, 0, 640, 480};
  box->DrawText("A", {40, 40, 200, 40}, screen, &red, 0, 0, 0, &white, &z, 0, 0, 1, nullptr);
  hei->DrawText("中", {200, 100, 200, 60}, screen, &white, 0, 0, 0, &white, &z, 0, 0, 1, nullptr);
  // DrawText merely queues quads. They have to be flushed before the frame is presented, or the
  // frame read back would hold no text.
  Screen()->FlushScreenQuads();
  Module()->PresentFrame();
  inFrame = false;
  std::vector<uint8_t> frame;
  ASSERT_TRUE(ReadFrame(frame));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // Four bytes per pixel in the order blue, green, red, so index 2 is red. The frame is 640 pixels
  // wide without padding between rows.
  auto at = [&](int x, int y) { return frame.data() + (size_t(y) * 640 + x) * 4; };

  // "A": a box placed by its bearings under the baseline offset.
  const GeCharGlyph* a = box->FindGlyph(u'A');
  const int left = 40 + a->bearingX, top = 40 + int(box->GetBaselineOffset()) - a->bearingY;
  int bad = 0;
  for (int y = top - 4; y < top + a->height + 4; ++y)
    for (int x = left - 4; x < left + a->width + 4; ++x) {
      // A band of two pixels on both sides of the edge is left out, so slight blending there does
      // not count. The "A" starts at (41, 29) and is 8 x 12, so x from 43 to 46 and y from 31 to
      // 38 must be red, and x below 39 or from 51 on must be black.
      const bool inside = x >= left + 2 && x < left + a->width - 2 && y >= top + 2 && y < top + a->height - 2;
      const bool outside = x < left - 2 || x >= left + a->width + 2 || y < top - 2 || y >= top + a->height + 2;
      const uint8_t* p = at(x, y);
      if (inside) bad += !(p[2] >= 254 && p[1] <= 1 && p[0] <= 1);
      if (outside) bad += !(p[2] <= 1 && p[1] <= 1 && p[0] <= 1);
    }
  EXPECT_EQ(bad, 0);

  // "中": the frame's summed coverage matches FreeType's own rendering within 3 %.
  FT_Library library = nullptr;
  // A library of the test's own, so the expected image does not pass through the face cache that
  // is being tested. The memory face reads straight from wqy, which must stay alive until
  // FT_Done_Face.
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(wqy.data()), FT_Long(wqy.size()), 0, &face),
            0);
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(hei->GetPixelSize()));
  // The load flags decide the hinting and with it the shape. They have to match those the font
  // uses, or the comparison pixel by pixel below would fail.
  ASSERT_EQ(FT_Load_Char(face, 0x4E2D, FT_LOAD_FORCE_AUTOHINT), 0);
  FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
  double expected = 0;
  const FT_Bitmap& bm = face->glyph->bitmap;
  // Rows are stepped by the pitch, which may be larger than the width.
  for (unsigned r = 0; r < bm.rows; ++r)
    for (unsigned c = 0; c < bm.width; ++c) expected += bm.buffer[r * unsigned(bm.pitch) + c];
  // FreeType gives these metrics in 1/64 pixel, so dividing by 64 yields whole pixels. The place
  // follows the same rule as for the "A": pen plus bearing, and baseline minus bearing.
  const int gx = 200 + int(face->glyph->metrics.horiBearingX / 64);
  const int gy = 100 + int(hei->GetBaselineOffset()) - int(face->glyph->metrics.horiBearingY / 64);
  const int gw = int(bm.width), gh = int(bm.rows);
  // White over black: each pixel shows the glyph's coverage there.
  int worst = 0;
  for (int y = gy - 2; y < gy + gh + 2; ++y)
    for (int x = gx - 2; x < gx + gw + 2; ++x) {
      const bool in = x >= gx && x < gx + gw && y >= gy && y < gy + gh;
      // Around the glyph a margin of two pixels is expected to be black, which catches an image
      // that is shifted or that bleeds in from a neighbouring cell.
      const int coverage = in ? bm.buffer[unsigned(y - gy) * unsigned(bm.pitch) + unsigned(x - gx)] : 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(at(x, y)[c] - coverage));
    }
  EXPECT_LE(worst, 2);
  // The bitmap belongs to the face and goes with it, so from here on just the copied place, size
  // and sum are used. The face is closed before its library.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  double seen = 0;
  for (int y = gy - 2; y < gy + gh + 2; ++y)
    for (int x = gx - 2; x < gx + gw + 2; ++x) seen += at(x, y)[2];
  ASSERT_GT(expected, 0);
  // The sums are compared besides the single pixels: deviations of up to 2 levels pass above, but
  // if they all went the same way the total would drift, and this limits it to 3 %.
  EXPECT_NEAR(seen / expected, 1.0, 0.03);
}

}  // namespace fonttest
