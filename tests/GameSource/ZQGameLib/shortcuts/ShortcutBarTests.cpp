/*
 * Drives a shortcut bar over fake services and fake slot views, checking both the entries it holds
 * and what each view was given to show. A test usually changes the fake bag, spells or player
 * state, then triggers a redraw through Update, RefreshAll or an entry's OnDataChanged. Where the
 * bag is filled by hand, RebuildGoodsSummary runs before goods are placed. The last tests carry
 * the bar through the settings block, a buffer shared by the whole process, and also write records
 * into it directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GameSource/ZQGameLib/shortcuts/ZQShortcutStreamImpl.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"

using namespace shortcut_bits;

namespace {

// The fixture base supplies the services, views and bar. GoogleTest builds a new object for each
// test, so entries do not carry over between tests.
class ShortcutBarTest : public ::testing::Test, protected ShortcutBarFixture {};

TEST_F(ShortcutBarTest, BindingShowsEachKindOrRefusesIt) {
  // Stack takes slot, goods id, count and bound flag. The two stacks of 7001 hold 2 and 3, which
  // gives the total of 5 expected in the first row.
  services.bag = {services.Stack(30, 7001, 2, false), services.Stack(25, 7001, 3, true)};
  bar.RebuildGoodsSummary();
  struct Row {
    int32_t kind, id;
    bool placed;
    const char* icon;
    // Spells and live skills end with the same 0 and -2 as the refused rows; only goods show a
    // count.
    int32_t count, number;
  } rows[] = {
      {1, 7001, true, "g7001", 5, 5},   // stacks: the first stack's icon, the total count
      {0, 101, true, "s101", 0, -2},    // a learned spell in colour
      {0, 401, true, "s401", 0, -2},
      {0, 102, true, "s102", 0, -2},
      {0, 201, false, "", 0, -2},       // another career's spell is refused
      {0, 301, false, "", 0, -2},       // group 0 is not placed
      {1, 7002, false, "", 0, -2},      // not allowed on bars: the notice
      {2, 9, true, "l9", 0, -2},
      {0, 999, false, "", 0, -2},       // no row
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    bar.ClearSlot(3);  // a refused placement leaves the bar as it was
    // The slot is cleared first, so that drawing done by the clearing cannot leak into the fresh
    // view. Assigning in place keeps the address the bar draws to.
    FakeSlotView& v = views[3] = FakeSlotView{};
    bar.DropOnSlot(r.kind, r.id, 3);
    ASSERT_EQ(bar.GetEntry(3) != nullptr, r.placed);
    EXPECT_EQ(v.icon, r.icon);
    EXPECT_EQ(v.count, r.count);
    EXPECT_EQ(v.number, r.number);
    if (r.placed) { EXPECT_EQ(bar.GetEntry(3)->GetKind(), r.kind); }
  }
  // One notice for the whole table: only goods 7002 cause it, while the refused spells are turned
  // down silently.
  EXPECT_EQ(services.notices, std::vector<std::string>{"E_STRING_CANNOT_DRAG_TO_SHORTCUT"});
}

TEST_F(ShortcutBarTest, GoodsSummarySumsStacksAndBarButtonsAreBounded) {
  // bound + unbound: flags 6, read back as bound (2); the latest stack's bytes and limit win
  bar.AddGoodsSummary(7001, 2, 1, 0, 2u, 1, 0, 3);
  // Counts and uses add up (2 + 3 = 5, 1 + 1 = 2) and the binding flags are combined (2 | 4 = 6).
  // The remaining fields are taken from this second call.
  const auto& rec = bar.AddGoodsSummary(7001, 3, 1, 9, 4u, 0, 1, 5);
  EXPECT_EQ(rec.binding, 6u);
  EXPECT_EQ(rec.count, 5);
  EXPECT_EQ(rec.uses, 2);
  EXPECT_EQ(rec.portal, 9);
  EXPECT_EQ(rec.limitCount, 5);
  ShortcutGoodsSummary out;
  bar.GetGoodsSummary(7001, out);
  EXPECT_EQ(out.binding, 2);
  EXPECT_EQ(out.count, 5);
  EXPECT_EQ(out.usable, 0);
  EXPECT_EQ(out.blocked, 1);
  // an unknown key leaves what the caller set
  ShortcutGoodsSummary preset;
  // Values that a lookup would hardly produce, so a reset of the caller's record would show up in
  // the comparison.
  preset.count = -7;
  preset.binding = 99;
  ShortcutGoodsSummary unknown = preset;
  bar.GetGoodsSummary(7999, unknown);
  EXPECT_EQ(unknown, preset);
  // huge stacks saturate rather than wrap
  bar.AddGoodsSummary(7003, INT32_MAX - 1, 0, 0, 4u, 1, 0, 0);
  // INT32_MAX - 1 + 100 does not fit in 32 bits, and signed overflow is undefined in C++, so the
  // sum has to be capped.
  EXPECT_EQ(bar.AddGoodsSummary(7003, 100, 0, 0, 4u, 1, 0, 0).count, INT32_MAX);

  const int32_t size = static_cast<int32_t>(bar.GetSlotCount());
  ASSERT_GT(size, 0);
  EXPECT_EQ(bar.GetBarButton(0), bar.GetContainer(0));
  EXPECT_NE(bar.GetBarButton(size - 1), nullptr);
  // Valid positions run from 0 to size - 1; the size itself and -1 both give null.
  EXPECT_EQ(bar.GetBarButton(size), nullptr);
  EXPECT_EQ(bar.GetBarButton(-1), nullptr);
}

TEST_F(ShortcutBarTest, UsedUpGoodsStayGreyAndComeBack) {
  services.bag = {services.Stack(20, 7001, 1, false)};
  bar.RebuildGoodsSummary();
  bar.DragNewGoods(7001, 0);
  services.bag.clear();
  // Raising the change counter makes the next Update refresh at once, although 0.01 seconds is far
  // below the regular interval.
  ++services.bagChange;
  bar.Update(0.01f);
  ASSERT_NE(bar.GetEntry(0), nullptr);
  // The leading @ marks the grey icon, and -1 is the number shown for used-up goods. The entry
  // itself stays, so it can recover when a new stack arrives.
  EXPECT_EQ(views[0].icon, "@g7001");
  EXPECT_EQ(views[0].number, -1);
  EXPECT_EQ(views[0].tooltip, std::string("tips7001") + ZQShortcut_Goods::kUsedUpLine);
  bar.UseSlot(0);
  EXPECT_EQ(services.notices.back(), ZQShortcut_Goods::kUsedUpText);

  services.bag = {services.Stack(40, 7001, 4, true)};
  ++services.bagChange;
  bar.Update(0.01f);
  EXPECT_EQ(views[0].icon, "g7001");
  EXPECT_EQ(views[0].number, 4);
  EXPECT_EQ(views[0].tooltip, "stack40b4");
}

TEST_F(ShortcutBarTest, UnlearnedSpellIsGreyWithoutOverlaysAndKept) {
  // Mana is missing from the start so that an overlay bit is really set. The zero state further
  // down then proves it was removed, not that it was never there.
  services.state.manaOk = false;
  bar.DragNewSpell(101, 0);
  EXPECT_NE(views[0].state & (1u << kManaOrRange), 0u);
  services.learned.clear();
  bar.RefreshAll();
  ASSERT_NE(bar.GetEntry(0), nullptr);
  EXPECT_EQ(views[0].icon, "@s101");
  EXPECT_EQ(views[0].state, 0u);
  EXPECT_EQ(views[0].tips, "AxCreateSpellTips(101)");
}

TEST_F(ShortcutBarTest, ReasonsTouchOnlyTheirPart) {
  bar.DragNewSpell(101, 0);
  auto* entry = dynamic_cast<IZQDataObserver*>(bar.GetEntry(0));
  ASSERT_NE(entry, nullptr);
  // Placing the spell registered its entry as the one observer; the loop below calls that entry
  // directly.
  ASSERT_EQ(services.observers.size(), 1u);
  struct Row {
    uint32_t reason;
    bool sweep, tips, overlays, icon;
  } rows[] = {{8, true, false, false, false},
              {256, false, true, false, false},
              {1 | 16, false, false, true, false},
              {64, true, true, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason);
    // The view starts fresh with "old" in two fields, so an untouched part can be told from a
    // redrawn one. With hpOk false, a recomputed overlay must set the kHp bit.
    FakeSlotView& v = views[0] = FakeSlotView{};
    v.tips = "old";
    v.icon = "old";
    services.state.hpOk = false;
    entry->OnDataChanged(r.reason);
    EXPECT_EQ(v.spellSweeps > 0, r.sweep);
    EXPECT_EQ(v.tips != "old", r.tips);
    EXPECT_EQ((v.state & (1u << kHp)) != 0, r.overlays);
    EXPECT_EQ(v.icon != "old", r.icon);
    services.state.hpOk = true;
  }
}

TEST_F(ShortcutBarTest, OverlayBitsFollowThePlayerState) {
  bar.DragNewSpell(101, 0);
  auto* entry = dynamic_cast<IZQDataObserver*>(bar.GetEntry(0));
  struct Row {
    bool manaOk, target;
    // A value of 0 means in range and 1 out of range, but it counts only with a target: the first
    // row has 1 without a target and shows no bit. Missing mana and lacking range share one bit.
    int32_t range;
    bool blocked, canUse;
    int32_t career;
    uint32_t bits;
  } rows[] = {
      {true, false, 1, false, true, 0, 0},
      {false, false, 1, false, true, 0, 1u << kManaOrRange},
      {true, true, 0, false, true, 0, 0},                      // in range
      {true, true, 1, false, true, 0, 1u << kManaOrRange},     // out of range
      {true, false, 1, true, true, 0, 1u << kCannotUse},
      {true, false, 1, false, false, 0, 1u << kCannotUse},     // own career, script says no
  };
  for (const Row& r : rows) {
    services.state.manaOk = r.manaOk, services.state.hasTarget = r.target, services.state.rangeValue = r.range;
    services.blocked = r.blocked, services.canUse = r.canUse, services.career = r.career;
    entry->OnDataChanged(1);
    // The whole state is compared, so a bit left over from the previous row would fail the test as
    // well.
    EXPECT_EQ(views[0].state, r.bits) << r.manaOk << r.target << r.range << r.blocked << r.canUse;
  }
}

TEST_F(ShortcutBarTest, ManagerKeepsOnePlacePerSpellGroupGoodsAndLiveSkill) {
  bar.DragNewSpell(101, 0);
  bar.DragNewSpell(102, 5);  // a new rank clears the old one
  EXPECT_EQ(bar.GetEntry(0), nullptr);
  EXPECT_EQ(bar.GetEntry(5)->GetId(), 102);
  // The rank changes in place: slot 5 goes from 102 to 101 without moving.
  bar.UpgradeSpellRank(101);
  EXPECT_EQ(bar.GetEntry(5)->GetId(), 101);

  services.bag = {services.Stack(20, 7001, 1, false)};
  bar.RebuildGoodsSummary();
  bar.DragNewGoods(7001, 1);
  bar.DragNewGoods(7001, 2);  // moved
  EXPECT_EQ(bar.GetEntry(1), nullptr);
  EXPECT_EQ(views[1].id, 0u);
  EXPECT_EQ(bar.GetEntry(2)->GetKind(), 1);

  bar.SwapSlots(2, 9);  // with an empty slot
  EXPECT_EQ(bar.GetEntry(2), nullptr);
  // The moved entry must also take on its new index, not just its new place in the bar.
  EXPECT_EQ(bar.GetEntry(9)->GetIndex(), 9);
  EXPECT_EQ(views[2].id, 0u);
  EXPECT_EQ(views[9].id, 7001u);

  // Kinds are limited to 0 to 2 and slots to 0 to 29, so kind 3 and slot 30 are both refused.
  EXPECT_EQ(bar.Acquire(3, 1, 0), nullptr);
  EXPECT_EQ(bar.Acquire(0, 1, 30), nullptr);
  // Slot 0 has been free since rank 102 went to slot 5, so the next spell dropped without a slot
  // lands there.
  EXPECT_EQ(bar.FindFirstEmptySlot(), 0);
  bar.DragSpellToShortcut(401);
  EXPECT_EQ(bar.GetEntry(0)->GetId(), 401);
  EXPECT_EQ(services.boxes.size(), 0u);
}

TEST_F(ShortcutBarTest, GoodsUsePrefersTheFirstBoundStack) {
  // First means first in bag order, not the lowest slot: 60 is used although 50 is bound too.
  services.bag = {services.Stack(21, 7001, 1, false), services.Stack(60, 7001, 1, true), services.Stack(50, 7001, 1, true),
                  services.Stack(156, 7001, 1, true)};
  bar.RebuildGoodsSummary();
  bar.DragNewGoods(7001, 0);
  bar.UseSlot(0);
  // This removes stacks 60 and 50, leaving 21 unbound and 156 bound. The second use takes 21, so
  // the stack in slot 156 is passed over despite being bound.
  services.bag.erase(services.bag.begin() + 1, services.bag.begin() + 3);
  bar.UseSlot(0);
  EXPECT_EQ(services.usedSlots, (std::vector<int32_t>{60, 21}));
}

TEST_F(ShortcutBarTest, FullRefreshOnceASecondOrAtOnceOnChanges) {
  bar.DragNewSpell(101, 0);
  // The accumulator is static and outlives the bar, so it is zeroed before the timing starts and
  // again at the end.
  ZQShortcutManager::SetAccumulator(0.0f);
  bar.Update(0.0f);  // the first update sees a new level
  const int base = services.canUseCalls;
  services.canUse = true;
  // Nine steps make 0.9 seconds, short of the full second; the tenth step below reaches it. With
  // one spell on the bar, each full refresh asks canUse once, so the call count shows the
  // refreshes.
  for (int i = 0; i < 9; ++i) bar.Update(0.1f);
  EXPECT_EQ(services.canUseCalls, base);
  bar.Update(0.1f);
  EXPECT_EQ(services.canUseCalls, base + 1);
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one list.
  for (auto change : {+[](FakeServices& s) { ++s.bagChange; }, +[](FakeServices& s) { ++s.level; },
                      +[](FakeServices& s) { s.blocked = !s.blocked; }}) {
    const int before = services.canUseCalls;
    change(services);
    bar.Update(0.0f);
    // While the player is blocked, canUse is not asked, so that change adds no call; the other two
    // add one each.
    EXPECT_EQ(services.canUseCalls, before + (services.blocked ? 0 : 1));
    EXPECT_NE(bar.GetEntry(0), nullptr);
  }
  ZQShortcutManager::SetAccumulator(0.0f);
}

TEST_F(ShortcutBarTest, ScriptClearingTheBarDuringARefreshIsSafe) {
  bar.DragNewSpell(101, 0);
  bar.DragNewSpell(401, 1);
  // The callback runs inside the refresh and removes the entry being refreshed as well as the next
  // one, so RefreshAll must not rely on an entry still being there after asking canUse.
  services.onCanUse = [this] { bar.ClearSlot(0); bar.ClearSlot(1); };
  bar.RefreshAll();
  services.onCanUse = nullptr;
  EXPECT_EQ(bar.GetEntry(0), nullptr);
  EXPECT_EQ(bar.GetEntry(1), nullptr);
  // Removed entries must also leave the observer list, or the services would go on notifying
  // entries that are no longer on the bar.
  EXPECT_TRUE(services.observers.empty());
}

TEST_F(ShortcutBarTest, MissingBarWindowsAreReported) {
  FakeServices other;
  ZQSkillPanelShortcut lonely(other);
  // Every name but Skill007 gets the same static view. The missing window is reported by name, and
  // the bar still keeps all 30 slots.
  lonely.BindBarWindows([](void*, const char* name) -> IShortcutSlotView* {
    static FakeSlotView v;
    return std::strcmp(name, "Skill007") == 0 ? nullptr : &v;
  }, nullptr);
  EXPECT_EQ(other.boxes, std::vector<std::string>{"Skill007"});
  EXPECT_EQ(lonely.GetSlotCount(), 30u);
}

// ---- the settings block ----

class ShortcutStreamTest : public ShortcutBarTest {
protected:
  // The settings block belongs to a singleton, so it is cleared on both sides of each test to keep
  // saved records from reaching the next one.
  void SetUp() override { AxPlayerServerConfig::Instance()->ClearSettings(); }
  void TearDown() override { AxPlayerServerConfig::Instance()->ClearSettings(); }
  uint8_t* Block() { return AxPlayerServerConfig::Instance()->GetSettingsBlock(); }
  // Record i is spread over three parallel arrays: one byte each for kind and slot, and four bytes
  // for the id. For i = 2 the id starts 8 bytes into its array. The record count is written
  // separately, so a test can make the two disagree.
  void Put(size_t i, int8_t kind, int32_t id, int8_t slot) {
    Block()[uiset_actor_layout::kUiType + i] = static_cast<uint8_t>(kind);
    Block()[uiset_actor_layout::kUiIndex + i] = static_cast<uint8_t>(slot);
    std::memcpy(Block() + uiset_actor_layout::kUiVoidId + 4 * i, &id, 4);
  }
  void SetUseNum(int32_t n) { std::memcpy(Block() + uiset_actor_layout::kUseNum, &n, 4); }
  int32_t UseNum() {
    int32_t n;
    std::memcpy(&n, Block() + uiset_actor_layout::kUseNum, 4);
    return n;
  }
  ZQShortcutStreamImpl stream;
};

TEST_F(ShortcutStreamTest, EmptyBarWritesNothingButTheCount) {
  // A varying pattern instead of zeros, so that a stray write of zeros is noticed too.
  for (size_t i = 0; i < 704; ++i) Block()[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> before(Block(), Block() + 704);
  bar.Save(stream);
  EXPECT_EQ(UseNum(), 0);
  // Only the bytes from kUseNum up to kUiIndex may differ; everything before and after must match
  // the copy.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + uiset_actor_layout::kUseNum, Block()));
  EXPECT_TRUE(std::equal(before.begin() + uiset_actor_layout::kUiIndex, before.end(), Block() + uiset_actor_layout::kUiIndex));
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(ShortcutStreamTest, SaveAndLoadRoundTrip) {
  services.bag = {services.Stack(20, 7001, 1, false)};
  bar.RebuildGoodsSummary();
  bar.DragNewSpell(101, 4);
  bar.DragNewGoods(7001, 0);
  bar.DragNewLiveSpell(9, 29);
  bar.Save(stream);
  ASSERT_EQ(UseNum(), 3);
  // Records are written in slot order, not in the order of placing: goods from slot 0, the spell
  // from slot 4, the live skill from slot 29.
  EXPECT_EQ(Block()[uiset_actor_layout::kUiIndex + 0], 0);
  EXPECT_EQ(Block()[uiset_actor_layout::kUiType + 1], 0);
  EXPECT_EQ(Block()[uiset_actor_layout::kUiIndex + 2], 29);

  ShortcutBarFixture other;
  // The second bar has its own services, so it needs the same bag and a summary before the saved
  // goods can be placed on it.
  other.services.bag = services.bag;
  other.bar.RebuildGoodsSummary();
  other.bar.LoadFrom(stream);
  EXPECT_EQ(other.bar.GetEntry(4)->GetId(), 101);
  EXPECT_EQ(other.bar.GetEntry(0)->GetId(), 7001);
  EXPECT_EQ(other.bar.GetEntry(29)->GetKind(), 2);
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(ShortcutStreamTest, HostileBlocksLoadSafely) {
  for (size_t i = 0; i < 30; ++i) Put(i, 2, 9, static_cast<int8_t>(i));
  // The count claims 40 records, but a bar has 30, and reading must stop there.
  SetUseNum(40);
  int32_t kind, id, slot, n = 0;
  stream.BeginRead();
  while (stream.Read(kind, id, slot)) ++n;
  stream.Reset();
  EXPECT_EQ(n, 30);

  Put(0, -1, 101, 1);  // negative kind
  Put(1, 0, 101, -3);  // negative slot
  Put(2, 0, 999, 2);   // no row
  Put(3, 1, 7001, 5);  // one id twice keeps the later
  Put(4, 1, 7001, 6);
  Put(5, 3, 101, 7);   // kind 3
  // With a count of 6, the valid records left at 6 to 29 are not read. Of the first six, only the
  // later 7001 survives, so slot 6 is the one filled.
  SetUseNum(6);
  services.bag = {services.Stack(20, 7001, 1, false)};
  bar.RebuildGoodsSummary();
  bar.LoadFrom(stream);
  for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(bar.GetEntry(i) != nullptr, i == 6) << i;
  // A negative count is treated as an empty block, so the first Read already returns false.
  SetUseNum(-5);
  bar.ClearAll();
  stream.BeginRead();
  EXPECT_FALSE(stream.Read(kind, id, slot));
}

}  // namespace
