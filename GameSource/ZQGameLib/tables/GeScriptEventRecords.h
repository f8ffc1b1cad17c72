// Records that native code hands to script events as Lua-owned copies.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// A chat player: the role's 64-bit id and its server number.
struct AxChatPlayerBriefInfo {
  AxIdType ullId;
  int16_t sServerId = 0;
};

// The sender's two flag bytes of a chat line.
struct AxChatSenderSrcInfo {
  uint8_t flags[2] = {0, 0};
};

// A union record: a data area and two words, the second the used length of the area, with a
// read cursor into the used part. The Pop functions read little-endian values at the cursor and
// give 0 (or null) without moving it when too few bytes remain.
struct UNION_INFO_MSG {
  static constexpr uint32_t kDataSize = 65536;
  uint8_t data[kDataSize] = {};
  uint32_t kind = 0;
  uint32_t used = 0;
  uint32_t cursor = 0;

  UNION_INFO_MSG() = default;
  // The source's used bytes; null: empty.
  explicit UNION_INFO_MSG(const UNION_INFO_MSG* source) {
    if (source) SetData(source->data, source->used);
  }
  // Lengths below 0 or from kDataSize on, or no data: empty.
  UNION_INFO_MSG(const uint8_t* source, int32_t length) {
    if (length > 0) SetData(source, uint32_t(length));
  }
  UNION_INFO_MSG(const UNION_INFO_MSG& o) : kind(o.kind), used(o.used), cursor(o.cursor) {
    std::memcpy(data, o.data, sizeof data);
  }
  UNION_INFO_MSG& operator=(const UNION_INFO_MSG& o) {
    if (this != &o) {
      std::memcpy(data, o.data, sizeof data);
      kind = o.kind, used = o.used, cursor = o.cursor;
      m_text.clear();
    }
    return *this;
  }

  // Copies data of fewer than kDataSize bytes and sets the used length; longer data (or none)
  // leaves the length 0. The cursor goes back to the start.
  void SetData(const void* source, uint32_t length) {
    used = 0;
    cursor = 0;
    if (!source || length >= kDataSize) return;
    std::memcpy(data, source, length);
    used = length;
  }
  uint32_t Remaining() const { return cursor < used ? used - cursor : 0; }
  int8_t PopAsChar() { return Remaining() < 1 ? 0 : int8_t(data[cursor++]); }
  uint16_t PopAsWord() {
    if (Remaining() < 2) return 0;
    const uint16_t v = uint16_t(data[cursor] | data[cursor + 1] << 8);
    cursor += 2;
    return v;
  }
  int32_t PopAsInt() {
    if (Remaining() < 4) return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | data[cursor + uint32_t(i)];
    cursor += 4;
    return int32_t(v);
  }
  // The next 8 bytes as an id, low half first; id 0 without moving when fewer remain.
  AxIdType PopAsUID() {
    if (Remaining() < 8) return AxIdType();
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | data[cursor + uint32_t(i)];
    cursor += 8;
    return AxIdType::FromValue(v);
  }
  // The text of the next length bytes, up to its first zero byte (never past them); null for a
  // negative length or when fewer bytes remain. Valid until the next PopAsString.
  const char* PopAsString(int32_t length) {
    if (length < 0 || Remaining() < uint32_t(length)) return nullptr;
    const char* start = reinterpret_cast<const char*>(data + cursor);
    m_text.assign(start, strnlen(start, size_t(length)));
    cursor += uint32_t(length);
    return m_text.c_str();
  }

private:
  std::string m_text;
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
