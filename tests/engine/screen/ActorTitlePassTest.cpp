// The name plates' frame pass, the title batches' caller, over the default title batch (box BDF
// font as "PlayerHead"): the lines of a plate its visible actor marked stand over the projected
// head, line 0 lowest; other plates' lines leave the screen; changed lines are new texts; a plate
// that goes takes its texts; a side column's icon and text stand beside the lines on the frame.
#include <cmath>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "tests/engine/screen/ScreenFontFixture.h"
#include "tests/support/ActorTestSupport.h"
#include "tools/image/ImageWriters.h"

namespace titlepass {

namespace pt = platform::test;

float g_depth = 0.5f;
bool g_projects = true;

// The head point (x, y, z) lands at (320 + x, 400 - z) at the test's depth.
bool ProjectForTest(const GePoint3& p, float& x, float& y, float& depth) {
  x = 320.0f + p.x;
  y = 400.0f - p.z;
  depth = g_depth;
  return g_projects;
}

class ActorTitlePassTest : public fonttest::FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    count_ = TotalActorCount;
    MemoryFileSource::Mounted()->Put("UI\\Config\\Font\\PlayerHead.fcf",
                                     "Type = PieceType\nFilename = box.bdf\nSize = 16\n");
    saved_ = GetEntitySceneHooks();
    GeEntitySceneHooks hooks = saved_;
    hooks.projectToScreenDepth = &ProjectForTest;
    SetEntitySceneHooks(hooks);
    g_depth = 0.5f;
    g_projects = true;
  }
  void TearDown() override {
    actor.reset();
    GeActorTitleMgr::DestroyInstance();
    SetEntitySceneHooks(saved_);
    TotalActorCount = count_;
    FontTest::TearDown();
  }
  GeBatchScreenObject* Batch() { return Screen()->GetDefaultTitleBatch(); }
  // The batch entry of a text, or null.
  const GeTitleTextEntry* EntryOf(const std::u16string& text) {
    for (const auto& [id, entry] : Batch()->GetEntries())
      if (entry.text == text) return &entry;
    return nullptr;
  }
  // An actor 150 high with a shown plate: line 0 "AA" red, line 2 "A".
  void MakeActor() {
    actor = std::make_unique<actortest::TestActor>();
    actor->SetTopHeightState(150.0f, 150);
    actor->ShowTitle(true);
    actor->SetTitleText(0, "AA");
    actor->SetTitleTextStyle(0, "", 0xFFFF0000u, 0, 0xFF000000u);
    actor->SetTitleText(2, "A");
    GeActorTitleMgr::Instance()->SetMiddleLayout(3, 4, 1, 0);
  }
  void Frame(bool marked) {
    Screen()->ResetTitleBatches();
    if (marked) actor->MarkTitleDrawn();
    GeActorTitleMgr::Instance()->DrawTitles();
  }

  std::unique_ptr<actortest::TestActor> actor;
  GeEntitySceneHooks saved_;
  int32_t count_ = 0;
};

TEST_F(ActorTitlePassTest, MarkedPlatesStandTheirLinesOverTheHeadAndTheRestLeaveTheScreen) {
  Start();
  MakeActor();
  Frame(true);
  ASSERT_EQ(Batch()->GetEntries().size(), 2u);
  // Head at (320, 250), depth 5000; box text 1 high: line 0 "AA" (22 wide) at y 249, line 2
  // ("A", 11 wide) 4 and 1 above it.
  const struct {
    std::u16string text;
    float x, y;
  } lines[] = {{u"AA", 309, 249}, {u"A", 314, 244}};
  for (const auto& l : lines) {
    const GeTitleTextEntry* entry = EntryOf(l.text);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x, l.x);
    EXPECT_EQ(entry->y, l.y);
    EXPECT_EQ(entry->depth, 5000.0f);
  }
  EXPECT_EQ(EntryOf(u"AA")->topColour, (GeColor{1, 0, 0, 1}));

  // Not marked this frame, hidden, too deep, without a top, or a head the camera does not see
  // (behind it or outside its view, where the projection still wrote a point on the screen): off
  // the screen at depth -1.
  const struct {
    const char* name;
    bool marked, shown;
    float depth;
    int32_t top;
    bool projects;
  } hidden[] = {{"unmarked", false, true, 0.5f, 150, true},
                {"hidden plate", true, false, 0.5f, 150, true},
                {"beyond the depth range", true, true, 1.5f, 150, true},
                {"no top", true, true, 0.5f, 0, true},
                {"out of the camera's view", true, true, 0.5f, 150, false}};
  for (const auto& h : hidden) {
    SCOPED_TRACE(h.name);
    Frame(true);  // back over the head
    ASSERT_EQ(EntryOf(u"AA")->x, 309.0f);
    actor->ShowTitle(h.shown);
    actor->SetTopHeightState(float(h.top), h.top);
    g_depth = h.depth;
    g_projects = h.projects;
    Frame(h.marked);
    for (const auto& l : lines) {
      EXPECT_EQ(EntryOf(l.text)->x, -1000.0f);
      EXPECT_EQ(EntryOf(l.text)->y, -1000.0f);
      EXPECT_EQ(EntryOf(l.text)->depth, -1.0f);
    }
    actor->ShowTitle(true);
    actor->SetTopHeightState(150.0f, 150);
    g_depth = 0.5f;
    g_projects = true;
  }
}

TEST_F(ActorTitlePassTest, ChangedLinesAreNewTextsAndAGonePlateTakesItsTexts) {
  Start();
  MakeActor();
  Frame(true);
  const int32_t before = EntryOf(u"A") ? Batch()->GetLastId() : -1;
  ASSERT_EQ(before, 2);
  // A new text, a new style, an emptied line.
  actor->SetTitleText(0, "AAA");
  Frame(true);
  EXPECT_EQ(EntryOf(u"AA"), nullptr);
  ASSERT_NE(EntryOf(u"AAA"), nullptr);
  EXPECT_EQ(EntryOf(u"AAA")->x, 303.0f);  // floor(320 - 16.5 + 0.1)
  actor->SetTitleTextStyle(2, "", 0xFF00FF00u, 1, 0xFF000000u);
  Frame(true);
  ASSERT_NE(EntryOf(u"A"), nullptr);
  EXPECT_EQ(EntryOf(u"A")->effect, 1);
  EXPECT_EQ(EntryOf(u"A")->topColour, (GeColor{0, 1, 0, 1}));
  actor->SetTitleText(2, "");
  Frame(true);
  EXPECT_EQ(EntryOf(u"A"), nullptr);
  EXPECT_EQ(Batch()->GetEntries().size(), 1u);
  // Unchanged lines keep their entries frame after frame.
  const int32_t kept = Batch()->GetEntries().begin()->first;
  Frame(true);
  Frame(true);
  EXPECT_EQ(Batch()->GetEntries().begin()->first, kept);
  EXPECT_EQ(Batch()->GetLastId(), before) << "ids came back";
  actor.reset();
  EXPECT_TRUE(Batch()->GetEntries().empty());
}

// A solid 16 x 16 icon "Flag.Yellow" of the imageset over "ui\\flag.tga".
constexpr uint32_t kFlag = 0xFFD2B43Cu;

void PutFlagImageset() {
  static const char kFolders[] = "Imageset = UI\\Imageset\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\flag.tga\nW = 16\nH = 16\n}\n");
  files.Put("UI\\Config\\Imageset\\Flag.fcf",
            "TextureFilename = ui\\flag.tga\nImage Yellow\n{\nWidth = 16\nHeight = 16\n}\n");
  imagewriter::TgaFile tga;
  tga.width = tga.height = 16;
  tga.pixelDepth = 32;
  tga.topDown = true;
  tga.descriptorOther = 8;
  for (int i = 0; i < 16 * 16; ++i)
    tga.pixels.insert(tga.pixels.end(), {uint8_t(kFlag), uint8_t(kFlag >> 8), uint8_t(kFlag >> 16), uint8_t(kFlag >> 24)});
  files.Put("UI\\Imageset\\ui\\flag.tga", imagewriter::WriteTga(tga));
}

class ActorTitleSideDrawTest : public fonttest::FontDrawTest {
protected:
  void SetUp() override {
    FontDrawTest::SetUp();
    MemoryFileSource::Mounted()->Put("UI\\Config\\Font\\PlayerHead.fcf",
                                     "Type = PieceType\nFilename = box.bdf\nSize = 16\n");
    saved_ = GetEntitySceneHooks();
    GeEntitySceneHooks hooks = saved_;
    hooks.projectToScreenDepth = &ProjectForTest;
    SetEntitySceneHooks(hooks);
    g_depth = 0.5f;
    g_projects = true;
  }
  void TearDown() override {
    actor.reset();
    GeActorTitleMgr::DestroyInstance();
    SetEntitySceneHooks(saved_);
    FontDrawTest::TearDown();
  }
  std::unique_ptr<actortest::TestActor> actor;
  GeEntitySceneHooks saved_;
};

// A plate with a red line "A" and, on its left column (two icons, one text, side gap 4), the
// yellow flag as the second icon 30 left of the column's origin and a green "A" 50 left of it:
// the line stands over the head lifted by the column's excess height, the flag fills its 16 x 16
// square at the place the column's layout gives and the green text's box stands at its entry;
// the flag taken away, the column no longer shows and its text leaves the screen.
TEST_F(ActorTitleSideDrawTest, TheLeftColumnsIconAndTextStandBesideTheLines) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  PutFlagImageset();
  ASSERT_TRUE(Screen()->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  titles->SetMiddleLayout(3, 4, 1, 4);
  titles->SetLeftIconLayout(2, 0);
  titles->SetLeftTextLayout(1);
  titles->Layout();
  actor = std::make_unique<actortest::TestActor>();
  actor->SetTopHeightState(150.0f, 150);
  actor->ShowTitle(true);
  actor->SetTitleText(0, "A");
  actor->SetTitleTextStyle(0, "", 0xFFFF0000u, 0, 0xFF000000u);
  actor->SetTitleLeftTextStyle(0, "", 0xFF00FF00u, 0, 0xFF000000u);
  actor->SetTitleLeftText(0, "A");
  actor->SetTitleLeftTextPos(0, -50.0f, 0.0f);
  actor->SetTitleLeftIconPos(1, -30.0f, 0.0f);
  actor->SetTitleLeftIcon(1, "Flag.Yellow");

  GeBatchScreenObject* batch = Screen()->GetDefaultTitleBatch();
  const GeSize a = batch->MeasureText("A");
  // Head at (320, 250); the column 16 high over a block one line high lifts the line by the
  // difference and sits (16 - block) / 2 below the lifted head.
  const float block = a.h, lift = 16.0f - block;
  const float lineY = 250.0f - lift - a.h;
  const float ox = std::floor(320.0f - a.w * 0.5f + 0.5f) - 0.0f - 4.0f;  // width 0 (icon left of 0), gap 4
  const float oy = 250.0f - lift + (16.0f - block) * 0.5f;
  const int iconX = int(ox - 30.0f), iconY = int(oy - 14.0f - 16.0f);
  const float textX = ox - 50.0f - a.w * 0.5f, textY = oy - a.h * 0.5f;

  const auto frame = [&](std::vector<uint8_t>& bgra) {
    ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
    Screen()->ResetTitleBatches();
    actor->MarkTitleDrawn();
    titles->DrawTitles();
    ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(bgra));
  };
  std::vector<uint8_t> shot;
  ASSERT_NO_FATAL_FAILURE(frame(shot));
  const auto entryAt = [&](uint32_t colour) -> const GeTitleTextEntry* {
    for (const auto& [id, entry] : batch->GetEntries())
      if (entry.topColour == GeColorHelper::FromArgb(colour)) return &entry;
    return nullptr;
  };
  const GeTitleTextEntry* line = entryAt(0xFFFF0000u);
  const GeTitleTextEntry* side = entryAt(0xFF00FF00u);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(line->y, lineY);
  EXPECT_EQ(side->x, std::floor(textX + 0.1f));  // the batch snaps its entries
  EXPECT_EQ(side->y, std::floor(textY + 0.1f));
  EXPECT_EQ(side->depth, 5000.0f);

  // The flag's square, one pixel in from its edges, and nothing of it one pixel outside.
  const uint32_t flag = kFlag & 0xFFFFFFu;
  int wrong = 0;
  for (int y = iconY - 1; y <= iconY + 16; ++y)
    for (int x = iconX - 1; x <= iconX + 16; ++x) {
      const bool inside = x >= iconX && x < iconX + 16 && y >= iconY && y < iconY + 16;
      const bool edge = x == iconX || x == iconX + 15 || y == iconY || y == iconY + 15;
      if (edge && inside) continue;
      const bool isFlag = FramePixel(shot, x, y) == flag;
      if (isFlag != inside && wrong++ < 4)
        ADD_FAILURE() << x << "," << y << ": " << std::hex << FramePixel(shot, x, y) << (inside ? " wants the flag" : "");
    }
  EXPECT_EQ(wrong, 0) << "flag at " << iconX << "," << iconY;
  // The green "A" box (8 x 12, one right of the pen, above the baseline).
  const int gx = int(std::lround(side->x)) + 1, gy = int(std::lround(side->y)) - 12;
  EXPECT_EQ(FramePixel(shot, gx + 4, gy + 6), 0x00FF00u) << gx << "," << gy;

  // Without the second icon the column does not show.
  actor->SetTitleLeftIcon(1, "");
  ASSERT_NO_FATAL_FAILURE(frame(shot));
  EXPECT_EQ(entryAt(0xFF00FF00u)->x, -1000.0f);
  EXPECT_NE(FramePixel(shot, iconX + 8, iconY + 8), flag);
  EXPECT_NE(FramePixel(shot, gx + 4, gy + 6), 0x00FF00u);
  EXPECT_EQ(entryAt(0xFFFF0000u)->y, 249.0f) << "the line no longer lifted";
}

}  // namespace titlepass
