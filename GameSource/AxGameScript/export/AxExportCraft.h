// The recipe records the craft scripts read (a recipe row's key, product and materials), the
// recipe of an id, the appraisal and known-recipe requests, and the recipe groups by first type.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"

// One material entry of a recipe; invalid until set.
class AxCraftMaterialRes {
public:
  int32_t iItem_type = 0, iItem_stuff_type = 0, iItem_id = 0, iItem_num = 0, iFailure_opt = 0;

  void SetValue(const CRAFT_MATERIAL_RES& m);
  bool IsValid() const { return m_valid; }

private:
  bool m_valid = false;
};

// A recipe's numbers and texts; invalid until set. The texts stay the table's.
class AxCraftRecipeKey {
public:
  int32_t iRecipe_id = 0, iSkill_id = 0, iSkill_min_level = 0, iSkill_min_exp = 0, iSuccess_ratio = 0,
          iSucc_inc_exp = 0, iReq_money_type = 0, iReq_money_count = 0, iReq_phy_count = 0, iReq_eng_count = 0,
          iSpell_id = 0;

  void SetValue(const tagCRAFT_RECIPE_RES& row);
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

  void SetValue(const tagCRAFT_RECIPE_RES* row);
  bool IsValid() const { return m_valid; }

private:
  bool m_valid = false;
};

// A recipe row of table 193.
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
  AxCraftMaterialRes GetMaterialAt(uint32_t index) const;
  const tagCRAFT_RECIPE_RES* GetRow() const { return m_valid ? m_row : nullptr; }

private:
  const tagCRAFT_RECIPE_RES* m_row = nullptr;
  bool m_valid = false;
};

struct AxCraftEquipIdentifyReq {
  uint32_t ServerRecipeId = 0, DrawingId = 0, DrawingNum = 0;
};

// The recipe lists of the craft panels.
struct AxCraftRecipeBriefGroup {
  std::vector<AxCraftRecipeBrief> m_briefs;
};

// A brief of the row with its product's icon (a display item made and removed at once).
AxCraftRecipeBrief MakeCraftRecipeBrief(const tagCRAFT_RECIPE_RES& row);

// The recipes of one first type, and the groups of a skill in the order of their first recipes.
struct CraftRecipeGroup {
  std::vector<const tagCRAFT_RECIPE_RES*> recipes;
  std::string caption;
};
using CraftRecipeGroupList = std::vector<CraftRecipeGroup>;
CraftRecipeGroupList BuildCraftRecipeGroups(int32_t skillId);
inline bool HasRecipeGroups(const CraftRecipeGroupList& list) { return !list.empty(); }

// The row of a recipe id; invalid without the table or the row.
AxCraftRecipeRes QueryCraftRecipeInfo(uint32_t recipeId);
// The appraisal of an item by the first appraisal recipe of DrawingId; the craft results.
int32_t AxSendEquipIdentify(AxCraftEquipIdentifyReq request);
// A known recipe with the items of its filled material entries, in entry order.
int32_t AxSendCraftRecipeReq(int32_t recipeId);
