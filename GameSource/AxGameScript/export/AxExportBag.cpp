/*
 * Answers script questions about the player's bag, worn equipment, store and item tables, and
 * turns script actions into item requests. The bag is one row of numbered slots, and the scans
 * walk a part of it, so the slot range a function passes decides what it counts. Table queries
 * find their table on each call and give a neutral value when it or the row is missing. Taking off
 * and putting on work out a target slot first and then ask for the move. Display items are created
 * in the item manager, and scripts get only their handles.
 */
#include "GameSource/AxGameScript/export/AxExportBag.h"

#include <cstring>

#include "GameSource/AxGameScript/export/AxExportItem.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/AxGameScript/export/AxExportRelation.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using item_tables::GoodsBasicI32;

constexpr int32_t kBagFirst = GeBagInfoData::kGoodsFirst;  // 20: past the worn slots
constexpr int32_t kBagEnd = GeBagInfoData::kSlotCount;     // 169
constexpr int32_t kWornEnd = GeBagInfoData::kWornCount;    // 20
// The end is exclusive, so materials fill slots 116 to 155. They lie inside kBagFirst to kBagEnd,
// so a scan of that whole range includes them, as it does the mounts and the slots from 166.
constexpr int32_t kMaterialsFirst = 116, kMaterialsEnd = 156;
// Six slots, 156 to 161.
constexpr int32_t kMountFirst = 156, kMountEnd = 162;
// The goods' part number is added to this to get the target slot.
constexpr int32_t kSoulGemFirst = 166;
constexpr int32_t kAccountStoreSlots = 32;
// A single slot among the worn ones, scanned as the range 17 to 18 with an exclusive end.
constexpr int32_t kSoulGemEquipSlot = 17;
constexpr int32_t kRoseOpType = 11;
constexpr int32_t kChatSystemChannel = 19;
// Codes passed to the item manager with a created, cloned or removed item.
constexpr int32_t kAddDisplayItem = 50, kAddDisplayGoods = 49, kAddClone = 58, kRemoveDestroyed = 63;
// "您的背包已满！", "坐骑不可邮寄"
constexpr const char* kBagFullText = "\xC4\xFA\xB5\xC4\xB1\xB3\xB0\xFC\xD2\xD1\xC2\xFA\xA3\xA1";
// Escaped GBK bytes keep the text independent of the encoding the source file is saved in.
constexpr const char* kNoMountMailText = "\xD7\xF8\xC6\xEF\xB2\xBB\xBF\xC9\xD3\xCA\xBC\xC4";

// The player's bag while the item manager exists; null outside the world.
const GeBagInfoData* Bag() {
  if (!GetItemManager()) return nullptr;
  // Container data of another class, or none for the player, comes out as null as well.
  return dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
}

// Calls f(slot, item) for every item in [first, end).
template <class F>
void ForEachItem(int32_t first, int32_t end, F&& f) {
  // The scan has no early exit: f runs for every filled slot in rising order. A caller that wants
  // the first match must keep its own flag.
  const GeBagInfoData* bag = Bag();
  if (!bag) return;
  for (int32_t slot = first; slot < end; ++slot)
    if (const ZQItem* item = bag->GetItemAt(slot)) f(slot, *item);
}

// Gives 0 for an item of another class, so the result does not tell a missing value from a stored
// 0.
int32_t GoodsRowField(const ZQItem& item, uint32_t at) {
  const AxLocalGoods* goods = ZQItemCast<AxLocalGoods>(&item);
  return goods ? GoodsBasicI32(goods->GetGoodsEntry(), at) : 0;
}

bool IsRose(const ZQItem& item) {
  // The kind test has to come first, because the cast result is used without a null test. The row
  // test keeps an item without a table row from counting.
  return item.IsGoods() && ZQItemCast<AxLocalGoods>(&item)->GetGoodsEntry() &&
         GoodsRowField(item, kGoodsOpTypeFlagAt) == kRoseOpType;
}

std::vector<client_id_type> IdsIn(int32_t first, int32_t end) {
  std::vector<client_id_type> ids;
  ForEachItem(first, end, [&](int32_t, const ZQItem& item) { ids.push_back(item.GetHandle()); });
  return ids;
}

// Compares table ids only and does not ask whether the item is goods or equipment. The slot range
// has to make that distinction.
bool AnyOfTypeIn(int32_t first, int32_t end, int32_t typeId) {
  bool found = false;
  ForEachItem(first, end, [&](int32_t, const ZQItem& item) { found = found || item.GetTableId() == typeId; });
  return found;
}

const taggoods_info* GoodsRowOf(int32_t typeId) { return item_tables::FindGoodsEntry(typeId); }

std::string GoodsTextOf(int32_t typeId, uint32_t at) {
  const taggoods_info* row = GoodsRowOf(typeId);
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  // The text is copied into a string of its own. A missing row or table gives an empty one.
  return row && table ? std::string(table->GetBasicText(*row, at)) : std::string();
}

const EquipSetInfo* SuitOf(int32_t suitId) {
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  return sets ? sets->FindSet(suitId) : nullptr;
}

// Field n (from 0) of the table 196 row of a key.
int32_t SetElementField(int32_t key, int n) {
  const AxDataSetElementMaterial* table = FindStoredTable<AxDataSetElementMaterial>();
  const auto* row = table ? table->FindRow(key) : nullptr;
  // Fields are four bytes wide, so field 2 is read at byte 8.
  return row ? item_tables::RecordI32(row, uint32_t(4 * n)) : 0;
}

template <class Table, class R>
std::vector<R> ConditionsOf() {
  const Table* table = FindStoredTable<Table>();
  // The whole list is returned as a copy, or an empty one without the table.
  return table ? table->GetConditions() : std::vector<R>();
}

template <class Table>
std::vector<AxTotalEnhanceAttr> UpgradeAttrOf(int32_t id, int32_t level) {
  const Table* table = FindStoredTable<Table>();
  // With a row the result has twelve entries, none filtered out; without one it is empty. The
  // length therefore tells whether the id and level exist.
  const tagTOTAL_UPGRADE_ATTR* row = table ? table->Find(id, level) : nullptr;
  std::vector<AxTotalEnhanceAttr> out;
  if (row)
    for (int i = 0; i < 12; ++i) out.push_back(row->Attribute(i));
  return out;
}

// Takes the item into the first empty goods slot.
bool StripToBag(client_id_type id) {
  const int32_t slot = AxGetGoodsBagFirstEmptySlotId();
  if (slot < 0) {
    // The slot search also gives -1 when there is no bag at all, so the full-bag line is shown
    // only when a bag exists.
    if (Bag()) ZQUIManager::AddChatText(kBagFullText, kChatSystemChannel);
    return false;
  }
  if (!AxFindItem(id)) return false;
  // The request counts as successful only when it returns 0.
  return AxRequestMoveItem(id, slot, 0, 0) == 0;
}

bool LuaTrue(const char* function) {
  bool result = false;
  // A function that cannot be called counts as false, the same as one that returns false.
  return GeLuaCall(function).Invoke(&GeLuaReadBool, &result) && result;
}

}  // namespace

// ---- bag and equipment scans

int32_t AxGetItemCount(int32_t typeId, int32_t filter) {
  const GeBagInfoData* bag = Bag();
  return bag ? bag->CountItem(typeId, filter) : 0;
}

// Counts stacks, not pieces: stacks of 20, 20 and 5 give 3 here and 45 from AxGetItemNumByTypeId.
int32_t AxGetItemCountByTypeId(int32_t typeId) {
  int32_t stacks = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (item.IsGoods() && item.GetTableId() == typeId) ++stacks;
  });
  return stacks;
}

int32_t AxGetItemNumByTypeId(int32_t typeId) {
  int32_t pieces = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (item.IsGoods() && item.GetTableId() == typeId) pieces += item.GetCount();
  });
  return pieces;
}

int32_t AxGetEquipCountByTypeId(int32_t typeId) {
  int32_t count = 0;
  // Starts at slot 0, so worn equipment counts too, unlike in the goods scans, which start behind
  // the worn slots.
  ForEachItem(0, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (item.IsEquip() && item.GetTableId() == typeId) ++count;
  });
  return count;
}

int32_t AxGetEquipNumByTypeId(int32_t typeId) {
  int32_t pieces = 0;
  ForEachItem(0, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (item.IsEquip() && item.GetTableId() == typeId) pieces += item.GetCount();
  });
  return pieces;
}

int32_t AxGetChatItemCount(int32_t kind) {
  int32_t pieces = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    // Goods whose field reads 0 are counted when kind is 0.
    if (item.IsGoods() && GoodsRowField(item, kGoodsChatKindAt) == kind) pieces += item.GetCount();
  });
  return pieces;
}

int32_t AxGetChatItemCountByParam1(int32_t kind, int32_t param) {
  int32_t pieces = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (item.IsGoods() && GoodsRowField(item, kGoodsChatKindAt) == kind &&
        GoodsRowField(item, kGoodsChatParamAt) == param)
      pieces += item.GetCount();
  });
  return pieces;
}

int32_t AxGetSpecialGoodsNum(int32_t kind) {
  const GeBagInfoData* bag = Bag();
  return bag ? bag->CountGoodsOfUseKind(kind) : 0;
}

int32_t AxGetRoseItemNum() {
  int32_t pieces = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    if (IsRose(item)) pieces += item.GetCount();
  });
  return pieces;
}

int32_t AxResGetRoseTypeId() {
  int32_t type = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    // The test for 0 keeps the type of the first rose in slot order; later ones do not replace it.
    if (type == 0 && IsRose(item)) type = item.GetTableId();
  });
  return type;
}

int32_t AxGetItemCountInBag(client_id_type id) {
  int32_t count = 0;
  bool found = false;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& item) {
    // The comma joins both assignments under the one condition, so the count is taken from the
    // first match only. Id 0 matches nothing, and worn items are outside the scanned range and
    // give 0.
    if (!found && id != 0 && item.GetHandle() == id) found = true, count = item.GetCount();
  });
  return count;
}

bool AxRoleWithEquip(int32_t typeId) { return AnyOfTypeIn(0, kWornEnd, typeId); }
bool AxRoleWithSKGM(int32_t typeId) { return AnyOfTypeIn(kSoulGemEquipSlot, kSoulGemEquipSlot + 1, typeId); }
bool AxRoleWithMount(int32_t typeId) { return AnyOfTypeIn(kMountFirst, kMountEnd, typeId); }

client_id_type GetClientIdByBagPos(int32_t slot) {
  const GeBagInfoData* bag = Bag();
  // Scripts may pass any number, so the slot is checked before the bag is read.
  const ZQItem* item = bag && bag->IsValidSlot(slot) ? bag->GetItemAt(slot) : nullptr;
  return item ? item->GetHandle() : 0;
}

client_id_type AxGetEquipIdByIndex(int32_t slot) { return GetClientIdByBagPos(slot); }

std::vector<client_id_type> GetAllBodyEquips() { return IdsIn(0, kWornEnd); }
// Runs from the goods through the materials, slots 20 to 155, and stops before the mounts.
std::vector<client_id_type> GetAllBagGoods() { return IdsIn(kBagFirst, kMaterialsEnd); }
std::vector<client_id_type> GetMatBagGoods() { return IdsIn(kMaterialsFirst, kMaterialsEnd); }

std::vector<int> GetEquipmentEndureInfos() {
  const GeBagInfoData* bag = Bag();
  std::vector<int> values;
  if (!bag) return values;
  // Each worn slot adds exactly two values, the template's maximum and then the item's own, also
  // when it is empty. Slot 3 is therefore at positions 6 and 7, and the full list has 40 values.
  // Skipping empty slots would shift all that follow.
  for (int32_t slot = 0; slot < kWornEnd; ++slot) {
    const GeEquipData* equip = ZQItemCast<GeEquipData>(bag->GetItemAt(slot));
    const tagiteminfo_test* row = equip ? equip->GetTemplate() : nullptr;
    values.push_back(row ? row->maxDurability : 0);
    values.push_back(equip ? equip->GetEndure() : 0);
  }
  return values;
}

int32_t AxGetItemSellableCount(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  if (!item) return 0;
  // Equipment stands for itself alone: a bound piece gives 0, an unbound one its own count.
  if (item->IsEquip()) return item->IsBound() ? 0 : item->GetCount();
  if (!item->IsGoods()) return 0;
  int32_t pieces = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t, const ZQItem& other) {
    // Goods are summed over all unbound stacks of the same type, even if the item asked about is
    // bound. With that one holding 5, and unbound stacks of 10 and 3, the result is 13.
    if (other.IsGoods() && !other.IsBound() && other.GetTableId() == item->GetTableId()) pieces += other.GetCount();
  });
  return pieces;
}

int32_t AxGetGemsAttrModifyValueByType(int32_t attributeType) {
  const ZQItemManager* items = GetItemManager();
  int32_t sum = 0;
  for (client_id_type id : GetAllBodyEquips()) {
    const AxLocalEquip* equip = items ? ZQItemCast<AxLocalEquip>(items->Find(id)) : nullptr;
    if (!equip || !FindStoredTable<AxDataEnhanceEnchase>()) return 0;
    const std::vector<int32_t>& gems = equip->GetGemIds();
    // Both limits are needed: the gem list can be longer or shorter than the number of valid
    // holes.
    for (int32_t hole = 0; hole < equip->GetValidHole() && size_t(hole) < gems.size(); ++hole) {
      const AxEnchaseEntry* entry = item_tables::FindEnchase(gems[size_t(hole)]);
      // A hole whose gem id has no table row adds nothing.
      if (!entry || !entry->row) continue;
      for (int first : {item_tables::kEnchaseBonus1, item_tables::kEnchaseBonus2}) {
        // A bonus is three fields in a row: attribute type, a mode that must be 1, and the value.
        // A gem with 11, 1, 30 and 11, 1, 5 adds 35 for type 11, since both bonuses are tested.
        const int32_t* f = entry->row->field + first;
        if (f[0] == attributeType && f[1] == 1) sum += f[2];
      }
    }
  }
  return sum;
}

int32_t AxGetGemsAttrModifyValueSum() {
  int32_t sum = 0;
  // Adds up the five types 11 to 15, with a new scan of the worn equipment for each.
  for (int32_t type = 11; type <= 15; ++type) sum += AxGetGemsAttrModifyValueByType(type);
  return sum;
}

std::vector<AxEquipOneAttr> GetEquipExtraAttributes(client_id_type id) {
  std::vector<AxEquipOneAttr> out;
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(AxFindItem(id));
  const AxDataEquipParam* params = FindStoredTable<AxDataEquipParam>();
  if (!equip || !params) return out;
  // Kept in 64 bits so that the multiplication below cannot overflow. The attribute level is
  // lowered by one, so level 0 becomes -1 and shuts out every attribute of the item.
  const int64_t effective = equip->GetEffectiveAttributeLevel(), attrLevel = int64_t(equip->GetAttributeLevel()) - 1;
  for (int32_t attributeId : equip->GetAttributeIds()) {
    const auto* row = params->FindRow(attributeId);
    if (!row) continue;
    const int32_t type = item_tables::RecordI32(row, item_tables::kParamTypeAt);
    if (type < 2 || type > 36 || effective < 0 || attrLevel < 0) continue;
    // The table holds ten-thousandths and the division drops the fraction. Effective level 4 with
    // growth 20000 and base 50000 gives (5 x 20000 + 50000) / 10000 = 15.
    const int64_t value = ((effective + 1) * item_tables::RecordI32(row, item_tables::kParamGrowthAt) +
                           item_tables::RecordI32(row, item_tables::kParamBaseAt)) /
                          10000;
    if (value < 0) continue;
    std::string text;
    // The name comes from the script side. If that call fails, the attribute is left out of the
    // list and does not appear without a name.
    if (GeLuaCall("AxGetSecondLevelAddAttrAffixName").Invoke(&GeLuaReadText, &text, type))
      out.push_back({text, int32_t(value)});
  }
  return out;
}

void AxUpdateGoodsPanelTab() {
  if (ZQUIPanelGoods* panel = ZQUIPanelGoods::Get()) panel->UpdateTab();
}

AxIdType FindItemIdByTypeId(int32_t typeId, bool equipment) {
  GeBagInfoData* bag = const_cast<GeBagInfoData*>(Bag());
  // The search needs the bag as non-const, while Bag() hands it out as const. It finds a window
  // and not an item, so the id returned below is that of the goods the window is showing.
  GeWindow* window = bag ? bag->FindObserverWindow(typeId, equipment) : nullptr;
  const GeContainer* container = dynamic_cast<const GeContainer*>(window);
  return container ? AxIdType::FromValue(container->GetGoodsId()) : AxIdType();
}

AxIdType GetDraggingGood() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A dragged handle of 0 means that nothing is being dragged, and it also covers a missing UI
  // module. The lookup below can therefore use ui without another test.
  const uint32_t dragged = ui ? ui->GetDraggedGoods() : 0;
  const GeGoodsButton* button = dragged ? dynamic_cast<const GeGoodsButton*>(ui->GetWindow(dragged)) : nullptr;
  return button ? AxIdType::FromValue(button->GetGoodsId()) : AxIdType();
}

AxIdType GetContainerGoodId(uint32_t window) {
  const GeContainer* container = window ? dynamic_cast<const GeContainer*>(GetUIWindowByHandle(window)) : nullptr;
  return container ? AxIdType::FromValue(container->GetGoodsId()) : AxIdType();
}

int32_t AxLickupGem(const std::vector<client_id_type>& gems, const std::vector<int>& slots, int32_t value,
                    client_id_type target, int32_t targetSlot) {
  // The request refuses bad lists (-2), non-gems (-1) and reports a failed send (-2).
  return RequestGemSwallow(gems, std::vector<int32_t>(slots.begin(), slots.end()), value, target, targetSlot);
}

void SetNetReceiverCapacity(uint32_t count) {
  if (NetSystem* net = GetNetSystem()) net->SetReceiverCapacity(count);
}

int32_t AxGetStoreSize(int32_t type) {
  const AxStoreInfoData* store = GetStorePanelStoreData();
  if (!store) return 0;
  if (type == 0) return store->GetOpenedCount();
  // The account store has a fixed size, while the type 0 store counts only its opened slots. Other
  // types give 0.
  return type == 1 ? kAccountStoreSlots : 0;
}

client_id_type AxGetStoreItem(int32_t type, uint32_t slot) {
  const AxStoreInfoData* store = GetStorePanelStoreData();
  if (!store) return 0;
  const ZQItem* item = nullptr;
  // The slot is unsigned, so one upper test per store is enough. Account slots lie behind the
  // others in the same array: slot 3 of type 1 is read at kExtensionFirst + 3. The range is
  // checked before that is added, so neither store can reach past its own part.
  if (type == 0 && slot < uint32_t(AxStoreInfoData::kExtensionFirst))
    item = store->GetSlot(int32_t(slot));
  else if (type == 1 && slot < uint32_t(kAccountStoreSlots))
    item = store->GetSlot(AxStoreInfoData::kExtensionFirst + int32_t(slot));
  return item ? item->GetHandle() : 0;
}

// ---- item tables by type id

const char* AxGetGoodsName(int32_t typeId) {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  return table ? table->GetGoodsName(typeId) : nullptr;
}
int32_t AxGetGoodsBoxId(int32_t typeId) { return GoodsBasicI32(GoodsRowOf(typeId), kGoodsBoxIdAt); }
int32_t AxGetGoodsBindMode(int32_t typeId) {
  const taggoods_info* row = GoodsRowOf(typeId);
  // A missing row gives -1, which keeps it apart from a stored mode of 0.
  return row ? GoodsBasicI32(row, kGoodsBindModeAt) : -1;
}
std::string AxGetItemEffectNifName(int32_t typeId) { return GoodsTextOf(typeId, kGoodsEffectNifAt); }
std::string GetSuitName(int32_t suitId) {
  const EquipSetInfo* suit = SuitOf(suitId);
  return suit && suit->name ? std::string(suit->name) : std::string();
}
int32_t GetSuitMaxElements(int32_t suitId) {
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  const tagequipment_set* row = sets ? sets->FindRecord(suitId) : nullptr;
  return row ? row->elementCount : 0;
}
std::vector<AxSuitAttr> GetSuitAttr(int32_t suitId) {
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  const tagequipment_set* row = sets ? sets->FindRecord(suitId) : nullptr;
  std::vector<AxSuitAttr> out;
  // The twelve numbers form four groups of three: group 2 takes positions 6, 7 and 8. All four are
  // returned, also those that hold zeros.
  if (row)
    for (int i = 0; i < 4; ++i) out.push_back({row->bonuses[3 * i], row->bonuses[3 * i + 1], row->bonuses[3 * i + 2]});
  return out;
}
AxEquipEnhanceLevelHoles GetEquipEnhanceLevelHoles(int32_t enhanceLevel) {
  const AxEquipEnhanceLevelHoleCountTable* table = FindStoredTable<AxEquipEnhanceLevelHoleCountTable>();
  const auto* row = table ? table->FindRow(enhanceLevel) : nullptr;
  if (!row) return {};
  // Byte offsets 4 and 8 are the second and third 32-bit fields of the row.
  return {item_tables::RecordI32(row, 4), item_tables::RecordI32(row, 8)};
}
int32_t AxGetHighLevelEquipQuality(int32_t a, int32_t b, int32_t level) {
  const AxHighLevelEquipQualityTable* table = FindStoredTable<AxHighLevelEquipQualityTable>();
  return table ? table->Find(a, b, level) : 0;
}
int32_t AxGetLowLevelEquipQuality(int32_t a, int32_t b) {
  const AxLowLevelEquipQualityTable* table = FindStoredTable<AxLowLevelEquipQualityTable>();
  return table ? table->Find(a, b) : 0;
}
// These six getters read fields 1 to 6 of one row in order: reset material and its number, fix
// material and its number, money type and amount. A missing row gives 0 for each.
int32_t AxGetSetElementResetMaterialTypeId(int32_t key) { return SetElementField(key, 1); }
int32_t AxGetSetElementResetMateriaNum(int32_t key) { return SetElementField(key, 2); }
int32_t AxGetSetElementFixMaterialTypeId(int32_t key) { return SetElementField(key, 3); }
int32_t AxGetSetElementFixMateriaNum(int32_t key) { return SetElementField(key, 4); }
int32_t AxGetSetElementMoneyType(int32_t key) { return SetElementField(key, 5); }
int32_t AxGetSetElementMoneyNum(int32_t key) { return SetElementField(key, 6); }
int32_t AxGetGoldGemTypeId() {
  const AxGoldGemTable* table = FindStoredTable<AxGoldGemTable>();
  return table ? table->GetTypeId() : 0;
}
int32_t AxGetGoldGemPrice() {
  const AxGoldGemTable* table = FindStoredTable<AxGoldGemTable>();
  return table ? table->GetPrice() : 0;
}
int32_t AxgetGemAttrValueByLevel(int32_t group, int32_t level, int32_t materialGroup) {
  const AxDataEnhanceEnchase* table = FindStoredTable<AxDataEnhanceEnchase>();
  if (!table) return 0;
  // Walks through the whole index, because the search is by field values and not by the index key.
  // The first entry that matches all three values wins, and what is returned is the value field of
  // its first bonus.
  for (const auto& [key, entry] : table->GetIndex().GetMap()) {
    const int32_t* f = entry.row->field;
    if (f[item_tables::kEnchaseGroup] == group && f[item_tables::kEnchaseLevel] == level && f[4] == materialGroup)
      return f[item_tables::kEnchaseBonus1 + 2];
  }
  return 0;
}
std::vector<AxTotalEnhanceUpgradeCondition> GetTotalEnhanceUpgradeConditions() {
  return ConditionsOf<AxTotalEnhanceUpgradeConditionTable, AxTotalEnhanceUpgradeCondition>();
}
std::vector<AxTotalColorUpgradeCondition> GetTotalColorUpgradeConditions() {
  return ConditionsOf<AxTotalColorUpgradeConditionTable, AxTotalColorUpgradeCondition>();
}
std::vector<AxTotalGemUpgradeCondition> GetTotalGemUpgradeConditions() {
  return ConditionsOf<AxTotalGemUpgradeConditionTable, AxTotalGemUpgradeCondition>();
}
std::vector<AxTotalQualityUpgradeCondition> GetTotalQualityUpgradeConditions() {
  return ConditionsOf<AxTotalQualityUpgradeConditionTable, AxTotalQualityUpgradeCondition>();
}
std::vector<AxTotalEnhanceAttr> GetTotalEnhanceUpgradeAttr(int32_t id, int32_t level) {
  return UpgradeAttrOf<AxTotalEnhanceUpgradeAttrTable>(id, level);
}
std::vector<AxTotalEnhanceAttr> GetTotalColorUpgradeAttr(int32_t id, int32_t level) {
  return UpgradeAttrOf<AxTotalColorUpgradeAttrTable>(id, level);
}
std::vector<AxTotalEnhanceAttr> GetTotalGemUpgradeAttr(int32_t id, int32_t level) {
  return UpgradeAttrOf<AxTotalGemUpgradeAttrTable>(id, level);
}
std::vector<AxTotalEnhanceAttr> GetTotalQualityUpgradeAttr(int32_t id, int32_t level) {
  return UpgradeAttrOf<AxTotalQualityUpgradeAttrTable>(id, level);
}

// ---- display items and item requests

client_id_type AxCreateItem(int32_t kind, int32_t tableId) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->CreateItemByKind(kind, tableId, kAddDisplayItem) : nullptr;
  // AxDestroyItemForScripts takes this handle to remove the item from the manager again.
  return item ? item->GetHandle() : 0;
}

client_id_type AxCreateGoods(int32_t typeId, bool bound) {
  ZQItemManager* items = GetItemManager();
  // Kind 0 means that no goods kind is known for the type, and nothing is created then.
  const int32_t kind = GoodsKindOfTable(typeId);
  ZQItem* item = items && kind != 0 ? items->CreateItemByKind(kind, typeId, kAddDisplayGoods) : nullptr;
  if (!item) return 0;
  if (bound) item->SetFlags(ZQItem::kFlagBound);
  return item->GetHandle();
}

client_id_type AxCloneGoodsForScripts(client_id_type id) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = AxFindItem(id);
  // The copy is an item with its own handle, so it can be destroyed without naming the original.
  const ZQItem* copy = item ? items->CloneItem(item, kAddClone) : nullptr;
  return copy ? copy->GetHandle() : 0;
}

void AxDestroyItemForScripts(client_id_type id) {
  if (ZQItemManager* items = GetItemManager()) items->RemoveItem(id, kRemoveDestroyed);
}

void AxRoseDonate(AxIdType target, int32_t count) {
  NetSystem* net = GetNetSystem();
  int32_t roseSlot = -1, roseType = 0;
  ForEachItem(kBagFirst, kBagEnd, [&](int32_t slot, const ZQItem& item) {
    // Keeps the first rose in slot order. Its slot and type are stored together, so both describe
    // the same stack.
    if (roseSlot < 0 && IsRose(item)) roseSlot = slot, roseType = item.GetTableId();
  });
  int32_t kind = 0;
  uint16_t index = 0;
  // The message names the place as a container kind and an index within it, so the flat slot has
  // to be split first. If that fails, nothing is sent.
  if (!net || roseSlot < 0 || !GeBagInfoData::FromSlot(roseSlot, kind, index)) return;
  uint8_t body[24] = {};
  PutLeU64(body, 0, target.ToValue());
  PutLeU32(body, 8, uint32_t(kind));
  // The 16-bit index is widened with its sign: 5 stays 5, and 0xFFFF becomes 0xFFFFFFFF.
  PutLeU32(body, 12, uint32_t(int32_t(int16_t(index))));
  // The count goes out as the script gave it; it is not compared with the pieces in the bag.
  PutLeU32(body, 16, uint32_t(count));
  PutLeU32(body, 20, uint32_t(roseType));
  net->SendMessage(SCENE_MSGID_ROSE_DONATE_REQ, body, int(sizeof body));
}

bool AxSendRoseTargetInfoReq(AxIdType target) {
  NetSystem* net = GetNetSystem();
  // Same size as the donation body, but only the target id is filled; the other 16 bytes stay
  // zero.
  uint8_t body[24] = {};
  PutLeU64(body, 0, target.ToValue());
  return net && net->SendMessage(SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_REQ, body, int(sizeof body));
}

// ---- bag slots and equipment moves

int32_t AxGetGoodsBagFirstEmptySlotId() {
  const GeBagInfoData* bag = Bag();
  return bag ? bag->FirstEmptySlot(GeBagInfoData::kGoods) : -1;
}

int32_t GetGoodsBagSize() {
  const GeBagInfoData* bag = Bag();
  int32_t open = 0, total = 0;
  if (bag) bag->GetSizes(GeBagInfoData::kGoods, open, total);
  // Only the opened slots are reported. Without a bag the value stays at its starting 0.
  return open;
}

int32_t GetMatsBagSize() {
  const GeBagInfoData* bag = Bag();
  int32_t open = 0, total = 0;
  if (bag) bag->GetSizes(GeBagInfoData::kMaterials, open, total);
  return open;
}

int32_t GetGoodsBagEmptySlots() {
  const GeBagInfoData* bag = Bag();
  // Opened slots minus filled ones: 60 opened and 45 filled leave 15.
  return bag ? GetGoodsBagSize() - bag->GetOccupiedCount(GeBagInfoData::kGoods) : 0;
}

// The three names share one path: the first empty goods slot is looked up, then the move is
// requested.
bool AxStripEquip(client_id_type id) { return StripToBag(id); }
bool AxStripSKGMGoods(client_id_type id) { return StripToBag(id); }
bool AxStripOffEquip(client_id_type id) { return StripToBag(id); }

bool AxWearSKGMGoods(client_id_type id) {
  const AxSKGMGoods* goods = ZQItemCast<AxSKGMGoods>(AxFindItem(id));
  if (!goods) return false;
  // Part 2 goes to slot 168. The request's answer is dropped, so the true below means only that
  // the item was of the right class and the move was asked for.
  AxRequestMoveItem(id, kSoulGemFirst + goods->GetPart(), 0, 0);
  return true;
}

bool AxWearEquip(client_id_type id) {
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(AxFindItem(id));
  if (!equip) return false;
  std::vector<int32_t> parts{equip->GetTemplate() ? equip->GetTemplate()->part : 0};
  // The part from the template can come back as two possible slots, such as for a piece that fits
  // in either of them. The list must keep at least one entry, since the next line reads the first.
  AxFixEquipPart(parts);
  int32_t chosen = parts[0];
  if (parts.size() == 2) {
    const GeBagInfoData* bag = Bag();
    if (!bag) return false;
    // The second slot is taken only when the first is filled and the second is free. With both
    // free or both filled the first one is used, so in the latter case it is the first slot's item
    // that is in the way.
    if (bag->GetItemAt(parts[0]) && !bag->GetItemAt(parts[1])) chosen = parts[1];
  }
  // A negative part is no slot, so no request is made for it.
  if (chosen < 0) return false;
  AxRequestMoveItem(id, chosen, 0, 0);
  return true;
}

namespace {
// The main layer's panel when its main form shows.
GeUIPanel* ShownPanel(GeUIPanel* panel) { return panel && panel->IsMainFormVisible() ? panel : nullptr; }
}  // namespace

void ZQRelationSystem::AxApplyDeal(AxIdType player) {
  // The cast also covers a missing panel: without a deal panel the call does nothing.
  if (auto* deal = dynamic_cast<AxUIPanelDeal*>(ZQUIPanelGoods::FindGamePanel(APGT_DEAL))) deal->ApplyDeal(player.ToValue());
}

// Both arguments are ignored; the deal panel gets the call without them.
void AxUseBubbleByDeal(int32_t, int32_t) {
  if (auto* deal = dynamic_cast<AxUIPanelDeal*>(ZQUIPanelGoods::FindGamePanel(APGT_DEAL))) deal->UseBubbleByDeal();
}

void AxHorseBreedPutStuff(client_id_type id, int32_t count, int32_t) {
  // An unknown item never reaches the panel. The third argument is ignored.
  if (!AxFindItem(id)) return;
  if (auto* breed = dynamic_cast<AxUIPanelHorseBreed*>(ZQUIManager::GetHorseBreedPanel())) breed->PutStuff(id, count);
}

void AxDealHorseItem(client_id_type id) {
  if (!AxFindItem(id)) return;
  // The targets are tried in a fixed order and the first that is showing takes the item: pitch
  // form, deal, breeding, mail, depot, then the script event. With both the deal and the depot
  // panel showing, the mount goes to the deal. Moving a block changes which one wins.
  if (LuaTrue("IsPitchFormVisble")) {
    GeLuaCall("AddItemPitch").Invoke(nullptr, nullptr, id, 0);
    return;
  }
  const ZQItem* item = AxFindItem(id);
  if (auto* deal = dynamic_cast<AxUIPanelDeal*>(ShownPanel(ZQUIManager::GetDealPanel()))) {
    // The deal panel is given the bag slot, while the breeding panel below is given the item id.
    deal->PutItem(item->GetSlot());
    return;
  }
  if (auto* breed = dynamic_cast<AxUIPanelHorseBreed*>(ShownPanel(ZQUIManager::GetHorseBreedPanel()))) {
    breed->PutMount(id);
    return;
  }
  // Mounts cannot be mailed, so an open mail form gets only a notice. The return also keeps the
  // mount from going to the depot behind it.
  if (LuaTrue("AxIsWriteAffixPanelShow")) {
    ZQUIManager::ShowScreenNotice(kNoMountMailText, 0);
    return;
  }
  if (auto* depot = dynamic_cast<AxUIPanelHorseDepot*>(ShownPanel(ZQUIManager::GetHorseDepotPanel()))) {
    depot->StoreMount(*item);
    return;
  }
  // Reached only when none of the forms above is showing; the scripts then decide what the click
  // does.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PlayerHorseRightClick", id);
}
