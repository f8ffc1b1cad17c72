// Byte builders of the team records as the server sends them (host layout, packed): one
// TEAM_MEMBER_INFO (4889 bytes), TEAM_INFO (24465) and WATCH_ACTOR_INFO_RSP (18491), and the
// small team records by field list.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace teamrec {

inline void PutU8(std::vector<uint8_t>& b, size_t at, uint32_t v) { b.at(at) = uint8_t(v); }
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}
inline void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) { PutU32(b, at, uint32_t(v)); }
inline void PutU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  PutU32(b, at, uint32_t(v));
  PutU32(b, at + 4, uint32_t(v >> 32));
}
// Copies the text into the field; a text of the field's width or more fills it without a zero.
inline void PutText(std::vector<uint8_t>& b, size_t at, const std::string& text, size_t width) {
  std::memcpy(&b.at(at), text.data(), text.size() < width ? text.size() : width);
}

struct Buff {
  uint32_t id = 0;
  uint64_t instance = 0;
  uint32_t expireMs = 0;
};

class TeamMemberInfoBuilder {
public:
  static constexpr size_t kSize = 4889;
  TeamMemberInfoBuilder(uint64_t id, const std::string& name, uint64_t teamId) : bytes(kSize, 0) {
    PutU64(bytes, 0, id);
    PutText(bytes, 8, name, 32);
    PutU64(bytes, 40, teamId);
  }
  TeamMemberInfoBuilder& Model(int32_t gender, int32_t body, int32_t face, int32_t head) {
    PutI32(bytes, 48, gender);
    PutI32(bytes, 52, body);
    PutI32(bytes, 68, face);
    PutI32(bytes, 72, head);
    return *this;
  }
  TeamMemberInfoBuilder& Career(int8_t career) { return Set8(76, uint8_t(career)); }
  TeamMemberInfoBuilder& Map(int32_t map, uint64_t instance) {
    PutI32(bytes, 77, map);
    PutU64(bytes, 81, instance);
    return *this;
  }
  TeamMemberInfoBuilder& Position(int32_t x, int32_t y) {
    PutI32(bytes, 89, x);
    PutI32(bytes, 93, y);
    return *this;
  }
  TeamMemberInfoBuilder& Level(uint8_t level) { return Set8(97, level); }
  TeamMemberInfoBuilder& Points(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
    PutI32(bytes, 99, hp);
    PutI32(bytes, 103, maxHp);
    PutI32(bytes, 107, mp);
    PutI32(bytes, 111, maxMp);
    return *this;
  }
  TeamMemberInfoBuilder& FightingStrength(int32_t gs) {
    PutI32(bytes, 115, gs);
    return *this;
  }
  // buff_num as given (it may claim more than it holds); the first 128 entries are written.
  TeamMemberInfoBuilder& Buffs(const std::vector<Buff>& buffs, int32_t count) {
    PutI32(bytes, 119, count);
    for (size_t i = 0; i < buffs.size() && i < 128; ++i) {
      const size_t at = 123 + i * 37;
      PutU32(bytes, at, buffs[i].id);
      PutU64(bytes, at + 4, buffs[i].instance);
      PutU32(bytes, at + 12, buffs[i].expireMs);
    }
    return *this;
  }
  TeamMemberInfoBuilder& Online(bool online) {
    PutI32(bytes, 4859, online ? 0 : -1);
    return *this;
  }
  TeamMemberInfoBuilder& AchievementPoints(uint32_t points) {
    PutU32(bytes, 4863, points);
    return *this;
  }
  TeamMemberInfoBuilder& ComboSouls(uint32_t souls) {
    PutU32(bytes, 4867 + 9, souls);
    return *this;
  }

  std::vector<uint8_t> bytes;

private:
  TeamMemberInfoBuilder& Set8(size_t at, uint8_t v) {
    bytes.at(at) = v;
    return *this;
  }
};

// TEAM_INFO with up to five members; num as given (it may claim more than it holds).
inline std::vector<uint8_t> TeamInfo(uint64_t teamId, uint64_t leaderId, const std::vector<TeamMemberInfoBuilder>& members,
                                     int32_t num) {
  std::vector<uint8_t> b(20 + 5 * TeamMemberInfoBuilder::kSize, 0);
  PutU64(b, 0, teamId);
  PutU64(b, 8, leaderId);
  PutI32(b, 16, num);
  for (size_t i = 0; i < members.size() && i < 5; ++i)
    std::memcpy(&b[20 + i * TeamMemberInfoBuilder::kSize], members[i].bytes.data(), TeamMemberInfoBuilder::kSize);
  return b;
}
inline std::vector<uint8_t> TeamInfo(uint64_t teamId, uint64_t leaderId, const std::vector<TeamMemberInfoBuilder>& members) {
  return TeamInfo(teamId, leaderId, members, int32_t(members.size()));
}

class WatchActorInfoRspBuilder {
public:
  static constexpr size_t kSize = 18491;
  static constexpr size_t kInfoAt = 4511, kInfoSize = 1165;
  WatchActorInfoRspBuilder(uint64_t id, const std::string& name, int32_t ret = 0) : bytes(kSize, 0) {
    PutU64(bytes, 0, id);
    PutText(bytes, 8, name, 32);
    PutI32(bytes, 40, ret);
  }
  // Slot 0..19 of the equipment: an item of type 1 with the template id.
  WatchActorInfoRspBuilder& Equipment(int slot, uint32_t typeId) {
    const size_t at = 44 + size_t(slot) * 194;
    bytes.at(at) = 1;
    PutU32(bytes, at + 2, typeId);
    return *this;
  }
  WatchActorInfoRspBuilder& ShowBitmap(uint32_t bits) {
    PutU32(bytes, 3924, bits);
    return *this;
  }
  WatchActorInfoRspBuilder& Basic(int32_t gender, int32_t body, int32_t face, int32_t head, int8_t career, uint8_t level) {
    const size_t d = Add(1);
    PutI32(bytes, d + 40, gender);
    PutI32(bytes, d + 44, body);
    PutI32(bytes, d + 60, face);
    PutI32(bytes, d + 64, head);
    bytes.at(d + 68) = uint8_t(career);
    bytes.at(d + 69) = level;
    return *this;
  }
  WatchActorInfoRspBuilder& Attr(int32_t hp, int32_t mp, uint32_t achv, const std::vector<int32_t>& attrs) {
    const size_t d = Add(4);
    PutI32(bytes, d + 20, hp);
    PutI32(bytes, d + 24, mp);
    PutU32(bytes, d + 28, achv);
    for (size_t i = 0; i < attrs.size() && i < 63; ++i) PutI32(bytes, d + 32 + i * 4, attrs[i]);
    return *this;
  }
  // The player-kill value after the attribute values of the last attribute record.
  WatchActorInfoRspBuilder& PkValue(int32_t pk) {
    PutI32(bytes, Last() + 284, pk);
    return *this;
  }
  // A whole 194-byte record in an equipment slot (0..19) or a soul-gem goods place (20..22).
  WatchActorInfoRspBuilder& EquipRecord(int slot, const std::vector<uint8_t>& record) {
    std::copy(record.begin(), record.begin() + std::min<size_t>(record.size(), 194), bytes.begin() + 44 + slot * 194 + (slot >= 20 ? 4 : 0));
    return *this;
  }
  WatchActorInfoRspBuilder& Family(uint64_t id, const std::string& name, const std::string& flag) {
    const size_t d = Add(2);
    PutU64(bytes, d, id);
    PutText(bytes, d + 8, name, 16);
    PutText(bytes, d + 24, flag, 3);
    return *this;
  }
  WatchActorInfoRspBuilder& Title(int32_t id) {
    PutI32(bytes, Add(3), id);
    return *this;
  }
  WatchActorInfoRspBuilder& Tower(int32_t level) {
    PutI32(bytes, Add(5), level);
    return *this;
  }
  WatchActorInfoRspBuilder& Scar(uint64_t family, const std::string& name, const std::string& flag, uint32_t time) {
    const size_t d = Add(6);
    PutU64(bytes, d, family);
    PutText(bytes, d + 8, name, 16);
    PutText(bytes, d + 24, flag, 3);
    PutU32(bytes, d + 27, time);
    return *this;
  }
  // count as given (it may claim more than the ids written, or be negative).
  WatchActorInfoRspBuilder& Badges(int32_t count, const std::vector<int32_t>& ids) {
    const size_t d = Add(8);
    PutI32(bytes, d, count);
    for (size_t i = 0; i < ids.size() && i < 96; ++i) PutI32(bytes, d + 4 + i * 12, ids[i]);
    return *this;
  }
  WatchActorInfoRspBuilder& Marriage(uint64_t mate, const std::string& name, uint32_t time) {
    const size_t d = Add(9);
    PutU64(bytes, d, mate);
    PutText(bytes, d + 8, name, 32);
    PutU32(bytes, d + 40, time);
    return *this;
  }
  // Up to six mount records; the others stay empty.
  WatchActorInfoRspBuilder& Mounts(const std::vector<std::vector<uint8_t>>& records) {
    const size_t d = Add(11);
    for (size_t i = 0; i < records.size() && i < 6; ++i)
      std::copy(records[i].begin(), records[i].begin() + std::min<size_t>(records[i].size(), 194), bytes.begin() + d + i * 194);
    return *this;
  }
  WatchActorInfoRspBuilder& Pos(int32_t mapId) {
    PutI32(bytes, Add(10), mapId);
    return *this;
  }
  WatchActorInfoRspBuilder& Other(uint8_t type) {
    Add(type);
    return *this;
  }
  // need_info_count as given (it may claim more than were added).
  WatchActorInfoRspBuilder& Count(uint8_t count) {
    bytes.at(4510) = count;
    return *this;
  }

  std::vector<uint8_t> bytes;

private:
  // The data offset of the last item added.
  size_t Last() const { return kInfoAt + size_t(bytes.at(4510) - 1) * kInfoSize + 1; }
  // Appends an item of the type; the offset of its data.
  size_t Add(uint8_t type) {
    const uint8_t n = bytes.at(4510);
    const size_t at = kInfoAt + size_t(n) * kInfoSize;
    bytes.at(at) = type;
    bytes.at(4510) = uint8_t(n + 1);
    return at + 1;
  }
};

// QUERY_TEAM_INFO_RSP (434 bytes): ret 0, the team, its leader and up to five members of 82
// bytes (named "p<id>", level 30); num as given (it may claim more than it holds).
struct MiniMember {
  uint64_t id = 0;
  bool online = true;
};
inline std::vector<uint8_t> QueryTeamInfo(uint64_t teamId, uint64_t leaderId, const std::vector<MiniMember>& members,
                                          int32_t num) {
  std::vector<uint8_t> b(434, 0);
  PutU64(b, 4, teamId);
  PutU64(b, 12, leaderId);
  PutI32(b, 20, num);
  for (size_t i = 0; i < members.size() && i < 5; ++i) {
    const size_t at = 24 + i * 82;
    PutU64(b, at, members[i].id);
    PutText(b, at + 8, "p" + std::to_string(members[i].id), 32);
    b.at(at + 77) = 30;
    PutI32(b, at + 78, members[i].online ? 0 : -1);
  }
  return b;
}

// Records of 8-byte ids and 32-bit values in the order given.
struct Field {
  enum Kind { kU64, kI32, kU8 } kind;
  uint64_t value;
};
inline std::vector<uint8_t> Record(const std::vector<Field>& fields) {
  std::vector<uint8_t> b;
  for (const Field& f : fields) {
    const size_t n = f.kind == Field::kU64 ? 8 : f.kind == Field::kI32 ? 4 : 1;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(f.value >> (8 * i)));
  }
  return b;
}
inline Field Id(uint64_t v) { return {Field::kU64, v}; }
inline Field I32(int32_t v) { return {Field::kI32, uint64_t(uint32_t(v))}; }
inline Field U8(uint8_t v) { return {Field::kU8, v}; }

}  // namespace teamrec
