// The sample server's wheel instance: the entry information asked for (2186) is answered (2187,
// level 1); the entry by NPC (2119) switches the role's logic map to the wheel instance (2157),
// puts the wheel (a trigger entity of the sample's wheel row) in view behind the spawn point,
// starts its 90-second count-down (5051 kind 2) and spins the wheel onto slot 7 (5051 kind 1). Six
// seconds later (with held steps, on the word "wheel-end") the run's result (2115, the role first
// with its rewards), the box it opens (2177: experience and one item), the wheel out of view and
// the way back to the sample map (2157) follow. The plain instance (map 1102), entered by script
// once its entry information came, switches the logic map there (2157) and starts its ten-minute
// count-down (2122); the role stays in it. On the word "qsz" the role goes to the QSZ instance
// (map 1103, 2157), its ten minutes (2122) and its counter at 3 of 8 (5073 kind 2) follow.
#pragma once
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ViewChangeBuilders.h"
#include "tools/nif/SampleWheel.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleinstance {

using Bytes = serverpkt::Bytes;
constexpr double kRunSeconds = 6.0;
constexpr int32_t kCountDown = 90;
constexpr uint8_t kTargetSlot = 7;
constexpr uint64_t kWheelId = 0x0005000000000032ull;
constexpr int32_t kQuietCountDown = 600;
constexpr int32_t kQszCounter = 3, kQszCounterMax = 8;

// The wheel: a trigger entity of the wheel row, kWheelBehind behind (x, y) as the camera sees it.
inline viewsync::EntityFields Wheel(uint32_t x, uint32_t y) {
  viewsync::EntityFields wheel;
  wheel.id = kWheelId;
  wheel.x = int32_t(x) + int32_t(samplewheel::kWheelBehind);
  wheel.y = int32_t(y);
  // Facing -y, the way an actor's model looks: the board's own axes lie along the world's.
  wheel.direction = -1.57079633f;
  wheel.entityType = 5;
  wheel.triggerRow = rbin::kSampleWheelRow;
  return wheel;
}

inline Bytes SwitchBody(uint64_t role, int32_t map, uint32_t x, uint32_t y) {
  SCENE_SWITCH_LOGIC_MAP s{};
  s.actor_rid = role;
  s.map_id = uint32_t(map);
  s.pos_x = x;
  s.pos_y = y;
  return serverpkt::BodyOf(s);
}

// The instance's combos and seconds left (HMG sync, type 2): the QSZ panel's combo counter.
constexpr int32_t kQszCombos = 12;
inline Bytes QszComboBody(int32_t secondsLeft) {
  HMGSC_STATE_SYNC s{};
  s.type = 2;
  s.data.dync_data.start_time = secondsLeft;
  s.data.dync_data.total_time = kQuietCountDown;
  s.data.dync_data.kill_count = kQszCombos;
  return serverpkt::BodyOf(s);
}

inline Bytes HmgBody(int32_t type, uint64_t wheelEntity) {
  HMGSC_STATE_SYNC s{};
  s.type = type;
  if (type == 2) {
    s.data.dync_data.start_time = kCountDown;
    s.data.dync_data.total_time = kCountDown;
  } else {
    s.data.rand_wheel.rw_ett_rid = wheelEntity;
    s.data.rand_wheel.play_time = 10;
    s.data.rand_wheel.in_hall = 1;
    s.data.rand_wheel.room_count = 5;
    s.data.rand_wheel.room_result = 3;
    s.data.rand_wheel.event_count = 18;
    s.data.rand_wheel.event_result = kTargetSlot;
  }
  return serverpkt::BodyOf(s);
}

// 964 bytes: the role and a passer-by; the role's goods, silver and experience.
inline Bytes ResultBody(uint64_t role, const char* roleName) {
  NOTIFY_INSTANCE_RESULT r{};
  r.map_id = rbin::kSampleWheelMapId;
  r.result = 1;
  r.time_spent = int32_t(kRunSeconds);
  r.time_remain = kCountDown - int32_t(kRunSeconds);
  r.actor_info_cnt = 2;
  r.actor_info_lst[0].actor_rid = 0x0001000000000999ull;
  std::memcpy(r.actor_info_lst[0].actor_name, "\xC2\xB7\xC8\xCB", 4);  // "路人"
  r.actor_info_lst[0].battle.hp_damage = 1200;
  INSTANCE_RESULT_ACTOR_INFO& me = r.actor_info_lst[1];
  me.actor_rid = role;
  std::strncpy(me.actor_name, roleName, sizeof me.actor_name - 1);
  me.reward_cnt = 3;
  me.reward_lst[0].type = 1;
  me.reward_lst[0].data = {rbin::kSampleShortcutGoods, 2};
  me.reward_lst[1].type = 2;
  me.reward_lst[1].data = {0, 150};
  me.reward_lst[2].type = 3;
  me.reward_lst[2].data = {800, 0};
  me.battle.hp_damage = 3400;
  return serverpkt::BodyOf(r);
}

// The box the run's end opens (2177): 120 experience and one of the sample's goods, a box alone.
constexpr int32_t kBoxExp = 120;
constexpr uint64_t kBoxItemId = 0x0009000000000177ull;
inline Bytes BoxDropBody() {
  SCENE_BOX_DROP_RESULT r{};
  r.gi_type = 1;
  r.item_num = 1;
  r.box_item[0].item_type = 2;  // goods (normal_goods)
  r.box_item[0].item_type_id = uint32_t(rbin::kSampleShortcutGoods);
  r.box_item[0].item_guid = kBoxItemId;
  r.box_item[0].item_data.normal_goods.stack_count = 1;
  r.box_misc.exp = kBoxExp;
  r.merge.curr_idx = 1;
  r.merge.count = 1;
  return serverpkt::BodyOf(r);
}

// The treasure event's all-maps block (5081 kind 1): demons on the sample map's first line, a
// demon king on its second.
inline Bytes HdbzAllMapsBody() {
  SC_HDBZ_SYNC s{};
  s.type = 1;
  SC_HDBZ_SYNC_ALL_MAP& all = s.data.sync_all_map;
  all.map_count = 2;
  all.ymyw_list[0].map_id = rbin::kSampleMapId;
  all.ymyw_list[0].map_idx = 1;
  all.ymyw_list[0].npc_count[0] = 2;
  all.ymyw_list[1].map_id = rbin::kSampleMapId;
  all.ymyw_list[1].map_idx = 2;
  all.ymyw_list[1].npc_count[1] = 1;
  return serverpkt::BodyOf(s);
}

class WheelInstance {
public:
  // The answers of a request of the instance road; empty for other messages.
  std::vector<Bytes> Answers(const serverpkt::ClientPacket& p, uint64_t role, double now) {
    if (p.msgid == SCENE_MSGID_ENTER_INSTANCE_INFO_REQ) {
      ENTER_INSTANCE_INFO_RSP info{};
      std::memcpy(&info.map_id, p.body.data(), std::min<size_t>(p.body.size(), 4));
      info.instance_level = 1;
      info.member_count = 1;
      info.member_info[0].actor_rid = role;
      info.member_info[0].map_res_state = 1;
      m_askedMap = info.map_id;
      std::printf("sample_server: the instance %d's entry information is asked for and answered (2187)\n", info.map_id);
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_MSGID_ENTER_INSTANCE_INFO_RSP, serverpkt::BodyOf(info)}})};
    }
    const bool byNpc = p.msgid == SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ;
    if (!byNpc && p.msgid == SCENE_MSGID_ENTER_INSTANCE_REQ && m_askedMap.load() == rbin::kSampleQuietMapId) {
      std::printf("sample_server: the role enters the plain instance by script: 2157 and its ten minutes (2122)\n");
      std::fflush(stdout);
      INSTANCE_DYNA_DATA time{};
      time.mapId = rbin::kSampleQuietMapId;
      time.leftTime = kQuietCountDown;
      time.stepTime = kQuietCountDown;
      return {serverpkt::Merged({{SCENE_MSGID_SWITCH_LOGIC_MAP, SwitchBody(role, rbin::kSampleQuietMapId, m_x, m_y)},
                                 {SCENE_MSGID_INSTANCE_DYNA_DATA, serverpkt::BodyOf(time)}})};
    }
    if ((byNpc || p.msgid == SCENE_MSGID_ENTER_INSTANCE_REQ) && m_endAt.load() < 0.0) {
      std::printf("sample_server: the role enters the wheel instance %s: 2157, its count-down and one wheel sync\n",
                  byNpc ? "by NPC" : "by script");
      std::fflush(stdout);
      m_endAt = now + kRunSeconds;
      return {serverpkt::Merged({{SCENE_MSGID_SWITCH_LOGIC_MAP, SwitchBody(role, rbin::kSampleWheelMapId, m_x, m_y)},
                                 {SCENE_MSGID_OBJECT_INFO_RSP, viewsync::EntityFull(sampleworld::kMapGroup, {Wheel(m_x, m_y)}, 23)},
                                 {SC_MSGID_HMGSC_SYNC, HmgBody(2, 0)},
                                 {SC_MSGID_HMGSC_SYNC, HmgBody(1, kWheelId)}})};
    }
    return {};
  }
  // The QSZ instance (on the server's word): the logic map switches there (2157), its ten minutes
  // start (2122) and its counter stands at 3 of 8 (5073 kind 2).
  std::vector<Bytes> QszEntry(uint64_t role) const {
    INSTANCE_DYNA_DATA time{};
    time.mapId = rbin::kSampleQszMapId;
    time.leftTime = kQuietCountDown;
    time.stepTime = kQuietCountDown;
    QSZ_INFO_SYNC counter{};
    counter.type = 2;
    counter.data.counter.cur_value = kQszCounter;
    counter.data.counter.max_value = kQszCounterMax;
    return {serverpkt::Merged({{SCENE_MSGID_SWITCH_LOGIC_MAP, SwitchBody(role, rbin::kSampleQszMapId, m_x, m_y)},
                               {SCENE_MSGID_INSTANCE_DYNA_DATA, serverpkt::BodyOf(time)},
                               {SC_MSGID_QSZ_INFO_SYNC, serverpkt::BodyOf(counter)}})};
  }
  // The result and the way back once the run is over (`held`: on the word said instead of the
  // time); empty before.
  std::vector<Bytes> Due(uint64_t role, const char* roleName, double now, bool held = false, bool said = false) {
    if (m_endAt.load() < 0.0 || (held ? !said : now < m_endAt.load())) return {};
    // Back on the world map the role may enter again.
    m_endAt = -1.0;
    std::printf(
        "sample_server: the wheel instance ends: its result (964 bytes), a box (2177) and the way back (2157)\n");
    std::fflush(stdout);
    return {serverpkt::Merged({{SCENE_MSGID_NOTIFY_INSTANCE_RESULT, ResultBody(role, roleName)},
                               {SCENE_MSGID_BOX_DROP_SYNC, BoxDropBody()},
                               {SCENE_MSGID_OBJECT_INFO_RSP, viewsync::Leave(sampleworld::kMapGroup, 26, {kWheelId})},
                               {SCENE_MSGID_SWITCH_LOGIC_MAP, SwitchBody(role, rbin::kSampleMapId, m_x, m_y)}})};
  }
  explicit WheelInstance(uint32_t x, uint32_t y) : m_x(x), m_y(y) {}

private:
  std::atomic<double> m_endAt{-1.0};  // set by the packet thread, read by the main loop
  std::atomic<int32_t> m_askedMap{0};
  uint32_t m_x, m_y;
};

}  // namespace sampleinstance
