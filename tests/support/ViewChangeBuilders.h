// Host bodies of message 16011 (objects entering and leaving view) for the sample server and the
// handler tests: player and NPC brief lists, select and hit-point lists, full NPC and player
// records, view pages and leave lists.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace viewsync {

// The fields of a full NPC record the client reads.
struct NpcFields {
  uint64_t id = 0;
  int32_t x = 0, y = 0;          // world units
  std::string name;              // GBK, at most 31 bytes kept
  std::string title;             // GBK, at most 47 bytes kept
  uint32_t configId = 0;
  uint32_t dataType = 2;         // 2: a static NPC one talks to
  uint32_t appearance = 0;
  uint32_t hp = 100, maxHp = 100;
  uint8_t level = 1;
  uint32_t footprint = 0x0101;
  std::vector<std::pair<int32_t, int32_t>> path = {};  // world units; path_num is the point count
  uint32_t pathCount = UINT32_MAX;                      // path_num as sent (UINT32_MAX: the points written)
  std::vector<uint32_t> functions = {};
  uint32_t funcCount = UINT32_MAX;  // func_count as sent (UINT32_MAX: the functions written)
  uint64_t attackTarget = 0;
  uint64_t ownerActor = 0, ownerTeam = 0, ownerFamily = 0;
  uint32_t camp = 0;
  float direction = 0.0f;
  uint8_t dead = 0;
  uint32_t buffCount = 0;                    // buff_num as sent
  std::vector<uint8_t> data = {};            // npc_data from its start (offset 5049)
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

// Sub-kind 13: entity ids with their cells.
inline serverpkt::Bytes EntityBrief(uint64_t group, const std::vector<uint64_t>& ids) {
  auto m = NewMessage(group, 13);
  for (uint64_t id : ids) {
    if (m->data.entity_brief.count >= SYNC_ENTITY_LIST_BRIEF_SIZE) break;
    m->data.entity_brief.list[m->data.entity_brief.count++].rid = id;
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
  std::memcpy(r.npc_title_name, s.title.data(), std::min(s.title.size(), sizeof r.npc_title_name - 1));
  r.config_id = s.configId;
  r.level = s.level;
  r.hp = s.hp;
  r.max_hp = s.maxHp;
  r.pos_type = s.footprint;
  r.npc_data_type = s.dataType;
  r.appearance = s.appearance;
  for (size_t i = 0; i < s.path.size() && i < 20; ++i) {
    r.path[2 * i] = s.path[i].first;
    r.path[2 * i + 1] = s.path[i].second;
  }
  r.path_num = s.pathCount == UINT32_MAX ? uint32_t(std::min<size_t>(s.path.size(), 20)) : s.pathCount;
  for (size_t i = 0; i < s.functions.size() && i < NPC_INFO_FUNC_ID_MAX; ++i) r.func_list[i] = s.functions[i];
  r.func_count = s.funcCount == UINT32_MAX ? uint32_t(std::min<size_t>(s.functions.size(), NPC_INFO_FUNC_ID_MAX)) : s.funcCount;
  r.attack_target = s.attackTarget;
  r.owner_actor = s.ownerActor, r.owner_team = s.ownerTeam, r.owner_family = s.ownerFamily;
  r.camp = s.camp;
  std::memcpy(&r.direction, &s.direction, 4);
  r.state = s.dead;
  r.buff_num = s.buffCount;
  if (!s.data.empty()) std::memcpy(r.npc_data, s.data.data(), std::min(s.data.size(), sizeof r.npc_data));
}

// Sub-kind 121 (asked for) or 22 (broadcast): full records.
inline serverpkt::Bytes NpcFull(uint64_t group, const std::vector<NpcFields>& npcs, uint8_t type = 121) {
  auto m = NewMessage(group, type);
  NPC_SYNC_INFO_LIST& list = type == 22 ? m->data.npc_full_bc : m->data.npc_full;
  for (const NpcFields& s : npcs) {
    if (list.count >= SYNC_NPC_LIST_FULL_SIZE) break;
    FillNpc(list.list[list.count++], s);
  }
  return Body(*m);
}

// The fields of a full entity record the client reads. Drops: source kind and unit, drop class
// and the item block (item kind first; money, souls and experience: a type byte, then the amount).
// Triggers: the row of the trigger table.
struct EntityFields {
  uint64_t id = 0;
  int32_t x = 0, y = 0;  // world units
  float direction = 0.0f;
  uint32_t entityType = 1;
  uint32_t sourceKind = 2;
  uint64_t sourceId = 0;
  uint8_t dropClass = 2;
  uint8_t itemKind = 0;
  uint64_t amount = 0;
  uint32_t triggerRow = 0;
  const ITEM_PRO* item = nullptr;  // a whole item block from 117 (its first byte the item kind)
};

inline void FillEntity(ENTITY_SYNC_INFO& r, const EntityFields& s) {
  std::memset(&r, 0, sizeof r);
  r.entity_rid = s.id;
  r.pos_x = s.x;
  r.pos_y = s.y;
  std::memcpy(&r.direction, &s.direction, 4);
  r.entity_type = s.entityType;
  uint8_t* b = r.type_data;
  const auto put = [](uint8_t* at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) at[i] = uint8_t(v >> (8 * i));
  };
  if (s.entityType == 1) {
    put(b, s.sourceKind, 4);
    put(b + 4, s.sourceId, 8);
    b[12] = s.dropClass;
    b[13] = s.itemKind;
    if (s.dropClass != 1) put(b + 14, s.amount, 8);
    if (s.item) std::memcpy(b + 13, s.item, sizeof(ITEM_PRO));
  } else {
    put(b, s.triggerRow, 4);
  }
}

// Sub-kind 131 (or 23, broadcast): full entity records.
inline serverpkt::Bytes EntityFull(uint64_t group, std::initializer_list<EntityFields> entities, uint8_t type = 131) {
  auto m = NewMessage(group, type);
  ENTITY_SYNC_INFO_LIST& list = type == 23 ? m->data.entity_full_bc : m->data.entity_full;
  for (const EntityFields& s : entities) {
    if (list.count >= SYNC_ENTITY_LIST_FULL_SIZE) break;
    FillEntity(list.list[list.count++], s);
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

// One other player's brief: cell, speed, serial and the flag bits (bit 0 alive).
struct ActorBriefFields {
  uint64_t id = 0;
  uint16_t x = 0, y = 0;  // cells
  uint16_t speed = 200;
  uint32_t serial = 0;
  uint8_t bits = 1;
};

// Sub-kind 11 (or 21, broadcast): player briefs.
inline serverpkt::Bytes ActorBrief(uint64_t group, const std::vector<ActorBriefFields>& actors, uint8_t type = 11,
                                   uint32_t timestamp = 0) {
  auto m = NewMessage(group, type);
  ACTOR_SYNC_LIST_BRIEF& list = type == 21 ? m->data.actor_brief_bc : m->data.actor_brief;
  list.timestamp = timestamp;
  for (const ActorBriefFields& a : actors) {
    if (list.count >= SYNC_ACTOR_LIST_BRIEF_SIZE) break;
    ACTOR_SYNC_INFO_BRIEF& r = list.list[list.count++];
    r.actor_rid = a.id, r.serial_no_lf = a.serial, r.x = a.x, r.y = a.y, r.speed = a.speed, r.bitmask = a.bits;
  }
  return Body(*m);
}

// One BUFF_INFO entry (37 bytes: id, instance, milliseconds left, parameters).
struct BuffFields {
  uint32_t id = 0;
  uint64_t instance = 0;
  uint32_t expire = 0;
};

// A selected object's points; combo is the players' 22-byte block (its byte 8 the kind); count is
// the buff count sent (the number of buffs written when negative).
struct SelectFields {
  uint64_t id = 0;
  uint8_t corpse = 0;
  uint32_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  uint8_t combo[22] = {};
  std::vector<BuffFields> buffs = {};
  int count = -1;
};

inline void WriteBuffs(uint8_t* list, const std::vector<BuffFields>& buffs) {
  for (size_t i = 0; i < buffs.size() && i < 128; ++i) {
    uint8_t* e = list + i * 37;
    std::memcpy(e, &buffs[i].id, 4);
    std::memcpy(e + 4, &buffs[i].instance, 8);
    std::memcpy(e + 12, &buffs[i].expire, 4);
  }
}

// Sub-kind 14 (a player) or 15 (an NPC).
inline serverpkt::Bytes Select(uint64_t group, bool player, const SelectFields& f) {
  auto m = NewMessage(group, player ? 14 : 15);
  auto fill = [&](auto& r) {
    r.object_rid = f.id, r.alive = f.corpse, r.hp = f.hp, r.hp_max = f.maxHp, r.mp = f.mp, r.mp_max = f.maxMp;
    r.buff_count = uint8_t(f.count < 0 ? f.buffs.size() : size_t(f.count));
    WriteBuffs(r.buff_list, f.buffs);
  };
  if (player) {
    m->data.actor_select.count = 1;  // lists of one hold the record itself
    fill(m->data.actor_select.list);
    std::memcpy(m->data.actor_select.list.cbe_data, f.combo, sizeof f.combo);
  } else {
    m->data.npc_select.count = 1;
    fill(m->data.npc_select.list);
  }
  return Body(*m);
}

struct HpFields {
  uint64_t id = 0;
  uint32_t hp = 0, maxHp = 0;
};

// Sub-kind 204: hit points of the players in view.
inline serverpkt::Bytes ActorHpView(uint64_t group, const std::vector<HpFields>& entries) {
  auto m = NewMessage(group, 204);
  OBJECT_SYNC_VIEW_ACTORHP_LIST& list = m->data.actor_hp_view;
  list.total = uint16_t(entries.size());
  for (const HpFields& e : entries) {
    if (list.count >= SYNC_OBJECT_LIST_VIEW_SIZE) break;
    OBJECT_SYNC_VIEW_ACTORHP& r = list.list[list.count++];
    r.rid = e.id, r.hp = e.hp, r.max_hp = e.maxHp;
  }
  return Body(*m);
}

// Sub-kinds 201-203: one page of a complete view list.
inline serverpkt::Bytes ViewPage(uint64_t group, uint8_t type, uint32_t serial, uint16_t total, int16_t offset,
                                 const std::vector<uint64_t>& ids) {
  auto m = NewMessage(group, type);
  // actor_view, npc_view and entity_view share this layout.
  OBJECT_SYNC_LIST_VIEW& list = m->data.actor_view;
  list.serial = serial, list.total = total, list.cur_idx = offset;
  for (uint64_t id : ids) {
    if (list.count >= SYNC_OBJECT_LIST_VIEW_SIZE) break;
    list.list[list.count++] = id;
  }
  return Body(*m);
}

// The fields of a full player record the client reads.
struct PlayerFields {
  uint64_t id = 0;
  std::string name;  // GBK, at most 31 bytes kept
  uint8_t career = 1;
  uint32_t serial = 0;
  uint32_t hp = 100, maxHp = 100;
  int32_t x = 0, y = 0;  // world units
  // The low-frequency part.
  uint8_t level = 1;
  uint64_t familyId = 0;
  std::string familyName = {};  // at most 15 bytes kept
  std::string stallName = {};   // at most 20 bytes kept
  uint64_t teamId = 0;
  uint32_t equipShow = 0xFFFFFFFFu;
  uint16_t towerLayer = 0;
  // The high-frequency part.
  uint8_t pkMode = 0, pkRule = 0, pkColour = 0;
  std::vector<std::pair<int32_t, int32_t>> path = {};
  uint8_t pathCount = 0xFF;  // path_count as sent (0xFF: the points written)
  uint8_t teamMembers = 0;
  uint32_t achievements = 0;
  uint16_t serverId = 0;
};

inline void PutLe(uint8_t* at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) at[i] = uint8_t(v >> (8 * i));
}

inline void FillChangeless(ACTOR_SYNC_INFO_CHANGELESS& r, const PlayerFields& p) {
  std::memcpy(r.actor_name, p.name.data(), std::min(p.name.size(), sizeof r.actor_name - 1));
  r.actor_career = p.career;
  r.server_id = p.serverId;
}

// The low-frequency part by its offsets (the serial leads, the rest follows it).
inline void FillLowFrequency(ACTOR_SYNC_INFO_CHANGE_LF& r, const PlayerFields& p) {
  r.serial_no_lf = p.serial;
  uint8_t* b = reinterpret_cast<uint8_t*>(&r);  // offsets from the part's start
  b[4] = p.level;
  PutLe(b + 5, p.familyId, 8);
  std::memcpy(b + 13, p.familyName.data(), std::min<size_t>(p.familyName.size(), 15));
  std::memcpy(b + 329, p.stallName.data(), std::min<size_t>(p.stallName.size(), 20));
  PutLe(b + 350, p.teamId, 8);
  PutLe(b + 458, p.towerLayer, 2);
  PutLe(b + 460, p.equipShow, 4);
}

inline void FillHighFrequency(ACTOR_SYNC_INFO_CHANGE_HF& r, const PlayerFields& p) {
  r.hp = p.hp, r.hp_max = p.maxHp;
  r.cur_x = p.x, r.cur_y = p.y;
  for (size_t i = 0; i < p.path.size() && i < 20; ++i) {
    r.path_list[2 * i] = p.path[i].first;
    r.path_list[2 * i + 1] = p.path[i].second;
  }
  r.path_count = p.pathCount == 0xFF ? uint8_t(std::min<size_t>(p.path.size(), 20)) : p.pathCount;
  r.pk_mode = p.pkMode, r.pk_rule = p.pkRule, r.pk_color = p.pkColour;
  r.n_team_member = p.teamMembers;
  r.achiv_count = p.achievements;
}

// Sub-kind 111: players in full.
inline serverpkt::Bytes PlayerFull(uint64_t group, std::initializer_list<PlayerFields> players) {
  auto m = NewMessage(group, 111);
  ACTOR_SYNC_INFO_FULL_LIST& list = m->data.actor_full;
  for (const PlayerFields& p : players) {
    if (list.count >= SYNC_ACTOR_LIST_FULL_SIZE) break;
    const size_t i = list.count++;
    list.actor_rid[i] = p.id;
    FillChangeless(list.changeless[i], p);
    FillLowFrequency(list.change_lf[i], p);
    FillHighFrequency(list.change_hf[i], p);
  }
  return Body(*m);
}

// Sub-kind 112 (low and high frequency) or 113 (high frequency only).
inline serverpkt::Bytes PlayerChange(uint64_t group, uint8_t type, std::initializer_list<PlayerFields> players) {
  auto m = NewMessage(group, type);
  if (type == 112) {
    ACTOR_SYNC_INFO_CHANGE_FULL_LIST& list = m->data.actor_change_full;
    for (const PlayerFields& p : players) {
      if (list.count >= SYNC_ACTOR_LIST_CHANGE_FULL_SIZE) break;
      const size_t i = list.count++;
      list.actor_rid[i] = p.id;
      FillLowFrequency(list.change_lf[i], p);
      FillHighFrequency(list.change_hf[i], p);
    }
  } else {
    ACTOR_SYNC_INFO_CHANGE_HF_LIST& list = m->data.actor_change_hf;
    for (const PlayerFields& p : players) {
      if (list.count >= SYNC_ACTOR_LIST_CHANGE_HF_SIZE) break;
      const size_t i = list.count++;
      list.actor_rid[i] = p.id;
      FillHighFrequency(list.change_hf[i], p);
    }
  }
  return Body(*m);
}

}  // namespace viewsync
