// The bag's messages in their least forms: the capacities (2038) and the whole bag at scene entry
// (2097). The answer to a bag request (2041) is the chat and trade handlers' (its confirmed merge
// steps the bag panel's sorter).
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


void On_SCENE_MSGID_BAG_INFO(const void* body, int length);
void On_SCENE_MSGID_ALLOBJECT_INFO(const void* body, int length);
void BindBagHandlers(NetSystem& net);
