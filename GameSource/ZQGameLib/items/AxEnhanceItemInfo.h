// What the equipment workshops share: the 15-byte item entry of their requests (bag kind, bag
// position, item id, count) filled from an item in the main player's bag, the item copies the
// workshops keep (AxCloneGoods, AxDestroyItem), the look-up of an item's client id by its server
// id, and the copy of a item taken before an enhancement with the enhancement's kind.
#pragma once
#include <cstddef>
#include <cstdint>

class ZQItem;

// The entry of a request, 15 bytes packed: 0 bagType, 1 bagPos (16 bits), 3 itemGuid, 11 itemCount.
struct AxEnhanceSlotInfo {
  static constexpr size_t kSize = 15;
  uint8_t bagType = 0;
  uint16_t bagPos = 0;
  uint64_t itemGuid = 0;
  int32_t itemCount = 0;
};

// Bag kind and position of an item's bag slot (the slot held masked in the item); false without
// the main player's bag container or when the slot does not split.
bool AxSplitItemBagSlot(const ZQItem& item, int32_t& kind, uint16_t& position);
// The entry of the item of a client handle in the main player's bag: its kind, position, id and
// count; all zero when the bag, the item manager or the item is missing or the slot does not split
// (slots 169 and above).
AxEnhanceSlotInfo AxGetItemSlotInfo(uint32_t handle);
// Writes the entry with the given count to target (15 bytes).
void AxFillGemSubmitSlot(uint8_t* target, const AxEnhanceSlotInfo& slot, int32_t count);

// The add and removal reason of the workshops' item copies.
inline constexpr int32_t kItemCopyReason = 57;
// A stored copy of the item of a client id (the copy has item id 0); 0 when there is no item
// manager or no such item.
uint32_t AxCloneGoods(uint32_t handle);
// Removes an item made by AxCloneGoods; nothing for 0, an unknown handle or no item manager.
void AxDestroyItem(uint32_t handle);
// The client id of the item with the server id; 0 for id 0, no item manager or no such item.
uint32_t GetItemIdByServerId(uint64_t id);

// The copy of a item taken when an enhancement request was sent, with the enhancement's kind
// (2 set, 3 enchase, 4 pick-off, 7 god upgrade, 8 god replacement).
class AxEnhanceSnapshot {
public:
  // Copies the item of the handle (AxCloneGoods), removing the previous copy; the kind is kept
  // even when the copy cannot be made.
  static void Take(int32_t kind, uint32_t handle);
  // The copied item when its kind is the given one and it still exists; else null.
  static const ZQItem* Find(int32_t kind);
  // Removes the copy (leaving the world: never into another item manager).
  static void Release();
  static uint32_t GetHandle();
};

// The equipment operations' preview copy over the snapshot: the previous copy removed, then a copy
// of the handle's item kept under the tag; its handle, 0 when the handle names no item.
uint32_t AxMakeItemPreview(uint32_t handle, int32_t tag);
// The preview copy when the tag is the one it was made with; else null.
const ZQItem* AxGetItemPreview(int32_t tag);

// The game-error text of a workshop's server code (category -1); installed by the message
// handlers, which own the game texts. Without it nothing is shown.
using AxWorkshopErrorDisplay = void (*)(int32_t category, int32_t code);
void SetEquipWorkshopErrorDisplay(AxWorkshopErrorDisplay display);
void ShowEquipWorkshopError(int32_t code);
