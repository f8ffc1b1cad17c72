// Achievement requirements measured from the player's state: the kinds over containers, money,
// records and tables; their rules and channels; the server's statistics feeding kind 15.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "PlatformTest.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ItemProWriter.h"
#include "zqproto.h"

namespace ach_require_tests {

// The tables and the main player the kinds read.
struct AchTables {
  static constexpr uint64_t kPlayer = 0x1122334455ull;
  ~AchTables() { SetTestMainPlayerId(0); }
  void MainPlayer(uint8_t level) {
    SetTestMainPlayerId(kPlayer);
    GetOrCreateBaseInfoData(kPlayer)->SetLevel(level);
  }
  // An equipment template: id, use level (48) and the value at 52.
  void LoadEquip(int32_t id, int32_t useLevel, int32_t at52) {
    auto w = tabletest::StoredTables::Writer<GeDataEquipTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 4, "equip");
    w.PutI32(r, 48, useLevel);
    w.PutI32(r, 52, at52);
    w.PutI32(r, 64, 100);
    tables.Load<GeDataEquipTable>(w);
  }
  template <class C>
  void LoadNumbered(const std::vector<std::vector<int32_t>>& rows) {
    auto w = tabletest::StoredTables::Writer<C>();
    for (const auto& fields : rows) {
      const size_t r = w.AddRecord();
      for (size_t i = 0; i < fields.size(); ++i) w.PutI32(r, uint32_t(4 * i), fields[i]);
    }
    tables.Load<C>(w);
  }
  tabletest::StoredTables tables;
};
using ItemTables = AchTables;
using Bytes = std::vector<uint8_t>;

// The channels the kinds attached to, fired by hand.
struct Channels {
  static inline std::map<int32_t, std::vector<NiPointer<AxClientRequireAdapter>>> attached;
  static inline int32_t career = 0;
  static inline bool hasPlayer = true;
  static inline AxStoreInfoData* warehouse = nullptr;
  static void Install() {
    attached.clear();
    career = 0, hasPlayer = true, warehouse = nullptr;
    AxAchWorldHooks h;
    h.attachChannel = [](int32_t channel, AxClientRequireAdapter* a) { attached[channel].push_back(a); };
    h.mainPlayerCareer = [](int32_t& c) {
      c = career;
      return hasPlayer;
    };
    h.storePanelData = [] { return warehouse; };
    SetAchWorldHooks(h);
  }
  static void Fire(int32_t channel) {
    const auto copy = attached[channel];
    for (const auto& a : copy) a->OnChanged();
  }
};

void PutLe(Bytes& b, size_t at, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

struct Stat {
  uint16_t id;
  uint8_t type;
  uint32_t value;
};
Bytes StatRecord(const Stat& s) {
  Bytes b(10, 0);
  PutLe(b, 0, s.id, 2);
  b[2] = 0;
  b[3] = s.type;
  PutLe(b, 4, 77, 2);
  PutLe(b, 6, s.value, 4);
  return b;
}
// ACTOR_STATISTIC_INFO holding the records after the count (only as many as given).
Bytes StatList(const std::vector<Stat>& stats, int32_t count) {
  Bytes b(4, 0);
  PutLe(b, 0, uint32_t(count), 4);
  for (const Stat& s : stats) {
    const Bytes r = StatRecord(s);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}
uint32_t Discrete(uint16_t max, uint16_t cur) { return uint32_t(max) | uint32_t(cur) << 16; }

struct Require {
  int32_t kind, param1, param2;
};
struct AchRow {
  int32_t id;
  std::vector<Require> reqs;
};

class AchRequireTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::test::UseFakeClock(0, 100000);
    Channels::Install();
    SetItemManager(&items);
    t.MainPlayer(30);
    bag = new GeBagInfoData();
    t.tables.Store().Add(6, ItemTables::kPlayer, bag);
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "function GetStringTableString(k) return k end"), 0);
    script.Recorder().Define("MoneyDetailChange");
  }
  void TearDown() override {
    GetAchManager()->Clear();
    SetAchWorldHooks(AxAchWorldHooks());
    SetItemManager(nullptr);
  }

  // Equipment of a table id with a number of attributes (its colour grade) in an equipment slot.
  ZQItem* Wear(int32_t slot, int32_t tableId, uint8_t grade = 0) {
    NORMAL_EQUIP_PRO e{};
    e.attribute_num = grade;
    ZQItem* item = new GeEquipData(ItemProWriter().TypeId(uint32_t(tableId)).Guid(++guid).Equip(e).Record());
    item->SetSlot(GeBagInfoData::ToSlot(GeBagInfoData::kWorn, slot));
    ZQItem* stored = items.AddItem(item, 0);
    bag->SetItem(stored);
    return stored;
  }
  void SetMoney(int32_t slot, int64_t amount) {
    amounts[slot] = amount;
    GetOrCreateMainPlayerData(ItemTables::kPlayer)->SetMoney(0, AxIdType(), amounts);
  }
  static AxAchRequireState Measure(int32_t kind, int32_t p1, int32_t p2, AxAchRequireState s = {}) {
    s.kind = kind, s.param1 = p1, s.param2 = p2;
    AxRequireProxy(kind).Evaluate(s);
    return s;
  }
  void LoadAchievements(const std::vector<AchRow>& rows) {
    auto w = tabletest::StoredTables::Writer<AxAchTable>();
    for (const AchRow& r : rows) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r.id);
      w.PutI32(rec, 12, 10);
      for (size_t i = 0; i < r.reqs.size(); ++i) {
        w.PutI32(rec, uint32_t(40 + 16 * i), r.reqs[i].kind);
        w.PutI32(rec, uint32_t(48 + 16 * i), r.reqs[i].param1);
        w.PutI32(rec, uint32_t(52 + 16 * i), r.reqs[i].param2);
      }
    }
    t.tables.Load<AxAchTable>(w);
  }
  static std::vector<uint16_t> Requests(RecordingNetSystem& net) {
    std::vector<uint16_t> out;
    for (const auto& m : net.Sent())
      if (m.id == AMI_REQ_COMPLETE && m.body.size() >= 2) out.push_back(uint16_t(m.body[0] | m.body[1] << 8));
    return out;
  }

  RecordingScriptModule script{{"GetEquipQualityId"}};
  ItemTables t;
  ZQItemManager items;
  GeBagInfoData* bag = nullptr;
  uint64_t guid = 100;
  int64_t amounts[GeMainPlayerData::kMoneyKinds] = {};
};

TEST_F(AchRequireTest, KindsMeasureThePlayersState) {
  t.LoadEquip(500, 40, 3);
  GetAchManager()->CreateRequireKinds();
  // Equipment part 9 stands for parts 19 and 20 (slots 9, 10); part 10 has no slot at all.
  Wear(10, 500);
  EXPECT_TRUE(Measure(20, 9, 500).done);
  EXPECT_TRUE(Measure(20, 9, 0).done) << "any local equipment";
  EXPECT_FALSE(Measure(20, 9, 501).done);
  EXPECT_FALSE(Measure(20, 10, 500).done);
  Wear(9, 500, 7);
  EXPECT_TRUE(Measure(20, 20, 500).done);
  // Colour grades 0 to 7 only; level against the template (unsigned).
  const struct {
    int32_t kind, part, p2;
    bool done;
  } rows[] = {{2, 19, 7, true}, {2, 19, 8, false}, {2, 19, -1, false}, {2, 20, 1, false},
              {1, 19, 40, true}, {1, 19, 41, false}, {1, 19, -1, false}};
  for (const auto& r : rows) {
    const AxAchRequireState s = Measure(r.kind, r.part, r.p2);
    EXPECT_EQ(s.done, r.done) << r.kind << " " << r.part << " " << r.p2;
    EXPECT_EQ(s.current, r.done ? 1 : 0);
  }
  // Has-mount with no type: the container alone; without it nothing.
  EXPECT_TRUE(Measure(3, 0, 0).done);
  EXPECT_FALSE(Measure(3, 55, 0).done);
  // Quality ids from the script, by the item's handle; a non-number answer is 0.
  script.Recorder().Define("GetEquipQualityId", "4");
  EXPECT_TRUE(Measure(42, 3, 4).done);
  EXPECT_FALSE(Measure(42, 3, 5).done);
  EXPECT_FALSE(Measure(42, 2, 4).done) << "the template value at 52 must match";
  script.Recorder().Define("GetEquipQualityId", "'4'");
  EXPECT_TRUE(Measure(42, 3, 0).done);
  // Property ids 38 to 41 only.
  GeFightData* fight = GetOrCreateFightData(ItemTables::kPlayer);
  fight->SetAttribute(37, 99);
  fight->SetAttribute(38, 99);
  EXPECT_EQ(Measure(37, 37, 50).current, 0);
  // A count shows the value measured, met or not: level 30 and property 99 against lower targets.
  const struct {
    int32_t kind, p1, p2;
    bool done;
    int32_t current;
  } counts[] = {{37, 38, 50, true, 99}, {37, 38, 100, false, 99}, {16, 29, 0, true, 30},
                {16, 30, 0, true, 30},  {16, 40, 0, false, 30}};
  for (const auto& c : counts) {
    const AxAchRequireState s = Measure(c.kind, c.p1, c.p2);
    EXPECT_EQ(s.done, c.done) << c.kind << " " << c.p1 << " " << c.p2;
    EXPECT_EQ(s.current, c.current) << c.kind << " " << c.p1 << " " << c.p2;
  }
}

TEST_F(AchRequireTest, MoneyCountsTheWarehouseOnlyForKindThree) {
  GetAchManager()->CreateRequireKinds();
  SetMoney(1, 100);  // kind 3's slot
  SetMoney(3, 7);    // kind 1's slot
  AxAchRequireState s = Measure(7, 3, 150);
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.current, 100);
  AxStoreInfoData warehouse;
  warehouse.SetMoney(60);
  Channels::warehouse = &warehouse;
  s = Measure(7, 3, 150);
  EXPECT_TRUE(s.done);
  EXPECT_EQ(s.current, 150);
  EXPECT_FALSE(Measure(7, 1, 150).done) << "the warehouse belongs to kind 3";
  EXPECT_EQ(Measure(7, 1, 150).current, 7);
  EXPECT_EQ(Measure(7, 5, 0).current, 0) << "an unknown kind reads nothing";
  EXPECT_TRUE(Measure(7, 5, 0).done);
  // Re-measured: less money makes a met state unmet again.
  Channels::warehouse = nullptr;
  ASSERT_TRUE(s.done);
  s = Measure(7, 3, 150, s);
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.current, 100);
}

TEST_F(AchRequireTest, CareerValuesOfTableFiftyThree) {
  t.LoadNumbered<AxAchCareerTable>({{1, 10, 11, 12, 13, 14}});
  const struct {
    int32_t row, career;
    bool player;
    int32_t value;
  } rows[] = {{1, 0, true, 10}, {1, 4, true, 14}, {1, 5, true, -1}, {1, -1, true, -1}, {2, 1, true, 0}, {1, 1, false, 0}};
  for (const auto& r : rows) {
    Channels::career = r.career;
    Channels::hasPlayer = r.player;
    EXPECT_EQ(GetAchCareerValue(r.row), r.value) << r.row << " " << r.career;
  }
  // A career outside 0 to 4 never matches the equipment it names.
  GetAchManager()->CreateRequireKinds();
  Wear(0, 12);
  Channels::hasPlayer = true;
  Channels::career = 2;
  EXPECT_TRUE(Measure(22, 0, 1).done);
  Channels::career = 9;
  EXPECT_FALSE(Measure(22, 0, 1).done);
}

TEST_F(AchRequireTest, RulesAndChannels) {
  GetAchManager()->CreateRequireKinds();
  // 43 kinds: slot 0 empty; kinds 15, 26 and 43 on no channel, 21 on two.
  int32_t made = 0;
  for (int32_t k = 0; k < AxAchManager::kRequireKinds; ++k) made += GetAchManager()->GetRequireKind(k) != nullptr;
  EXPECT_EQ(made, 43);
  EXPECT_EQ(GetAchManager()->GetRequireKind(0), nullptr);
  size_t adapters = 0;
  for (const auto& [channel, list] : Channels::attached) adapters += list.size();
  EXPECT_EQ(adapters, 41u);
  const auto* hasEquip = static_cast<AxClientRequire*>(GetAchManager()->GetRequireKind(21));
  for (int32_t channel : {0, 1}) {
    const auto& list = Channels::attached[channel];
    EXPECT_NE(std::find(list.begin(), list.end(), hasEquip->GetAdapter()), list.end()) << channel;
  }

  // Sticky: a met level stays met when the level falls.
  AxAchRequireState level = Measure(16, 20, 0);
  ASSERT_TRUE(level.done);
  EXPECT_EQ(level.current, 30) << "the level measured";
  GetOrCreateBaseInfoData(ItemTables::kPlayer)->SetLevel(10);
  EXPECT_TRUE(Measure(16, 20, 0, level).done);
  // Never cleared: a met capitol count stays though the family counts none.
  AxAchRequireState capitols;
  capitols.done = true;
  capitols.current = 4;
  EXPECT_TRUE(Measure(24, 1, 4, capitols).done);
  EXPECT_FALSE(Measure(24, 1, 4).done);
  EXPECT_FALSE(Measure(44, 1, 0).done) << "kind 44 selects nothing";

  // Registering twice keeps one watcher.
  AxRequireProxy(16).AddWatcher(7, 1);
  AxRequireProxy(16).AddWatcher(7, 2);
  AxRequireProxy(16).AddWatcher(8, 1);
  EXPECT_EQ(static_cast<AxClientRequire*>(GetAchManager()->GetRequireKind(16))->GetWatchers(), (std::vector<int64_t>{7, 8}));

  // After the kinds are gone their adapters stay in the channel and do nothing.
  NiPointer<AxClientRequireAdapter> adapter = static_cast<AxClientRequire*>(GetAchManager()->GetRequireKind(5))->GetAdapter();
  GetAchManager()->DestroyRequireKinds();
  EXPECT_EQ(adapter->GetRequire(), nullptr);
  Channels::Fire(5);
  Channels::Fire(3);
}

TEST_F(AchRequireTest, AChannelEvaluatesItsWatchersAndAskedOnceMet) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadAchievements({{1, {{16, 40, 0}}}, {2, {{7, 1, 50}}}, {3, {{16, 35, 0}, {26, 0, 0}}}});
  GetAchManager()->Init();
  GetAchManager()->OnInitAchv(Bytes(8, 0).data(), 8);
  EXPECT_TRUE(Requests(net).empty());
  GetOrCreateBaseInfoData(ItemTables::kPlayer)->SetLevel(40);
  Channels::Fire(7);
  EXPECT_TRUE(Requests(net).empty()) << "the money channel watches 2 only";
  Channels::Fire(5);
  // The sex kind (no channel) is evaluated with its achievement: gender 0 meets param 0.
  EXPECT_EQ(Requests(net), (std::vector<uint16_t>{1, 3}));
}

TEST_F(AchRequireTest, StatisticsFromTheServer) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadAchievements({{1, {{15, kAchKillStatistic, 3}}}, {2, {{15, 12002, 1}}}, {3, {{15, 5, 7}}}});
  GetAchManager()->Init();
  AxAchStatisticStore& store = GetAchManager()->GetStatistics();
  // A change before the list is lost.
  const Bytes early = StatRecord({kAchKillStatistic, 1, 9});
  store.OnChange(early.data(), int(early.size()));
  EXPECT_EQ(AxGetRoleKillCount(), 0u);
  // The list: kills 2, a discrete 7/3, a record of type 0 and a later copy of id 6.
  const Bytes list = StatList({{kAchKillStatistic, 1, 2}, {5, 2, Discrete(7, 3)}, {6, 0, 41}, {6, 0, 42}}, 4);
  store.OnInit(list.data(), int(list.size()));
  EXPECT_EQ(AxGetRoleKillCount(), 2u);
  EXPECT_EQ(AxStatisticProxy(5).GetValue(), 7u);
  EXPECT_EQ(AxGetRoleStatisticDiscreteValueById(5), 3u);
  EXPECT_EQ(AxStatisticProxy(6).GetValue(), 0u);
  EXPECT_EQ(AxGetRoleStatisticContinousValueById(6), 42u);
  EXPECT_EQ(AxStatisticProxy(999).GetValue(), 0u);
  // The completed list evaluates: 3 (7 of 7) asks, 1 (2 of 3) not.
  GetAchManager()->OnInitAchv(Bytes(8, 0).data(), 8);
  EXPECT_EQ(Requests(net), (std::vector<uint16_t>{3}));
  net.Clear();
  // A change of 12001 evaluates its watchers only.
  const Bytes change = StatRecord({kAchKillStatistic, 1, 3});
  store.OnChange(change.data(), int(change.size()));
  EXPECT_EQ(AxGetRoleKillCount(), 3u);
  EXPECT_EQ(Requests(net), (std::vector<uint16_t>{1}));
  // Short bodies change nothing.
  store.OnChange(change.data(), 9);
  store.OnChange(nullptr, 10);
}

TEST_F(AchRequireTest, StatisticListsAreBoundedByTheBodyAndAThousand) {
  AxAchStatisticStore& store = GetAchManager()->GetStatistics();
  // A count beyond the body reads the records there; a half record is not read.
  Bytes list = StatList({{1, 1, 1}, {2, 1, 2}}, 2000);
  list.resize(list.size() + 5, 0xEE);
  store.OnInit(list.data(), int(list.size()));
  EXPECT_EQ(store.GetCount(), 2u);
  // Above 1000: the first 1000.
  std::vector<Stat> many;
  for (uint16_t i = 0; i < 1001; ++i) many.push_back({uint16_t(i + 1), 1, i});
  store.Clear();
  list = StatList(many, 1001);
  store.OnInit(list.data(), int(list.size()));
  EXPECT_EQ(store.GetCount(), 1000u);
  EXPECT_EQ(store.Find(1001), nullptr);
  // A negative count reads nothing but the list counts as arrived.
  store.Clear();
  list = StatList({{1, 1, 1}}, -1);
  store.OnInit(list.data(), int(list.size()));
  EXPECT_EQ(store.GetCount(), 0u);
  EXPECT_TRUE(store.IsInitialised());
  store.OnInit(list.data(), 3);
}

}  // namespace ach_require_tests
