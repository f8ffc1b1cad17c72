// A character's full state (16051) in a small world: unknown ids become other players and later
// syncs update them, the hidden flag, grey names, and the path and buff lists clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ActorStateSyncHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/SceneStateBuilders.h"
#include "tests/support/TestMainPlayerId.h"

namespace statesync {
namespace {

constexpr uint64_t kMain = 0x10000000011ull, kOther = 0x10000000022ull, kGrey = 0x10000000033ull;

struct StateWorld : MainWorldState {
  StateWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_shikigami = new ShikigamiMng();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    GetOrCreateBaseInfoData(kMain);
  }
};

struct Fixture {
  RecordingScriptModule scripts{{"FireEvent"}};
  tabletest::StoredTables tables;
  Fixture() {
    StartEngineMemory();
    SetTestMainPlayerId(kMain);
  }
  ~Fixture() { SetTestMainPlayerId(0); }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls())
      if (c.name == "FireEvent" && !c.args.empty()) out.push_back(c.args[0].text);
    return out;
  }
};

void Deliver(const SCENE_ACTOR_STATE_SYNC& s, size_t size = sizeof(SCENE_ACTOR_STATE_SYNC)) {
  std::vector<uint8_t> exact = scenestate::Bytes(&s, size);
  On_SCENE_MSGID_ACTOR_STATE_SYNC(exact.data(), int(exact.size()));
}

Man* Other(uint64_t id) { return MainWorldState::Instance()->GetPlayerManager()->GetMan(id); }

}  // namespace

TEST(ActorStateSync, CharactersAreMadeUpdatedHiddenAndClamped) {
  Fixture f;
  StateWorld world;

  // An unknown id: an other-player object with the record filled.
  SCENE_ACTOR_STATE_SYNC s = scenestate::StateSync(kOther, "路人", 500, 600);
  s.actor_info.block_flag = 1;
  Deliver(s);
  Man* man = Other(kOther);
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->GetType(), kObjManOther);
  ASSERT_NE(FindBaseInfoData(kOther), nullptr);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetName(), "路人");
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 12);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetBlockFlag(), 1);
  EXPECT_FALSE(man->IsVisible());
  const std::vector<std::string> events = f.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"PitchStateChanged", "OnOnlineRewardUpdate", "UpdateOldFriendDataEvent"}));

  // A second sync updates the same object; block_flag 2 keeps the stored flag and the shown state.
  s.actor_info.level = 20;
  s.actor_info.block_flag = 2;
  s.actor_info.path_num = 25;  // more than the 20 points
  s.actor_info.buff_num = 129;
  for (int i = 0; i < 128; ++i) s.actor_info.buff_info[i].InstanceID = uint64_t(i + 1);
  Deliver(s);
  EXPECT_EQ(Other(kOther), man);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 20);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetBlockFlag(), 1);
  EXPECT_FALSE(man->IsVisible());
  EXPECT_EQ(FindBaseInfoData(kOther)->GetBuffCount(), 128u);

  // Buffs as far as the body holds them: 3 whole entries of a cut body.
  const size_t cut = offsetof(SCENE_ACTOR_STATE_SYNC, actor_info) + offsetof(SELF_SYNC_INFO, buff_info) + 3 * 37 + 10;
  Deliver(s, cut);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetBuffCount(), 3u);
  // A body without the head is refused.
  s.actor_info.level = 30;
  Deliver(s, offsetof(SCENE_ACTOR_STATE_SYNC, actor_info) + offsetof(SELF_SYNC_INFO, buff_info) - 1);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 20);

  // The main player's own sync: the once-reward event, and no new object.
  SCENE_ACTOR_STATE_SYNC self = scenestate::StateSync(kMain, "主角", 100, 100);
  self.actor_info.grey_name_list[0] = kGrey;
  self.actor_info.grey_name_list[1] = kMain;
  self.actor_info.grey_name_list[2] = ~uint64_t{0};
  self.actor_info.actor_once_reward.reward_bitmask = 5;
  std::vector<uint64_t> before, after;
  world.GetPlayerManager()->CollectIds(before);
  Deliver(self);
  world.GetPlayerManager()->CollectIds(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(f.Events().back(), "UpdateOldFriendDataEvent");
  EXPECT_NE(std::find(f.Events().begin(), f.Events().end(), "UpdataOnceRewardEvent"), f.Events().end());
}

}  // namespace statesync
