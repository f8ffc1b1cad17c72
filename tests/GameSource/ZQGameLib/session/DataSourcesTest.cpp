// The interface's data sources: cool-down lists (start, find, group entries, bad times), the
// spell cool-downs over tables 20 and 202 (shared keys, the public cool-down, the combo state),
// the item cool-downs over table 11, deliveries of dirty bits to observers and the cool-down
// overlays of buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/common/AxCooldownRecord.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/TestItems.h"

namespace datasources {
namespace {

using tabletest::StoredTables;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint64_t kPlayer = 0x700000001ull;

int32_t g_career = 0;
int32_t TestCareer() { return g_career; }

struct SpellRow {
  int32_t id, group, cdGroup, career, listKey, cooldownMs, publicMs, cbe;
};
// Spell record fields: id 0, group 16, cool-down group 20, career 104, cool-down 128, list key
// 132, public cool-down 136, combo-battle spell 140.
const SpellRow kSpells[] = {
    {1, 7, 0, 5, 40, 10000, 1500, 0},  {2, 7, 0, 5, 40, 10000, 1500, 0}, {3, 7, 0, 5, 41, 10000, 1500, 0},
    {10, 11, 0, 5, 40, 1000, 1500, 0}, {20, 12, 0, 3, 0, 30000, 0, 500}, {21, 13, 0, 5, 42, 8000, 6000, 501},
    {30, 14, 0, 3, 0, -5000, 0, 0},
};

class DataSources : public ::testing::Test {
protected:
  void SetUp() override {
    auto spells = StoredTables::Writer<AxDataResSpellTable>();
    for (const SpellRow& s : kSpells) {
      const size_t r = spells.AddRecord();
      for (auto [at, v] : {std::pair<uint32_t, int32_t>{0, s.id}, {16, s.group}, {20, s.cdGroup}, {104, s.career},
                           {132, s.listKey}, {128, s.cooldownMs}, {136, s.publicMs}, {140, s.cbe}})
        spells.PutI32(r, at, v);
    }
    tables.Load<AxDataResSpellTable>(spells);
    // Combo-battle spells: 500 shortens the own cool-down by 10.8 s, 501 both by 2.5 and 4 s.
    auto cbe = StoredTables::Writer<AxCbeSpellTable>();
    for (auto [id, own, pub] : {std::tuple{500, 10800, 0}, std::tuple{501, 2500, 4000}}) {
      const size_t r = cbe.AddRecord();
      cbe.PutI32(r, 0, id);
      cbe.PutI32(r, 12, own);
      cbe.PutI32(r, 16, pub);
    }
    tables.Load<AxCbeSpellTable>(cbe);
    // Goods: 900 a 5 s cool-down of group 5, 901 group 5 without a length, 902 a negative one.
    rbin::RbinWriter goods(kGoodsFiles[0].recordSize);
    goods.DeclareTextField(kGoodsNameAt);
    for (auto [id, ms, group] : {std::tuple{900, 5000, 5}, std::tuple{901, 0, 5}, std::tuple{902, -3000, 6}}) {
      const size_t r = goods.AddRecord();
      goods.PutI32(r, 0, id);
      goods.PutText(r, kGoodsNameAt, "药");
      goods.PutI32(r, kGoodsCooldownMsAt, ms);
      goods.PutI32(r, kGoodsCooldownGroupAt, group);
    }
    tabletest::PutTable("res_goods_basic.rbin", goods.Build(false));
    auto* goodsTable = new GeGoodsBasicTable();
    tables.Store().Add(0, GeGoodsBasicTable::kTableId, goodsTable);
    ASSERT_TRUE(goodsTable->Load("res_goods_"));
    SetTestMainPlayerId(kPlayer);
    g_career = 0;
    SetMainPlayerCareerSource(&TestCareer);
    manager = std::make_unique<ZQGmDSManager>();
    manager->OnEnterWorld();
  }
  void TearDown() override {
    manager.reset();
    SetMainPlayerCareerSource(nullptr);
    SetTestMainPlayerId(0);
  }

  ZQSpellCDData& Spells() { return manager->GetSpellCD(); }
  ZQGoodsCDData& Goods() { return manager->GetGoodsCD(); }
  CooldownQuery Spell(int32_t id, int* result = nullptr) {
    CooldownQuery q;
    q.id = id;
    const int r = Spells().QuerySpell(q);
    if (result) *result = r;
    return q;
  }
  int SpellResult(int32_t id) {
    int r = 0;
    Spell(id, &r);
    return r;
  }
  // Frames of the manager: the sources, then the lists.
  void Run(float seconds, float frame = 0.1f) {
    for (float t = 0.0f; t + frame / 2 < seconds; t += frame) manager->Update(frame);
  }

  StoredTables tables;
  std::unique_ptr<ZQGmDSManager> manager;
};

struct RecordingObserver : IZQDataObserver {
  std::vector<uint32_t> deliveries;
  std::function<void()> onChange;
  void OnDataChanged(uint32_t bits) override {
    deliveries.push_back(bits);
    if (onChange) onChange();
  }
};

TEST(CooldownList, StartFindAndTickAcrossTimesAndGroups) {
  CooldownList list;
  struct Case {
    const char* name;
    float remaining, total;
    float wantTotal, wantElapsed;
  } cases[] = {
      {"remaining within total", 4.0f, 10.0f, 10.0f, 6.0f},
      {"remaining above total starts afresh", 50.0f, 10.0f, 10.0f, 0.0f},
      {"negative remaining", -3.0f, 10.0f, 10.0f, 10.0f},
      {"NaN remaining", kNaN, 10.0f, 10.0f, 10.0f},
      {"negative total", 5.0f, -3.0f, 0.0f, 0.0f},
      {"NaN total", 5.0f, kNaN, 0.0f, 0.0f},
      {"infinite total", 5.0f, kInf, 0.0f, 0.0f},
      {"a huge total", 1e12f, 1e12f, 1e12f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.ClearAll();
    list.Start(7, c.remaining, c.total, 3);
    CooldownQuery q;
    q.id = 7;
    ASSERT_EQ(list.Find(q), 1);
    EXPECT_EQ(q.total, c.wantTotal);
    EXPECT_EQ(q.elapsed, c.wantElapsed);
    EXPECT_EQ(q.group, 3);
    EXPECT_GE(q.remaining, 0.0f);
  }

  // An active id is overwritten, a free entry is reused before the list grows.
  list.ClearAll();
  const size_t size = list.GetEntries().size();
  list.Start(1, 5.0f, 5.0f, 0);
  list.Start(1, 2.0f, 8.0f, 0);
  EXPECT_EQ(list.GetEntries().size(), size);
  EXPECT_EQ(list.GetActiveCount(), 1u);
  list.StartFull(2, 1.0f, 0);
  list.Tick(1.0f);  // 2 ends: elapsed is set to total, the entry is free
  EXPECT_EQ(list.GetActiveCount(), 1u);
  list.Tick(kNaN);
  list.Tick(-5.0f);
  CooldownQuery one;
  one.id = 1;
  ASSERT_EQ(list.Find(one), 1);
  EXPECT_FLOAT_EQ(one.remaining, 1.0f);
  list.RemoveId(1);
  EXPECT_EQ(list.Find(one), 0);

  // Group entries: id 0 with group 5 finds the group entry (id -1), the group times are shared.
  list.ClearAll();
  list.SetGroupCooldown(5, 8.0f, 8.0f);
  list.Start(30, 2.0f, 4.0f, 6);
  CooldownQuery byGroup;
  byGroup.group = 5;
  ASSERT_EQ(list.Find(byGroup), 2);
  EXPECT_EQ(byGroup.total, 8.0f);
  list.SetGroupCooldown(6, 9.0f, 20.0f);  // the running entry of group 6 takes the time, clamped
  CooldownQuery six;
  six.id = 30;
  ASSERT_EQ(list.Find(six), 1);
  EXPECT_EQ(six.total, 9.0f);
  EXPECT_EQ(six.elapsed, 0.0f);
  CooldownQuery none;
  EXPECT_EQ(list.Find(none), 0);
  // Cleared and refilled by group again and again (every cool-down sync): the slots are reused.
  const size_t slots = list.GetActiveCount() + list.GetFreeCount();
  for (int round = 0; round < 10; ++round) {
    list.ClearAll();
    for (int32_t group : {5, 6, 7}) list.SetGroupCooldown(group, 3.0f, 3.0f);
  }
  EXPECT_EQ(list.GetActiveCount(), 3u);
  EXPECT_EQ(list.GetActiveCount() + list.GetFreeCount(), std::max<size_t>(slots, 3u));
  // Every active entry of the group takes the time, the last one past a free slot.
  list.ClearAll();
  list.Start(41, 9.0f, 9.0f, 9);
  list.Start(42, 1.0f, 1.0f, 8);
  list.Start(43, 9.0f, 9.0f, 9);
  list.Tick(1.0f);  // 42 ends between the two of group 9
  list.SetGroupCooldown(9, 4.0f, 4.0f);
  for (int32_t id : {41, 43}) {
    CooldownQuery q;
    q.id = id;
    ASSERT_EQ(list.Find(q), 1) << id;
    EXPECT_EQ(q.total, 4.0f) << id;
    EXPECT_EQ(q.elapsed, 0.0f) << id;
  }
  EXPECT_EQ(list.GetActiveCount(), 2u);
}

TEST_F(DataSources, StartingASpellStartsEverySpellOfItsKey) {
  Spells().StartSpell(1, 2);
  for (int32_t id : {1, 2, 3}) {
    SCOPED_TRACE(id);
    int result = 0;
    const CooldownQuery q = Spell(id, &result);
    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(q.total, 10.0f);
    EXPECT_FLOAT_EQ(q.remaining, 10.0f);
  }
  EXPECT_EQ(SpellResult(10), 0);
  EXPECT_EQ(Spells().GetDirty() & kCooldownChangedBit, kCooldownChangedBit);
  // Flag 1 starts the public cool-down of the spells of list key 40 and career index 0 only.
  Spells().StartSpell(1, 1);
  EXPECT_TRUE(Spells().IsPublicCooldownActive(2));
  EXPECT_TRUE(Spells().IsPublicCooldownActive(10));
  EXPECT_FALSE(Spells().IsPublicCooldownActive(3));
  // The own 10 s outlasts the public 1.5 s.
  EXPECT_EQ(SpellResult(1), 1);
  Spells().RemoveSpell(2);
  EXPECT_EQ(SpellResult(2), 0);
  EXPECT_FALSE(Spells().IsPublicCooldownActive(2));
  // A spell without a row, a key without spells: nothing starts.
  Spells().StartSpell(99, 3);
  EXPECT_EQ(SpellResult(99), 0);
}

TEST_F(DataSources, TheLongerPublicCooldownIsShownUntilItEnds) {
  Spells().StartSpell(10, 3);  // own 1 s, public 1.5 s
  int result = 0;
  CooldownQuery q = Spell(10, &result);
  EXPECT_EQ(result, ZQSpellCDData::kPublicResult);
  EXPECT_FLOAT_EQ(q.remaining, 1.5f);
  Run(1.2f);  // the own cool-down has ended, the public one runs on
  q = Spell(10, &result);
  EXPECT_EQ(result, ZQSpellCDData::kPublicResult);
  EXPECT_NEAR(q.remaining, 0.3f, 1e-4f);
  Run(0.4f);
  EXPECT_EQ(SpellResult(10), 0);
  EXPECT_FALSE(Spells().IsPublicCooldownActive(10));
  // A server report longer than the own length: the own entry runs its whole length, the public
  // entries of the player's career index are started too.
  Spells().ApplyRemaining(10, 0.8f);
  q = Spell(10, &result);
  EXPECT_EQ(result, 1);
  EXPECT_FLOAT_EQ(q.remaining, 0.8f);
  EXPECT_TRUE(Spells().IsPublicCooldownActive(1));
  for (float bad : {kNaN, -1.0f, 1e12f}) {
    Spells().ApplyRemaining(10, bad);
    q = Spell(10, &result);
    EXPECT_TRUE(std::isfinite(q.remaining) && q.remaining >= 0.0f && q.total >= 0.0f) << bad;
  }
  // CopySpellCooldown carries the running time over to another spell.
  Spells().ClearAll();
  Spells().StartSpell(1, 2);
  Run(4.0f);
  CopySpellCooldown(1, 21);
  q = Spell(21, &result);
  EXPECT_EQ(result, 1);
  EXPECT_NEAR(q.remaining, 6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(q.total, 8.0f);
}

TEST_F(DataSources, TheBurstStateShortensAndRestoresRunningCooldowns) {
  EXPECT_FLOAT_EQ(Spells().OwnReductionOf(20), 10.8f);
  EXPECT_FLOAT_EQ(Spells().PublicReductionOf(21), 4.0f);
  EXPECT_EQ(Spells().OwnReductionOf(1), 0.0f);   // no combo-battle spell
  EXPECT_EQ(Spells().OwnReductionOf(99), 0.0f);  // no row
  EXPECT_EQ(Spells().OwnCooldownOf(30), 0.0f);   // a negative length
  Spells().StartSpell(20, 2);
  Run(15.0f, 0.5f);
  Spells().SetComboState(4);
  CooldownQuery q = Spell(20);
  EXPECT_FLOAT_EQ(q.total, 20.0f);  // 10.8 s cut to whole seconds
  EXPECT_FLOAT_EQ(q.elapsed, 10.0f);
  EXPECT_TRUE(Spells().IsReduced());
  EXPECT_NEAR(Spells().OwnCooldownOf(20), 19.2f, 1e-5f);
  Spells().SetComboState(4);  // the same state: nothing changes
  EXPECT_FLOAT_EQ(Spell(20).total, 20.0f);
  Spells().SetComboState(1);
  q = Spell(20);
  EXPECT_FLOAT_EQ(q.total, 30.0f);
  EXPECT_FLOAT_EQ(q.remaining, 10.0f);

  // Any other byte after 4 restores; states that never were 4 change nothing.
  for (uint8_t state : {uint8_t(0), uint8_t(2), uint8_t(255)}) {
    Spells().SetComboState(state);
    EXPECT_FLOAT_EQ(Spell(20).total, 30.0f) << int(state);
  }
  Spells().SetComboState(4);
  Spells().SetComboState(255);
  EXPECT_FLOAT_EQ(Spell(20).total, 30.0f);

  // The source follows the local player's combo-battle record at its polls.
  GetOrCreateComboBattleData(kPlayer)->SetState(4);
  Run(0.2f);
  EXPECT_EQ(Spells().GetComboState(), 4);
  EXPECT_FLOAT_EQ(Spell(20).total, 20.0f);
}

TEST_F(DataSources, ItemCooldownsComeFromTheGoodsTable) {
  Goods().StartItem(900);
  CooldownQuery q;
  q.id = 900;
  ASSERT_EQ(Goods().QueryItem(q), 1);
  EXPECT_EQ(q.group, 5);
  EXPECT_FLOAT_EQ(q.total, 5.0f);
  // 901 shares group 5: found by the group, measured against its own (absent) length.
  CooldownQuery same;
  same.id = 901;
  EXPECT_EQ(Goods().QueryItem(same), 2);
  EXPECT_FLOAT_EQ(same.remaining, 5.0f);
  // A server group cool-down longer than the table's length: elapsed stays at 0.
  Goods().SetGroupCooldown(5, 12.0f);
  CooldownQuery longer;
  longer.id = 900;
  ASSERT_EQ(Goods().QueryItem(longer), 1);
  EXPECT_FLOAT_EQ(longer.total, 5.0f);
  EXPECT_FLOAT_EQ(longer.elapsed, 0.0f);
  // A negative length starts nothing that runs; an item without a row starts nothing.
  Goods().StartItem(902);
  Goods().StartItem(999);
  CooldownQuery bad;
  bad.id = 902;
  Run(0.2f);
  EXPECT_EQ(Goods().QueryItem(bad), 0);
  CooldownQuery absent;
  absent.id = 999;
  EXPECT_EQ(Goods().QueryItem(absent), 0);
  for (float seconds : {kNaN, -4.0f}) {
    Goods().SetGroupCooldown(8, seconds);
    CooldownQuery g;
    g.group = 8;
    if (Goods().QueryItem(g) != 0) {
      EXPECT_TRUE(g.total == 0.0f && g.remaining == 0.0f) << seconds;
    }
  }
}

TEST_F(DataSources, ObserversGetOneDeliveryPerIntervalWithEveryGatheredBit) {
  RecordingObserver a, b, c;
  Spells().AddObserver(&a);
  Spells().AddObserver(&b);
  Spells().AddObserver(&a);  // kept once
  EXPECT_EQ(Spells().GetObserverCount(), 2u);
  Spells().MarkDirty(64);
  for (int i = 0; i < 10; ++i) Spells().StartSpell(1, 2);
  manager->Update(0.1f);
  EXPECT_TRUE(a.deliveries.empty());
  manager->Update(0.1f);
  EXPECT_EQ(a.deliveries, (std::vector<uint32_t>{64 | kCooldownChangedBit}));
  EXPECT_EQ(b.deliveries, a.deliveries);
  manager->Update(0.2f);  // nothing new: no delivery
  EXPECT_EQ(a.deliveries.size(), 1u);

  // One removes itself, then another that comes later, and adds a third: the removed ones are
  // not told any more, the added one from the next delivery on.
  Spells().AddObserver(&c);
  a.onChange = [&] {
    Spells().RemoveObserver(&a);
    Spells().RemoveObserver(&c);
  };
  b.onChange = [&] { Spells().AddObserver(&a); };
  Spells().MarkDirty(2);
  manager->Update(0.2f);
  EXPECT_EQ(a.deliveries.size(), 2u);
  EXPECT_EQ(b.deliveries.size(), 2u);
  EXPECT_TRUE(c.deliveries.empty());
  a.onChange = nullptr;
  b.onChange = nullptr;
  Spells().MarkDirty(2);
  manager->Update(0.2f);
  EXPECT_EQ(a.deliveries.size(), 3u);
  EXPECT_EQ(b.deliveries.size(), 3u);

  // Entering the world drops the spell source's observers; leaving stops the deliveries.
  manager->OnEnterWorld();
  EXPECT_EQ(Spells().GetObserverCount(), 0u);
  Goods().AddObserver(&c);
  manager->OnLeaveWorld();
  Goods().StartItem(900);
  manager->Update(0.5f);
  EXPECT_TRUE(c.deliveries.empty());
}

TEST_F(DataSources, ThePortraitSourceReportsEachKindOfChangeOnce) {
  RecordingObserver o;
  manager->GetPlayerAppear().AddObserver(&o);
  manager->Update(0.0f);
  o.deliveries.clear();
  GetOrCreateBaseInfoData(kPlayer)->SetMp(30);
  GetOrCreateComboBattleData(kPlayer)->SetState(4);
  manager->Update(0.0f);
  ASSERT_EQ(o.deliveries.size(), 1u);
  EXPECT_EQ(o.deliveries[0] & (ZQPlayerAppearData::kManaBit | ZQPlayerAppearData::kComboBit),
            ZQPlayerAppearData::kManaBit | ZQPlayerAppearData::kComboBit);
  EXPECT_EQ(o.deliveries[0] & ZQPlayerAppearData::kHpBit, 0u);
  manager->Update(0.0f);
  EXPECT_EQ(o.deliveries.size(), 1u);
}

TEST_F(DataSources, ButtonOverlaysShowTheRunningCooldown) {
  AxCooldownRecord overlay;
  EXPECT_FALSE(ShowSpellCooldown(overlay, 1));
  Spells().StartSpell(10, 3);
  ASSERT_TRUE(ShowSpellCooldown(overlay, 10));
  EXPECT_FLOAT_EQ(overlay.GetRemaining(), 1.5f);
  EXPECT_FALSE(overlay.IsOwn());
  EXPECT_FALSE(overlay.GetFlag());  // the public cool-down
  EXPECT_EQ(overlay.GetColour(), (GeColor{1.0f, 1.0f, 1.0f, 0.7f}));
  Run(1.6f);
  EXPECT_TRUE(ShowSpellCooldown(overlay, 10));  // ended now: cleared, it had been running
  EXPECT_FALSE(overlay.IsRunning());
  EXPECT_FALSE(ShowSpellCooldown(overlay, 10));

  // The combo-battle system colours burst-soul spells while the player is in state 4.
  AxCbeSystem cbe;
  Spells().StartSpell(20, 2);
  ASSERT_TRUE(ShowSpellCooldown(overlay, 20));
  EXPECT_TRUE(overlay.IsOwn());
  EXPECT_TRUE(overlay.GetFlag());
  EXPECT_EQ(overlay.GetColour(), (GeColor{0.0f, 0.0f, 0.0f, 0.7f}));
  GetOrCreateComboBattleData(kPlayer)->SetState(4);
  EXPECT_EQ(CooldownColourOf(20), (GeColor{0.0f, 1.0f, 0.0f, 0.7f}));
  EXPECT_EQ(CooldownColourOf(1), (GeColor{0.0f, 0.0f, 0.0f, 0.7f}));

  itemtest::ItemParams goods;
  goods.goodsId = 900;
  const itemtest::TestGoods item(goods);
  Goods().StartItem(900);
  ASSERT_TRUE(ShowGoodsCooldown(overlay, &item));
  EXPECT_TRUE(overlay.GetFlag());
  EXPECT_EQ(overlay.GetColour(), (GeColor{0.0f, 0.0f, 0.0f, 0.7f}));
  goods.kind = ZQItem::kEquip;
  const itemtest::TestEquip equip(goods);
  EXPECT_FALSE(ShowGoodsCooldown(overlay, &equip));
  EXPECT_FALSE(ShowGoodsCooldown(overlay, nullptr));
}

}  // namespace
}  // namespace datasources
