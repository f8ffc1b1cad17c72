// Crafting tables: the live skills (192), the recipes (193) and the level-up requirements of
// skills learned in a family (194) and as an actor (195), with the recipe queries the craft
// panels make: product levels a skill level opens, the next level with new recipes, the recipe
// a set of materials makes, the material sets of physical and energy crafting, the learned and
// unlearned lists and the level caps. Levels and mastery compare with minimums unsigned.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"

// The level of a skill with no recipe above it.
inline constexpr int32_t AXE_INVALID_SKILL_LEVEL = 99999;

// Stuff types of a recipe material.
enum AxCraftItemType : int32_t {
  AXE_ENM_CRAFT_ITEM_NONE = 0,
  AXE_ENM_CRAFT_ITEM_PHY_RECIPE = 1,
  AXE_ENM_CRAFT_ITEM_PHY_JOB = 2,
  AXE_ENM_CRAFT_ITEM_PHY_ELEMENT = 3,
  AXE_ENM_CRAFT_ITEM_PHY_METAL = 4,
  AXE_ENM_CRAFT_ITEM_ENG = 5,
  AXE_ENM_CRAFT_ITEM_ENG_ELEMENT = 6,
  AXE_ENM_CRAFT_ITEM_APPRAISE = 7,
  AXE_ENM_CRAFT_ITEM_MAX = 9,
};
// Material slots of the recipe kinds.
enum AxCraftItemSlot : int32_t {
  AXE_ENM_CRAFT_ITEM_PHY_RECIPE_IDX = 0,
  AXE_ENM_CRAFT_ITEM_PHY_JOB_IDX = 1,
  AXE_ENM_CRAFT_ITEM_PHY_METAL_IDX = 2,
  AXE_ENM_CRAFT_ITEM_PHY_ELEMENT_IDX = 3,
  AXE_ENM_CRAFT_ITEM_ENG_IDX = 0,
  AXE_ENM_CRAFT_ITEM_ENG_ELEMENT_IDX = 1,
  AXE_ENM_CRAFT_ITEM_APPRAISE_IDX = 0,
};

enum AxCraftRecipePhyErrorCode : int32_t {
  CRPEC_OK = 0,
  CRPEC_RECIPE_INVLID = 1,
  CRPEC_LIVESKILL_NOT_FOUND = 2,
  CRPEC_DRAWING_NOT_FOUND = 3,
  CRPEC_LEVEL_INVALID = 4,
  CRPEC_MASTER_INVALID = 5,
  CRPEC_END = 6,
};

// One material of a recipe (20 bytes).
struct CRAFT_MATERIAL_RES {
  int32_t iItem_type;
  int32_t iItem_stuff_type;
  int32_t iItem_id;
  int32_t iItem_num;
  int32_t iFailure_opt;
  using Fields = GeRbinFields<&CRAFT_MATERIAL_RES::iItem_type, &CRAFT_MATERIAL_RES::iItem_stuff_type,
                              &CRAFT_MATERIAL_RES::iItem_id, &CRAFT_MATERIAL_RES::iItem_num, &CRAFT_MATERIAL_RES::iFailure_opt>;
};

// A recipe (table 193, 272 bytes).
struct tagCRAFT_RECIPE_RES {
  static constexpr int kMaterials = 8;
  int32_t iRecipe_id;            // 0
  GeRbinText name;               // 4
  int32_t iSkill_id;             // 8
  int32_t iSpell_id;             // 12
  GeRbinText firstType;          // 16
  GeRbinText secondType;         // 20
  GeRbinText productColour;      // 24
  int32_t order[3];              // 28: compared in this order
  int32_t iOpenMode;             // 40: 2 the class only, 3 the recipe only
  GeRbinText tips;               // 44
  int32_t iSkill_min_level;      // 48
  int32_t iSkill_min_exp;        // 52
  int32_t iSucc_inc_exp;         // 56
  int32_t iSuccess_ratio;        // 60
  int32_t iReq_money_type;       // 64
  int32_t iReq_money_count;      // 68
  int32_t iReq_phy_count;        // 72
  int32_t iReq_eng_count;        // 76
  int32_t iProductType;          // 80
  int32_t iProductTypeId;        // 84
  int32_t iProductNum;           // 88
  int32_t iExtraProductType;     // 92
  int32_t iExtraProductTypeId;   // 96
  int32_t iExtraProductNum;      // 100
  CRAFT_MATERIAL_RES materials[kMaterials];  // 104
  int32_t phyProductLevel;       // 264
  int32_t engProductLevel;       // 268
  using R = tagCRAFT_RECIPE_RES;
  using Fields = GeRbinFields<&R::iRecipe_id, &R::name, &R::iSkill_id, &R::iSpell_id, &R::firstType, &R::secondType,
                              &R::productColour, &R::order, &R::iOpenMode, &R::tips, &R::iSkill_min_level,
                              &R::iSkill_min_exp, &R::iSucc_inc_exp, &R::iSuccess_ratio, &R::iReq_money_type,
                              &R::iReq_money_count, &R::iReq_phy_count, &R::iReq_eng_count, &R::iProductType,
                              &R::iProductTypeId, &R::iProductNum, &R::iExtraProductType, &R::iExtraProductTypeId,
                              &R::iExtraProductNum, &R::materials, &R::phyProductLevel, &R::engProductLevel>;
};

// A family level-up step of a live skill (table 194, 28 bytes).
struct tagCRAFT_SKILL_FAMILY_UPDATE_CFG {
  int32_t skillType;
  int32_t currentLevel;
  int32_t familyMinLevel;
  int32_t familyMinExp;
  int32_t costs[3];
  using R = tagCRAFT_SKILL_FAMILY_UPDATE_CFG;
  using Fields = GeRbinFields<&R::skillType, &R::currentLevel, &R::familyMinLevel, &R::familyMinExp, &R::costs>;
};

// One cost of an actor level-up step (28 bytes).
struct CRAFT_SKILL_ACTOR_UPDATE_COST {
  int32_t moneyType;
  int32_t moneyNumber;
  int32_t actorExp;
  int32_t actorContribution;
  int32_t neededItemType;
  int32_t neededItemCount;
  int32_t neededFamilyMoney;
  using R = CRAFT_SKILL_ACTOR_UPDATE_COST;
  using Fields = GeRbinFields<&R::moneyType, &R::moneyNumber, &R::actorExp, &R::actorContribution, &R::neededItemType,
                              &R::neededItemCount, &R::neededFamilyMoney>;
};

// An actor level-up step of a live skill (table 195, 108 bytes).
struct tagCRAFT_SKILL_ACTOR_UPDATE_CFG {
  int32_t skillType;
  int32_t learnPosition;
  int32_t currentLevel;
  int32_t familySkillMinLevel;
  int32_t liveSkillMinExp;
  int32_t actorMinLevel;
  CRAFT_SKILL_ACTOR_UPDATE_COST costs[3];
  using R = tagCRAFT_SKILL_ACTOR_UPDATE_CFG;
  using Fields = GeRbinFields<&R::skillType, &R::learnPosition, &R::currentLevel, &R::familySkillMinLevel,
                              &R::liveSkillMinExp, &R::actorMinLevel, &R::costs>;
};

// ---- query records (the scripts' values)

struct AxCraftPhyReq {
  uint32_t LiveSkillId = 0, ServerRecipeId = 0, DrawingId = 0, DrawingNum = 0, StuffId = 0, StuffNum = 0, MetalId = 0,
           MetalNum = 0, StoneId = 0, StoneNum = 0;
};
struct AxCraftEngReq {
  uint32_t LiveSkillId = 0, ServerRecipeId = 0, StuffId = 0, StuffNum = 0, ElementId = 0, ElementNum = 0,
           Product_Low_Lv = 0, Product_Hi_Lv = 0;
};

struct AxCraftSingleStuff {
  uint32_t m_uiItemTypeId = 0;
  uint32_t m_uiItemNum = 0;
  uint32_t m_uiItemClass = 0;
  uint32_t m_uiItemStuffType = 0;
  bool operator==(const AxCraftSingleStuff&) const = default;
};
using AxId2CraftSingleStuff = std::map<uint32_t, AxCraftSingleStuff>;
using AxCraftStuffList = std::vector<AxCraftSingleStuff>;

// Materials by item id, ascending; a later material of an id replaces the earlier.
struct AxCraftStuffGroup {
  AxId2CraftSingleStuff m_CraftStuffs;
  void Add(uint32_t typeId, uint32_t number, uint32_t stuffType, uint32_t itemClass) {
    m_CraftStuffs[typeId] = AxCraftSingleStuff{typeId, number, itemClass, stuffType};
  }
  void Add(const CRAFT_MATERIAL_RES& m) {
    Add(uint32_t(m.iItem_id), uint32_t(m.iItem_num), uint32_t(m.iItem_stuff_type), uint32_t(m.iItem_type));
  }
};

// One material entry of a recipe; invalid until set.
class AxCraftMaterialRes {
public:
  int32_t iItem_type = 0, iItem_stuff_type = 0, iItem_id = 0, iItem_num = 0, iFailure_opt = 0;

  // A null entry changes nothing.
  void SetValue(const CRAFT_MATERIAL_RES* m);
  bool IsValid() const { return m_valid; }
  int32_t GetStuffType() const { return iItem_stuff_type; }

private:
  bool m_valid = false;
};

// A recipe's numbers and texts; invalid until set. The texts stay the table's.
class AxCraftRecipeKey {
public:
  int32_t iRecipe_id = 0, iSkill_id = 0, iSkill_min_level = 0, iSkill_min_exp = 0, iSuccess_ratio = 0,
          iSucc_inc_exp = 0, iReq_money_type = 0, iReq_money_count = 0, iReq_phy_count = 0, iReq_eng_count = 0,
          iSpell_id = 0;

  // A null row changes nothing.
  void SetValue(const tagCRAFT_RECIPE_RES* row);
  bool IsValid() const { return m_valid; }
  // Null while invalid.
  const char* GetRecipeName() const { return m_valid ? m_name : nullptr; }
  const char* GetRecipeTips() const { return m_valid ? m_tips : nullptr; }
  const char* GetFirstType() const { return m_valid ? m_firstType : nullptr; }
  const char* GetSecondType() const { return m_valid ? m_secondType : nullptr; }

private:
  bool m_valid = false;
  const char* m_name = nullptr;
  const char* m_tips = nullptr;
  const char* m_firstType = nullptr;
  const char* m_secondType = nullptr;
};

// The product words of a recipe; invalid and zero until set.
class AxCraftRecipeProduct {
public:
  int32_t iProductType = 0, iProductTypeId = 0, iProductNum = 0, iExtraProductType = 0, iExtraProductTypeId = 0,
          iExtraProductNum = 0;

  // A null row changes nothing.
  void SetValue(const tagCRAFT_RECIPE_RES* row);
  bool IsValid() const { return m_valid; }

private:
  bool m_valid = false;
};

// A recipe row of table 193, borrowed from the table.
class AxCraftRecipeRes {
public:
  static constexpr int32_t kMaterialNum = tagCRAFT_RECIPE_RES::kMaterials;

  // A null row makes the record invalid and keeps the row held before.
  void SetValue(const tagCRAFT_RECIPE_RES* row);
  bool IsValid() const { return m_valid; }
  AxCraftRecipeKey GetKeyInfo() const;
  AxCraftRecipeProduct GetProductInfo() const;
  int32_t GetMaterialNum() const { return kMaterialNum; }
  // The entry at 0..7, empty ones too; an invalid record otherwise.
  AxCraftMaterialRes GetMaterialAt(int32_t index) const;
  // The row while valid; null otherwise.
  const tagCRAFT_RECIPE_RES* GetRow() const { return m_valid ? m_row : nullptr; }

private:
  const tagCRAFT_RECIPE_RES* m_row = nullptr;
  bool m_valid = false;
};

// The physical materials a drawing takes, with the recipe chosen for it. The lists keep the order
// materials were added in.
class AxCraftRecipePhy {
public:
  AxCraftRecipeRes m_CraftRecipeRes;

  int32_t GetElementSize() const { return int32_t(m_elements.size()); }
  int32_t GetStoneSize() const { return int32_t(m_stones.size()); }
  int32_t GetMetalSize() const { return int32_t(m_metals.size()); }
  // All zero for an index outside the list.
  AxCraftSingleStuff GetElementAt(int32_t index) const { return At(m_elements, index); }
  AxCraftSingleStuff GetStoneAt(int32_t index) const { return At(m_stones, index); }
  AxCraftSingleStuff GetMetalAt(int32_t index) const { return At(m_metals, index); }
  // The group's materials appended in ascending item id; materials held before stay.
  void AddMetal(const AxCraftStuffGroup& g) { Append(m_metals, g); }
  void AddElement(const AxCraftStuffGroup& g) { Append(m_elements, g); }
  void AddStone(const AxCraftStuffGroup& g) { Append(m_stones, g); }
  bool IsValid() const { return m_errorCode == CRPEC_OK; }
  int32_t GetErrorCode() const { return m_errorCode; }
  void SetErrorCode(AxCraftRecipePhyErrorCode code) { m_errorCode = code; }

  static AxCraftSingleStuff At(const AxCraftStuffList& list, int32_t index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : AxCraftSingleStuff{};
  }
  static void Append(AxCraftStuffList& list, const AxCraftStuffGroup& g) {
    for (const auto& entry : g.m_CraftStuffs) list.push_back(entry.second);
  }

private:
  int32_t m_errorCode = CRPEC_RECIPE_INVLID;
  AxCraftStuffList m_elements, m_stones, m_metals;
};

// The energy materials of a band, with the recipe chosen for it.
class AxCraftRecipeEng {
public:
  AxCraftRecipeRes m_CraftRecipeRes;

  int32_t GetStuffSize() const { return int32_t(m_stuffs.size()); }
  int32_t GetElementSize() const { return int32_t(m_elements.size()); }
  void AddStuff(const AxCraftStuffGroup& g) { AxCraftRecipePhy::Append(m_stuffs, g); }
  void AddElement(const AxCraftStuffGroup& g) { AxCraftRecipePhy::Append(m_elements, g); }
  AxCraftSingleStuff GetStuffAt(int32_t index) const { return AxCraftRecipePhy::At(m_stuffs, index); }
  AxCraftSingleStuff GetElementAt(int32_t index) const { return AxCraftRecipePhy::At(m_elements, index); }
  bool IsValid() const { return m_valid; }
  void SetValid() { m_valid = true; }

private:
  bool m_valid = false;
  AxCraftStuffList m_stuffs, m_elements;
};

// A recipe as the recipe lists show it; valid when the id is above 0. The texts are copies, absent
// in a brief made without a row (and the icon when no display item could be made).
struct AxCraftRecipeBrief {
  int32_t m_recipeId = 0;
  int32_t m_minLevel = 0;
  std::optional<std::string> m_name, m_productIcon, m_productColour;
  AxCraftRecipeBrief() = default;
  explicit AxCraftRecipeBrief(const tagCRAFT_RECIPE_RES& row)
      : m_recipeId(row.iRecipe_id), m_minLevel(row.iSkill_min_level), m_name(row.name.Get()),
        m_productColour(row.productColour.Get()) {}
  int32_t GetRecipeId() const { return m_recipeId; }
  int32_t GetRecipeMinLevel() const { return m_minLevel; }
  const char* GetRecipeName() const { return m_name ? m_name->c_str() : nullptr; }
  const char* GetProductIcon() const { return m_productIcon ? m_productIcon->c_str() : nullptr; }
  const char* GetProductColor() const { return m_productColour ? m_productColour->c_str() : nullptr; }
  bool IsValid() const { return m_recipeId > 0; }
};

// ---- the tables

// The live skills (table 192) by skill id, and their ids by skill sort, larger first.
class CraftSkillTable : public GeDataTable<tagCRAFT_SKILL_RES, 192> {
public:
  ~CraftSkillTable() override;
  bool BuildIndex() override;
  const tagCRAFT_SKILL_RES* FindSkill(int64_t skillId) const;
  const std::vector<int32_t>& GetSkillIds() const { return m_bySort; }

protected:
  void ClearIndex() override;

private:
  std::map<int64_t, const tagCRAFT_SKILL_RES*> m_byId;
  std::vector<int32_t> m_bySort;
};

// The recipes (table 193) by recipe id and by skill (file order), with the recipe queries.
class CraftRecipeTable : public GeDataTable<tagCRAFT_RECIPE_RES, 193> {
public:
  using RecipeList = std::vector<const tagCRAFT_RECIPE_RES*>;

  ~CraftRecipeTable() override;
  bool BuildIndex() override;

  const tagCRAFT_RECIPE_RES* FindRecipe(int64_t recipeId) const;
  // The skill's recipes in their current order; null for a skill without recipes.
  const RecipeList* GetSkillRecipes(int32_t skillId) const;

  // The largest product level among the skill's recipes open at the level; 0 when none is.
  int32_t QueryPhyCreateProductLevel(int32_t skillId, int32_t level) const;
  int32_t QueryEngCreateProductLevel(int32_t skillId, int32_t level) const;
  // The smallest minimum level above the level; AXE_INVALID_SKILL_LEVEL when none is.
  int32_t QueryNextLevelNeedPoint(int32_t skillId, int32_t level) const;

  // The recipe whose materials are exactly the request's, open at level and mastery (the higher
  // minimum level of several): its id goes to ServerRecipeId. False leaves the request as it was.
  bool MatchPhyRecipe(AxCraftPhyReq& request, int32_t level, int32_t mastery) const;
  bool MatchEngRecipe(AxCraftEngReq& request, int32_t level, int32_t mastery) const;

  AxCraftRecipePhy QueryCraftPhy(uint32_t drawingId, int32_t skillId, int32_t level, int32_t mastery) const;
  // Energy recipes whose product level lies in [low, high] (the band's bounds).
  AxCraftRecipeEng QueryCraftEng(int32_t low, int32_t high, int32_t skillId, int32_t level, int32_t mastery) const;

  // The skill's recipes above the level, in recipe order (which the skill's list keeps).
  RecipeList QueryUnlearnedRecipes(int32_t skillId, int32_t level);
  // The skill's recipes above lower and at most upper, in the list's current order.
  RecipeList QueryLearnedRecipes(int32_t skillId, int32_t lower, int32_t upper) const;

  // The first appraisal recipe of an item (file order); null when none is.
  const tagCRAFT_RECIPE_RES* FindAppraisalRecipe(int32_t itemId) const;
  // True when a recipe's first material is the item.
  bool IsRecipeGoods(int32_t itemId) const;

  // a before b: the smaller minimum level, then the larger ordering numbers.
  static bool RecipeOrderLess(const tagCRAFT_RECIPE_RES& a, const tagCRAFT_RECIPE_RES& b);
  // Reachable recipes (the skill's level at least the minimum) first; unreachable by minimum level
  // then ordering numbers descending; reachable by ordering numbers descending then minimum level
  // descending. levelOf gives the player's level of a skill.
  static bool ReachabilityLess(const tagCRAFT_RECIPE_RES& a, const tagCRAFT_RECIPE_RES& b,
                               int32_t (*levelOf)(int32_t skillId));
  // The same order once whether a and b are reachable is known.
  static bool ReachabilityLess(const tagCRAFT_RECIPE_RES& a, const tagCRAFT_RECIPE_RES& b, bool aReachable,
                               bool bReachable);
  // Sorts the skill's list in place by ReachabilityLess, with level the player's level of the skill
  // (every recipe of the list is the skill's); false for a skill without recipes.
  bool SortByReachability(int32_t skillId, int32_t level);

protected:
  void ClearIndex() override;

private:
  std::map<int64_t, const tagCRAFT_RECIPE_RES*> m_byId;
  std::map<int32_t, RecipeList> m_bySkill;
};

// Family level-up steps (table 194), searched row by row.
class CraftSkillFamilyUpdateCfgTable : public GeDataTable<tagCRAFT_SKILL_FAMILY_UPDATE_CFG, 194> {
public:
  ~CraftSkillFamilyUpdateCfgTable() override;
  const tagCRAFT_SKILL_FAMILY_UPDATE_CFG* FindRequirement(int32_t skillType, int32_t level) const;
  // 1 + the largest current level among the skill's rows whose family minimum is at most the
  // family level (1 when none).
  int32_t CalcFamilyMaxLevel(int32_t skillType, int32_t familyLevel) const;
  // 1 + the largest current level among the skill's rows (1 when none).
  int32_t GetSkillMaxLevel(int32_t skillType) const;
};

// Actor level-up steps (table 195) in file order.
class CraftSkillActorUpdateCfgTable : public GeDataTable<tagCRAFT_SKILL_ACTOR_UPDATE_CFG, 195> {
public:
  ~CraftSkillActorUpdateCfgTable() override;
  bool BuildIndex() override;
  const tagCRAFT_SKILL_ACTOR_UPDATE_CFG* FindRequirement(int32_t skillType, int32_t level, int32_t position) const;
  // 1 + the largest current level among the skill's rows of the position (1 when none).
  int32_t CalcActorMaxLevel(int32_t skillType, int32_t position) const;

protected:
  void ClearIndex() override { m_rows.clear(); }

private:
  std::vector<const tagCRAFT_SKILL_ACTOR_UPDATE_CFG*> m_rows;
};
