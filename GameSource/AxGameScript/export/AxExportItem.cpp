/*
 * Lets scripts read and change the client's items by client id. A call resolves the id through
 * AxFindItem, casts the item to the class it needs, then reads the object itself or the table row
 * behind it. An unknown id, another class or a missing row ends in a neutral value, usually 0,
 * false or an empty string. The setters work on the client's copy, and those for god ids and gems
 * also refresh the values derived from them. Both position checks end in OpenWorldMapAtTarget,
 * which compares the player's place with the target and may open the world map.
 */
#include "GameSource/AxGameScript/export/AxExportItem.h"

#include <memory>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"

namespace {

using item_tables::GoodsBasicI32;

// Gem row fields of table 78 beyond the item model's: enchase money, material group and the
// first bonus entry {attribute type, modifier kind, value}.
constexpr int kEnchaseMoney = 3, kEnchaseMatGroup = 4;
// The type is the first field of the bonus entry and the value the third, hence the +2. The
// modifier kind between them is not offered to scripts.
constexpr int kEnchaseAttrType = item_tables::kEnchaseBonus1, kEnchaseAttrValue = item_tables::kEnchaseBonus1 + 2;
constexpr int32_t kPotionSortType = 200;
constexpr int32_t kMaterialsKind = 2;
constexpr int32_t kFightingHorse = 2;

// Looks up and casts in one step. Null stands both for an unknown id and for an item of another
// class; a caller that must tell them apart uses AxFindItem. The lookup result goes into the cast
// unchecked, so ZQItemCast has to accept null.
template <class T>
T* Find(client_id_type id) {
  return ZQItemCast<T>(AxFindItem(id));
}

const taggoods_info* GoodsRow(const AxLocalGoods* goods) { return goods ? goods->GetGoodsEntry() : nullptr; }

// Nothing is tested on the way: a failed lookup travels as a null row, so GoodsBasicI32 has to
// accept null. The position is one of the kGoods...At constants and is not checked here.
int32_t GoodsField(client_id_type id, uint32_t at) {
  return GoodsBasicI32(GoodsRow(Find<AxLocalGoods>(id)), at);
}

// The table turns the row's position into text, so both the row and the table must be there. The
// caller receives its own string.
std::string GoodsText(client_id_type id, uint32_t at) {
  const taggoods_info* row = GoodsRow(Find<AxLocalGoods>(id));
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  return row && table ? std::string(table->GetBasicText(*row, at)) : std::string();
}

const tagiteminfo_test* EquipRow(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetTemplate() : nullptr;
}

// A null equipment is treated as suit id 0, and 0 means no set, so one test covers both and the
// table is not searched for id 0.
const tagequipment_set* SuitRow(const AxLocalEquip* equip) {
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  const int32_t suit = equip ? equip->GetSuitId() : 0;
  return sets && suit != 0 ? sets->FindRecord(suit) : nullptr;
}

// An enchase entry may exist without a row, so callers test the row returned here and not the
// entry.
const tagResEnhanceEnchase* GemRow(const GeGemsData* gem) {
  const AxEnchaseEntry* entry = gem ? item_tables::FindEnchase(gem->GetTableId()) : nullptr;
  return entry ? entry->row : nullptr;
}

// The field is an index into the row and is not range checked, so pass only the kEnchase
// constants. A 0 may be the field's real value as well as a missing gem or row.
int32_t GemField(client_id_type id, int field) {
  const tagResEnhanceEnchase* row = GemRow(Find<GeGemsData>(id));
  return row ? row->field[field] : 0;
}

// The component name selects which part of the tip is built. The component is created for this one
// text and owned by the unique_ptr, which frees it on return. If the registry gives none, the text
// is empty.
std::string TipsText(client_id_type id, const char* component, int32_t container) {
  const ZQItem* item = AxFindItem(id);
  if (!item) return std::string();
  std::unique_ptr<AxItemTipsComponent> tips(AxTipsComponentRegistry::Instance().CreateComponent(component));
  return tips ? tips->BuildText(item, container) : std::string();
}

// The equipment's derived values after a local change.
void Recompute(AxLocalEquip& equip) {
  equip.UpdateSalePrice();
  equip.BuildDisplayName();
  equip.UpdateScores();
}

// The god attribute's id is the low 16 bits of the stored value: 0x00020005 looks up 5. A low half
// of 0 means none, whatever the upper bits hold. Passing the getter as a member pointer lets the
// type, level and time queries share these checks.
int32_t GodValue(client_id_type id, int32_t (AxGodAttrTable::*get)(int32_t) const) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  const AxGodAttrTable* gods = FindStoredTable<AxGodAttrTable>();
  const int32_t god = equip ? (equip->GetGodId() & 0xFFFF) : 0;
  return gods && god != 0 ? (gods->*get)(god) : 0;
}

// The goods' remaining cool-down as the goods cool-down source knows it; 0 without one.
float GoodsCooldownLeft(const AxLocalGoods& goods) {
  ZQGmDSManager* manager = ZQGmDSManager::GetInstance();
  // The query record carries values both ways: id and group go in, and the remaining time is read
  // back only when QueryItem answers non-zero.
  CooldownQuery q;
  q.id = goods.GetTableId();
  q.group = goods.GetCooldownGroup();
  return manager && manager->GetGoodsCD().QueryItem(q) != 0 ? q.remaining : 0.0f;
}

// The teleport check's common end: on the current map a player within the radius of the target
// is already there (false); otherwise the world map opens on the target's map with the target
// marked (true).
bool OpenWorldMapAtTarget(int32_t map, float x, float y, float radius) {
  const GeBaseInfoData* base = item_tables::MainPlayerBase();
  // Without the player's base data the distance test is skipped and the map opens as for a target
  // elsewhere. Comparing as 64-bit values keeps a target of -1 from matching an unsigned id that
  // has the same 32 bits.
  if (base && int64_t(base->GetMapId()) == int64_t(map)) {
    const ManPlayer* player = GetMainPlayer();
    if (!player) return false;
    // A negative radius asks for the radius of the target map's own row. Without that row the
    // distance cannot be judged, so the answer is false and the map stays closed.
    if (radius < 0) {
      const GeHdbzInfoTable* hdbz = FindStoredTable<GeHdbzInfoTable>();
      const tagResHDBZMap* row = hdbz ? hdbz->Find(map) : nullptr;
      if (!row) return false;
      radius = float(row->radius);
    }
    const float dx = player->GetPosition().x - x, dy = player->GetPosition().y - y;
    // Squares are compared to avoid a root. With a radius of 50 and offsets of 30 and 40, 900 +
    // 1600 equals 2500, so a player exactly on the edge already counts as there.
    if (dx * dx + dy * dy <= radius * radius) return false;
  }
  // The panel is fetched before anything is shown, so a false answer here leaves the screen
  // unchanged.
  ZQUIPanelWorldMap* panel = ZQUIManager::GetWorldMapPanel();
  if (!panel) return false;
  AxSetGamePanelVisible(10, 1);
  panel->OpenAtPosition(map, false);
  // The mark is given by coordinates alone, without a map, so it follows the call that selects the
  // map.
  panel->ShowPositionMark(true, x, y);
  return true;
}

}  // namespace

// The common entry for all lookups by id. Id 0 means no item and is refused before the manager is
// asked. The pointer is borrowed from the manager, so look it up again in each call and do not
// store it.
ZQItem* AxFindItem(client_id_type id) {
  ZQItemManager* items = GetItemManager();
  return items && id != 0 ? items->Find(id) : nullptr;
}

// ---- names, texts and display

std::string AxGetItemName(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetName() : std::string();
}
std::string AxGetItemPrimalName(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetPrimalName() : std::string();
}
std::string GetItemCreaterName(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetCreaterName() : std::string();
}
std::string AxGetItemIcon(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetIcon() : std::string();
}
std::string AxGetItemBgDesc(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetBgDesc() : std::string();
}
// An item that is not goods has no goods row, so this and the remark below read empty for
// equipment.
std::string AxGetGoodsDesc(client_id_type id) { return GoodsText(id, kGoodsDescriptionAt); }
std::string AxGetGoodsRemark(client_id_type id) { return GoodsText(id, kGoodsRemarkAt); }
std::string AxGetItemTips(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? AxBuildItemTipText(item, 1) : std::string();
}
std::string AxGetEquipBaseAttrTips(client_id_type id, int32_t container) {
  return TipsText(id, "AxTipsEquipBaseAttr", container);
}
std::string AxGetEquipBaseAppendTips(client_id_type id, int32_t container) {
  return TipsText(id, "AxTipsAppendAttr", container);
}
std::string AxGetEquipBaseSuitTips(client_id_type id, int32_t container) {
  return TipsText(id, "AxTipsSuitAttr", container);
}
int32_t GetItemQuality(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetQuality() : 0;
}
// An unknown id becomes quality 0 and still gets the text of that quality, whereas
// AxGetItemQualityStyle returns an empty string for it.
std::string GetItemQualityColor(client_id_type id) { return AxGetQualityText(GetItemQuality(id)); }
std::string AxGetItemQualityStyle(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? AxGetItemQualityStyleImpl(item) : std::string();
}

// ---- identity, kind and ownership

int32_t GetItemType(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  if (!item) return 0;
  // Subclasses before their bases.
  if (ZQItemCast<AxShikigamiEquip>(item)) return SHIKIGAMI_EQUIP_TYPE;
  if (ZQItemCast<GeEquipData>(item)) return NORMAL_EQUIP_TYPE;
  if (ZQItemCast<AxMountGoods>(item)) return MOUNT_GOODS_TYPE;
  if (ZQItemCast<AxPositionGoods>(item)) return POSITION_GOODS_TYPE;
  if (ZQItemCast<GeDynamicItem>(item)) return DYNAMIC_GOODS_TYPE;
  if (ZQItemCast<GeGemsData>(item)) return GEM_GOODS_TYPE;
  if (ZQItemCast<AxSKGMGoods>(item)) return SKGM_GOODS_TYPE;
  if (ZQItemCast<GeGoodsData>(item)) return NORMAL_GOODS_TYPE;
  // 0 is also the answer for an item of none of these classes, so it does not prove that the id is
  // unknown.
  return 0;
}
int32_t GetItemTypeId(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetTableId() : 0;
}
AxIdType GetItemServerId(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return AxIdType::FromValue(item ? item->GetId() : 0);
}
// Slot 0 is a real position, as the worn scan in AxIsBodyEquip shows, so a missing item reads -1.
int32_t GetItemBagPos(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetSlot() : -1;
}
int32_t GetItemSalePrice(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetSalePrice() : 0;
}
bool AxIsShopItem(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->IsShopItem();
}
bool IsItemEquip(client_id_type id) { return Find<AxLocalEquip>(id) != nullptr; }
bool IsItemGoods(client_id_type id) { return Find<AxLocalGoods>(id) != nullptr; }
bool IsItemSKGMEquip(client_id_type id) { return Find<AxShikigamiEquip>(id) != nullptr; }
bool IsItemGem(client_id_type id) { return Find<GeGemsData>(id) != nullptr; }
bool AxIsGoodsData(client_id_type id) { return Find<GeGoodsData>(id) != nullptr; }
// Any goods can qualify, not just GeGemsData: what counts is an enchase entry for the table id
// whose first value is not 0.
bool IsItemSKGMGem(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  const AxEnchaseEntry* entry = goods ? item_tables::FindEnchase(goods->GetTableId()) : nullptr;
  return entry && entry->values[0] != 0;
}
// The stone table alone decides here; the item's class is not looked at.
bool IsItemSKGMSkillGem(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  const AxSKGMSkillStoneTable* stones = FindStoredTable<AxSKGMSkillStoneTable>();
  return item && stones && stones->FindRow(item->GetTableId()) != nullptr;
}
bool IsItemSuit(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip && equip->GetSuitId() != 0;
}
bool IsItemPotion(client_id_type id) {
  return Find<AxLocalGoods>(id) && GoodsField(id, kGoodsSortTypeAt) == kPotionSortType;
}
bool AxIsMatsItem(client_id_type id) {
  return Find<AxLocalGoods>(id) && GoodsField(id, kGoodsBagKindAt) == kMaterialsKind;
}
bool IsFightingHorse(client_id_type id) {
  const AxMountGoods* mount = Find<AxMountGoods>(id);
  return mount && mount->GetPro().state == kFightingHorse;
}
bool AxIsFamilyGatherGoods(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  return goods && goods->IsFamilyGatheringGoods();
}
// Compares GetId values over the worn slots, not pointers, so a second client object with the same
// id also counts as worn.
bool AxIsBodyEquip(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  const GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  // Items with id 0 are refused first; otherwise two different items without an id would be taken
  // for the same one.
  if (!item || item->GetId() == 0 || !bag) return false;
  for (int32_t slot = 0; slot < GeBagInfoData::kWornCount; ++slot) {
    const ZQItem* worn = bag->GetItemAt(slot);
    if (worn && worn->GetId() == item->GetId()) return true;
  }
  return false;
}
bool IsItemBind(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->IsBound();
}
bool AxIsItemBuyBind(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->IsBuyBind();
}
bool AxIsItemPickBind(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->IsPickBind();
}
bool AxIsItemUseBind(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->IsUseBind();
}
bool GetItemCanBeUsed(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item && item->CanBeUsed();
}
bool IsItemVocationValid(int32_t career, client_id_type id) {
  // This test is separate from the row's: equipment without a row is still judged, with profession
  // 0, while anything that is not equipment is simply false.
  if (!Find<AxLocalEquip>(id)) return false;
  const tagiteminfo_test* row = EquipRow(id);
  return IsEquipVocationValid(career, row ? row->profession : 0);
}
bool IsItemMyVocation(client_id_type id) {
  const GeBaseInfoData* base = item_tables::MainPlayerBase();
  return base && IsItemVocationValid(base->GetCareer(), id);
}

// ---- counts, levels and limits

int32_t GetItemCount(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetCount() : 0;
}
// Answers for GeGoodsData only and reads 0 for other classes, where GetItemCount asks any item for
// its count.
int32_t AxGetGoodsCount(client_id_type id) {
  const GeGoodsData* goods = Find<GeGoodsData>(id);
  return goods ? goods->GetCount() : 0;
}
int32_t AxGetItemMaxAddNum(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetMaxAddNum() : 0;
}
int32_t AxGetGoodsMaxHoldNum(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  // -1 marks an id that is not goods, so a script can tell it from a hold limit of 0 in the row.
  if (!goods) return -1;
  return GoodsBasicI32(GoodsRow(goods), kGoodsMaxHoldAt);
}
int32_t AxGetItemUseLevel(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetUseLevel() : 0;
}
int32_t AxGetItemTimeLimit(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  return item ? item->GetTimeLimit() : 0;
}
float GetItemCDLeftTime(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  // Cool-down group 0 means the goods have no cool-down, so the source is not queried for them.
  return goods && goods->GetCooldownGroup() != 0 ? GoodsCooldownLeft(*goods) : 0.0f;
}
int32_t GetItemUsetype(client_id_type id) { return GoodsField(id, kGoodsUseTypeAt); }
int32_t GetItemSortType(client_id_type id) { return GoodsField(id, kGoodsSortTypeAt); }
// Reads the same field as GetPositionGoodsOpTypeFalg; the two differ only in the class they
// accept. An id of the wrong class ends as a null row.
int32_t GetGoodsOpTypeFlag(client_id_type id) {
  const GeGoodsData* goods = Find<GeGoodsData>(id);
  return GoodsBasicI32(GoodsRow(goods), kGoodsOpTypeFlagAt);
}
int32_t GetPositionGoodsOpTypeFalg(client_id_type id) {
  const AxPositionGoods* goods = Find<AxPositionGoods>(id);
  return GoodsBasicI32(GoodsRow(goods), kGoodsOpTypeFlagAt);
}
// The map comes from the data of this particular item, not from its goods row, so two items of one
// kind can name different maps.
int32_t GetItemMapId(client_id_type id) {
  const AxPositionGoods* goods = Find<AxPositionGoods>(id);
  return goods ? int32_t(goods->GetPro().map_id) : 0;
}
int32_t AxGetLimitConfigId(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  return goods ? goods->GetLimitConfigId() : 0;
}

// ---- equipment

int32_t GetItemVocation(client_id_type id) {
  const tagiteminfo_test* row = EquipRow(id);
  return row ? row->profession : 0;
}
int32_t GetItemEquipPart(client_id_type id) {
  const tagiteminfo_test* row = EquipRow(id);
  return row ? row->part : 0;
}
int32_t GetItemEquipDropLevel(client_id_type id) {
  const tagiteminfo_test* row = EquipRow(id);
  return row ? row->dropLevel : 0;
}
int32_t AxGetEquipMaxHole(client_id_type id) {
  const tagiteminfo_test* row = EquipRow(id);
  return row ? row->holeCount : 0;
}
// The maximum belongs to the template row and is shared by equipment of the same kind, while
// AxGetEquipEndure reads the current value from the item.
int32_t AxGetEquipEndureMax(client_id_type id) {
  const tagiteminfo_test* row = EquipRow(id);
  return row ? row->maxDurability : 0;
}
int32_t AxGetEquipEndure(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetEndure() : 0;
}
int32_t AxGetEquipValidHole(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetValidHole() : 0;
}
int32_t GetItemAttributeNum(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetAttributeNum() : 0;
}
int32_t GetItemAttributeLevel(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetAttributeLevel() : 0;
}
int32_t GetItemEnhanceLevel(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetEnhanceLevel() : 0;
}
int32_t AxGetEquipSuitId(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetSuitId() : 0;
}
// Level and quality of the suit are those of the set's row, not of the piece that was asked about.
int32_t GetItemSuitlevel(client_id_type id) {
  const tagequipment_set* suit = SuitRow(Find<AxLocalEquip>(id));
  return suit ? suit->value2 : 0;
}
int32_t GetItemSuitquality(client_id_type id) {
  const tagequipment_set* suit = SuitRow(Find<AxLocalEquip>(id));
  return suit ? suit->value3 : 0;
}
std::string AxGetEquipSuitName(client_id_type id) {
  const tagequipment_set* suit = SuitRow(Find<AxLocalEquip>(id));
  return suit ? std::string(suit->name.Get()) : std::string();
}
// Holes count from 0 and are bounded by the stored gem list, not by the row's holeCount that
// AxGetEquipMaxHole reports.
int32_t AxGetEquipGem(client_id_type id, int32_t hole) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  if (!equip || hole < 0 || size_t(hole) >= equip->GetGemIds().size()) return 0;
  return equip->GetGemIds()[size_t(hole)];
}
int32_t AxGetEquipGemExp(client_id_type id, int32_t hole) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  // The experience list is checked against its own size, so it need not be as long as the gem
  // list.
  if (!equip || hole < 0 || size_t(hole) >= equip->GetGemExps().size()) return 0;
  return equip->GetGemExps()[size_t(hole)];
}
int32_t AxGetEquipElementAttributeNum(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? int32_t(equip->GetElementAttributes().size()) : 0;
}
int32_t AxGetEquipElementAttribute(client_id_type id, int32_t index) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  const tagequipment_set* suit = SuitRow(equip);
  if (!equip || !suit || index < 0) return 0;
  // The index must lie inside both the item's list and the set's elementCount. With five stored
  // values and an elementCount of 3, indexes 0 to 2 answer and 3 reads 0, although
  // AxGetEquipElementAttributeNum gives 5.
  if (size_t(index) >= equip->GetElementAttributes().size() || index >= suit->elementCount) return 0;
  return int32_t(equip->GetElementAttributes()[size_t(index)]);
}
float GetEquipBaseGS(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetBaseScore() : 0.0f;
}
float GetEquipEnhanceGS(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetEnhancedScore() : 0.0f;
}
float GetEquipGodGs(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  return equip ? equip->GetGodScore() : 0.0f;
}
uint16_t AxGetEquipGodId(client_id_type id) {
  const AxLocalEquip* equip = Find<AxLocalEquip>(id);
  // Uses the same mask as GodValue, so the script sees the id with which the god table is
  // searched.
  return equip ? uint16_t(equip->GetGodId() & 0xFFFF) : 0;
}
int32_t AxGetEquipGodType(client_id_type id) { return GodValue(id, &AxGodAttrTable::GetSecondValue); }
int32_t AxGetEquipGodLevel(client_id_type id) { return GodValue(id, &AxGodAttrTable::GetGodLevel); }
int32_t AxGetEquipGodTime(client_id_type id) { return GodValue(id, &AxGodAttrTable::GetGodTime); }
// Accepts any item whose table id has an enchase entry, without asking for the gem class as the
// queries below do.
int32_t AxGetEnchaseMaterialMoney(client_id_type id) {
  const ZQItem* item = AxFindItem(id);
  const AxEnchaseEntry* entry = item ? item_tables::FindEnchase(item->GetTableId()) : nullptr;
  return entry && entry->row ? entry->row->field[kEnchaseMoney] : 0;
}

// ---- gems

int32_t AxGetGemsGoodsCurExp(client_id_type id) {
  const GeGemsData* gem = Find<GeGemsData>(id);
  return gem ? int32_t(gem->GetGem().exp) : 0;
}
// This and the four queries after it read the row of the gem's table id, so they do not follow the
// gem's current experience. A different level means a different table id.
int32_t AxGetGemsGoodsLevel(client_id_type id) { return GemField(id, item_tables::kEnchaseLevel); }
int32_t AxGetGemsGoodsCoverLevel(client_id_type id) { return GemField(id, item_tables::kEnchaseGroup); }
int32_t AxGetGemsGoodsMatGrp(client_id_type id) { return GemField(id, kEnchaseMatGroup); }
int32_t AxGetGemsAttrType(client_id_type id) { return GemField(id, kEnchaseAttrType); }
int32_t AxGetGemsAttrValue(client_id_type id) { return GemField(id, kEnchaseAttrValue); }
// The row's group selects the level curve, so gems of one group share the same top value.
int32_t AxGetGemsGoodsTopLevelExp(client_id_type id) {
  const tagResEnhanceEnchase* row = GemRow(Find<GeGemsData>(id));
  const AxGemLevelUpTable* curve = FindStoredTable<AxGemLevelUpTable>();
  return row && curve ? curve->GetTopLevelExp(row->field[item_tables::kEnchaseGroup]) : 0;
}
int32_t AxGetGemsGoodsLevelupExp(client_id_type id) {
  const tagResEnhanceEnchase* row = GemRow(Find<GeGemsData>(id));
  const AxGemLevelUpTable* curve = FindStoredTable<AxGemLevelUpTable>();
  if (!row || !curve) return 0;
  // The level is the one in the gem's row, not one worked out from its current experience.
  return curve->GetLevelUpExp(row->field[item_tables::kEnchaseGroup], row->field[item_tables::kEnchaseLevel]);
}
// The gem only supplies the group; the experience is the caller's. A script can therefore ask
// which level an amount would give before the gem has it.
int32_t AxQueryGemsGoodsLevelByExp(client_id_type id, int32_t exp) {
  const tagResEnhanceEnchase* row = GemRow(Find<GeGemsData>(id));
  const AxGemLevelUpTable* curve = FindStoredTable<AxGemLevelUpTable>();
  return row && curve ? curve->LevelOfExp(row->field[item_tables::kEnchaseGroup], exp, false).first : 0;
}
// False also covers an id that is not a gem and a missing table, so it does not by itself show
// that the amount fits. The inclusive flag is left to LevelOfExp to apply.
bool AxIsGemsGoodsExpExceed(client_id_type id, int32_t exp, bool inclusive) {
  const tagResEnhanceEnchase* row = GemRow(Find<GeGemsData>(id));
  const AxGemLevelUpTable* curve = FindStoredTable<AxGemLevelUpTable>();
  return row && curve && curve->LevelOfExp(row->field[item_tables::kEnchaseGroup], exp, inclusive).second;
}

// ---- changes of the client's copy

bool SetItemEnhanceLevel(client_id_type id, int32_t level) {
  // The readers accept any AxLocalEquip, but the equipment setters need GeEquipData. True says
  // that such an item was found, not that its level differs from before.
  GeEquipData* equip = Find<GeEquipData>(id);
  if (!equip) return false;
  equip->SetEnhanceLevel(uint8_t(level));
  return true;
}
void AxSetEquipGodId(client_id_type id, int32_t godId) {
  if (GeEquipData* equip = Find<GeEquipData>(id)) {
    equip->SetGodId(godId);
    // This has to follow the new id: the sale price, display name and scores are worked out from
    // the item and would otherwise still describe the old one.
    Recompute(*equip);
  }
}
void AxSetEquipGem(client_id_type id, int32_t hole, int32_t gemId) {
  GeEquipData* equip = Find<GeEquipData>(id);
  // The hole is not checked here; SetGemId judges it, and a false answer leaves the derived values
  // as they are.
  if (equip && equip->SetGemId(hole, gemId)) Recompute(*equip);
}
bool AxSetItemBind(client_id_type id) {
  ZQItem* item = AxFindItem(id);
  if (!item) return false;
  item->SetFlags(ZQItem::kFlagBound);
  return true;
}
void AxSetGoodsCount(client_id_type id, int32_t count) {
  // The stack count is passed as a single byte, so the count has to lie within 0 to 255.
  if (GeGoodsData* goods = Find<GeGoodsData>(id)) goods->SetStackCount(uint8_t(count));
}
void AxSetGemsGoodsCurExp(client_id_type id, int32_t exp) {
  if (GeGemsData* gem = Find<GeGemsData>(id)) gem->SetExp(uint32_t(exp));
}

// ---- position goods and the world map

bool AxCheckItem_PositionHdbz(client_id_type id) {
  const AxPositionGoods* goods = Find<AxPositionGoods>(id);
  if (!goods) return false;
  const POSITION_GOODS_PRO& pro = goods->GetPro();
  // The item itself holds the target. The radius of -1 makes OpenWorldMapAtTarget take the one
  // from the map's row.
  return OpenWorldMapAtTarget(int32_t(pro.map_id), float(pro.pos_x), float(pro.pos_y), -1.0f);
}

bool AxCheckItem_LocalHdbz(client_id_type id) {
  const AxLocalGoods* goods = Find<AxLocalGoods>(id);
  // Goods whose row has a zero condition end here, before any position is read.
  if (!goods || !goods->GetGoodsEntry() || !goods->GetGoodsEntry()->condition) return false;
  int32_t map = -1;
  float x = -1.0f, y = -1.0f, radius = 1000.0f;
  const GePathListTable* paths = FindStoredTable<GePathListTable>();
  // Both entries are examined and the loop does not stop at the first hit, so when both resolve
  // the second one supplies the target.
  for (int32_t entry = 0; entry < 2 && paths; ++entry) {
    const int32_t kind = goods->GetPositionState(entry);
    if (kind < 1 || kind > 3) continue;
    int32_t pathId = 0, entryRadius = 0;
    if (!goods->GetPositionValues(entry, pathId, entryRadius)) continue;
    const auto* path = paths->FindRecord(pathId);
    if (!path || !path->record) continue;
    // The skips all come before these assignments, so map, point and radius always stem from the
    // same entry. The point is the path record's, the radius the goods' own.
    map = path->record->MapID, x = float(path->record->PosX), y = float(path->record->PosY);
    radius = float(entryRadius);
  }
  return OpenWorldMapAtTarget(map, x, y, radius);
}
