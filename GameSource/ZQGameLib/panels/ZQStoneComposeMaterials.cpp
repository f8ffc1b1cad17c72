/*
 * Works out what a craft recipe yields, costs and can use from the bag, shows it, and builds the
 * request for it. ZQStoneComposeRecipeList gathers a skill's recipes, and ZQStoneComposeGroups
 * counts each through the view's GetMaxComposeCount and sorts them into classes. The view's Fill
 * shows one entry in the windows that Init looked up, so Init comes first. BuildCraftRequest picks
 * the stacks to spend by the same bound, unbound or mixed modes that the count uses.
 * ZQStoneComposeLockList marks bag items and later puts their former marks back.
 */
#include "GameSource/ZQGameLib/panels/ZQStoneComposeMaterials.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeUIBox.h"

namespace {

// Letters compare without case; the two bytes of a GBK character compare exactly.
bool MvSameClassIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // The second byte of a GBK character can have the code of an ASCII letter, so folding its case
    // could make two different characters equal. Both bytes are compared as a pair and skipped
    // together. A lead byte at the very end has no partner and is compared alone.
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
int32_t MvCostLimit(const GeFightData& fight, const tagCRAFT_RECIPE_RES& recipe) {
  // -1 stands for "no cost" and must stay distinct from 0, which means the player cannot pay even
  // once. With energy 50 at cost 20 and physical strength 30 at cost 10, the quotients are 2 and 3
  // and the limit is 2.
  int32_t limit = -1;
  if (recipe.iReq_eng_count > 0) limit = fight.GetAttribute(GeFightData::kEng) / recipe.iReq_eng_count;
  if (recipe.iReq_phy_count > 0) {
    const int32_t d = fight.GetAttribute(GeFightData::kPhy) / recipe.iReq_phy_count;
    if (limit == -1 || d < limit) limit = d;
  }
  return limit;
}

constexpr int32_t MvkReasonProduct = 45;
constexpr int32_t MvkMountGoodsKind = 4;

GeWindowRef MvRefOf(const GeWindow* w) { return w ? w->GetRef() : GeWindowRef{}; }

void MvShow(const GeWindowRef& ref, bool shown) {
  if (GeWindow* w = GeWindow::Resolve(ref)) w->SetVisible(shown);
}
void MvSetText(const GeWindowRef& ref, const std::string& text) {
  if (GeWindow* w = GeWindow::Resolve(ref)) w->SetText(text.c_str());
}

}  // namespace

// A missing table or an index out of range gives the visible text "(null)" instead of failing;
// callers use the result as a caption or as a style name.
std::string StoneComposeUIString(int32_t n) {
  const std::vector<std::string>* strings = GetUIStringTable();
  return strings && n >= 0 && size_t(n) < strings->size() ? (*strings)[size_t(n)] : std::string("(null)");
}

ITVNodeStoneCompose::~ITVNodeStoneCompose() = default;

void ZQStoneComposeMaterialView::Init() {
  char name[40];
  // All planes are emptied before the lookup, because the loop below returns at the first missing
  // window and the planes after it must not keep references from an earlier Init.
  for (int i = 0; i < kPlanes; ++i) m_planes[i] = Plane{};
  for (int i = 0; i < kPlanes; ++i) {
    std::snprintf(name, sizeof name, "StoneCompose_StuffPlane%02d", i + 1);
    GeWindow* plane = AxFindLayoutWindow(name);
    if (!plane) return;
    GeWindow* container = plane->FindChild("StoneCompose_StuffContainer");
    GeWindow* num = plane->FindChild("StoneCompose_StuffNum");
    GeWindow* text = plane->FindChild("StoneCompose_StuffName");
    // A plane counts only when complete. Leaving here also skips the lookups of the area, the
    // target and the cost windows below.
    if (!container || !num || !text) return;
    m_planes[i] = Plane{plane->GetRef(), container->GetRef(), num->GetRef(), text->GetRef()};
  }
  m_area = MvRefOf(AxFindLayoutWindow("StoneCompose_StuffConent"));
  m_target = MvRefOf(AxFindLayoutWindow("StoneCompose_TargetContainer"));
  m_targetName = MvRefOf(AxFindLayoutWindow("StoneCompose_TargetName"));
  m_money = MvRefOf(AxFindLayoutWindow("StoneCompose_NeedMoney"));
  const char* const costs[2][2] = {{"StoneCompose_NeedEngTitle", "StoneCompose_NeedEngValue"},
                                   {"StoneCompose_NeedPhyTitle", "StoneCompose_NeedPhyValue"}};
  for (int i = 0; i < 2; ++i) {
    // The captions are read from the layout before Fill changes them. Fill can put the physical
    // strength caption into pair 0, so the windows themselves do not keep the original texts.
    GeWindow* title = AxFindLayoutWindow(costs[i][0]);
    m_costTitle[i] = MvRefOf(title);
    m_costValue[i] = MvRefOf(AxFindLayoutWindow(costs[i][1]));
    (i == 0 ? m_engTitle : m_phyTitle) = title ? title->GetText() : std::string();
  }
  m_targetPlane = MvRefOf(AxFindLayoutWindow("StoneCompose_TargetPlane"));
}

void ZQStoneComposeMaterialView::Clear() {
  for (const Plane& p : m_planes) MvShow(p.plane, false);
  if (GeWindow* area = GetArea()) area->RecalcLayout();
  MvShow(m_targetPlane, false);
}

// Creates a temporary item to read its name, icon, quality and tip, and removes it again before
// returning. The caller must have checked that the item manager exists. When no item can be made,
// name stays as it was passed in.
void ZQStoneComposeMaterialView::ShowProduct(const tagCRAFT_RECIPE_RES& recipe, std::string& name) {
  ZQItemManager* items = GetItemManager();
  ZQItem* item = nullptr;
  bool equipment = false;
  if (recipe.iProductType == 1) {
    item = items->CreateItemByKind(ZQItem::kShopEquip, recipe.iProductTypeId, MvkReasonProduct);
    equipment = true;
    // The id must yield equipment for this product type; anything else is removed at once and
    // nothing is shown for it.
    if (item && !item->IsEquip()) {
      items->RemoveItem(item->GetHandle(), MvkReasonProduct);
      return;
    }
  } else if (recipe.iProductType == 2) {
    const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
    const taggoods_info* row = goods ? goods->FindRow(recipe.iProductTypeId) : nullptr;
    if (!row) return;
    const int32_t kind = item_tables::GoodsBasicI32(row, kGoodsTypeAt) == MvkMountGoodsKind ? ZQItem::kMountTable : ZQItem::kGoods;
    item = items->CreateItemByKind(kind, recipe.iProductTypeId, MvkReasonProduct);
  }
  if (!item) return;
  // Set before the target window is looked at, so the caller gets the name even when the layout
  // has no target container.
  name = item->GetName();
  if (auto* target = dynamic_cast<GeContainer*>(GetTarget())) {
    target->SetGoods(1, item->GetIcon().c_str(), recipe.iProductNum, 0);
    auto* button = dynamic_cast<GeGoodsButton*>(target->GetGoodsButton());
    if (equipment) {
      const GeDataEquipTable* equips = FindStoredTable<GeDataEquipTable>();
      const tagiteminfo_test* row = equips ? equips->FindRow(recipe.iProductTypeId) : nullptr;
      const bool bound = row && row->bindMode == 2;
      // The equipment row, not the new item, decides the bound state. The flag is set before the
      // tip text is built from the item below.
      item->SetFlags(bound ? item->GetFlags() | ZQItem::kFlagBound : item->GetFlags() & ~ZQItem::kFlagBound);
      if (button) button->SetStateFlag(bound);
    }
    target->SetGoodsTooltipText(
        AxBuildItemTipText(item, equipment ? AX_TIPS_CONTAINER_NORMAL : AX_TIPS_CONTAINER_UNKNOW_ATTR_SKG_GOODS).c_str());
    if (button) AxContainerSetColorByQualityImpl(button, item->GetQuality());
  }
  items->RemoveItem(item->GetHandle(), MvkReasonProduct);
}

// The pair says which row of windows to use, not which cost it is. A cost of 20 with 50 at hand
// shows "20/50" in the style named by string 160; with 10 at hand it shows "20/10" in the style of
// string 159.
void ZQStoneComposeMaterialView::ShowCost(int pair, int32_t cost, int32_t current, const std::string& title) {
  GeWindow* value = GetCostValue(pair);
  GeWindow* caption = GetCostTitle(pair);
  if (value) {
    value->SetText(GeFormat("%d/%d", cost, current).c_str());
    value->SetStyle(StoneComposeUIString(current >= cost ? 160 : 159).c_str());
    value->SetVisible(true);
  }
  if (caption) {
    caption->SetText(title.c_str());
    caption->SetVisible(true);
  }
}

void ZQStoneComposeMaterialView::ShowMaterial(int k, const CRAFT_MATERIAL_RES& material, const char* goodsName,
                                              const char* icon) {
  const Plane& p = m_planes[k];
  if (auto* container = dynamic_cast<GeContainer*>(GeWindow::Resolve(p.container))) {
    container->SetGoods(uint64_t(material.iItem_id), icon, 0, 0);
    container->SetGoodsButtonFlag(0);
    std::string shownIcon, tips;
    AxContainerSetItemByIdImpl(material.iItem_id, shownIcon, tips);
    container->SetGoodsTooltipText(tips.c_str());
  }
  int32_t length = GeLuaCall("AxGetGoodsShortNameLen").ReturnInt();
  // Answers of 3 or less become 4, which also keeps a negative number from turning into a huge
  // length in the unsigned cast below.
  if (length <= 3) length = 4;
  MvSetText(p.name, AxTruncateText(goodsName, uint32_t(length)));
  // Filter 0 counts bound and unbound items together. Without a bag the plane shows 0 held. The
  // text puts the held number first, the reverse of ShowCost.
  const int32_t held = m_bag ? m_bag->CountItem(material.iItem_id, 0) : 0;
  if (GeWindow* num = GeWindow::Resolve(p.num)) {
    num->SetText(GeFormat("%d/%d", held, material.iItem_num).c_str());
    num->SetStyle(StoneComposeUIString(held >= material.iItem_num ? 160 : 159).c_str());
  }
  MvShow(p.plane, true);
}

void ZQStoneComposeMaterialView::Fill(const GeFightData* fight, const ZQStoneComposeEntry& entry, bool fit) {
  if (!GetItemManager() || !entry.recipe) return;
  const tagCRAFT_RECIPE_RES& recipe = *entry.recipe;
  // Cleared before the product type is checked, so a recipe of another type leaves the planes
  // hidden instead of showing the previous recipe.
  Clear();
  if (recipe.iProductType != 1 && recipe.iProductType != 2) return;
  std::string name;
  ShowProduct(recipe, name);
  // The suffix becomes part of the name used in the target caption and in both m_texts: a product
  // number of 3 gives the name followed by "x3", a single product gets none.
  if (recipe.iProductNum > 1) name += GeFormat("x%d", recipe.iProductNum);
  MvSetText(m_targetName, name);
  if (auto* target = dynamic_cast<GeContainer*>(GetTarget())) target->SetGoodsButtonFlag(0);
  for (int i = 0; i < 2; ++i)
    m_texts[i] = FormatUIStringTableText(156 + i, name.c_str(), recipe.iProductNum);  // the data's format, checked
  if (recipe.iReq_money_count < 1) {
    MvShow(m_money, false);
  } else {
    MvSetText(m_money, StoneComposeUIString(158) + AxFormatCurrencyAmount(recipe.iReq_money_count, recipe.iReq_money_type));
    MvShow(m_money, true);
  }
  // Both pairs are hidden first, then filled from the top: energy takes pair 0 and physical
  // strength pair 1, but physical strength alone moves up to pair 0, so no gap is left above it.
  for (int i = 0; i < 2; ++i) MvShow(m_costTitle[i], false), MvShow(m_costValue[i], false);
  const int32_t energy = fight ? fight->GetAttribute(GeFightData::kEng) : 0;
  const int32_t physical = fight ? fight->GetAttribute(GeFightData::kPhy) : 0;
  if (recipe.iReq_eng_count > 0) {
    ShowCost(0, recipe.iReq_eng_count, energy, m_engTitle);
    if (recipe.iReq_phy_count > 0) ShowCost(1, recipe.iReq_phy_count, physical, m_phyTitle);
  } else if (recipe.iReq_phy_count > 0) {
    ShowCost(0, recipe.iReq_phy_count, physical, m_phyTitle);
  }
  MvShow(m_targetPlane, true);
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  for (int k = 0; k < tagCRAFT_RECIPE_RES::kMaterials; ++k) {
    const CRAFT_MATERIAL_RES& m = recipe.materials[k];
    const taggoods_info* row = goods ? goods->FindRow(m.iItem_id) : nullptr;
    // The first material id without a goods row ends the list, so entries behind a gap are not
    // shown. The same happens at once when the goods table is missing.
    if (!row) break;
    ShowMaterial(k, m, goods->GetGoodsName(m.iItem_id), goods->GetBasicText(*row, kGoodsIconAt));
  }
  if (fit) FitArea();
}

void ZQStoneComposeMaterialView::FitArea() {
  GeWindow* area = GetArea();
  if (!area) return;
  float right = 0.0f, bottom = 0.0f;
  for (const Plane& p : m_planes) {
    GeWindow* plane = GeWindow::Resolve(p.plane);
    // Only visible planes count, so the area shrinks when a recipe has fewer materials. Two planes
    // of 100 by 40 at y 0 and y 40 give right 100 and bottom 80, which becomes the new size.
    if (!plane || !plane->IsVisible(false)) continue;
    const GeRect r = plane->GetRect();
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  area->SetSize(GeSize{right, bottom});
  // The range is updated after SetSize, so that it is worked out for the new size.
  if (auto* box = dynamic_cast<GeUIBox*>(area)) box->UpdateRange();
  area->RecalcLayout();
}

// Materials are packed from the front: the first entry without an id or a number ends them. Each
// counted entry therefore needs at least 1, which GetMaxComposeCount relies on when it divides.
int32_t ZQStoneComposeMaterialView::MaterialCount(const tagCRAFT_RECIPE_RES& recipe) {
  int32_t n = 0;
  while (n < tagCRAFT_RECIPE_RES::kMaterials && recipe.materials[n].iItem_id > 0 && recipe.materials[n].iItem_num >= 1)
    ++n;
  return n;
}

// Answers how often the recipe can be made in the given mode. It is 0 without player data, recipe
// or bag, and also for a recipe that lists no materials, whatever its costs allow.
int32_t ZQStoneComposeMaterialView::GetMaxComposeCount(const GeFightData* fight, const tagCRAFT_RECIPE_RES* recipe,
                                                       int32_t mode) const {
  if (!fight || !recipe || !m_bag) return 0;
  const int32_t limit = MvCostLimit(*fight, *recipe);
  // CountItem's filters: 1 bound only, 2 unbound only, else all.
  const int32_t filter = mode == kStoneComposeBound ? 1 : mode == kStoneComposeUnbound ? 2 : 0;
  const int32_t materials = MaterialCount(*recipe);
  // Every material counted in one walk over the bag, from the same item fields CountItem's facts
  // hold (table id, count, bound).
  int64_t counted[tagCRAFT_RECIPE_RES::kMaterials] = {};
  for (int32_t slot = 0; materials > 0 && slot < GeBagInfoData::kSlotCount; ++slot) {
    const ZQItem* item = m_bag->GetItemAt(slot);
    if (!item) continue;
    const bool bound = item->IsBound();
    if ((filter == 1 && !bound) || (filter == 2 && bound)) continue;
    const int32_t tableId = item->GetTableId();
    for (int32_t i = 0; i < materials; ++i)
      if (tableId == recipe->materials[i].iItem_id) counted[i] += item->GetCount();
  }
  int32_t best = 0;
  for (int32_t i = 0; i < materials; ++i) {
    const CRAFT_MATERIAL_RES& m = recipe->materials[i];
    // The sum is kept in 64 bits and capped here, so many large stacks cannot wrap to a negative
    // number.
    const int32_t held = int32_t(std::min<int64_t>(counted[i], INT32_MAX));
    if (held < m.iItem_num) return 0;
    int32_t v = held / m.iItem_num;
    // A limit of -1 means no cost and is left out; a limit of 0 brings the result to 0. Holding 7
    // at 2 each gives 3 and 9 at 4 each gives 2, so with a limit of 5 the answer is 2.
    if (limit >= 0 && limit < v) v = limit;
    if (i == 0 || v < best) best = v;
  }
  return best;
}

// Takes stacks in slot order until the need is met, and only as much of the last one as is
// missing: for a need of 5, stacks of 2 and 4 give 2 and 3. On false, the stacks found so far stay
// in out, and the mixed mode of CollectMaterialStacks builds on them.
bool ZQStoneComposeMaterialView::CollectSingle(const CRAFT_MATERIAL_RES& material, bool bound,
                                               std::vector<CRAFT_MATS>& out) const {
  if (!m_bag || material.iItem_num < 1) return false;
  int32_t need = material.iItem_num;
  for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
    const ZQItem* item = m_bag->GetItemAt(slot);
    if (!item || !item->IsKindOf(AxLocalGoods::ms_RTTI) || item->GetTableId() != material.iItem_id) continue;
    if (item->IsBound() != bound) continue;
    int32_t kind = 0;
    uint16_t position = 0;
    // The request names a stack by bag kind and position, not by the flat slot, so an item whose
    // slot cannot be converted is passed over.
    if (!GeBagInfoData::FromSlot(item->GetSlot(), kind, position)) continue;
    const int32_t count = item->GetCount();
    if (count <= 0) continue;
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
  // Mixed mode spends bound stacks first and touches unbound ones only for the rest. The partial
  // bound picks are kept even when they do not cover the need.
  const bool boundCovers = CollectSingle(material, true, bound);
  out.insert(out.end(), bound.begin(), bound.end());
  if (boundCovers) return true;
  int64_t sum = 0;
  for (const CRAFT_MATS& m : bound) sum += m.item_num;
  // The answer is ignored because this call collects for the whole need; the loop below cuts that
  // down to what is missing. For a need of 10 with bound 4 and unbound 3 and 8, it collects 3 and
  // 7, and the loop keeps 3 and then 3 of the 7.
  CollectSingle(material, false, unbound);
  for (CRAFT_MATS m : unbound) {
    const int64_t missing = material.iItem_num - sum;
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

// The checks run in a fixed order and the first that fails is the answer, so a lack of energy is
// reported before a lack of materials. req is written only once all of them have passed; on any
// other answer it keeps its old content.
int32_t ZQStoneComposeMaterialView::BuildCraftRequest(const GeFightData* fight, CRAFT_REQ& req,
                                                      const tagCRAFT_RECIPE_RES* recipe, int32_t mode) const {
  if (!recipe || !fight) return kStoneComposeNoData;
  if (recipe->iReq_eng_count > 0 && fight->GetAttribute(GeFightData::kEng) < recipe->iReq_eng_count)
    return kStoneComposeEnergyShort;
  if (recipe->iReq_phy_count > 0 && fight->GetAttribute(GeFightData::kPhy) < recipe->iReq_phy_count)
    return kStoneComposePhysicalShort;
  std::vector<CRAFT_MATS> stacks;
  const int32_t materials = MaterialCount(*recipe);
  for (int32_t i = 0; i < materials; ++i) {
    const size_t before = stacks.size();
    if (!CollectMaterialStacks(recipe->materials[i], mode, stacks) || stacks.size() == before)
      return kStoneComposeMaterialShort;
  }
  // A recipe without materials makes no request.
  if (stacks.empty()) return kStoneComposeMaterialShort;
  // mats_arr is filled by index below, so the number of stacks must be limited before the copy.
  if (stacks.size() > static_cast<size_t>(kMaxStacks)) return kStoneComposeTooManyStacks;
  // Zeroing the whole request leaves no old bytes in the entries beyond mats_num.
  std::memset(&req, 0, sizeof req);
  for (size_t i = 0; i < stacks.size(); ++i) req.mats_arr[i] = stacks[i];
  req.mats_num = static_cast<int32_t>(stacks.size());
  req.recipe_id = recipe->iRecipe_id;
  req.npc_rid = 0;
  return kStoneComposeBuilt;
}

// False means that nothing was marked: a position that gives no slot, an empty slot, or an item
// the bag's index does not know.
bool ZQStoneComposeLockList::Lock(GeInfoDataBase& bag, int32_t bagType, int32_t position) {
  const int32_t slot = GeBagInfoData::ToSlot(bagType, position);
  if (slot < 0 || position < 0) return false;
  const ZQItem* item = bag.GetItemAt(slot);
  if (!item) return false;
  GeInfoDataBase::IndexEntry* entry = bag.FindEntryByItemId(item->GetId());
  if (!entry) return false;
  // The former mark is saved before it is overwritten, so UnlockAll can restore it.
  m_items.push_back(Locked{item->GetId(), entry->mark});
  entry->mark = 1;
  bag.NotifyObservers(item->GetId());
  return true;
}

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
  // Without a bag the list is only forgotten and no mark is restored.
  m_items.clear();
}

void ZQStoneComposeRecipeList::Build(const CraftRecipeTable* table, int32_t skillId, int32_t key) {
  m_entries.clear();
  if (!table) return;
  const CraftRecipeTable::RecipeList* recipes = table->GetSkillRecipes(skillId);
  if (!recipes) return;
  // A key of 0 takes all recipes of the skill, any other only the recipe with that id. Entries
  // hold pointers to the table's recipes, so the table must outlive them. Their count stays 0
  // until Rebuild.
  for (const tagCRAFT_RECIPE_RES* recipe : *recipes)
    if (recipe && (key == 0 || recipe->iRecipe_id == key)) m_entries.push_back(ZQStoneComposeEntry{recipe, 0, ITVNodeStoneCompose()});
}

void ZQStoneComposeGroups::Rebuild(std::vector<ZQStoneComposeEntry>& list, const ZQStoneComposeMaterialView& view,
                                   const GeFightData* fight, bool validOnly, const std::string& classFilter,
                                   SkillKnown known) {
  // Without player data the previous groups stay as they are.
  if (!fight) return;
  m_groups.clear();
  for (ZQStoneComposeEntry& entry : list) {
    // The count is written into the caller's list, also for entries the filters then leave out.
    // The groups receive copies, so later changes to the list do not reach them.
    entry.count = view.GetMaxComposeCount(fight, entry.recipe, kStoneComposeMixed);
    if (validOnly && entry.count <= 0) continue;
    const std::string className = entry.recipe->firstType.Get();
    if (!classFilter.empty() && !MvSameClassIgnoringCase(className, classFilter)) continue;
    ZQStoneComposeGroup* group = nullptr;
    // Groups are matched by the exact class name, while the filter above ignores case.
    for (ZQStoneComposeGroup& g : m_groups)
      if (g.className == className) group = &g;
    if (!group) {
      // Asked only when a class would open a new group; later recipes of that class join it
      // without a question. A null callback therefore leaves the groups empty.
      if (!known || !known(entry.recipe->iSkill_id)) continue;
      m_groups.push_back(ZQStoneComposeGroup{entry.recipe->iSkill_id, className, {}, ITVNodeStoneCompose()});
      // The pointer holds only until the next push_back on m_groups, so it is looked up anew for
      // each entry.
      group = &m_groups.back();
    }
    group->recipes.push_back(entry);
  }
}

// Rebuild gives every group a fresh node, so the expanded state must be saved before it and
// restored after it. Only the classes present now are remembered; one that is filtered out at this
// moment comes back collapsed.
void ZQStoneComposeGroups::SaveExpanded() {
  m_expanded.clear();
  for (const ZQStoneComposeGroup& g : m_groups) m_expanded[g.className] = g.node.expanded ? 1 : 0;
}

void ZQStoneComposeGroups::RestoreExpanded() {
  for (ZQStoneComposeGroup& g : m_groups) {
    const auto it = m_expanded.find(g.className);
    g.node.expanded = it != m_expanded.end() && it->second == 1;
  }
}

// Finds the recipe to go to when id leaves the list: the next one, across group borders, or else
// the one before. With groups 11, 12 and 13, 14, id 12 gives 13 and id 14 gives 13. It must be
// asked while id is still in the groups; an unknown or sole id gives 0.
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
  // A count of 3 adds "(3)" to the name; at 0 the name stands alone.
  if (entry.count > 0) caption += "(" + std::to_string(entry.count) + ")";
  return caption;
}
