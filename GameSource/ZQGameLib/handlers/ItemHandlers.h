// The item side of the server's messages: loot rolls (1000, 1001, 1003), rose gifts (2216, 2218),
// slot-by-slot container updates (2045), the answers to using items and to container and
// soul-gem merge requests (2044, 2048, 2055, 2244), warehouse capacities (2046), got and acquired
// items (2039, 2042), equipment operation and repair results, durability and worn changes (2058,
// 2056, 2063, 2059), split and attribute-up answers (2067, 2071, 2075), the three warehouses'
// contents and changes (7941, 7951, 7961, 7991) and the answers to warehouse requests (7911, 7931,
// 7981).
// Each body is read within its length; counts are cut to their arrays and to the entries the body
// holds.
#pragma once
#include <cstddef>
#include <cstdint>

class NetMsgBody;
class NetSystem;

namespace item_messages {
// The item manager's reasons of the items these messages make.
inline constexpr int32_t kRollTextReason = 47;
inline constexpr int32_t kWarehouseReason = 24;
inline constexpr int32_t kAccountWarehouseReason = 25;
inline constexpr int32_t kMountWarehouseReason = 26;
inline constexpr int32_t kBagReason = 27;
inline constexpr int32_t kGotItemReason = 52;
inline constexpr int32_t kAcquiredItemReason = 53;
// Chat channel of the roll and rose lines.
inline constexpr int32_t kNoticeChannel = 19;
// CONTAINER_UPDATE: len, then 128 slots of pos (16-bit), type (byte) and the item record.
inline constexpr size_t kUpdateSlots = 4;
inline constexpr size_t kUpdateSlotSize = 197;
inline constexpr size_t kUpdateMaxSlots = 128;
// ENTITY_ROLL_FINAL_RESULT_NOTIFY's roll list.
inline constexpr size_t kRollActors = 37;
inline constexpr size_t kRollActorSize = 36;
inline constexpr size_t kRollMaxActors = 100;
}  // namespace item_messages

void On_SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY(const NetMsgBody& body);
void On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY(const NetMsgBody& body);
void On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY(const NetMsgBody& body);
void On_SCENE_MSGID_ROSE_DONATE_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_CONT_UPDATE(const NetMsgBody& body);
void On_SCENE_MSGID_CONT_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_CLIENT_USEGOODS_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_CLIENT_USE_ITEM_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_SKGM_GOODS_MERGE_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_CONT_CAPACITY_UPDATE(const NetMsgBody& body);
void On_SCENE_MSGID_GET_OBJECT_NOTIFY(const NetMsgBody& body);
void On_SCENE_MSGID_ACQUIRE_NOTIFY(const NetMsgBody& body);
void On_SCENE_MSGID_OP_RESULT_EQUIPMENT(const NetMsgBody& body);
void On_SCENE_MSGID_ARMORER_RESULT(const NetMsgBody& body);
void On_SCENE_MSGID_EQUIPMENT_VALUE_UP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_SPLIT_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_EQUIP_CHANGE_TOALL(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_ATTRUP_RSP(const NetMsgBody& body);
void On_WHMSG_RSP_WAREHOUSE(const NetMsgBody& body);
void On_WHMSG_RSP_ACCOUNT_WAREHOUSE(const NetMsgBody& body);
void On_WHMSG_RSP_WAREHOUSE_CHANGE(const NetMsgBody& body);
void On_WHMSG_RSP_MOUNT_WAREHOUSE(const NetMsgBody& body);

void BindItemHandlers(NetSystem& net);
