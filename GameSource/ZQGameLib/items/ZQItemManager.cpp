/*
 * Creates, stores, replaces and removes the session's items. Storage is by handle, drawn from a
 * counter shared by the whole process; AddItem also enters a nonzero item id in m_byId, which
 * leads back to the handle. The methods that create and store an item record an add reason on it,
 * and RemoveItem records a removal reason, compares the two sets and then deletes the item.
 * SetItemManager connects the current manager to the item containers and the worn-slot summary.
 */
#include "GameSource/ZQGameLib/items/ZQItemManager.h"

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "engine/report/RkasReport.h"

namespace {
// Not owned: SetItemManager only stores the pointer, and the manager's destructor clears it.
ZQItemManager* g_itemManager = nullptr;
// The reason of the worn-slot summary's temporary items.
constexpr int32_t kSummaryReason = 13;
// Handles of the process: never reused by the counter, 0 skipped when it wraps.
uint32_t g_handleCounter = 0;

uint32_t NextHandle() {
  // After 4294967295 the first increment gives 0 and the second 1, so no item is stored under
  // handle 0.
  if (++g_handleCounter == 0) ++g_handleCounter;
  return g_handleCounter;
}

// What the worn-slot summary reads of the items.
const EquipSummaryItemSource kSummarySource{
    [](const ZQItem& item, uint32_t& typeId, uint32_t& setId, std::vector<uint32_t>& elements) {
      const GeEquipData* equip = ZQItemCast<GeEquipData>(&item);
      if (!equip) return false;
      typeId = uint32_t(equip->GetTableId());
      setId = uint32_t(equip->GetSuitId());
      elements = equip->GetElementAttributes();
      return true;
    },
    [](uint64_t id) { return g_itemManager ? g_itemManager->FindById(id) : nullptr; },
    [](const uint8_t* record, size_t length) -> ZQItem* {
      ITEM_PRO pro{};
      if (!g_itemManager || !ReadItemPro(record, length, pro)) return nullptr;
      // Added and later removed under the same reason, so a newly made temporary item leaves with
      // equal reason counts and no report.
      return g_itemManager->AddItem(pro, kSummaryReason);
    },
    [](ZQItem* item) {
      if (g_itemManager && item) g_itemManager->RemoveItem(item->GetHandle(), kSummaryReason);
    }};
}  // namespace

ZQItemManager* GetItemManager() { return g_itemManager; }
void SetItemManager(ZQItemManager* manager) {
  // The manager installed before is not deleted. The summary's functions look up g_itemManager
  // when they are called, so one constant table serves any manager; null disconnects all three.
  g_itemManager = manager;
  SetContainerItems(manager);
  SetEquipSummaryItemSource(manager ? &kSummarySource : nullptr);
}

// Each pointer is cleared only while it still names this manager, so destroying an old manager
// after a new one is installed does not disconnect the new one.
ZQItemManager::~ZQItemManager() {
  if (g_itemManager == this) {
    g_itemManager = nullptr;
    SetEquipSummaryItemSource(nullptr);
  }
  if (GetContainerItems() == this) SetContainerItems(nullptr);
}

GeContainerItems::Facts ZQItemManager::FactsOf(const ZQItem& item) const {
  Facts facts;
  facts.key = KeyOf(item);
  facts.tableId = item.GetTableId();
  facts.count = item.GetCount();
  facts.maxAddNum = item.GetMaxAddNum();
  facts.bound = item.IsBound();
  facts.equip = item.IsEquip();
  facts.goods = item.IsGoods();
  // Without a table entry the use type, use value and bag kind keep their defaults, and goodsEntry
  // stays unset to tell the two cases apart.
  if (const auto* goods = ZQItemCast<AxLocalGoods>(&item); goods && goods->GetGoodsEntry()) {
    facts.goodsEntry = true;
    facts.useType = goods->GetUseType();
    facts.useValue = goods->GetUseValue();
    facts.bagKind = goods->GetBagKind();
  }
  if (const auto* mount = ZQItemCast<AxMountGoods>(&item)) {
    // A pointer to the item itself and not a copy, so these facts must not be kept longer than the
    // item lives.
    facts.mount = mount;
    facts.mountKindId = int32_t(mount->GetPro().kind_id);
    facts.mountSpecies = int32_t(mount->GetPro().species);
    facts.mountLevel = int32_t(mount->GetPro().level);
    facts.mountRidden = mount->GetPro().state == AxMountGoods::kStateActive;
  }
  if (const auto* equip = ZQItemCast<AxLocalEquip>(&item)) {
    facts.localEquip = true;
    facts.suitId = equip->GetSuitId();
  }
  return facts;
}

uint32_t ZQItemManager::GetHandleCounter() { return g_handleCounter; }

uint64_t ZQItemManager::GetIdByHandle(uint32_t handle) const {
  const ZQItem* item = Find(handle);
  return item ? item->GetId() : 0;
}

ZQItem* ZQItemManager::FindById(uint64_t id) const {
  // An id can outlive its item here, since removal leaves the index alone; Find on the old handle
  // then gives null.
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : Find(it->second);
}

void ZQItemManager::StoreAt(uint32_t handle, ZQItem* item) {
  item->SetHandle(handle);
  // The counter can come round to a handle still in use after it wraps; the item held there is
  // deleted before its pointer is overwritten.
  if (Find(handle)) Remove(handle);
  m_objects[handle] = item;
}

void ZQItemManager::Add(ZQItem* item) {
  // Leaves m_byId alone, so an item stored only through here is not found by its id.
  if (item) StoreAt(NextHandle(), item);
}

ZQItem* ZQItemManager::CreateItemFromRecord(const ITEM_PRO& record) {
  // The caller owns the new object until it is stored.
  switch (record.item_type) {
    case NORMAL_EQUIP_TYPE: return new GeEquipData(record);
    case NORMAL_GOODS_TYPE: return new GeGoodsData(record);
    case MOUNT_GOODS_TYPE: return new AxMountGoods(record);
    case SHIKIGAMI_EQUIP_TYPE: return new AxShikigamiEquip(record);
    case POSITION_GOODS_TYPE: return new AxPositionGoods(record);
    case DYNAMIC_GOODS_TYPE: return new GeDynamicItem(record);
    case GEM_GOODS_TYPE: return new GeGemsData(record);
    case SKGM_GOODS_TYPE: return new AxSKGMGoods(record);
    default: return nullptr;
  }
}

ZQItem* ZQItemManager::AddItem(const ITEM_PRO& record, int32_t reason) {
  return AddItem(CreateItemFromRecord(record), reason);
}

ZQItem* ZQItemManager::AddItem(ZQItem* item, int32_t reason) {
  if (!item) return nullptr;
  const uint64_t id = item->GetId();
  // Three cases follow: an id not indexed, an id whose item is gone, and an id whose item is still
  // held. Id 0 is never a key, so items without an id take the first.
  auto old = m_byId.find(id);
  if (old == m_byId.end()) {
    item->AddAddReason(reason);
    Add(item);
    // Must come after Add, which gives the item its handle.
    if (id != 0) m_byId.emplace(id, item->GetHandle());
    return item;
  }
  // The new version takes the old one's handle and add reasons; the old one goes without a
  // reason check, and the counter does not move.
  const uint32_t handle = old->second;
  item->SetHandle(handle);
  auto held = m_objects.find(handle);
  // The indexed item was removed earlier: the new one goes back under the same handle but starts
  // with only this reason.
  if (held == m_objects.end()) {
    item->AddAddReason(reason);
    m_objects.emplace(handle, item);
    return item;
  }
  ZQItem* previous = held->second;
  // An item held for reason 5 and replaced under reason 7 ends up with both. Only the add set is
  // carried over, and it has to be read before the old item is deleted.
  item->SetAddReasons(previous->GetAddReasons());
  item->AddAddReason(reason);
  // The map entry is switched before the delete, so it never points at a dead item. Pointers to
  // the old item end here while its handle stays good, so code that keeps an item across updates
  // should keep the handle.
  held->second = item;
  delete previous;
  return item;
}

ZQItem* ZQItemManager::AddItemWithExtra(const ITEM_PRO& record, const CHAT_OBJ_COMMON& block, int32_t reason) {
  ZQItem* item = AddItem(record, reason);
  if (item) item->SetExtraInfo(block);
  return item;
}

ZQItem* ZQItemManager::AddOrUpdateItem(const ITEM_PRO& record, int32_t reason, bool byId) {
  if (byId) {
    if (ZQItem* held = FindById(record.item_guid)) {
      held->AddAddReason(reason);
      return held;
    }
    ZQItem* item = AddItem(record, reason);
    if (item) item->SetValid(true);
    return item;
  }
  ZQItem* item = CreateItemFromRecord(record);
  if (!item) return nullptr;
  item->AddAddReason(reason);
  Add(item);
  // The mark is what lets RemoveItemIfValid delete the item later.
  item->SetValid(true);
  return item;
}

ZQItem* ZQItemManager::CreateItemByKind(int32_t kind, int32_t id, int32_t reason) {
  if (id <= 0) return nullptr;
  ZQItem* item = nullptr;
  switch (kind) {
    case ZQItem::kEquip: item = new GeEquipData(id); break;
    case ZQItem::kGoods: item = new GeGoodsData(id); break;
    case ZQItem::kShopEquip: item = new AxShopEquip(id); break;
    case ZQItem::kShopGoods: item = new AxShopGoods(id); break;
    case ZQItem::kMountRecord:
    case ZQItem::kMountTable: item = new AxMountGoods(id); break;
    case ZQItem::kFakeEquip: item = new AxFakeEquip(id); break;
    case ZQItem::kShikigamiConfig: item = new AxShikigamiEquip(id); break;
    case ZQItem::kGems: item = new GeGemsData(id); break;
    case ZQItem::kSkgmRecord:
    case ZQItem::kSkgmTable: item = new AxSKGMGoods(id); break;
    default: return nullptr;
  }
  // The default case has already returned, so item is not null here.
  item->AddAddReason(reason);
  Add(item);
  return item;
}

ZQItem* ZQItemManager::CreateGoodsByTableId(int32_t tableId) {
  const int32_t kind = GoodsKindOfTable(tableId);
  // A kind of 0 means the table id belongs to no goods, and nothing is created.
  return kind ? CreateItemByKind(kind, tableId, kReasonCreateGoods) : nullptr;
}

ZQItem* ZQItemManager::CloneItem(const ZQItem* item, int32_t reason) {
  if (!item) return nullptr;
  ZQItem* copy = item->Clone();
  // Has to come before AddAddReason, or it would wipe the new reason as well.
  copy->ClearReasons();
  copy->AddAddReason(reason);
  copy->SetId(0);
  Add(copy);
  return copy;
}

void ZQItemManager::RemoveItem(uint32_t handle, int32_t reason) {
  ZQItem* item = Find(handle);
  if (!item) return;
  // Recorded first so that the comparison counts it, with the deletion last because the report
  // reads the item. Reasons are not reference counts: an item added for 5 and 7 and removed for 7
  // is reported, one against two, and still deleted.
  item->AddRemovalReason(reason);
  ReportReasonMismatch(*item);
  Remove(handle);
}

bool ZQItemManager::RemoveItemIfValid(uint32_t handle, int32_t reason) {
  ZQItem* item = Find(handle);
  if (!item) return false;
  // The reason stays recorded even when the item is kept, and counts at a later removal.
  item->AddRemovalReason(reason);
  if (!item->IsValid()) return false;
  ReportReasonMismatch(*item);
  Remove(handle);
  return true;
}

std::string ZQItemManager::ReasonText(const ZQItemReasons& reasons) {
  // Bit 0 is the last character; of 66 characters, bit 3 sets the one at index 62.
  std::string text(reasons.size(), '0');
  for (size_t bit = 0; bit < reasons.size(); ++bit)
    if (reasons.test(bit)) text[reasons.size() - 1 - bit] = '1';
  return text;
}

void ZQItemManager::ReportReasonMismatch(const ZQItem& item) {
  // Only the sizes of the sets are compared: added for 5 and 7 but removed for 1 and 2 sends
  // nothing.
  if (item.GetRemovalReasons().count() >= item.GetAddReasons().count()) return;
  RkasReport report;
  report.Begin(0);
  report.SetType(kReasonReport);
  report.SetType(item.GetKind() & 0xFF);
  report.SetType(item.GetTableId());
  const std::string added = ReasonText(item.GetAddReasons());
  const std::string removed = ReasonText(item.GetRemovalReasons());
  report.AddText(added.c_str());
  report.AddText(removed.c_str());
  report.Send();
}
