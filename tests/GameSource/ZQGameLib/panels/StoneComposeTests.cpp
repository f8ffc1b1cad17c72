// The gem-compose panel: counts, stacks, requests and locks over a bag of records; the recipe
// groups; and the panel over its sample layout (tree, material view, count box, bind dialog and
// the request series over a recording net system).
#include <algorithm>
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"

// ---- counts, stacks, requests and locks over a bag of records; the recipe groups

#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/panels/ZQStoneComposeMaterials.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "tests/support/LayoutFixture.h"
#include "tools/layout/ComposeLayout.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace stonecompose {

// One material a recipe needs: the goods id and how many of it a single compose takes.
struct Mat {
  int32_t id, count;
};
// One recipe in short form. The fields with defaults come last so a row can stop after its
// materials; the first number behind them is energy, the second physical, so `{...}, 0, 10` costs
// 10 physical and no energy.
struct Row {
  int32_t id, skill;
  const char* className;
  std::vector<Mat> mats;
  int32_t energy = 0, physical = 0;
  const char* name = "gem";
};

// Writes one record per row, in row order, at the byte offsets of the stored recipe table. The
// panel fixture's Rows relies on that order to add more fields to the same records by index.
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
    // Physical sits before energy in the record, the reverse of their order in Row.
    w.PutI32(k, 72, r.physical);
    w.PutI32(k, 76, r.energy);
    for (size_t i = 0; i < r.mats.size(); ++i) {
      // Material entries are 20 bytes apart from offset 104, with the id at +8 and the count at
      // +12. The second material (i = 1) therefore has its id at 132 and its count at 136. Entries
      // past the row's list are not written here.
      w.PutI32(k, uint32_t(104 + 20 * i + 8), r.mats[i].id);
      w.PutI32(k, uint32_t(104 + 20 * i + 12), r.mats[i].count);
    }
  }
  return w;
}

// One stack to place in the goods bag; index is the position within that bag, not the combined
// slot that ToSlot makes from bag type and position.
struct Stack {
  int32_t goodsId, index, count;
  bool bound;
};

class StoneComposeBagTest : public ::testing::Test {
protected:
  // Adds the stacks to what the bag already holds and rebuilds once after the last one. Item ids
  // count up from 1 across calls, so a test that needs an id reads it back from the slot.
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
  // Loads the rows as the recipe table and returns the recipe with the given id. The table pointer
  // is kept as well, so a test can look up its other recipes or build a recipe list from it.
  const tagCRAFT_RECIPE_RES* Load(const std::vector<Row>& rows, int32_t id) {
    table = &tables.Load<CraftRecipeTable>(Recipes(rows));
    return table->FindRecipe(id);
  }

  ItemWorld world;
  GeBagInfoData bag;
  GeFightData fight;
  tabletest::StoredTables tables;
  CraftRecipeTable* table = nullptr;
  // Bound to the fixture's bag by pointer, so later changes to the bag show in the next count
  // without making a new view.
  ZQStoneComposeMaterialView view{&bag};
  uint64_t nextId = 1;
};

// Lists the stacks a request uses as {bag type, position, number taken}. The bound of 32 is the
// number of entries the record has room for, (400 - 16) / 12, and keeps the loop inside the array
// even when mats_num holds a wrong value.
std::vector<std::vector<int32_t>> Picks(const CRAFT_REQ& req) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t i = 0; i < req.mats_num && i < 32; ++i)
    out.push_back({req.mats_arr[i].bag_type, req.mats_arr[i].bag_slot, req.mats_arr[i].item_num});
  return out;
}

// The count reads the items' own fields: the same as the bag's counts through the item manager
// in each mode, over bound, unbound, locked and stacked material.
TEST_F(StoneComposeBagTest, TheCountMatchesTheBagsCountsInEachMode) {
  // Goods 300 totals 13 (7 bound, 6 unbound) and 301 totals 5 (3 bound, 2 unbound). Goods 302 is
  // no material of the recipe and must not change a count.
  Put({{300, 1, 7, true}, {300, 2, 5, false}, {300, 4, 1, false}, {301, 6, 3, true}, {301, 8, 2, false}, {302, 9, 9, false}});
  ZQStoneComposeLockList locks;
  // Locks the unbound stack of 5. A locked stack still counts: without it the mixed count would be
  // 8 / 2 = 4 instead of 5.
  ASSERT_TRUE(locks.Lock(bag, GeBagInfoData::kGoods, 2));
  const tagCRAFT_RECIPE_RES* recipe = Load({{52, 1, "Gem", {{300, 2}, {301, 1}}}}, 52);
  ASSERT_NE(recipe, nullptr);
  const struct {
    int32_t mode, filter, most;
  } cases[] = {{kStoneComposeMixed, 0, 5}, {kStoneComposeBound, 1, 3}, {kStoneComposeUnbound, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each material allows held / needed composes, rounded down, and the scarcest one decides.
    // Mixed: min(13 / 2, 5) = 5; bound: min(7 / 2, 3) = 3; unbound: min(6 / 2, 2) = 2.
    const int32_t fromBag = std::min(bag.CountItem(300, c.filter) / 2, bag.CountItem(301, c.filter));
    EXPECT_EQ(view.GetMaxComposeCount(&fight, recipe, c.mode), fromBag);
    EXPECT_EQ(fromBag, c.most);
  }
  locks.UnlockAll(&bag);
}

TEST_F(StoneComposeBagTest, EachModeTakesItsStacksOrFailsShort) {
  // Need 5: bound 2 and 2 at positions 3 and 7, unbound 4 at position 5.
  Put({{300, 3, 2, true}, {300, 5, 4, false}, {300, 7, 2, true}, {301, 9, 1, false}});
  const tagCRAFT_RECIPE_RES* recipe = Load({{50, 1, "Gem", {{300, 5}}}}, 50);
  ASSERT_NE(recipe, nullptr);
  // Mixed takes the bound stacks first, in order of position, then fills up from the unbound one:
  // 2 + 2 + 1 = 5. Bound alone and unbound alone each hold 4, one too few. The picks start with 2,
  // the goods bag type.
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
    // Fills the record with a non-zero pattern first, so a byte the builder leaves unwritten shows
    // up in the zero check below.
    std::memset(&req, 0xAB, sizeof req);
    EXPECT_EQ(view.BuildCraftRequest(&fight, req, recipe, c.mode), c.result);
    EXPECT_EQ(view.GetMaxComposeCount(&fight, recipe, c.mode), c.most);
    // For a failed build just the result and the count are checked; the content of the record is
    // left open.
    if (c.result != kStoneComposeBuilt) continue;
    EXPECT_EQ(Picks(req), c.picks);
    EXPECT_EQ(req.recipe_id, 50);
    EXPECT_EQ(req.npc_rid, 0u);
    // The 400-byte record is zero behind the used stacks.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&req);
    // The head takes 16 bytes and each stack 12, so with three stacks used the bytes from 52 to
    // 399 must be zero.
    for (size_t at = 16 + 12 * 3; at < sizeof req; ++at) ASSERT_EQ(bytes[at], 0) << at;
  }
  // The sizes are part of the message layout: 16 bytes of head plus 32 stacks of 12 make 400. A
  // field added to either struct stops the build here.
  static_assert(sizeof(CRAFT_REQ) == 400 && sizeof(CRAFT_MATS) == 12);
}

// Checks the limits other than the plain material count: the number of stacks in one request, the
// energy and physical costs, and recipes without usable materials.
TEST_F(StoneComposeBagTest, CostsAndStackLimitsBoundTheCompose) {
  std::vector<Stack> many;
  // 33 stacks of one item each: enough material for recipe 60, but one stack more than a request
  // can hold.
  for (int32_t i = 0; i < 33; ++i) many.push_back({400, i, 1, false});
  many.push_back({401, 40, 30, false});
  Put(many);
  // Loading returns recipe 60 merely to prove the table is there; the cases below look up their
  // own recipes by id.
  const tagCRAFT_RECIPE_RES* spread = Load({{60, 1, "Gem", {{400, 33}}},
                                            {61, 1, "Gem", {{401, 3}}, 50},
                                            {62, 1, "Gem", {{401, 3}}, 0, 10},
                                            {63, 1, "Gem", {}},
                                            {64, 1, "Gem", {{401, 0}, {401, 1}}}},
                                           60);
  fight.SetAttribute(GeFightData::kEng, 120);
  fight.SetAttribute(GeFightData::kPhy, 5);
  CRAFT_REQ req;
  // The build result and the count can disagree. Recipe 60 counts as 1 compose because the count
  // looks at amounts, not stacks, while its request fails. Recipe 61 has material for 30 / 3 = 10
  // composes, but energy allows 120 / 50 = 2.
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
  // With 40 energy against a cost of 50 the same recipe that was built above now fails on energy,
  // with its materials unchanged.
  fight.SetAttribute(GeFightData::kEng, 40);
  EXPECT_EQ(view.BuildCraftRequest(&fight, req, table->FindRecipe(61), kStoneComposeMixed), kStoneComposeEnergyShort);
  // Without a fight record the costs can't be checked, so the build reports missing data and the
  // count is 0.
  EXPECT_EQ(view.BuildCraftRequest(nullptr, req, table->FindRecipe(61), kStoneComposeMixed), kStoneComposeNoData);
  EXPECT_EQ(view.GetMaxComposeCount(nullptr, table->FindRecipe(61), kStoneComposeMixed), 0);
}

// A lock sets the entry's mark to 1 and remembers the mark it replaced. Unlocking must restore
// that earlier mark and cope with a stack that has since left the bag.
TEST_F(StoneComposeBagTest, LocksGiveBackTheirMarksEvenWhenStacksMoveOrGo) {
  Put({{300, 3, 2, true}, {300, 5, 4, false}, {300, 7, 2, true}});
  const uint64_t idAt3 = bag.GetItemAt(GeBagInfoData::ToSlot(2, 3))->GetId();
  const uint64_t idAt5 = bag.GetItemAt(GeBagInfoData::ToSlot(2, 5))->GetId();
  // A mark other than 0 tells restoring apart from clearing: after the unlock it has to be 7
  // again, not 0.
  bag.FindEntryByItemId(idAt5)->mark = 7;
  ZQStoneComposeLockList locks;
  EXPECT_TRUE(locks.Lock(bag, 2, 3));
  EXPECT_TRUE(locks.Lock(bag, 2, 5));
  // The three refused locks add nothing and leave the two earlier ones in place.
  EXPECT_FALSE(locks.Lock(bag, 2, 4));   // empty slot
  EXPECT_FALSE(locks.Lock(bag, 9, 3));   // no such bag type
  EXPECT_FALSE(locks.Lock(bag, 2, -1));  // no such position
  EXPECT_EQ(bag.FindEntryByItemId(idAt3)->mark, 1);
  EXPECT_EQ(bag.FindEntryByItemId(idAt5)->mark, 1);
  // The stack at 3 is used up before the answer.
  bag.ClearSlot(GeBagInfoData::ToSlot(2, 3));
  bag.Rebuild();
  // The entry of the stack at 3 no longer exists, so there is no mark to give back for it; the
  // list must still empty itself and restore the other entry.
  locks.UnlockAll(&bag);
  EXPECT_TRUE(locks.IsEmpty());
  EXPECT_EQ(bag.FindEntryByItemId(idAt3), nullptr);
  EXPECT_EQ(bag.FindEntryByItemId(idAt5)->mark, 7);
}

// Takes the place of a skill table lookup: skill 9 counts as unknown, which lets a test feed in
// recipes of a skill that has no record.
bool AnySkill(int32_t skill) { return skill != 9; }

// Flattens the groups into one list: the class name with + for expanded or - for collapsed, then
// its recipe captions. Recipes of a collapsed group are listed too, so "-" says nothing about
// which recipes it holds.
std::vector<std::string> Shape(const ZQStoneComposeGroups& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups.List()) {
    out.push_back(g.className + (g.node.expanded ? "+" : "-"));
    for (const auto& e : g.recipes) out.push_back(ZQStoneComposeGroups::Caption(e));
  }
  return out;
}

// Follows the groups through filters, lost materials and returning ones. The order of calls
// matters: save the expanded state, rebuild, then restore, as a rebuild alone leaves the groups
// expanded.
TEST_F(StoneComposeBagTest, GroupsFilterCountAndKeepTheirState) {
  // With six of 300 and one of 301, ruby allows 6 / 2 = 3 composes, jade 1 and onyx 6. Opal needs
  // 302, which is not held, so its caption has no number.
  Put({{300, 1, 6, false}, {301, 2, 1, false}});
  Load({{70, 1, "Gem", {{300, 2}}, 0, 0, "ruby"},
        {71, 1, "Stone", {{301, 1}}, 0, 0, "jade"},
        {72, 1, "Gem", {{302, 1}}, 0, 0, "opal"},
        {73, 1, "Stone", {{300, 1}}, 0, 0, "onyx"},
        {74, 9, "Lost", {{300, 1}}, 0, 0, "none"},
        {75, 2, "Gem", {{300, 1}}, 0, 0, "other"}},
       70);
  ZQStoneComposeRecipeList list;
  // The last argument is a recipe id, with 0 for no restriction. Skill 1 leaves recipes 70 to 73;
  // 74 and 75 belong to other skills.
  list.Build(table, 1, 0);
  ASSERT_EQ(list.Entries().size(), 4u);
  ZQStoneComposeGroups groups;
  groups.Rebuild(list.Entries(), view, &fight, false, "", AnySkill);
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)", "opal", "Stone+", "jade(1)", "onyx(6)"}));
  // The neighbour is the recipe to select when the given one disappears: the next in the list,
  // across group borders, or the one before for the last. An unknown key gives 0.
  EXPECT_EQ(groups.FindNeighbourKey(70), 72);
  EXPECT_EQ(groups.FindNeighbourKey(72), 71);  // the next group's first
  EXPECT_EQ(groups.FindNeighbourKey(73), 71);  // the last: the one before
  EXPECT_EQ(groups.FindNeighbourKey(99), 0);

  // Collapse "Stone"; the valid-only flag hides opal, the filter matches without case.
  groups.List()[1].node.expanded = false;
  groups.SaveExpanded();
  groups.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  groups.RestoreExpanded();
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)", "Stone-", "jade(1)", "onyx(6)"}));
  EXPECT_FALSE(groups.ContainsKey(72));
  // The filter is compared with the class name: ruby stays although its own name has no "gem" in
  // it. No state is restored after this rebuild, so the group shows as expanded.
  groups.Rebuild(list.Entries(), view, &fight, true, "gem", AnySkill);
  EXPECT_EQ(Shape(groups), (std::vector<std::string>{"Gem+", "ruby(3)"}));

  // Losing onyx's materials: its group keeps jade, the selection moves to the one before.
  ZQStoneComposeGroups before;
  before.Rebuild(list.Entries(), view, &fight, true, "", AnySkill);
  // The neighbour has to be asked for before the rebuild. Afterwards key 73 is no longer in the
  // groups, and an unknown key gives 0.
  const int32_t neighbour = before.FindNeighbourKey(73);
  // Position 1 held all of goods 300, so ruby and onyx both lose their material. With the
  // valid-only flag the Gem group is then empty and disappears as a whole.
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
  // A recipe id other than 0 narrows the list to that one recipe.
  list.Build(table, 1, 71);
  ASSERT_EQ(list.Entries().size(), 1u);
  // A skill the skill table lacks shows nothing.
  ZQStoneComposeRecipeList lost;
  // The list itself keeps the recipe of skill 9; it is the skill check passed to the rebuild that
  // drops it.
  lost.Build(table, 9, 0);
  ASSERT_EQ(lost.Entries().size(), 1u);
  ZQStoneComposeGroups none;
  none.Rebuild(lost.Entries(), view, &fight, false, "", AnySkill);
  EXPECT_TRUE(none.List().empty());
  // Without the fight record the groups stay as they were.
  before.Rebuild(list.Entries(), view, nullptr, true, "", AnySkill);
  EXPECT_EQ(before.List().size(), 2u);
}


// ---- the panel over its sample layout

class RecordingGame : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t) override { notices.push_back(text); }
  void AddChatText(const char* text, int32_t channel) override { chat.push_back(text); }
  // Packs both values into one number to compare: panel 12 with mode 1 is recorded as 121.
  void SetGamePanelVisible(int32_t panel, int32_t mode) override { panels.push_back(panel * 10 + mode); }
  std::vector<std::string> notices, chat;
  std::vector<int32_t> panels;
};

// Runs the real panel over its layouts with a recording net system and game interface in place of
// the server and the game. Tests fill the bag with Put, open a recipe with Open, send control
// messages and read back texts, marks and sent requests.
class StoneComposePanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    ASSERT_TRUE(net.ok());
    SetGameInterface(&game);
    // Gives the script functions the UI strings come from, and must run before the string table is
    // created. Most strings read as "u" plus their number, so a label showing "u155" proves which
    // string it took; 156 and 157 are formats with a text and a number.
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
        "function GetStringTableSize() return 211 end\n"
        "function LoadStringTables(i) if i == 156 then return '开始%s %d' end\n"
        "  if i == 157 then return '成功%s %d' end return 'u' .. i end\n"
        "function AxGetGoodsShortNameLen() return 2 end"));
    CreateUIStringTable();
    SetTestMainPlayerId(kPlayer);
    GetOrCreateBaseInfoData(kPlayer);
    // The bag goes into the store under the player's id, the same id set as the main player above.
    tables.Store().Add(6, kPlayer, &bag);
    // Builds the basic goods table for the two materials and the product. The file has to be put
    // in place before the goods table loads it below.
    rbin::RbinWriter basic(256);
    basic.DeclareTextField(kGoodsNameAt);
    basic.DeclareTextField(kGoodsIconAt);
    for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{{300, "红晶石"}, {301, "蓝晶石"}, {310, "宝石"}}) {
      const size_t r = basic.AddRecord();
      basic.PutI32(r, 0, id);
      basic.PutText(r, kGoodsNameAt, name);
      basic.PutText(r, kGoodsIconAt, "gem");
      basic.PutI32(r, kGoodsTypeAt, 1);
      basic.PutI32(r, kGoodsQualityAt, 3);
    }
    tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
    auto* goods = new GeGoodsBasicTable();
    goods->Load("res_goods_");
    tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), goods);
    auto skills = tabletest::StoredTables::Writer<CraftSkillTable>();
    skills.PutI32(skills.AddRecord(), 0, 1);
    skills.PutText(0, 4, "宝石合成");
    tables.Load<CraftSkillTable>(skills);
    // Recipe 50 needs one of 300, 51 two of 301 and 50 energy, 52 two of 300 and 10 physical. Most
    // expected numbers in the tests below follow from these and the 120 energy and 30 physical set
    // next.
    tables.Load<CraftRecipeTable>(Rows({{50, 1, "Gem", {{300, 1}}, 0, 0, "红宝石"},
                                          {51, 1, "Gem", {{301, 2}}, 50, 0, "蓝宝石"},
                                          {52, 1, "Stone", {{300, 2}}, 0, 10, "晶石"}}));
    fight.SetAttribute(GeFightData::kEng, 120);
    fight.SetAttribute(GeFightData::kPhy, 30);
    // Drops boxes left by earlier tests, so a check for none speaks for this test alone.
    platform::test::ClearMessageBoxes();
    PutLayout(composelayout::kFile, layoutmanifest::Write(WithPlainButtons(composelayout::MainManifest())));
    PutLayout(composelayout::kBindFile, layoutmanifest::Write(WithPlainButtons(composelayout::BindManifest())));
    panel = new ZQUIStoneCompose;
    panel->SetLayout(composelayout::kFile);
    ASSERT_TRUE(Layer().AddPanel(panel));
    panel->SetComposeData(&bag, &fight);
  }
  // The layer goes first, while the bag, the string table and the game interface that its panels
  // work with still exist. The global pointers and the player id are then reset so that the next
  // test starts from nothing.
  void TearDown() override {
    layer.reset();
    SetCurrentUILayer(nullptr);
    bag.ReleaseAll();
    SetTestMainPlayerId(0);
    DestroyUIStringTable();
    SetGameInterface(nullptr);
    PanelTest::TearDown();
  }
  // Recipes with a product (goods 310, two of them) and the open mode.
  rbin::RbinTableWriter Rows(const std::vector<Row>& rows, int32_t openMode = 0) {
    rbin::RbinTableWriter w = Recipes(rows);
    for (size_t k = 0; k < rows.size(); ++k) {
      w.PutI32(k, 40, openMode);
      w.PutI32(k, 80, 2);
      w.PutI32(k, 84, 310);
      w.PutI32(k, 88, 2);
    }
    return w;
  }
  // Places one stack and derives its item id from the position, 1000 + index, which is how Mark
  // finds it again. The bag is rebuilt on each call.
  void Put(int32_t index, int32_t goods, int32_t stack, bool bound) {
    ItemParams p;
    p.id = 1000 + uint64_t(index);
    p.goodsId = goods;
    p.slot = GeBagInfoData::ToSlot(GeBagInfoData::kGoods, index);
    p.stackCount = stack;
    p.maxStack = 99;
    p.flags = bound ? ZQItem::kFlagBound : 0u;
    bag.SetItem(world.Add(p));
    bag.Rebuild();
  }
  // The lock mark of the stack Put at this position. The stack must still be in the bag, since the
  // entry is used without a null check.
  uint8_t Mark(int32_t index) { return bag.FindEntryByItemId(1000 + uint64_t(index))->mark; }
  GeWindow* C(int32_t control) { return panel->GetControl(control); }
  std::string Count() { return C(ZQUIStoneCompose::kNumber)->GetText(); }
  // Hands the panel a message as if it came from the given control, directly and not through the
  // message pump. The control must exist in the layout.
  void Send(uint32_t msg, int32_t control, uint32_t data = 0) {
    GeUIMSG m{};
    m.Msg = msg;
    m.SrcWindowId = C(control)->GetHandle();
    m.MsgData = data;
    panel->OnMessage(m);
  }
  void Press(int32_t control) { Send(401, control); }
  // Hands the posted tree clicks to the panel, as the layer does.
  void Deliver() {
    // The records are copied and the array emptied before the panel sees them, because handling a
    // click may post again into the same array. Such new messages wait for the next call; posted
    // messages other than tree clicks are dropped.
    auto& a = M()->GetMessagePump().WriteArray();
    std::vector<GeUIMSG> posted(a.records, a.records + a.count);
    a.count = 0;
    for (const GeUIMSG& m : posted)
      if (m.Msg == 1001) panel->OnMessage(m);
  }
  // Opening selects the recipe through a posted tree click, so the selection and the material view
  // are ready only after the delivery.
  void Open(int32_t recipe) {
    panel->OpenLiveSkillCommonPanel(recipe);
    Deliver();
  }
  // Like Shape, but reads the captions stored in the tree nodes, so it checks what the panel has
  // put there.
  std::vector<std::string> Tree() {
    std::vector<std::string> out;
    for (const auto& g : panel->GetGroups().List()) {
      out.push_back(g.node.caption + (g.node.expanded ? "+" : "-"));
      for (const auto& e : g.recipes) out.push_back(e.node.caption);
    }
    return out;
  }
  // The request for one compose, as the server reads it: recipe 50 from goods bag stacks.
  static std::vector<uint8_t> Golden(std::vector<std::vector<int32_t>> stacks) {
    // Recipe id at byte 8, number of stacks at 12, then 12 bytes per stack from 16 on; the rest
    // stays zero. One item from position 5 gives 50, 1, 2, 5, 1. Each stack must have exactly
    // three values, since 12 bytes are copied from it.
    std::vector<uint8_t> b(400, 0);
    const int32_t head[] = {50, int32_t(stacks.size())};
    std::memcpy(&b[8], head, 8);
    for (size_t i = 0; i < stacks.size(); ++i) std::memcpy(&b[16 + 12 * i], stacks[i].data(), 12);
    return b;
  }
  std::vector<std::vector<uint8_t>> Requests() {
    std::vector<std::vector<uint8_t>> out;
    // Picks the craft requests out of all messages sent and cuts each to the 400 bytes of the
    // record, so anything behind it does not disturb the comparison.
    for (const auto& m : net.Sent())
      if (m.id == SCENE_MSGID_CRAFT_REQ) out.emplace_back(m.body.begin(), m.body.begin() + std::min<size_t>(400, m.body.size()));
    return out;
  }

  static constexpr uint64_t kPlayer = 0x1122334455ull;
  RecordingNetSystem net;
  RecordingGame game;
  ItemWorld world;
  tabletest::StoredTables tables;
  GeBagInfoData& bag = *new GeBagInfoData;  // the store's
  GeFightData fight;
  ZQUIStoneCompose* panel = nullptr;
};

TEST_F(StoneComposePanelTest, OpeningFillsTheTreeTheFilterAndTheSelectedRecipe) {
  Put(5, 300, 6, false);
  Open(50);
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
  EXPECT_EQ(C(ZQUIStoneCompose::kTitle)->GetText(), "宝石合成");
  EXPECT_EQ(C(ZQUIStoneCompose::kSubmit)->GetText(), "u155");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Gem+", "红宝石(6)", "蓝宝石", "Stone+", "晶石(3)"}));
  // The empty class stands first and means no filter; the combo box shows string 154 for it. Both
  // lists share their order, so a combo index also picks the class.
  EXPECT_EQ(panel->GetClassList(), (std::vector<std::string>{"", "Gem", "Stone"}));
  auto* combo = dynamic_cast<GeUICombox*>(C(ZQUIStoneCompose::kStuffClass));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetItems(), (std::vector<std::string>{"u154", "Gem", "Stone"}));
  EXPECT_EQ(panel->GetSelectedRecipe(), 50);
  EXPECT_EQ(Count(), "1");
  // The product: two gems, their texts; the material held 6 of 1; no cost pair without costs.
  ZQStoneComposeMaterialView& view = panel->GetMaterialView();
  EXPECT_EQ(view.GetTargetName()->GetText(), "宝石x2");
  // String 157 filled with the product text and a number: "宝石x2" goes into the %s and 2 into the
  // %d.
  EXPECT_EQ(view.GetComposeText(1), "成功宝石x2 2");
  EXPECT_TRUE(view.GetTargetPlane()->IsVisible(false));
  // Materials read held/needed, the other way round from the costs, which read needed/held as in
  // "10/30" below.
  EXPECT_EQ(view.GetPlaneNum(0)->GetText(), "6/1");
  EXPECT_EQ(view.GetPlaneName(0)->GetText(), "红晶石");  // a short-name length of 3 or less counts as 4
  EXPECT_TRUE(view.GetPlane(0)->IsVisible(false));
  EXPECT_FALSE(view.GetPlane(1)->IsVisible(false));
  EXPECT_FALSE(view.GetCostValue(0)->IsVisible(false));
  // The area is as tall as the one material plane in use.
  EXPECT_FLOAT_EQ(view.GetArea()->GetSize().h, view.GetPlane(0)->GetSize().h);

  // A class filter by the combo box; the valid-only box hides the recipe and the group.
  Send(2201, ZQUIStoneCompose::kStuffClass, 2);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Stone+", "晶石(3)"}));
  Send(2201, ZQUIStoneCompose::kStuffClass, 7);  // no such class: nothing
  EXPECT_EQ(panel->GetClassFilter(), "Stone");
  Send(2201, ZQUIStoneCompose::kStuffClass, 0);
  Send(1801, ZQUIStoneCompose::kValidOnly, 1);
  // "Gem" is new since the filtered tree: it comes back collapsed.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Gem-", "红宝石(6)", "Stone+", "晶石(3)"}));

  // Selecting the stone: its physical cost in the first pair with the physical title.
  Send(1001, ZQUIStoneCompose::kTree, 52);
  EXPECT_EQ(panel->GetSelectedRecipe(), 52);
  EXPECT_EQ(view.GetCostTitle(0)->GetText(), "体力");
  EXPECT_EQ(view.GetCostValue(0)->GetText(), "10/30");
  EXPECT_FALSE(view.GetCostValue(1)->IsVisible(false));
  // Losing the last recipe's materials moves the selection to the one before.
  bag.ClearSlot(GeBagInfoData::ToSlot(2, 5));
  // One piece of 300 is left: enough for recipe 50, which needs one, but not for 52, which needs
  // two.
  Put(6, 300, 1, false);
  panel->RefreshTree();
  // The refresh moves the selection through a posted click as well, so it must be delivered before
  // the selection is checked.
  Deliver();
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Gem-", "红宝石(1)"}));
  EXPECT_EQ(panel->GetSelectedRecipe(), 50);
}

TEST_F(StoneComposePanelTest, OpenModesGroupsKeepTheirStateAndCostsShow) {
  // Loads the recipes again with open mode 2 and with both costs on recipe 51.
  tables.Load<CraftRecipeTable>(Rows({{50, 1, "Gem", {{300, 1}}, 0, 0, "红宝石"},
                                        {51, 1, "Gem", {{301, 2}}, 50, 20, "蓝宝石"},
                                        {52, 1, "Stone", {{300, 2}}, 0, 10, "晶石"}},
                                       2));
  Put(5, 300, 6, false);
  Open(51);
  // Open mode 2: only the recipe's class, still every class to choose from.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Gem+", "红宝石(6)", "蓝宝石"}));
  EXPECT_EQ(panel->GetClassList().size(), 3u);
  ZQStoneComposeMaterialView& view = panel->GetMaterialView();
  // With both costs set, energy takes the first pair and physical the second. A physical cost
  // alone moves up into the first pair, as the test above shows.
  EXPECT_EQ(view.GetCostTitle(0)->GetText(), "精力");
  EXPECT_EQ(view.GetCostValue(0)->GetText(), "50/120");
  EXPECT_EQ(view.GetCostValue(1)->GetText(), "20/30");
  // The material not held: 0 of 2, in the short style; no compose: the count box shows 0.
  EXPECT_EQ(view.GetPlaneNum(0)->GetText(), "0/2");
  EXPECT_EQ(Count(), "0");
  // A collapsed group stays collapsed over a refresh.
  const_cast<ZQStoneComposeGroups&>(panel->GetGroups()).List()[0].node.expanded = false;
  // Choosing index 0 brings back all classes. Gem keeps its collapsed state, and Stone, not in the
  // tree before, starts collapsed.
  Send(2201, ZQUIStoneCompose::kStuffClass, 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Gem-", "红宝石(6)", "蓝宝石", "Stone-", "晶石(3)"}));
}

TEST_F(StoneComposePanelTest, AComposeTextOfMoreFieldsThanGivenStaysLiteral) {
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function LoadStringTables(i) if i == 157 then return '%s %d %s' end return 'u' .. i end"));
  // The strings are read when the table is created, so the new script function takes effect only
  // after creating it again.
  CreateUIStringTable();
  Put(5, 300, 6, false);
  Open(50);
  // The field without a value stays as it is written.
  EXPECT_EQ(panel->GetMaterialView().GetComposeText(1), "宝石x2 2 %s");
}

TEST_F(StoneComposePanelTest, TheCountBoxStaysWithinItsRange) {
  Put(5, 300, 6, false);
  Open(50);
  // The add button stops at 999 and the other one at 0. Text that is no number counts as 0, so
  // adding gives 1. The max button ignores the text and shows what the bag allows: six pieces at
  // one each.
  const struct {
    const char* text;
    int32_t button;
    const char* shown;
  } cases[] = {
      {"999", ZQUIStoneCompose::kAdd, "999"}, {"0", ZQUIStoneCompose::kDec, "0"},
      {"abc", ZQUIStoneCompose::kAdd, "1"},   {"abc", ZQUIStoneCompose::kDec, "0"},
      {"4", ZQUIStoneCompose::kAdd, "5"},     {"1", ZQUIStoneCompose::kMax, "6"},
  };
  for (const auto& c : cases) {
    C(ZQUIStoneCompose::kNumber)->SetText(c.text);
    Press(c.button);
    EXPECT_EQ(Count(), c.shown) << c.text;
  }
  // A non-numeric count composes once.
  C(ZQUIStoneCompose::kNumber)->SetText("x");
  Press(ZQUIStoneCompose::kSubmit);
  EXPECT_EQ(panel->GetTimesToCompose(), 1);
  EXPECT_EQ(Requests().size(), 1u);
}

// The panel sends one request at a time and waits for the answer before the next. The bag is not
// reduced between answers here, so all three requests take from the same stack.
TEST_F(StoneComposePanelTest, ThreeComposesGoOutOneAfterTheOther) {
  Put(5, 300, 6, false);
  Open(50);
  C(ZQUIStoneCompose::kNumber)->SetText("3");
  Press(ZQUIStoneCompose::kSubmit);
  EXPECT_EQ(panel->GetBindDialog(), nullptr);  // unbound materials only: nothing to ask
  std::vector<std::string> shown;
  for (int answer = 0; answer < 3; ++answer) {
    // Request n + 1 must be out before answer n + 1 is given; the stack is locked and the submit
    // button disabled while it is pending.
    ASSERT_EQ(Requests().size(), size_t(answer + 1));
    EXPECT_EQ(Requests().back(), Golden({{GeBagInfoData::kGoods, 5, 1}}));
    EXPECT_EQ(Mark(5), 1);
    EXPECT_FALSE(C(ZQUIStoneCompose::kSubmit)->IsEnabled(false));
    // An answer of 0 means success: the panel releases the lock, adds the chat text, lowers the
    // count and starts the next compose if one is left.
    panel->CallLiveSkillCommonRecv(0);
    shown.push_back(Count());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Mark(5), 0);
  EXPECT_EQ(panel->GetState(), ZQUIStoneCompose::kIdle);
  EXPECT_TRUE(C(ZQUIStoneCompose::kSubmit)->IsEnabled(false));
  EXPECT_EQ(game.chat, (std::vector<std::string>(3, "成功宝石x2 2")));
}

TEST_F(StoneComposePanelTest, CancelFailuresAndTheActorStateEndTheSeriesUnlocked) {
  Put(5, 300, 6, false);
  Open(50);
  // Escape mid-series: one cancel, the stack unlocked, nothing more even on a success.
  panel->StartComposeWithMode(kStoneComposeMixed, 3);
  GeUIMSG esc{};
  esc.Msg = 201;
  esc.MsgData = 27;
  panel->OnMessage(esc);
  // The second Escape finds nothing left to cancel and must not send another message.
  panel->OnMessage(esc);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{SCENE_MSGID_CRAFT_REQ, REQ_SPELL_CANCEL}));
  EXPECT_EQ(net.Sent().back().body.at(0), 0);
  EXPECT_EQ(Mark(5), 0);
  // A late success after the cancel must not continue the series, so the number of messages stays
  // at two.
  panel->CallLiveSkillCommonRecv(0);
  EXPECT_EQ(net.Sent().size(), 2u);
  // An error answer returns the panel to idle; the keep-going code leaves it as it is.
  panel->CallLiveSkillCommonRecv(-5);
  EXPECT_EQ(panel->GetState(), ZQUIStoneCompose::kIdle);
  net.Clear();
  panel->StartComposeWithMode(kStoneComposeMixed, 3);
  // This code leaves the panel composing but still gives the lock back, unlike the other negative
  // answers, which end in idle.
  panel->CallLiveSkillCommonRecv(-106013);
  EXPECT_EQ(panel->GetState(), ZQUIStoneCompose::kComposing);
  EXPECT_EQ(Mark(5), 0);
  panel->StartComposeWithMode(kStoneComposeMixed, 3);  // a compose runs: the state holds
  panel->CallLiveSkillCommonRecv(-7);
  EXPECT_EQ(panel->GetState(), ZQUIStoneCompose::kIdle);
  EXPECT_TRUE(panel->GetLocks().IsEmpty());
  EXPECT_TRUE(C(ZQUIStoneCompose::kSubmit)->IsEnabled(false));
  // Bound materials the bag lacks: UI string 164, nothing sent, nothing locked.
  net.Clear();
  // The bag holds unbound pieces only, so a bound compose fails before anything is sent, and the
  // material mode is still mixed afterwards.
  panel->StartComposeWithMode(kStoneComposeBound, 2);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(game.notices.back(), "u164");
  EXPECT_EQ(panel->GetMaterialMode(), kStoneComposeMixed);
  // Hiding the panel mid-request gives the marks back.
  panel->StartComposeWithMode(kStoneComposeMixed, 2);
  EXPECT_EQ(Mark(5), 1);
  panel->OnSwitch(panel->GetMainForm(), false);
  EXPECT_EQ(Mark(5), 0);
  // The actor-state byte set: UI string 168 and nothing sent.
  net.Clear();
  // Answers the request left from before the panel was hidden, so that the submit below is judged
  // by the state byte and not by a running compose.
  panel->CallLiveSkillCommonRecv(-1);
  GetOrCreateBaseInfoData(kPlayer)->SetStateByte(1);
  C(ZQUIStoneCompose::kNumber)->SetText("2");
  Press(ZQUIStoneCompose::kSubmit);
  EXPECT_EQ(game.notices.back(), "u168");
  EXPECT_TRUE(net.Sent().empty());
}

// When both bound and unbound material is at hand, submitting opens a dialog in place of sending.
// The chosen button sets the material mode for the whole series.
TEST_F(StoneComposePanelTest, BothBindingsAskAndTheChoiceComposesWithItsMaterials) {
  // Need 1: bound stacks of 2 and 1, unbound of 1 and 1 allow 3, 2 and 5 composes.
  Put(3, 300, 2, true);
  Put(4, 300, 1, true);
  Put(5, 300, 1, false);
  Put(6, 300, 1, false);
  Open(50);
  C(ZQUIStoneCompose::kNumber)->SetText("4");
  Press(ZQUIStoneCompose::kSubmit);
  ZQUIStoneComposeBind* dialog = panel->GetBindDialog();
  ASSERT_NE(dialog, nullptr);
  // Each choice offers what its materials allow, capped by the 4 asked for: bound min(3, 4) = 3,
  // unbound min(2, 4) = 2, mixed min(5, 4) = 4.
  EXPECT_EQ(dialog->GetCount(0), 3);
  EXPECT_EQ(dialog->GetCount(1), 2);
  EXPECT_EQ(dialog->GetCount(2), 4);
  EXPECT_EQ(dialog->GetButton(0)->GetText(), "仅使用已绑定材料(3)");
  EXPECT_TRUE(Requests().empty());
  // The unbound choice: two composes from the unbound stacks alone, the first from the first.
  GeUIMSG click{};
  click.Msg = 401;
  // Button 1 is the unbound choice, in the order of the three counts above.
  click.SrcWindowId = dialog->GetButton(1)->GetHandle();
  dialog->OnMessage(click);
  EXPECT_EQ(panel->GetMaterialMode(), kStoneComposeUnbound);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0], Golden({{GeBagInfoData::kGoods, 5, 1}}));
  // The dialog is made once.
  panel->CallLiveSkillCommonRecv(-1);
  Press(ZQUIStoneCompose::kSubmit);
  EXPECT_EQ(panel->GetBindDialog(), dialog);
}

TEST(StoneComposeCountText, OnlyDigitsCount) {
  // The text counts as a whole or not at all: "3x" gives 0, not 3, and a sign is no digit. The
  // last value is beyond the int32_t maximum of 2147483647 and gives 0 too, not a wrapped number.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"0", 0}, {"abc", 0}, {"3x", 0}, {"-4", 0}, {"", 0}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ZQUIStoneCompose::ParseCount(c.text), c.value) << c.text;
}

}  // namespace stonecompose
