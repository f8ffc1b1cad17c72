// The overlays of item buttons: cool-down sweeps and goods animations found or made on a
// container's goods button, and the frame resources the scripts answer.
#include <gtest/gtest.h>

#include <cmath>

#include <map>

#include "GameSource/ZQGameLib/panels/AxBagMergeConfirm.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "ui/framework/GeUIMSG.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeGoodsButton.h"

using namespace uitest;
using namespace itemtest;

namespace {

// Starts the engine's memory manager for the widget tests. It is a base class rather than a member
// so that its constructor can run before that of a later base.
struct OverlayEngineMemory {
  OverlayEngineMemory() {
    static NiStandardAllocator allocator;
    // Both statics are initialised on the first construction only, so Startup runs once per
    // process although a fixture object is built for every test. The allocator is static too,
    // because the manager keeps working with it after this constructor returns.
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

// Bases are constructed in the order listed, so the memory manager is up before WidgetFixture's
// constructor runs. Swapping the last two would break that.
class ItemOverlayTest : public ::testing::Test, public OverlayEngineMemory, public WidgetFixture {
protected:
  void SetUp() override {
    ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32,
                                                                  NiPixelFormatDesc::RGBA32, ""),
              nullptr);
    form = s->AddForm("Bag", GeRect{0, 0, 400, 300});
    slot = static_cast<GeContainer*>(s->Add("Slot", form, GeRect{10, 10, 40, 40}, "GeContainer"));
    ASSERT_TRUE(slot->SetGoods(77, "sword", 1, 0));
    // Fetched only after SetGoods has put goods in the container. The overlays under test are
    // children of this button, not of the container.
    button = dynamic_cast<GeGoodsButton*>(slot->GetGoodsButton());
    ASSERT_NE(button, nullptr);
    // The same answer serves every property asked for. BadScriptAnswersAreBounded replaces it row
    // by row.
    s->recorder->Define("AxUIGetAniRes", "0.1");
  }
  // A running total for the whole test, so expectations grow with each load: 3 after the first, 6
  // after the second.
  size_t AniQueries() { return s->recorder->Count("AxUIGetAniRes"); }

  GeForm* form = nullptr;
  GeContainer* slot = nullptr;
  GeGoodsButton* button = nullptr;
};

// Asking, stopping and hiding must leave a button without overlays as it was; only a start may
// create the child windows.
TEST_F(ItemOverlayTest, QueriesAndStopsNeverCreate) {
  EXPECT_FALSE(AxIsContainerInCooldown(slot));
  AxStopContainerCooldown(slot);
  AxShowGoodsAni(slot, false, "EquipSetAni");
  EXPECT_TRUE(button->Overlays().empty());
  EXPECT_EQ(button->FindChild("__CD__"), nullptr);
  EXPECT_EQ(button->FindChild("__Ani"), nullptr);
  // Not a container: nothing at all.
  AxSetContainerCooldown(form, 5.0f, true, 10.0f, 0, GeColor{0, 0, 0, 0.7f});
  // A show on a real container would query the script, so the zero count below proves that the
  // form is turned away before any resource is asked for.
  AxShowGoodsAni(form, true, "EquipSetAni");
  EXPECT_FALSE(AxIsContainerInCooldown(form));
  EXPECT_EQ(AniQueries(), 0u);
}

TEST_F(ItemOverlayTest, CooldownSweepRunsUntilStopped) {
  // 30 of 60 gives the fraction 0.5 expected below.
  AxSetContainerCooldown(slot, 30.0f, true, 60.0f, 0, GeColor{0, 0, 0, 0.7f});
  ASSERT_TRUE(AxIsContainerInCooldown(slot));
  auto* cd = dynamic_cast<GeCooldown*>(button->FindChild("__CD__"));
  ASSERT_NE(cd, nullptr);
  EXPECT_FALSE(cd->IsEnabled(false));
  EXPECT_FLOAT_EQ(cd->SweepColor.a, 0.7f);
  EXPECT_NEAR(cd->GetFraction(), 0.5f, 1e-4);
  // a second start reuses the same sweep
  AxSetContainerCooldown(slot, 10.0f, false, 20.0f, 0, GeColor{0, 0, 0, 0.5f});
  EXPECT_EQ(button->Overlays().size(), 1u);
  // Comparing the pointer as well as the count shows that the window was kept, not destroyed and
  // replaced by another of the same name.
  EXPECT_EQ(button->FindChild("__CD__"), cd);
  AxStopContainerCooldown(slot);
  EXPECT_FALSE(AxIsContainerInCooldown(slot));
}

TEST_F(ItemOverlayTest, AnimationLoadsOncePerNameAndVariant) {
  AxShowGoodsAni(slot, true, "EquipSetAni");
  auto* image = dynamic_cast<GeAniImage*>(button->FindChild("__Ani"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->PlayState, 1);
  EXPECT_EQ(AniQueries(), 3u);  // Interval, FrameCount, ImageFile
  AxShowGoodsAni(slot, true, "EquipSetAni");  // same name while playing: no restart, no reload
  EXPECT_EQ(AniQueries(), 3u);
  // The animation name is unchanged, so the variant number must be part of what decides a reload:
  // three more queries make 6.
  AxShowNamedGoodsAni("GoodsAni", slot, true, "EquipSetAni", 2);  // a new variant reloads
  EXPECT_EQ(AniQueries(), 6u);
  AxShowNamedGoodsAni("GoodsAni", slot, false, "EquipSetAni", 2);
  // This image came from the AxShowGoodsAni call above, yet hiding "GoodsAni" stops it: both
  // functions drive the same "__Ani" window.
  EXPECT_NE(image->PlayState, 1);
  AxShowNamedGoodsAni("Other", slot, true, "", 0);  // an empty name asks nothing
  EXPECT_EQ(AniQueries(), 6u);
}

// One script answer feeds both the interval and the frame count, so each row lists what either
// becomes. The bounds differ: 1e9 stays as the interval but is cut to 100 as a frame count, while
// NaN, negative and non-numeric answers give 0 for both.
TEST_F(ItemOverlayTest, BadScriptAnswersAreBounded) {
  struct Row {
    const char* answer;
    float interval;
    int32_t frames;
  } rows[] = {
      {"0/0", 0.0f, 0},           // NaN
      {"-3", 0.0f, 0},            // negative
      {"1e9", 1e9f, 100},         // huge counts are cut
      {"'text'", 0.0f, 0},        // wrong type
  };
  int variant = 1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer);
    s->recorder->Define("AxUIGetAniRes", r.answer);
    // The variant rises with each row to force a reload. With a constant one the playing animation
    // would be kept, and later rows would see the first row's values.
    AxShowNamedGoodsAni("GoodsAni", slot, true, "X", variant++);
    auto* image = dynamic_cast<GeAniImage*>(button->FindChild("__Ani"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(std::isnan(image->Interval));
    EXPECT_EQ(image->FrameCount, r.frames);
    EXPECT_FLOAT_EQ(image->Interval, r.interval);
  }
}


// The slot group over real containers; what a redraw reads of each item comes from a table the
// test fills, the tooltip from a fake builder and the time from a settable clock.
std::map<uint64_t, ZQItemSlotGroup::ItemView>& Views() {
  // The group's reader, tip builder and clock are static hooks set with lambdas that capture
  // nothing, so they reach the test's data through functions like this one. The data outlives a
  // single test, which is why SetUp clears it.
  static std::map<uint64_t, ZQItemSlotGroup::ItemView> views;
  return views;
}
int64_t& Now() {
  // The time stands still unless a test assigns to it, so a cool-down cannot run out halfway
  // through a test.
  static int64_t now = 1000000;
  return now;
}
int& TipCalls() {
  static int calls = 0;
  return calls;
}

// Adds four containers, an item list and a group to the overlay fixture. The hooks are static and
// would otherwise carry over to the next test, so SetUp installs them and TearDown takes them out.
class SlotGroupTest : public ItemOverlayTest {
protected:
  void SetUp() override {
    ItemOverlayTest::SetUp();
    Views().clear();
    TipCalls() = 0;
    ZQItemSlotGroup::SetItemReader([](const ZQItem& item, GeInfoDataBase*, ZQItemSlotGroup::ItemView& out) {
      // An id that was not registered gets a default view, since operator[] inserts one.
      out = Views()[item.GetId()];
      // All items are created with goods id 7; showing the item id instead lets a test tell the
      // slots apart, and 0 then means an empty slot.
      out.goodsId = item.GetId();
    });
    ZQItemSlotGroup::SetTipBuilder([](const ZQItem& item, int32_t kind) {
      ++TipCalls();
      return "tip" + std::to_string(item.GetId()) + ":" + std::to_string(kind);
    });
    ZQItemSlotGroup::SetClock([] { return Now(); });
    for (int i = 0; i < 4; ++i) {
      const std::string name = "G" + std::to_string(i);
      slots.push_back(static_cast<GeContainer*>(s->Add(name.c_str(), form, GeRect{60.0f + 40 * i, 60, 36, 36}, "GeContainer")));
    }
  }
  void TearDown() override {
    // The group goes first, while its hooks, containers and list still exist.
    group.reset();
    ZQItemSlotGroup::SetItemReader(nullptr);
    ZQItemSlotGroup::SetTipBuilder(nullptr);
    ZQItemSlotGroup::SetClock(nullptr);
  }
  // Puts an item in the world and in the list, then registers the view the reader will hand out
  // for its id. Call it before the redraw that should show the item. The parameter slot is the
  // list position and hides the fixture's container of the same name.
  ZQItem* Add(uint64_t id, int32_t slot, ZQItemSlotGroup::ItemView view) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = 7;
    ZQItem* item = world.Add(p);
    list.SetItem(item);
    list.Rebuild();
    // Without an icon of its own the view gets one made from the id, such as "i3", so items differ
    // in their pictures too.
    view.icon = view.icon.empty() ? "i" + std::to_string(id) : view.icon;
    Views()[id] = view;
    return item;
  }
  // A slot without a goods button reads as 0, the same as a button with no marks.
  static uint32_t Flags(GeContainer* c) {
    auto* b = dynamic_cast<GeGoodsButton*>(c->GetGoodsButton());
    return b ? b->GetStateFlags() : 0;
  }

  ItemWorld world;
  GeHorseStoreInfoData list;
  std::vector<GeContainer*> slots;
  // Declared last and so destroyed first if TearDown has not already released it, before the list
  // and containers it is bound to.
  std::unique_ptr<ZQItemSlotGroup> group = std::make_unique<ZQItemSlotGroup>();
};

TEST_F(SlotGroupTest, RedrawsOnlyChangedSlotsWithTheirMarks) {
  using namespace item_slot_flags;
  ZQItemSlotGroup::ItemView plain, lockedBit, boundUnusable, setLv4;
  lockedBit.state = 2;
  boundUnusable.state = 1;
  boundUnusable.usable = false;
  setLv4.suitId = 9;
  setLv4.setLevel = 4;
  setLv4.count = 5;
  Add(1, 0, plain);
  Add(2, 1, lockedBit);
  Add(3, 2, boundUnusable);
  Add(4, 3, setLv4);
  ASSERT_TRUE(group->Bind(slots, &list, AX_TIPS_CONTAINER_NORMAL));
  // Ids start at 1 because 0 stands for an empty slot: index 0 shows item 1, index 3 shows item 4.
  for (int i = 0; i < 4; ++i) group->SetSlotItem(i, uint64_t(i + 1));
  EXPECT_TRUE(group->SetSlotItem(0, 1)) << "the same id twice keeps one mark";
  EXPECT_TRUE(group->CommitChanges());
  // Five SetSlotItem calls but four redraws: the repeated id added no second mark. The next commit
  // finds nothing pending, returns false and leaves the counter alone.
  EXPECT_EQ(group->GetFullRedraws(), 4u);
  EXPECT_FALSE(group->CommitChanges());
  EXPECT_EQ(group->GetFullRedraws(), 4u);

  EXPECT_EQ(slots[3]->GetGoodsCount(), 5);
  EXPECT_EQ(Flags(slots[0]) & (kLocked | kBound | kUnusable), 0u);
  EXPECT_EQ(Flags(slots[1]) & kLocked, kLocked);
  EXPECT_EQ(Flags(slots[2]) & (kBound | kUnusable), kBound | kUnusable);
  auto* ani = dynamic_cast<AxUcGoodsAni*>(AxFindContainerComponent(slots[3], "GoodsAni"));
  ASSERT_NE(ani, nullptr);
  EXPECT_EQ(ani->GetAnimationName(), "EquipSetAniLv2");

  // lock by entry byte; the mark option off hides it
  group->SetAllLocked(true);
  EXPECT_TRUE(group->IsPending());
  group->CommitChanges();
  EXPECT_EQ(Flags(slots[0]) & kLocked, kLocked);
  group->showLockMark = 0;
  group->RefreshChanged(true);
  // Includes slots[1], whose lock comes from the item's own state and not from SetAllLocked, so
  // the option hides both kinds of lock.
  for (GeContainer* c : slots) EXPECT_EQ(Flags(c) & kLocked, 0u);

  // only the changed item redraws
  const uint32_t before = group->GetFullRedraws();
  // The counter is cumulative, hence the difference from before: one notified item costs one
  // redraw, not four.
  list.NotifyObservers(3);
  group->CommitChanges();
  EXPECT_EQ(group->GetFullRedraws(), before + 1);

  // an item gone from the manager empties its slot
  world.Manager().RemoveItem(list.GetHandleAt(1), 0);
  // Takes the item id, not the slot index: item 2 is shown at index 1. The redraw no longer finds
  // it, so both the container's goods and the group's stored id are reset to 0.
  group->MarkChanged(2);
  group->CommitChanges();
  EXPECT_EQ(slots[1]->GetGoodsId(), 0u);
  EXPECT_EQ(group->GetSlotItem(1), 0u);

  // selection follows the shown id
  group->SetSelectedItem(4);
  EXPECT_EQ(Flags(slots[3]) & kSelected, kSelected);
  EXPECT_EQ(Flags(slots[0]) & kSelected, 0u);
}

TEST_F(SlotGroupTest, SetLevelsPickTheirAnimation) {
  // Indexed by set level. Levels 0 and 1 have no animation, and level 2 has the name without a
  // suffix, so the Lv number is the level less 2: level 4 gives "EquipSetAniLv2".
  const char* expected[] = {nullptr, nullptr, "EquipSetAni", "EquipSetAniLv1", "EquipSetAniLv2", "EquipSetAniLv3"};
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const char* got = ZQItemSetAnimation(level);
    if (expected[level])
      EXPECT_STREQ(got, expected[level]);
    else
      EXPECT_EQ(got, nullptr);
  }
  EXPECT_EQ(ZQItemSetAnimation(-1), nullptr);
  EXPECT_EQ(ZQItemSetAnimation(6), nullptr);
}

TEST_F(SlotGroupTest, MountCooldownsAndGemRatios) {
  struct Row {
    int64_t minutes, lastUse, now, left;
  } rows[] = {
      {10, 1000, 1000, 600},              // used now: the full cool-down
      {10, 1000, 1300, 300},              // half way
      {10, 1000, 100000, 0},              // long ago: none
      {10, 5000, 1000, 600},              // last use in the future counts as now
      {0, 1000, 1000, 0},                 // no cool-down
      {INT64_MAX / 2, 0, 10, INT64_MAX - 10},  // minutes x 60 saturates, no wrap
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.minutes);
    // Worked through for the second row: 10 x 60 = 600 seconds in all, 1300 - 1000 = 300 gone, 300
    // left. In the last row the product stops at INT64_MAX and the 10 seconds gone are then taken
    // off.
    EXPECT_EQ(ZQMountCooldownLeft(r.minutes, r.lastUse, r.now), r.left);
  }
  EXPECT_FLOAT_EQ(ZQGemBarRatio(3, 4), 0.75f);
  EXPECT_FLOAT_EQ(ZQGemBarRatio(9, 4), 1.0f);   // above the need: clamped
  EXPECT_FLOAT_EQ(ZQGemBarRatio(-5, 4), 0.0f);
  EXPECT_FLOAT_EQ(ZQGemBarRatio(1, 0), 1.0f);   // a need below 1 counts as 1

  ZQItemSlotGroup::ItemView mount;
  mount.mount = true;
  mount.mountCooling = true;
  mount.mountMinutes = 10;
  mount.lastUse = Now();
  Add(1, 0, mount);
  ASSERT_TRUE(group->Bind(slots, &list, AX_TIPS_CONTAINER_NORMAL));
  group->SetSlotItem(0, 1);
  group->CommitChanges();
  EXPECT_TRUE(AxIsContainerInCooldown(slots[0]));
  // a quick redraw while cooling refreshes the tooltip
  const int tips = TipCalls();
  // RefreshAll redraws without a pending mark. Only slot 0 holds an item, so exactly one tooltip
  // is built.
  group->RefreshAll();
  EXPECT_EQ(TipCalls(), tips + 1);
}

TEST_F(SlotGroupTest, GemBarFollowsExperienceAndGoesWithTheGem) {
  // The template the group copies onto a goods button; the copy's name gains a leading "__". It
  // has to exist before the commit that draws a gem.
  GeWindow* templ = s->Add("GlobalItemProBar", form, GeRect{0, 0, 32, 4});
  GeWindow* progress = s->Add("ProgressBar", templ, GeRect{0, 0, 32, 4});
  s->Add("ProgressContent", progress, GeRect{0, 0, 32, 4});
  ZQItemSlotGroup::ItemView gem, plain, over;
  gem.gem = true;
  gem.gemExp = 3;
  gem.gemNeed = 4;
  over = gem;
  over.gemExp = 40;
  Add(1, 0, gem);
  Add(2, 1, plain);
  Add(3, 2, over);
  ASSERT_TRUE(group->Bind(slots, &list, AX_TIPS_CONTAINER_NORMAL));
  // Null when the button carries no copy of the template, so callers check it before reading the
  // size.
  const auto bar = [&](int i) -> GeWindow* {
    GeWindow* made = slots[size_t(i)]->GetGoodsButton()->FindChild("__GlobalItemProBar");
    return made ? made->FindChild("ProgressBar") : nullptr;
  };
  group->SetSlotItem(0, 1);
  group->SetSlotItem(2, 3);
  group->CommitChanges();
  ASSERT_NE(bar(0), nullptr);
  // 3 of 4 over the 32 wide content: 32 x 0.75 = 24.
  EXPECT_FLOAT_EQ(bar(0)->GetSize().w, 24.0f);
  ASSERT_NE(bar(2), nullptr);
  EXPECT_FLOAT_EQ(bar(2)->GetSize().w, 32.0f) << "experience past the need fills the bar, no more";
  // Item 2 lies at list position 1 but is shown in slot 0: the display index is independent of the
  // list position. As it is no gem, the redraw must also remove the bar left by item 1.
  group->SetSlotItem(0, 2);
  group->CommitChanges();
  EXPECT_EQ(slots[0]->GetGoodsButton()->FindChild("__GlobalItemProBar"), nullptr);
}

// The displays' view of a container: a clear never makes the component, a set runs the sweep.
TEST_F(ItemOverlayTest, ContainerCooldownViewDrivesTheComponent) {
  AxContainerCooldownView view(slot);
  view.Clear();
  EXPECT_FALSE(view.IsRunning());
  EXPECT_EQ(AxFindContainerComponent(slot, "Cooldown"), nullptr);
  view.Set(5.0f, true, 10.0f, true, GeColor{0, 0, 0, 0.7f});
  EXPECT_TRUE(view.IsRunning());
  auto* cd = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(slot, "Cooldown"));
  ASSERT_NE(cd, nullptr);
  EXPECT_FLOAT_EQ(cd->maskColor[3], 0.7f);
  EXPECT_FLOAT_EQ(cd->GetSweep()->GetFraction(), 0.5f);
  view.Clear();
  EXPECT_FALSE(view.IsRunning());
  // A view over no container accepts the same calls and does nothing.
  AxContainerCooldownView none(nullptr);
  none.Set(5.0f, true, 10.0f, true, GeColor{});
  EXPECT_FALSE(none.IsRunning());
}

// A script destroying the sweep window or the container: the overlay and the view skip the window
// that is gone (a later start makes a new sweep).
TEST_F(ItemOverlayTest, WindowsDestroyedByAScriptAreSkipped) {
  AxContainerCooldownView view(slot);
  view.Set(5.0f, true, 10.0f, true, GeColor{0, 0, 0, 0.7f});
  auto* cd = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(slot, "Cooldown"));
  ASSERT_NE(cd, nullptr);
  GeWindow* sweep = button->FindChild("__CD__");
  ASSERT_NE(sweep, nullptr);
  s->module->DestroyWindowByHandle(sweep->GetHandle());
  // The component outlives its window and answers null here instead of a stale pointer, which is
  // what lets the calls below go on.
  EXPECT_EQ(cd->GetSweep(), nullptr);
  EXPECT_FALSE(view.IsRunning());
  view.Clear();
  view.Set(5.0f, true, 10.0f, true, GeColor{0, 0, 0, 0.7f});
  s->module->DestroyWindowByHandle(slot->GetHandle());
  // Both pointers dangle once the container is destroyed; cd must not be used from here on either.
  slot = nullptr, button = nullptr;
  EXPECT_EQ(view.GetContainer(), nullptr);
  view.Set(5.0f, true, 10.0f, true, GeColor{});
  view.Clear();
  EXPECT_FALSE(view.IsRunning());
}

TEST_F(SlotGroupTest, InertWithoutABind) {
  ZQItemSlotGroup::ItemView plain;
  Add(1, 0, plain);
  std::vector<GeContainer*> withNull = slots;
  withNull.push_back(nullptr);
  // One null container rejects the whole list, even though the four before it are valid. The group
  // then stays unbound, and the calls below change nothing.
  EXPECT_FALSE(group->Bind(withNull, &list, AX_TIPS_CONTAINER_NORMAL));
  EXPECT_FALSE(group->Bind(slots, nullptr, AX_TIPS_CONTAINER_NORMAL));
  EXPECT_FALSE(group->SetSlotItem(0, 1));
  EXPECT_EQ(group->GetSlotItem(0), 0u);
  EXPECT_EQ(group->GetContainer(0), nullptr);
  EXPECT_FALSE(group->CommitChanges());
  group->RefreshAll();
  group->SetAllLocked(true);
  list.NotifyAll();
  EXPECT_EQ(group->GetFullRedraws(), 0u);
  EXPECT_EQ(slots[0]->GetGoodsId(), 0u);
  // refresh-all set, nothing pending: no commit
  ASSERT_TRUE(group->Bind(slots, &list, AX_TIPS_CONTAINER_NORMAL));
  // The option alone makes no work: a commit still needs at least one marked slot.
  group->refreshAll = 1;
  EXPECT_FALSE(group->CommitChanges());
  EXPECT_EQ(group->GetFullRedraws(), 0u);
}

// The merge confirmation with a recorded box opener and network.
std::vector<std::vector<int32_t>>& Boxes() {
  static std::vector<std::vector<int32_t>> boxes;
  return boxes;
}

TEST(BagMergeConfirm, AsksOnlyWhenABoundStackMergesOntoAnUnboundOne) {
  ItemWorld world;
  GeBagInfoData bag;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  Boxes().clear();
  AxBagMergeConfirm::SetBoxOpener([](int32_t index, int32_t kind, uint32_t requester) {
    Boxes().push_back({index, kind, int32_t(requester)});
    // Handles come out as 41, 42 and so on, never 0 and never repeated, so an old box's answer can
    // be told from a new one's.
    return uint32_t(40 + Boxes().size());
  });
  // Only bit 0 of the flags, the binding, and the room left in the stack differ between these
  // items. The shared goods id makes them candidates for merging.
  auto add = [&](uint64_t id, int32_t slot, bool bound, int32_t count, int32_t max) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = 7;
    p.flags = bound ? 1u : 0u;
    p.stackCount = count;
    p.maxStack = max;
    bag.SetItem(world.Add(p));
  };
  add(1, 20, true, 2, 20);   // bound
  add(2, 21, false, 3, 20);  // unbound with room
  add(3, 22, false, 20, 20); // unbound, full
  add(4, 23, true, 1, 20);   // bound
  bag.Rebuild();
  AxBagMergeConfirm confirm;
  confirm.Init(77);
  confirm.SetBag(&bag);

  // Bound onto unbound with room: the move is held back and the box opened in its place. 77 in the
  // recorded call is the requester given to Init.
  confirm.BeginMove(20, 21);
  EXPECT_TRUE(net.SentIds().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], (std::vector<int32_t>{145, 3, 77}));
  const uint32_t box = confirm.GetPendingBox();
  EXPECT_NE(box, 0u);

  GeUIMSG no;
  no.MsgData = 2;
  no.wParam = box;
  EXPECT_EQ(confirm.OnAnswer(no), 0);
  EXPECT_EQ(confirm.GetPendingBox(), 0u) << "the closed box's handle is forgotten";
  // A late yes carrying the handle of a box already answered with no must not revive the move.
  GeUIMSG yes;
  yes.MsgData = 1;
  yes.wParam = box;
  EXPECT_EQ(confirm.OnAnswer(yes), 0) << "the box already answered";
  EXPECT_TRUE(net.SentIds().empty());

  // equal binding or a full target never asks
  confirm.BeginMove(20, 23);
  confirm.BeginMove(20, 22);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(confirm.GetPendingBox(), 0u);
  // Both moves went out at once: 20 to 23 joins two bound stacks, and the stack at 22 is already
  // at 20 of 20.
  EXPECT_EQ(net.SentIds(), (std::vector<int>{2057, 2057}));

  // yes with both stacks unchanged: the move goes (slot 20 to 21)
  confirm.BeginMove(20, 21);
  // Each question opens a new box, so the handle has to be read again before answering.
  yes.wParam = confirm.GetPendingBox();
  EXPECT_EQ(confirm.OnAnswer(yes), 1);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  // Guards the iterator range below, which would run past the end of a shorter body.
  ASSERT_GE(sent[2].body.size(), 7u);
  EXPECT_EQ(std::vector<uint8_t>(sent[2].body.begin(), sent[2].body.begin() + 7),
            (std::vector<uint8_t>{20, 0, 21, 0, 0, 0, 0}));

  // yes after the target changed: nothing sent, nothing consumed
  confirm.BeginMove(20, 21);
  yes.wParam = confirm.GetPendingBox();
  // The target vanishes while the box is open, so the answer has to be checked against the bag as
  // it is now, not as it was when the question was asked.
  bag.ClearSlot(21);
  bag.Rebuild();
  EXPECT_EQ(confirm.OnAnswer(yes), 0);
  EXPECT_EQ(net.SentIds().size(), 3u);
  // The opener is static and this test has no fixture to restore it.
  AxBagMergeConfirm::SetBoxOpener(nullptr);
}

}  // namespace
