#include "GameSource/AxGameScript/export/AxExportCraft.h"

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

void AxCraftMaterialRes::SetValue(const CRAFT_MATERIAL_RES& m) {
  iItem_type = m.iItem_type;
  iItem_stuff_type = m.iItem_stuff_type;
  iItem_id = m.iItem_id;
  iItem_num = m.iItem_num;
  iFailure_opt = m.iFailure_opt;
  m_valid = true;
}

void AxCraftRecipeKey::SetValue(const tagCRAFT_RECIPE_RES& r) {
  iRecipe_id = r.iRecipe_id, iSkill_id = r.iSkill_id, iSpell_id = r.iSpell_id;
  iSkill_min_level = r.iSkill_min_level, iSkill_min_exp = r.iSkill_min_exp, iSucc_inc_exp = r.iSucc_inc_exp;
  iSuccess_ratio = r.iSuccess_ratio, iReq_money_type = r.iReq_money_type, iReq_money_count = r.iReq_money_count;
  iReq_phy_count = r.iReq_phy_count, iReq_eng_count = r.iReq_eng_count;
  m_name = r.name.Get(), m_tips = r.tips.Get(), m_firstType = r.firstType.Get(), m_secondType = r.secondType.Get();
  m_valid = true;
}

void AxCraftRecipeProduct::SetValue(const tagCRAFT_RECIPE_RES* r) {
  if (!r) return;
  iProductType = r->iProductType, iProductTypeId = r->iProductTypeId, iProductNum = r->iProductNum;
  iExtraProductType = r->iExtraProductType, iExtraProductTypeId = r->iExtraProductTypeId;
  iExtraProductNum = r->iExtraProductNum;
  m_valid = true;
}

void AxCraftRecipeRes::SetValue(const tagCRAFT_RECIPE_RES* row) {
  m_valid = row != nullptr;
  if (row) m_row = row;
}

AxCraftRecipeKey AxCraftRecipeRes::GetKeyInfo() const {
  AxCraftRecipeKey key;
  if (const tagCRAFT_RECIPE_RES* row = GetRow()) key.SetValue(*row);
  return key;
}

AxCraftRecipeProduct AxCraftRecipeRes::GetProductInfo() const {
  AxCraftRecipeProduct product;
  product.SetValue(GetRow());
  return product;
}

AxCraftMaterialRes AxCraftRecipeRes::GetMaterialAt(uint32_t index) const {
  AxCraftMaterialRes material;
  const tagCRAFT_RECIPE_RES* row = GetRow();
  if (row && index < uint32_t(kMaterialNum)) material.SetValue(row->materials[index]);
  return material;
}

AxCraftRecipeBrief MakeCraftRecipeBrief(const tagCRAFT_RECIPE_RES& row) {
  AxCraftRecipeBrief brief(row);
  if (ZQItemManager* items = GetItemManager())
    if (ZQItem* item = items->CreateItemByKind(row.iProductType, row.iProductTypeId, 1)) {
      brief.m_productIcon = item->GetIcon();
      items->RemoveItem(item->GetHandle(), 1);
    }
  return brief;
}

CraftRecipeGroupList BuildCraftRecipeGroups(int32_t skillId) {
  CraftRecipeGroupList groups;
  const CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  const CraftRecipeTable::RecipeList* recipes = table ? table->GetSkillRecipes(skillId) : nullptr;
  if (!recipes) return groups;
  for (const tagCRAFT_RECIPE_RES* row : *recipes) {
    const std::string caption = row->firstType.Get();
    CraftRecipeGroup* group = nullptr;
    for (CraftRecipeGroup& g : groups)
      if (g.caption == caption) {
        group = &g;
        break;
      }
    if (!group) {
      groups.push_back(CraftRecipeGroup{{}, caption});
      group = &groups.back();
    }
    group->recipes.push_back(row);
  }
  return groups;
}

AxCraftRecipeRes QueryCraftRecipeInfo(uint32_t recipeId) {
  AxCraftRecipeRes res;
  const CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  res.SetValue(table ? table->FindRecipe(int64_t(recipeId)) : nullptr);
  return res;
}

int32_t AxSendEquipIdentify(AxCraftEquipIdentifyReq request) {
  const CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  if (!table) return AX_CRAFT_NO_DATA;
  if (request.DrawingId == 0) return AX_CRAFT_ITEM_SHORT;
  // Ids past the signed range name no item of the table.
  const tagCRAFT_RECIPE_RES* recipe =
      request.DrawingId <= uint32_t(INT32_MAX) ? table->FindAppraisalRecipe(int32_t(request.DrawingId)) : nullptr;
  if (!recipe) return AX_CRAFT_NO_RECIPE;
  return SendCraftRequest({{request.DrawingId, request.DrawingNum}}, recipe->iRecipe_id);
}

int32_t AxSendCraftRecipeReq(int32_t recipeId) {
  const CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  if (!table) return AX_CRAFT_NO_DATA;
  const tagCRAFT_RECIPE_RES* recipe = table->FindRecipe(recipeId);
  if (!recipe) return AX_CRAFT_NO_RECIPE;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const CRAFT_MATERIAL_RES& m : recipe->materials) {
    if (m.iItem_id <= 0) continue;
    // A negative count is no request the server could meet.
    if (m.iItem_num < 0) return AX_CRAFT_NO_RECIPE;
    pairs.emplace_back(uint32_t(m.iItem_id), uint32_t(m.iItem_num));
  }
  return SendCraftRequest(pairs, recipe->iRecipe_id);
}
