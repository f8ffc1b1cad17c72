// The small requests through which panels, NPC executors and scripts act on the player's items:
// bag and warehouse moves, warehouse money, the mount and breeding requests, the soul gem's
// effect, repairs, drops and equipment moves. Each checks its inputs, fills one fixed-size record
// (zero but for the fields it names) and sends it; the answers come through their handlers.
//
// Results: 0 sent; -1 bad input (no item manager, a handle without item, a wrong item class, an
// index out of range, a list longer than its record); -2 no network object or the send failed.
// Items are named by their client handle; positions are the bag's global slots (the low 16 bits
// go out where a field is 16 bits wide). Requests made at an NPC carry the talked-to NPC's id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace item_requests {
// Where the material bag begins and ends; the gem requests count from its first slot.
inline constexpr int32_t kMaterialFirst = 116;
inline constexpr int32_t kMaterialLast = 155;
// The account warehouse's items carry positions from here; its requests count from 0.
inline constexpr int32_t kAccountWarehouseFirst = 112;
inline constexpr size_t kMaxGems = 64;
inline constexpr size_t kMaxAuxGoods = 2;
inline constexpr size_t kMountNameBytes = 16;
}  // namespace item_requests

// ---- bag and warehouse containers (2040, 2043)
int32_t RequestBagExtend(int32_t srcBagType, int32_t dstBagType, int32_t srcSlot, int32_t dstSlot);
// Both lists the same length (else -2); nothing to devour (both empty, no virtual gems) is -2;
// every listed item and the target must be gems (else -1); more than 64 gems is -1.
int32_t RequestGemSwallow(const std::vector<client_id_type>& gems, const std::vector<int32_t>& positions,
                          int32_t virtualGemCount, client_id_type target, int32_t targetPosition);
// Both container types non-zero, else -1.
int32_t RequestContainerExtend(int32_t srcContType, int32_t dstContType, int32_t srcSlot, int32_t dstSlot);

// ---- the role's warehouse (7902)
int32_t RequestWarehouseContent();
int32_t RequestWarehouseOpen();
int32_t RequestWarehouseBuyExt(int32_t count);
// Index 0 deposits, 1 withdraws the 64-bit amount.
int32_t RequestWarehouseMoney(uint32_t amountLow, uint32_t amountHigh, int32_t index);
// Kind index 0 put, 1 take, 2 move, 3 move out.
int32_t RequestWarehouseItem(client_id_type item, int32_t dstIndex, int32_t kindIndex, int32_t count);

// ---- the account's warehouse (7922): the source is counted from 112 for all but a put
int32_t RequestAccountWarehouseContent();
int32_t RequestAccountWarehouseOpen();
int32_t RequestAccountWarehouseItem(client_id_type item, int32_t dstIndex, int32_t kindIndex, int32_t count);

// ---- the mount warehouse (7982): kind index 0 take, 1 put, 2 move
int32_t RequestMountWarehouseContent();
int32_t RequestMountWarehouseOpen();
int32_t RequestMountWarehouseItem(client_id_type item, int32_t dstIndex, int32_t kindIndex);
// The stable's and the mount page's moves by the item's handle, target slot and kind.
inline int32_t RequestUseItemAt(client_id_type item, int32_t targetSlot, int32_t kindIndex) {
  return RequestMountWarehouseItem(item, targetSlot, kindIndex);
}

// ---- mounts and breeding (14621)
// State 0..3: none, rest, fighting, breeding.
int32_t RequestMountSetState(client_id_type mount, int32_t state);
int32_t RequestMountFoster(client_id_type mount, int32_t fosterId);
// The name's first 16 bytes, cut on a character boundary, zero-padded; null is the empty name.
int32_t RequestMountSetName(client_id_type mount, const char* name);
int32_t RequestMountFree(client_id_type mount);
int32_t RequestBreed();
int32_t RequestBreedPutMount(client_id_type mount);
int32_t RequestBreedWithdrawMount();
int32_t RequestBreedPutStuff(client_id_type stuff, int32_t count);
int32_t RequestBreedWithdrawStuff();
int32_t RequestBreedCommit();
int32_t RequestBreedCancel();
int32_t RequestBreedQuit();
int32_t RequestDrawBaby();
// Every item must exist; at most 2 auxiliary goods.
int32_t RequestMountEnhance(client_id_type mount, client_id_type enhanceGoods, const std::vector<client_id_type>& auxGoods);

// ---- the soul gem, repairs, drops, moves
// The main player's soul gem takes effect (2149).
int32_t RequestShikigamiAffect();
// Index 0 durability, 1 enhancement, 2 both, at the talked-to smith (2060).
int32_t RequestRepairAll(int32_t index);
// The same for one item of equipment.
int32_t RequestRepairEquip(client_id_type equip, int32_t index);
// Equipment by its position (2061), goods as the whole stack (2049); other items -1.
int32_t RequestDropItem(client_id_type item);
// Wear, strip or move (operation 0 swap or merge, 1 split of count): materials only into the
// material bag and nothing else into it (refused with its notice, -1); "TakeupItem" is fired
// with the item and its table id before the 2057 goes out.
int32_t AxRequestMoveItem(client_id_type item, int32_t targetSlot, int32_t operation, int32_t count);

// The item's chat link into the chat input box; -1 without item manager or item.
int32_t InsertItemLinkInChat(client_id_type item);
