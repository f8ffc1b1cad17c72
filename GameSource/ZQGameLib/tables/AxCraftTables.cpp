/*
 * Answers the craft panels' questions from four tables: which recipes are open, which one fits a
 * set of materials, and how far a skill can rise. The indexes built by BuildIndex hold pointers to
 * the tables' own rows, so they last only as long as those rows. The recipe lists per skill are
 * shared state: SortByReachability and QueryUnlearnedRecipes reorder them in place. Later queries
 * walk the new order, which decides ties and which recipe a material query ends up holding. The
 * small helpers at the top carry the comparison rules for the queries below.
 */
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"

#include <algorithm>

namespace {

using Recipe = tagCRAFT_RECIPE_RES;

// Unsigned comparison makes a negative number very large: a level of -1 passes any minimum, and a
// minimum of -1 is met by -1 alone.
bool AtMost(int32_t minimum, int32_t value) { return uint32_t(minimum) <= uint32_t(value); }

// Open at the level and the mastery.
bool IsOpen(const Recipe& r, int32_t level, int32_t mastery) {
  return AtMost(r.iSkill_min_level, level) && AtMost(r.iSkill_min_exp, mastery);
}

// The count must be equal, not merely sufficient: a recipe that takes 3 does not match a request
// with 2. An empty slot of id 0 and count 0 matches request fields left at 0.
bool Carries(const CRAFT_MATERIAL_RES& m, uint32_t id, uint32_t count) {
  return uint32_t(m.iItem_id) == id && uint32_t(m.iItem_num) == count;
}

// The larger ordering numbers first, compared as a sequence; 0 when equal.
int CompareOrder(const Recipe& a, const Recipe& b) {
  // The first differing number decides: {5, 1, 0} against {5, 3, 0} returns 1, so the second
  // recipe goes first.
  for (int i = 0; i < 3; ++i)
    if (a.order[i] != b.order[i]) return a.order[i] > b.order[i] ? -1 : 1;
  return 0;
}

// Of the open recipes that pass, the one with the highest minimum level (the first of equals).
template <class Pass>
const Recipe* HighestMinimum(const CraftRecipeTable::RecipeList* list, Pass pass) {
  // A later recipe must have a strictly higher minimum to replace the best, so the list's current
  // order settles ties.
  const Recipe* best = nullptr;
  if (!list) return nullptr;
  for (const Recipe* r : *list)
    if (pass(*r) && (!best || r->iSkill_min_level > best->iSkill_min_level)) best = r;
  return best;
}

template <class Field>
int32_t LargestOpenProductLevel(const CraftRecipeTable::RecipeList* list, int32_t level, Field field) {
  // Mastery plays no part here. With minimums 5, 10 and 15 making product levels 20, 30 and 40,
  // level 10 gives 30. Starting from 0 means a negative product level is not returned.
  int32_t best = 0;
  if (!list) return 0;
  for (const Recipe* r : *list)
    if (AtMost(r->iSkill_min_level, level)) best = std::max(best, r->*field);
  return best;
}

}  // namespace

// ---- 192

CraftSkillTable::~CraftSkillTable() = default;

void CraftSkillTable::ClearIndex() {
  m_byId.clear();
  m_bySort.clear();
}

bool CraftSkillTable::BuildIndex() {
  ClearIndex();
  std::vector<const tagCRAFT_SKILL_RES*> rows;
  for (const tagCRAFT_SKILL_RES& row : *this) {
    // A repeated skill id keeps its last row in the map.
    m_byId[int64_t(row.skillId)] = &row;
    rows.push_back(&row);
  }
  // The stable sort leaves skills of equal sort value in file order.
  std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->sort > b->sort; });
  for (const tagCRAFT_SKILL_RES* row : rows) m_bySort.push_back(row->skillId);
  return true;
}

const tagCRAFT_SKILL_RES* CraftSkillTable::FindSkill(int64_t skillId) const {
  const auto it = m_byId.find(skillId);
  return it == m_byId.end() ? nullptr : it->second;
}

// ---- 193

CraftRecipeTable::~CraftRecipeTable() = default;

void CraftRecipeTable::ClearIndex() {
  m_byId.clear();
  m_bySkill.clear();
}

bool CraftRecipeTable::BuildIndex() {
  ClearIndex();
  for (const Recipe& row : *this) {
    m_byId[int64_t(row.iRecipe_id)] = &row;
    // Filling the lists row by row after ClearIndex restores file order, so a rebuild undoes
    // earlier in-place sorts.
    m_bySkill[row.iSkill_id].push_back(&row);
  }
  return true;
}

const Recipe* CraftRecipeTable::FindRecipe(int64_t recipeId) const {
  const auto it = m_byId.find(recipeId);
  return it == m_byId.end() ? nullptr : it->second;
}

const CraftRecipeTable::RecipeList* CraftRecipeTable::GetSkillRecipes(int32_t skillId) const {
  const auto it = m_bySkill.find(skillId);
  // This is the live list, not a copy: a later sort changes it under the caller, and a rebuild
  // ends its life.
  return it == m_bySkill.end() ? nullptr : &it->second;
}

int32_t CraftRecipeTable::QueryPhyCreateProductLevel(int32_t skillId, int32_t level) const {
  return LargestOpenProductLevel(GetSkillRecipes(skillId), level, &Recipe::phyProductLevel);
}

int32_t CraftRecipeTable::QueryEngCreateProductLevel(int32_t skillId, int32_t level) const {
  return LargestOpenProductLevel(GetSkillRecipes(skillId), level, &Recipe::engProductLevel);
}

int32_t CraftRecipeTable::QueryNextLevelNeedPoint(int32_t skillId, int32_t level) const {
  const RecipeList* list = GetSkillRecipes(skillId);
  // The found flag, not the start value, tells whether a level was seen, so a real minimum of
  // 99999 or more is still handled. With minimums 10, 20 and 30, level 10 gives 20.
  uint32_t next = AXE_INVALID_SKILL_LEVEL;
  bool found = false;
  if (list)
    for (const Recipe* r : *list)
      if (uint32_t(r->iSkill_min_level) > uint32_t(level) && (!found || uint32_t(r->iSkill_min_level) < next)) {
        next = uint32_t(r->iSkill_min_level);
        found = true;
      }
  return found ? int32_t(next) : AXE_INVALID_SKILL_LEVEL;
}

bool CraftRecipeTable::MatchPhyRecipe(AxCraftPhyReq& q, int32_t level, int32_t mastery) const {
  // The request's stone is compared with the job slot and its stuff with the element slot. Only
  // ids and counts are compared, not the stuff types.
  const Recipe* best = HighestMinimum(GetSkillRecipes(int32_t(q.LiveSkillId)), [&](const Recipe& r) {
    return IsOpen(r, level, mastery) && Carries(r.materials[AXE_ENM_CRAFT_ITEM_PHY_RECIPE_IDX], q.DrawingId, q.DrawingNum) &&
           Carries(r.materials[AXE_ENM_CRAFT_ITEM_PHY_JOB_IDX], q.StoneId, q.StoneNum) &&
           Carries(r.materials[AXE_ENM_CRAFT_ITEM_PHY_METAL_IDX], q.MetalId, q.MetalNum) &&
           Carries(r.materials[AXE_ENM_CRAFT_ITEM_PHY_ELEMENT_IDX], q.StuffId, q.StuffNum);
  });
  if (!best) return false;
  q.ServerRecipeId = uint32_t(best->iRecipe_id);
  return true;
}

bool CraftRecipeTable::MatchEngRecipe(AxCraftEngReq& q, int32_t level, int32_t mastery) const {
  // Both product level bounds are inclusive and compared signed, unlike the skill level and
  // mastery.
  const Recipe* best = HighestMinimum(GetSkillRecipes(int32_t(q.LiveSkillId)), [&](const Recipe& r) {
    return IsOpen(r, level, mastery) && r.engProductLevel >= int32_t(q.Product_Low_Lv) &&
           r.engProductLevel <= int32_t(q.Product_Hi_Lv) &&
           Carries(r.materials[AXE_ENM_CRAFT_ITEM_ENG_IDX], q.StuffId, q.StuffNum) &&
           Carries(r.materials[AXE_ENM_CRAFT_ITEM_ENG_ELEMENT_IDX], q.ElementId, q.ElementNum);
  });
  if (!best) return false;
  q.ServerRecipeId = uint32_t(best->iRecipe_id);
  return true;
}

AxCraftRecipePhy CraftRecipeTable::QueryCraftPhy(uint32_t drawingId, int32_t skillId, int32_t level,
                                                 int32_t mastery) const {
  AxCraftRecipePhy out;
  const RecipeList* list = GetSkillRecipes(skillId);
  if (!list) {
    out.SetErrorCode(CRPEC_LIVESKILL_NOT_FOUND);
    return out;
  }
  // The candidates are narrowed in steps, drawing, then level, then mastery, and the first step
  // that empties the list sets the error code. Joining the steps would lose the reason for the
  // failure.
  RecipeList candidates;
  for (const Recipe* r : *list) {
    const CRAFT_MATERIAL_RES* m = r->materials;
    // The element slot is not required here, since a recipe may do without one.
    if (m[0].iItem_stuff_type == AXE_ENM_CRAFT_ITEM_PHY_RECIPE && uint32_t(m[0].iItem_id) == drawingId &&
        m[1].iItem_stuff_type == AXE_ENM_CRAFT_ITEM_PHY_JOB && m[2].iItem_stuff_type == AXE_ENM_CRAFT_ITEM_PHY_METAL)
      candidates.push_back(r);
  }
  if (candidates.empty()) {
    out.SetErrorCode(CRPEC_DRAWING_NOT_FOUND);
    return out;
  }
  std::erase_if(candidates, [&](const Recipe* r) { return !AtMost(r->iSkill_min_level, level); });
  if (candidates.empty()) {
    out.SetErrorCode(CRPEC_LEVEL_INVALID);
    return out;
  }
  std::erase_if(candidates, [&](const Recipe* r) { return !AtMost(r->iSkill_min_exp, mastery); });
  if (candidates.empty()) {
    out.SetErrorCode(CRPEC_MASTER_INVALID);
    return out;
  }
  // The groups are keyed by item id, so a material shared by several recipes is listed once. If
  // metal 501 appears with count 2 and later with 3, the list shows 3.
  AxCraftStuffGroup metals, stones, elements;
  for (const Recipe* r : candidates) {
    metals.Add(r->materials[AXE_ENM_CRAFT_ITEM_PHY_METAL_IDX]);
    stones.Add(r->materials[AXE_ENM_CRAFT_ITEM_PHY_JOB_IDX]);
    const CRAFT_MATERIAL_RES& element = r->materials[AXE_ENM_CRAFT_ITEM_PHY_ELEMENT_IDX];
    // Without this test an unused slot would add a material entry of its own.
    if (element.iItem_stuff_type == AXE_ENM_CRAFT_ITEM_PHY_ELEMENT) elements.Add(element);
    // Each pass overwrites the one before, so the last candidate in the list's current order is
    // the recipe kept.
    out.m_CraftRecipeRes.SetValue(r);
  }
  out.AddMetal(metals);
  out.AddStone(stones);
  out.AddElement(elements);
  // The result starts out with an error code, so it becomes valid only here.
  out.SetErrorCode(CRPEC_OK);
  return out;
}

AxCraftRecipeEng CraftRecipeTable::QueryCraftEng(int32_t low, int32_t high, int32_t skillId, int32_t level,
                                                 int32_t mastery) const {
  AxCraftRecipeEng out;
  const RecipeList* list = GetSkillRecipes(skillId);
  // Unlike the physical query, this one gives no reason: the result is simply invalid, with empty
  // lists.
  if (!list) return out;
  AxCraftStuffGroup stuffs, elements;
  for (const Recipe* r : *list) {
    // Level, mastery, product band and stuff type are checked in one go; a recipe failing any of
    // them adds no materials.
    const CRAFT_MATERIAL_RES* m = r->materials;
    if (!IsOpen(*r, level, mastery) || r->engProductLevel < low || r->engProductLevel > high ||
        m[AXE_ENM_CRAFT_ITEM_ENG_IDX].iItem_stuff_type != AXE_ENM_CRAFT_ITEM_ENG)
      continue;
    stuffs.Add(m[AXE_ENM_CRAFT_ITEM_ENG_IDX]);
    if (m[AXE_ENM_CRAFT_ITEM_ENG_ELEMENT_IDX].iItem_stuff_type == AXE_ENM_CRAFT_ITEM_ENG_ELEMENT)
      elements.Add(m[AXE_ENM_CRAFT_ITEM_ENG_ELEMENT_IDX]);
    // As in the physical query, the last recipe that passes stays.
    out.m_CraftRecipeRes.SetValue(r);
    out.SetValid();
  }
  out.AddStuff(stuffs);
  out.AddElement(elements);
  return out;
}

void AxCraftMaterialRes::SetValue(const CRAFT_MATERIAL_RES* m) {
  if (!m) return;
  iItem_type = m->iItem_type, iItem_stuff_type = m->iItem_stuff_type, iItem_id = m->iItem_id;
  iItem_num = m->iItem_num, iFailure_opt = m->iFailure_opt;
  m_valid = true;
}

void AxCraftRecipeKey::SetValue(const tagCRAFT_RECIPE_RES* r) {
  if (!r) return;
  iRecipe_id = r->iRecipe_id, iSkill_id = r->iSkill_id, iSpell_id = r->iSpell_id;
  iSkill_min_level = r->iSkill_min_level, iSkill_min_exp = r->iSkill_min_exp, iSucc_inc_exp = r->iSucc_inc_exp;
  iSuccess_ratio = r->iSuccess_ratio, iReq_money_type = r->iReq_money_type, iReq_money_count = r->iReq_money_count;
  iReq_phy_count = r->iReq_phy_count, iReq_eng_count = r->iReq_eng_count;
  m_name = r->name.Get(), m_tips = r->tips.Get(), m_firstType = r->firstType.Get(), m_secondType = r->secondType.Get();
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
  // An invalid record hands on a null row, which SetValue ignores, so the key stays invalid too.
  key.SetValue(GetRow());
  return key;
}

AxCraftRecipeProduct AxCraftRecipeRes::GetProductInfo() const {
  AxCraftRecipeProduct product;
  product.SetValue(GetRow());
  return product;
}

AxCraftMaterialRes AxCraftRecipeRes::GetMaterialAt(int32_t index) const {
  AxCraftMaterialRes material;
  const tagCRAFT_RECIPE_RES* row = GetRow();
  if (row && index >= 0 && index < kMaterialNum) material.SetValue(&row->materials[index]);
  return material;
}

bool CraftRecipeTable::RecipeOrderLess(const Recipe& a, const Recipe& b) {
  if (a.iSkill_min_level != b.iSkill_min_level) return a.iSkill_min_level < b.iSkill_min_level;
  return CompareOrder(a, b) < 0;
}

bool CraftRecipeTable::ReachabilityLess(const Recipe& a, const Recipe& b, int32_t (*levelOf)(int32_t)) {
  // Without levelOf both recipes count as unreachable, and plain recipe order applies.
  return ReachabilityLess(a, b, levelOf && levelOf(a.iSkill_id) >= a.iSkill_min_level,
                          levelOf && levelOf(b.iSkill_id) >= b.iSkill_min_level);
}

bool CraftRecipeTable::ReachabilityLess(const Recipe& a, const Recipe& b, bool ra, bool rb) {
  // At skill level 20 a recipe with minimum 10 comes before one with minimum 30, whatever their
  // ordering numbers.
  if (ra != rb) return ra;
  if (!ra) return RecipeOrderLess(a, b);
  if (const int c = CompareOrder(a, b)) return c < 0;
  // Among reachable recipes with equal ordering numbers the higher minimum comes first, 15 before
  // 5. Unreachable ones run the other way, 25 before 35.
  return a.iSkill_min_level > b.iSkill_min_level;
}

bool CraftRecipeTable::SortByReachability(int32_t skillId, int32_t level) {
  const auto it = m_bySkill.find(skillId);
  if (it == m_bySkill.end()) return false;
  // The stable sort keeps full ties in the order the list had before, which may come from an
  // earlier sort.
  std::stable_sort(it->second.begin(), it->second.end(), [level](const Recipe* a, const Recipe* b) {
    return ReachabilityLess(*a, *b, level >= a->iSkill_min_level, level >= b->iSkill_min_level);
  });
  return true;
}

CraftRecipeTable::RecipeList CraftRecipeTable::QueryUnlearnedRecipes(int32_t skillId, int32_t level) {
  RecipeList out;
  const auto it = m_bySkill.find(skillId);
  if (it == m_bySkill.end()) return out;
  RecipeList& list = it->second;
  // This sorts the stored list itself, which replaces an order set by SortByReachability and is
  // why the method is not const. std::sort may leave recipes that tie completely in either order.
  std::sort(list.begin(), list.end(), [](const Recipe* a, const Recipe* b) { return RecipeOrderLess(*a, *b); });
  for (const Recipe* r : list)
    if (uint32_t(r->iSkill_min_level) > uint32_t(level)) out.push_back(r);
  return out;
}

CraftRecipeTable::RecipeList CraftRecipeTable::QueryLearnedRecipes(int32_t skillId, int32_t lower, int32_t upper) const {
  RecipeList out;
  // The lower bound is excluded and the upper included: 10 and 20 select minimums 11 to 20, so
  // adjoining ranges share no recipe.
  if (const RecipeList* list = GetSkillRecipes(skillId))
    for (const Recipe* r : *list)
      if (uint32_t(r->iSkill_min_level) > uint32_t(lower) && AtMost(r->iSkill_min_level, upper)) out.push_back(r);
  return out;
}

const Recipe* CraftRecipeTable::FindAppraisalRecipe(int32_t itemId) const {
  for (const Recipe& r : *this) {
    const CRAFT_MATERIAL_RES& m = r.materials[AXE_ENM_CRAFT_ITEM_APPRAISE_IDX];
    // Slot 0 also holds the drawing of physical recipes and the stuff of energy ones, so the id
    // alone would not prove an appraisal recipe.
    if (m.iItem_stuff_type == AXE_ENM_CRAFT_ITEM_APPRAISE && m.iItem_id == itemId) return &r;
  }
  return nullptr;
}

bool CraftRecipeTable::IsRecipeGoods(int32_t itemId) const {
  // No stuff type is checked, so recipes of any kind count. The scan covers the table's rows and
  // does not depend on the sorted lists.
  for (const Recipe& r : *this)
    if (r.materials[0].iItem_id == itemId) return true;
  return false;
}

// ---- 194

CraftSkillFamilyUpdateCfgTable::~CraftSkillFamilyUpdateCfgTable() = default;

const tagCRAFT_SKILL_FAMILY_UPDATE_CFG* CraftSkillFamilyUpdateCfgTable::FindRequirement(int32_t skillType,
                                                                                        int32_t level) const {
  // The level must match exactly, so a level without a step of its own gives null.
  for (const auto& row : *this)
    if (row.skillType == skillType && row.currentLevel == level) return &row;
  return nullptr;
}

int32_t CraftSkillFamilyUpdateCfgTable::CalcFamilyMaxLevel(int32_t skillType, int32_t familyLevel) const {
  uint32_t top = 0;
  for (const auto& row : *this)
    if (row.skillType == skillType && AtMost(row.familyMinLevel, familyLevel)) top = std::max(top, uint32_t(row.currentLevel));
  // A row describes the step out of its current level, hence the 1 added. Rows at levels 1, 2 and
  // 3 with family minimums 1, 2 and 5 give 3 at family level 3. The largest passing row decides
  // even if a lower one does not pass.
  return int32_t(top + 1);
}

int32_t CraftSkillFamilyUpdateCfgTable::GetSkillMaxLevel(int32_t skillType) const {
  // The same reckoning without the family condition: rows at levels 1 to 3 give 4.
  uint32_t top = 0;
  for (const auto& row : *this)
    if (row.skillType == skillType) top = std::max(top, uint32_t(row.currentLevel));
  return int32_t(top + 1);
}

// ---- 195

CraftSkillActorUpdateCfgTable::~CraftSkillActorUpdateCfgTable() = default;

bool CraftSkillActorUpdateCfgTable::BuildIndex() {
  m_rows.clear();
  // Both queries below read m_rows, not the table, so before this has run they find nothing and
  // the level cap comes out as 1.
  for (const auto& row : *this) m_rows.push_back(&row);
  return true;
}

const tagCRAFT_SKILL_ACTOR_UPDATE_CFG* CraftSkillActorUpdateCfgTable::FindRequirement(int32_t skillType, int32_t level,
                                                                                      int32_t position) const {
  // The position is part of the key: the same skill and level can have a separate step at each
  // learn position.
  for (const auto* row : m_rows)
    if (row->skillType == skillType && row->currentLevel == level && row->learnPosition == position) return row;
  return nullptr;
}

int32_t CraftSkillActorUpdateCfgTable::CalcActorMaxLevel(int32_t skillType, int32_t position) const {
  uint32_t top = 0;
  for (const auto* row : m_rows)
    if (row->skillType == skillType && row->learnPosition == position) top = std::max(top, uint32_t(row->currentLevel));
  // Rows at levels 1 to 4 for the position give 5. The steps' other minimums, such as the actor
  // level, are not looked at.
  return int32_t(top + 1);
}
