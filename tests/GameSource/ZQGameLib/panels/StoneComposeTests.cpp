// The gem-compose panel's bind dialog: made on the first opening and kept, each opening handing
// it the counts in their order; the panel's other helpers tolerate missing windows.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/ui/ZQUIStoneCompose.h"

TEST(StoneComposeTest, TheBindDialogIsMadeOnceAndTakesEachOpeningsCounts) {
  ZQUIStoneCompose panel;
  EXPECT_EQ(panel.GetBindDialog(), nullptr);
  panel.OpenBindDialog(1, 2, 3);
  ZQUIStoneComposeBind* first = panel.GetBindDialog();
  ASSERT_NE(first, nullptr);
  panel.OpenBindDialog(7, 8, 9);
  EXPECT_EQ(panel.GetBindDialog(), first);
  EXPECT_EQ(first->GetCount(0), 7);
  EXPECT_EQ(first->GetCount(1), 8);
  EXPECT_EQ(first->GetCount(2), 9);
  EXPECT_EQ(first->GetCount(3), 0);
  // Without the slot group's or the count's windows nothing is touched.
  panel.ResetSlotArea();
  panel.SetCountText(12);
  ITVNodeStoneCompose node("晶石", 4);
  EXPECT_EQ(node.GetCaption(), "晶石");
  EXPECT_EQ(node.GetId(), 4);
}

// ---- counts, stacks, requests and locks over a bag of records; the recipe groups

#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQStoneComposeMaterials.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/support/RecordingNetSystem.h"

namespace stonecompose {

struct Mat {
  int32_t id, count;
};
struct Row {
  int32_t id, skill;
  const char* className;
  std::vector<Mat> mats;
  int32_t energy = 0, physical = 0;
  const char* name = "gem";
};

rbin::RbinTableWriter Recipes(const std::vector<Row>& rows) {
  auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
  for (const Row& r : rows) {
    const size_t k = w.AddRecord();
    w.PutI32(k, 0, r.id);
    w.PutText(k, 4, r.name);
    w.PutI32(k, 8, r.skill);
    w.PutText(k, 16, r.className);
    w.PutText(k, 20, "");
    w.PutText(k, 44, "");
    w.PutI32(k, 72, r.physical);
    w.PutI32(k, 76, r.energy);
    for (size_t i = 0; i < r.mats.size(); ++i) {
      w.PutI32(k, uint32_t(104 + 20 * i + 8), r.mats[i].id);
      w.PutI32(k, uint32_t(104 + 20 * i + 12), r.mats[i].count);
    }
  }
  return w;
}

struct Stack {
  int32_t goodsId, index, count;
  bool bound;
};

class StoneComposeBagTest : public ::testing::Test {
protected:
  void Put(const std::vector<Stack>& stacks) {
    for (const Stack& s : stacks) {
      ItemParams p;
      p.id = nextId++;
      p.goodsId = s.goodsId;
      p.slot = GeBagInfoData::ToSlot(GeBagInfoData::kGoods, s.index);
      p.stackCount = s.count;
      p.maxStack = 99;
      p.flags = s.bound ? ZQItem::kFlagBound : 0u;
      bag.SetItem(world.Add(p));
    }
    bag.Rebuild();
  }
  const tagCRAFT_RECIPE_RES* Load(const std::vector<Row>& rows, int32_t id) {
    table = &tables.Load<CraftRecipeTable>(Recipes(rows));
    return table->FindRecipe(id);
  }

  ItemWorld world;
  GeBagInfoData bag;
  GeFightData fight;
  tabletest::StoredTables tables;
  CraftRecipeTable* table = nullptr;
  ZQStoneComposeMaterialView view{&bag};
  uint64_t nextId = 1;
};

std::vector<std::vector<int32_t>> Picks(const CRAFT_REQ& req) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t i = 0; i < req.mats_num && i < 32; ++i)
    out.push_back({req.mats_arr[i].bag_type, req.mats_arr[i].bag_slot, req.mats_arr[i].item_num});
  return out;
}

TEST_F(StoneComposeBagTest, EachModeTakesItsStacksOrFailsShort) {
  // Need 5: bound 2 and 2 at positions 3 and 7, unbound 4 at position 5.
  Put({{300, 3, 2, true}, {300, 5, 4, false}, {300, 7, 2, true}, {301, 9, 1, false}});
  const tagCRAFT_RECIPE_RES* recipe = Load({{50, 1, "Gem", {{300, 5}}}}, 50);
  ASSERT_NE(recipe, nullptr);
  const struct {
    int32_t mode, result;
    std::vector<std::vector<int32_t>> picks;
    int32_t most;
  } cases[] = {
      {kStoneComposeMixed, kStoneComposeBuilt, {{2, 3, 2}, {2, 7, 2}, {2, 5, 1}}, 1},
      {kStoneComposeBound, kStoneComposeMaterialShort, {}, 0},
      {kStoneComposeUnbound, kStoneComposeMaterialShort, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CRAFT_REQ req;
    std::memset(&req, 0xAB, sizeof req);
    EXPECT_EQ(view.BuildCraftRequest(&fight, req, recipe, c.mode), c.result);
    EXPECT_EQ(view.GetMaxComposeCount(&fight, recipe, c.mode), c.most);
    if (c.result != kStoneComposeBuilt) continue;
    EXPECT_EQ(Picks(req), c.picks);
    EXPECT_EQ(req.recipe_id, 50);
    EXPECT_EQ(req.npc_rid, 0u);
    // The 400-byte record is zero behind the used stacks.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&req);
    for (size_t at = 16 + 12 * 3; at < sizeof req; ++at) ASSERT_EQ(bytes[at], 0) << at;
  }
  static_assert(sizeof(CRAFT_REQ) == 400 && sizeof(CRAFT_MATS) == 12);
}

TEST_F(StoneComposeBagTest, CostsAndStackLimitsBoundTheCompose) {
  std::vector<Stack> many;
  for (int32_t i = 0; i < 33; ++i) many.push_back({400, i, 1, false});
  many.push_back({401, 40, 30, false});
  Put(many);
  const tagCRAFT_RECIPE_RES* spread = Load({{60, 1, "Gem", {{400, 33}}},
                                            {61, 1, "Gem", {{401, 3}}, 50},
                                            {62, 1, "Gem", {{401, 3}}, 0, 10},
                                            {63, 1, "Gem", {}},
                                            {64, 1, "Gem", {{401, 0}, {401, 1}}}},
                                           60);
  fight.SetAttribute(GeFightData::kEng, 120);
  fight.SetAttribute(GeFightData::kPhy, 5);
  CRAFT_REQ req;
  const struct {
    int32_t id, result, most;
  } cases[] = {
      {60, kStoneComposeTooManyStacks, 1},  // 33 stacks of one item
      {61, kStoneComposeBuilt, 2},          // 120 energy at 50: twice, though ten are held
      {62, kStoneComposePhysicalShort, 0},  // 5 strength at 10
      {63, kStoneComposeMaterialShort, 0},  // no materials
      {64, kStoneComposeMaterialShort, 0},  // the list ends at the count of 0
  };
  ASSERT_NE(spread, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const tagCRAFT_RECIPE_RES* recipe = table->FindRecipe(c.id);
    EXPECT_EQ(view.BuildCraftRequest(&fight, req, recipe, kStoneComposeMixed), c.result);
    EXPECT_EQ(view.GetMaxComposeCount(&fight, recipe, kStoneComposeMixed), c.most);
  }
  fight.SetAttribute(GeFightData::kEng, 40);
  EXPECT_EQ(view.BuildCraftRequest(&fight, req, table->FindRecipe(61), kStoneComposeMixed), kStoneComposeEnergyShort);
  EXPECT_EQ(view.BuildCraftRequest(nullptr, req, table->FindRecipe(61), kStoneComposeMixed), kStoneComposeNoData);
  EXPECT_EQ(view.GetMaxComposeCount(nullptr, table->FindRecipe(61), kStoneComposeMixed), 0);
}

TEST_F(StoneComposeBagTest, LocksGiveBackTheirMarksEvenWhenStacksMoveOrGo) {
  Put({{300, 3, 2, true}, {300, 5, 4, false}, {300, 7, 2, true}});
  const uint64_t idAt3 = bag.GetItemAt(GeBagInfoData::ToSlot(2, 3))->GetId();
  const uint64_t idAt5 = bag.GetItemAt(GeBagInfoData::ToSlot(2, 5))->GetId();
  bag.FindEntryByItemId(idAt5)->mark = 7;
  ZQStoneComposeLockList locks;
  EXPECT_TRUE(locks.Lock(bag, 2, 3));
  EXPECT_TRUE(locks.Lock(bag, 2, 5));
  EXPECT_FALSE(locks.Lock(bag, 2, 4));   // empty slot
  EXPECT_FALSE(locks.Lock(bag, 9, 3));   // no such bag type
  EXPECT_FALSE(locks.Lock(bag, 2, -1));  // no such position
  EXPECT_EQ(bag.FindEntryByItemId(idAt3)->mark, 1);
  EXPECT_EQ(bag.FindEntryByItemId(idAt5)->mark, 1);
  // The stack at 3 is used up before the answer.
  bag.ClearSlot(GeBagInfoData::ToSlot(2, 3));
  bag.Rebuild();
  locks.UnlockAll(&bag);
  EXPECT_TRUE(locks.IsEmpty());
  EXPECT_EQ(bag.FindEntryByItemId(idAt3), nullptr);
  EXPECT_EQ(bag.FindEntryByItemId(idAt5)->mark, 7);
}

bool AnySkill(int32_t skill) { return skill != 9; }

std::vector<std::string> Shape(const ZQStoneComposeGroups& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups.List()) {
    out.push_back(g.className + (g.expanded ? "+" : "-"));
    for (const auto& e : g.recipes) out.push_back(ZQStoneComposeGroups::Caption(e));
  }
  return out;
}

TEST_F(StoneComposeBagTest, GroupsFilterCountAndKeepTheirState) {
  Put({{300, 1, 6, false}, {301, 2, 1, false}});
  Load({{70, 1, "Gem", {{300, 2}}, 0, 0, "ruby"},
        {71, 1, "Stone", {{301, 1}}, 0, 0, "jade"},
        {72, 1, "Gem", {{302, 1}}, 0, 0, "opal"},
        {73, 1, "Stone", {{300, 1}}, 0, 0, "onyx"},
        {74, 9, "Lost", {{300, 1}}, 0, 0, "none"},
        {75, 2, "Gem", {{300, 1}}, 0, 0, "other"}},
       70);
  ZQStoneComposeRecipeList list;
  list.Build(table, 1, 0);
  ASSERT_EQ(list.Entries().size(), 4u);
  ZQStoneComposeGroups groups;
  groups.Rebuild(list.Entries(), view, &fight, false, "", AnySkill);
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)", "opal", "Stone+", "jade(1)", "onyx(6)"}));
  EXPECT_EQ(groups.FindNeighbourKey(70), 72);
  EXPECT_EQ(groups.FindNeighbourKey(72), 71);  // the next group's first
  EXPECT_EQ(groups.FindNeighbourKey(73), 71);  // the last: the one before
  EXPECT_EQ(groups.FindNeighbourKey(99), 0);

  // Collapse "Stone"; the valid-only flag hides opal, the filter matches without case.
  groups.List()[1].expanded = 0;
  groups.SaveExpanded();
  groups.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  groups.RestoreExpanded();
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)", "Stone-", "jade(1)", "onyx(6)"}));
  EXPECT_FALSE(groups.ContainsKey(72));
  groups.Rebuild(list.Entries(), view, &fight, true, "gem", AnySkill);
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)"}));

  // Losing onyx's materials: its group keeps jade, the selection moves to the one before.
  ZQStoneComposeGroups before;
  before.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  const int32_t neighbour = before.FindNeighbourKey(73);
  bag.ClearSlot(GeBagInfoData::ToSlot(2, 1));
  bag.Rebuild();
  before.SaveExpanded();
  before.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  before.RestoreExpanded();
  EXPECT_EQ(neighbour, 71);
  EXPECT_TRUE(before.ContainsKey(neighbour));
  EXPECT_EQ(Shape(before), (std::vector<std::string>{"Stone+", "jade(1)"}));

  // A group new since the save starts collapsed; one recipe alone by key.
  bag.SetItem(world.Add(ItemParams{90, 300, ZQItem::kGoods, 0, GeBagInfoData::ToSlot(2, 1), 6, 99}));
  bag.Rebuild();
  before.SaveExpanded();
  before.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  before.RestoreExpanded();
  EXPECT_EQ(Shape(before), (std::vector<std::string>{"Gem-", "ruby(3)", "Stone+", "jade(1)", "onyx(6)"}));
  list.Build(table, 1, 71);
  ASSERT_EQ(list.Entries().size(), 1u);
  // A skill the skill table lacks shows nothing.
  ZQStoneComposeRecipeList lost;
  lost.Build(table, 9, 0);
  ASSERT_EQ(lost.Entries().size(), 1u);
  ZQStoneComposeGroups none;
  none.Rebuild(lost.Entries(), view, &fight, false, "", AnySkill);
  EXPECT_TRUE(none.List().empty());
  // Without the fight record the groups stay as they were.
  before.Rebuild(list.Entries(), view, nullptr, true, "", AnySkill);
  EXPECT_EQ(before.List().size(), 2u);
}

// The panel's series over a recording net system: one request at a time, the count box counting down.
class StoneComposeSeriesTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(net.ok());
    table = &tables.Load<CraftRecipeTable>(Recipes({{50, 1, "Gem", {{300, 1}}}}));
    count = M()->CreateAndRegisterWindow("GeForm", "StoneCompose_Number", "");
    panel.SetCountWindow(count);
    panel.SetComposeData(&bag, &fight, table);
    panel.SetSelectedRecipe(50);
  }
  void Put(int32_t index, int32_t stack, bool bound) {
    ItemParams p;
    p.id = 1000 + uint64_t(index);
    p.goodsId = 300;
    p.slot = GeBagInfoData::ToSlot(GeBagInfoData::kGoods, index);
    p.stackCount = stack;
    p.maxStack = 99;
    p.flags = bound ? ZQItem::kFlagBound : 0u;
    bag.SetItem(world.Add(p));
    bag.Rebuild();
  }
  uint8_t Mark(int32_t index) { return bag.FindEntryByItemId(1000 + uint64_t(index))->mark; }
  // The request for one item from the goods bag's position, as the server reads it.
  static std::vector<uint8_t> Golden(int32_t position) {
    std::vector<uint8_t> b(400, 0);
    const int32_t fields[] = {50, 1, GeBagInfoData::kGoods, position, 1};
    const size_t at[] = {8, 12, 16, 20, 24};
    for (int i = 0; i < 5; ++i) std::memcpy(&b[at[i]], &fields[i], 4);
    return b;
  }

  RecordingNetSystem net;
  ItemWorld world;
  GeBagInfoData bag;
  GeFightData fight;
  tabletest::StoredTables tables;
  CraftRecipeTable* table = nullptr;
  GeWindow* count = nullptr;
  ZQUIStoneCompose panel;
};

TEST_F(StoneComposeSeriesTest, ThreeComposesGoOutOneAfterTheOther) {
  Put(5, 6, false);
  count->SetText("3");
  panel.OnSubmit();
  EXPECT_EQ(panel.GetBindDialog(), nullptr);  // unbound materials only: nothing to ask
  std::vector<std::string> shown;
  for (int answer = 0; answer < 3; ++answer) {
    ASSERT_EQ(net.Sent().size(), size_t(answer + 1));
    EXPECT_EQ(net.Sent().back().id, SCENE_MSGID_CRAFT_REQ);
    const std::vector<uint8_t> body = net.Sent().back().body;
    ASSERT_GE(body.size(), 400u);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 400), Golden(5));
    EXPECT_EQ(Mark(5), 1);
    EXPECT_TRUE(panel.AreControlsLocked());
    panel.CallLiveSkillCommonRecv(0);
    EXPECT_EQ(Mark(5), answer < 2 ? 1 : 0);  // locked again by the next request
    shown.push_back(count->GetText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(net.Sent().size(), 3u);
  EXPECT_EQ(panel.GetState(), ZQUIStoneCompose::kIdle);
  EXPECT_FALSE(panel.AreControlsLocked());
}

TEST_F(StoneComposeSeriesTest, CancelAndFailedAnswersEndTheSeriesUnlocked) {
  Put(5, 6, false);
  // Escape mid-series: one cancel, then nothing more even on a success.
  panel.StartComposeWithMode(kStoneComposeMixed, 3);
  panel.CancelCompose();
  panel.CancelCompose();
  EXPECT_EQ(net.SentIds(), (std::vector<int>{SCENE_MSGID_CRAFT_REQ, REQ_SPELL_CANCEL}));
  ASSERT_FALSE(net.Sent().back().body.empty());
  EXPECT_EQ(net.Sent().back().body[0], 0);
  panel.CallLiveSkillCommonRecv(0);
  EXPECT_EQ(net.Sent().size(), 2u);
  EXPECT_EQ(Mark(5), 0);
  // An error answer returns the panel to idle; the server's keep-going code leaves it as it is.
  panel.CallLiveSkillCommonRecv(-5);
  EXPECT_EQ(panel.GetState(), ZQUIStoneCompose::kIdle);
  net.Clear();
  panel.StartComposeWithMode(kStoneComposeMixed, 3);
  panel.CallLiveSkillCommonRecv(-106013);
  EXPECT_EQ(panel.GetState(), ZQUIStoneCompose::kComposing);
  EXPECT_TRUE(panel.AreControlsLocked());
  EXPECT_EQ(Mark(5), 0);
  panel.CallLiveSkillCommonRecv(-7);
  EXPECT_EQ(panel.GetState(), ZQUIStoneCompose::kIdle);
  EXPECT_FALSE(panel.AreControlsLocked());
  EXPECT_EQ(net.Sent().size(), 1u);
  // A bound-only series the bag cannot serve sends nothing and leaves nothing locked.
  panel.StartComposeWithMode(kStoneComposeBound, 2);
  EXPECT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(panel.GetMaterialMode(), kStoneComposeMixed);
  EXPECT_TRUE(panel.GetLocks().IsEmpty());
  // Hiding the panel mid-request gives the marks back.
  panel.StartComposeWithMode(kStoneComposeMixed, 2);
  EXPECT_EQ(Mark(5), 1);
  panel.OnSwitch(0, false);
  EXPECT_EQ(Mark(5), 0);
}

TEST_F(StoneComposeSeriesTest, BothBindingsAskWithTheCountsLoweredToTheTimes) {
  Put(3, 3, true);
  Put(5, 2, false);
  count->SetText("4");
  panel.OnSubmit();
  ASSERT_NE(panel.GetBindDialog(), nullptr);
  EXPECT_EQ(panel.GetBindDialog()->GetCount(0), 3);
  EXPECT_EQ(panel.GetBindDialog()->GetCount(1), 2);
  EXPECT_EQ(panel.GetBindDialog()->GetCount(2), 4);
  EXPECT_TRUE(net.Sent().empty());
}

TEST(StoneComposeCountText, OnlyDigitsCount) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"0", 0}, {"abc", 0}, {"3x", 0}, {"-4", 0}, {"", 0}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ZQUIStoneCompose::ParseCount(c.text), c.value) << c.text;
}

}  // namespace stonecompose
