// The sample world as the sample server sends it, shared with the in-process runs of the sample
// data: the sample role and map, the enter-scene answer (2001) of a role, and the role's team
// (9221: the role leads, "同伴" online beside it).
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace sampleworld {

constexpr uint64_t kRoleId = 0x0001000000000123ull;
// "墨客" in GBK.
constexpr char kRoleName[] = "\xC4\xAB\xBF\xCD";
constexpr int32_t kCareer = 0;
constexpr int32_t kMap = 1001;  // the sample world
constexpr int32_t kPosition = 3328;
constexpr uint64_t kMapGroup = 7;  // the view-synchronisation group of the sample world
// The sample family's totem (--totem): 300 units to the spawn point's +x (towards the world camera), on the sample map.
constexpr int32_t kTotemX = kPosition + 300, kTotemY = kPosition;
constexpr uint64_t kTeamId = 0x0001000000000900ull;
constexpr uint64_t kMateId = 0x0001000000000456ull;
// "同伴" in GBK.
constexpr char kMateName[] = "\xCD\xAC\xB0\xE9";
constexpr uint32_t kMateHp = 70;  // of 100: the teammate head's life bar stands at 70 %
constexpr uint32_t kRoleAchvPoints = 50;  // the sample levels' second badge ("白银", from 10 points)

// The enter-scene answer of a role: level 1, 100 hit points and 50 mana, 10 of each base value,
// at the spawn point of the sample map.
inline void FillSceneEnter(SCENE_ENTER_RSP& scene, uint64_t roleId, const char* name, size_t nameSize,
                           const ACTOR_MODEL& model, int32_t career) {
  scene.info.base.actor_id = roleId;
  std::memcpy(scene.info.base.actor_name, name, std::min(nameSize, sizeof scene.info.base.actor_name));
  scene.info.base.actor_model = model;
  scene.info.base.career = career;
  scene.info.base.level = 1;
  scene.info.base.hp = scene.info.fight.attr[0] = 100;
  scene.info.base.mp = scene.info.fight.attr[1] = 50;
  scene.info.base.map = kMap;
  scene.info.base.pos_x = kPosition;
  scene.info.base.pos_y = kPosition;
  scene.info.base.instance_grp = kMapGroup;
  for (int32_t* v : {&scene.info.base.strength, &scene.info.base.stamina, &scene.info.base.nimbus,
                     &scene.info.base.spirit, &scene.info.base.luck})
    *v = 10;
}

inline void FillTeamMember(TEAM_MEMBER_INFO& m, uint64_t id, const char* name, size_t nameSize) {
  m.actor_id = id;
  std::memcpy(m.actor_name, name, std::min(nameSize, sizeof m.actor_name));
  m.team_id = kTeamId;
  m.career = kCareer;
  m.map = kMap;
  m.pos_x = kPosition;
  m.pos_y = kPosition;
  m.level = 1;
  m.alive = 1;
  m.hp = m.max_hp = 100;
  m.mp = m.max_mp = 50;
  m.online = 0;
}

// The entered role's team under its name, career and look (the sample role's, or a created one's:
// the member record names the role itself, so the client takes its career and sex from it too).
inline serverpkt::Bytes TeamInfoBody(const char* roleName, int32_t career = kCareer, const ACTOR_MODEL& look = {}) {
  auto info = std::make_unique<TEAM_INFO>();
  std::memset(info.get(), 0, sizeof *info);
  info->team_id = kTeamId;
  info->leader_id = kRoleId;
  info->num = 2;
  FillTeamMember(info->member[0], kRoleId, roleName, strnlen(roleName, sizeof info->member[0].actor_name - 1));
  info->member[0].career = char(career);
  info->member[0].actor_model = look;
  FillTeamMember(info->member[1], kMateId, kMateName, sizeof kMateName);
  info->member[1].hp = kMateHp;
  return serverpkt::BodyOf(*info);
}

}  // namespace sampleworld
