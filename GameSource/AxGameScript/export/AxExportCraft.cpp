/*
 * Serves the craft scripts from the stored recipe table: it builds recipe briefs and groups, looks
 * rows up and turns a script's request into the item pairs for SendCraftRequest. Groups and row
 * handles point at the table's own rows, so they hold only as long as that table does;
 * FindLiveCraftRecipeRow tests such a pointer against the table held now.
 */
#include "GameSource/AxGameScript/export/AxExportCraft.h"

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

AxCraftRecipeBrief MakeCraftRecipeBrief(const tagCRAFT_RECIPE_RES* row) {
  if (!row) return AxCraftRecipeBrief{};
  AxCraftRecipeBrief brief(*row);
  if (ZQItemManager* items = GetItemManager())
    if (ZQItem* item = items->CreateItemByKind(row->iProductType, row->iProductTypeId, 1)) {
      // The icon is read before the item is removed, as the item must not be used afterwards. If
      // no item can be made, the brief stays as the row alone filled it.
      brief.m_productIcon = item->GetIcon();
      items->RemoveItem(item->GetHandle(), 1);
    }
  return brief;
}

const tagCRAFT_RECIPE_RES* FindLiveCraftRecipeRow(const tagCRAFT_RECIPE_RES* row) {
  const CraftRecipeTable* t = FindStoredTable<CraftRecipeTable>();
  if (!row || !t || !t->begin()) return nullptr;
  // Addresses are compared as integers, so a stale pointer is never followed. It must lie a whole
  // number of rows from the first: two row sizes on is index 2, four bytes further is refused.
  const uintptr_t at = reinterpret_cast<uintptr_t>(row), first = reinterpret_cast<uintptr_t>(t->begin());
  if (at < first || (at - first) % sizeof(tagCRAFT_RECIPE_RES) != 0) return nullptr;
  const uintptr_t index = (at - first) / sizeof(tagCRAFT_RECIPE_RES);
  return index < uintptr_t(t->GetCount()) ? t->GetRecord(int32_t(index)) : nullptr;
}

CraftRecipeGroupList BuildCraftRecipeGroups(int32_t skillId) {
  CraftRecipeGroupList groups;
  const CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  const CraftRecipeTable::RecipeList* recipes = table ? table->GetSkillRecipes(skillId) : nullptr;
  if (!recipes) return groups;
  for (const tagCRAFT_RECIPE_RES* row : *recipes) {
    const std::string caption = row->firstType.Get();
    CraftRecipeGroup* group = nullptr;
    // The group is searched anew for each row because adding a group can move the others in
    // memory. First types A, B, A give group A with the first and third recipes, then group B.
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
  // The unsigned id is widened, so a value above the signed 32-bit range stays positive and does
  // not turn into a negative id.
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
    // An entry without an item is skipped before its count is looked at, so only filled entries
    // can refuse the recipe. One negative count there refuses it whole, before anything is sent.
    if (m.iItem_id <= 0) continue;
    // A negative count is no request the server could meet.
    if (m.iItem_num < 0) return AX_CRAFT_NO_RECIPE;
    pairs.emplace_back(uint32_t(m.iItem_id), uint32_t(m.iItem_num));
  }
  return SendCraftRequest(pairs, recipe->iRecipe_id);
}
