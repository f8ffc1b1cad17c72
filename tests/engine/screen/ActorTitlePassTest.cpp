// The name plates' frame pass, the title batches' caller, over the default title batch (box BDF
// font as "PlayerHead"): the lines of a plate its visible actor marked stand over the projected
// head, line 0 lowest; other plates' lines leave the screen; changed lines are new texts; a plate
// that goes takes its texts; a side column's icon and text stand beside the lines on the frame.
#include <cctype>
#include <climits>
#include <cmath>
#include <functional>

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
    GeActorTitleMgr::Instance()->SetMiddleLayout(3, 4, 1, 0);
    actor = std::make_unique<actortest::TestActor>();
    actor->SetTopHeightState(150.0f, 150);
    actor->ShowTitle(true);
    actor->SetTitleText(0, "AA");
    actor->SetTitleTextStyle(0, "", 0xFFFF0000u, 0, 0xFF000000u);
    actor->SetTitleText(2, "A");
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


// ---- plates, their columns and the pass, over the box font (every text 11 wide a character, 1 high)

// An image of a known size that records where it was drawn.
class PlateImage final : public GeImage {
public:
  struct Drawn {
    GeRect dest;
    float depth;
  };
  PlateImage(float w, float h) : m_size{w, h} {}
  GeImageset* GetImageset() const override { return nullptr; }
  const char* GetName() const override { return "plate"; }
  GeSize GetSize() const override { return m_size; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
            const GeQuadTransform*) override {}
  void DrawEx(bool, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t h, int32_t v, float z,
              const GeSize&, const GeQuadTransform*) override {
    EXPECT_EQ(clip, (GeRect{0, 0, 2048, 2048}));
    EXPECT_EQ(colour, (GeColor{1, 1, 1, 1}));
    EXPECT_EQ(h, 3);
    EXPECT_EQ(v, 3);
    drawn.push_back({dest, z});
  }
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawCentreRotated(const GeRect&, float, int32_t, int32_t) override {}
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return GeRect{0, 0, 1, 1}; }
  NiTexturePtr GetTexture() override { return nullptr; }

  std::vector<Drawn> drawn;

private:
  GeSize m_size;
};

GeCountedPtr<PlateImage> MakeImage(float w, float h) { return GeCountedPtr<PlateImage>(new PlateImage(w, h)); }
GeCountedPtr<GeImage> AsImage(const GeCountedPtr<PlateImage>& image) { return GeCountedPtr<GeImage>(image.Get()); }

class PlateTest : public ActorTitlePassTest {
protected:
  // A plate of the manager's, with its owner.
  GeActorTitle& NewPlate() {
    actor = std::make_unique<actortest::TestActor>();
    actor->SetTopHeightState(150.0f, 150);
    actor->ShowTitle(true);
    return *Plate();
  }
  GeActorTitle* Plate() {
    GeActorTitleMgr::Entry* entry = GeActorTitleMgr::Instance()->FindTitle(LastId());
    return entry ? entry->plate.get() : nullptr;
  }
  static int32_t LastId() {
    int32_t last = 0;
    for (int32_t id = 2; id < 100000; ++id)
      if (GeActorTitleMgr::Instance()->FindTitle(id)) last = id;
    return last;
  }
  void Frame() {
    Screen()->ResetTitleBatches();
    actor->MarkTitleDrawn();
    GeActorTitleMgr::Instance()->DrawTitles();
  }
  // The position the batch holds for a cell's item (hidden: -1000).
  GePoint At(const ActorTitleTextCell& cell) {
    const GeTitleTextEntry* entry = cell.batch ? cell.batch->FindEntry(cell.itemId) : nullptr;
    return entry ? GePoint{entry->x, entry->y} : GePoint{-2000.0f, -2000.0f};
  }
};

TEST(PlateIdTest, TheFirstPlateOfTheProcessIsTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int32_t id = GeActorTitleMgr::Instance()->CreateTitle(nullptr);
        const int32_t next = GeActorTitleMgr::Instance()->CreateTitle(nullptr);
        GeActorTitleMgr::DestroyInstance();
        std::exit(id == 2 && next == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Calls on a fresh plate, then whether it is visible, its line texts and its height.
TEST_F(PlateTest, APlatesContentGivesItsVisibilityTextsAndHeight) {
  Start();
  const GeCountedPtr<PlateImage> image = MakeImage(16, 20), mark = MakeImage(8, 6), icon = MakeImage(16, 25);
  const struct {
    const char* name;
    std::function<void(GeActorTitle&)> calls;
    bool visible;
    std::vector<std::string> lines;
    float height;
  } cases[] = {
      {"shown, empty lines", [](GeActorTitle&) {}, false, {"", ""}, 14},
      {"an image alone", [&](GeActorTitle& p) { p.SetImage(0, AsImage(image)); }, true, {"", ""}, 34},
      {"line 0", [](GeActorTitle& p) { p.SetLineText(0, "AA"); }, true, {"AA", ""}, 15},
      {"line 0 then emptied", [](GeActorTitle& p) { p.SetLineText(0, "AA"), p.SetLineText(0, ""); }, false, {"", ""}, 14},
      {"not shown", [](GeActorTitle& p) { p.SetLineText(0, "AA"), p.SetShown(false); }, false, {"AA", ""}, 15},
      {"disabled", [](GeActorTitle& p) { p.SetLineText(0, "AA"), p.SetEnabled(false); }, false, {"AA", ""}, 15},
      {"beyond the lines", [](GeActorTitle& p) { p.SetLineText(2, "AA"), p.SetLineText(-1, "A"); }, false, {"", ""}, 14},
      {"two marks, one hidden",
       [&](GeActorTitle& p) {
         p.SetMark(0, AsImage(mark), GePoint{}, GeSize{}), p.SetMark(5, AsImage(mark), GePoint{}, GeSize{});
         p.HideMark(5);
       },
       false, {"", ""}, 20},
      {"a column without text adds nothing",
       [&](GeActorTitle& p) {
         p.GetLeftSide().ResizeIcons(2, 0), p.GetLeftSide().SetIcon(1, AsImage(icon)), p.SetImage(0, AsImage(image));
       },
       true, {"", ""}, 34},
      {"columns beside text add at most 10",
       [&](GeActorTitle& p) {
         p.SetLineText(0, "A"), p.GetLeftSide().ResizeIcons(2, 0), p.GetLeftSide().SetIcon(1, AsImage(icon));
         p.GetRightSide().ResizeIcons(2, 0), p.GetRightSide().SetIcon(1, AsImage(icon));
       },
       true, {"A", ""}, 25},
      {"a small column beside text",
       [&](GeActorTitle& p) {
         const GeCountedPtr<PlateImage> small = MakeImage(4, 3);
         p.SetLineText(0, "A"), p.GetLeftSide().ResizeIcons(2, 0), p.GetLeftSide().SetIcon(1, AsImage(small));
       },
       true, {"A", ""}, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeActorTitle& plate = NewPlate();
    c.calls(plate);
    EXPECT_EQ(plate.IsVisible(), c.visible);
    ASSERT_EQ(plate.GetLineCount(), int32_t(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(plate.GetLineText(int32_t(i)), c.lines[i]);
    EXPECT_EQ(plate.GetHeight(), c.height);
    EXPECT_EQ(actor->GetTitleHeight(), c.height);
  }
}

// The actor's slots: the default layout, the title line's brackets, the marks' sizes, the queries
// that make no plate, counts that only grow, and the plate gone with the actor's parts.
TEST_F(PlateTest, TheActorSlotsReachThePlate) {
  Start();
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  auto quiet = std::make_unique<actortest::TestActor>();
  EXPECT_FALSE(quiet->IsTitleShown());
  EXPECT_FALSE(quiet->GetTitleAnchorBone());
  EXPECT_EQ(titles->GetCount(), 0u) << "the queries make no plate";

  GeActorTitle& plate = NewPlate();
  EXPECT_EQ(plate.GetLineCount(), 2);
  EXPECT_EQ(plate.GetImageCount(), 1);
  EXPECT_EQ(plate.GetLeftSide().GetIconCount() + plate.GetLeftSide().GetTextCount() +
                plate.GetRightSide().GetIconCount() + plate.GetRightSide().GetTextCount(),
            0);
  const struct {
    int32_t line;
    const char* text;
    std::string stored;
  } texts[] = {{1, "Clan", "<Clan>"}, {0, "Clan", "Clan"}, {1, "", ""}, {1, nullptr, ""}, {1, "<", "<<>"}};
  for (const auto& t : texts) {
    actor->SetTitleText(t.line, t.text);
    EXPECT_EQ(plate.GetLineText(t.line), t.stored) << t.line << " " << (t.text ? t.text : "null");
  }

  // Marks: (0, 0) takes the image's size, (0.5, 2) stays; the plate ignores a null image and
  // indexes out of 0-5.
  const GeCountedPtr<PlateImage> mark = MakeImage(8, 6);
  EXPECT_TRUE(plate.SetMark(0, AsImage(mark), GePoint{1, 2}, GeSize{0, 0}));
  EXPECT_EQ(plate.GetMark(0).width, 8.0f);
  EXPECT_EQ(plate.GetMark(0).height, 6.0f);
  EXPECT_TRUE(plate.SetMark(1, AsImage(mark), GePoint{}, GeSize{0.5f, 2}));
  EXPECT_EQ(plate.GetMark(1).width, 0.5f);
  EXPECT_EQ(plate.GetMark(1).height, 2.0f);
  for (int32_t index : {-1, 6, INT32_MAX, INT32_MIN}) EXPECT_FALSE(plate.SetMark(index, AsImage(mark), GePoint{}, GeSize{}));
  EXPECT_FALSE(plate.SetMark(2, GeCountedPtr<GeImage>(), GePoint{}, GeSize{}));
  EXPECT_FALSE(actor->SetTitleMark(2, "No.Such", GePoint{}, GeSize{}));
  actor->HideTitleMarks();
  EXPECT_FALSE(plate.GetMark(0).shown || plate.GetMark(1).shown);

  // Four lines configured, then three: the plate keeps four.
  titles->SetMiddleLayout(4, 0, 1, 0);
  titles->Layout();
  EXPECT_EQ(plate.GetLineCount(), 4);
  titles->SetMiddleLayout(3, 0, 1, 0);
  titles->Layout();
  EXPECT_EQ(plate.GetLineCount(), 4);
  // Counts beyond the manager's arrays are refused.
  titles->SetMiddleLayout(GeActorTitleMgr::MAX_COUNT + 1, 0, 1, 0);
  titles->SetLeftIconLayout(INT32_MAX, 0);
  titles->SetLeftTextLayout(1 << 20);
  EXPECT_EQ(titles->GetLineCount(), 3);
  EXPECT_EQ(titles->GetLeftColumn().iconCount, 0);
  EXPECT_EQ(titles->GetLeftColumn().textCount, 0);

  // Hiding the actor disables the plate.
  actor->SetTitleText(0, "A");
  EXPECT_TRUE(plate.IsVisible());
  actor->SetVisible(false);
  EXPECT_FALSE(plate.IsVisible());
  actor->SetVisible(true);
  EXPECT_TRUE(plate.IsVisible());

  actor->ReleaseParts();
  EXPECT_EQ(titles->GetCount(), 0u);
  EXPECT_FALSE(actor->IsTitleShown());
}

// Long or broken texts are cut to whole characters; indexes of any value change nothing.
TEST_F(PlateTest, BadTextsAndIndexesAreHarmless) {
  Start();
  GeActorTitleMgr::Instance()->SetLeftIconLayout(2, 0);
  GeActorTitleMgr::Instance()->SetLeftTextLayout(1);
  GeActorTitle& plate = NewPlate();
  std::string gbk;
  for (int i = 0; i < 1000; ++i) gbk += "\xC4\xAB";
  actor->SetTitleText(0, ("A" + gbk).c_str());
  EXPECT_EQ(plate.GetLineText(0).size(), GeActorTitle::MAX_TEXT - 1) << "no half character";
  actor->SetTitleLeftText(0, std::string(5000, 'A').c_str());
  EXPECT_EQ(plate.GetLeftSide().GetText(0)->text.size(), GeActorTitle::MAX_TEXT);
  actor->SetTitleText(0, "\xC4");  // a lone lead byte
  Frame();
  actor->SetTitleText(0, "");
  for (int32_t index : {-1, 2, 6, INT32_MAX, INT32_MIN}) {
    actor->SetTitleText(index, "A");
    actor->SetTitleTextStyle(index, "Other", 0xFF00FF00u, 1, 0);
    actor->SetTitleImage(index, "Flag.Yellow");
    actor->SetTitleLeftText(index == 2 ? 7 : index, "A");
    actor->SetTitleRightText(index, "A");
    actor->SetTitleLeftTextPos(index == 2 ? 7 : index, 1, 1);
    actor->SetTitleLeftTextStyle(index == 2 ? 7 : index, "Other", 0, 0, 0);
    actor->SetTitleLeftIcon(index, "Flag.Yellow");
    actor->SetTitleRightIcon(index, "Flag.Yellow");
    actor->SetTitleLeftIconPos(index, 1, 1);
    actor->SetTitleRightIconPos(index, 1, 1);
    actor->HideTitleMark(index);
    GeActorTitleMgr::Instance()->SetLeftIconPos(index, 1, 1);
    GeActorTitleMgr::Instance()->SetRightTextPos(index, 1, 1);
  }
  EXPECT_EQ(plate.GetLineText(1), "");
  EXPECT_EQ(plate.GetImage(0), nullptr) << "unknown images draw nothing";
  actor->SetTitleImage(0, "No.Such");
  EXPECT_FALSE(plate.IsVisible());
  // An unknown font's text goes to that font's batch or the default one, never nowhere.
  actor->SetTitleText(0, "A");
  actor->SetTitleTextStyle(0, "No Such Font", 0xFFFFFFFFu, 0, 0);
  ASSERT_NE(plate.GetLine(0)->batch, nullptr);
  EXPECT_NE(plate.GetLine(0)->itemId, 0);
}

// Where the head projects: no top, depth 1.0 exactly, just beyond it, behind the camera.
TEST_F(PlateTest, OnlyAHeadInViewPlacesThePlate) {
  Start();
  GeActorTitle& plate = NewPlate();
  actor->SetTitleText(0, "A");
  const struct {
    const char* name;
    int32_t top;
    float depth;
    bool projects;
    bool switchOn;
    bool onScreen;
    float storedDepth;
  } cases[] = {{"in view", 150, 0.5f, true, true, true, 5000},
               {"depth 1.0", 150, 1.0f, true, true, true, 10000},
               {"depth 0", 150, 0.0f, true, true, true, 0},
               {"depth 1.0001", 150, 1.0001f, true, true, false, 0},
               {"negative depth", 150, -0.01f, true, true, false, 0},
               {"not a number", 150, std::nanf(""), true, true, false, 0},
               {"top height 0", 0, 0.5f, true, true, false, 0},
               {"behind the camera", 150, 0.5f, false, true, false, 0},
               {"plates switched off", 150, 0.5f, true, false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actor->SetTopHeightState(float(c.top), c.top);
    g_depth = c.depth;
    g_projects = c.projects;
    GeActorTitleMgr::SetTitlesVisible(c.switchOn);
    Frame();
    EXPECT_EQ(plate.IsOnScreen(), c.onScreen);
    const GePoint at = At(*plate.GetLine(0));
    if (c.onScreen) {
      EXPECT_EQ(plate.GetDepth(), c.storedDepth);
      EXPECT_EQ(at.y, 249.0f);
    } else {
      EXPECT_EQ(at.x, -1000.0f);
      EXPECT_EQ(at.y, -1000.0f);
    }
  }
  GeActorTitleMgr::SetTitlesVisible(true);
}

// The side columns: when they show, their height, offset and origin, and their texts' items.
TEST_F(PlateTest, SideColumnsLayOutAndPlaceTheirParts) {
  Start();
  MemoryFileSource::Mounted()->Put("UI\\Config\\Font\\Other.fcf", "Type = PieceType\nFilename = box.bdf\nSize = 16\n");
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  titles->SetMiddleLayout(2, 13, 1, 4);
  const GeCountedPtr<PlateImage> first = MakeImage(10, 10), second = MakeImage(16, 20);
  // Icon count 1, or an empty icon 1: no height, no icons drawn, no texts placed.
  for (int32_t icons : {1, 2}) {
    SCOPED_TRACE(icons);
    titles->SetLeftIconLayout(icons, 0);
    titles->SetLeftTextLayout(1);
    GeActorTitle& plate = NewPlate();
    auto& left = plate.GetLeftSide();
    plate.SetLineText(0, "A");
    left.SetIcon(0, AsImage(first));
    left.SetText(0, "A");
    EXPECT_FALSE(left.IsActive());
    EXPECT_EQ(left.GetHeight(), 0.0f);
    first->drawn.clear();
    Frame();
    EXPECT_TRUE(first->drawn.empty());
    EXPECT_EQ(At(*left.GetText(0)).x, -1000.0f);
  }

  // Icon 1 at y 5, 20 high, beside a block 15 high (two lines 13 apart): height 25, offset 5, the
  // plate 10 up. The left column's width is its icons' reach (2 + 16), the right one's 0.
  titles->SetLeftIconLayout(2, 0);
  titles->SetRightIconLayout(2, 0);
  titles->SetRightTextLayout(1);
  titles->SetLeftIconPos(1, 2, 5);
  titles->SetRightIconPos(1, 3, 5);
  titles->SetRightTextPos(0, 20, 4);
  GeActorTitle& plate = NewPlate();
  plate.SetLineText(0, "A");
  plate.SetLineText(1, "AA");
  ASSERT_EQ(plate.GetTextBlockHeight(), 15.0f);
  auto& left = plate.GetLeftSide();
  auto& right = plate.GetRightSide();
  EXPECT_TRUE(left.SetIcon(1, AsImage(second)));
  EXPECT_FALSE(left.SetIcon(1, AsImage(second))) << "same image";
  EXPECT_TRUE(right.SetIcon(1, AsImage(second)));
  EXPECT_TRUE(right.SetText(0, "AAA"));
  EXPECT_EQ(left.GetHeight(), 25.0f);
  EXPECT_EQ(left.GetVerticalOffset(), 5.0f);
  EXPECT_EQ(plate.GetShift(), -10.0f);
  EXPECT_EQ(left.GetWidth(), 18.0f);
  EXPECT_EQ(right.GetWidth(), 0.0f);
  second->drawn.clear();
  Frame();
  // Head at (320, 250), lifted to 240; the widest line 22: edges 309 and 331, gap 4.
  ASSERT_EQ(second->drawn.size(), 2u);
  const float oy = 240.0f + 5.0f, iy = oy - 14.0f;
  EXPECT_EQ(second->drawn[0].dest, (GeRect{309 - 18 - 4 + 2, iy - 20 - 5, 16, 20}));
  EXPECT_EQ(second->drawn[1].dest, (GeRect{331 - 0 - 4 + 3, iy - 20 - 5, 16, 20}));
  EXPECT_EQ(second->drawn[0].depth, 5000.1f);
  const ActorTitleSideTextCell& text = *right.GetText(0);
  EXPECT_EQ(At(text).x, std::floor(331 - 4 + 20 - 33 * 0.5f + 0.1f));
  EXPECT_EQ(At(text).y, std::floor(oy - 4 - 0.5f + 0.1f));

  // The same text changes nothing; a new font moves the item into that font's batch; an empty
  // text leaves the screen once and then has no item.
  const int32_t item = text.itemId;
  EXPECT_FALSE(right.SetText(0, "AAA"));
  EXPECT_EQ(text.itemId, item);
  GeBatchScreenObject* other = Screen()->GetTitleTextBatch("Other");
  EXPECT_FALSE(right.SetTextStyle(0, nullptr, 0xFFFFFFFFu, 0, 0xFF00FF00u)) << "the defaults already";
  EXPECT_TRUE(right.SetTextStyle(0, "Other", 0xFFFFFFFFu, 0, 0xFF00FF00u));
  EXPECT_EQ(text.batch, other);
  EXPECT_EQ(Batch()->FindEntry(item) ? Batch()->FindEntry(item)->text : u"", u"") << "left the default batch";
  ASSERT_NE(other->FindEntry(text.itemId), nullptr);
  const int32_t updates = other->GetUpdateCount();
  EXPECT_TRUE(right.SetText(0, ""));
  EXPECT_EQ(other->GetUpdateCount(), updates + 1);
  EXPECT_EQ(text.itemId, 0);
  EXPECT_TRUE(other->GetEntries().empty());
  EXPECT_FALSE(right.SetText(0, ""));
}

// A plate whose actor goes: the parts' release takes the plate first, and the next passes touch
// nothing of the actor (AddressSanitizer watches).
TEST_F(PlateTest, AGoneActorsPlateGoesFirst) {
  Start();
  NewPlate();
  actor->SetTitleText(0, "A");
  Frame();
  actor->MarkTitleDrawn();
  const int32_t id = LastId();
  actor.reset();
  EXPECT_EQ(GeActorTitleMgr::Instance()->FindTitle(id), nullptr);
  GeActorTitleMgr::Instance()->DrawTitles();
  GeActorTitleMgr::Instance()->Layout();
  EXPECT_TRUE(Batch()->GetEntries().empty());
}


// A solid w x h image "name" of its own imageset over "ui\\<name>.tga".
void PutSolidImage(const std::string& name, int w, int h, uint32_t argb) {
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  std::string texture = "ui\\" + name + ".tga";
  for (char& c : texture) c = char(std::tolower(static_cast<unsigned char>(c)));
  files.Put("UI\\Config\\Imageset\\" + name + ".fcf", "TextureFilename = " + texture + "\nImage Solid\n{\nWidth = " +
                                                          std::to_string(w) + "\nHeight = " + std::to_string(h) + "\n}\n");
  imagewriter::TgaFile tga;
  tga.width = uint16_t(w), tga.height = uint16_t(h);
  tga.pixelDepth = 32;
  tga.topDown = true;
  tga.descriptorOther = 8;
  for (int i = 0; i < w * h; ++i)
    tga.pixels.insert(tga.pixels.end(), {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)});
  files.Put("UI\\Imageset\\" + texture, imagewriter::WriteTga(tga));
}

// Two plates built through the actor slots, 300 px apart: each a red name, a green title in
// brackets, a blue mark and the yellow flag as its left column's icon. The test works out where
// each part lands and finds its colour there on the OpenGL frame.
TEST_F(ActorTitleSideDrawTest, TwoFullPlatesDrawWhereTheirLayoutPutsThem) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  PutFlagImageset();
  constexpr uint32_t kMark = 0xFF2040E0u;
  PutSolidImage("Mark", 12, 10, kMark);
  MemoryFileSource::Mounted()->Put("Data\\Config\\ImagesetInfo.fcf",
                                   "T\n{\nName = ui\\flag.tga\nW = 16\nH = 16\n}\nT\n{\nName = ui\\mark.tga\nW = 12\nH = 10\n}\n");
  ASSERT_TRUE(Screen()->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  titles->SetMiddleLayout(2, 4, 1, 4);
  titles->SetLeftIconLayout(2, 0);
  titles->SetLeftIconPos(1, -30.0f, 0.0f);
  std::unique_ptr<actortest::TestActor> actors[2];
  const float heads[2] = {-150.0f, 150.0f};
  for (int i = 0; i < 2; ++i) {
    actors[i] = std::make_unique<actortest::TestActor>();
    actors[i]->SetPosition(GePoint3{heads[i], 0.0f, 0.0f});
    actors[i]->SetTopHeightState(150.0f, 150);
    actors[i]->ShowTitle(true);
    actors[i]->SetTitleTextStyle(0, "", 0xFFFF0000u, 0, 0xFF000000u);
    actors[i]->SetTitleTextStyle(1, "", 0xFF00FF00u, 0, 0xFF000000u);
    actors[i]->SetTitleText(0, "A");
    actors[i]->SetTitleText(1, "A");
    ASSERT_TRUE(actors[i]->SetTitleMark(0, "Mark.Solid", GePoint{}, GeSize{}));
    actors[i]->SetTitleLeftIcon(1, "Flag.Yellow");
  }
  std::vector<uint8_t> shot;
  ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
  Screen()->ResetTitleBatches();
  for (auto& a : actors) a->MarkTitleDrawn();
  titles->DrawTitles();
  ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(shot));

  GeBatchScreenObject* batch = Screen()->GetDefaultTitleBatch();
  const GeSize one = batch->MeasureText("A"), three = batch->MeasureText("<A>");
  const auto near = [&](int x, int y, uint32_t colour) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (FramePixel(shot, x + dx, y + dy) == (colour & 0xFFFFFFu)) return true;
    return false;
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Head at (sx, 250); the 16-high column over a block of two lines 4 apart lifts it.
    const float sx = 320.0f + heads[i];
    const float block = one.h + 4.0f + three.h;
    const float sy = 250.0f - (16.0f - block);
    const float nameY = sy - one.h, titleY = nameY - 4.0f - three.h;
    const int nameX = int(std::floor(sx - one.w * 0.5f + 0.1f)), titleX = int(std::floor(sx - three.w * 0.5f + 0.1f));
    // Glyph boxes 8 x 12, one right of the pen, above the baseline: the name's "A", the title's "A".
    EXPECT_TRUE(near(nameX + 1 + 4, int(std::floor(nameY + 0.1f)) - 6, 0xFF0000u));
    EXPECT_TRUE(near(titleX + int(three.w / 3) + 1 + 4, int(std::floor(titleY + 0.1f)) - 6, 0x00FF00u));
    // The mark stands 14 above the block, centred.
    const float markTop = sy - block - 14.0f - 10.0f;
    EXPECT_TRUE(near(int(sx), int(markTop) + 5, kMark));
    EXPECT_FALSE(near(int(sx), int(markTop) - 4, kMark));
    // The flag: left edge of the widest line, less the gap, 30 to the left; 14 over the column's
    // middle.
    const float ox = std::floor(sx - three.w * 0.5f + 0.5f) - 4.0f;
    const float oy = sy + (16.0f - block) * 0.5f;
    EXPECT_TRUE(near(int(ox - 30.0f) + 8, int(oy - 14.0f - 16.0f) + 8, kFlag));
    EXPECT_FALSE(near(int(ox - 30.0f) + 8, int(oy - 14.0f - 16.0f) - 5, kFlag));
  }
  for (auto& a : actors) a.reset();
}

}  // namespace titlepass
