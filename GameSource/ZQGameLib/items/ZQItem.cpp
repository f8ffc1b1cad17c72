/*
 * Holds the shared base of the item classes: their class records, the copying of an item, the
 * intake of a server record, and lookups by table id. Type tests climb the chain of class records,
 * while quest questions go out through one process-wide set of hooks. The free functions read
 * goods and equipment tables through small helpers that turn a missing table, row or block into
 * null or 0, so callers can chain them.
 */
#include "GameSource/ZQGameLib/items/ZQItem.h"

#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"

// Each record points to its base's record, and the chain ends at null. Within one source file
// these objects are constructed from top to bottom, so bases stay above the classes derived from
// them.
const NiClassTypeInfo ZQItem::ms_RTTI("ZQItem", nullptr);
const NiClassTypeInfo AxLocalEquip::ms_RTTI("AxLocalEquip", &ZQItem::ms_RTTI);
const NiClassTypeInfo AxLocalGoods::ms_RTTI("AxLocalGoods", &ZQItem::ms_RTTI);
const NiClassTypeInfo GeEquipData::ms_RTTI("GeEquipData", &AxLocalEquip::ms_RTTI);
const NiClassTypeInfo AxFakeEquip::ms_RTTI("AxFakeEquip", &AxLocalEquip::ms_RTTI);
const NiClassTypeInfo AxShopEquip::ms_RTTI("AxShopEquip", &AxLocalEquip::ms_RTTI);
const NiClassTypeInfo AxShikigamiEquip::ms_RTTI("AxShikigamiEquip", &AxLocalEquip::ms_RTTI);
const NiClassTypeInfo GeGoodsData::ms_RTTI("GeGoodsData", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo AxShopGoods::ms_RTTI("AxShopGoods", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo AxMountGoods::ms_RTTI("AxMountGoods", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo AxPositionGoods::ms_RTTI("AxPositionGoods", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo GeDynamicItem::ms_RTTI("GeDynamicItem", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo GeGemsData::ms_RTTI("GeGemsData", &AxLocalGoods::ms_RTTI);
const NiClassTypeInfo AxSKGMGoods::ms_RTTI("AxSKGMGoods", &AxLocalGoods::ms_RTTI);

namespace {
ZQItemHooks g_hooks;
}

// Replaces the whole set by value: a hook left null in the argument is unset afterwards, even if
// it was set before.
void SetItemHooks(const ZQItemHooks& hooks) { g_hooks = hooks; }
const ZQItemHooks& GetItemHooks() { return g_hooks; }

// The copy keeps the other's id and handle. Its shop pointer starts null because a copied one
// would refer to the other item's shop object; until AttachShop is called, IsShopItem is false.
ZQItem::ZQItem(const ZQItem& other)
    : m_kind(other.m_kind), m_valid(other.m_valid), m_handle(other.m_handle), m_id(other.m_id),
      m_tableId(other.m_tableId), m_moneyKind(other.m_moneyKind), m_salePrice(other.m_salePrice),
      m_spare32(other.m_spare32), m_linkType(other.m_linkType), m_shop(nullptr), m_flags(other.m_flags),
      m_expire(other.m_expire), m_slot(other.m_slot), m_creator(other.m_creator), m_spare8(other.m_spare8),
      m_addReasons(other.m_addReasons), m_removalReasons(other.m_removalReasons) {}

// Kind, slot, handle, validity and price are not touched here, so they keep what the item had
// before.
void ZQItem::TakeRecord(const ITEM_PRO& record) {
  m_flags.Set(record.item_flag);
  m_tableId = int32_t(record.item_type_id);
  m_id = record.item_guid;
  m_expire.Set(record.item_expire_time);
  m_creator = ReadCreatorName(record.creater_name, sizeof record.creater_name);
}

bool ZQItem::IsQuestRequired() const {
  return g_hooks.isQuestRequired && g_hooks.isQuestRequired(m_tableId, m_kind);
}

// Compares record addresses, not names. From GeEquipData's record the walk visits AxLocalEquip,
// then ZQItem, then stops at null.
bool ZQItem::IsKindOf(const NiClassTypeInfo& info) const {
  for (const NiClassTypeInfo* c = GetClassInfo(); c; c = c->GetBaseClass())
    if (c == &info) return true;
  return false;
}

bool ZQItem::IsEquip() const { return IsKindOf(AxLocalEquip::ms_RTTI); }
bool ZQItem::IsGoods() const { return IsKindOf(AxLocalGoods::ms_RTTI); }

// ---- free helpers

namespace item_tables {

// A null record reads as 0, so a result of 0 does not tell a missing record from a stored zero.
int32_t RecordI32(const void* record, uint32_t at) {
  return record ? GetLeI32(static_cast<const uint8_t*>(record), at) : 0;
}
int32_t RecordU16(const void* record, uint32_t at) {
  return record ? GetLeU16(static_cast<const uint8_t*>(record), at) : 0;
}

const tagiteminfo_test* FindEquipTemplate(int32_t id) {
  const GeDataEquipTable* table = FindStoredTable<GeDataEquipTable>();
  return table ? table->FindRow(id) : nullptr;
}

const taggoods_info* FindGoodsEntry(int32_t id) {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  return table ? table->FindRow(id) : nullptr;
}

int32_t GoodsBasicI32(const taggoods_info* entry, uint32_t at) {
  return entry && entry->basic ? GetLeI32(entry->basic, at) : 0;
}

int32_t GoodsUseI32(const taggoods_info* entry, uint32_t at) {
  return entry && entry->condition ? GetLeI32(entry->condition, at) : 0;
}

const GeBaseInfoData* MainPlayerBase() {
  // An id of 0 means there is no main player.
  const uint64_t id = GetMainPlayerId();
  return id ? FindBaseInfoData(id) : nullptr;
}

const AxDataEnhanceEnchase* GetEnhanceEnchaseTable() { return FindStoredTable<AxDataEnhanceEnchase>(); }

const AxEnchaseEntry* FindEnchase(int32_t gemId) {
  const AxDataEnhanceEnchase* table = GetEnhanceEnchaseTable();
  return table ? table->Find(gemId) : nullptr;
}

}  // namespace item_tables

using namespace item_tables;

int32_t GoodsKindOfTable(int32_t tableId) {
  const taggoods_info* entry = FindGoodsEntry(tableId);
  if (!entry) return 0;
  return GoodsBasicI32(entry, kGoodsTypeAt) == 13 ? ZQItem::kSkgmRecord : ZQItem::kGoods;
}

int32_t GetItemBindModeOfTable(int32_t kind, int32_t tableId) {
  switch (kind) {
    case 1:
    case 6:
      if (const tagiteminfo_test* row = FindEquipTemplate(tableId)) return row->bindMode;
      return 1;
    case 2:
    case 5:
    case 7:
    case 8:
    case 12:
      // The basic block is checked here because GoodsBasicI32 would give 0 without it, while the
      // fallback for unknown goods has to be 1.
      if (const taggoods_info* entry = FindGoodsEntry(tableId); entry && entry->basic)
        return GoodsBasicI32(entry, kGoodsBindModeAt);
      return 1;
    default:
      return 1;
  }
}

bool IsBindOnPickupGoods(int32_t kind, int32_t tableId, int32_t ignored, int32_t value) {
  // With bind mode 2, the values 3 and 9 give true, 2 and 8 false. The table is read only once the
  // value has passed.
  return value >= 3 && value != 8 && GetItemBindModeOfTable(kind, tableId) == 2;
}

bool IsMountGoodsOfTable(int32_t tableId) {
  const taggoods_info* entry = FindGoodsEntry(tableId);
  if (!entry || GoodsBasicI32(entry, kGoodsTypeAt) != 4) return false;
  const AxMountInfoTable* mounts = FindStoredTable<AxMountInfoTable>();
  return mounts && mounts->FindRow(tableId);
}

int32_t GetRecordQuality(const ITEM_PRO& record) {
  switch (record.item_type) {
    case NORMAL_EQUIP_TYPE:
    case SHIKIGAMI_EQUIP_TYPE:
      // Equipment carries its quality in its own data, at byte 48; it counts only when the 16-bit
      // value at byte 14 is not zero.
      return GetLeU16(ItemDataBytes(record), 14) == 0 ? 0 : ItemDataBytes(record)[48];
    case NORMAL_GOODS_TYPE:
    case MOUNT_GOODS_TYPE:
    case POSITION_GOODS_TYPE:
    case DYNAMIC_GOODS_TYPE:
    case GEM_GOODS_TYPE:
    case SKGM_GOODS_TYPE:
      // Goods take their quality from the table instead, so an id without an entry gives 0.
      return GoodsBasicI32(FindGoodsEntry(int32_t(record.item_type_id)), kGoodsQualityAt);
    default:
      return 0;
  }
}
