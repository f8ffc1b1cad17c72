// The craft scripts' recipe lists and appraisal request, the recipe of an id, the appraisal and
// known-recipe requests, and the recipe groups by first type. The row records (key, product,
// materials, the row handle) are the recipe table's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"

struct AxCraftEquipIdentifyReq {
  uint32_t ServerRecipeId = 0, DrawingId = 0, DrawingNum = 0;
};

// A brief of the row with its product's icon (a display item made and removed at once); all zero
// for a null row.
AxCraftRecipeBrief MakeCraftRecipeBrief(const tagCRAFT_RECIPE_RES* row);

// The recipe lists of the craft panels.
class AxCraftRecipeBriefGroup {
public:
  int32_t GetSize() const { return int32_t(m_briefs.size()); }
  // A copy of the brief at the index; all zero outside the list.
  AxCraftRecipeBrief GetAt(int32_t index) const {
    return index >= 0 && size_t(index) < m_briefs.size() ? m_briefs[size_t(index)] : AxCraftRecipeBrief{};
  }
  void AddRes(const tagCRAFT_RECIPE_RES* row) { m_briefs.push_back(MakeCraftRecipeBrief(row)); }
  void Push(const AxCraftRecipeBrief& brief) { m_briefs.push_back(brief); }
  void Reserve(size_t count) { m_briefs.reserve(count); }

private:
  std::vector<AxCraftRecipeBrief> m_briefs;
};

// The row a script's handle names when it is a row of the recipe table held now (the address is
// placed in the table before anything is read); null for any other address or without the table.
const tagCRAFT_RECIPE_RES* FindLiveCraftRecipeRow(const tagCRAFT_RECIPE_RES* row);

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
