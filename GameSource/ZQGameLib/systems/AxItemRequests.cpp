/*
 * Turns item actions into single network records. Most requests resolve a client handle to an
 * item, copy its slot or id into a zeroed record and pass that to a shared sender. The three
 * warehouses share one 9-byte form, the mount requests one 24-byte form and the repairs one smith
 * record, and all of them end in the same raw send. No state is kept here between calls, and a
 * request that fails a check returns before anything is sent.
 */
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"

#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace item_requests;

// The record's own bytes are the message, so its type must match the protocol layout exactly. The
// size assertions in the callers guard that. A missing network object and a refused send both give
// -2.
template <class Record>
int32_t SendRecord(int id, const Record& record) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, &record, static_cast<int>(sizeof record)) ? 0 : -2;
}

// Null means either no manager or no item under the handle; callers turn both into -1. The pointer
// is looked up anew for each request and not kept.
ZQItem* FindItem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  return items ? items->Find(handle) : nullptr;
}

// The low 16 bits of an item's position.
uint16_t Position16(const ZQItem& item) { return static_cast<uint16_t>(item.GetSlot()); }

// Without an NPC control the id is 0, and the request still goes out with it.
uint64_t CurrentNpc() {
  AxNPCControl* control = GetNPCControl();
  return control ? control->GetTalkNpcId() : 0;
}

// Copies a payload of at most 8 bytes to the start of the data field. The record is zeroed first,
// so a shorter payload leaves zeros behind it rather than stack contents.
template <class Record>
int32_t SendWarehouse(int id, uint8_t action, const Record& data) {
  static_assert(sizeof data <= 8);
  REQ_WAREHOUSE_ACTION record{};
  // One record type is filled for all three warehouses and only the message id tells them apart,
  // so their sizes have to stay equal.
  static_assert(sizeof(REQ_WAREHOUSE_ACTION) == 9 && sizeof(REQ_ACCOUNT_WH_ACTION) == 9 &&
                sizeof(REQ_MOUNT_WH_ACTION) == 9);
  record.action_code = action;
  std::memcpy(&record.data, &data, sizeof data);
  return SendRecord(id, record);
}

// The payload is a single zero byte, which leaves the whole data field zero.
int32_t SendWarehouseCode(int id, uint8_t action) { return SendWarehouse(id, action, uint8_t(0)); }

// The target goes out as 16 bits and the count as 8, so a count must stay within 0 to 255; 300
// would arrive as 44.
int32_t SendWarehouseItem(int id, uint8_t action, uint16_t src, int32_t dst, int32_t count) {
  WH_ITEM_ACTION item{};
  item.src_idx = src;
  item.dst_idx = static_cast<uint16_t>(dst);
  item.count = static_cast<uint8_t>(count);
  return SendWarehouse(id, action, item);
}

// Works like the warehouse sender, but with a 32-bit type and the larger mount data. The assertion
// stops a payload that would not fit from compiling.
template <class Data>
int32_t SendMount(int32_t type, const Data& data) {
  static_assert(sizeof(MOUNT_PKG_REQ) == 24 && sizeof data <= sizeof(MOUNT_REQ_DATA));
  MOUNT_PKG_REQ record{};
  record.type = type;
  std::memcpy(&record.data, &data, sizeof data);
  return SendRecord(MOUNT_MSGID_REQ, record);
}

// For types that need no data; the payload is a zero integer.
int32_t SendMountReserve(int32_t type) { return SendMount(type, int32_t(0)); }

// The mount is named to the server by its bag slot alone, so the slot is read at the moment of
// sending.
int32_t SendMountPosition(int32_t type, client_id_type handle) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  MOUNT_REQ_POS data{};
  data.bag_pos = item->GetSlot();
  return SendMount(type, data);
}

int32_t SendMountNpc(int32_t type) {
  MOUNT_REQ_NPC data{};
  data.npc_rid = CurrentNpc();
  return SendMount(type, data);
}

// The position matters for the single-item types; repairs of everything pass 0.
int32_t SendArmorer(uint8_t type, uint8_t position) {
  ARMORER record{};
  static_assert(sizeof record == 10);
  record.npc_uid = CurrentNpc();
  record.armorer_type = type;
  record.positionId = position;
  return SendRecord(SCENE_MSGID_ARMORER, record);
}

}  // namespace

// ---- bag and warehouse containers

int32_t RequestBagExtend(int32_t srcBagType, int32_t dstBagType, int32_t srcSlot, int32_t dstSlot) {
  BAG_REQ_PKG record{};
  static_assert(sizeof record == 817);
  record.req_type = E_BAG_ACTION_EXTEND;
  BAG_REQ_EXTEND& e = record.req_data.extend;
  // The mask leaves 0 to 255, so a type of -1 is sent as 255. The slots are sent unmasked.
  e.src_bag_type = uint32_t(srcBagType) & 0xFF;
  e.src_bag_slot = uint32_t(srcSlot);
  e.dst_bag_type = uint32_t(dstBagType) & 0xFF;
  e.dst_bag_slot = uint32_t(dstSlot);
  return SendRecord(SCENE_MSGID_BAG_REQ, record);
}

// Entry i of both lists describes the same gem: the handle gives its id, the list its position. A
// request with virtual gems alone is valid and sends an empty list. The length checks come first
// because the loop below indexes both lists and writes into a fixed array.
int32_t RequestGemSwallow(const std::vector<client_id_type>& gems, const std::vector<int32_t>& positions,
                          int32_t virtualGemCount, client_id_type target, int32_t targetPosition) {
  if (gems.size() != positions.size()) return -2;
  if (gems.empty() && virtualGemCount == 0) return -2;
  // The record holds 64 entries: a longer list is refused before anything is written.
  if (gems.size() > kMaxGems) return -2;
  if (!GetItemManager()) return -1;
  // The cast demands a gem, so another kind of item as the target ends the request here.
  const ZQItem* targetGem = ZQItemCast<GeGemsData>(FindItem(target));
  if (!targetGem) return -1;
  BAG_REQ_PKG record{};
  record.req_type = E_BAG_ACTION_COVER;
  BAG_REQ_COVER& c = record.req_data.cover;
  // Gem slots count from the start of the material bag: position 116 becomes 0 and 120 becomes 4.
  // The source positions below are shifted in the same way.
  c.dst_bag_slot = uint32_t(targetPosition - kMaterialFirst);
  c.dst_item_guid = targetGem->GetId();
  c.src_lst_len = uint32_t(gems.size());
  for (size_t i = 0; i < gems.size(); ++i) {
    const ZQItem* gem = ZQItemCast<GeGemsData>(FindItem(gems[i]));
    // One entry that is no gem drops the whole request. The record is still local at this point,
    // so no partial list goes out.
    if (!gem) return -1;
    c.src_bag_slot_lst[i] = uint32_t(positions[i] - kMaterialFirst);
    c.src_item_guid_lst[i] = gem->GetId();
  }
  c.virtual_gem_num = uint32_t(virtualGemCount);
  return SendRecord(SCENE_MSGID_BAG_REQ, record);
}

int32_t RequestContainerExtend(int32_t srcContType, int32_t dstContType, int32_t srcSlot, int32_t dstSlot) {
  // Type 0 is refused for either side before the record is built; the slots are passed on without
  // a check.
  if (srcContType == 0 || dstContType == 0) return -1;
  CONT_REQ_PKG record{};
  static_assert(sizeof record == 1038);
  record.req_type = E_CONT_ACT_EXTEND;
  CONT_PKG_EXTEND& e = record.req_data.extend;
  e.src_cont_type = uint8_t(srcContType);
  e.src_cont_slot = uint32_t(srcSlot);
  e.dst_cont_type = uint8_t(dstContType);
  e.dst_cont_slot = uint32_t(dstSlot);
  return SendRecord(SCENE_MSGID_CONT_REQ, record);
}

// ---- the role's warehouse

int32_t RequestWarehouseContent() { return SendWarehouseCode(WHMSG_REQ_WAREHOUSE_ACTION, E_WHACT_GET); }

// The NPC id takes up all 8 bytes of the payload.
int32_t RequestWarehouseOpen() { return SendWarehouse(WHMSG_REQ_WAREHOUSE_ACTION, E_WHACT_OPEN, CurrentNpc()); }

int32_t RequestWarehouseBuyExt(int32_t count) {
  // Only the low byte of the count is sent, so it has to lie within 0 to 255.
  return SendWarehouse(WHMSG_REQ_WAREHOUSE_ACTION, E_WHACT_BUY_EXT, uint8_t(count));
}

int32_t RequestWarehouseMoney(uint32_t amountLow, uint32_t amountHigh, int32_t index) {
  constexpr uint8_t kActions[] = {E_WHACT_DEPOSIT, E_WHACT_WITHDRAW};
  if (index < 0 || index >= int32_t(std::size(kActions))) return -1;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  const int64_t amount = int64_t(uint64_t(amountHigh) << 32 | amountLow);
  return SendWarehouse(WHMSG_REQ_WAREHOUSE_ACTION, kActions[index], amount);
}

int32_t RequestWarehouseItem(client_id_type handle, int32_t dstIndex, int32_t kindIndex, int32_t count) {
  // The order of this array is the meaning of the caller's kind index, so entries must not be
  // reordered. The index is checked before the item is looked up.
  constexpr uint8_t kActions[] = {E_WHACT_PUT, E_WHACT_TAKE, E_WHACT_MOVE, E_WHACT_MOVE_OUT};
  if (kindIndex < 0 || kindIndex >= int32_t(std::size(kActions))) return -1;
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  // The source slot comes from the item itself; the caller chooses only the target, the kind and
  // the count.
  return SendWarehouseItem(WHMSG_REQ_WAREHOUSE_ACTION, kActions[kindIndex], Position16(*item), dstIndex, count);
}

// ---- the account's warehouse

int32_t RequestAccountWarehouseContent() {
  return SendWarehouseCode(WHMSG_REQ_ACCOUNT_WH_ACTION, E_ACCOUNT_WHACT_GET);
}

int32_t RequestAccountWarehouseOpen() {
  return SendWarehouse(WHMSG_REQ_ACCOUNT_WH_ACTION, E_ACCOUNT_WHACT_OPEN, CurrentNpc());
}

int32_t RequestAccountWarehouseItem(client_id_type handle, int32_t dstIndex, int32_t kindIndex, int32_t count) {
  constexpr uint8_t kActions[] = {E_ACCOUNT_WHACT_PUT, E_ACCOUNT_WHACT_TAKE, E_ACCOUNT_WHACT_MOVE,
                                  E_ACCOUNT_WHACT_MOVE_OUT};
  if (kindIndex < 0 || kindIndex >= int32_t(std::size(kActions))) return -1;
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  // A put names the bag position; every other action a place of the account warehouse.
  const int32_t source = kindIndex == 0 ? item->GetSlot() : item->GetSlot() - kAccountWarehouseFirst;
  // An item at slot 115 is sent as source 3 for a take, a move or a move out. The target index is
  // not shifted, so callers must pass it in the form the server expects.
  return SendWarehouseItem(WHMSG_REQ_ACCOUNT_WH_ACTION, kActions[kindIndex], uint16_t(source), dstIndex, count);
}

// ---- the mount warehouse

int32_t RequestMountWarehouseContent() { return SendWarehouseCode(WHMSG_REQ_MOUNT_WH_ACTION, E_MOUNT_WHACT_GET); }

int32_t RequestMountWarehouseOpen() {
  return SendWarehouse(WHMSG_REQ_MOUNT_WH_ACTION, E_MOUNT_WHACT_OPEN, CurrentNpc());
}

int32_t RequestMountWarehouseItem(client_id_type handle, int32_t dstIndex, int32_t kindIndex) {
  // Take comes before put here, unlike in the other two warehouses, so a kind index cannot be
  // carried over from them.
  constexpr uint8_t kActions[] = {E_MOUNT_WHACT_TAKE, E_MOUNT_WHACT_PUT, E_MOUNT_WHACT_MOVE};
  if (kindIndex < 0 || kindIndex >= int32_t(std::size(kActions))) return -1;
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  // This payload has no count, only the two places.
  MOUNT_WH_ITEM_ACTION data{};
  data.src_idx = Position16(*item);
  data.dst_idx = uint16_t(dstIndex);
  return SendWarehouse(WHMSG_REQ_MOUNT_WH_ACTION, kActions[kindIndex], data);
}

// ---- mounts and breeding

int32_t RequestMountSetState(client_id_type handle, int32_t state) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  MOUNT_REQ_SET_STATE data{};
  // The mount is named twice, by its id and by its bag slot; the state is passed on unchecked.
  data.id = item->GetId();
  data.bag_pos = item->GetSlot();
  data.state = state;
  return SendMount(MOUNT_REQ_TYPE_SET_STATE, data);
}

int32_t RequestMountFoster(client_id_type handle, int32_t fosterId) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  MOUNT_REQ_FOSTER data{};
  data.bag_pos = item->GetSlot();
  data.foster_id = fosterId;
  return SendMount(MOUNT_REQ_TYPE_FOSTER, data);
}

int32_t RequestMountSetName(client_id_type handle, const char* name) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  MOUNT_REQ_SET_NAME data{};
  static_assert(sizeof data.new_name == kMountNameBytes);
  data.bag_pos = item->GetSlot();
  // A longer name is cut where a whole character ends.
  const std::string_view kept = GbkCut(name ? name : "", kMountNameBytes);
  // The field was zeroed, so a shorter name is padded with zeros. A name of exactly 16 bytes fills
  // it and has no terminator, so a reader must rely on the field's length. An empty name is still
  // sent.
  std::memcpy(data.new_name, kept.data(), kept.size());
  return SendMount(MOUNT_REQ_TYPE_SET_NAME, data);
}

int32_t RequestMountFree(client_id_type mount) { return SendMountPosition(MOUNT_REQ_TYPE_FREE, mount); }
int32_t RequestBreed() { return SendMountNpc(MOUNT_REQ_TYPE_BREED); }
int32_t RequestBreedPutMount(client_id_type mount) { return SendMountPosition(MOUNT_REQ_TYPE_BREED_PUT_MOUNT, mount); }
int32_t RequestBreedWithdrawMount() { return SendMountReserve(MOUNT_REQ_TYPE_BREED_WITHDRAW_MOUNT); }

int32_t RequestBreedPutStuff(client_id_type handle, int32_t count) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  MOUNT_REQ_PUT_STUFF data{};
  data.bag_pos = item->GetSlot();
  // The count is not compared with the stack here.
  data.num = count;
  return SendMount(MOUNT_REQ_TYPE_BREED_PUT_STUFF, data);
}

int32_t RequestBreedWithdrawStuff() { return SendMountReserve(MOUNT_REQ_TYPE_BREED_WITHDRAW_STUFF); }
int32_t RequestBreedCommit() { return SendMountReserve(MOUNT_REQ_TYPE_BREED_COMMIT); }
int32_t RequestBreedCancel() { return SendMountReserve(MOUNT_REQ_TYPE_BREED_CANCEL); }
int32_t RequestBreedQuit() { return SendMountReserve(MOUNT_REQ_TYPE_BREED_QUIT); }
int32_t RequestDrawBaby() { return SendMountNpc(MOUNT_REQ_TYPE_DRAW_BABY); }

int32_t RequestMountEnhance(client_id_type mount, client_id_type enhanceGoods,
                            const std::vector<client_id_type>& auxGoods) {
  // The record holds 2 auxiliary goods: more are refused before anything is written.
  if (auxGoods.size() > kMaxAuxGoods) return -1;
  const ZQItem* mountItem = FindItem(mount);
  const ZQItem* goods = FindItem(enhanceGoods);
  // Both main items must exist before the record is started; the auxiliary list may be empty.
  if (!mountItem || !goods) return -1;
  MOUNT_REQ_ENHANCE data{};
  data.mount_pos = mountItem->GetSlot();
  data.enhance_goods_pos = goods->GetSlot();
  data.aux_goods_num = int32_t(auxGoods.size());
  for (size_t i = 0; i < auxGoods.size(); ++i) {
    const ZQItem* aux = FindItem(auxGoods[i]);
    // A missing auxiliary item cancels the request instead of being skipped, so the number set
    // above always matches the filled positions when the record is sent.
    if (!aux) return -1;
    data.aux_goods_pos[i] = aux->GetSlot();
  }
  return SendMount(MOUNT_REQ_TYPE_ENHANCE, data);
}

// ---- the soul gem, repairs, drops, moves

int32_t RequestShikigamiAffect() {
  SHIKIGAMI_OPERTAE_REQ record{};
  static_assert(sizeof record == 28);
  // The player's own id is the only subject; no item handle takes part.
  record.actor_rid = GetMainPlayerId();
  record.oper_type = SHIKIGAMI_OPER_AFFECT;
  return SendRecord(SCENE_MSGID_SHIKIGAMI_OPERATE_REQ, record);
}

int32_t RequestRepairAll(int32_t index) {
  constexpr uint8_t kTypes[] = {ARMORER_ALL_NJ, ARMORER_ALL_QH, ARMORER_ALL_ALL};
  if (index < 0 || index >= int32_t(std::size(kTypes))) return -1;
  // Position 0 is a filler, as these types cover more than one item.
  return SendArmorer(kTypes[index], 0);
}

int32_t RequestRepairEquip(client_id_type handle, int32_t index) {
  constexpr uint8_t kTypes[] = {ARMORER_ONE_NJ, ARMORER_ONE_QH, ARMORER_ONE_ALL};
  if (index < 0 || index >= int32_t(std::size(kTypes))) return -1;
  // The class is checked because the slot is sent as an equipment position; goods end in -1.
  const ZQItem* equip = ZQItemCast<AxLocalEquip>(FindItem(handle));
  if (!equip) return -1;
  return SendArmorer(kTypes[index], uint8_t(equip->GetSlot()));
}

int32_t RequestDropItem(client_id_type handle) {
  const ZQItem* item = FindItem(handle);
  // The item's class picks the message. Equipment goes out with its slot alone, while goods also
  // carry their table id and count.
  if (ZQItemCast<AxLocalEquip>(item)) {
    SCENE_DROP_EQUIPMENT record{};
    static_assert(sizeof record == 4);
    record.positionId = item->GetSlot();
    return SendRecord(SCENE_MSGID_CLIENT_DROP_EQUIPMENT, record);
  }
  if (ZQItemCast<AxLocalGoods>(item)) {
    SCENE_DROP_GOODS record{};
    static_assert(sizeof record == 12);
    record.positionId = item->GetSlot();
    record.goodsTypeId = item->GetTableId();
    // The whole stack is dropped; there is no way to name a part of it.
    record.count = item->GetCount();
    return SendRecord(SCENE_MSGID_DROP_GOODS, record);
  }
  return -1;
}

// The order matters: item and network are checked first, then the slot rule, then the event fires,
// and only then is the record filled. A refused move or one without a network object therefore
// raises no pick-up event.
int32_t AxRequestMoveItem(client_id_type handle, int32_t targetSlot, int32_t operation, int32_t count) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  if (!GetNetSystem()) return -2;
  const char* refusal = nullptr;
  // The material bag is slots 116 to 155. An ordinary item aimed at 130 is refused, one aimed at
  // 115 or 156 passes this test, and a material aimed at 115 is refused.
  if (GeBagInfoData::IsMaterialItem(item)) {
    if (targetSlot < kMaterialFirst) refusal = "E_STRING_BAG_NOT_MAT_SLOT";
  } else if (targetSlot >= kMaterialFirst && targetSlot <= kMaterialLast) {
    refusal = "E_STRING_BAG_NOT_NORMAL_SLOT";
  }
  if (refusal) {
    GetGameInterface().ShowScreenNotice(GetStringTableText(refusal).c_str(), 3);
    return -1;
  }
  // Read before the event, while the pointer is known to be good; the event gets the handle and
  // this id.
  const int32_t tableId = item->GetTableId();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TakeupItem", handle, tableId);
  // The event's scripts may have taken the item away.
  item = FindItem(handle);
  // From here on only the fresh pointer is used, so a slot changed by the scripts is the one that
  // is sent.
  if (!item) return -1;
  SCENE_CHANGE_EQUIPMENT_POSITION record{};
  static_assert(sizeof record == 7);
  record.positionIdA = Position16(*item);
  record.positionIdB = uint16_t(targetSlot);
  // The operation and count are passed on unchecked, cut to 8 and 16 bits.
  record.opType = uint8_t(operation);
  record.positionIdBcount = uint16_t(count);
  return SendRecord(SCENE_MSGID_CHANGE_EQUIPMENT_POSITION, record);
}

int32_t InsertItemLinkInChat(client_id_type handle) {
  const ZQItem* item = FindItem(handle);
  if (!item) return -1;
  // What the session's AddChatInputText calls; that floor is above this one.
  GeLuaCall("AxChat_AddContentToInputBox").CallString(item->GetLinkString().c_str());
  // Says only that the item was found; the script call's own outcome is not looked at.
  return 0;
}
