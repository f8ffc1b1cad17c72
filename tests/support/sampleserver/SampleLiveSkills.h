// The sample role's live skills as the sample server syncs them (2201): the sample live skill
// newly learned at its level, with the level-up flag.
#pragma once
#include <cstring>

#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleliveskills {

inline serverpkt::Bytes SyncBody() {
  SCENE_ACTOR_CRAFT_SYNC sync;
  std::memset(&sync, 0, sizeof sync);
  sync.craft_skill.basic.today_total_exp = 40;
  sync.craft_skill.skill_num = 1;
  sync.craft_skill.skill_arr[0].skill_type = uint8_t(rbin::kSampleLiveSkill);
  sync.craft_skill.skill_arr[0].skill_level = rbin::kSampleLiveSkillLevel;
  sync.craft_skill.skill_arr[0].skill_exp = 40;
  sync.has_skill_levelup = 1;
  return serverpkt::BodyOf(sync);
}

}  // namespace sampleliveskills
