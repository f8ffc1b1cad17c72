// The tower's levels over tables 150-153, 4 and 28 written in memory: the race's experience and
// box for the player's career, the box's display items, the monster's icon and targets, the
// recommendation text, the removable buffs and the layer's icon on a character's plate.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

using tabletest::StoredTables;
// The fixture registers this id as the main player's, so the tower looks up career, buffs and scar
// state under it. kSelf + 1 stands for another character in the icon test.
constexpr uint64_t kSelf = 0x0000000100000C01ull;

// Level 12: race 1201 (experience again, group 12 of 3600, career 0's goods box 1201, career 1's
// equipment box 1202, career 2's box 1203 of kind 2, career 3's missing box 1299), monster 301
// (look 6, "石将") three times and 302 (no monster row) once. Level 13: race 1301 without a row.
// Level 14: race 1401 whose reward group 99 has no row. Level 15: targets 302 then 301.
// Level 16: monster 302, targets 301 and 303 (look 7, "火灵").
struct LayerRow {
  // The two target pairs go to offsets 80/84 and 88/92 of the stored row. A count goes with the
  // target id before it, so changing the field order also changes the meaning of the rows below.
  int32_t level, race, npc, target1, count1, target2, count2;
};
// Levels 12, 15 and 16 share race 1201, so any difference between their answers comes from the
// monster or the targets, not from the experience or box rows.
constexpr LayerRow kLayers[] = {
    {12, 1201, 301, 301, 3, 302, 1}, {13, 1301, 302, 0, 0, 0, 0}, {14, 1401, 301, 0, 0, 0, 0},
    {15, 1201, 301, 302, 1, 301, 2}, {16, 1201, 302, 301, 3, 303, 5},
};

// Loads the linked tables and installs a player record and an item manager before each test. A
// level leads to its layer row, from there to race, reward group and box by one path, and to
// monster and look by another. Tests break one link at a time by asking for a level whose next row
// is absent, or by removing a table.
class TowerTablesTest : public ::testing::Test {
protected:
  // The records must be in place before a test asks the tower anything: the box depends on the
  // player's career, and box items are made in the installed item manager.
  void SetUp() override {
    auto layers = StoredTables::Writer<AxTTTRaceLayerInfoTable>();
    for (const LayerRow& l : kLayers) {
      const size_t r = layers.AddRecord();
      layers.PutI32(r, 0, l.level), layers.PutI32(r, 16, l.race), layers.PutText(r, 20, "ttt_icon");
      layers.PutI32(r, 28, l.npc);
      layers.PutI32(r, 80, l.target1), layers.PutI32(r, 84, l.count1);
      layers.PutI32(r, 88, l.target2), layers.PutI32(r, 92, l.count2);
    }
    tables.Load<AxTTTRaceLayerInfoTable>(layers);
    auto groups = StoredTables::Writer<AxTTTRaceRewardTable>();
    const size_t g = groups.AddRecord();
    groups.PutI32(g, 0, 12), groups.PutI32(g, 4, 3600);
    tables.Load<AxTTTRaceRewardTable>(groups);
    auto races = StoredTables::Writer<AxTTTRaceInfoTable>();
    // The third value is the reward group, stored at offset 28. Race 1201 leads to group 12 and
    // its 3600 experience, while race 1401 names group 99, which the reward table lacks.
    for (const auto& [id, repeat, group] : std::vector<std::tuple<int, int, int>>{{1201, 1, 12}, {1401, 0, 99}}) {
      const size_t r = races.AddRecord();
      races.PutI32(r, 0, id), races.PutI32(r, 4, repeat), races.PutI32(r, 28, group);
      // The box id for a career is at 8 + 4 * career. Careers 0 to 2 get 1201, 1202 and 1203;
      // career 3 gets 1299 + 3 = 1302, an id without a box row. Nothing is written at offset 24,
      // the place for career 4.
      for (int32_t career = 0; career < 4; ++career) races.PutI32(r, 8 + 4 * career, (career < 3 ? 1201 : 1299) + career);
    }
    tables.Load<AxTTTRaceInfoTable>(races);
    auto boxes = StoredTables::Writer<AxTTTBoxTable>();
    // The last value is the box kind: 1 makes goods and 0 makes equipment. Kind 2 is neither, so
    // box 1203 has a name but yields no items.
    for (const auto& [id, name, kind] : std::vector<std::tuple<int, const char*, int>>{
             {1201, "青铜宝箱", 1}, {1202, "白银宝箱", 0}, {1203, "怪箱", 2}}) {
      const size_t r = boxes.AddRecord();
      boxes.PutI32(r, 0, id), boxes.PutText(r, 4, name), boxes.PutI32(r, 8, kind);
      // Items 0 and 11 are real, 1 is 0, 2 is negative.
      boxes.PutI32(r, 12, 5), boxes.PutI32(r, 16, 0), boxes.PutI32(r, 20, -3), boxes.PutI32(r, 56, 7);
    }
    tables.Load<AxTTTBoxTable>(boxes);
    auto monsters = StoredTables::Writer<GeMonsterTypeData>();
    // Monster 302 is left out on purpose of the rows: it breaks the icon of level 16 and the
    // target lists of levels 12 and 15.
    for (const auto& [id, look] : std::vector<std::pair<int, int>>{{301, 6}, {303, 7}}) {
      const size_t r = monsters.AddRecord();
      monsters.PutI32(r, 0, id), monsters.PutI32(r, 12, look);
    }
    tables.Load<GeMonsterTypeData>(monsters);
    auto looks = StoredTables::Writer<AxNPCAppearConTable>();
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{{6, "石将"}, {7, "火灵"}}) {
      const size_t r = looks.AddRecord();
      looks.PutI32(r, 0, id), looks.PutText(r, 16, name);
    }
    tables.Load<AxNPCAppearConTable>(looks);
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetCareer(0);
    // The manager is a member of the fixture and is installed by address, so TearDown has to
    // uninstall it before the fixture is destroyed.
    SetItemManager(&items);
    tower = GetTTTSystem();
  }
  void TearDown() override {
    // Leaving the world comes first, while the item manager is still installed, because it removes
    // the box items the tower made there. It also empties the tower's own lists, so no handle is
    // carried into the next test.
    tower->OnLeaveWorld();
    SetItemManager(nullptr);
    RemoveUnitData(kSelf);
    SetTestMainPlayerId(0);
  }

  StoredTables tables;
  ZQItemManager items;
  AxTTTSystem* tower = nullptr;
};

// The cases cut the chain at different links to show which answers depend on which row. Without a
// race row the experience, repeat flag and box all go; without a reward row only the experience
// goes; without a monster row only the icon goes.
TEST_F(TowerTablesTest, ALevelsRaceGivesItsExperienceItsBoxForTheCareerAndItsMonstersIcon) {
  struct Case {
    const char* what;
    int32_t level, career;
    int32_t exp;
    bool repeat;
    const char* box;  // null: none
    std::string icon;
  } cases[] = {
      {"every row there", 12, 0, 3600, true, "青铜宝箱", "npc_head\\石将.tga"},
      {"another career's box", 12, 1, 3600, true, "白银宝箱", "npc_head\\石将.tga"},
      {"a career whose box has no row", 12, 3, 3600, true, nullptr, "npc_head\\石将.tga"},
      {"a career without a box", 12, 4, 3600, true, nullptr, "npc_head\\石将.tga"},
      {"a career outside 0 to 4", 12, 7, 3600, true, nullptr, "npc_head\\石将.tga"},
      {"a race without a row", 13, 0, 0, false, nullptr, ""},
      {"a reward group without a row", 14, 0, 0, false, "青铜宝箱", "npc_head\\石将.tga"},
      {"a monster without a look", 16, 0, 3600, true, "青铜宝箱", ""},
      {"a level without a row", 99, 0, 0, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOrCreateBaseInfoData(kSelf)->SetCareer(uint32_t(c.career));
    EXPECT_EQ(tower->GetRaceExpReward(c.level), c.exp);
    EXPECT_EQ(tower->CanRepeatExp(c.level), c.repeat);
    // Null means that there is no box, which is a different answer from an empty name, so the two
    // outcomes are checked separately.
    const char* box = tower->GetLevelBoxName(c.level);
    if (c.box) {
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box, c.box);
    } else {
      EXPECT_EQ(box, nullptr);
    }
    EXPECT_EQ(tower->GetRaceMonsterIcon(c.level), c.icon);
  }
  // The box depends on the career in the player's record. With the record gone there is no box,
  // and career 0 is not assumed in its place.
  RemoveUnitData(kSelf);
  EXPECT_EQ(tower->GetLevelBoxName(12), nullptr) << "no player record";
  EXPECT_EQ(tower->GetLevelBoxItem(12, 0), 0u);
}

// The removals add up, so their order matters: each table goes after the ones that are reached
// through it, and the checks after a step show what that loss alone takes away.
TEST_F(TowerTablesTest, MissingTablesAnswerNothing) {
  tables.Remove<AxTTTRaceRewardTable>();
  EXPECT_EQ(tower->GetRaceExpReward(12), 0);
  // The repeat flag is in the race row, so it survives the loss of the reward table and falls back
  // to false only once the race table is removed below.
  EXPECT_TRUE(tower->CanRepeatExp(12));
  tables.Remove<AxTTTBoxTable>();
  EXPECT_EQ(tower->GetLevelBoxName(12), nullptr);
  EXPECT_EQ(tower->GetLevelBoxItem(12, 0), 0u);
  tables.Remove<AxNPCAppearConTable>();
  EXPECT_EQ(tower->GetRaceMonsterIcon(12), "");
  EXPECT_TRUE(tower->GetRaceTarget(12).empty());
  tables.Remove<AxTTTRaceInfoTable>();
  EXPECT_FALSE(tower->CanRepeatExp(12));
  tables.Remove<AxTTTRaceLayerInfoTable>();
  EXPECT_EQ(tower->BuildInfoText(12), nullptr);
}

// A handle is asked for twice to show that the second request finds the item already made.
// Afterwards the handles are looked up in the manager itself, which proves that leaving the world
// removes the items and not just the tower's lists.
TEST_F(TowerTablesTest, BoxItemsAreMadeOncePerItemIdAndLeaveWithTheWorld) {
  struct Case {
    const char* what;
    int32_t career, index;
    bool made;
    int32_t kind, reason;
  } cases[] = {
      {"a goods box's first item", 0, 0, true, ZQItem::kShopGoods, AxTTTSystem::kBoxGoodsReason},
      {"its last item", 0, 11, true, ZQItem::kShopGoods, AxTTTSystem::kBoxGoodsReason},
      {"an equipment box's first item", 1, 0, true, ZQItem::kShopEquip, AxTTTSystem::kBoxEquipReason},
      {"an item id of 0", 0, 1, false, 0, 0},
      {"a negative item id", 0, 2, false, 0, 0},
      {"index 12", 0, 12, false, 0, 0},
      {"index -1", 0, -1, false, 0, 0},
      {"a box of another kind", 2, 0, false, 0, 0},
  };
  std::vector<uint32_t> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOrCreateBaseInfoData(kSelf)->SetCareer(uint32_t(c.career));
    const uint32_t handle = tower->GetLevelBoxItem(12, c.index);
    if (!c.made) {
      EXPECT_EQ(handle, 0u);
      continue;
    }
    const ZQItem* item = items.Find(handle);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), c.kind);
    EXPECT_TRUE(item->HasAddReason(c.reason));
    // Item 5 of box 1201 already has a handle at this point, so asking again must return that
    // handle and not add a second item.
    EXPECT_EQ(tower->GetLevelBoxItem(12, c.index), handle) << "made once";
    made.push_back(handle);
  }
  // List 1 holds the two goods, item ids 5 and 7 of box 1201. List 0 holds the single piece of
  // equipment, id 5 of box 1202.
  EXPECT_EQ(tower->GetBoxItems(1).size(), 2u);
  EXPECT_EQ(tower->GetBoxItems(0).size(), 1u);
  tower->OnLeaveWorld();
  EXPECT_TRUE(tower->GetBoxItems(0).empty() && tower->GetBoxItems(1).empty());
  for (uint32_t handle : made) EXPECT_EQ(items.Find(handle), nullptr);
  // Without a manager nothing can be made, so the answer is handle 0. Leaving the world is then
  // run once more in that state.
  SetItemManager(nullptr);
  GetOrCreateBaseInfoData(kSelf)->SetCareer(0);
  EXPECT_EQ(tower->GetLevelBoxItem(12, 0), 0u) << "no item manager";
  tower->OnLeaveWorld();
}

TEST_F(TowerTablesTest, TargetsStopAtTheFirstMonsterWithoutALook) {
  // Flattens the targets to pairs of count and name, so that whole lists, including their order
  // and length, can be compared at once.
  const auto listed = [this](int32_t level) {
    std::vector<std::pair<int, std::string>> out;
    for (const AxTTTTargetInfo& t : tower->GetRaceTarget(level)) out.emplace_back(t.iNum, t.strTarget);
    return out;
  };
  using List = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(listed(16), (List{{3, "石将"}, {5, "火灵"}}));
  EXPECT_EQ(listed(12), (List{{3, "石将"}})) << "the second has no monster row";
  // Monster 302 comes first here, and the list ends there: 301 after it is not listed although it
  // has a look of its own.
  EXPECT_EQ(listed(15), List{}) << "the first has none";
  EXPECT_EQ(listed(99), List{});
}

// Replaces the fixture's layer table with three rows: all seven texts, two texts and none. Each
// text names its own offset, so the expected string shows the order in which the columns are
// joined.
TEST_F(TowerTablesTest, RecommendationTextsJoinInTheirOrderWithTheirLinkTagsConverted) {
  auto layers = StoredTables::Writer<AxTTTRaceLayerInfoTable>();
  const size_t all = layers.AddRecord(), some = layers.AddRecord(), none = layers.AddRecord();
  layers.PutI32(all, 0, 1), layers.PutI32(some, 0, 2), layers.PutI32(none, 0, 3);
  for (uint32_t at = 36; at <= 60; at += 4) layers.PutText(all, at, "t" + std::to_string(at));
  // Offset 60 is written before 36, yet the result has 36 first: the order is fixed by the builder
  // and empty texts are skipped without leaving a break.
  layers.PutText(some, 60, "<ITEM>"), layers.PutText(some, 36, "b");
  tables.Load<AxTTTRaceLayerInfoTable>(layers);
  // The hooks are global, so the previous set is kept and put back at the end of the test.
  const QuestWorldHooks previous = GetQuestWorldHooks();
  QuestWorldHooks hooks = previous;
  // The brackets mark what one call received. Each text is converted by itself, and the break is
  // added after the conversion, behind the last text too.
  hooks.convertLinkTags = [](const char* text) { return "[" + std::string(text) + "]"; };
  SetQuestWorldHooks(hooks);
  EXPECT_STREQ(tower->BuildInfoText(1), "[t44]<br>[t36]<br>[t48]<br>[t60]<br>[t40]<br>[t52]<br>[t56]<br>");
  EXPECT_STREQ(tower->BuildInfoText(2), "[b]<br>[<ITEM>]<br>");
  EXPECT_STREQ(tower->BuildInfoText(3), "") << "a row of empty texts";
  // A level without a row gives null, while a row whose texts are all empty gives an empty string.
  EXPECT_EQ(tower->BuildInfoText(4), nullptr);
  hooks.convertLinkTags = nullptr;
  SetQuestWorldHooks(hooks);
  EXPECT_STREQ(tower->BuildInfoText(2), "b<br><ITEM><br>") << "outside the world the texts stand as written";
  SetQuestWorldHooks(previous);
}

TEST_F(TowerTablesTest, TheBuffsToDeleteAreThePlayersRemovableOnes) {
  bufftest::BuffTableScope buffs;
  buffs.Add(5).removable = true;
  buffs.Add(6);
  buffs.Add(8).removable = true;
  GeBaseInfoData* self = GetOrCreateBaseInfoData(kSelf);
  // Of the four buffs, 5 and 8 are marked removable, 6 has a row without the mark, and 7 has no
  // row at all, so only 5 and 8 are expected.
  for (const auto& [id, instance] : std::vector<std::pair<uint32_t, uint64_t>>{{5, 1}, {6, 2}, {7, 3}, {8, 4}})
    self->AddBuff(bufftest::MakeBuff(id, instance));
  // The 99 shows that the list is emptied before it is filled; the second call shows that this
  // happens even when there is no player record.
  std::vector<uint32_t> ids{99};
  tower->GetDeleteBuffIds(ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{5, 8}));
  self->ClearBuffs();
  RemoveUnitData(kSelf);
  tower->GetDeleteBuffIds(ids);
  EXPECT_TRUE(ids.empty()) << "no player record";
}

TEST_F(TowerTablesTest, ALayersIconShowsInTheCharactersTitleSlotAndTheLayerIsItsScarState) {
  // The hook's lambda captures nothing, so the calls are gathered in a static. A static keeps its
  // contents when the test is repeated, hence the clear.
  static std::vector<std::tuple<uint64_t, int32_t, std::string>> shown;
  shown.clear();
  ScarWorldHooks hooks;
  hooks.setIconImage = [](uint64_t id, int32_t slot, const char* image) { shown.emplace_back(id, slot, image); };
  SetScarWorldHooks(hooks);
  tower->OnActorStateSync(kSelf + 1, 0);
  EXPECT_TRUE(shown.empty()) << "a plate that never showed a layer's icon is left alone";
  tower->OnActorStateSync(kSelf, 12);
  // Layer 0 has no row and so no icon. The first of these two calls empties the slot because an
  // icon was showing; the second finds nothing left to clear and calls no hook.
  tower->OnActorStateSync(kSelf, 0);
  tower->OnActorStateSync(kSelf, 0);
  SetScarWorldHooks(ScarWorldHooks());
  using Call = std::tuple<uint64_t, int32_t, std::string>;
  EXPECT_EQ(shown, (std::vector<Call>{{kSelf, AxTTTSystem::kTitleIconSlot, "ttt_icon"}, {kSelf, 1, ""}}))
      << "a layer without a row empties the slot once";
  EXPECT_EQ(GetOrCreateBaseInfoData(kSelf)->GetScarState(), 0);
  EXPECT_EQ(tower->GetLastLayer(), 0);
}

// The next floor and its entry: levels 13 and 15 passed, 13 selectable again (flag 0), 15 not;
// level 16 asks for level 60 and has 777 fight points.
TEST(TowerNextFloorTest, TheNextFloorSkipsPassedLevelsAndItsEntryLevelAllowsThirtySeven) {
  StoredTables tables;
  auto layers = StoredTables::Writer<AxTTTRaceLayerInfoTable>();
  // The columns are level, selectable flag, entry level and fight points, stored at 0, 4, 8 and
  // 32. Level 14 has no row, and the entry level 60 of level 16 is what the level checks below run
  // into.
  for (const auto& [level, select, enter, points] :
       std::vector<std::tuple<int, int, int, int>>{{13, 0, 10, 5}, {15, 1, 20, 6}, {16, 1, 60, 777}, {140, 1, 90, 9}}) {
    const size_t r = layers.AddRecord();
    layers.PutI32(r, 0, level), layers.PutI32(r, 4, select), layers.PutI32(r, 8, enter), layers.PutI32(r, 32, points);
  }
  tables.Load<AxTTTRaceLayerInfoTable>(layers);
  AxTTTSystem* tower = GetTTTSystem();
  ACTOR_RACE_TOWER_SYNC_INIT record{};
  record.level_info[13].status = AxTTTSystem::kPassed;
  record.level_info[15].status = AxTTTSystem::kPassed;
  // Passing everything from 100 to 150 forces the search from floor 99 to run up to its upper end.
  for (int n = 100; n <= 150; ++n) record.level_info[n].status = AxTTTSystem::kPassed;
  tower->OnTtt(record);
  struct Case {
    // From 12, level 13 is passed but its flag 0 lets it be chosen again. From 14, level 15 is
    // passed with flag 1 and is skipped, giving 16. From 99 onwards the search stops at 140, also
    // when it starts at 140 or beyond.
    int32_t floor, next;
  } floors[] = {{12, 13}, {13, 14}, {14, 16}, {0, 1}, {99, 140}, {139, 140}, {140, 140}, {500, 140}};
  for (const Case& c : floors) EXPECT_EQ(tower->GetNextFloor(c.floor), c.next) << c.floor;
  EXPECT_EQ(tower->GetRaceFightPoint(16), 777);
  EXPECT_EQ(tower->GetEnterLevel(16), 60);
  EXPECT_EQ(tower->GetRaceFightPoint(17), 0);
  EXPECT_EQ(tower->GetEnterLevel(17), 0);
  // Without the player's record the check passes; then level + 37 against 60.
  SetTestMainPlayerId(kSelf);
  EXPECT_TRUE(tower->CheckNextFloorLevel(14));
  struct Level {
    uint8_t level;
    // The next floor after 14 is 16. Level 22 gives 22 + 37 = 59, below 60, and level 23 gives
    // exactly 60, which is enough. CanChallengeNext has no such allowance and needs level 60
    // itself.
    bool enough;
  } levels[] = {{22, false}, {23, true}, {60, true}};
  for (const Level& l : levels) {
    GetOrCreateBaseInfoData(kSelf)->SetLevel(l.level);
    EXPECT_EQ(tower->CheckNextFloorLevel(14), l.enough) << int(l.level);
    EXPECT_EQ(tower->CanChallengeNext(14), l.level >= 60) << int(l.level);
  }
  EXPECT_TRUE(tower->CheckNextFloorLevel(16)) << "the next floor 17 has no row";
  RemoveEntityData(kSelf);
  SetTestMainPlayerId(0);
  // An empty record clears the passed levels, so they do not leak into later tests that use the
  // tower.
  tower->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{});
}

}  // namespace
