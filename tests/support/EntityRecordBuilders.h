// Byte builders for the server records that fill the per-entity records: the 22-byte combo-battle
// record, the 15862 change list, the 12-byte equipment avatar record and the 194-byte item record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class WireBytes {
public:
  WireBytes& U8(uint32_t v) {
    data.push_back(uint8_t(v));
    return *this;
  }
  WireBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  WireBytes& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
  WireBytes& Fill(size_t n, uint8_t v = 0) {
    data.insert(data.end(), n, v);
    return *this;
  }
  WireBytes& Raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const uint8_t* Data() const { return data.data(); }
  size_t Size() const { return data.size(); }

  std::vector<uint8_t> data;
};

struct ComboRecordFields {
  uint32_t first = 0, second = 0;
  uint8_t state = 0;
  uint32_t soul = 0, tempSoul = 0, timeLeft = 0;
  uint8_t timeout = 0;
};

// The packed 22-byte combo-battle record.
inline WireBytes ComboRecord(const ComboRecordFields& f) {
  return WireBytes().U32(f.first).U32(f.second).U8(f.state).U32(f.soul).U32(f.tempSoul).U32(f.timeLeft).U8(f.timeout);
}

// 15862 changes: kinds 1 and 3 carry two values, kind 2 a state and a time left.
inline WireBytes ComboValuesChange(uint8_t kind, uint32_t a, uint32_t b) { return WireBytes().U8(kind).U32(a).U32(b); }
inline WireBytes ComboStateChange(uint8_t state, uint32_t timeLeft) {
  return WireBytes().U8(2).U8(state).U32(timeLeft).Fill(3);
}
// The change list: the count byte (given, or the number of changes) and the changes.
inline WireBytes ComboChangeList(const std::vector<WireBytes>& changes, int count = -1) {
  WireBytes b;
  b.U8(count < 0 ? uint32_t(changes.size()) : uint32_t(count));
  for (const WireBytes& c : changes) b.Raw(c.data);
  return b;
}

// EQUIP_AVATAR_PRO: type id, extra type (1 = in a set), set id, three element bytes.
inline WireBytes EquipAvatarRecord(uint32_t typeId, uint32_t setId = 0, uint8_t e1 = 0, uint8_t e2 = 0, uint8_t e3 = 0) {
  return WireBytes().U32(typeId).U8(setId ? 1 : 0).U32(setId).U8(e1).U8(e2).U8(e3);
}

// ITEM_PRO (194 bytes): record type, flag, type id, guid, expiry, maker's name, item data (for
// equipment: set id at 0, element attributes at 86).
inline WireBytes ServerItemRecord(uint8_t type, uint32_t typeId, uint64_t guid, uint32_t setId = 0, uint8_t e1 = 0) {
  WireBytes b;
  b.U8(type).U8(0).U32(typeId).U64(guid).U32(0).Fill(32);
  WireBytes data;
  data.U32(setId).Fill(82).U8(e1).Fill(144 - 87);
  return b.Raw(data.data);
}
