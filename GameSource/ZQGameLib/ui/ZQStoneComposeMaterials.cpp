/*
 * Works out what a gem compose can take from the bag and keeps the recipe lists shown for it.
 * Table recipes become entries; regrouping counts each entry through the material view and files
 * it under its class. A request covers one compose: stacks are collected slot by slot and written
 * out only after the checks have passed. The lock list marks such stacks and later puts their old
 * marks back. Expanded states survive a regrouping only when saved before it and restored after
 * it.
 */
#include "GameSource/ZQGameLib/ui/ZQStoneComposeMaterials.h"

#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace {

// Letters compare without case; the two bytes of a GBK character compare exactly.
bool SameClassIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // A lead byte takes the next byte with it, because a trail byte can fall in the range of ASCII
    // letters: 0xB0 0x41 and 0xB0 0x61 are different characters and must not be folded together.
    if (x >= 0x81 && x <= 0xFE && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

// energy / cost and physical strength / cost, the smaller; -1 when the recipe costs neither.
int32_t CostLimit(const GeFightData& fight, const tagCRAFT_RECIPE_RES& recipe) {
  // -1 stands for no limit, while 0 means the cost cannot be paid even once. With 50 energy at
  // cost 20 and 30 strength at cost 30 the quotients are 2 and 1, so 1 is returned.
  int32_t limit = -1;
  if (recipe.iReq_eng_count > 0) limit = fight.GetAttribute(GeFightData::kEng) / recipe.iReq_eng_count;
  if (recipe.iReq_phy_count > 0) {
    const int32_t d = fight.GetAttribute(GeFightData::kPhy) / recipe.iReq_phy_count;
    if (limit == -1 || d < limit) limit = d;
  }
  return limit;
}

}  // namespace

int32_t ZQStoneComposeMaterialView::MaterialCount(const tagCRAFT_RECIPE_RES& recipe) {
  int32_t n = 0;
  // Stopping at the first gap keeps itemCount at 1 or more for every counted material, which lets
  // GetMaxComposeCount divide by it.
  while (n < tagCRAFT_RECIPE_RES::kMaterials && recipe.materials[n].itemId > 0 && recipe.materials[n].itemCount >= 1)
    ++n;
  return n;
}

int32_t ZQStoneComposeMaterialView::GetMaxComposeCount(const GeFightData* fight, const tagCRAFT_RECIPE_RES* recipe,
                                                       int32_t mode) const {
  if (!fight || !recipe || !m_bag) return 0;
  const int32_t limit = CostLimit(*fight, *recipe);
  // CountItem's filters: 1 bound only, 2 unbound only, else all.
  const int32_t filter = mode == kStoneComposeBound ? 1 : mode == kStoneComposeUnbound ? 2 : 0;
  const int32_t materials = MaterialCount(*recipe);
  int32_t best = 0;
  for (int32_t i = 0; i < materials; ++i) {
    const CRAFT_MATERIAL_RES& m = recipe->materials[i];
    const int32_t held = m_bag->CountItem(m.itemId, filter);
    if (held < m.itemCount) return 0;
    // Holding 10 and 7 of materials that need 3 and 2 gives 3 and 3; a cost limit of 2 lowers
    // both, so the result is 2.
    int32_t v = held / m.itemCount;
    if (limit >= 0 && limit < v) v = limit;
    if (i == 0 || v < best) best = v;
  }
  return best;
}

// Takes stacks in slot order until the need is met. On false the partial stacks stay in out, which
// the mixed mode relies on to top up bound items with unbound ones.
bool ZQStoneComposeMaterialView::CollectSingle(const CRAFT_MATERIAL_RES& material, bool bound,
                                               std::vector<CRAFT_MATS>& out) const {
  if (!m_bag || material.itemCount < 1) return false;
  int32_t need = material.itemCount;
  for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
    const ZQItem* item = m_bag->GetItemAt(slot);
    if (!item || !item->IsKindOf(AxLocalGoods::ms_RTTI) || item->GetTableId() != material.itemId) continue;
    if (item->IsBound() != bound) continue;
    int32_t kind = 0;
    uint16_t position = 0;
    if (!GeBagInfoData::FromSlot(item->GetSlot(), kind, position)) continue;
    const int32_t count = item->GetCount();
    if (count <= 0) continue;
    // The last stack is taken only as far as needed: for a need of 5 and stacks of 3 and 4, the
    // entries are 3 and 2.
    if (count >= need) {
      out.push_back(CRAFT_MATS{kind, position, need});
      return true;
    }
    out.push_back(CRAFT_MATS{kind, position, count});
    need -= count;
  }
  return false;
}

bool ZQStoneComposeMaterialView::CollectMaterialStacks(const CRAFT_MATERIAL_RES& material, int32_t mode,
                                                       std::vector<CRAFT_MATS>& out) const {
  if (mode == kStoneComposeBound || mode == kStoneComposeUnbound)
    return CollectSingle(material, mode == kStoneComposeBound, out);
  std::vector<CRAFT_MATS> bound, unbound;
  const bool boundCovers = CollectSingle(material, true, bound);
  out.insert(out.end(), bound.begin(), bound.end());
  if (boundCovers) return true;
  int64_t sum = 0;
  for (const CRAFT_MATS& m : bound) sum += m.item_num;
  // Collected for the full amount although part may be covered already, so the result is not used
  // and the loop trims the stacks. With 5 needed and 3 bound, an unbound stack of 4 contributes 2.
  CollectSingle(material, false, unbound);
  for (CRAFT_MATS m : unbound) {
    const int64_t missing = material.itemCount - sum;
    if (m.item_num >= missing) {
      m.item_num = static_cast<int32_t>(missing);
      out.push_back(m);
      return true;
    }
    out.push_back(m);
    sum += m.item_num;
  }
  return false;
}

int32_t ZQStoneComposeMaterialView::BuildCraftRequest(const GeFightData* fight, CRAFT_REQ& req,
                                                      const tagCRAFT_RECIPE_RES* recipe, int32_t mode) const {
  if (!recipe || !fight) return kStoneComposeNoData;
  if (recipe->iReq_eng_count > 0 && fight->GetAttribute(GeFightData::kEng) < recipe->iReq_eng_count)
    return kStoneComposeEnergyShort;
  if (recipe->iReq_phy_count > 0 && fight->GetAttribute(GeFightData::kPhy) < recipe->iReq_phy_count)
    return kStoneComposePhysicalShort;
  // Stacks gather here first, so a failure leaves req untouched.
  std::vector<CRAFT_MATS> stacks;
  const int32_t materials = MaterialCount(*recipe);
  for (int32_t i = 0; i < materials; ++i) {
    const size_t before = stacks.size();
    if (!CollectMaterialStacks(recipe->materials[i], mode, stacks) || stacks.size() == before)
      return kStoneComposeMaterialShort;
  }
  // A recipe without materials makes no request.
  if (stacks.empty()) return kStoneComposeMaterialShort;
  // mats_arr is filled by index below, so the count has to be held to kMaxStacks first.
  if (stacks.size() > static_cast<size_t>(kMaxStacks)) return kStoneComposeTooManyStacks;
  std::memset(&req, 0, sizeof req);
  for (size_t i = 0; i < stacks.size(); ++i) req.mats_arr[i] = stacks[i];
  req.mats_num = static_cast<int32_t>(stacks.size());
  req.recipe_id = recipe->iRecipe_id;
  req.npc_rid = 0;
  return kStoneComposeBuilt;
}

bool ZQStoneComposeLockList::Lock(GeInfoDataBase& bag, int32_t bagType, int32_t position) {
  const int32_t slot = GeBagInfoData::ToSlot(bagType, position);
  if (slot < 0 || position < 0) return false;
  const ZQItem* item = bag.GetItemAt(slot);
  if (!item) return false;
  GeInfoDataBase::IndexEntry* entry = bag.FindEntryByItemId(item->GetId());
  if (!entry) return false;
  m_items.push_back(Locked{item->GetId(), entry->mark});
  entry->mark = 1;
  bag.NotifyObservers(item->GetId());
  return true;
}

// Goes backwards because an item locked twice is listed twice: with old mark 0 the entries hold 0
// and 1, and restoring 1, then 0, ends at the original. Without a bag the list is only emptied.
void ZQStoneComposeLockList::UnlockAll(GeInfoDataBase* bag) {
  if (bag) {
    // The items are found again by id: a stack that moved or went keeps no stale mark.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      GeInfoDataBase::IndexEntry* entry = bag->FindEntryByItemId(it->itemId);
      if (!entry) continue;
      entry->mark = it->mark;
      bag->NotifyObservers(it->itemId);
    }
  }
  m_items.clear();
}

// The entries keep the table's recipe pointers, so they must not outlive those records. Their
// counts stay 0 until ZQStoneComposeGroups::Rebuild fills them.
void ZQStoneComposeRecipeList::Build(const CraftRecipeTable* table, int32_t skillId, int32_t key) {
  m_entries.clear();
  if (!table) return;
  const CraftRecipeTable::RecipeList* recipes = table->GetSkillRecipes(skillId);
  if (!recipes) return;
  for (const tagCRAFT_RECIPE_RES* recipe : *recipes)
    if (recipe && (key == 0 || recipe->iRecipe_id == key)) m_entries.push_back(ZQStoneComposeEntry{recipe, 0});
}

void ZQStoneComposeGroups::Rebuild(std::vector<ZQStoneComposeEntry>& list, const ZQStoneComposeMaterialView& view,
                                   const GeFightData* fight, bool validOnly, const std::string& classFilter,
                                   SkillKnown known) {
  // Without the fight record the old groups stay as they were.
  if (!fight) return;
  m_groups.clear();
  for (ZQStoneComposeEntry& entry : list) {
    // Written into the caller's list too, so entries the filters drop still carry a fresh count.
    entry.count = view.GetMaxComposeCount(fight, entry.recipe, kStoneComposeMixed);
    if (validOnly && entry.count <= 0) continue;
    const std::string className = entry.recipe->firstType.Get();
    if (!classFilter.empty() && !SameClassIgnoringCase(className, classFilter)) continue;
    ZQStoneComposeGroup* group = nullptr;
    // Groups are matched with exact case, unlike the filter, so two spellings of a class make two
    // groups.
    for (ZQStoneComposeGroup& g : m_groups)
      if (g.className == className) group = &g;
    if (!group) {
      // The skill is tested only when a class opens a group; later recipes of that class join
      // without the test. A null known admits no group.
      if (!known || !known(entry.recipe->iSkill_id)) continue;
      m_groups.push_back(ZQStoneComposeGroup{entry.recipe->iSkill_id, className, {}, 1});
      group = &m_groups.back();
    }
    group->recipes.push_back(entry);
  }
}

// Replaces the whole record, so a class absent from the current groups is forgotten and would come
// back collapsed.
void ZQStoneComposeGroups::SaveExpanded() {
  m_expanded.clear();
  for (const ZQStoneComposeGroup& g : m_groups) m_expanded[g.className] = g.expanded;
}

void ZQStoneComposeGroups::RestoreExpanded() {
  for (ZQStoneComposeGroup& g : m_groups) {
    const auto it = m_expanded.find(g.className);
    g.expanded = it != m_expanded.end() && it->second == 1 ? 1 : 0;
  }
}

// With recipes 11 and 12 in one group and 13 in the next, 12 gives 13, and 13 gives 12. The id
// must still be in the groups, so a rebuild that drops it has to come after this call.
int32_t ZQStoneComposeGroups::FindNeighbourKey(int32_t id) const {
  const ZQStoneComposeEntry* before = nullptr;
  for (size_t g = 0; g < m_groups.size(); ++g) {
    const auto& recipes = m_groups[g].recipes;
    for (size_t r = 0; r < recipes.size(); ++r) {
      if (recipes[r].recipe->iRecipe_id != id) {
        before = &recipes[r];
        continue;
      }
      const ZQStoneComposeEntry* next = nullptr;
      if (r + 1 < recipes.size()) {
        next = &recipes[r + 1];
      } else {
        for (size_t h = g + 1; h < m_groups.size() && !next; ++h)
          if (!m_groups[h].recipes.empty()) next = &m_groups[h].recipes.front();
      }
      if (next && next->recipe->iRecipe_id != 0) return next->recipe->iRecipe_id;
      return before ? before->recipe->iRecipe_id : 0;
    }
  }
  return 0;
}

bool ZQStoneComposeGroups::ContainsKey(int32_t id) const {
  for (const ZQStoneComposeGroup& g : m_groups)
    for (const ZQStoneComposeEntry& e : g.recipes)
      if (e.recipe->iRecipe_id == id) return true;
  return false;
}

std::string ZQStoneComposeGroups::Caption(const ZQStoneComposeEntry& entry) {
  std::string caption = entry.recipe ? entry.recipe->name.Get() : std::string();
  if (entry.count > 0) caption += "(" + std::to_string(entry.count) + ")";
  return caption;
}
