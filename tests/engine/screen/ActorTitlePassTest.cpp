// The name plates' frame pass, the title batches' caller, over the default title batch (box BDF
// font as "PlayerHead"): the lines of a plate its visible actor marked stand over the projected
// head, line 0 lowest; other plates' lines leave the screen; changed lines are new texts; a plate
// that goes takes its texts.
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "tests/engine/screen/ScreenFontFixture.h"
#include "tests/support/ActorTestSupport.h"

namespace titlepass {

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

}  // namespace titlepass
