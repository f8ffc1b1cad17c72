/*
 * Builds the recipe tree of one live skill inside a GeTreeList widget and keeps its rows up to
 * date. The view owns a root node; below it come category nodes, optional subcategory nodes and
 * recipe leaves, each tied to a widget row by its number. All leaves share the view's cache of bag
 * counts and attributes, so the cache has to be refreshed before the leaves are. Rebuilding,
 * filtering and switching run down from the root through virtual calls, then a leaf is selected
 * and the widget is laid out once. Items keep the widget's handle instead of a pointer and do
 * nothing when it no longer resolves.
 */
#include "GameSource/AxGameScript/export/AxExportLiveSkillTree.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "ui/widgets/GeTreeList.h"

namespace {

// The addresses of all tree items now alive. As a function-local static the set is created on
// first use, so it exists before the first item registers itself.
std::unordered_set<const AxLiveSkillTreeBase*>& LiveItems() {
  static std::unordered_set<const AxLiveSkillTreeBase*> items;
  return items;
}

constexpr int32_t kRootEnergy = 1;    // AXE_ENM_CRAFT_ROOT_ENERGY
constexpr int32_t kRootPhysical = 2;  // AXE_ENM_CRAFT_ROOT_PHYSICAL

const AxLiveSpellData* PlayerSkills() { return FindLiveSpellData(GetMainPlayerId()); }

int32_t PlayerSkillLevel(int32_t skillId) {
  const AxLiveSpellData* data = PlayerSkills();
  return data ? data->GetLiveSkillLevel(skillId) : 0;
}

}  // namespace

// ---- base

AxLiveSkillTreeBase::AxLiveSkillTreeBase() { LiveItems().insert(this); }
AxLiveSkillTreeBase::~AxLiveSkillTreeBase() { LiveItems().erase(this); }

// Compares the address without reading through it, so a pointer to a deleted item may be passed.
// An address that a newer item has taken over answers true.
bool AxLiveSkillTreeBase::IsLive(const AxLiveSkillTreeBase* item) { return item && LiveItems().count(item) != 0; }

void AxLiveSkillTreeBase::SetTreeList(GeTreeList* list) { m_listHandle = list ? list->GetHandle() : 0; }

GeTreeList* AxLiveSkillTreeBase::GetTreeList() const {
  // Resolved on every call, so a closed window or a handle of another widget type gives null
  // instead of a dangling pointer.
  return m_listHandle ? dynamic_cast<GeTreeList*>(GetUIWindowByHandle(m_listHandle)) : nullptr;
}

void AxLiveSkillTreeBase::SetRowHidden(bool hidden) const {
  if (GeTreeList* list = GetTreeList()) list->SetNodeHidden(m_row, hidden);
}

// Asked before a row is added below this item. A negative row needs no widget node; any other must
// still exist and not be marked removed.
bool AxLiveSkillTreeBase::HasLiveRow(const GeTreeList& list) const {
  const GeTreeListNode* node = list.GetNode(m_row);
  return m_row < 0 || (node && !node->removed);
}

// Two flags decide about a row: m_hidden, set here and by Switch, and m_shown, set by Toggle.
// Hide(false) therefore does not bring back a row that the filter holds back.
void AxLiveSkillTreeBase::Hide(bool hide) {
  if (!GetTreeList()) return;
  m_hidden = hide;
  SetRowHidden(hide || !m_shown);
}

void AxLiveSkillTreeBase::Toggle(bool showAll) {
  m_shown = showAll;
  SetRowHidden(!IsVisible());
}

// ---- node

AxLiveSkillTreeNode::~AxLiveSkillTreeNode() { ClearAll(); }

// The children go first, because a node is shown only if at least one child is visible afterwards.
// With showAll false and no craftable leaf below it, the node disappears too. The full list ends
// up folded and the filtered one open.
void AxLiveSkillTreeNode::Toggle(bool showAll) {
  bool anyVisible = false;
  for (AxLiveSkillTreeBase* child : m_children) {
    child->Toggle(showAll);
    anyVisible = anyVisible || child->IsVisible();
  }
  m_shown = anyVisible;
  SetRowHidden(m_hidden || !anyVisible);
  Fold(showAll);
}

void AxLiveSkillTreeNode::Update() {
  for (AxLiveSkillTreeBase* child : m_children) child->Update();
}

// Searches depth first and skips hidden branches. The first child to return a positive id ends the
// search, and each node on the way back up unfolds so that the selected row can be seen.
int32_t AxLiveSkillTreeNode::Select(int32_t recipeId) {
  if (!IsVisible()) return 0;
  for (AxLiveSkillTreeBase* child : m_children)
    if (const int32_t id = child->Select(recipeId); id > 0) {
      Fold(false);
      return id;
    }
  return 0;
}

AxLiveSkillTreeNode* AxLiveSkillTreeNode::FindNode(const std::string& caption) const {
  for (AxLiveSkillTreeNode* node : m_childNodes)
    if (node->m_caption == caption) return node;
  return nullptr;
}

AxLiveSkillTreeNode* AxLiveSkillTreeNode::AddNode(const std::string& caption) {
  if (caption.empty()) return nullptr;
  // Captions are unique among siblings: recipes of the same category gather under the node made
  // for the first of them.
  if (AxLiveSkillTreeNode* held = FindNode(caption)) return held;
  GeTreeList* list = GetTreeList();
  if (!list || !HasLiveRow(*list)) return nullptr;
  const int32_t row = list->AddNode(caption.c_str(), 0, m_row, nullptr, "", true, 0);
  auto* node = new AxLiveSkillTreeNode(caption);
  node->SetTreeList(list);
  node->SetTreeNode(row);
  list->SetNodeFolded(row, true);
  // The node goes into both lists: m_children is the one ClearAll deletes from, m_childNodes only
  // serves the caption search.
  m_children.push_back(node);
  m_childNodes.push_back(node);
  return node;
}

AxLiveSkillTreeLeaf* AxLiveSkillTreeNode::AddLeaf(LPCRAFT_RECIPE_RES row, AxLiveSkillTreeCache* cache) {
  GeTreeList* list = GetTreeList();
  if (!list || !row || !HasLiveRow(*list)) return nullptr;
  auto* leaf = new AxLiveSkillTreeLeaf(row);
  // The cast through uint32_t keeps a negative id from being sign-extended to 64 bits.
  leaf->SetTreeNode(list->AddNode("", uint64_t(uint32_t(row->iRecipe_id)), m_row, nullptr, "", true, 0));
  leaf->SetTreeList(list);
  leaf->SetTreeCache(cache);
  // Comes last because it needs the row number and the cache set above; it writes the text the row
  // was added without.
  leaf->UpdateOn(*list);
  m_children.push_back(leaf);
  return leaf;
}

AxLiveSkillTreeNode* AxLiveSkillTreeNode::GetNodeAt(uint32_t index) const {
  return dynamic_cast<AxLiveSkillTreeNode*>(GetChildAt(index));
}

// Deletes the items only; the widget's rows stay until the list itself is cleared. The vectors are
// emptied first, so this node holds no pointer to a child being deleted.
void AxLiveSkillTreeNode::ClearAll() {
  std::vector<AxLiveSkillTreeBase*> children;
  children.swap(m_children);
  m_childNodes.clear();
  for (AxLiveSkillTreeBase* child : children) delete child;
}

void AxLiveSkillTreeNode::Fold(bool fold) {
  if (GeTreeList* list = GetTreeList()) list->SetNodeFolded(m_row, fold);
}

void AxLiveSkillTreeNode::FoldAll(bool fold) {
  Fold(fold);
  for (AxLiveSkillTreeBase* child : m_children)
    if (auto* node = dynamic_cast<AxLiveSkillTreeNode*>(child)) node->FoldAll(fold);
}

// Works on the direct child nodes. An empty caption shows every category folded; a given one opens
// that category with its subnodes and hides the rest. Categories without a visible child stay
// hidden, as m_shown is respected.
void AxLiveSkillTreeNode::Switch(const std::string& caption) {
  if (!GetTreeList()) return;
  for (AxLiveSkillTreeBase* child : m_children) {
    auto* node = dynamic_cast<AxLiveSkillTreeNode*>(child);
    if (!node) continue;
    if (caption.empty() || node->m_caption == caption) {
      node->m_hidden = false;
      node->SetRowHidden(!node->m_shown);
      node->FoldAll(caption.empty());
    } else {
      node->m_hidden = true;
      node->SetRowHidden(true);
    }
  }
}

// ---- leaf

AxLiveSkillTreeLeaf::AxLiveSkillTreeLeaf(LPCRAFT_RECIPE_RES row) : m_row_res(row) {
  const CraftSkillTable* skills = FindStoredTable<CraftSkillTable>();
  if (const tagCRAFT_SKILL_RES* skill = skills && row ? skills->FindSkill(row->iSkill_id) : nullptr)
    m_rootType = skill->rootType;
}

void AxLiveSkillTreeLeaf::Toggle(bool showAll) {
  // Uses the result of the last UpdateOn, so the leaves must be updated before filtering if the
  // bag has changed.
  m_shown = showAll || m_canMake;
  SetRowHidden(!IsVisible());
}

int32_t AxLiveSkillTreeLeaf::Select(int32_t recipeId) {
  GeTreeList* list = GetTreeList();
  if (!IsVisible() || !list) return 0;
  const int32_t own = GetData();
  // A positive id must match this leaf; 0 or a negative id accepts the first visible leaf reached.
  if (recipeId > 0 && recipeId != own) return 0;
  list->SetSelectedNode(m_row);
  return own;
}

// The smallest number of times that the attribute cost and each material allow, rounded down. With
// 100 physical at 30 each (3 times) and 10 of a material at 5 each (2 times) the result is 2. A
// recipe without any cost keeps INT32_MAX.
int32_t AxLiveSkillTreeLeaf::CraftableCount() const {
  if (!m_row_res || !m_cache) return 0;
  const tagCRAFT_RECIPE_RES& r = *m_row_res;
  int32_t limit = INT32_MAX;
  if (m_rootType == kRootPhysical && r.iReq_phy_count > 0)
    limit = m_cache->GetPhsicalCount() / r.iReq_phy_count;
  else if (m_rootType == kRootEnergy && r.iReq_eng_count > 0)
    limit = m_cache->GetEnergyCount() / r.iReq_eng_count;
  for (const CRAFT_MATERIAL_RES& m : r.materials) {
    // Skips unused material slots and keeps the division below from dividing by zero.
    if (m.iItem_id <= 0 || m.iItem_num <= 0) continue;
    const int32_t times = m_cache->GetMaterialCount(m.iItem_id) / m.iItem_num;
    if (times >= 0 && times < limit) limit = times;
  }
  return limit;
}

void AxLiveSkillTreeLeaf::Update() {
  if (GeTreeList* list = GetTreeList()) UpdateOn(*list);
}

void AxLiveSkillTreeLeaf::UpdateOn(GeTreeList& list) {
  if (!m_row_res || !m_cache) return;
  m_canMake = false;
  const char* name = m_row_res->name.Get();
  bool levelOk = false, masteryOk = false;
  if (const AxLiveSpellData* data = PlayerSkills()) {
    const AxSingleLiveSkill skill = data->GetLiveSkill(uint32_t(m_row_res->iSkill_id));
    // Compared as 64-bit values, since mixing unsigned and signed 32-bit would turn a negative
    // requirement into a huge one.
    levelOk = int64_t(skill.m_uiSkillLevel) >= int64_t(m_row_res->iSkill_min_level);
    masteryOk = int64_t(skill.m_uiSkillExp) >= int64_t(m_row_res->iSkill_min_exp);
  }
  // A missing level takes precedence over missing mastery. The ready style speaks for the skill
  // alone: with no materials the row keeps it but shows no count, and m_canMake stays false.
  list.SetNodeStyleIndex(m_row, !levelOk ? AX_TREE_STATE_LEVEL_SHORT
                                         : masteryOk ? AX_TREE_STATE_READY : AX_TREE_STATE_MASTERY_SHORT);
  if (levelOk) {
    const int32_t count = CraftableCount();
    m_canMake = count > 0 && masteryOk;
    if (m_canMake) {
      list.SetNodeText(m_row, GeFormat("%s(%d)", name, count).c_str());
      return;
    }
  }
  // The name is passed as an argument, so a percent sign in it is not read as a format.
  list.SetNodeText(m_row, GeFormat("%s", name).c_str());
}

// ---- cache

void AxLiveSkillTreeCache::Update() {
  // Emptied before the lookups, so that missing player data leaves zeros and not the counts of an
  // earlier call.
  m_items.clear();
  m_physical = m_energy = 0;
  const uint64_t player = GetMainPlayerId();
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(player));
  const GeFightData* fight = FindFightData(player);
  if (!bag || !fight) return;
  m_physical = fight->GetAttribute(GeFightData::kPhy);
  m_energy = fight->GetAttribute(GeFightData::kEng);
  // Stacks of one item type add up across slots: 20 and 15 count as 35.
  for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot)
    if (const ZQItem* item = bag->GetItemAt(slot)) m_items[item->GetTableId()] += item->GetCount();
}

int32_t AxLiveSkillTreeCache::GetMaterialCount(int32_t itemTypeId) const {
  const auto it = m_items.find(itemTypeId);
  return it == m_items.end() ? 0 : int32_t(std::clamp<int64_t>(it->second, INT32_MIN, INT32_MAX));
}

// ---- view

AxLiveSkillTreeView::AxLiveSkillTreeView(int32_t windowId) {
  if (auto* list = dynamic_cast<GeTreeList*>(GetUIWindowByHandle(uint32_t(windowId)))) {
    list->ClearAll();
    m_root.SetTreeList(list);
  }
}

void AxLiveSkillTreeView::Refresh() const {
  if (GeTreeList* list = m_root.GetTreeList()) list->LayoutNodes();
}

int32_t AxLiveSkillTreeView::UpdateData(int32_t skillId, int32_t selectedRecipeId, int32_t levelLimit) {
  GeTreeList* list = m_root.GetTreeList();
  CraftRecipeTable* table = FindStoredTable<CraftRecipeTable>();
  // Everything is checked before anything is cleared, so a failed call leaves the present tree as
  // it is.
  if (!list || !PlayerSkills() || !table || !table->GetSkillRecipes(skillId)) return 0;
  const int32_t level = PlayerSkillLevel(skillId);
  // Reorders the table's own list, so it has to run before the copy below; nodes appear in the
  // order their first recipe comes up.
  table->SortByReachability(skillId, level);
  m_root.ClearAll();
  // Counted before any leaf is added, because AddLeaf works out the craftable number at once.
  m_cache.Update();
  list->ClearAll();
  const std::string unlearned = GetStringTableText("E_STRING_LIVE_SPELL_UNLEARNED");
  const std::string levelFormat = GetStringTableText("E_STRING_LIVE_SPELL_UNLEARNED_LEVEL");
  // A copy: nothing below reorders the list, but the table may be reloaded by a script later.
  const CraftRecipeTable::RecipeList recipes = *table->GetSkillRecipes(skillId);
  for (const tagCRAFT_RECIPE_RES* row : recipes) {
    // A limit of 20 leaves out a recipe that needs level 21; a limit of 0 leaves out none.
    if (levelLimit != 0 && levelLimit < row->iSkill_min_level) continue;
    std::string category, sub;
    // At level 10, a recipe needing 15 goes under the unlearned category, in a subnode whose
    // caption is formatted with 15.
    if (level < row->iSkill_min_level) {
      category = unlearned;
      sub = GeFormat(levelFormat, row->iSkill_min_level);
    } else {
      category = row->firstType.Get();
      sub = row->secondType.Get();
    }
    AxLiveSkillTreeNode* node = m_root.AddNode(category);
    if (!node) continue;
    // Null for an empty second type; the leaf then hangs directly under the category.
    AxLiveSkillTreeNode* subNode = node->AddNode(sub);
    (subNode ? subNode : node)->AddLeaf(row, &m_cache);
  }
  const int32_t selected = m_root.Select(selectedRecipeId);
  Refresh();
  return selected;
}

// Refreshes the texts, styles and m_canMake, but not which rows are hidden; that takes a Toggle
// afterwards.
void AxLiveSkillTreeView::Update() {
  m_cache.Update();
  m_root.Update();
}

void AxLiveSkillTreeView::FoldAll(bool fold) {
  m_root.FoldAll(fold);
  Refresh();
}

int32_t AxLiveSkillTreeView::Toggle(bool showAll) { return ToggleAndSelectPre(showAll, -1); }

int32_t AxLiveSkillTreeView::ToggleAndSelectPre(bool showAll, int32_t previousRecipeId) {
  m_root.Toggle(showAll);
  // The previous recipe is looked for only in the full list; in the filtered one the first visible
  // leaf is taken.
  const int32_t selected = m_root.Select(showAll ? previousRecipeId : -1);
  Refresh();
  return selected;
}

int32_t AxLiveSkillTreeView::Switch(const std::string& caption, int32_t recipeId) {
  m_root.Switch(caption);
  int32_t selected = m_root.Select(recipeId);
  // The wanted recipe may lie in a category just hidden, so the first visible leaf is the
  // fallback; 0 remains if there is none.
  if (selected <= 0) selected = m_root.Select(-1);
  Refresh();
  return selected;
}

std::string AxLiveSkillTreeView::GetCategoryName(uint32_t index) const {
  const AxLiveSkillTreeNode* node = m_root.GetNodeAt(index);
  return node ? node->GetCaption() : std::string();
}
