/*
 * Resolves client handles through the current item manager and turns the items found into request
 * entries, or into temporary copies. One file-wide record holds a single snapshot copy with its
 * kind and its manager. Take replaces that copy, Find hands it out for a matching kind, and
 * Release removes it. The preview functions at the end are a thin layer over the same record.
 */
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"

bool AxSplitItemBagSlot(const ZQItem& item, int32_t& kind, uint16_t& position) {
  // The container is tested for presence alone; kind and position are worked out from the item's
  // slot number.
  if (!dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()))) return false;
  return GeBagInfoData::FromSlot(item.GetSlot(), kind, position);
}

AxEnhanceSlotInfo AxGetItemSlotInfo(uint32_t handle) {
  AxEnhanceSlotInfo slot;
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && handle ? items->Find(handle) : nullptr;
  int32_t kind = 0;
  uint16_t position = 0;
  if (!item || !AxSplitItemBagSlot(*item, kind, position)) return slot;
  slot.bagType = uint8_t(kind);
  slot.bagPos = position;
  slot.itemGuid = item->GetId();
  slot.itemCount = item->GetCount();
  return slot;
}

// The fields are packed without padding: 1 + 2 + 8 + 4 bytes. The count comes from the parameter,
// not from slot.itemCount, so a request can name part of a stack.
void AxFillGemSubmitSlot(uint8_t* target, const AxEnhanceSlotInfo& slot, int32_t count) {
  target[0] = slot.bagType;
  PutLeU16(target, 1, slot.bagPos);
  PutLeU64(target, 3, slot.itemGuid);
  PutLeU32(target, 11, uint32_t(count));
}

uint32_t AxCloneGoods(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && handle ? items->Find(handle) : nullptr;
  ZQItem* copy = item ? items->CloneItem(item, kItemCopyReason) : nullptr;
  return copy ? copy->GetHandle() : 0;
}

void AxDestroyItem(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  if (items && handle && items->Find(handle)) items->RemoveItem(handle, kItemCopyReason);
}

uint32_t GetItemIdByServerId(uint64_t id) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && id ? items->FindById(id) : nullptr;
  return item ? item->GetHandle() : 0;
}

namespace {

struct EnhanceCopy {
  int32_t kind = 0;
  uint32_t handle = 0;
  const ZQItemManager* owner = nullptr;  // the manager the copy lives in
};
EnhanceCopy g_enhanceCopy;

}  // namespace

void AxEnhanceSnapshot::Release() {
  // A handle means something just within the manager that issued it; in another manager the same
  // number could name a different item. The record is reset in either case.
  if (g_enhanceCopy.handle && g_enhanceCopy.owner == GetItemManager()) AxDestroyItem(g_enhanceCopy.handle);
  g_enhanceCopy = EnhanceCopy();
}

void AxEnhanceSnapshot::Take(int32_t kind, uint32_t handle) {
  // The held copy goes before the new one is made, so the handle passed in must not be that copy's
  // own.
  Release();
  g_enhanceCopy.kind = kind;
  g_enhanceCopy.handle = AxCloneGoods(handle);
  g_enhanceCopy.owner = GetItemManager();
}

const ZQItem* AxEnhanceSnapshot::Find(int32_t kind) {
  ZQItemManager* items = GetItemManager();
  if (!items || !g_enhanceCopy.handle || g_enhanceCopy.kind != kind || g_enhanceCopy.owner != items) return nullptr;
  return items->Find(g_enhanceCopy.handle);
}

// The stored handle as it is; Find is the one that checks kind and manager.
uint32_t AxEnhanceSnapshot::GetHandle() { return g_enhanceCopy.handle; }

namespace {
AxWorkshopErrorDisplay g_workshopErrorDisplay = nullptr;
}

void SetEquipWorkshopErrorDisplay(AxWorkshopErrorDisplay display) { g_workshopErrorDisplay = display; }
void ShowEquipWorkshopError(int32_t code) {
  if (g_workshopErrorDisplay) g_workshopErrorDisplay(-1, code);
}

uint32_t AxMakeItemPreview(uint32_t handle, int32_t tag) {
  // The preview takes the single snapshot place, so making one discards a copy that a workshop
  // took earlier, and a later Take discards the preview.
  AxEnhanceSnapshot::Take(tag, handle);
  return AxEnhanceSnapshot::GetHandle();
}

const ZQItem* AxGetItemPreview(int32_t tag) { return AxEnhanceSnapshot::Find(tag); }
