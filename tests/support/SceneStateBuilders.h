// Full-size bodies of the scene-enter answer (2001) and of a character's full state (16051).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "zqproto.h"

namespace scenestate {

// Each builder clears a whole record to zero bytes and then sets a handful of fields, so whatever
// is not named here reads as zero. Bytes copies such a record, given its address and size, into a
// vector that no longer depends on it.
inline SCENE_ENTER_RSP EnterAnswer(uint64_t actorId, const char* name, int32_t map, int32_t x, int32_t y) {
  SCENE_ENTER_RSP a;
  std::memset(&a, 0, sizeof a);
  a.info.base.actor_id = actorId;
  // Copying one byte less than the field leaves the zeroed last byte as terminator when the name
  // is too long.
  std::strncpy(a.info.base.actor_name, name, sizeof a.info.base.actor_name - 1);
  a.info.base.map = map;
  a.info.base.pos_x = x;
  a.info.base.pos_y = y;
  a.info.base.level = 10;
  a.info.base.hp = 50;
  a.info.fight.attr[0] = 100;
  a.info.fight.attr[1] = 80;
  return a;
}

inline SCENE_ACTOR_STATE_SYNC StateSync(uint64_t actorId, const char* name, int32_t x, int32_t y) {
  SCENE_ACTOR_STATE_SYNC s;
  std::memset(&s, 0, sizeof s);
  s.timestamp = 1000;
  SELF_SYNC_INFO& i = s.actor_info;
  i.actor_id = actorId;
  std::strncpy(i.actor_name, name, sizeof i.actor_name - 1);
  i.hp = i.max_hp = 100;
  i.level = 12;
  i.pos.X = x;
  i.pos.Y = y;
  i.speed = 300;
  return s;
}

inline std::vector<uint8_t> Bytes(const void* record, size_t size) {
  const auto* p = static_cast<const uint8_t*>(record);
  return std::vector<uint8_t>(p, p + size);
}

}  // namespace scenestate
