// Host bodies of message 16011 (objects entering and leaving view) for the sample server and the
// handler tests: NPC brief lists, full NPC records and leave lists.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace viewsync {

// The fields of a full NPC record the client reads.
struct NpcFields {
  uint64_t id = 0;
  int32_t x = 0, y = 0;          // world units
  std::string name;              // GBK, at most 31 bytes kept
  uint32_t configId = 0;
  uint32_t dataType = 2;         // 2: a static NPC one talks to
  uint32_t appearance = 0;
  uint32_t hp = 100, maxHp = 100;
  uint8_t level = 1;
  uint32_t footprint = 0x0101;
};

inline std::unique_ptr<OBJECT_SYNC_INFO_RSP> NewMessage(uint64_t group, uint8_t type) {
  auto m = std::make_unique<OBJECT_SYNC_INFO_RSP>();
  std::memset(m.get(), 0, sizeof *m);
  m->instance_grp = group;
  m->type = type;
  return m;
}

inline serverpkt::Bytes Body(const OBJECT_SYNC_INFO_RSP& m) { return serverpkt::BodyOf(m); }

// Sub-kind 12: the ids with their cells.
inline serverpkt::Bytes NpcBrief(uint64_t group, const std::vector<uint64_t>& ids) {
  auto m = NewMessage(group, 12);
  for (uint64_t id : ids) {
    if (m->data.npc_brief.count >= SYNC_NPC_LIST_BRIEF_SIZE) break;
    m->data.npc_brief.list[m->data.npc_brief.count++].rid = id;
  }
  return Body(*m);
}

inline void FillNpc(NPC_SYNC_INFO& r, const NpcFields& s) {
  std::memset(&r, 0, sizeof r);
  r.speed = 200;
  r.pos_x = s.x;
  r.pos_y = s.y;
  r.npc_id = s.id;
  std::memcpy(r.npc_name, s.name.data(), std::min(s.name.size(), sizeof r.npc_name - 1));
  r.config_id = s.configId;
  r.level = s.level;
  r.hp = s.hp;
  r.max_hp = s.maxHp;
  r.pos_type = s.footprint;
  r.npc_data_type = s.dataType;
  r.appearance = s.appearance;
}

// Sub-kind 121 (asked for) or 22 (broadcast): full records.
inline serverpkt::Bytes NpcFull(uint64_t group, std::initializer_list<NpcFields> npcs, uint8_t type = 121) {
  auto m = NewMessage(group, type);
  NPC_SYNC_INFO_LIST& list = type == 22 ? m->data.npc_full_bc : m->data.npc_full;
  for (const NpcFields& s : npcs) {
    if (list.count >= SYNC_NPC_LIST_FULL_SIZE) break;
    FillNpc(list.list[list.count++], s);
  }
  return Body(*m);
}

// Sub-kinds 17, 24, 25, 26: ids that left view.
inline serverpkt::Bytes Leave(uint64_t group, uint8_t type, std::initializer_list<uint64_t> ids) {
  auto m = NewMessage(group, type);
  OBJECT_SYNC_LIST_LEAVE& list = m->data.object_leave;  // every leave list has this layout
  for (uint64_t id : ids) {
    if (list.count >= SYNC_OBJECT_LIST_LEAVE_SIZE) break;
    list.list[list.count++] = id;
  }
  return Body(*m);
}

}  // namespace viewsync
