// Records that native code hands to script events as Lua-owned copies.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// A chat player: the role's 64-bit id and its server number.
struct AxChatPlayerBriefInfo {
  AxIdType id;
  uint16_t server = 0;
};

// The sender's two flag bytes of a chat line.
struct AxChatSenderSrcInfo {
  uint8_t flags[2] = {0, 0};
};

// A union record: a data area and two words, the second the used length of the area.
struct UNION_INFO_MSG {
  static constexpr uint32_t kDataSize = 65536;
  uint8_t data[kDataSize] = {};
  uint32_t kind = 0;
  uint32_t used = 0;
};
