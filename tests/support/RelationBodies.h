// The relation messages' bodies as the server lays them out (RLT_* lists and answers, the near
// players' answer), for tests that feed RelationSystem.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rlt {

using Bytes = std::vector<uint8_t>;

// Builds message bodies byte by byte, so the layout does not depend on how the compiler pads
// structs. Each builder sizes a zero-filled buffer first and then writes fields at fixed offsets,
// low byte first; the Put helpers neither grow the buffer nor check its bounds. Bytes that are not
// written stay zero. Lists are a header with an entry count followed by entries of fixed size.
// Signed values are cast to unsigned, so -1 becomes four FF bytes.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline void Put64(Bytes& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Longer text is cut at size, and no terminator is added. Shorter text ends in the buffer's zeros,
// but a name of exactly 32 bytes fills its field with no zero after it.
inline void PutText(Bytes& b, size_t at, const std::string& text, size_t size) {
  std::memcpy(b.data() + at, text.data(), text.size() < size ? text.size() : size);
}

// Serves both FriendList and NearRes; the latter ignores online and special.
struct Friend {
  uint64_t id;
  std::string name;
  uint8_t online = 1;
  uint32_t special = 0;
  uint8_t career = 0, level = 0;
};
// count < 0: the entries' count.
inline Bytes FriendList(const std::vector<Friend>& friends, int32_t count = -1) {
  // A 12-byte header, then 51 bytes per friend, so the second entry starts at 63.
  Bytes b(12 + 51 * friends.size(), 0);
  // A count that differs from the entries lets a test send a body that disagrees with itself: two
  // friends with count 5 still give 114 bytes but announce five.
  Put32(b, 8, uint32_t(count < 0 ? int32_t(friends.size()) : count));
  for (size_t i = 0; i < friends.size(); ++i) {
    const size_t at = 12 + 51 * i;
    Put64(b, at, friends[i].id);
    PutText(b, at + 8, friends[i].name, 32);
    Put32(b, at + 40, friends[i].special);
    // Bytes 45 to 48 of the entry stay zero between online and career.
    b[at + 44] = friends[i].online;
    b[at + 49] = friends[i].career;
    b[at + 50] = friends[i].level;
  }
  return b;
}
// Shared by three lists; MuteList does not write value.
struct Named {
  uint64_t id;
  std::string name;
  int32_t value = 0;  // make type or kill count
};
inline Bytes InstableList(const std::vector<Named>& list) {
  // An entry is 8 bytes of id, 32 of name and 4 of value, 44 in all.
  Bytes b(12 + 44 * list.size(), 0);
  Put32(b, 8, uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    Put64(b, 12 + 44 * i, list[i].id);
    PutText(b, 12 + 44 * i + 8, list[i].name, 32);
    Put32(b, 12 + 44 * i + 40, uint32_t(list[i].value));
  }
  return b;
}
inline Bytes EnemyList(const std::vector<Named>& list) {
  // The fields match InstableList, but entries are 52 bytes apart, leaving the last 8 of each
  // zero.
  Bytes b(12 + 52 * list.size(), 0);
  Put32(b, 8, uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    Put64(b, 12 + 52 * i, list[i].id);
    PutText(b, 12 + 52 * i + 8, list[i].name, 32);
    Put32(b, 12 + 52 * i + 40, uint32_t(list[i].value));
  }
  return b;
}
inline Bytes MuteList(const std::vector<Named>& list) {
  Bytes b(12 + 40 * list.size(), 0);
  Put32(b, 8, uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    Put64(b, 12 + 40 * i, list[i].id);
    PutText(b, 12 + 40 * i + 8, list[i].name, 32);
  }
  return b;
}
struct Detail {
  int32_t kind;
  uint64_t id;
  std::string name;
  int32_t career = 0, level = 0;
};
inline Bytes InfoRsp(int32_t ret, const std::vector<Detail>& list) {
  // The header is 8 bytes here, not 12. Only the first 52 bytes of each 188-byte entry are filled.
  Bytes b(8 + 188 * list.size(), 0);
  Put32(b, 0, uint32_t(ret));
  Put32(b, 4, uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    const size_t at = 8 + 188 * i;
    Put64(b, at, list[i].id);
    PutText(b, at + 8, list[i].name, 32);
    Put32(b, at + 40, uint32_t(list[i].kind));
    Put32(b, at + 44, uint32_t(list[i].career));
    Put32(b, at + 48, uint32_t(list[i].level));
  }
  return b;
}
inline Bytes NearRes(int32_t result, const std::vector<Friend>& actors) {
  Bytes b(8 + 48 * actors.size(), 0);
  Put32(b, 0, uint32_t(result));
  Put32(b, 4, uint32_t(actors.size()));
  for (size_t i = 0; i < actors.size(); ++i) {
    Put64(b, 8 + 48 * i, actors[i].id);
    PutText(b, 8 + 48 * i + 8, actors[i].name, 32);
    // Career and level are single bytes in Friend but take 32 bits each here.
    Put32(b, 8 + 48 * i + 40, actors[i].career);
    Put32(b, 8 + 48 * i + 44, actors[i].level);
  }
  return b;
}
// 4601 and 4791.
inline Bytes AddFriendRsp(int32_t ret, uint64_t target, const std::string& name) {
  // Bytes 4 to 11 stay zero; the name fills the body's last 32 bytes, 20 to 51.
  Bytes b(52, 0);
  Put32(b, 0, uint32_t(ret));
  Put64(b, 12, target);
  PutText(b, 20, name, 32);
  return b;
}
inline Bytes TellRmFriend(uint64_t actor, const std::string& name) {
  Bytes b(40, 0);
  Put64(b, 0, actor);
  PutText(b, 8, name, 32);
  return b;
}
// 4771: another player asks to befriend the local player.
inline Bytes TellAddFriendReq(uint64_t self, uint64_t requester, const std::string& name) {
  Bytes b(48, 0);
  Put64(b, 0, self);
  Put64(b, 8, requester);
  PutText(b, 16, name, 32);
  return b;
}
// 4761: the own mood; the text is copied at most 100 bytes (no terminator at 100).
inline Bytes SyncMood(int32_t length, const std::string& mood) {
  Bytes b(112, 0);
  // The length is written as given, not taken from mood, so a test can make the two disagree.
  Put32(b, 8, uint32_t(length));
  PutText(b, 12, mood, 100);
  return b;
}
// 4857: an enemy's whereabouts.
inline Bytes EnemyDetail(uint64_t id, int32_t watchEnd, uint8_t online, int32_t map, int32_t line, int32_t x, int32_t y) {
  // The fields are packed: after the single online byte at 12, the map starts at the unaligned
  // offset 13, and y ends at 29.
  Bytes b(29, 0);
  Put64(b, 0, id);
  Put32(b, 8, uint32_t(watchEnd));
  b[12] = online;
  Put32(b, 13, uint32_t(map));
  Put32(b, 17, uint32_t(line));
  Put32(b, 21, uint32_t(x));
  Put32(b, 25, uint32_t(y));
  return b;
}
// 4860: a friend's whereabouts.
inline Bytes FriendDetail(uint64_t id, uint8_t online, int32_t map, int32_t line, int32_t x, int32_t y) {
  // Like EnemyDetail without the watch end, so everything after the id sits 4 bytes earlier and
  // the body is 25 bytes.
  Bytes b(25, 0);
  Put64(b, 0, id);
  b[8] = online;
  Put32(b, 9, uint32_t(map));
  Put32(b, 13, uint32_t(line));
  Put32(b, 17, uint32_t(x));
  Put32(b, 21, uint32_t(y));
  return b;
}
// 4855: a watched enemy.
inline Bytes WatchEnemy(int32_t result, uint64_t id) {
  // The 64-bit id follows the 4-byte result directly, with no padding to an 8-byte boundary.
  Bytes b(12, 0);
  Put32(b, 0, uint32_t(result));
  Put64(b, 4, id);
  return b;
}
// 4821: a friend's level-up.
inline Bytes FriendLevelUp(uint64_t id, const std::string& name, int32_t oldLevel, int32_t newLevel) {
  Bytes b(48, 0);
  Put64(b, 0, id);
  PutText(b, 8, name, 32);
  Put32(b, 40, uint32_t(oldLevel));
  Put32(b, 44, uint32_t(newLevel));
  return b;
}
// The answers with a result first (4611, 4621, ... 4781): ret, own id, target id, target name.
inline Bytes Answer(int32_t ret, uint64_t target, const std::string& name) {
  // Gives the same bytes as AddFriendRsp for the same arguments; the own id at 4 is left zero.
  Bytes b(52, 0);
  Put32(b, 0, uint32_t(ret));
  Put64(b, 12, target);
  PutText(b, 20, name, 32);
  return b;
}

}  // namespace rlt
