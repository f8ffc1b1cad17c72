/*
 * Applies the server's item messages to the item manager, the bag and the warehouses, and tells
 * panels, quests, chat and scripts about the result. kItemRows maps message ids to handlers and
 * BindItemHandlers registers them. Container messages run each record through PutIntoContainerSlot
 * or the bag code in On_SCENE_MSGID_CONT_UPDATE, then commit a touched container once, so
 * observers see the finished state. Notices about items that are not kept build a temporary item
 * through a guard object, read its texts and remove it again. The handlers read fields at struct
 * offsets, and the asserts at the top hold those offsets to the wire layout.
 */
#include "GameSource/ZQGameLib/handlers/ItemHandlers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxGameRoll.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace im = item_messages;

// The handlers read the body by offsetof and copy whole structs out of it, so a changed field or
// lost packing would shift later reads without an error. These asserts stop the build instead.
static_assert(sizeof(ITEM_PRO) == item_pro::kSize);
// An update slot is a three-byte head, the 16-bit position and the 8-bit container type, followed
// by the item record.
static_assert(sizeof(CONTAINER_SLOT) == im::kUpdateSlotSize && offsetof(CONTAINER_UPDATE, data) == im::kUpdateSlots &&
              offsetof(CONTAINER_SLOT, data) == 3);
static_assert(sizeof(ENTITY_ROLL_SYNC_NOTIFY) == 206 && offsetof(ENTITY_ROLL_SYNC_NOTIFY, roll_result_ts) == 202);
static_assert(sizeof(ENTITY_ROLL_RESULT_NOTIFY) == 238 && offsetof(ENTITY_ROLL_RESULT_NOTIFY, item) == 44);
static_assert(sizeof(ENTITY_ROLL_FINAL_RESULT_NOTIFY) == 3839 &&
              offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, roll_actor_arr) == im::kRollActors &&
              sizeof(ENTITY_ROLL_ACTOR) == im::kRollActorSize && offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, entity_rid) == 3637 &&
              offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, item) == 3645);
static_assert(sizeof(SCENE_ROSE_DONATE_RSP) == 48 && offsetof(SCENE_ROSE_DONATE_RSP, rose_num) == 44);
static_assert(sizeof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP) == 49 && offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, charm_value) == 45);
static_assert(offsetof(SCENE_CLIENT_USE_ITEM_RSP, ret_detail) == 12 && sizeof(USE_ITEM_RET_DETAIL) == 37);
static_assert(sizeof(CONT_CAPACITY_UPDATE) == 48);
static_assert(sizeof(SCENE_OP_RESULT_EQUIPMENT) == 12 && sizeof(ARMORER_RESULT) == 4);
// Positions are single bytes from 2 to 33, so there are 32 of them; their 32-bit values start at
// 34 and end at 34 + 32 * 4 = 162.
static_assert(sizeof(EQUIPMENT_VALUE_UP) == 162 && offsetof(EQUIPMENT_VALUE_UP, positionId) == 2 &&
              offsetof(EQUIPMENT_VALUE_UP, values) == 34);
static_assert(sizeof(SCENE_ENHANCE_SPLIT_RSP) == 197 && offsetof(SCENE_ENHANCE_SPLIT_RSP, split_item_num) == 4);
static_assert(sizeof(EQUIP_AVATAR_PRO) == 12 && offsetof(SCENE_EQUIP_CHANGE_TOALL, avatar) == 9 &&
              sizeof(SCENE_EQUIP_CHANGE_TOALL) == 21);
static_assert(sizeof(ENHANCE_TARGET_EQUIP) == 15 && offsetof(ENHANCE_TARGET_EQUIP, itemGuid) == 3);
// Gold and silver answers share one layout, which lets a single handler read both through the gold
// struct's offsets.
static_assert(sizeof(ENHANCE_ATTRUP_GOLD_RSP) == 19 && offsetof(ENHANCE_ATTRUP_GOLD_RSP, target_equip) == 4 &&
              sizeof(ENHANCE_ATTRUP_SILVER_RSP) == 19 && offsetof(ENHANCE_ATTRUP_SILVER_RSP, target_equip) == 4);
static_assert(sizeof(SCENE_GET_OBJECT_NOTIFY) == 230 && offsetof(SCENE_GET_OBJECT_NOTIFY, get_item_num) == 226);
static_assert(sizeof(ACQUIRE_NOTIFY) == 206 && offsetof(ACQUIRE_NOTIFY, acquire_way) == 202);
// The numbers follow from 194-byte records: 10 + 112 * 194 = 21738 is where the extension count
// sits, and after its two bytes 21740 + 6 * 194 = 22904 is the end.
static_assert(offsetof(ACTOR_WAREHOUSE, slot) == 10 && offsetof(ACTOR_WAREHOUSE, ext_slot_count) == 21738 &&
              sizeof(ACTOR_WAREHOUSE) == 22904);
// Two bytes of count and 32 records: 2 + 32 * 194 = 6210. The mount page below holds 15: 2 + 15 *
// 194 = 2912.
static_assert(offsetof(ACCOUNT_WAREHOUSE, slot) == 2 && sizeof(ACCOUNT_WAREHOUSE) == 6210);
static_assert(offsetof(MOUNT_WAREHOUSE, slot) == 2 && sizeof(MOUNT_WAREHOUSE) == 2912);
static_assert(offsetof(RSP_WAREHOUSE_CHANGE, data) == 1 && sizeof(RSP_WAREHOUSE_CHANGE) == 9);
// The result sits at the same offset in the three answers, so WarehouseAnswerOpened can read any
// of them through one struct.
static_assert(offsetof(RSP_WAREHOUSE_ACTION_RESULT, result) == 1 && offsetof(RSP_ACCOUNT_WH_ACTION_RESULT, result) == 1 &&
              offsetof(RSP_MOUNT_WH_ACTION_RESULT, result) == 1);

namespace {

constexpr int32_t kItemTextCategory = -1;
constexpr int32_t kUseGoodsDeniedCode = -72040;
constexpr int32_t kUseItemSoundCode = -73129;
constexpr int32_t kUseItemCountLimitedCode = -73206;
constexpr int32_t kItemRefusalSound = 38;

// Container observables of the server container types.
constexpr int32_t kWornObservable = 0, kGoodsObservable = 1, kMaterialsObservable = 2, kMountsObservable = 3,
                  kSoulGemObservable = 4;

// Null until the main player's container data exists, or when that data is not a bag; callers have
// to test it.
GeBagInfoData* ItemMainBag() { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

// Empty when the player's base data is not loaded. Callers test for that before comparing names,
// otherwise an empty name in a message would pass for the main player.
std::string ItemMainPlayerName() {
  const GeBaseInfoData* me = FindBaseInfoData(GetMainPlayerId());
  return me ? me->GetName() : std::string();
}

// The item record at the offset, as the body holds it (zeros past its end). On a little-endian
// machine the packed record has the wire's layout and is copied whole.
bool ReadItemRecordAt(const NetMsgBody& body, size_t at, ITEM_PRO& record) {
  // Ties the struct to the offsets the bytewise reader uses, so both branches below mean the same
  // layout.
  static_assert(offsetof(ITEM_PRO, item_type) == item_pro::kType && offsetof(ITEM_PRO, item_data) == item_pro::kData);
  if constexpr (std::endian::native == std::endian::little) {
    body.Copy(at, &record, sizeof record);
    // A body too short for the record still gives true here, with zeros for what is missing; an
    // item_type of 0 then reads as an empty slot.
    return true;
  } else {
    uint8_t bytes[item_pro::kSize];
    body.Copy(at, bytes, sizeof bytes);
    // A whole copy would leave the numbers byte-swapped on a big-endian machine, so the fields are
    // decoded one by one.
    return ReadItemPro(bytes, sizeof bytes, record);
  }
}

void FireItemEvent(const char* name) { GeLuaCall("FireEvent").CallString(name); }

// The low half comes first, matching the order in which other events send an id as two numbers.
AxIdType ItemEventId(uint64_t id) { return AxIdType(uint32_t(id), uint32_t(id >> 32)); }
constexpr const char* kItemEventIdType = "struct AxIdType *";

// A roll's item lives only while its text is written.
struct RollTextItem {
  // Adds the item in the constructor and removes it in the destructor, under the same reason. Keep
  // it as a local for as long as the item is read, and do not copy it, since a copy would remove
  // the item a second time.
  ZQItemManager* items = nullptr;
  ZQItem* item = nullptr;
  RollTextItem(ZQItemManager* manager, const NetMsgBody& body, size_t at) : items(manager) {
    ITEM_PRO record{};
    // The item stays null without a manager, when the record cannot be read or when the manager
    // refuses it; the handlers then return without a text.
    if (items && ReadItemRecordAt(body, at, record)) item = items->AddItem(record, im::kRollTextReason);
  }
  ~RollTextItem() {
    if (item) items->RemoveItem(item->GetHandle(), im::kRollTextReason);
  }
};

// The server's container types of the bag and the observable each tells.
int32_t ContainerObservableOfType(int32_t type) {
  switch (type) {
    case 3: return kWornObservable;
    case 4: return kGoodsObservable;
    case 5: return kMaterialsObservable;
    case 6: return kMountsObservable;
    case 11: return kSoulGemObservable;
    default: return -1;
  }
}

// The goods ids a container update moves, for the quest re-count: ascending, each once. An update
// holds at most kUpdateMaxSlots slots and each slot adds one id at most.
class ContainerGoodsIds {
public:
  void Add(int32_t goods) {
    // 0 stands for no goods, as for a slot that was empty, and is left out. The count test keeps
    // the insertion below from writing past the array.
    if (goods == 0 || m_count == m_ids.size()) return;
    int32_t* const end = m_ids.data() + m_count;
    // Keeps the ids sorted while inserting. With 10 and 30 held, adding 20 finds the place of 30,
    // moves 30 up by one and gives 10, 20, 30; adding 30 again changes nothing.
    int32_t* const at = std::lower_bound(m_ids.data(), end, goods);
    if (at != end && *at == goods) return;
    // Copies from the back because source and target overlap; a forward copy would overwrite ids
    // not yet moved.
    std::copy_backward(at, end, end + 1);
    *at = goods;
    ++m_count;
  }
  const int32_t* begin() const { return m_ids.data(); }
  const int32_t* end() const { return m_ids.data() + m_count; }

private:
  // Left uninitialised on purpose of the count: only the first m_count entries hold ids, and begin
  // and end expose just those.
  std::array<int32_t, im::kUpdateMaxSlots> m_ids;
  size_t m_count = 0;
};

// A warehouse page entry (types 1, 2, 10) into the store's warehouse data: its slot, or -1.
int32_t ContainerWarehouseSlot(int32_t type, int32_t pos) {
  switch (type) {
    case 2: return pos < AxStoreInfoData::kExtensionFirst ? pos : -1;
    case 1: return pos < AxStoreInfoData::kExtensionEnd - AxStoreInfoData::kExtensionFirst ? AxStoreInfoData::kExtensionFirst + pos : -1;
    case 10: return pos < AxStoreInfoData::kSlotCount - AxStoreInfoData::kThirdFirst ? AxStoreInfoData::kThirdFirst + pos : -1;
    default: return -1;
  }
}

// Puts the record's item into the container at the slot, or empties the slot; false when nothing
// changed.
bool PutIntoContainerSlot(ZQItemManager& items, GeInfoDataBase& container, int32_t slot, const ITEM_PRO& record, int32_t reason) {
  if (!container.IsValidSlot(slot)) return false;
  // An item_type of 0 empties the slot. This counts as a change even if the slot was already
  // empty.
  if (record.item_type == 0) {
    container.ClearSlot(slot);
    return true;
  }
  // On failure the slot keeps what it held.
  ZQItem* item = items.AddItem(record, reason);
  if (!item) return false;
  // The slot number has to be set first, because SetItem gets only the item and no slot.
  item->SetSlot(slot);
  container.SetItem(item);
  return true;
}

// Observers run last, after the container is rebuilt and marked, so they do not read a
// half-updated state. Callers change several slots and then call this once.
void CommitContainer(GeInfoDataBase& container) {
  container.Rebuild();
  container.MarkChanged();
  container.RefreshObservers();
}

}  // namespace

// One player's choice in a loot roll, in the system chat.
void On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY(const NetMsgBody& body) {
  // Declared first, so the item exists until the handler returns and its link text can be read.
  const RollTextItem roll(GetItemManager(), body, offsetof(ENTITY_ROLL_RESULT_NOTIFY, item));
  if (!roll.item) return;
  const std::string name = body.Text(offsetof(ENTITY_ROLL_RESULT_NOTIFY, actor_name), ACTOR_NAME_LEN);
  const std::string me = ItemMainPlayerName();
  std::string text = !me.empty() && name == me ? "你" : name;
  // A negative roll means the player passed; 0 and above means the player rolled for the item.
  text += body.I32(offsetof(ENTITY_ROLL_RESULT_NOTIFY, roll_result)) < 0 ? "选择了放弃:" : "选择了需求:";
  text += roll.item->GetLinkString();
  if (FindBaseInfoData(GetMainPlayerId())) GetGameInterface().AddChatText(text.c_str(), im::kNoticeChannel);
}

// A roll's outcome: every roll with its points (halved, rounded up, when one went above 100),
// then the winner.
void On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY(const NetMsgBody& body) {
  const RollTextItem roll(GetItemManager(), body, offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, item));
  if (!roll.item) return;
  const std::string link = roll.item->GetLinkString();
  std::string text;
  // A negative winning roll means that nobody rolled, so only one line is written and the list is
  // skipped.
  if (body.I32(offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, get_roll_result)) < 0) {
    text = "所有人都放弃了:" + link;
  } else {
    // The declared count is cut to the table's size and to the entries the body really holds.
    const size_t count = body.Count(body.U8(offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, roll_actor_cnt)), im::kRollMaxActors,
                                    im::kRollActors, im::kRollActorSize);
    // Within an entry the roll follows the fixed-length name.
    const auto rollOf = [&](size_t i) { return body.I32(im::kRollActors + i * im::kRollActorSize + ACTOR_NAME_LEN); };
    bool halve = false;
    // This needs its own pass: one roll above 100 halves the points of every player in the list,
    // including those printed before it.
    for (size_t i = 0; i < count; ++i) halve = halve || rollOf(i) > 100;
    for (size_t i = 0; i < count; ++i) {
      const int32_t points = rollOf(i);
      // Players who passed are left out of the list.
      if (points < 0) continue;
      // Rounds up: 101 shows as 51, 100 as 50 and 37 as 19. Without a roll above 100 the points
      // are shown as they are.
      const int32_t shown = halve ? points / 2 + points % 2 : points;
      text += std::to_string(shown) + "点:" + link + "(" + body.Text(im::kRollActors + i * im::kRollActorSize, ACTOR_NAME_LEN) +
              ")<br>      ";
    }
    const std::string winner = body.Text(offsetof(ENTITY_ROLL_FINAL_RESULT_NOTIFY, get_actor_name), ACTOR_NAME_LEN);
    const std::string me = ItemMainPlayerName();
    text += (!me.empty() && winner == me ? std::string("您") : winner) + "赢得了:" + link;
  }
  GetGameInterface().AddChatText(text.c_str(), im::kNoticeChannel);
}

// An item the team may roll for: a placeholder item stays in the roll list until the scripts
// clear it.
void On_SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY(const NetMsgBody& body) {
  ZQItemManager* items = GetItemManager();
  ITEM_PRO record{};
  if (!items || !ReadItemRecordAt(body, offsetof(ENTITY_ROLL_SYNC_NOTIFY, item), record)) return;
  // Added without a guard, unlike the other roll notices, because the scripts need the item after
  // this handler returns. AxGameRoll keeps its handle.
  ZQItem* item = items->AddItem(record, AxGameRoll::kRollItemReason);
  if (!item) return;
  AxGameRoll::Instance().AddFakeItem(item->GetHandle());
  const uint64_t entity = body.U64(offsetof(ENTITY_ROLL_SYNC_NOTIFY, entity_rid));
  const std::string name = item->GetName();
  // The entity's 64-bit id travels as two 32-bit numbers, low half first.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RollSyncNotify", item->GetHandle(), item->GetSlot(),
                                int32_t(record.item_type), item->GetQuality(), name.c_str(),
                                body.U32(offsetof(ENTITY_ROLL_SYNC_NOTIFY, roll_result_ts)), uint32_t(entity),
                                uint32_t(entity >> 32));
}

void On_SCENE_MSGID_ROSE_DONATE_RSP(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(SCENE_ROSE_DONATE_RSP, result));
  const std::string name = body.Text(offsetof(SCENE_ROSE_DONATE_RSP, target_name), ACTOR_NAME_LEN);
  if (result != 0) {
    const char* args[] = {name.c_str()};
    // A refusal shows its text with the target's name filled in; the event at the end is raised
    // for success and refusal alike, with the result code.
    ShowGameErrorInfo(kItemTextCategory, result, args, 1);
  } else {
    // The name is an argument, never a format; the line is cut whole to its 127 bytes.
    char line[128];
    std::snprintf(line, sizeof line, "你向%s赠送了%d朵玫瑰", name.c_str(), body.I32(offsetof(SCENE_ROSE_DONATE_RSP, rose_num)));
    GetGameInterface().AddChatText(std::string(GbkCut(line, sizeof line - 1)).c_str(), im::kNoticeChannel);
  }
  const AxIdType target = ItemEventId(body.U64(offsetof(SCENE_ROSE_DONATE_RSP, target_rid)));
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnSendRoseRsp", result, GeLuaCopy<AxIdType>{target, kItemEventIdType});
}

void On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, result));
  const std::string name = body.Text(offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, target_name), ACTOR_NAME_LEN);
  if (result != 0) {
    const char* args[] = {name.c_str()};
    // Here a refusal ends the handler, so the scripts get the event only with valid target data.
    return ShowGameErrorInfo(kItemTextCategory, result, args, 1);
  }
  const AxIdType target = ItemEventId(body.U64(offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, target_rid)));
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "SendRoseTargetInfoRsp", GeLuaCopy<AxIdType>{target, kItemEventIdType}, name.c_str(),
                                int32_t(body.U8(offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, gender))),
                                body.I32(offsetof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP, charm_value)));
}

// Slot-by-slot changes of the bag and the warehouses. Goods leaving and coming are re-counted by
// the quests; the touched containers commit once.
void On_SCENE_MSGID_CONT_UPDATE(const NetMsgBody& body) {
  // Without an item manager or the main player's bag the whole update is dropped, even its
  // warehouse slots; the two warehouses are optional and tested slot by slot.
  ZQItemManager* items = GetItemManager();
  GeBagInfoData* bag = ItemMainBag();
  if (!items || !bag) return;
  AxStoreInfoData* warehouse = GetStorePanelStoreData();
  AxStoreInfoData* mounts = GetHorseDepotStoreData();
  const int32_t declared = body.I32(offsetof(CONTAINER_UPDATE, len));
  // A negative length becomes 0 first; cast straight to unsigned it would be a huge count and pass
  // as a full update.
  const size_t count = body.Count(declared < 0 ? 0 : uint64_t(declared), im::kUpdateMaxSlots, im::kUpdateSlots, im::kUpdateSlotSize);
  ContainerGoodsIds leaving, coming;
  bool warehouseTouched = false, mountsTouched = false, bagTouched = false;
  // Indexed by the observable numbers 0..4. A further observable needs a larger array here and a
  // longer loop at the end.
  bool observed[5] = {};
  for (size_t i = 0; i < count; ++i) {
    const size_t at = im::kUpdateSlots + i * im::kUpdateSlotSize;
    const int32_t pos = body.U16(at);
    const int32_t type = body.U8(at + 2);
    ITEM_PRO record;  // the reader fills it whole
    if (!ReadItemRecordAt(body, at + 3, record)) continue;
    if (type == 1 || type == 2 || type == 10) {
      const int32_t slot = ContainerWarehouseSlot(type, pos);
      if (warehouse && slot >= 0)
        warehouseTouched |= PutIntoContainerSlot(*items, *warehouse, slot, record, type == 1 ? im::kAccountWarehouseReason : im::kWarehouseReason);
      continue;
    }
    if (type == 7) {
      // The mount depot accepts mounts (item type 3) or an empty record; an item of another type
      // is ignored and the slot keeps its content.
      if (mounts && (record.item_type == 0 || record.item_type == 3))
        mountsTouched |= PutIntoContainerSlot(*items, *mounts, pos, record, im::kMountWarehouseReason);
      continue;
    }
    const int32_t kind = GeBagInfoData::KindOfContainerType(type);
    // Container types that are no part of the bag are skipped.
    if (kind <= 0) continue;
    // A place outside its bag kind holds nothing.
    const int32_t slot = GeBagInfoData::ToSlot(kind, pos);
    int32_t backKind = 0;
    uint16_t backIndex = 0;
    // Turning the slot back must give the same kind and position. A position past the end of its
    // kind could otherwise name a slot of another kind and overwrite an item there.
    if (!GeBagInfoData::FromSlot(slot, backKind, backIndex) || backKind != kind || backIndex != pos) continue;
    // The goods the slot held, read before the manager replaces an item of the same id (a handle
    // the manager no longer holds counts as nothing and is never made again).
    const ZQItem* held = bag->GetItemAt(slot);
    const int32_t heldGoods = held ? held->GetTableId() : 0;
    if (record.item_type != 0) {
      ZQItem* item = items->AddItem(record, im::kBagReason);
      // On failure the old item stays and neither list is touched, so the quests do not count a
      // change that did not happen.
      if (!item) continue;
      item->SetSlot(slot);
      bag->SetItem(item);
      coming.Add(item->GetTableId());
      if (type == 6) bag->AddMountChange();
    } else {
      // Clearing a slot that is already empty is no change, so it raises no flag and notifies
      // nobody.
      if (bag->GetHandleAt(slot) == 0) continue;
      bag->ClearSlot(slot);
    }
    // Reached only after the slot really changed. Replacing goods 501 with 502 puts 501 into
    // leaving and 502 into coming; a new stack size of 501 puts it into both.
    leaving.Add(heldGoods);
    bagTouched = true;
    const int32_t observable = ContainerObservableOfType(type);
    if (observable >= 0) observed[observable] = true;
  }
  // The commits come before quests, observables and events, so whatever those read is already
  // rebuilt.
  if (mountsTouched) CommitContainer(*mounts);
  if (bagTouched) CommitContainer(*bag);
  if (warehouseTouched) {
    CommitContainer(*warehouse);
    if (StorePanelViews* store = GetGameInterface().GetStorePanel()) store->OnAccountWarehouse();
  }
  if (ZQQuestTrigManager* quests = GetQuestTrigManager()) {
    // The quests get ids, not amounts. An id in both lists is queued twice.
    for (const int32_t goods : leaving) quests->QueueContainerChange(goods);
    for (const int32_t goods : coming) quests->QueueContainerChange(goods);
  }
  // Raised for every update that gets this far, even if no slot changed, as is ItemChange at the
  // end.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PutDownItem", 0, 0);
  for (int32_t o = 0; o < 5; ++o) {
    if (!observed[o]) continue;
    AxObservableProxy proxy(o);
    // Goods observers are told at once; the other observables go through the ordinary Notify.
    if (o == kGoodsObservable) proxy.NotifyNow();
    else proxy.Notify();
  }
  if (observed[kGoodsObservable] || observed[kMaterialsObservable]) FireItemEvent("BagItemsChange");
  FireItemEvent("ItemChange");
}

void On_SCENE_MSGID_CONT_RSP(const NetMsgBody& body) {
  const int32_t code = body.I32(offsetof(CONT_RSP_PKG, errcode));
  // Only negative codes are refusals here; 0 and positive codes pass silently.
  if (code < 0) ShowGameErrorInfo(kItemTextCategory, code, nullptr, 0);
}

void On_SCENE_MSGID_CLIENT_USEGOODS_RSP(const NetMsgBody& body) {
  const int32_t code = body.I32(offsetof(SCENE_CLIENT_USEGOODS_RSP, resultId));
  if (code == 0) return;
  ShowGameErrorInfoNoArgs(kItemTextCategory, code);
  // One refusal code adds a sound to its text.
  if (code == kUseGoodsDeniedCode) AxSoundManager::Instance().PlaySoundById(kItemRefusalSound);
}

// A refused use shows its text with the names of up to four items it names; a count limit is the
// scripts' to show.
void On_SCENE_MSGID_CLIENT_USE_ITEM_RSP(const NetMsgBody& body) {
  const int32_t typeId = body.I32(offsetof(SCENE_CLIENT_USE_ITEM_RSP, type_id));
  const int32_t code = body.I32(offsetof(SCENE_CLIENT_USE_ITEM_RSP, result_id));
  if (code != 0) {
    if (code == kUseItemSoundCode) AxSoundManager::Instance().PlaySoundById(kItemRefusalSound);
    // This code shows no text here; the scripts get the bag position and present the limit
    // themselves.
    if (code == kUseItemCountLimitedCode) {
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UseItemCountLimited", body.I32(offsetof(SCENE_CLIENT_USE_ITEM_RSP, bag_position)));
    } else {
      // Starts zeroed, so a body without the detail names no items.
      USE_ITEM_RET_DETAIL detail{};
      body.Copy(offsetof(SCENE_CLIENT_USE_ITEM_RSP, ret_detail), &detail, sizeof detail);
      ShowGameErrorInfoWithItemNames(kItemTextCategory, code, &detail, sizeof detail);
    }
    // Raised after either kind of refusal, in addition to the event for the count limit.
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UseItemFailed", typeId, code);
    return;
  }
  // The goods' cool-down starts with the server's yes.
  if (ZQGmDSManager* sources = ZQGmDSManager::GetInstance()) sources->GetGoodsCD().StartItem(typeId);
  // The observers are refreshed after the cool-down has started, so a view that reads it sees the
  // running one.
  if (GeBagInfoData* bag = ItemMainBag()) bag->RefreshObservers();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UseItem", typeId);
}

void On_SCENE_MSGID_SKGM_GOODS_MERGE_RSP(const NetMsgBody& body) {
  const int32_t ret = body.I32(offsetof(SCENE_SKGM_GOODS_MERGE_RSP, ret));
  if (ret != 0) return ShowGameErrorInfoNoArgs(kItemTextCategory, ret);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "SKGMGoodsMerged", 0);
}

namespace {
// These page sizes match the record arrays checked by the asserts above: 112 and 6 for the role,
// 32 for the account, 15 for mounts.
constexpr int32_t kWarehouseItemsMax = 112, kWarehouseExtraMax = 6, kAccountItemsMax = 32, kMountItemsMax = 15;
constexpr int32_t kMountItemType = 3;
constexpr int32_t kRepairNoticeKind = 5;
constexpr int32_t kEnhanceSucceededSound = 36, kEnhanceFailedSound = 37;
constexpr int32_t kEnhanceFailedCode = -86030, kEnhanceDowngradedCode = -86031;
constexpr int32_t kAttributeUpTeachAction = 4;

// A got or acquired item, made (or found by its id) for its notice and removed again after.
struct NoticeItem {
  // Like RollTextItem, but it keeps the record for the script event and the reason, so adding and
  // removing use the same one. As that guard, it must stay a local and not be copied.
  ZQItemManager* items = nullptr;
  ZQItem* item = nullptr;
  int32_t reason = 0;
  ITEM_PRO record{};
  NoticeItem(const NetMsgBody& body, size_t at, int32_t why) : items(GetItemManager()), reason(why) {
    if (items && ReadItemRecordAt(body, at, record)) item = items->AddOrUpdateItem(record, reason, true);
  }
  ~NoticeItem() {
    // Removal checks that the handle is still valid, since a script called meanwhile may have
    // dropped the item.
    if (item) items->RemoveItemIfValid(item->GetHandle(), reason);
  }
};

// The records of a warehouse page into its slots from `first` on; an empty record empties its
// slot. Counts are cut to the page and to the records the body holds.
bool FillWarehousePage(ZQItemManager& items, AxStoreInfoData& data, const NetMsgBody& body, size_t at, uint64_t declared,
                       size_t capacity, int32_t first, int32_t reason, int32_t onlyType = -1) {
  // A declared count of 200 on a 112-slot page is cut to 112, and further if the body ends sooner.
  // Slots past the count are not touched.
  const size_t count = body.Count(declared, capacity, at, item_pro::kSize);
  bool changed = false;
  for (size_t i = 0; i < count; ++i) {
    ITEM_PRO record{};
    if (!ReadItemRecordAt(body, at + i * item_pro::kSize, record)) continue;
    // An empty record passes the type filter, because it has to clear its slot. A record of the
    // wrong type leaves the slot as it was. With onlyType at -1 there is no filter.
    if (onlyType >= 0 && record.item_type != 0 && record.item_type != onlyType) continue;
    // The place in the page decides the slot: record 3 of the account page goes to kExtensionFirst
    // + 3.
    changed |= PutIntoContainerSlot(items, data, first + int32_t(i), record, reason);
  }
  return changed;
}

// Page 0 is the role's warehouse and 1 the account's.
void FireStoreSync(int32_t page) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PlayerStoreSync", page); }

// The skill panel's fly-in of a gained item: goods by their icon image, other items by their icon.
void ShowNewItem(const ZQItem& item) {
  const std::string icon = item.GetIcon();
  // An item without an icon gets no effect.
  if (icon.empty()) return;
  if (item.IsGoods()) GetGameInterface().PlayPickMountEffect(("Icons" + icon + ".TGA").c_str());
  else GetGameInterface().PlayPickGoodsEffect(icon.c_str());
}

// The warehouse panel's capacity and open extension slots, as the warehouse data holds them.
void ShowStoreCapacity(const AxStoreInfoData& warehouse, bool extraSlots) {
  StorePanelViews* store = GetGameInterface().GetStorePanel();
  if (!store) return;
  store->RefreshCapacity(warehouse.GetValue(AxStoreInfoData::kCapacityValue));
  if (extraSlots) store->OnWarehouseCapacity(warehouse.GetValue(AxStoreInfoData::kOpenExtraSlotsValue));
}
}  // namespace

// The warehouse's capacity and its open extension slots (container types 2 and 10).
void On_SCENE_MSGID_CONT_CAPACITY_UPDATE(const NetMsgBody& body) {
  AxStoreInfoData* warehouse = GetStorePanelStoreData();
  constexpr size_t kCap = offsetof(CONT_CAPACITY_UPDATE, cur_cap);
  // The whole array has to be present. Missing entries would read as 0 and wrongly set the
  // capacity to nothing.
  if (!warehouse || !body.Has(kCap, sizeof(CONT_CAPACITY_UPDATE::cur_cap))) return;
  // The array is indexed by container type: type 2 lies 8 bytes in and type 10 lies 40 bytes in.
  warehouse->SetValue(AxStoreInfoData::kCapacityValue, body.I32(kCap + 2 * sizeof(int32_t)));
  warehouse->SetValue(AxStoreInfoData::kOpenExtraSlotsValue, body.I32(kCap + 10 * sizeof(int32_t)));
  warehouse->RefreshObservers();
  ShowStoreCapacity(*warehouse, true);
}

// Somebody picked up an item (a loss when the count is negative); the scripts are told.
void On_SCENE_MSGID_GET_OBJECT_NOTIFY(const NetMsgBody& body) {
  // Lives to the end of the handler, so the handle given to the scripts is valid while the event
  // runs.
  const NoticeItem got(body, offsetof(SCENE_GET_OBJECT_NOTIFY, item_pro), im::kGotItemReason);
  if (!got.item) return;
  const std::string picker = body.Text(offsetof(SCENE_GET_OBJECT_NOTIFY, actor_name), ACTOR_NAME_LEN);
  const std::string me = ItemMainPlayerName();
  // The fly-in is shown only to the player who picked the item up; the event goes out for any
  // picker.
  if (!me.empty() && picker == me) ShowNewItem(*got.item);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "NewItemPickNotify", picker.c_str(),
                                GeLuaCopy<ITEM_PRO>{got.record, "struct tagITEM_PRO *"}, got.item->GetHandle(),
                                body.I32(offsetof(SCENE_GET_OBJECT_NOTIFY, get_item_num)), got.item->GetSlot());
}

// An item a player acquired: the main player's own gain tells the scripts, and a gain of the main
// player or of a known player shows as a battle hint.
void On_SCENE_MSGID_ACQUIRE_NOTIFY(const NetMsgBody& body) {
  const NoticeItem got(body, offsetof(ACQUIRE_NOTIFY, item_data), im::kAcquiredItemReason);
  if (!got.item) return;
  const uint64_t actor = body.U64(offsetof(ACQUIRE_NOTIFY, actor_rid));
  const int32_t way = body.I32(offsetof(ACQUIRE_NOTIFY, acquire_way));
  // The texts are copied once here and serve both branches.
  const std::string name = got.item->GetName(), link = got.item->GetLinkData(), style = AxGetItemQualityStyleImpl(got.item);
  const int32_t count = got.item->GetCount();
  const bool goods = got.item->IsGoods();
  AxBattleHint hint;
  if (actor == GetMainPlayerId()) {
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "GetItem", got.item->GetHandle(), got.item->GetSlot());
    ShowNewItem(*got.item);
    if (goods) hint.SetGoodsGain(way, name.c_str(), count, link.c_str(), style.c_str());
    else hint.SetEquipGain(way, name.c_str(), count, link.c_str(), style.c_str());
  } else if (const GeBaseInfoData* other = FindBaseInfoData(actor)) {
    const std::string player = other->GetName();
    if (goods) hint.SetOtherGoodsGain(way, player.c_str(), name.c_str(), count, link.c_str(), style.c_str());
    else hint.SetOtherEquipGain(way, player.c_str(), name.c_str(), count, link.c_str(), style.c_str());
  } else {
    return;
  }
  AddBattleHint(hint);
}

void On_SCENE_MSGID_OP_RESULT_EQUIPMENT(const NetMsgBody& body) {
  ShowGameErrorInfo(kItemTextCategory, body.I32(offsetof(SCENE_OP_RESULT_EQUIPMENT, errorId)), nullptr, 0);
}

void On_SCENE_MSGID_ARMORER_RESULT(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(ARMORER_RESULT, resultId));
  // A failure shows only its text; the notices and the new repair price are for a finished repair.
  if (result != 0) return ShowGameErrorInfo(kItemTextCategory, result, nullptr, 0);
  static constexpr const char* kRepaired = "装备修理成功！";
  GetGameInterface().AddChatText(kRepaired, im::kNoticeChannel);
  GetGameInterface().ShowScreenNotice(kRepaired, kRepairNoticeKind);
  if (ShopPanelAnswers* shop = GetGameInterface().GetShopPanel()) shop->UpdateRepairPrice();
}

// New durability values of equipment in the bag (type 0); the shop's repair price follows.
void On_SCENE_MSGID_EQUIPMENT_VALUE_UP(const NetMsgBody& body) {
  GeBagInfoData* bag = ItemMainBag();
  if (!bag) return;
  // Other types change no equipment, but the repair price below is refreshed for them too.
  if (body.U8(offsetof(EQUIPMENT_VALUE_UP, type)) == 0) {
    constexpr size_t kPositions = offsetof(EQUIPMENT_VALUE_UP, positionId), kValues = offsetof(EQUIPMENT_VALUE_UP, values);
    constexpr size_t kEntries = sizeof(EQUIPMENT_VALUE_UP::positionId);
    // An entry counts when the body holds its value (the values come after all the positions).
    const size_t count = body.Count(body.U8(offsetof(EQUIPMENT_VALUE_UP, ecount)), kEntries, kValues, sizeof(uint32_t));
    for (size_t i = 0; i < count; ++i) {
      auto* equip = ZQItemCast<GeEquipData>(bag->GetItemAt(body.U8(kPositions + i)));
      // Null when the slot is empty or holds something other than equipment; the entry is skipped
      // and the rest still apply.
      if (!equip) continue;
      equip->SetEndure(body.U32(kValues + i * sizeof(uint32_t)));
      // Tells the observers about this one item instead of refreshing the whole bag.
      bag->NotifyObservers(equip->GetId());
    }
  }
  if (ShopPanelAnswers* shop = GetGameInterface().GetShopPanel()) shop->UpdateRepairPrice();
}

// A split answer: its error text, then the split workshop's result.
void On_SCENE_MSGID_ENHANCE_SPLIT_RSP(const NetMsgBody& body) {
  // An empty body would turn into an all-zero answer, whose ret of 0 reads as success.
  if (body.Size() == 0) return;
  SCENE_ENHANCE_SPLIT_RSP rsp{};
  body.Copy(0, &rsp, sizeof rsp);
  if (rsp.ret != 0) ShowGameErrorInfoNoArgs(kItemTextCategory, rsp.ret);
  // The workshop gets refusals as well as successes, so it can end its waiting state either way.
  AxEquipSplitSupport::Instance().OnSplitRsp(&rsp);
}

// A character's worn piece changed: its figure keeps the piece; another character than the main
// player is dressed again.
void On_SCENE_MSGID_EQUIP_CHANGE_TOALL(const NetMsgBody& body) {
  const uint64_t actor = body.U64(offsetof(SCENE_EQUIP_CHANGE_TOALL, actor_id));
  GeFigureInfoData* figure = actor ? FindFigureInfoData(actor) : nullptr;
  constexpr size_t kAvatar = offsetof(SCENE_EQUIP_CHANGE_TOALL, avatar);
  // A cut-off piece is ignored as a whole; zeros in its place would overwrite the figure's slot.
  if (!figure || !body.Has(kAvatar, sizeof(EQUIP_AVATAR_PRO))) return;
  uint8_t avatar[sizeof(EQUIP_AVATAR_PRO)];
  body.Copy(kAvatar, avatar, sizeof avatar);
  // Stored before the appearance is built, because the builder gets only the actor's id and has to
  // look the pieces up.
  figure->SetSlot(body.U8(offsetof(SCENE_EQUIP_CHANGE_TOALL, positionId)), avatar, sizeof avatar);
  if (actor == GetMainPlayerId()) return;
  // The character may have data but no unit in the scene; then only the stored figure changes.
  if (Man* man = dynamic_cast<Man*>(FindUnitById(actor))) man->ApplyAppearance(BuildPlayerAppearance(actor));
}

// An attribute-up answer (gold or silver): the enhanced piece (by its id) and the source piece the
// scripts name blink, sound and show their hint, attribute changes and event.
void On_SCENE_MSGID_ENHANCE_ATTRUP_RSP(const NetMsgBody& body) {
  // Reported for any answer, before the checks below can end the handler.
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->ReportTeachAction(kAttributeUpTeachAction, -1);
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  constexpr size_t kTarget = offsetof(ENHANCE_ATTRUP_GOLD_RSP, target_equip);
  // The id lies at byte 4 + 3 = 7 of the body.
  const ZQItem* enhanced = items->FindById(body.U64(kTarget + offsetof(ENHANCE_TARGET_EQUIP, itemGuid)));
  // Stays 0 when the script returns no number, and 0 fails the range test below.
  double sourceHandle = 0;
  GeLuaCall("EquipUpgradeAttrGetSrcEquip").Invoke(&GeLuaReadNumber, &sourceHandle);
  // Lua hands the handle over as a double. The range is checked before the cast, because
  // converting a double that does not fit into 32 bits is undefined.
  const ZQItem* source = sourceHandle >= 1 && sourceHandle <= double(UINT32_MAX) ? items->Find(uint32_t(sourceHandle)) : nullptr;
  if (!enhanced || !source) return;
  const int32_t ret = body.I32(offsetof(ENHANCE_ATTRUP_GOLD_RSP, ret));
  const bool succeeded = ret == 0;
  GeLuaCall("AxBlinkEnhance").Invoke(nullptr, nullptr, 1, succeeded ? 1 : 0);
  AxSoundManager::Instance().PlaySoundById(succeeded ? kEnhanceSucceededSound : kEnhanceFailedSound);
  const std::string sourceName = source->GetName(), name = enhanced->GetName();
  const uint32_t handle = enhanced->GetHandle();
  if (!succeeded) {
    // The failure texts take the source piece first; the success text further down takes the
    // enhanced piece first.
    const char* args[] = {sourceName.c_str(), name.c_str()};
    // Other failure codes show no hint, but the attribute changes and the event still follow.
    if (ret == kEnhanceDowngradedCode) ShowHintByKey("ENHANCE_LEVEL_UPGRADE_DOWNGRADE", args, 2, kItemTextCategory);
    else if (ret == kEnhanceFailedCode) ShowHintByKey("ENHANCE_LEVEL_UPGRADE_FAILED", args, 2, kItemTextCategory);
    FireAttrChangeHint(source, enhanced);
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EnhanceFailed", 1, handle);
    return;
  }
  const char* args[] = {name.c_str(), sourceName.c_str()};
  ShowHintByKey("ENHANCE_LEVEL_UPGRADE_SUCCESS", args, 2, kItemTextCategory);
  FireAttrChangeHint(source, enhanced);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EnhanceSucceed", 1, handle);
}

// The role warehouse's money, capacity, open extension slots and items.
void On_WHMSG_RSP_WAREHOUSE(const NetMsgBody& body) {
  ZQItemManager* items = GetItemManager();
  AxStoreInfoData* warehouse = GetStorePanelStoreData();
  if (!items || !warehouse) return;
  const uint16_t capacity = body.U16(offsetof(ACTOR_WAREHOUSE, slot_count));
  const uint16_t extra = body.U16(offsetof(ACTOR_WAREHOUSE, ext_slot_count));
  // Money, capacity and extension count are set before the commit, so the observers it refreshes
  // see them together with the items.
  warehouse->SetMoney(int64_t(body.U64(offsetof(ACTOR_WAREHOUSE, money))));
  warehouse->SetValue(AxStoreInfoData::kCapacityValue, capacity);
  warehouse->SetValue(AxStoreInfoData::kOpenExtraSlotsValue, extra);
  FillWarehousePage(*items, *warehouse, body, offsetof(ACTOR_WAREHOUSE, slot), capacity, kWarehouseItemsMax, 0, im::kWarehouseReason);
  // The extension records go to the third page, behind the role's and the account's slots in the
  // same store.
  FillWarehousePage(*items, *warehouse, body, offsetof(ACTOR_WAREHOUSE, ext_slot), extra, kWarehouseExtraMax,
                    AxStoreInfoData::kThirdFirst, im::kWarehouseReason);
  CommitContainer(*warehouse);
  if (StorePanelViews* store = GetGameInterface().GetStorePanel()) store->OnWarehouse(warehouse->GetMoney());
  ShowStoreCapacity(*warehouse, true);
  FireStoreSync(0);
}

// The account warehouse's items, slots 112 on.
void On_WHMSG_RSP_ACCOUNT_WAREHOUSE(const NetMsgBody& body) {
  ZQItemManager* items = GetItemManager();
  AxStoreInfoData* warehouse = GetStorePanelStoreData();
  if (!items || !warehouse) return;
  // Only the account page's slots are written; the capacity value in the shared store belongs to
  // the role's warehouse and stays as it is.
  FillWarehousePage(*items, *warehouse, body, offsetof(ACCOUNT_WAREHOUSE, slot), body.U16(offsetof(ACCOUNT_WAREHOUSE, slot_count)),
                    kAccountItemsMax, AxStoreInfoData::kExtensionFirst, im::kAccountWarehouseReason);
  CommitContainer(*warehouse);
  if (StorePanelViews* store = GetGameInterface().GetStorePanel()) store->OnAccountWarehouse();
  FireStoreSync(1);
}

// The warehouse's money (two halves) or capacity changed.
void On_WHMSG_RSP_WAREHOUSE_CHANGE(const NetMsgBody& body) {
  AxStoreInfoData* warehouse = GetStorePanelStoreData();
  if (!warehouse) return;
  constexpr size_t kData = offsetof(RSP_WAREHOUSE_CHANGE, data);
  switch (body.U8(offsetof(RSP_WAREHOUSE_CHANGE, change_type))) {
    case E_WH_CHANGE_MONEY:
      // A cut-off message would read as zero and wipe the money shown, so it is ignored; the
      // capacity case has the same test.
      if (!body.Has(kData, sizeof(WH_MONEY_CHANGE))) return;
      // Low half 5 and high half 1 give 1 * 4294967296 + 5 = 4294967301. The high half has to be
      // widened before the shift, which would not fit in 32 bits.
      warehouse->SetMoney(int64_t(uint64_t(body.U32(kData + offsetof(WH_MONEY_CHANGE, money_low))) |
                                  uint64_t(body.U32(kData + offsetof(WH_MONEY_CHANGE, money_high))) << 32));
      warehouse->RefreshObservers();
      if (StorePanelViews* store = GetGameInterface().GetStorePanel()) store->OnWarehouse(warehouse->GetMoney());
      return;
    case E_WH_CHANGE_SLOT_COUNT:
      if (!body.Has(kData, sizeof(uint16_t))) return;
      warehouse->SetValue(AxStoreInfoData::kCapacityValue, body.U16(kData));
      warehouse->RefreshObservers();
      FireStoreSync(0);
      // Only the capacity came with this message, so the extension slots are not shown again.
      ShowStoreCapacity(*warehouse, false);
      return;
    default: return;
  }
}

// The mount warehouse's capacity and mounts; other kinds of item are not kept there.
void On_WHMSG_RSP_MOUNT_WAREHOUSE(const NetMsgBody& body) {
  ZQItemManager* items = GetItemManager();
  AxStoreInfoData* mounts = GetHorseDepotStoreData();
  if (!items || !mounts) return;
  const uint16_t count = body.U16(offsetof(MOUNT_WAREHOUSE, slot_count));
  mounts->SetValue(AxStoreInfoData::kCapacityValue, count);
  if (HorseDepotViews* depot = GetGameInterface().GetHorseDepotPanel()) depot->OnRspMountWarehouse(count);
  // The filter keeps items other than mounts out, while empty records still clear their slots.
  FillWarehousePage(*items, *mounts, body, offsetof(MOUNT_WAREHOUSE, slot), count, kMountItemsMax, 0, im::kMountWarehouseReason,
                    kMountItemType);
  CommitContainer(*mounts);
}

namespace {
// The warehouse answers: a refusal shows its text (category 1); an opened warehouse asks for its
// content and shows its panels.
constexpr int32_t kWarehouseTextCategory = 1;
// The action codes that mean "opened" differ by warehouse, so each handler passes its own.
enum : int32_t { kWarehouseOpenAction = 5, kAccountOpenAction = 3, kMountOpenAction = 3 };
enum : int32_t { kBagPanelType = 5, kStorePanelType = 27, kMountDepotPanelType = 41 };

// True only for a successful open. A refusal has shown its text by then, and other successful
// actions give false, so the callers do nothing more.
bool WarehouseAnswerOpened(const NetMsgBody& body, int32_t openAction) {
  const int32_t result = body.I32(offsetof(RSP_WAREHOUSE_ACTION_RESULT, result));
  if (result != 0) {
    ShowGameErrorInfo(kWarehouseTextCategory, result, nullptr, 0);
    return false;
  }
  return body.U8(offsetof(RSP_WAREHOUSE_ACTION_RESULT, action_code)) == openAction;
}

void On_WHMSG_RSP_WAREHOUSE_ACTION_RESULT(const NetMsgBody& body) {
  if (!WarehouseAnswerOpened(body, kWarehouseOpenAction)) return;
  // The panels open without waiting; they are filled when the content message reaches
  // On_WHMSG_RSP_WAREHOUSE.
  RequestWarehouseContent();
  GetGameInterface().SetGamePanelVisible(kStorePanelType, 1);
  GetGameInterface().SetGamePanelVisible(kBagPanelType, 1);
}

void On_WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT(const NetMsgBody& body) {
  if (!WarehouseAnswerOpened(body, kAccountOpenAction)) return;
  RequestAccountWarehouseContent();
  // The account warehouse uses the same store panel as the role's, and the bag opens beside it.
  GetGameInterface().SetGamePanelVisible(kStorePanelType, 1);
  GetGameInterface().SetGamePanelVisible(kBagPanelType, 1);
}

void On_WHMSG_RSP_MOUNT_WH_ACTION_RESULT(const NetMsgBody& body) {
  if (!WarehouseAnswerOpened(body, kMountOpenAction)) return;
  RequestMountWarehouseContent();
  // The mount depot has a panel of its own and does not open the bag.
  GetGameInterface().SetGamePanelVisible(kMountDepotPanelType, 1);
}

// The array size has to match the rows: a further row without a larger size does not compile, and
// a size too large leaves empty rows at the end. The gold and silver attribute answers share one
// handler.
constexpr std::array<ForwardRow, 27> kItemRows{{
    {NetSystem::kGameTable, SCENE_MSGID_EQUIPMENT_VALUE_UP, &On_SCENE_MSGID_EQUIPMENT_VALUE_UP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_SPLIT_RSP, &On_SCENE_MSGID_ENHANCE_SPLIT_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_EQUIP_CHANGE_TOALL, &On_SCENE_MSGID_EQUIP_CHANGE_TOALL},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_ATTRUP_GOLD_RSP, &On_SCENE_MSGID_ENHANCE_ATTRUP_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_ATTRUP_SILVER_RSP, &On_SCENE_MSGID_ENHANCE_ATTRUP_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_OP_RESULT_EQUIPMENT, &On_SCENE_MSGID_OP_RESULT_EQUIPMENT},
    {NetSystem::kGameTable, SCENE_MSGID_ARMORER_RESULT, &On_SCENE_MSGID_ARMORER_RESULT},
    {NetSystem::kGameTable, SCENE_MSGID_CONT_CAPACITY_UPDATE, &On_SCENE_MSGID_CONT_CAPACITY_UPDATE},
    {NetSystem::kGameTable, SCENE_MSGID_GET_OBJECT_NOTIFY, &On_SCENE_MSGID_GET_OBJECT_NOTIFY},
    {NetSystem::kGameTable, SCENE_MSGID_ACQUIRE_NOTIFY, &On_SCENE_MSGID_ACQUIRE_NOTIFY},
    {NetSystem::kGameTable, WHMSG_RSP_WAREHOUSE, &On_WHMSG_RSP_WAREHOUSE},
    {NetSystem::kGameTable, WHMSG_RSP_ACCOUNT_WAREHOUSE, &On_WHMSG_RSP_ACCOUNT_WAREHOUSE},
    {NetSystem::kGameTable, WHMSG_RSP_WAREHOUSE_CHANGE, &On_WHMSG_RSP_WAREHOUSE_CHANGE},
    {NetSystem::kGameTable, WHMSG_RSP_MOUNT_WAREHOUSE, &On_WHMSG_RSP_MOUNT_WAREHOUSE},
    {NetSystem::kGameTable, WHMSG_RSP_WAREHOUSE_ACTION_RESULT, &On_WHMSG_RSP_WAREHOUSE_ACTION_RESULT},
    {NetSystem::kGameTable, WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT, &On_WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT},
    {NetSystem::kGameTable, WHMSG_RSP_MOUNT_WH_ACTION_RESULT, &On_WHMSG_RSP_MOUNT_WH_ACTION_RESULT},
    {NetSystem::kGameTable, SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY, &On_SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY},
    {NetSystem::kGameTable, SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, &On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY},
    {NetSystem::kGameTable, SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY},
    {NetSystem::kGameTable, SCENE_MSGID_ROSE_DONATE_RSP, &On_SCENE_MSGID_ROSE_DONATE_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, &On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_CONT_UPDATE, &On_SCENE_MSGID_CONT_UPDATE},
    {NetSystem::kGameTable, SCENE_MSGID_CONT_RSP, &On_SCENE_MSGID_CONT_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_CLIENT_USEGOODS_RSP, &On_SCENE_MSGID_CLIENT_USEGOODS_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_CLIENT_USE_ITEM_RSP, &On_SCENE_MSGID_CLIENT_USE_ITEM_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_SKGM_GOODS_MERGE_RSP, &On_SCENE_MSGID_SKGM_GOODS_MERGE_RSP},
}};
}  // namespace

// The table is a template argument, so it has to stay constexpr; RunForwardRow is the function
// that runs a row's handler.
void BindItemHandlers(NetSystem& net) { BindRows<kItemRows, RunForwardRow>(net); }
