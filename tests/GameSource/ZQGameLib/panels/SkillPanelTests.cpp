// The skill panel: loading and saving its bar with the settings block; over the sample layout
// "winSkillPanel.fcf" in the panel harness, its windows (each missing one named once), the drop
// rules, the lock, the upper rows' fades, the new-spell strip and the cast bar.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIIntonateBar.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/screen/GeScreenModule.h"
#include "lauxlib.h"
#include "net/proto/UisetActorLayout.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/SkillLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeProgress.h"

namespace {

namespace layout = uiset_actor_layout;

class SkillPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config().ClearSettings();
    bar.services.learned = {101};
    // No interface here: the panel names every window it misses.
    platform::test::SetMessageBoxEcho(false);
  }
  void TearDown() override {
    Config().ClearSettings();
    platform::test::SetMessageBoxEcho(true);
    platform::test::ClearMessageBoxes();
  }
  static AxPlayerServerConfig& Config() { return *AxPlayerServerConfig::Instance(); }

  // A settings block with the given entries (kind, id, slot).
  void Arrive(std::initializer_list<std::array<int32_t, 3>> entries) {
    uint8_t block[layout::kSize] = {};
    size_t i = 0;
    for (const auto& e : entries) {
      block[layout::kUiType + i] = uint8_t(e[0]);
      std::memcpy(block + layout::kUiVoidId + 4 * i, &e[1], 4);
      block[layout::kUiIndex + i] = uint8_t(e[2]);
      ++i;
    }
    const int32_t n = int32_t(i);
    std::memcpy(block + layout::kUseNum, &n, 4);
    ASSERT_TRUE(Config().Apply(block, sizeof block));
  }
  int32_t UseNum() {
    int32_t n;
    std::memcpy(&n, Config().GetSettingsBlock() + layout::kUseNum, 4);
    return n;
  }
  void SetUseNum(int32_t n) { std::memcpy(Config().GetSettingsBlock() + layout::kUseNum, &n, 4); }

  ShortcutBarFixture bar;  // the recorded game and 30 recorded windows
  ZQUIPanelSkill panel{&bar.services};
};

TEST_F(SkillPanelTest, LoadsOnArrivalAndSavesOnceEveryThreeSecondsAfterAChange) {
  panel.GetBar().BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
    return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
  }, &bar);
  panel.OnInit();
  Arrive({{0, 101, 0}, {0, 201, 1}, {0, 999, 2}});
  panel.Update(0.1f);
  ASSERT_NE(panel.GetBar().GetEntry(0), nullptr);
  EXPECT_EQ(panel.GetBar().GetEntry(0)->GetId(), 101);
  EXPECT_EQ(panel.GetBar().GetEntry(1), nullptr);  // another career
  EXPECT_TRUE(panel.IsChanged());                   // the first arrival saves once

  panel.Update(3.0f);
  EXPECT_EQ(UseNum(), 1);
  EXPECT_FALSE(panel.IsChanged());
  SetUseNum(77);
  panel.Update(3.0f);  // nothing changed: no second save
  EXPECT_EQ(UseNum(), 77);

  panel.GetBar().DragNewSpell(101, 5);
  panel.Update(1.0f);
  EXPECT_TRUE(panel.IsChanged());
  panel.Update(2.0f);
  EXPECT_EQ(UseNum(), 1);
  EXPECT_EQ(Config().GetSettingsBlock()[layout::kUiIndex], 5);
}

TEST_F(SkillPanelTest, NothingIsSavedBeforeTheBlockArrives) {
  panel.GetBar().BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
    return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
  }, &bar);
  panel.OnInit();
  panel.GetBar().DragNewSpell(101, 0);
  SetUseNum(9);
  panel.Update(3.5f);
  EXPECT_EQ(UseNum(), 9);
  EXPECT_TRUE(panel.IsChanged());
}

}  // namespace

namespace skillbar {
namespace {

using panelharness::PanelHarness;

// The recorded game with learn records (spell -> new-obtain flag) and the cool-downs carried.
struct SkillServices : FakeServices {
  std::map<int32_t, int32_t> learnRows;
  bool spellTable = true;
  std::vector<std::pair<int32_t, int32_t>> carried;
  bool HasSpellTable() const override { return spellTable; }
  bool FindNewObtainFlag(int32_t id, int32_t& flag) const override {
    const auto it = learnRows.find(id);
    if (it == learnRows.end()) return false;
    flag = it->second;
    return true;
  }
  void CarrySpellCooldown(int32_t from, int32_t to) override { carried.push_back({from, to}); }
  void OpenLiveCraft(int32_t id) override { crafts.push_back(id); }
  std::vector<int32_t> crafts;
};

LayoutFixture SkillLayout() { return LayoutFixture::WithPlainButtons(skilllayout::kFile, skilllayout::Manifest()); }

// A spell book elsewhere: its form and four slots.
LayoutFixture BookLayout() {
  using layoutmanifest::Control;
  Control slots{"GeContainer", "Book%d", "SpellBookForm", {8, 8, 30, 30}};
  slots.count = 4, slots.dx = 32;
  return LayoutFixture("book.fcf", {Control{"GeForm", "SpellBookForm", "", {100, 100, 200, 60}}, slots});
}

class SkillBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    ASSERT_TRUE(h.Started());
    ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""),
              nullptr);
    AxPlayerServerConfig::Instance()->ClearSettings();
    if (GeOptionSet* options = GeOptionSet::Peek()) options->GetOption(ZQUIPanelSkill::kLockOption)->SetInt(0);
    // Groups: 101/102 two ranks of group 1; one spell per group above; 601 has no group.
    services.spells = {{101, {1, 0, "s101"}}, {102, {1, 0, "s102"}}, {201, {2, 0, "s201"}}, {301, {3, 0, "s301"}},
                       {401, {4, 0, "s401"}}, {501, {5, 0, "s501"}}, {601, {0, 0, "s601"}}};
    services.learned = {101, 102, 201, 301, 401, 501};
    services.liveSkills = {{7, "l7"}};
    services.goods = {{9001, {"g9001", 0, true}}, {9002, {"g9002", 0, false}}};
    services.learnRows = {{101, 1}, {201, 1}, {301, 0}, {401, 1}, {501, 1}, {102, 1}};
    h.Put(BookLayout());
    std::vector<uint32_t> forms;
    h.UI()->LoadLayout(forms, "book.fcf");
    book = forms.empty() ? 0 : forms[0];
    // The spell book answers for its own form only.
    const std::string test = "function IsFromSpellBookForm(form) LuaRecorder.Record('IsFromSpellBookForm', form) "
                             "return form == " + std::to_string(book) + " end";
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), test.c_str()), 0);
    ASSERT_TRUE(h.Lua().Define("FireEvent"));
    ASSERT_TRUE(h.Lua().Define("AxCreateSpellTips", "'tip'"));
    ASSERT_TRUE(h.Lua().Define("AxInitBeginnershortcut"));
  }
  void TearDown() override {
    AxPlayerServerConfig::Instance()->ClearSettings();
    if (GeOptionSet* options = GeOptionSet::Peek()) options->GetOption(ZQUIPanelSkill::kLockOption)->SetInt(0);
  }
  ZQUIPanelSkill* Open(const LayoutFixture& layout = SkillLayout()) {
    panel = new ZQUIPanelSkill(&services);
    EXPECT_TRUE(h.Open(panel, layout));
    return panel;
  }
  GeContainer* Container(const char* format, int i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return dynamic_cast<GeContainer*>(h.Find(name));
  }
  GeContainer* Bar(int i) { return Container("Skill%03d", i); }
  GeContainer* Strip(int p) { return Container("NewObtain%d_Slot", p + 1); }
  GeContainer* Book(int i) { return Container("Book%d", i); }
  // A drop of the source's goods button on the destination (507 on an empty slot, else 508).
  int32_t Drop(GeContainer* from, GeContainer* to) {
    EXPECT_NE(from->GetGoodsButton(), nullptr);
    const uint32_t msg = to->GetGoodsButton() ? 508 : 507;
    return h.UI()->SendUIMessage(msg, from->GetGoodsButton()->GetHandle(), to->GetHandle(), 0, 0, 0, to->GetFormHandle());
  }
  int32_t Goods(GeContainer* c, uint32_t msg) {
    return h.UI()->SendUIMessage(msg, c->GetGoodsButton() ? c->GetGoodsButton()->GetHandle() : 0, 0, 0, 0, 0,
                                 c->GetFormHandle());
  }
  std::vector<int32_t> BarIds() {
    std::vector<int32_t> ids;
    for (int i = 0; i < 30; ++i) {
      const IShortcut* e = panel->GetBar().GetEntry(i);
      ids.push_back(e ? e->GetId() : 0);
    }
    return ids;
  }
  std::vector<int32_t> StripIds() {
    std::vector<int32_t> ids;
    for (int p = 0; p < 4; ++p) ids.push_back(panel->GetNewObtainBar().GetEntry(p).id);
    return ids;
  }
  static long Count(const std::vector<int32_t>& ids, int32_t id) { return std::count(ids.begin(), ids.end(), id); }
  size_t ChangedEvents() {
    size_t n = 0;
    for (const LuaRecorder::Call& c : h.Lua().Calls("FireEvent")) n += !c.args.empty() && c.args[0].text == "ShortcutChanged";
    return n;
  }

  SkillServices services;
  PanelHarness h;
  ZQUIPanelSkill* panel = nullptr;
  uint32_t book = 0;
};

TEST_F(SkillBarTest, FindsEveryWindowOfTheSampleLayout) {
  Open();
  EXPECT_EQ(PanelHarness::Boxes(), std::vector<std::string>{});
  for (int p = 0; p < 4; ++p) {
    ASSERT_NE(Strip(p), nullptr);
    EXPECT_EQ(Strip(p)->GetSlotIndex(), 30 + p);
  }
  EXPECT_FALSE(h.Find("NewObtainForm")->IsVisible(false));
  // One entry: the background is the full width less three slots, centred on the strip.
  panel->GetNewObtainBar().AddSpell(101);
  h.Tick(1.0f);  // the count changes after the background eased
  h.Tick(1.0f);
  const ZQNewObtainBar& strip = panel->GetNewObtainBar();
  EXPECT_EQ(strip.GetSlotWidth(), int(h.Find("NewObtain1")->GetSize().w));
  GeWindow* bg = h.Find("NewObtainBg");
  EXPECT_EQ(int(bg->GetSize().w), strip.GetFullWidth() - 3 * strip.GetSlotWidth());
  EXPECT_EQ(int(bg->GetPosition().x + bg->GetSize().w / 2), strip.GetCentre());
  // The turning centre stays in the middle of the background.
  GeWindow* turn = h.Find("NewObtainBg_Center");
  EXPECT_NEAR(turn->GetPosition().x + turn->GetSize().w / 2, bg->GetSize().w / 2, 1.0f);
  EXPECT_TRUE(h.Find("NewObtainForm")->IsVisible(false));
}

// Every window the panel looks up, left out: a box naming it (none for the experience bar), and the
// panel goes on through a drag, a drop, the strip's whole life and a cast.
TEST(SkillBarSweep, EachMissingWindowIsNamedOnceAndThePanelGoesOn) {
  StartEngineMemory();
  SkillServices services;
  services.spells = {{101, {1, 0, "s101"}}, {201, {2, 0, "s201"}}};
  services.learnRows = {{101, 1}};
  const auto boxes = panelharness::MissingControlSweep<ZQUIPanelSkill>(
      SkillLayout(), [&] { return new ZQUIPanelSkill(&services); },
      [](PanelHarness& h, ZQUIPanelSkill& panel) {
        panel.DragSpellToNewObtainBar(101, true);
        panel.GetBar().DragNewSpell(201, 12);
        panel.SetLocked(true, true);
        for (int i = 0; i < 70; ++i) h.Tick(1.0f);
        panel.SetSlotCasting(30);
        panel.PlayPickGoodsEffect("x");
        panel.PlayPickMountEffect("x");
      });
  for (const auto& [control, captions] : boxes) {
    // Controls whose parent is gone too are named with it; the experience bar and the row windows
    // are looked up without a box.
    const bool quiet = control == "PlayerExpbar" || control == "IntonateBar" || control == "Frame" || control.rfind("SkillBarRow", 0) == 0 ||
                       control.rfind("Skill0", 0) == 0;
    if (quiet) continue;
    EXPECT_EQ(std::count(captions.begin(), captions.end(), control), 1) << control;
  }
  EXPECT_TRUE(boxes.at("PlayerExpbar").empty());
}

// Drops: (source, lock, what is dragged, destination) -> the bar, and the notice.
TEST_F(SkillBarTest, DropsFollowTheirSourceTheLockAndTheDestination) {
  Open();
  // The spell book while locked: placed, the lock does not apply.
  panel->SetLocked(true);
  Book(0)->SetGoods(101, "s101", 0, 0);
  EXPECT_EQ(Drop(Book(0), Bar(3)), 1);
  EXPECT_EQ(BarIds()[3], 101);
  EXPECT_EQ(ChangedEvents(), 1u);
  // Inside the bar while locked: nothing; discarding: nothing.
  EXPECT_EQ(Drop(Bar(3), Bar(4)), 1);
  EXPECT_EQ(BarIds()[3], 101);
  EXPECT_EQ(BarIds()[4], 0);
  EXPECT_EQ(Goods(Bar(3), 506), 1);
  EXPECT_EQ(BarIds()[3], 101);
  // Unlocked: the two slots swap, a discard clears.
  panel->SetLocked(false);
  Book(1)->SetGoods(201, "s201", 0, 0);
  Drop(Book(1), Bar(4));
  Drop(Bar(3), Bar(4));
  EXPECT_EQ(BarIds()[3], 201);
  EXPECT_EQ(BarIds()[4], 101);
  Goods(Bar(4), 506);
  EXPECT_EQ(BarIds()[4], 0);
  EXPECT_TRUE(panel->IsChanged());
  // Another form's container as the destination, or a foreign source: no effect.
  Book(2)->SetGoods(301, "s301", 0, 0);
  EXPECT_EQ(h.UI()->SendUIMessage(507, Book(2)->GetGoodsButton()->GetHandle(), Book(3)->GetHandle(), 0, 0, 0,
                                  Bar(0)->GetFormHandle()),
            1);
  EXPECT_EQ(Count(BarIds(), 301), 0);
  // A forged handle as the dragged button: nothing.
  EXPECT_EQ(h.UI()->SendUIMessage(507, 0xDEAD, Bar(5)->GetHandle(), 0, 0, 0, Bar(5)->GetFormHandle()), 1);
  EXPECT_EQ(BarIds()[5], 0);
}

TEST_F(SkillBarTest, BagGoodsNeedAGoodsRecordThatAllowsShortcuts) {
  Open();
  ZQUIPanelGoods::SetEnv({});
  // The bag panel over its sample layout.
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + baglayout::kFile,
                                   layoutmanifest::Write(WithPlainButtons(baglayout::FileManifest())));
  auto* goods = new ZQUIPanelGoods;
  goods->SetLayout(baglayout::kFile);
  ASSERT_TRUE(h.Layer().AddPanel(goods));
  ASSERT_EQ(ZQUIPanelGoods::Get(), goods);
  GeContainer* first = Container("Bag%d", 1);
  GeContainer* second = Container("Bag%d", 2);
  GeContainer* third = Container("Bag%d", 3);
  ASSERT_NE(first, nullptr);
  services.bag = {services.Stack(20, 9001, 3, false), services.Stack(21, 9002, 1, false),
                  services.Stack(22, 9003, 1, false)};
  first->SetGoods(9001, "g9001", 3, 1);
  second->SetGoods(9002, "g9002", 1, 1);
  third->SetGoods(9003, "g9003", 1, 1);
  // Allowed: placed.
  EXPECT_EQ(Drop(first, Bar(0)), 1);
  EXPECT_EQ(BarIds()[0], 9001);
  // Forbidden: the notice, the slot unchanged.
  EXPECT_EQ(Drop(second, Bar(1)), 1);
  EXPECT_EQ(BarIds()[1], 0);
  EXPECT_EQ(services.notices, std::vector<std::string>{"E_STRING_CANNOT_DRAG_TO_SHORTCUT"});
  // No goods record: unhandled.
  EXPECT_EQ(Drop(third, Bar(2)), 0);
  EXPECT_EQ(BarIds()[2], 0);
}

TEST_F(SkillBarTest, AStripIconDroppedOnTheBarTakesTheSlotAndClearsItsGroup) {
  Open();
  panel->GetBar().DragNewSpell(101, 9);
  ASSERT_TRUE(panel->DragSpellToNewObtainBar(102, false));
  ASSERT_NE(Strip(0)->GetGoodsButton(), nullptr);
  EXPECT_EQ(Strip(0)->GetGoodsId(), 102u);
  EXPECT_EQ(Drop(Strip(0), Bar(5)), 1);
  EXPECT_EQ(BarIds()[5], 102);
  EXPECT_EQ(BarIds()[9], 0) << "the group's other slot";
  EXPECT_EQ(StripIds(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(Strip(0)->GetGoodsId(), 0u);
  // Learn records: none -> false; flag 0 -> only when forced.
  EXPECT_FALSE(panel->DragSpellToNewObtainBar(999, true));
  EXPECT_FALSE(panel->DragSpellToNewObtainBar(301, false));
  EXPECT_TRUE(panel->DragSpellToNewObtainBar(301, true));
}

TEST_F(SkillBarTest, ClicksCastUseAndOpenCrafts) {
  Open();
  panel->GetBar().DragNewSpell(101, 0);
  panel->DragSpellToNewObtainBar(201, true);
  panel->AddLiveSkillToNewObtainBar(7);
  Goods(Bar(0), 502);
  Goods(Strip(0), 502);
  Goods(Strip(1), 502);
  EXPECT_EQ(services.fired, (std::vector<int32_t>{101, 201}));
  EXPECT_EQ(services.crafts, std::vector<int32_t>{7});
  Goods(Bar(0), 503);
  EXPECT_EQ(services.autoSpell, 101);
  // The casting mark on the bar and on the strip; pressing uses the slot.
  panel->SetSlotCasting(panel->FindShortcutIndexOfSpell(101));
  EXPECT_NE(dynamic_cast<GeGoodsButton*>(Bar(0)->GetGoodsButton())->GetStateFlags() & 0x10000u, 0u);
  panel->ClearSlotCasting(0);
  EXPECT_EQ(dynamic_cast<GeGoodsButton*>(Bar(0)->GetGoodsButton())->GetStateFlags() & 0x10000u, 0u);
  panel->SetSlotCasting(30);
  EXPECT_NE(dynamic_cast<GeGoodsButton*>(Strip(0)->GetGoodsButton())->GetStateFlags() & 0x10000u, 0u);
  panel->PressShortcut(0);
  EXPECT_NE(dynamic_cast<GeGoodsButton*>(Bar(0)->GetGoodsButton())->GetStateFlags() & 0x20000u, 0u);
  EXPECT_EQ(services.fired.back(), 101);
  panel->ReleaseShortcut(0);
  EXPECT_EQ(dynamic_cast<GeGoodsButton*>(Bar(0)->GetGoodsButton())->GetStateFlags() & 0x20000u, 0u);
  for (int32_t bad : {-1, 34, 1000}) panel->SetSlotCasting(bad);
  EXPECT_EQ(panel->GetShortcutIndexBySpellGroupId(1), 0);
  EXPECT_EQ(panel->GetShortcutIndexBySpellGroupId(9), -1);
}

TEST_F(SkillBarTest, TheLockBoxStoresTheOptionAndShowsTheHint) {
  Open();
  auto* box = dynamic_cast<GeCheckbox*>(h.Find("LockSkillCheckBox"));
  ASSERT_NE(box, nullptr);
  box->SetChecked(true);
  EXPECT_EQ(h.UI()->SendUIMessage(103, box->GetHandle(), 0, 0, 0, 0, box->GetFormHandle()), 1);
  EXPECT_TRUE(panel->IsLocked());
  EXPECT_TRUE(GeOptionSet::Instance()->GetOption(ZQUIPanelSkill::kLockOption)->GetBool());
  EXPECT_EQ(box->GetTooltipText(), "E_STRING_UNLOCK_SPELL_TIPS");
  EXPECT_TRUE(h.Find("Lock_Skill_Form")->IsVisible(false));
  EXPECT_EQ(h.Find("LockSkillTips")->GetText(), "E_STRING_UNLOCK_SPELL_ALPHA_TIPS");
  // The hint fades in, then the second fade plays.
  auto* fadeOut = dynamic_cast<GeUIWindowTimeInterpolator*>(h.Find("LockSkillAlphaControllerEnd"));
  EXPECT_FALSE(fadeOut->IsPlaying());
  auto* fadeIn = dynamic_cast<GeUIWindowTimeInterpolator*>(h.Find("LockSkillAlphaControllerStart"));
  EXPECT_TRUE(fadeIn->IsPlaying());
  EXPECT_TRUE(panel->HasForm(h.Handle("Lock_Skill_Form")));
  h.Tick(0.5f);
  EXPECT_FALSE(fadeIn->IsPlaying());
  h.Tick(0.05f);  // a posted message arrives in the second frame after it
  h.Tick(0.05f);
  EXPECT_TRUE(fadeOut->IsPlaying());
  // The experience bar's hover.
  ASSERT_TRUE(h.Lua().Define("AxShowPlayerExpInfo"));
  GeWindow* exp = h.Find("PlayerExpbar");
  h.UI()->SendUIMessage(107, exp->GetHandle(), 0, 0, 0, 0, exp->GetFormHandle());
  h.UI()->SendUIMessage(108, exp->GetHandle(), 0, 0, 0, 0, exp->GetFormHandle());
  std::vector<int> args;
  for (const LuaRecorder::Call& c : h.Lua().Calls("AxShowPlayerExpInfo")) args.push_back(int(c.args.at(0).number));
  EXPECT_EQ(args, (std::vector<int>{1, 0}));
}

// Empty upper slots fade out over 0.4 s; a spell dragged from the book fades them in over 0.2 s;
// slots with goods keep full alpha throughout.
TEST_F(SkillBarTest, EmptyUpperRowsFadeOutAndInWhileASpellIsDragged) {
  Open();
  panel->GetBar().DragNewSpell(201, 12);
  h.Tick(0.01f);
  h.Tick(0.2f);
  EXPECT_NEAR(Bar(15)->GetAlpha(false), 0.5f, 0.06f);
  h.Tick(0.3f);
  EXPECT_FLOAT_EQ(Bar(15)->GetAlpha(false), 0.0f);
  h.Tick(0.01f);  // the tween's end arrives in the second frame after it
  h.Tick(0.01f);
  EXPECT_FALSE(Bar(15)->IsVisible(false));
  EXPECT_FLOAT_EQ(Bar(12)->GetAlpha(false), 1.0f);
  EXPECT_TRUE(Bar(12)->IsVisible(false));
  Book(0)->SetGoods(101, "s101", 0, 0);
  h.UI()->SetDraggedGoods(Book(0)->GetGoodsButton());
  h.Tick(0.01f);
  EXPECT_TRUE(Bar(15)->IsVisible(false));
  h.Tick(0.1f);
  EXPECT_NEAR(Bar(15)->GetAlpha(false), 0.55f, 0.1f);
  h.Tick(0.15f);
  EXPECT_FLOAT_EQ(Bar(15)->GetAlpha(false), 1.0f);
  EXPECT_FLOAT_EQ(Bar(12)->GetAlpha(false), 1.0f);
  // A bag-less foreign drag is none.
  h.UI()->SetDraggedGoods(nullptr);
  h.Tick(0.01f);
  h.Tick(0.5f);
  EXPECT_FLOAT_EQ(Bar(15)->GetAlpha(false), 0.0f);
}

// The upper rows follow the bar between frames: a spell placed into a faded-out slot shows at full
// alpha, out of the fades' reach, on the next frame; once cleared the slot is the fades' again.
TEST_F(SkillBarTest, UpperSlotsFollowTheBarAfterTheFades) {
  Open();
  h.Tick(0.01f);
  h.Tick(0.5f);
  h.Tick(0.01f);
  h.Tick(0.01f);
  ASSERT_FALSE(Bar(15)->IsVisible(false));
  panel->GetBar().DragNewSpell(201, 15);
  h.Tick(0.01f);
  EXPECT_TRUE(Bar(15)->IsVisible(false));
  EXPECT_FLOAT_EQ(Bar(15)->GetAlpha(false), 1.0f);
  EXPECT_EQ(Bar(15)->GetControllerDisablerMask(), 1u);
  panel->GetBar().ClearSlot(15);
  h.Tick(0.01f);
  EXPECT_EQ(Bar(15)->GetControllerDisablerMask(), 0u);
}

// Bar containers a script destroyed: the slots drawn into them, the upper rows' pass that
// remembered them and the drag check that kept the dragged button's container skip them; the
// others go on.
TEST_F(SkillBarTest, ContainersDestroyedByAScriptAreSkipped) {
  Open();
  Book(0)->SetGoods(101, "s101", 0, 0);
  h.UI()->SetDraggedGoods(Book(0)->GetGoodsButton());
  h.Tick(0.01f);
  const uint32_t book0 = Book(0)->GetHandle();
  for (GeContainer* gone : {Bar(15), Bar(16)}) h.UI()->DestroyWindowByHandle(gone->GetHandle());
  h.UI()->DestroyWindowByHandle(book0);
  h.Tick(0.01f);
  panel->GetBar().DragNewSpell(201, 15);
  panel->GetBar().DragNewSpell(301, 16);
  panel->GetBar().DragNewSpell(401, 13);
  h.Tick(0.01f);
  h.Tick(0.5f);
  EXPECT_EQ(BarIds()[13], 401);
  ASSERT_NE(Bar(13), nullptr);
  EXPECT_EQ(Bar(13)->GetGoodsId(), 401u);
  EXPECT_TRUE(Bar(13)->IsVisible(false));
  EXPECT_FLOAT_EQ(Bar(13)->GetAlpha(false), 1.0f);
}

// Saving: a change made before the block arrived is saved at the first 3 s tick after it; the
// block's first application sets a new role up through "AxInitBeginnershortcut", saved once.
TEST_F(SkillBarTest, SavesAtTheFirstTickAfterTheBlockArrives) {
  Open();
  panel->DragSpellToShortcut(101);
  EXPECT_TRUE(panel->IsChanged());
  h.Tick(3.0f);
  EXPECT_TRUE(panel->IsChanged());
  uint8_t block[uiset_actor_layout::kSize] = {};
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block, sizeof block));
  ASSERT_EQ(AxPlayerServerConfig::Instance()->GetSettingsChangeCounter(), 1u);
  h.Tick(1.0f);
  EXPECT_EQ(h.Lua().Count("AxInitBeginnershortcut"), 1u);
  EXPECT_TRUE(panel->IsChanged());
  h.Tick(2.0f);
  EXPECT_FALSE(panel->IsChanged());
  panel->InitShortcuts();  // the same application again: no second set-up
  EXPECT_EQ(h.Lua().Count("AxInitBeginnershortcut"), 1u);
}

// Reloading the bar from the settings block places every entry again: a spell taught after the
// upload keeps its learn mark, a spell that was cast since stays unmarked.
TEST_F(SkillBarTest, AReloadKeepsTheLearnMarkOfANewSpell) {
  Open();
  uint8_t block[uiset_actor_layout::kSize] = {};
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block, sizeof block));
  h.Tick(3.0f);
  ASSERT_FALSE(panel->IsChanged());
  panel->DragSpellToShortcut(201);
  panel->GetBar().UpdateSpellState(201, true);
  panel->DragSpellToShortcut(301);
  panel->GetBar().UpdateSpellState(301, true);
  panel->GetBar().UpdateSpellState(301, false);
  h.Tick(3.0f);  // saved into the block
  ASSERT_FALSE(panel->IsChanged());
  const int32_t slot201 = panel->FindShortcutIndexOfSpell(201);
  const int32_t slot301 = panel->FindShortcutIndexOfSpell(301);
  ASSERT_GE(slot201, 0);
  ASSERT_GE(slot301, 0);
  auto mark = [&](int32_t slot) {
    auto* spell = dynamic_cast<ZQShortcut_Spell*>(panel->GetBar().GetEntry(slot));
    return spell && spell->GetNewMark();
  };
  ASSERT_TRUE(mark(slot201));
  for (int round = 0; round < 2; ++round) {
    panel->InitShortcuts();
    EXPECT_EQ(panel->FindShortcutIndexOfSpell(201), slot201);
    EXPECT_EQ(panel->FindShortcutIndexOfSpell(301), slot301);
    EXPECT_TRUE(mark(slot201)) << round;
    EXPECT_FALSE(mark(slot301)) << round;
  }
  // Once cast the mark goes and a reload does not bring it back.
  panel->GetBar().UpdateSpellState(201, false);
  panel->InitShortcuts();
  EXPECT_FALSE(mark(slot201));
}

// The strip: a fifth spell drops the oldest; a higher rank replaces its entry in place with the
// cool-down; after 60 s the entries go to the first empty slots, dropped when already on the bar
// or when no slot is free; the background fades in and out over 0.5 s.
TEST_F(SkillBarTest, TheStripKeepsFourAndMovesThemOntoTheBarAfterAMinute) {
  Open();
  ZQNewObtainBar& strip = panel->GetNewObtainBar();
  for (int32_t id : {101, 201, 301, 401, 501}) strip.AddSpell(id);
  EXPECT_EQ(StripIds(), (std::vector<int32_t>{201, 301, 401, 501}));
  strip.AddSpell(102);  // no entry of group 1 any more: the oldest goes
  EXPECT_EQ(StripIds(), (std::vector<int32_t>{301, 401, 501, 102}));
  services.spells[302] = {3, 0, "s302"};
  strip.AddSpell(302);
  EXPECT_EQ(StripIds(), (std::vector<int32_t>{302, 401, 501, 102}));
  EXPECT_EQ(services.carried.back(), (std::pair<int32_t, int32_t>{301, 302}));
  strip.AddSpell(601);  // no group: nothing shown
  EXPECT_EQ(Count(StripIds(), 601), 0);

  h.Tick(0.1f);
  EXPECT_EQ(strip.GetState(), ZQNewObtainBar::kAppearing);
  GeWindow* bg = h.Find("NewObtainBg");
  h.Tick(0.1f);  // the alpha of the frame's start
  EXPECT_NEAR(bg->GetAlpha(false), 1.0f - 2.0f * (strip.GetStripTimer() + 0.1f), 1e-4f);
  h.Tick(0.5f);
  EXPECT_EQ(strip.GetState(), ZQNewObtainBar::kIdle);
  EXPECT_EQ(int(bg->GetSize().w), strip.GetFullWidth()) << "four entries: the full width";

  // On the bar already: 401; the bar has only slots 0 and 1 free.
  panel->GetBar().DragNewSpell(401, 7);
  for (int i = 2; i < 30; ++i) {
    if (i == 7) continue;
    services.goods[9100 + i] = {"g", 0, true};
    services.bag.push_back(services.Stack(20 + i, 9100 + i, 1, false));
  }
  services.bagChange++;
  for (int i = 2; i < 30; ++i)
    if (i != 7) panel->GetBar().DragNewGoods(9100 + i, i);
  ASSERT_EQ(panel->GetBar().FindFirstEmptySlot(), 0);
  for (int i = 0; i < 60; ++i) h.Tick(1.0f);
  EXPECT_EQ(BarIds()[0], 302);
  EXPECT_EQ(BarIds()[1], 501);
  EXPECT_EQ(Count(BarIds(), 102), 0) << "no slot left";
  EXPECT_EQ(Count(BarIds(), 401), 1);
  EXPECT_EQ(StripIds(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(strip.GetState(), ZQNewObtainBar::kVanishing);
  h.Tick(0.25f);
  EXPECT_NEAR(bg->GetAlpha(false), 2.0f * (strip.GetStripTimer() + 0.25f), 1e-4f);
  h.Tick(0.3f);
  h.Tick(0.1f);
  EXPECT_FALSE(strip.IsActive());
  EXPECT_FALSE(h.Find("NewObtainForm")->IsVisible(false));
}

// Frames of no time, a spent timer and a long session: no NaN, windows in place, the centre's
// angle within one turn.
TEST_F(SkillBarTest, TheStripSurvivesZeroFramesAndLongSessions) {
  Open();
  ZQNewObtainBar& strip = panel->GetNewObtainBar();
  strip.AddSpell(101);
  strip.Update(0.0f);
  strip.Update(0.0f);
  for (int p = 0; p < 4; ++p) {
    GeWindow* w = h.Find(("NewObtain" + std::to_string(p + 1)).c_str());
    EXPECT_TRUE(std::isfinite(w->GetPosition().x));
    EXPECT_TRUE(std::isfinite(w->GetAlpha(false)));
  }
  strip.AddSpell(201);
  for (int i = 0; i < 20; ++i) strip.Update(0.05f);
  const int centre = strip.GetCentre(), slot = strip.GetSlotWidth();
  EXPECT_EQ(int(h.Find("NewObtain1")->GetPosition().x), centre - slot);
  EXPECT_EQ(int(h.Find("NewObtain2")->GetPosition().x), centre);
  GeWindow* turn = h.Find("NewObtainBg_Center");
  turn->SetProperty("Rotate", "not a number");
  strip.Update(0.5f);
  std::string text;
  turn->GetProperty("Rotate", text);
  EXPECT_NEAR(std::atof(text.c_str()), 0.5 * 20.0 * 3.14159265 / 180.0, 1e-3);
  turn->SetProperty("Rotate", "1e9");
  strip.Update(0.5f);
  turn->GetProperty("Rotate", text);
  EXPECT_GE(std::atof(text.c_str()), 0.0);
  EXPECT_LT(std::atof(text.c_str()), 6.2832);
}

}  // namespace
}  // namespace skillbar

namespace castbar {
namespace {

using panelharness::PanelHarness;

// (calls) -> state, images, caption.
TEST(CastBar, FillsTurnsGreenOrRedAndFades) {
  PanelHarness h;
  ASSERT_TRUE(h.Lua().Define("AxMoveBubbleBG"));
  h.Put(LayoutFixture("cast.fcf", {layoutmanifest::Control{"GeForm", "CastForm", "", {0, 0, 240, 16}},
                                   layoutmanifest::Control{"GeProgress", "IntonateBar", "CastForm", {0, 0, 240, 16}}}));
  std::vector<uint32_t> forms;
  h.UI()->LoadLayout(forms, "cast.fcf");
  auto* window = dynamic_cast<GeProgress*>(h.Find("IntonateBar"));
  ASSERT_NE(window, nullptr);
  ZQUIIntonateBar bar;
  bar.SetWindow(window);
  const auto image = [&](const char* property) {
    return std::string(property) == "Image" ? bar.GetImageName() : bar.GetBackgroundName();
  };
  // A negative length runs 1 s.
  bar.Start(-2.0f, 0, 5, 0);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kCasting);
  EXPECT_FLOAT_EQ(bar.GetDuration(), 1.0f);
  EXPECT_TRUE(window->IsVisible(false));
  EXPECT_EQ(image("Image"), ZQUIIntonateBar::kBarBlue);
  bar.Update(0.4f);
  EXPECT_NEAR(window->Progress, 0.4f, 1e-5f);
  bar.Update(0.7f);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kResult);
  EXPECT_EQ(image("Image"), ZQUIIntonateBar::kBarGreen);
  EXPECT_EQ(image("Background"), ZQUIIntonateBar::kBgLight);
  // An interrupt after completion by time does nothing.
  bar.Interrupt(5, 0);
  EXPECT_EQ(image("Image"), ZQUIIntonateBar::kBarGreen);
  bar.Update(1.0f);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kFading);
  bar.Update(0.5f);
  EXPECT_NEAR(window->GetAlpha(false), 0.5f, 1e-5f);
  bar.Update(0.5f);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kHidden);
  EXPECT_FALSE(window->IsVisible(false));
  std::vector<int> moves;
  for (const LuaRecorder::Call& c : h.Lua().Calls("AxMoveBubbleBG")) moves.push_back(int(c.args.at(0).number));
  EXPECT_EQ(moves, (std::vector<int>{1, 0}));

  // A second start restarts; another key's interrupt does nothing, the own one turns it red.
  bar.Start(2.0f, 0, 6, 1);
  bar.Update(1.0f);
  bar.Start(2.0f, 0, 7, 1);
  EXPECT_FLOAT_EQ(bar.GetElapsed(), 0.0f);
  EXPECT_FLOAT_EQ(window->Progress, 0.0f);
  bar.Interrupt(6, 1);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kCasting);
  bar.Interrupt(7, 1);
  EXPECT_EQ(bar.GetState(), ZQUIIntonateBar::kResult);
  EXPECT_EQ(image("Image"), ZQUIIntonateBar::kBarRed);
  EXPECT_EQ(window->GetText(), "被打断");
  EXPECT_FLOAT_EQ(window->Progress, 1.0f);
  bar.Complete(7, 1);  // no longer casting
  EXPECT_EQ(image("Image"), ZQUIIntonateBar::kBarRed);

  // Captions: the spell's name when its record has a caption switch; "执行中" gives way to a
  // non-empty executing text only.
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  for (const auto& [id, name, caption] : {std::tuple{10, "执行中", "1"}, std::tuple{11, "火球", "1"}, std::tuple{12, "冰箭", ""}}) {
    const size_t rec = spells.AddRecord();
    spells.PutI32(rec, 0, id);
    spells.PutText(rec, 4, name);
    spells.PutText(rec, 60, caption);
  }
  h.World().tables.Load<AxDataResSpellTable>(spells);
  const auto caption = [&](int32_t spell, const char* executing) {
    bar.SetExecutingText(executing);
    bar.Start(1.0f, spell, 9, 0);
    return bar.GetCaption();
  };
  EXPECT_EQ(caption(10, ""), "执行中");
  EXPECT_EQ(caption(10, "开宝箱"), "开宝箱");
  EXPECT_EQ(window->GetText(), "开宝箱");
  EXPECT_EQ(caption(11, "开宝箱"), "火球");
  EXPECT_EQ(caption(12, ""), "");
  EXPECT_EQ(caption(99, ""), "");

  // Without a window only the states change, and no script runs.
  ZQUIIntonateBar bare;
  h.Lua().Clear();
  bare.Start(0.5f, 0, 1, 0);
  bare.Update(0.6f);
  EXPECT_EQ(bare.GetState(), ZQUIIntonateBar::kResult);
  bare.Update(1.0f);
  bare.Update(1.0f);
  EXPECT_EQ(bare.GetState(), ZQUIIntonateBar::kHidden);
  EXPECT_EQ(h.Lua().Count("AxMoveBubbleBG"), 0u);
}

}  // namespace
}  // namespace castbar
