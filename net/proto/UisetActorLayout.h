// Byte layout of UISET_ACTOR, the role's interface settings that the server keeps (message 141
// down, 153 up; 704 bytes, little-endian), including the client-defined area data_buff.
// Every reader and writer of the block takes its offsets from here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zqproto.h"

namespace uiset_actor_layout {

inline constexpr size_t kSize = 704;
inline constexpr size_t kActorId = 0;  // uint64
inline constexpr size_t kDataBuff = 8;  // 512 bytes, the client's own
inline constexpr size_t kDataBuffSize = 512;

// Inside data_buff (offsets of the whole block).
inline constexpr size_t kTracedQuests = kDataBuff + 0;  // int32[8], 0 = unused, in trace order
inline constexpr size_t kTracedQuestCount = 8;
inline constexpr size_t kChangeCounter = kDataBuff + 32;  // uint32, raised per received block
inline constexpr size_t kRoleOptions = kDataBuff + 40;  // 128 masked option bytes (group 2)
inline constexpr size_t kRoleOptionCount = 128;
// Each option byte holds its value's low byte XOR this mask: a zero byte means not set.
inline constexpr uint8_t kRoleOptionMask = 0x5A;

// The shortcut bar.
inline constexpr size_t kUseNum = 520;    // int32, 0..30
inline constexpr size_t kUiIndex = 524;   // int8[30]
inline constexpr size_t kUiType = 554;    // int8[30]
inline constexpr size_t kUiVoidId = 584;  // int32[30]
inline constexpr size_t kShortcutCount = 30;

static_assert(kTracedQuests + 4 * kTracedQuestCount <= kChangeCounter);
static_assert(kRoleOptions + kRoleOptionCount <= kDataBuff + kDataBuffSize);
static_assert(kUiVoidId + 4 * kShortcutCount == kSize);
static_assert(sizeof(UISET_ACTOR) == kSize && offsetof(UISET_ACTOR, data_buff) == kDataBuff &&
              offsetof(UISET_ACTOR, use_num) == kUseNum && offsetof(UISET_ACTOR, uiIndex) == kUiIndex &&
              offsetof(UISET_ACTOR, uiType) == kUiType && offsetof(UISET_ACTOR, uiVoidId) == kUiVoidId);

}  // namespace uiset_actor_layout
