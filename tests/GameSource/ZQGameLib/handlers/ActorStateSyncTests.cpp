// A character's full state (16051) in a small world: unknown ids become other players and later
// syncs update them, the hidden flag, grey names, and the path and buff lists clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstddef>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/ActorStateSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/PlayerStateHandlers.h"
#include "GameSource/ZQGameLib/handlers/RecordSyncHandlers.h"
#include "tests/support/HostRecordBuilder.h"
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
#include "engine/util/GeLittleEndian.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/SceneStateBuilders.h"
#include "tests/support/TestMainPlayerId.h"
#include "engine/modules/GeOptionSet.h"

namespace statesync {
namespace {

// Feeds state messages as raw bytes to their handlers in a small world built for each test, then
// checks the characters, their base records, the script events and the requests sent. Fixture has
// to be made before StateWorld, because it starts the engine memory and names the main player. The
// handlers treat a message by whose id it carries: the main player's, checked against the one
// Fixture set, or another character's. Steps within a test build on each other, so later
// expectations rest on the state left by earlier messages.
constexpr uint64_t kMain = 0x10000000011ull, kOther = 0x10000000022ull, kGrey = 0x10000000033ull;

// A world with its managers and the main player already in it. Other() finds it through
// MainWorldState::Instance(), not through the local variable.
struct StateWorld : MainWorldState {
  StateWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_shikigami = new ShikigamiMng();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    // The main player's base record is made in advance, since tests fetch it with FindBaseInfoData
    // and use it straight away.
    GetOrCreateBaseInfoData(kMain);
  }
};

// Declared first in each test, so it is also destroyed last, after the world. The script recorder
// is set up for FireEvent alone.
struct Fixture {
  RecordingScriptModule scripts{{"FireEvent"}};
  tabletest::StoredTables tables;
  Fixture() {
    StartEngineMemory();
    SetTestMainPlayerId(kMain);
  }
  // The main player's id is global; setting it back to 0 keeps it from leaking into the next test.
  ~Fixture() { SetTestMainPlayerId(0); }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls())
      if (c.name == "FireEvent" && !c.args.empty()) out.push_back(c.args[0].text);
    return out;
  }
};

void Deliver(const SCENE_ACTOR_STATE_SYNC& s, size_t size = sizeof(SCENE_ACTOR_STATE_SYNC)) {
  // The handler gets a copy of exactly this many bytes. Given the structure itself with a shorter
  // length, it could read past that length and still find valid data.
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
  // Flag 1 hides the character: the record keeps the 1 and the object is not visible.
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
  // Other events may come before these three, so just the tail is compared. The size check must
  // come first, or stepping back three from the end would leave the list.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"PitchStateChanged", "OnOnlineRewardUpdate", "UpdateOldFriendDataEvent"}));

  // A second sync updates the same object; block_flag 2 keeps the stored flag and the shown state.
  s.actor_info.level = 20;
  s.actor_info.block_flag = 2;
  s.actor_info.path_num = 25;  // more than the 20 points
  s.actor_info.buff_num = 129;
  // Distinct instance ids keep the 128 entries apart. The claimed 129 is one more than the array
  // holds, so 128 are expected.
  for (int i = 0; i < 128; ++i) s.actor_info.buff_info[i].InstanceID = uint64_t(i + 1);
  Deliver(s);
  // The same pointer shows that the known character was updated and not made again.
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
  // One byte short of where the buff list starts. The level stays at 20, so nothing of the refused
  // body was taken over.
  Deliver(s, offsetof(SCENE_ACTOR_STATE_SYNC, actor_info) + offsetof(SELF_SYNC_INFO, buff_info) - 1);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 20);

  // The main player's own sync: the once-reward event, and no new object.
  SCENE_ACTOR_STATE_SYNC self = scenestate::StateSync(kMain, "主角", 100, 100);
  self.actor_info.grey_name_list[0] = kGrey;
  self.actor_info.grey_name_list[1] = kMain;
  self.actor_info.grey_name_list[2] = ~uint64_t{0};
  self.actor_info.actor_once_reward.reward_bitmask = 5;
  // Its show flags load the look's options (an option the scripts bound to show bit 3).
  InstallGameOptionItems();
  GeOptionSet* options = GeOptionSet::Instance();
  // Option 5 joins the avatar group with index 3, the bit it stands for, and starts at "0". The
  // sync sets that bit, so the option must turn to "1" and its group must count as loaded.
  options->BindGroup(5, GOG_AVATAR);
  options->GetOption(5)->SetIndex(3);
  options->GetOption(5)->LoadValue("0");
  self.actor_info.equip_show_bitmap = 1u << 3;
  std::vector<uint64_t> before, after;
  // The player ids are listed before and after the sync, so a second object for the main player
  // would show as a difference.
  world.GetPlayerManager()->CollectIds(before);
  Deliver(self);
  world.GetPlayerManager()->CollectIds(after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(options->IsGroupLoaded(GOG_AVATAR));
  EXPECT_EQ(options->GetOption(5)->GetValue(), "1");
  // The option items and the option set are global, so both are taken down again for the tests
  // that follow.
  RemoveGameOptionItems();
  GeOptionSet::Release();
  EXPECT_EQ(f.Events().back(), "UpdateOldFriendDataEvent");
  EXPECT_NE(std::find(f.Events().begin(), f.Events().end(), "UpdataOnceRewardEvent"), f.Events().end());
}

// The main player's sync in a family asks for the family's record and its custom data, then the
// substitute status; another player's sync and one outside a family ask only what they asked.
TEST(ActorStateSync, TheMainPlayersSyncAsksForItsFamily) {
  Fixture f;
  StateWorld world;
  RecordingNetSystem net;
  constexpr uint64_t kFamily = 0x5A11;
  SCENE_ACTOR_STATE_SYNC self = scenestate::StateSync(kMain, "主角", 100, 100);
  self.actor_info.family_info.family_rid = kFamily;
  Deliver(self);
  // The order counts: the two family requests come first and the substitute status last.
  ASSERT_EQ(net.SentIds(), (std::vector<int>{9615, 9650, 17101}));
  const auto sent = net.Sent();
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 0), kFamily);
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 8), 0u);  // the whole record
  EXPECT_EQ(GetLeU64(sent[1].body.data(), 0), kFamily);

  // Clears the first three requests, so that the empty list after the other player's sync speaks
  // for that sync alone.
  net.Clear();
  Deliver(scenestate::StateSync(kOther, "路人", 500, 600));
  EXPECT_TRUE(net.SentIds().empty());
  // Without a family id the two family requests fall away and 17101 is still sent.
  self.actor_info.family_info.family_rid = 0;
  Deliver(self);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{17101}));
}

// The player's smaller state messages, each with the case that tells a fault.
TEST(ActorStateSync, SmallPlayerStateMessages) {
  Fixture f;
  StateWorld world;
  // Stands in for the game's interface and keeps the text of each message box, so a case can count
  // the boxes and read the first.
  struct Boxes : GameInterface {
    uint32_t ShowMessageBox(const char* text, int32_t, uint32_t) override {
      texts.push_back(text ? text : "");
      return 1;
    }
    std::vector<std::string> texts;
  } boxes;
  SetGameInterface(&boxes);
  GeBaseInfoData* base = FindBaseInfoData(kMain);
  base->SetLevel(10);
  GetOrCreateMainPlayerData(kMain);
  const auto levelUp = [](int32_t ret, uint64_t role, int32_t level) {
    // The full 40 bytes: result at 0, role at 4, level at 12 and three 64-bit values from 16 on.
    HostRecordBuilder b(40);
    b.Put<int32_t>(0, ret).Put<uint64_t>(4, role).Put<int32_t>(12, level);
    b.Put<uint64_t>(16, 111).Put<uint64_t>(24, 222).Put<uint64_t>(32, 333);
    b.Deliver(&On_SCENE_MSGID_LEVELUP_RSP);
  };
  const auto limit = [](uint8_t level, int32_t value) {
    HostRecordBuilder b(5);
    b.Put<uint8_t>(0, level).Put<int32_t>(1, value);
    b.Deliver(&On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY);
  };
  // The rows share one player and run in order: the accepted level-up raises the level to 11, and
  // the rows after it expect 11. Moving a row changes what the others must expect. Each row gets
  // both senders and uses one of them.
  const struct {
    const char* why;
    void (*send)(const std::function<void(int32_t, uint64_t, int32_t)>&, const std::function<void(uint8_t, int32_t)>&);
    int32_t level, seal, sealValue;
    size_t boxes;
  } kCases[] = {
      {"2096 -120007: the box", [](auto& up, auto&) { up(-120007, kMain, 11); }, 10, -1, 0, 1},
      {"2096 another code: a game text, no box", [](auto& up, auto&) { up(-5, kMain, 11); }, 10, -1, 0, 0},
      {"2096 for another role: silent", [](auto& up, auto&) { up(-120007, kOther, 11); }, 10, -1, 0, 0},
      {"2096 accepted", [](auto& up, auto&) { up(0, kMain, 11); }, 11, -1, 0, 0},
      {"2179 a seal level and its value", [](auto&, auto& lim) { lim(30, 7); }, 11, 30, 7, 0},
      {"2179 a negative value is kept as 0", [](auto&, auto& lim) { lim(30, -3); }, 11, 30, 0, 0},
      {"2179 level 0 is kept as -1", [](auto&, auto& lim) { lim(0, 5); }, 11, -1, 5, 0},
  };
  const std::function<void(int32_t, uint64_t, int32_t)> up = levelUp;
  const std::function<void(uint8_t, int32_t)> lim = limit;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    boxes.texts.clear();
    c.send(up, lim);
    EXPECT_EQ(base->GetLevel(), c.level);
    EXPECT_EQ(FindMainPlayerData(kMain)->GetLevelSeal(), c.seal);
    EXPECT_EQ(FindMainPlayerData(kMain)->GetLevelSealValue(), c.sealValue);
    ASSERT_EQ(boxes.texts.size(), c.boxes);
    if (c.boxes) { EXPECT_EQ(boxes.texts[0], "对不起，您当前不能进行升级!"); }
  }
  // 111 and 333 are the first and third of the three values in the level-up body.
  EXPECT_EQ(base->GetExp(), 111u);
  EXPECT_EQ(base->GetExpValue3(), 333u);
  // Short bodies change nothing.
  HostRecordBuilder(39).Deliver(&On_SCENE_MSGID_LEVELUP_RSP);
  HostRecordBuilder(4).Put<uint8_t>(0, 5).Deliver(&On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY);
  EXPECT_EQ(FindMainPlayerData(kMain)->GetLevelSeal(), -1);
  EXPECT_EQ(FindMainPlayerData(kMain)->GetLevelSealValue(), 5);

  // 2098: the level, experience and the maximum hit points from the first attribute.
  HostRecordBuilder attrs(324);
  // The attributes are four-byte numbers from 72 on: number 0 is the maximum of 900 hit points,
  // number 1 at 76 is 400. The current hit points come from a field of their own at 32.
  attrs.Put<int32_t>(32, 70).Put<int32_t>(40, 12).Put<uint64_t>(44, 5000).Put<int32_t>(72, 900).Put<int32_t>(76, 400);
  attrs.Deliver(&On_SCENE_MSGID_ACTOR_ATTR_UPDATE);
  EXPECT_EQ(base->GetLevel(), 12);
  EXPECT_EQ(base->GetExp(), 5000u);
  EXPECT_EQ(base->GetMaxHp(), 900);
  EXPECT_EQ(base->GetHp(), 70);
  ASSERT_NE(FindFightData(kMain), nullptr);
  EXPECT_EQ(FindFightData(kMain)->GetAttribute(1), 400);

  // 2008 reason 3: the picked-up money drop is taken no more; other reasons leave it.
  constexpr uint64_t kDrop = 0x30000000055ull;
  auto* drop = static_cast<MoneyTrophy*>(world.GetObjectManager()->Create(kObjMoneyTrophy));
  // The money message names the drop by this id, so it is set before the drop goes into the entity
  // manager.
  drop->SetId(kDrop);
  GetEntityMng()->Add(drop);
  const auto money = [&](int32_t reason, int64_t amount) {
    HostRecordBuilder b(100);
    // The drop's id at 92 ends the body at exactly 100 bytes. Both calls below name the same drop,
    // so the reason at 88 alone makes the difference.
    b.Put<uint64_t>(0, kMain).Put<int64_t>(8, amount).Put<int32_t>(88, reason).Put<uint64_t>(92, kDrop);
    b.Deliver(&On_SCENE_MSGID_ACTOR_MONEY_SYNC_Msg);
  };
  money(1, 10);
  EXPECT_TRUE(drop->IsAutoPick());
  money(3, 20);
  EXPECT_FALSE(drop->IsAutoPick());
  // The amount is the new balance and not a change: after 10 and then 20 the player has 20, not
  // 30.
  EXPECT_EQ(FindMainPlayerData(kMain)->GetMoney(0), 20);
  GetEntityMng()->Clear();
  // The interface object lives in this test, so the global pointer to it is taken back before it
  // goes.
  SetGameInterface(nullptr);
}

}  // namespace statesync
