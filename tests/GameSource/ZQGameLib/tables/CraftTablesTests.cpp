// The crafting tables: recipe rows read with their texts and eight materials, the recipe queries
// over a small recipe book (product levels, the next level, material matches, the physical and
// energy material sets, learned and unlearned lists) and the level caps of tables 194 and 195.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

// One material of a recipe. The slot picks the 20-byte block RecipeWriter fills, so it must stay
// within 0 to 7: block 8 would begin at 104 + 20 * 8 = 264, where the physical product level lies.
struct Mat {
  int slot, itemClass, stuff, id, count;
};
// Rows are filled by position, so the order of the fields is part of every table below: {11, 1, 2,
// 0, 20, 0, ...} is recipe 11 of skill 1 with minimum level 2, mastery 0, physical product level
// 20 and energy product level 0.
struct RecipeRow {
  int32_t id, skill, minLevel, minExp = 0, phyLevel = 0, engLevel = 0;
  std::vector<Mat> mats = {};
  // Ordering numbers, compared from the first to the last. The larger number comes first, so {3,
  // 1, 0} stands before {3, 0, 0}.
  int32_t order[3] = {0, 0, 0};
  const char* name = "recipe";
};

// A physical recipe: drawing, job material, metal and optionally an element.
std::vector<Mat> Physical(int drawing, int job, int jobCount, int metal, int metalCount, int element = 0) {
  std::vector<Mat> m = {{0, 1, AXE_ENM_CRAFT_ITEM_PHY_RECIPE, drawing, 1},
                        {1, 1, AXE_ENM_CRAFT_ITEM_PHY_JOB, job, jobCount},
                        {2, 2, AXE_ENM_CRAFT_ITEM_PHY_METAL, metal, metalCount}};
  // Without an element slot 3 stays unwritten. That difference counts in matching: a request
  // carrying an element does not match a recipe that has none.
  if (element) m.push_back({3, 3, AXE_ENM_CRAFT_ITEM_PHY_ELEMENT, element, 1});
  return m;
}

// Lays the rows out by raw byte offset, so these offsets must follow the stored record and not the
// order of RecipeRow. Records keep the order of the rows, which the file-order expectations below
// rely on.
rbin::RbinTableWriter RecipeWriter(const std::vector<RecipeRow>& rows) {
  auto w = StoredTables::Writer<CraftRecipeTable>();
  for (const RecipeRow& r : rows) {
    const size_t k = w.AddRecord();
    w.PutI32(k, 0, r.id);
    w.PutText(k, 4, r.name);
    w.PutI32(k, 8, r.skill);
    // Only the first type is written; the second type stays blank, and the row test expects it to
    // read back as an empty text.
    w.PutText(k, 16, "first");
    w.PutText(k, 44, "tips");
    for (int i = 0; i < 3; ++i) w.PutI32(k, 28 + 4 * i, r.order[i]);
    w.PutI32(k, 48, r.minLevel);
    w.PutI32(k, 52, r.minExp);
    // A product id derived from the recipe id shows which row it was read from: recipe 12 gives
    // 7012.
    w.PutI32(k, 84, 7000 + r.id);
    for (const Mat& m : r.mats) {
      // Slot 3 begins at 104 + 60 = 164, which puts its item id at 172 and its count at 176. Four
      // fields fill 16 of the 20 bytes; the last four are left alone.
      const uint32_t at = 104 + 20 * m.slot;
      w.PutI32(k, at, m.itemClass);
      w.PutI32(k, at + 4, m.stuff);
      w.PutI32(k, at + 8, m.id);
      w.PutI32(k, at + 12, m.count);
    }
    w.PutI32(k, 264, r.phyLevel);
    w.PutI32(k, 268, r.engLevel);
  }
  return w;
}

// Keeps the order of the list, so a comparison checks order as well as content. The pointers are
// not checked, so a null entry must not get in.
std::vector<int32_t> Ids(const CraftRecipeTable::RecipeList& list) {
  std::vector<int32_t> out;
  for (const auto* r : list) out.push_back(r->iRecipe_id);
  return out;
}

class CraftTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Skill 1 (engraving, physical): drawing 500 makes recipes 11 (level 2) and 15 (level 3) from
    // the same materials, 12 (level 4, mastery 10) with an element, 13 (level 6, mastery 50) from
    // another job material; drawing 501 needs level 9. Skill 2 (energy): bands by energy product
    // level. Skill 3: nothing open below level 5.
    recipes = &tables.Load<CraftRecipeTable>(RecipeWriter({
        {11, 1, 2, 0, 20, 0, Physical(500, 600, 2, 700, 3)},
        {12, 1, 4, 10, 40, 0, Physical(500, 600, 2, 700, 3, 800)},
        {15, 1, 3, 0, 30, 0, Physical(500, 600, 2, 700, 3)},
        {13, 1, 6, 50, 60, 0, Physical(500, 601, 1, 700, 5)},
        {14, 1, 9, 0, 90, 0, Physical(501, 600, 1, 700, 1)},
        {21, 2, 1, 0, 0, 10, {{0, 1, AXE_ENM_CRAFT_ITEM_ENG, 900, 2}, {1, 1, AXE_ENM_CRAFT_ITEM_ENG_ELEMENT, 901, 1}}},
        {22, 2, 3, 0, 0, 30, {{0, 1, AXE_ENM_CRAFT_ITEM_ENG, 902, 4}}},
        {31, 3, 5, 0, 50, 0, Physical(510, 600, 1, 700, 1), {1, 0, 0}},
        {32, 3, 8, 0, 80, 0, Physical(511, 600, 1, 700, 1), {2, 0, 0}},
        {33, 3, 5, 0, 55, 0, Physical(512, 600, 1, 700, 1), {3, 0, 0}},
        {34, 3, 5, 0, 56, 0, Physical(513, 600, 1, 700, 1), {3, 1, 0}},
        {41, 4, 1, 0, 0, 0, {{0, 0, AXE_ENM_CRAFT_ITEM_APPRAISE, 950, 1}}},
    }));
  }
  StoredTables tables;
  // Points at the table that Load returned for this fixture's own store. Each test runs on a new
  // fixture, so a query that reorders the table's lists cannot disturb another test.
  CraftRecipeTable* recipes = nullptr;
};

TEST_F(CraftTablesTest, RecipeRowsKeepTheirTextsMaterialsAndProductLevels) {
  ASSERT_EQ(recipes->GetCount(), 12);
  const tagCRAFT_RECIPE_RES* r = recipes->FindRecipe(12);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->name.Get(), "recipe");
  EXPECT_STREQ(r->firstType.Get(), "first");
  EXPECT_STREQ(r->tips.Get(), "tips");
  EXPECT_STREQ(r->secondType.Get(), "");
  EXPECT_EQ(r->iSkill_min_exp, 10);
  EXPECT_EQ(r->iProductTypeId, 7012);
  EXPECT_EQ(r->materials[3].iItem_id, 800);
  EXPECT_EQ(r->materials[2].iItem_num, 3);
  EXPECT_EQ(r->phyProductLevel, 40);
  EXPECT_EQ(recipes->FindRecipe(99), nullptr);
  ASSERT_NE(recipes->GetSkillRecipes(1), nullptr);
  // The skill's list follows the file: 15 stands before 13 because it was written first, not
  // because of its id.
  EXPECT_EQ(Ids(*recipes->GetSkillRecipes(1)), (std::vector<int32_t>{11, 12, 15, 13, 14}));
  EXPECT_EQ(recipes->GetSkillRecipes(9), nullptr);
}

TEST_F(CraftTablesTest, ProductAndNextLevelsFollowTheSkillLevel) {
  // The levels ignore mastery. Skill 1 at level 5 has 11, 15 and 12 open by level, which gives
  // product level 40 although 12 also asks for mastery 10; the next level is 6, the smallest
  // minimum above 5.
  const struct {
    int32_t skill, level, phy, eng, next;
  } cases[] = {
      {1, 1, 0, 0, 2},  {1, 2, 20, 0, 3}, {1, 5, 40, 0, 6}, {1, 9, 90, 0, AXE_INVALID_SKILL_LEVEL},
      {2, 3, 0, 30, AXE_INVALID_SKILL_LEVEL},
      {3, 4, 0, 0, 5},  // every recipe above the level
      {9, 50, 0, 0, AXE_INVALID_SKILL_LEVEL},  // no recipes
      {1, -1, 90, 0, AXE_INVALID_SKILL_LEVEL},  // unsigned: -1 is above every minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.skill << " level " << c.level);
    EXPECT_EQ(recipes->QueryPhyCreateProductLevel(c.skill, c.level), c.phy);
    EXPECT_EQ(recipes->QueryEngCreateProductLevel(c.skill, c.level), c.eng);
    EXPECT_EQ(recipes->QueryNextLevelNeedPoint(c.skill, c.level), c.next);
  }
}

TEST_F(CraftTablesTest, MaterialsMatchTheOpenRecipeOfTheHighestMinimumLevel) {
  struct Case {
    const char* what;
    AxCraftPhyReq req;
    int32_t level, mastery;
    bool found;
    uint32_t recipe;
  };
  // After the skill, the requests hold pairs of id and count for drawing, element, metal and job
  // material. At level 5 both 11 (minimum 2) and 15 (minimum 3) fit the first request, so 15 wins;
  // at level 2 only 11 is open.
  const Case cases[] = {
      {"two recipes match: the higher minimum", {1, 0, 500, 1, 0, 0, 700, 3, 600, 2}, 5, 10, true, 15},
      {"the higher one is above the level", {1, 0, 500, 1, 0, 0, 700, 3, 600, 2}, 2, 0, true, 11},
      {"the element decides", {1, 0, 500, 1, 800, 1, 700, 3, 600, 2}, 5, 10, true, 12},
      {"level too low for the element recipe", {1, 0, 500, 1, 800, 1, 700, 3, 600, 2}, 3, 10, false, 77},
      {"mastery too low", {1, 0, 500, 1, 800, 1, 700, 3, 600, 2}, 5, 9, false, 77},
      {"a count off by one", {1, 0, 500, 1, 0, 0, 700, 4, 600, 2}, 9, 99, false, 77},
      {"another skill", {3, 0, 500, 1, 0, 0, 700, 3, 600, 2}, 9, 99, false, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxCraftPhyReq req = c.req;
    // A marker no recipe uses. A failed match must leave it in place, which a starting value of 0
    // would not show as clearly.
    req.ServerRecipeId = 77;
    EXPECT_EQ(recipes->MatchPhyRecipe(req, c.level, c.mastery), c.found);
    EXPECT_EQ(req.ServerRecipeId, c.recipe);
  }

  struct EngCase {
    const char* what;
    AxCraftEngReq req;
    bool found;
    uint32_t recipe;
  };
  // The last two numbers are the band of energy product levels. Recipe 21 has level 10 and lies in
  // 5..15; recipe 22 has level 30 and fits 30..30 but not 31..40. The last request has a wide
  // enough band and still fails, because 21 also needs element 901.
  const EngCase eng[] = {
      {"in the band", {2, 0, 900, 2, 901, 1, 5, 15}, true, 21},
      {"the band's bounds belong to it", {2, 0, 902, 4, 0, 0, 30, 30}, true, 22},
      {"a band excluding the recipe", {2, 0, 902, 4, 0, 0, 31, 40}, false, 0},
      {"the element missing", {2, 0, 900, 2, 0, 0, 0, 100}, false, 0},
  };
  for (const EngCase& c : eng) {
    SCOPED_TRACE(c.what);
    AxCraftEngReq req = c.req;
    EXPECT_EQ(recipes->MatchEngRecipe(req, 9, 0), c.found);
    EXPECT_EQ(req.ServerRecipeId, c.recipe);
  }
}

TEST_F(CraftTablesTest, PhysicalSetsReportWhyNothingCanBeMade) {
  // The checks run in the order skill, drawing, level, so the first failure decides the code.
  // Drawing 500 cannot show a mastery error here: recipe 11 needs no mastery and has the lowest
  // minimum level, so once any recipe passes the level, 11 passes mastery too.
  const struct {
    uint32_t drawing;
    int32_t skill, level, mastery, error;
  } cases[] = {
      {500, 9, 9, 99, CRPEC_LIVESKILL_NOT_FOUND},
      {999, 1, 9, 99, CRPEC_DRAWING_NOT_FOUND},
      {501, 1, 8, 99, CRPEC_LEVEL_INVALID},
      {500, 1, 1, 99, CRPEC_LEVEL_INVALID},
      {500, 1, 9, -1, CRPEC_OK},  // unsigned mastery
      {500, 1, 4, 9, CRPEC_OK},   // 11 and 15; 12 needs mastery 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "drawing " << c.drawing << " skill " << c.skill << " level " << c.level);
    const AxCraftRecipePhy set = recipes->QueryCraftPhy(c.drawing, c.skill, c.level, c.mastery);
    EXPECT_EQ(set.GetErrorCode(), c.error);
    EXPECT_EQ(set.IsValid(), c.error == CRPEC_OK);
  }
}

TEST_F(CraftTablesTest, PhysicalSetsGroupMaterialsByItemWithTheLaterCount) {
  // Recipes 11, 12, 15 and 13 share metal 700 (counts 3, 3, 3, 5); the last candidate is chosen.
  const AxCraftRecipePhy set = recipes->QueryCraftPhy(500, 1, 9, 99);
  ASSERT_TRUE(set.IsValid());
  ASSERT_TRUE(set.m_CraftRecipeRes.IsValid());
  EXPECT_EQ(set.m_CraftRecipeRes.GetKeyInfo().iRecipe_id, 13);
  ASSERT_EQ(set.GetMetalSize(), 1);
  // The count is 5 from recipe 13, the last candidate in file order. Keeping the first count would
  // give 3, and adding them up would give 14.
  EXPECT_EQ(set.GetMetalAt(0), (AxCraftSingleStuff{700, 5, 2, AXE_ENM_CRAFT_ITEM_PHY_METAL}));
  ASSERT_EQ(set.GetStoneSize(), 2);  // 600 and 601, ascending
  EXPECT_EQ(set.GetStoneAt(0).m_uiItemTypeId, 600u);
  EXPECT_EQ(set.GetStoneAt(1).m_uiItemTypeId, 601u);
  ASSERT_EQ(set.GetElementSize(), 1);
  EXPECT_EQ(set.GetElementAt(0).m_uiItemTypeId, 800u);
  // An index below zero or at the size or beyond yields an empty entry. With one element, 1 is the
  // first index outside.
  for (const int32_t outside : {-1, 1, INT32_MAX}) EXPECT_EQ(set.GetElementAt(outside), AxCraftSingleStuff{});
}

TEST_F(CraftTablesTest, EnergySetsTakeTheRecipesOfTheBand) {
  // Recipes 21 (level 10) and 22 (level 30) both lie in the band, and the later one becomes the
  // chosen recipe. Materials 900 and 902 make the two stuffs, 901 the single element.
  const AxCraftRecipeEng both = recipes->QueryCraftEng(0, 100, 2, 9, 0);
  EXPECT_TRUE(both.IsValid());
  ASSERT_TRUE(both.m_CraftRecipeRes.IsValid());
  EXPECT_EQ(both.m_CraftRecipeRes.GetKeyInfo().iRecipe_id, 22);
  EXPECT_EQ(both.GetStuffSize(), 2);
  EXPECT_EQ(both.GetElementSize(), 1);
  // Three ways to get nothing: a band between the product levels 10 and 30, a skill level below
  // both minimums, and a band whose low end is above its high end.
  for (const auto& [low, high, level] : {std::tuple{11, 29, 9}, std::tuple{0, 100, 0}, std::tuple{40, 10, 9}}) {
    SCOPED_TRACE(testing::Message() << low << ".." << high << " level " << level);
    const AxCraftRecipeEng none = recipes->QueryCraftEng(low, high, 2, level, 0);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.m_CraftRecipeRes.IsValid());
    EXPECT_EQ(none.GetStuffSize(), 0);
  }
  EXPECT_FALSE(recipes->QueryCraftEng(0, 100, 9, 9, 0).IsValid());
}

TEST_F(CraftTablesTest, UnlearnedRecipesAreOrderedAndTheOrderStays) {
  // Skill 3 in file order 31 (5; 1,0,0), 32 (8; 2), 33 (5; 3,0,0), 34 (5; 3,1,0).
  EXPECT_EQ(Ids(recipes->QueryLearnedRecipes(3, 4, 5)), (std::vector<int32_t>{31, 33, 34}));
  // This query sorts the table's own list by minimum level, then by ordering numbers, and the list
  // stays sorted. The learned query before it therefore still sees file order, while the one for 0
  // to 99 below sees 34, 33, 31, 32. Swapping these checks would break them.
  EXPECT_EQ(Ids(recipes->QueryUnlearnedRecipes(3, 4)), (std::vector<int32_t>{34, 33, 31, 32}));
  // Unlearned means a minimum strictly above the level: at 5 the recipes with minimum 5 drop out
  // and only 32, with 8, remains.
  EXPECT_EQ(Ids(recipes->QueryUnlearnedRecipes(3, 5)), (std::vector<int32_t>{32}));
  EXPECT_EQ(Ids(recipes->QueryLearnedRecipes(3, 0, 99)), (std::vector<int32_t>{34, 33, 31, 32}));
  EXPECT_TRUE(recipes->QueryLearnedRecipes(3, 5, 4).empty());
  EXPECT_TRUE(recipes->QueryUnlearnedRecipes(9, 0).empty());

  // Reachable first (larger ordering numbers first), then the rest by minimum level.
  static int32_t level = 5;
  // Gives every skill the same level. Because the level is static the lambda needs no capture, so
  // it can still convert to a plain function pointer.
  auto levelOf = [](int32_t) { return level; };
  std::vector<const tagCRAFT_RECIPE_RES*> rows = {recipes->FindRecipe(32), recipes->FindRecipe(31),
                                                  recipes->FindRecipe(34), recipes->FindRecipe(14)};
  std::sort(rows.begin(), rows.end(), [&](auto* a, auto* b) { return CraftRecipeTable::ReachabilityLess(*a, *b, levelOf); });
  // At level 5, 34 and 31 are reachable and their ordering numbers decide (3 before 1). The others
  // follow by minimum level, 8 for 32 and 9 for 14, even though 14 belongs to another skill.
  EXPECT_EQ(Ids(rows), (std::vector<int32_t>{34, 31, 32, 14}));
}

TEST_F(CraftTablesTest, AppraisalAndRecipeGoodsLookAtTheFirstMaterial) {
  ASSERT_NE(recipes->FindAppraisalRecipe(950), nullptr);
  EXPECT_EQ(recipes->FindAppraisalRecipe(950)->iRecipe_id, 41);
  EXPECT_EQ(recipes->FindAppraisalRecipe(500), nullptr) << "a drawing is no appraisal item";
  // Item 501 is the drawing in slot 0 of recipe 14. Metal 700 appears in many recipes, but in slot
  // 2, so it does not count.
  EXPECT_TRUE(recipes->IsRecipeGoods(501));
  EXPECT_FALSE(recipes->IsRecipeGoods(700));
}

TEST(CraftSkillTablesTest, SkillsAndLevelCapsComeFromTheirRows) {
  StoredTables tables;
  auto skills = StoredTables::Writer<CraftSkillTable>();
  for (auto [id, sort] : {std::pair{1, 5}, std::pair{2, 9}, std::pair{3, 7}}) {
    const size_t r = skills.AddRecord();
    skills.PutI32(r, 0, id);
    skills.PutText(r, 4, id == 1 ? "雕刻" : "skill");
    skills.PutI32(r, 28, sort);
  }
  const CraftSkillTable& skillTable = tables.Load<CraftSkillTable>(skills);
  ASSERT_NE(skillTable.FindSkill(1), nullptr);
  EXPECT_STREQ(skillTable.FindSkill(1)->name.Get(), "雕刻");
  EXPECT_EQ(skillTable.FindSkill(4), nullptr);
  // Ids come by falling sort number: 9, 7, 5 belong to skills 2, 3, 1.
  EXPECT_EQ(skillTable.GetSkillIds(), (std::vector<int32_t>{2, 3, 1}));

  auto family = StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
  for (auto [type, level, familyMin] : {std::tuple{1, 1, 1}, std::tuple{1, 2, 3}, std::tuple{1, 3, 5}, std::tuple{2, 1, 1}}) {
    const size_t r = family.AddRecord();
    family.PutI32(r, 0, type);
    family.PutI32(r, 4, level);
    family.PutI32(r, 8, familyMin);
    family.PutI32(r, 16, 100 * level);
  }
  const auto& familyTable = tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
  ASSERT_NE(familyTable.FindRequirement(1, 2), nullptr);
  EXPECT_EQ(familyTable.FindRequirement(1, 2)->costs[0], 200);
  EXPECT_EQ(familyTable.FindRequirement(1, 4), nullptr);
  // The result is one above the highest level whose family minimum is met. Family level 3 meets
  // the rows of levels 1 and 2, which gives 3; family level 0 meets none, which gives 1.
  EXPECT_EQ(familyTable.CalcFamilyMaxLevel(1, 3), 3);
  EXPECT_EQ(familyTable.CalcFamilyMaxLevel(1, 0), 1);
  // The same step without the family condition: the highest row is level 3, so the cap is 4. A
  // type without rows gets 1.
  EXPECT_EQ(familyTable.GetSkillMaxLevel(1), 4);
  EXPECT_EQ(familyTable.GetSkillMaxLevel(6), 1);

  auto actor = StoredTables::Writer<CraftSkillActorUpdateCfgTable>();
  // Rows are written as type, position, level, but FindRequirement takes type, level, position.
  // The second and fourth rows share one key to show which of them is found.
  for (auto [type, position, level] : {std::tuple{1, 1, 1}, std::tuple{1, 1, 7}, std::tuple{1, 2, 9}, std::tuple{1, 1, 7}}) {
    const size_t r = actor.AddRecord();
    actor.PutI32(r, 0, type);
    actor.PutI32(r, 4, position);
    actor.PutI32(r, 8, level);
    // The costs begin at 24 and are 28 bytes apart, with the money 4 bytes into each. The row
    // index in the value tells equal rows apart: 1001 for the first, 1003 for the second.
    actor.PutI32(r, 24 + 28 + 4, 1000 + int32_t(r));  // the second cost's money
  }
  const auto& actorTable = tables.Load<CraftSkillActorUpdateCfgTable>(actor);
  ASSERT_NE(actorTable.FindRequirement(1, 7, 1), nullptr);
  EXPECT_EQ(actorTable.FindRequirement(1, 7, 1)->costs[1].moneyNumber, 1001) << "the first of equal rows";
  EXPECT_EQ(actorTable.FindRequirement(1, 9, 1), nullptr);
  // One above the highest level, 7 + 1, and not a count of rows; the gap between levels 1 and 7
  // does not matter.
  EXPECT_EQ(actorTable.CalcActorMaxLevel(1, 1), 8);
  EXPECT_EQ(actorTable.CalcActorMaxLevel(1, 2), 10);
  EXPECT_EQ(actorTable.CalcActorMaxLevel(2, 1), 1);
}

TEST(CraftSkillTablesTest, RecipesOpenByLevelButNotByMasteryReportMastery) {
  StoredTables tables;
  // The drawing's only recipe needs mastery 30, so nothing hides the mastery error. The bound is
  // inclusive: 29 fails and 30 passes.
  auto& strict = tables.Load<CraftRecipeTable>(RecipeWriter({{51, 5, 1, 30, 0, 0, Physical(520, 600, 1, 700, 1)}}));
  EXPECT_EQ(strict.QueryCraftPhy(520, 5, 9, 29).GetErrorCode(), CRPEC_MASTER_INVALID);
  EXPECT_EQ(strict.QueryCraftPhy(520, 5, 9, 30).GetErrorCode(), CRPEC_OK);
}

// A file whose records are one byte short is refused whole: every query then finds nothing.
TEST(CraftSkillTablesTest, ARefusedFileLeavesTheTableEmpty) {
  StoredTables tables;
  // The last field RecipeWriter fills starts at 268 and takes four bytes, so a full record needs
  // 272. No field is written here, since only the record size matters.
  rbin::RbinTableWriter shortRows(*FindTableRowById(CraftRecipeTable::kTableId), 271);
  shortRows.AddRecord();
  auto& recipes = tables.Load<CraftRecipeTable>(shortRows);
  const auto boxes = tabletest::Messages();
  // Must stop the test on failure, because the next line reads the first message.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "RBin LoadFromBuff() Failed");
  EXPECT_EQ(recipes.GetCount(), 0);
  EXPECT_EQ(recipes.GetSkillRecipes(0), nullptr);
  EXPECT_EQ(recipes.QueryNextLevelNeedPoint(0, 0), AXE_INVALID_SKILL_LEVEL);
  // With no recipes the query already fails at the skill, the first of its checks.
  EXPECT_EQ(recipes.QueryCraftPhy(0, 0, 0, 0).GetErrorCode(), CRPEC_LIVESKILL_NOT_FOUND);
}

}  // namespace
