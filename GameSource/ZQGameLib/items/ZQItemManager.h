// The session's items: owned by handle (the AxManager base) and found by their 64-bit item id
// through a second map. Items are built from the server's item record or a table id; every
// creation and removal names a reason (1..65), and an item removed for fewer reasons than it was
// added for is reported to the reporting service. The main procedure creates the manager with
// the session and installs it for GetItemManager, and so for the item containers
// (GeContainerItems); outside the world GetItemManager is null.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

#include "GameSource/ZQGameLib/common/AxManager.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class ZQItemManager : public AxManager<ZQItem>, public GeContainerItems {
public:
  // Reason of CreateGoodsByTableId ("AxCreateGoods").
  static constexpr int32_t kReasonCreateGoods = 49;
  // Report kind of a reason mismatch.
  static constexpr int32_t kReasonReport = 12;

  ZQItemManager() = default;
  // Deletes every item (no reason checks, no reports).
  ~ZQItemManager() override;

  // The item's 64-bit id, 0 when the handle holds none.
  uint64_t GetIdByHandle(uint32_t handle) const;
  ZQItem* FindById(uint64_t id) const;
  // Stores the item under a new handle; null is ignored.
  void Add(ZQItem* item);

  // A new item of the record's type, not stored; null for an unknown type.
  static ZQItem* CreateItemFromRecord(const ITEM_PRO& record);
  // Stores the item of a record; an id held before is replaced under its old handle, keeping its
  // add reasons.
  ZQItem* AddItem(const ITEM_PRO& record, int32_t reason);
  // The storing part of AddItem for an item already built from a record; null is ignored.
  ZQItem* AddItem(ZQItem* item, int32_t reason);
  // AddItem, then the item takes the block behind the record.
  ZQItem* AddItemWithExtra(const ITEM_PRO& record, const CHAT_OBJ_COMMON& block, int32_t reason);
  // By id: a held item only gains the reason; otherwise AddItem. Not by id: always a new item
  // (the id index untouched). New items are marked valid.
  ZQItem* AddOrUpdateItem(const ITEM_PRO& record, int32_t reason, bool byId);
  // A table-built item of a kind (3 and 10 take a configuration id); null for id <= 0 or a kind
  // that cannot be built from an id.
  ZQItem* CreateItemByKind(int32_t kind, int32_t id, int32_t reason);
  // The goods kind of the table id, built with reason 49 ("AxCreateGoods").
  ZQItem* CreateGoodsByTableId(int32_t tableId);
  // A stored copy with item id 0 and only the reason in its add set.
  ZQItem* CloneItem(const ZQItem* item, int32_t reason);
  // Records the reason, reports a mismatch and deletes the item; nothing for an unknown handle.
  void RemoveItem(uint32_t handle, int32_t reason) override;
  // Records the reason; an item marked valid is then removed as RemoveItem (true), another stays.
  bool RemoveItemIfValid(uint32_t handle, int32_t reason);
  // Sends report 12 (kind, table id, add and removal sets as texts) when the item was removed
  // for fewer reasons than it was added for.
  static void ReportReasonMismatch(const ZQItem& item);
  // A reason set as 66 characters '0' or '1', bit 65 first.
  static std::string ReasonText(const ZQItemReasons& reasons);

  // The process's handle counter (the last handle given).
  static uint32_t GetHandleCounter();

  // What the item containers read.
  ZQItem* FindItem(uint32_t handle) const override { return Find(handle); }
  Key KeyOf(const ZQItem& item) const override { return Key{item.GetId(), item.GetHandle(), item.GetSlot()}; }
  Facts FactsOf(const ZQItem& item) const override;

private:
  // Stores the item under a handle, deleting anything stored there before.
  void StoreAt(uint32_t handle, ZQItem* item);

  std::unordered_map<uint64_t, uint32_t> m_byId;  // never pruned: AddItem reuses the handle of an id
};

// The world's item manager, or null outside the world. Setting it installs it for the item
// containers too.
ZQItemManager* GetItemManager();
void SetItemManager(ZQItemManager* manager);
