// Actor-title batches over the box BDF font as the "PieceType" document "PlayerHead": ids, moves
// rewriting the kept vertices, crowding, piece fonts filling and spreading, the reference cut, and
// titles drawn for real through OpenGL in front of and behind a screen quad.
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeFontFreeTypePiece.h"
#include "tests/engine/screen/ScreenFontFixture.h"

namespace fonttest {

class TitleBatchTest : public FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    PutDocument("PlayerHead", "Type = PieceType\nFilename = box.bdf\nSize = 16\n");
  }
  static void PutDocument(const char* name, const std::string& text) {
    MemoryFileSource::Mounted()->Put(std::string("UI\\Config\\Font\\") + name + ".fcf", text);
  }
  GeBatchScreenObject* Batch() { return Screen()->GetDefaultTitleBatch(); }
  GeFontFreeTypePiece* Piece(uint32_t slot) { return Batch()->GetDrawer().GetPieceFont(slot); }
  // The entry's quads as they lie in their piece fonts now.
  std::vector<GeScreenQuad> EntryQuads(int32_t id) {
    std::vector<GeScreenQuad> quads;
    const GeTitleTextEntry* entry = Batch()->FindEntry(id);
    if (!entry) return quads;
    for (const GeTitleQuadRef& ref : entry->refs)
      if (const GeScreenQuad* q = Piece(ref.slot)->GetQuad(ref.offset)) quads.push_back(*q);
    return quads;
  }
  int32_t AddWhite(const char* text, int32_t effect = 0) {
    const GeColor white{1, 1, 1, 1};
    return Batch()->AddText(text, effect, white, white, GeColor{0, 0, 0, 1});
  }
  // Fills the piece font of the slot with codes from next on until it is full.
  static void Fill(GeTitleTextDrawer& drawer, uint32_t slot, char16_t& next) {
    while (!drawer.GetPieceFont(slot)->IsFull()) drawer.GetPieceFont(slot)->AddGlyph(next++);
  }
};

// ---- ids and updates --------------------------------------------------------------------------------

TEST_F(TitleBatchTest, IdsComeBackLastFreedFirst) {
  Start();
  for (int i = 1; i <= 8; ++i) ASSERT_EQ(AddWhite("A"), i);
  EXPECT_EQ(AddWhite(""), -1);
  EXPECT_EQ(AddWhite(nullptr), -1);
  Batch()->RemoveText(5);
  EXPECT_EQ(AddWhite("A"), 5);
  Batch()->RemoveText(5);
  Batch()->RemoveText(7);
  Batch()->RemoveText(99);
  Batch()->RemoveText(7);
  EXPECT_EQ(AddWhite("A"), 7);
  EXPECT_EQ(AddWhite("A"), 5);
  EXPECT_EQ(AddWhite("A"), 9) << "nothing freed: the next new id";
  EXPECT_EQ(Batch()->GetEntries().size(), 9u);
}

TEST_F(TitleBatchTest, MovesRewriteTheKeptVerticesOnlyWhenSomethingChanged) {
  Start();
  ASSERT_NE(Piece(1), nullptr);
  const int32_t id = AddWhite("A");
  Batch()->Update();
  // Laid out at (-1000, -1000): "A" is 8 x 12, one right of the pen and 12 above the baseline.
  std::vector<GeScreenQuad> quads = EntryQuads(id);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(QuadPixels(quads[0]), (GeRect{-999, -1012, 8, 12}));
  const float sentinel = 77.0f;
  const struct {
    const char* name;
    GePoint at;
    float depth;
    bool written;
    GeRect pixels;
    float z;
  } cases[] = {
      {"first update", {100.4f, 50.95f}, 0.25f, true, {101, 39, 8, 12}, 0.25f},
      {"the same whole pixel", {100.85f, 51.5f}, 0.25f, false, {}, 0},
      {"one pixel right", {101, 51}, 0.25f, true, {102, 39, 8, 12}, 0.25f},
      {"a new depth", {101, 51}, 0.5f, true, {102, 39, 8, 12}, 0.5f},
      {"left and top edges inside", {0, 0}, 0.5f, true, {1, -12, 8, 12}, 0.5f},
      {"right edge outside", {640, 200}, 0.5f, true, {641, 188, 8, 12}, -1.0f},
      {"bottom edge outside", {300, 480}, 0.5f, true, {301, 468, 8, 12}, -1.0f},
      {"back on screen", {639, 479}, 0.5f, true, {640, 467, 8, 12}, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* quad = reinterpret_cast<GeScreenQuad*>(Piece(1)->Quads.data + Batch()->FindEntry(id)->refs[0].offset);
    for (GeScreenVertex& v : quad->v) v.z = sentinel;
    Batch()->AddEntry(id, c.at, c.depth);
    Batch()->AddEntry(id + 100, c.at, c.depth);  // a gone id is skipped
    Batch()->Update();
    EXPECT_EQ(Batch()->GetUpdateCount(), 0);
    const GeScreenQuad q = EntryQuads(id)[0];
    for (const GeScreenVertex& v : q.v) EXPECT_EQ(v.z, c.written ? c.z : sentinel);
    if (!c.written) continue;
    EXPECT_EQ(QuadPixels(q), c.pixels);
    // Top-left, bottom-left, bottom-right, top-right.
    EXPECT_EQ(q.v[0].x, q.v[1].x);
    EXPECT_EQ(q.v[2].x, q.v[3].x);
    EXPECT_EQ(q.v[0].y, q.v[3].y);
    EXPECT_EQ(q.v[1].y, q.v[2].y);
  }
}

TEST_F(TitleBatchTest, TheUpdateBufferDoublesFrom256AndTheResetDropsTheQueue) {
  Start();
  EXPECT_EQ(Batch()->GetUpdateCapacity(), 256u);
  for (int i = 0; i < 300; ++i) Batch()->AddEntry(1, {0, 0}, 0);
  EXPECT_EQ(Batch()->GetUpdateCapacity(), 512u);
  EXPECT_EQ(Batch()->GetUpdateCount(), 300);
  Screen()->ResetTitleBatches();
  EXPECT_EQ(Batch()->GetUpdateCount(), 0);
  EXPECT_EQ(Batch()->GetUpdateCapacity(), 512u);
}

// ---- crowding and layout -----------------------------------------------------------------------------

TEST_F(TitleBatchTest, StrokeFallsBackToShadowAbove100EntriesUntilBelow80) {
  Start();
  std::vector<int32_t> ids;
  const auto setCount = [&](size_t n) {
    while (ids.size() < n) ids.push_back(AddWhite("A", 2));
    while (ids.size() > n) {
      Batch()->RemoveText(ids.back());
      ids.pop_back();
    }
    Batch()->Update();
  };
  const struct {
    size_t entries;
    size_t passes;
  } steps[] = {{100, 9}, {101, 2}, {90, 2}, {80, 2}, {79, 9}, {95, 9}, {101, 2}};
  for (const auto& s : steps) {
    setCount(s.entries);
    EXPECT_EQ(EntryQuads(ids.front()).size(), s.passes) << s.entries << " entries";
    EXPECT_EQ(Piece(1)->GetQuadBytes(), s.entries * s.passes * GeScreenObject::QUAD_BYTES);
  }
}

TEST_F(TitleBatchTest, PassesTakeTheEffectColourAndTheLastTheTextColours) {
  Start();
  const GeColor bottom{0, 0, 1, 1}, top{1, 0, 0, 1}, shade{0, 1, 0, 0.5f};
  const int32_t shadow = Batch()->AddText("A", 1, bottom, top, shade);
  const int32_t none = Batch()->AddText("A", 4, bottom, top, shade);
  Batch()->Update();
  const std::vector<GeScreenQuad> quads = EntryQuads(shadow);
  ASSERT_EQ(quads.size(), 2u);
  // The shade's alpha is not raised to a power here.
  for (const GeScreenVertex& v : quads[0].v) EXPECT_EQ(v.colour, 0x7F00FF00u);
  EXPECT_EQ(quads[1].v[0].colour, 0xFFFF0000u);
  EXPECT_EQ(quads[1].v[3].colour, 0xFFFF0000u);
  EXPECT_EQ(quads[1].v[1].colour, 0xFF0000FFu);
  EXPECT_EQ(quads[1].v[2].colour, 0xFF0000FFu);
  EXPECT_EQ(QuadPixels(quads[0]).x, QuadPixels(quads[1]).x + 1);
  EXPECT_TRUE(EntryQuads(none).empty()) << "kinds above 3 build nothing";
}

TEST_F(TitleBatchTest, ControlCodesDrawAsSpacesAndLongTextsAreCutWithTheirQuads) {
  Start();
  // "A", U+0001 and "A": the second "A" one space (advance 9) after the first (advance 11).
  const int32_t id = AddWhite("A\x01" "A");
  Batch()->Update();
  const std::vector<GeScreenQuad> quads = EntryQuads(id);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(QuadPixels(quads[2]).x - QuadPixels(quads[0]).x, 20.0f);
  // Measuring does not map control codes: U+0001 has no glyph and no advance.
  EXPECT_EQ(Batch()->MeasureText("A\x01" "A").w, 22.0f);
  EXPECT_EQ(Batch()->MeasureText("A").h, 1.0f);

  // 80 stroked letters: 71 fit in 639 references; the 72nd letter's quads go too.
  Batch()->RemoveText(id);
  const int32_t longer = AddWhite(std::string(80, 'A').c_str(), 2);
  Batch()->Update();
  EXPECT_EQ(Batch()->FindEntry(longer)->refs.size(), 639u);
  EXPECT_EQ(Piece(1)->GetQuadBytes(), 639u * GeScreenObject::QUAD_BYTES);
}

// ---- piece fonts ------------------------------------------------------------------------------------

TEST_F(TitleBatchTest, FullPieceFontsMakeRoomInNewOnesUpTo63) {
  Start();
  GeTitleTextDrawer& drawer = Batch()->GetDrawer();
  ASSERT_EQ(drawer.GetPieceCount(), 2u);
  GeFontFreeTypePiece* first = Piece(1);
  EXPECT_EQ(first->SourceName, "box.bdf(PieceFont)");
  EXPECT_EQ(first->GetGlyphCount(), 0u) << "no prepared glyphs";
  EXPECT_EQ(first->FindGlyph(u'A'), nullptr);
  // 18-texel cells of the 512 texture: 28 rows of 28.
  char16_t next = 0x5000;
  Fill(drawer, 1, next);
  EXPECT_EQ(first->GetGlyphCount(), 28u * 28u);
  EXPECT_EQ(drawer.EnsurePlaced(0x4E2D), 2);
  ASSERT_NE(Piece(2), nullptr);
  EXPECT_NE(Piece(2)->FindGlyph(0x4E2D), nullptr);
  EXPECT_EQ(drawer.EnsurePlaced(0x4E2D), 2) << "placed once";
  for (uint32_t slot = 2; slot < 64; ++slot) {
    if (!Piece(slot)) drawer.EnsurePlaced(next++);
    ASSERT_NE(Piece(slot), nullptr) << slot;
    Fill(drawer, slot, next);
  }
  EXPECT_EQ(drawer.GetPieceCount(), 64u);
  const size_t owned = Screen()->GetPieceFonts().size();
  EXPECT_EQ(owned, 63u);
  // Every font full: a new character keeps the last slot and has no glyph; no font is made.
  EXPECT_EQ(drawer.EnsurePlaced(0x85CF), 63);
  EXPECT_EQ(Piece(63)->FindGlyph(0x85CF), nullptr);
  EXPECT_EQ(Screen()->GetPieceFonts().size(), owned);
  const int32_t id = AddWhite("藏");
  Batch()->Update();
  EXPECT_TRUE(EntryQuads(id).empty());
  EXPECT_TRUE(Batch()->FindEntry(id)->refs.empty());
}

TEST_F(TitleBatchTest, PieceFontsAreNeverFoundByNameAndOtherDocumentsMakeNone) {
  PutDocument("Plain", "Type = FreeType\nFilename = box.bdf\nSize = 16\n");
  Start();
  EXPECT_EQ(Screen()->GetFont("PlayerHead"), nullptr);
  EXPECT_EQ(Screen()->FindFont("PlayerHead"), nullptr);
  EXPECT_EQ(Screen()->GetPieceFonts().size(), 1u);
  // A batch over a document of another kind, or none, lays out and measures nothing.
  for (const char* name : {"Plain", "Absent"}) {
    SCOPED_TRACE(name);
    GeBatchScreenObject* batch = Screen()->GetTitleTextBatch(name);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetDrawer().GetPieceCount(), 1u);
    const GeColor white{1, 1, 1, 1};
    const int32_t id = batch->AddText("AA", 0, white, white, white);
    batch->Update();
    EXPECT_TRUE(batch->FindEntry(id)->refs.empty());
    EXPECT_EQ(batch->MeasureText("AA").h, 0.0f);
    EXPECT_EQ(batch->MeasureText("AA").w, 0.0f);
    EXPECT_EQ(batch->GetDrawer().GetPieceCount(), 1u);
  }
  EXPECT_EQ(Screen()->GetPieceFonts().size(), 1u);
  EXPECT_EQ(Screen()->FindFont("Plain"), nullptr) << "the batch kept no font of the other kind";
}

TEST_F(TitleBatchTest, AScaleChangeEmptiesThePieceFontsAndLaysTheTitlesOutAgain) {
  Start();
  const int32_t id = AddWhite("A");
  Batch()->Update();
  ASSERT_EQ(Piece(1)->GetGlyphCount(), 1u);
  SetScale("2.0");
  EXPECT_EQ(Piece(1)->GetGlyphCount(), 0u);
  EXPECT_TRUE(Batch()->GetRebuild());
  EXPECT_EQ(Batch()->GetDrawer().GetPlacementTable()[u'A'], 0);
  Batch()->Update();
  EXPECT_EQ(Piece(1)->GetGlyphCount(), 1u);
  EXPECT_EQ(EntryQuads(id).size(), 1u);
  EXPECT_EQ(Piece(1)->ReleaseUnusedTexture(), 1);
  EXPECT_TRUE(Piece(1)->IsLoaded());
}

// ---- pixels -------------------------------------------------------------------------------------------

class TitleBatchDrawTest : public FontDrawTest {
protected:
  void SetUp() override {
    FontDrawTest::SetUp();
    MemoryFileSource::Mounted()->Put("UI\\Config\\Font\\PlayerHead.fcf",
                                     "Type = PieceType\nFilename = box.bdf\nSize = 16\n");
  }
};

// A red title nearer and a green one farther than a blue quad drawn across both, over the black
// clear colour: "A" boxes (8 x 12, one right of the pen and 12 above the baseline) where the
// titles stand, the far one hidden where the quad covers it (its box straddles the quad's lower
// edge); moved 20 pixels, the boxes move; with the baseline's start off the screen, nothing of
// the title shows.
TEST_F(TitleBatchDrawTest, TitlesStandWhereTheyAreMovedAndScenerySortsThemByDepth) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeFontFreeTypeImpl* plain = MakeFont("box.bdf", 16);
  ASSERT_NE(plain, nullptr);
  GeBatchScreenObject* batch = Screen()->GetDefaultTitleBatch();
  const GeColor red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
  const int32_t nearId = batch->AddText("A", 0, red, red, black);
  const int32_t farId = batch->AddText("A", 0, green, green, black);
  const struct {
    const char* name;
    float nearX, farX;
    bool nearShown;
  } frames[] = {{"placed", 100, 200, true}, {"moved", 120, 220, true}, {"off screen", -5, 200, false}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
    // The depth test the scene's objects leave behind (the 2D drawing turns the test on, not its
    // function).
    Renderer()->GetRenderState()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The quad from the white block of a prepared font, halfway into the depth range.
    Screen()->MakeCurrentScreenObject(plain);
    plain->AddQuad({50, 60, 300, 60}, {0, 0, 640, 480}, {1, 1, 2, 2}, blue, blue, 5000.0f, nullptr);
    Screen()->ResetTitleBatches();
    batch->AddEntry(nearId, {f.nearX, 100}, 1000.0f);
    batch->AddEntry(farId, {f.farX, 126}, 9000.0f);
    Screen()->DrawTitleBatches();
    std::vector<uint8_t> frame;
    ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(frame));
    int wrong = 0;
    for (int y = 40; y < 140; ++y)
      for (int x = 0; x < 400; ++x) {
        const bool nearBox = f.nearShown && x >= f.nearX + 1 && x < f.nearX + 9 && y >= 88 && y < 100;
        const bool quad = x >= 50 && x < 350 && y >= 60 && y < 120;
        const bool farBox = x >= f.farX + 1 && x < f.farX + 9 && y >= 114 && y < 126;
        const uint32_t want = nearBox ? 0xFF0000u : quad ? 0x0000FFu : farBox ? 0x00FF00u : 0u;
        const uint32_t got = FramePixel(frame, x, y);
        if (got != want && wrong++ < 4) ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Titles drawn first in a frame, before any scene object has set a depth function (a reset device
// tests with ALWAYS): two titles on one spot, the nearer one's box shows whichever is laid out last.
TEST_F(TitleBatchDrawTest, TitlesDrawnFirstInAFrameSortThemselvesByDepth) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeBatchScreenObject* batch = Screen()->GetDefaultTitleBatch();
  const GeColor red{1, 0, 0, 1}, green{0, 1, 0, 1}, black{0, 0, 0, 1};
  const int32_t firstId = batch->AddText("A", 0, red, red, black);
  const int32_t laterId = batch->AddText("A", 0, green, green, black);
  const struct {
    const char* name;
    float firstDepth, laterDepth;
    uint32_t want;
  } frames[] = {{"the later one farther", 1000.0f, 9000.0f, 0xFF0000u},
                {"the later one nearer", 9000.0f, 1000.0f, 0x00FF00u}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
    Renderer()->GetRenderState()->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    Screen()->ResetTitleBatches();
    batch->AddEntry(firstId, {100, 100}, f.firstDepth);
    batch->AddEntry(laterId, {100, 100}, f.laterDepth);
    Screen()->DrawTitleBatches();
    std::vector<uint8_t> frame;
    ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(frame));
    int wrong = 0;
    for (int y = 80; y < 110; ++y)
      for (int x = 90; x < 120; ++x) {
        const bool box = x >= 101 && x < 109 && y >= 88 && y < 100;
        const uint32_t want = box ? f.want : 0u;
        const uint32_t got = FramePixel(frame, x, y);
        if (got != want && wrong++ < 4) ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace fonttest
