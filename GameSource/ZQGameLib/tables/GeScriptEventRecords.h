// Records that native code hands to script events as Lua-owned copies.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// A chat player: the role's 64-bit id and its server number.
struct AxChatPlayerBriefInfo {
  AxIdType ullId;
  int16_t sServerId = 0;
};

// Where a chat line's sender comes from: the two flag bytes of its sender.
struct AxChatSenderSrcInfo {
  uint8_t SenderSrc = 0;
  uint8_t IsSenderInFamily = 0;  // nonzero: the sender is in the family
};

// A sequential reader over a copy of a message payload: its bytes (at most 65535), a read
// position and the length. The Pop functions read little-endian values at the position and give 0
// (or null) without moving it when too few bytes remain. A reader holds only the bytes it was
// given, so script-held readers stay small.
struct UNION_INFO_MSG {
  static constexpr uint32_t kDataSize = 65536;

  UNION_INFO_MSG() = default;
  // The source's bytes, read from the start; null: empty.
  explicit UNION_INFO_MSG(const UNION_INFO_MSG* source) {
    if (source) m_data = source->m_data;
  }
  // Counts below 0 or from kDataSize on, or no data: empty.
  UNION_INFO_MSG(const uint8_t* source, int32_t length) {
    if (length > 0) SetData(source, uint32_t(length));
  }
  UNION_INFO_MSG(const UNION_INFO_MSG& o) : m_data(o.m_data), m_read(o.m_read) {}
  UNION_INFO_MSG& operator=(const UNION_INFO_MSG& o) {
    if (this != &o) {
      m_data = o.m_data;
      m_read = o.m_read;
      m_text.clear();
    }
    return *this;
  }

  // Empties the reader, then copies data of fewer than kDataSize bytes; longer data (or none)
  // leaves it empty. The read position goes back to the start.
  void SetData(const void* source, uint32_t length) {
    m_data.clear();
    m_read = 0;
    if (!source || length >= kDataSize) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    m_data.assign(bytes, bytes + length);
  }
  const uint8_t* Data() const { return m_data.data(); }
  uint32_t Length() const { return uint32_t(m_data.size()); }
  uint32_t ReadSize() const { return m_read; }
  uint32_t Remaining() const { return Length() - m_read; }
  void Begin() { m_read = 0; }

  int8_t PopAsChar() { return Remaining() < 1 ? 0 : int8_t(m_data[m_read++]); }
  uint16_t PopAsWord() { return uint16_t(Pop(2)); }
  int32_t PopAsInt() { return int32_t(Pop(4)); }
  // The next 8 bytes as an id, low half first; id 0 without moving when fewer remain.
  AxIdType PopAsUID() { return AxIdType::FromValue(Pop(8)); }
  // The text of the next length bytes, up to its first zero byte (never past them); null for a
  // negative length or when fewer bytes remain. Valid until the next PopAsString.
  const char* PopAsString(int32_t length) {
    if (length < 0 || Remaining() < uint32_t(length)) return nullptr;
    if (length == 0) {
      m_text.clear();
      return m_text.c_str();
    }
    const char* start = reinterpret_cast<const char*>(m_data.data() + m_read);
    m_text.assign(start, strnlen(start, size_t(length)));
    m_read += uint32_t(length);
    return m_text.c_str();
  }

private:
  // width little-endian bytes, or 0 without moving when fewer remain.
  uint64_t Pop(uint32_t width) {
    if (Remaining() < width) return 0;
    uint64_t v = 0;
    for (uint32_t i = width; i-- > 0;) v = v << 8 | m_data[m_read + i];
    m_read += width;
    return v;
  }

  std::vector<uint8_t> m_data;
  uint32_t m_read = 0;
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
