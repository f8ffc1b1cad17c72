// Builds the family information block and its 84-byte member entries as the server sends them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"

namespace familytest {

struct Member {
  uint64_t id = 0;
  std::string name;
  int32_t level = 0;
  int32_t duty = 7;
  int32_t online = 1;  // 0 = online
  int32_t joinTime = 0;
  int32_t moneyIn = 0;
  int32_t moneyOut = 0;
  int32_t career = 0;
};

inline void PutU64(uint8_t* b, size_t at, uint64_t v) {
  PutLeU32(b, at, uint32_t(v));
  PutLeU32(b, at + 4, uint32_t(v >> 32));
}

inline std::vector<uint8_t> MemberEntry(const Member& m) {
  namespace fb = family_block;
  std::vector<uint8_t> e(fb::kEntrySize, 0);
  PutU64(e.data(), fb::kEntryId, m.id);
  std::memcpy(e.data() + fb::kEntryName, m.name.data(), std::min(m.name.size(), fb::kEntryNameWidth));
  PutLeU32(e.data(), fb::kEntryOnline, uint32_t(m.online));
  PutLeU32(e.data(), fb::kEntryCareer, uint32_t(m.career));
  PutLeU32(e.data(), fb::kEntryLevel, uint32_t(m.level));
  PutLeU32(e.data(), fb::kEntryDuty, uint32_t(m.duty));
  PutLeU32(e.data(), fb::kEntryJoinTime, uint32_t(m.joinTime));
  PutLeU32(e.data(), fb::kEntryMoneyIn, uint32_t(m.moneyIn));
  PutLeU32(e.data(), fb::kEntryMoneyOut, uint32_t(m.moneyOut));
  return e;
}

// A block of one family with its leader and members; count overrides the member count field.
// The name fills at most its 16 bytes (a 16-byte name has no terminator).
inline std::vector<uint8_t> FamilyBlock(uint64_t familyId, const std::vector<Member>& members, uint64_t leaderId = 0,
                                        int64_t count = -1, const std::string& name = "clan") {
  namespace fb = family_block;
  std::vector<uint8_t> b(fb::kSize, 0);
  PutU64(b.data(), fb::kId, familyId);
  std::memcpy(b.data() + fb::kName, name.data(), std::min(name.size(), fb::kNameWidth));
  PutU64(b.data(), fb::kLeaderId, leaderId);
  PutLeU32(b.data(), fb::kMemberCount, count < 0 ? uint32_t(members.size()) : uint32_t(count));
  for (size_t i = 0; i < members.size() && i < fb::kMaxMembers; ++i) {
    const std::vector<uint8_t> e = MemberEntry(members[i]);
    std::memcpy(b.data() + fb::kMembers + i * fb::kEntrySize, e.data(), e.size());
  }
  return b;
}

}  // namespace familytest
