// The bag's messages in their least forms: the capacities (2038), the whole bag at scene entry
// (2097) and the answer to a bag request (2041), whose confirmed merge lets the bag panel's
// sorter send its order.
#pragma once
#include <cstddef>
#include <cstdint>

class NetSystem;

// ACTOR_BAG_PRO: item_num, then 169 entries of bag type, bag position and the item record.
namespace actor_bag_pro {
inline constexpr size_t kItemNum = 0;
inline constexpr size_t kEntries = 4;
inline constexpr size_t kEntrySize = 2 + 194;
inline constexpr size_t kMaxEntries = 169;
}  // namespace actor_bag_pro

// BAG_RSP_PKG as read here: errcode (int32), rsp_type (byte).
namespace bag_rsp {
inline constexpr size_t kErrcode = 0;
inline constexpr size_t kRspType = 4;
inline constexpr uint8_t kMerge = 1;
}  // namespace bag_rsp

void On_SCENE_MSGID_BAG_INFO(const void* body, int length);
void On_SCENE_MSGID_ALLOBJECT_INFO(const void* body, int length);
void On_SCENE_MSGID_BAG_RSP(const void* body, int length);
void BindBagHandlers(NetSystem& net);
