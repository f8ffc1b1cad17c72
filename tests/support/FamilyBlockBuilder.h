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

// ---- the family's events (61 bytes: time, kind, the kind's 56-byte record) and their list answer

inline void PutText(std::vector<uint8_t>& b, size_t at, const std::string& text, size_t width) {
  std::memcpy(b.data() + at, text.data(), std::min(text.size(), width));
}

inline std::vector<uint8_t> Event(int32_t time, uint8_t kind) {
  std::vector<uint8_t> e(family_block::kEventSize, 0);
  PutLeU32(e.data(), 0, uint32_t(time));
  e[4] = kind;
  return e;
}
// Kinds 1 to 3: an NPC of a family fought by a player.
inline std::vector<uint8_t> NpcEvent(int32_t time, uint8_t kind, int32_t npc, const std::string& family,
                                     const std::string& actor, int32_t money) {
  std::vector<uint8_t> e = Event(time, kind);
  PutLeU32(e.data(), 5, uint32_t(npc));
  PutText(e, 9, family, 16);
  PutText(e, 25, actor, 32);
  PutLeU32(e.data(), 57, uint32_t(money));
  return e;
}
// Kinds 4 (a), 5 (a, b), 6 (a, the result byte b), 15 (a) and others of integers at the start.
inline std::vector<uint8_t> ValueEvent(int32_t time, uint8_t kind, int32_t a, int32_t b = 0) {
  std::vector<uint8_t> e = Event(time, kind);
  PutLeU32(e.data(), 5, uint32_t(a));
  if (kind == 6) e[9] = uint8_t(b);
  else PutLeU32(e.data(), 9, uint32_t(b));
  return e;
}
// Kind 7: a member's action with its two parameters.
inline std::vector<uint8_t> MemberActionEvent(int32_t time, const std::string& actor, uint8_t action, int32_t p1 = 0,
                                              int32_t p2 = 0) {
  std::vector<uint8_t> e = Event(time, 7);
  PutText(e, 5, actor, 32);
  e[37] = action;
  PutLeU32(e.data(), 38, uint32_t(p1));
  PutLeU32(e.data(), 42, uint32_t(p2));
  return e;
}
// Kinds 8 to 13 (a family's name), 16 (an actor's name) and 14 (actor, then family).
inline std::vector<uint8_t> NameEvent(int32_t time, uint8_t kind, const std::string& first,
                                      const std::string& second = std::string()) {
  std::vector<uint8_t> e = Event(time, kind);
  PutText(e, 5, first, kind == 14 || kind == 16 ? 32 : 16);
  if (kind == 14) PutText(e, 37, second, 16);
  return e;
}
// Kind 17: a live skill researched to a level.
inline std::vector<uint8_t> SkillEvent(int32_t time, const std::string& actor, int32_t skill, int32_t level) {
  std::vector<uint8_t> e = Event(time, 17);
  PutText(e, 5, actor, 32);
  PutLeU32(e.data(), 37, uint32_t(skill));
  PutLeU32(e.data(), 41, uint32_t(level));
  return e;
}
// The event list answer (9539): 200 places, count overrides the event count.
inline std::vector<uint8_t> EventListBody(const std::vector<std::vector<uint8_t>>& events, int64_t count = -1) {
  std::vector<uint8_t> b(8 + family_block::kMaxEvents * family_block::kEventSize, 0);
  PutLeU32(b.data(), 0, family_block::kMaxEvents);
  PutLeU32(b.data(), 4, count < 0 ? uint32_t(events.size()) : uint32_t(count));
  for (size_t i = 0; i < events.size() && i < family_block::kMaxEvents; ++i)
    std::memcpy(b.data() + 8 + i * family_block::kEventSize, events[i].data(), family_block::kEventSize);
  return b;
}

// ---- the family search (9522): pages of 14 families

struct Summary {
  uint64_t id = 0;
  std::string name{};
  int32_t level = 1;
  std::string leader{};
  int32_t members = 1;
  int32_t online = 0;
  int32_t minLevel = 0;
};

inline std::vector<uint8_t> SearchBody(int32_t ret, int32_t page, int32_t total, const std::vector<Summary>& rows,
                                       int64_t count = -1) {
  std::vector<uint8_t> b(16 + 14 * 156, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU32(b.data(), 4, uint32_t(page));
  PutLeU32(b.data(), 8, uint32_t(total));
  PutLeU32(b.data(), 12, count < 0 ? uint32_t(rows.size()) : uint32_t(count));
  for (size_t i = 0; i < rows.size() && i < 14; ++i) {
    const size_t at = 16 + i * 156;
    PutU64(b.data(), at, rows[i].id);
    PutText(b, at + 8, rows[i].name, 16);
    PutLeU32(b.data(), at + 24, uint32_t(rows[i].level));
    PutText(b, at + 36, rows[i].leader, 32);
    PutLeU32(b.data(), at + 68, uint32_t(rows[i].members));
    PutLeU32(b.data(), at + 72, uint32_t(rows[i].online));
    PutLeU32(b.data(), at + 80, uint32_t(rows[i].minLevel));
  }
  return b;
}

// A record as the server writes it: little-endian numbers and texts padded to their width.
struct Wire {
  std::vector<uint8_t> b;
  Wire& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Wire& U8(uint8_t v) { return b.push_back(v), *this; }
  Wire& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Wire& Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Wire& Raw(const std::vector<uint8_t>& more) { return b.insert(b.end(), more.begin(), more.end()), *this; }
  Wire& Zero(size_t n) { return b.insert(b.end(), n, 0), *this; }
};

}  // namespace familytest
