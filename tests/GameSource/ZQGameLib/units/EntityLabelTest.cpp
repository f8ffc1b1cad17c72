// Ground-item labels in a real goods caption window: ALT shows every label and its release hides
// them in the same frame; a hover caption follows its loot until the label moved 12 pixels away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeGoodsCaption.h"

namespace entitylabeltest {

using namespace uitest;

// Checks when ground-item labels and the hover caption appear, driving the global entity manager
// against a real caption window. The fixture stands in for the keyboard and the scene: AltReader
// answers from g_altDown, and PlacedLoot carries a label position that the test sets. A test
// changes one of these inputs, calls the manager, then reads the result back from the window. The
// manager outlives each test, so SetUp hands it the window, key reader and hooks and TearDown
// takes them away again.
bool g_altDown = false;
AxObjectManager* g_objects = nullptr;
bool AltReader(int key) { return key == AxEntityMng::kAltKey && g_altDown; }

// Loot owned by the test whose label sits where the test puts it (no scene projects it).
class PlacedLoot : public Trophy {
public:
  PlacedLoot(uint64_t id, const char* name, GePoint label) {
    SetId(id);
    SetName(name);
    m_label = label;
    m_labelColour = GeColor{1.0f, 0.5f, 0.0f, 1.0f};
  }
  void MoveLabel(GePoint to) { m_label = to; }
};

class EntityLabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
    images = new FakeImageset("Cap");
    screen->RegisterImageset(images);
    // Each number gets an image in the fake set and a global resource name pointing at it, such as
    // 16 to "Cap.i16". This comes before the caption window is created, and TearDown blanks the
    // same six names.
    for (int i : {16, 17, 18, 19, 20, 30}) {
      const std::string name = "i" + std::to_string(i);
      images->Add(name.c_str());
      SetUIGlobeResName(i, ("Cap." + name).c_str());
    }
    GeGoodsCaption::ResetTileMargins();
    caption = static_cast<GeGoodsCaption*>(s.Add("__caption__", nullptr, GeRect{}, "GeGoodsCaption"));
    caption->SetFont(&font);
    g_altDown = false;
    g_objects = &objects;
    UnitWorldHooks world;
    world.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(world);
    GetEntityMng()->SetCaptionWindow(caption);
    GetEntityMng()->SetKeyReader(&AltReader);
    GetEntityMng()->SetUseAltKey(true);
  }
  void TearDown() override {
    // Cleared first, while the loot in owned and the caption window still exist, because the
    // manager works with raw pointers to both.
    GetEntityMng()->Clear();
    GetEntityMng()->SetCaptionWindow(nullptr);
    GetEntityMng()->SetKeyReader(nullptr);
    SetUnitWorldHooks(UnitWorldHooks());
    g_objects = nullptr;
    for (int i : {16, 17, 18, 19, 20, 30}) SetUIGlobeResName(i, "");
    GeGoodsCaption::ResetTileMargins();
  }
  // Loot in the manager with its label; the fixture keeps it past the manager's clearing.
  PlacedLoot& Add(uint64_t id, const char* name, GePoint label) {
    // The vector holds pointers, so a reference returned earlier stays valid when a later Add
    // makes the vector grow.
    owned.push_back(std::make_unique<PlacedLoot>(id, name, label));
    PlacedLoot& loot = *owned.back();
    EXPECT_FALSE(GetEntityMng()->Add(&loot)) << "no actor, no scene";
    GetEntityMng()->UpdateLabel(&loot);
    return loot;
  }
  std::vector<uint64_t> Shown() {
    std::vector<uint64_t> ids;
    // An empty result means a hidden window or a window without labels; labels kept in a hidden
    // window do not count as shown.
    if (!caption->IsVisible(false)) return ids;
    for (int32_t i = 0; i < caption->GetLabelCount(); ++i) ids.push_back(caption->GetLabel(i).id);
    return ids;
  }

  struct EngineMemory {
    EngineMemory() { StartEngineMemory(); }
  } memory;
  // Declared before s because members are destroyed in reverse order: the widgets in s go first,
  // then the screen module, and the engine memory last.
  struct ScreenAfterwards {
    ~ScreenAfterwards() { GeScreenModuleImpl::DestroyInstance(); }
  } screenAfterwards;
  UIInputScope s;
  AxObjectManager objects;
  RecordingFont font;
  FakeImageset* images = nullptr;
  GeGoodsCaption* caption = nullptr;
  std::vector<std::unique_ptr<PlacedLoot>> owned;
};

TEST_F(EntityLabelTest, AltShowsEveryLabelAndItsReleaseHidesThemInThatFrame) {
  PlacedLoot& a = Add(31, "abc", GePoint{200.0f, 300.0f});
  Add(32, "de", GePoint{600.0f, 300.0f});
  AxEntityMng* labels = GetEntityMng();
  labels->Update(0.02f);
  EXPECT_TRUE(Shown().empty()) << "ALT not pressed: no labels";
  // Twice: a second press after a release shows them again.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    g_altDown = true;
    labels->OnAltPressed();
    EXPECT_TRUE(labels->AreLabelsShown());
    EXPECT_EQ(Shown(), (std::vector<uint64_t>{31, 32}));
    // With ALT still down, a frame must leave both labels in place; the next Update sees the key
    // up and hides them without a separate release call.
    labels->Update(0.02f);
    EXPECT_EQ(Shown(), (std::vector<uint64_t>{31, 32})) << "held: kept current";
    g_altDown = false;
    labels->Update(0.02f);
    EXPECT_FALSE(labels->AreLabelsShown());
    EXPECT_TRUE(Shown().empty()) << "released: hidden in that frame";
  }
  // With the option off the labels show without ALT.
  labels->SetUseAltKey(false);
  labels->UpdateLabel(&a);
  labels->Update(0.02f);
  // The test opens the window itself here, since Shown reports nothing while it is hidden.
  caption->SetVisible(true);
  EXPECT_EQ(Shown(), (std::vector<uint64_t>{31, 32}));
  labels->SetUseAltKey(true);
  EXPECT_TRUE(Shown().empty()) << "switching the option on hides them at once";
}

TEST_F(EntityLabelTest, TheHoverCaptionFollowsItsLootUntilTwelvePixels) {
  // The limit is a straight-line distance, and exactly 12 already closes. The diagonals prove it:
  // (6.6, 8.8) is sqrt(43.56 + 77.44) = 11 and stays open although its parts add up to 15.4, while
  // (8.5, 8.5) is about 12.02 and closes although neither part reaches 12.
  const struct {
    float dx, dy;
    bool open;
  } kCases[] = {{11.0f, 0.0f, true}, {0.0f, -11.0f, true}, {6.6f, 8.8f, true},  // 11 px
                {12.0f, 0.0f, false}, {0.0f, 12.0f, false}, {8.5f, 8.5f, false}};  // 12 px
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    PlacedLoot& loot = Add(40, "abc", GePoint{400.0f, 300.0f});
    GetEntityMng()->OnHover(&loot);
    ASSERT_TRUE(caption->IsTipVisible());
    EXPECT_EQ(GetEntityMng()->GetHoverId(), 40u);
    // Taken before the label moves, so the later check compares offsets and does not depend on
    // where the window chose to open the tip.
    const GeRect opened = caption->GetTipRect();
    loot.MoveLabel(GePoint{400.0f + c.dx, 300.0f + c.dy});
    GetEntityMng()->Update(0.02f);
    EXPECT_EQ(caption->IsTipVisible(), c.open);
    EXPECT_EQ(GetEntityMng()->GetHoverId(), c.open ? 40u : 0u);
    if (c.open) {
      EXPECT_FLOAT_EQ(caption->GetTipRect().x, opened.x + c.dx) << "moved with the loot";
      EXPECT_FLOAT_EQ(caption->GetTipRect().y, opened.y + c.dy);
    }
    // Frees id 40 for the next case, which adds new loot under the same id, and checks that an
    // open caption closes with its loot.
    GetEntityMng()->RemoveById(40);
    EXPECT_FALSE(caption->IsTipVisible()) << "its caption leaves with it";
  }
  // While ALT shows the labels a hover only highlights the label.
  PlacedLoot& loot = Add(41, "abc", GePoint{400.0f, 300.0f});
  g_altDown = true;
  GetEntityMng()->OnAltPressed();
  // The same call now sets the window's hover id and opens no tip; hovering nothing sets that id
  // back to 0.
  GetEntityMng()->OnHover(&loot);
  EXPECT_FALSE(caption->IsTipVisible());
  EXPECT_EQ(caption->GetHoverId(), 41u);
  GetEntityMng()->OnHover(nullptr);
  EXPECT_EQ(caption->GetHoverId(), 0u);
}

}  // namespace entitylabeltest
