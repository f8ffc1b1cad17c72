// Records that native code hands to script events as Lua-owned copies.
#pragma once
#include <cstdint>
#include <cstring>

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

  // Copies data of fewer than kDataSize bytes and sets the used length; longer data (or none)
  // leaves the length 0.
  void SetData(const void* source, uint32_t length) {
    used = 0;
    if (!source || length >= kDataSize) return;
    std::memcpy(data, source, length);
    used = length;
  }
};

// A custom datum of the scene: an id, a text and four numbers. Every record owns its text (copies
// copy it), so a record made from a text the game holds only for a moment stays valid.
struct CustomData {
  AxIdType ullU64;
  char* szStr = nullptr;
  int32_t iInt1 = 0;
  int32_t iInt2 = 0;
  int32_t iInt3 = 0;
  int32_t iInt4 = 0;

  CustomData() = default;
  CustomData(const CustomData& o)
      : ullU64(o.ullU64), szStr(CopyText(o.szStr)), iInt1(o.iInt1), iInt2(o.iInt2), iInt3(o.iInt3), iInt4(o.iInt4) {}
  CustomData& operator=(const CustomData& o) {
    if (this != &o) {
      char* text = CopyText(o.szStr);
      delete[] szStr;
      szStr = text;
      ullU64 = o.ullU64;
      iInt1 = o.iInt1;
      iInt2 = o.iInt2;
      iInt3 = o.iInt3;
      iInt4 = o.iInt4;
    }
    return *this;
  }
  ~CustomData() { delete[] szStr; }

  // A new[] copy of the text, null for null.
  static char* CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
  }
};
