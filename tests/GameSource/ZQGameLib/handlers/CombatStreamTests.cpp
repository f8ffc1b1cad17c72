// The combat stream and the split state broadcasts: experience, cool-downs, deaths and revivals,
// a game-master parameter, the state lists of characters and NPCs, transformations, logic-map
// switches and entity activation, with two characters and an NPC in a small world.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "engine/modules/GeOptionSet.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

// All three ids exceed 32 bits, so an id cut to its low half (0x11, 0x22, 0x33) would no longer
// match any record made here.
constexpr uint64_t kMain = 0x10000000011ull, kOther = 0x10000000022ull, kNpc = 0x20000000033ull;

// The main player, another character and an NPC, with their records.
struct CombatWorld : MainWorldState {
  // Order matters here: the managers and the object manager must exist before Add uses them. The
  // main player is created but joins neither ManMng, so code that walks the two managers sees the
  // other character and the NPC. Base records go to all three units, while the NPC and main-player
  // records go to the one unit each belongs to.
  CombatWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_toDo = new AxToDoListMgr();
    m_shikigami = new ShikigamiMng();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    other = Add(m_players, kObjManOther, kOther);
    npc = Add(m_npcs, kObjManNPC, kNpc);
    for (uint64_t id : {kMain, kOther, kNpc}) GetOrCreateBaseInfoData(id);
    GetOrCreateNPCData(kNpc);
    GetOrCreateMainPlayerData(kMain);
  }
  // The object manager creates the unit and the given manager then lists it. The id is set in
  // between, so the manager receives the unit with its final id. The cast to Man holds for the two
  // types passed here, kObjManOther and kObjManNPC.
  Man* Add(ManMng* manager, int32_t type, uint64_t id) {
    auto* unit = static_cast<Man*>(m_objects->Create(type));
    unit->SetId(id);
    manager->Add(unit);
    return unit;
  }
  Man* other = nullptr;
  Man* npc = nullptr;
};

// Records the named script functions and holds the state that handlers reach without a world.
// Tests declare it before their world, so the world is destroyed first and the recorder and tables
// outlive it.
struct Fixture {
  RecordingScriptModule scripts{{"FireEvent", "AxAddBattleHint", "AxUpdateGameExp", "AxPlayInstantPotionBuff",
                                 "AxSyncPotionBuff", "AxUIShowGameInfo", "AxChat_AddChatText"}};
  tabletest::StoredTables tables;
  // The main player's id and the kill tracker live outside the fixture, so both are set afresh
  // here. A pending change left in the tracker by an earlier test would spoil the count checked in
  // DeathsAndRevivals.
  Fixture() {
    StartEngineMemory();
    SetTestMainPlayerId(kMain);
    AxQuestKillTracker::Instance().Clear();
  }
  ~Fixture() { SetTestMainPlayerId(0); }

  // The recorded calls of a name, one line each: the arguments, numbers in %g, others by text.
  std::vector<std::string> Calls(const std::string& name, const std::string& event = "") {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls()) {
      if (c.name != name) continue;
      // With an event given, a call counts when its first argument is that text, and calls without
      // arguments are passed over.
      if (!event.empty() && (c.args.empty() || c.args[0].text != event)) continue;
      std::string line;
      // The event name itself is left out of the line: a FireEvent call with
      // "ShanghuiExpModified", 0, 2 reads "0,2" when filtered by event and
      // "ShanghuiExpModified,0,2" when not.
      for (size_t i = event.empty() ? 0 : 1; i < c.args.size(); ++i) {
        const LuaRecorder::Value& v = c.args[i];
        // The comma depends on the text so far, not on the index, so an empty first argument
        // leaves no mark: "" followed by 5 reads "5".
        if (!line.empty()) line += ",";
        if (v.type == LUA_TNUMBER) {
          char n[32];
          // Seventeen digits reproduce a double exactly: 1.8 prints as "1.8", while the float 1.8f
          // widened to double would print as 1.7999999523162842. The longest result has 24
          // characters, so it fits the buffer.
          std::snprintf(n, sizeof n, "%.17g", v.number);
          line += n;
        } else if (v.type == LUA_TBOOLEAN) {
          line += v.text;
        } else if (v.type == LUA_TSTRING) {
          line += v.text;
        } else {
          // Every remaining Lua type, nil and tables included, reads "id". An expected "id"
          // therefore proves that an argument is there, not which value it has.
          line += "id";
        }
      }
      out.push_back(line);
    }
    return out;
  }
  // Gives the first argument of each FireEvent call in call order, so comparing it with a list
  // checks order and absence of further events as well.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls())
      if (c.name == "FireEvent" && !c.args.empty()) out.push_back(c.args[0].text);
    return out;
  }
  void Clear() { scripts.Recorder().Clear(); }
};

// Builds the 40-byte gain message; the explicit type of each Put fixes the field's width, so
// changing one shifts no offset but can overwrite a neighbour. The field at 32 is the same 5 in
// every message.
HostRecordBuilder GainExp(int32_t getType, uint64_t gain, uint64_t extra, int32_t flags, uint64_t expData = 0) {
  HostRecordBuilder b(40);
  b.Put<uint64_t>(0, gain).Put<int32_t>(8, flags).Put<int32_t>(12, getType).Put<uint64_t>(16, expData);
  b.Put<uint64_t>(24, extra).Put<uint64_t>(32, 5);
  return b;
}

// A 16021 body of one entry.
HostRecordBuilder ActorState(uint64_t rid, uint8_t app, uint8_t type, const HostRecordBuilder& data) {
  // The size is a 10-byte header plus 32 entries of 53 bytes, 10 + 32 * 53 = 1706. The count at 8
  // is 1, so the entry at 10 is the one in use: its type byte, then up to 52 bytes of data from
  // 11.
  HostRecordBuilder b(1706);
  b.Put<uint64_t>(0, rid).Put<uint8_t>(8, 1).Put<uint8_t>(9, app).Put<uint8_t>(10, type);
  b.Raw(11, data.Bytes().data(), data.Size());
  return b;
}

// Has the same header and entry start as ActorState, but room for four entries of 4741 bytes. The
// data must stay within 4740 bytes to remain inside the first entry.
HostRecordBuilder NpcState(uint8_t type, const HostRecordBuilder& data) {
  HostRecordBuilder b(10 + 4 * 4741);
  b.Put<uint64_t>(0, kNpc).Put<uint8_t>(8, 1).Put<uint8_t>(10, type);
  b.Raw(11, data.Bytes().data(), data.Size());
  return b;
}

}  // namespace

TEST(CombatStream, ExperienceGainsFireTheirEventsHintsAndReports) {
  struct Case {
    const char* name;
    int32_t getType;
    uint64_t gain, extra;
    std::vector<std::string> events;  // after "MainPlayerGainExp"
    size_t hints;
  };
  // Seven modifications and then one direct play. The extra 14 is spread over the seven, 2 each,
  // which is also why that row expects seven hints.
  const std::vector<std::string> shanghui = {"ShanghuiExpModified", "ShanghuiExpModified", "ShanghuiExpModified",
                                             "ShanghuiExpModified", "ShanghuiExpModified", "ShanghuiExpModified",
                                             "ShanghuiExpModified", "ShanghuiExpPlayDirectly"};
  const Case cases[] = {
      // No monster in view: the kill's experience shows at once, through the kill tracker (its
      // hint through the game's hooks, not installed here).
      {"kill experience", 1, 50, 0, {"GetExpEvent"}, 0},
      // A combo reward of threshold 0 is reached by any combo total.
      {"combo reward", 7, 50, 0, {"GetExpEvent", "QSZKillMonsterEvent"}, 1},
      {"delayed", 9, 50, 0, {"DelayGetExpEvent"}, 1},
      {"silent", 11, 50, 0, {}, 1},
      {"shanghui", 16, 20, 14, shanghui, 7},
      {"other", 3, 50, 0, {"GetExpEvent"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture and world for each row, since both the recorded calls and the gained total
    // would otherwise run on from the row before.
    Fixture f;
    CombatWorld world;
    GainExp(c.getType, c.gain, c.extra, 0).Deliver(&On_SCENE_MSGID_ACTOR_GAIN_EXP);
    std::vector<std::string> expected = {"MainPlayerGainExp"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(f.Events(), expected);
    EXPECT_EQ(f.Calls("AxAddBattleHint").size(), c.hints);
    // The stored total takes the gain alone: the shanghui row ends at 20, without its extra of 14.
    EXPECT_EQ(world.GetToDoListMgr()->GetGainedExp(), c.gain);
    if (c.getType == 16) {
      // Each call carries its index, 0 to 6, and its share of the extra, 14 / 7 = 2. The gain of
      // 20 is not divided but goes whole into the direct play.
      EXPECT_EQ(f.Calls("FireEvent", "ShanghuiExpModified"),
                (std::vector<std::string>{"0,2", "1,2", "2,2", "3,2", "4,2", "5,2", "6,2"}));
      EXPECT_EQ(f.Calls("FireEvent", "ShanghuiExpPlayDirectly"), std::vector<std::string>{"20"});
      // The text reads "gained experience 0, additionally gained team activity experience 2": the
      // hint reports the share of 2 as the extra part.
      EXPECT_EQ(f.Calls("AxAddBattleHint")[0], "2,获得经验值0，额外获得组队活跃经验值2");
    }
    // The two leading arguments are not numbers, strings or booleans, so they read "id"; the last
    // is the delay passed with the event.
    if (c.getType == 9) { EXPECT_EQ(f.Calls("FireEvent", "DelayGetExpEvent"), std::vector<std::string>{"id,id,1.8"}); }
  }
}

// Bit 1 of the flags (value 2) reports a full level. The first message announces level 30, the
// second finds 30 already stored and stays silent, flags 1 lacks the bit, and flags 3 at level 31
// announces again because the stored level differs.
TEST(CombatStream, LevelExpFullIsAnnouncedOncePerLevel) {
  Fixture f;
  CombatWorld world;
  FindBaseInfoData(kMain)->SetLevel(30);
  GainExp(3, 10, 0, 2).Deliver(&On_SCENE_MSGID_ACTOR_GAIN_EXP);
  GainExp(3, 10, 0, 2).Deliver(&On_SCENE_MSGID_ACTOR_GAIN_EXP);
  GainExp(3, 10, 0, 1).Deliver(&On_SCENE_MSGID_ACTOR_GAIN_EXP);  // bit 1 clear
  FindBaseInfoData(kMain)->SetLevel(31);
  GainExp(3, 10, 0, 3).Deliver(&On_SCENE_MSGID_ACTOR_GAIN_EXP);
  EXPECT_EQ(f.Calls("FireEvent", "LevelExpFull"), (std::vector<std::string>{"30", "31"}));
  EXPECT_EQ(FindMainPlayerData(kMain)->GetLevelExpFull(), 31);
}

TEST(CombatStream, CooldownsStartSkipOrIgnore) {
  Fixture f;
  // The handlers are not passed this manager, yet their results are read from it, so it must exist
  // before the first message is delivered.
  ZQGmDSManager ds;
  // Returns the remaining time of a group, or -1 when the list is null or Find gives anything but
  // 2. Since -1 is no valid remaining time, a missing cool-down can't be mistaken for one that has
  // run down.
  auto groupLeft = [&](CooldownList* list, int32_t group) {
    CooldownQuery q;
    q.group = group;
    return list && list->Find(q) == 2 ? q.remaining : -1.0f;
  };
  // Writes the first 12 bytes of an entry. Entries lie 16 bytes apart, which is why the offsets
  // below are 4, 20, 36 and 52.
  auto entry = [](HostRecordBuilder& b, size_t at, int32_t type, int32_t id, uint32_t left) {
    b.Put<int32_t>(at, type).Put<int32_t>(at + 4, id).Put<uint32_t>(at + 8, left);
  };
  HostRecordBuilder one(16);
  entry(one, 0, 2, 41, 0);
  one.Deliver(&On_SYNC_ACTOR_ONE_CD);
  // A remaining time of 0 in the single message still starts a cool-down, of 0.1. The full list
  // below treats 0 differently and starts nothing.
  EXPECT_FLOAT_EQ(groupLeft(ds.GetSpellCD().GetOwnList(), 41), 0.1f);
  HostRecordBuilder goods(16);
  entry(goods, 0, 3, 7, 12);
  goods.Deliver(&On_SYNC_ACTOR_ONE_CD);
  // Type 3 goes to the goods store, whereas type 2 above went to the character's own spell list.
  EXPECT_FLOAT_EQ(groupLeft(ds.GetGoodsCD().GetList(), 7), 12.0f);

  // All cool-downs: both stores cleared, left 0 skipped, type 4 ignored, the count clamped to
  // the entries present.
  HostRecordBuilder all(4 + 4 * 16);
  // Claims 99 entries in a body of 68 bytes that holds four. Trusting the count would read past
  // its end.
  all.Put<int32_t>(0, 99);
  entry(all, 4, 2, 42, 0);
  entry(all, 20, 2, 43, 5);
  entry(all, 36, 4, 44, 5);
  entry(all, 52, 3, 8, 3);
  all.Deliver(&On_SYNC_ACTOR_CD);
  // Group 41 was started by the single message and is not in the full list, so its absence shows
  // that the store was emptied first. Group 7 shows the same for goods.
  EXPECT_EQ(groupLeft(ds.GetSpellCD().GetOwnList(), 41), -1.0f);
  EXPECT_EQ(groupLeft(ds.GetSpellCD().GetOwnList(), 42), -1.0f);
  EXPECT_FLOAT_EQ(groupLeft(ds.GetSpellCD().GetOwnList(), 43), 5.0f);
  EXPECT_EQ(groupLeft(ds.GetSpellCD().GetOwnList(), 44), -1.0f);
  EXPECT_EQ(groupLeft(ds.GetGoodsCD().GetList(), 7), -1.0f);
  EXPECT_FLOAT_EQ(groupLeft(ds.GetGoodsCD().GetList(), 8), 3.0f);
}

TEST(CombatStream, DeathsAndRevivals) {
  Fixture f;
  CombatWorld world;
  // Without a base record nothing happens.
  HostRecordBuilder dead(12);
  // The dead unit's id starts at offset 4, unlike the revival message, which has its id at 0.
  dead.Put<uint64_t>(4, 0x999);
  dead.Deliver(&On_SCENE_MSGID_BC_UNIT_DEAD);
  EXPECT_EQ(FindBaseInfoData(0x999), nullptr);

  HostRecordBuilder mainDead(12);
  mainDead.Put<uint64_t>(4, kMain);
  mainDead.Deliver(&On_SCENE_MSGID_BC_UNIT_DEAD);
  EXPECT_EQ(FindBaseInfoData(kMain)->GetDeadFlag(), 1);
  EXPECT_TRUE(world.IsMainPlayerDying());

  // The main player is in neither ManMng, so this makes sure the lookup by id reaches it before
  // the revival depends on that.
  ASSERT_EQ(FindUnitById(kMain), world.GetMainPlayer());
  // Set beforehand so that the revival has a form to undo; on a fresh player the check below would
  // pass without any work done.
  world.GetMainPlayer()->SetShikigamiForm(true);
  HostRecordBuilder alive(24);
  // After the id come hit points 120, mana 30 and the position 500, 600.
  alive.Put<uint64_t>(0, kMain).Put<int32_t>(8, 120).Put<int32_t>(12, 30).Put<int32_t>(16, 500).Put<int32_t>(20, 600);
  // A pending change of -5 for the main player. The revival sets absolute hit points, so the shown
  // value must be 120 and not 115.
  AxQuestKillTracker::Instance().AddPendingHp(1, 2, kMain, -5);
  alive.Deliver(&On_SCENE_MSGID_BC_ACTOR_ALIVE);
  const GeBaseInfoData* base = FindBaseInfoData(kMain);
  EXPECT_EQ(base->GetDeadFlag(), 0);
  EXPECT_EQ(base->GetHp(), 120);
  EXPECT_EQ(base->GetShownHitPoints(), 120);
  EXPECT_EQ(base->GetMp(), 30);
  EXPECT_EQ(AxQuestKillTracker::Instance().GetPendingHpCount(), 0u) << "the revival's hit points replace the pending change";
  EXPECT_FLOAT_EQ(world.GetMainPlayer()->GetPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(world.GetMainPlayer()->GetPosition().y, 600.0f);
  EXPECT_FALSE(world.GetMainPlayer()->IsShikigamiForm());
  EXPECT_FALSE(world.IsMainPlayerDying());
  // Nothing was cleared since the start of the test, so this also proves that neither death
  // message fired an event.
  EXPECT_EQ(f.Events(), std::vector<std::string>{"MainPlayerRelive"});

  // Another character revives without the main player's steps.
  f.Clear();
  HostRecordBuilder otherAlive(24);
  otherAlive.Put<uint64_t>(0, kOther).Put<int32_t>(8, 9);
  otherAlive.Deliver(&On_SCENE_MSGID_BC_ACTOR_ALIVE);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetHp(), 9);
  EXPECT_TRUE(f.Events().empty());
}

TEST(CombatStream, SmallNoticesFireOrStore) {
  Fixture f;
  CombatWorld world;
  HostRecordBuilder gm(4 + 3 * 8);
  // The leading 3 is followed by pairs, and the event carries the first pair, 11 and 12, not 21
  // and 22. The second body, with nothing written into it, adds no event.
  gm.Put<int32_t>(0, 3).Put<int32_t>(4, 11).Put<int32_t>(8, 12).Put<int32_t>(12, 21).Put<int32_t>(16, 22);
  gm.Deliver(&On_SCENE_MSGID_GM_SET_PARAM_SYNC);
  HostRecordBuilder none(12);
  none.Deliver(&On_SCENE_MSGID_GM_SET_PARAM_SYNC);
  EXPECT_EQ(f.Calls("FireEvent", "GrayControlChange"), std::vector<std::string>{"11,12"});

  HostRecordBuilder weak(8);
  // The first field is the switch: with 0 the rate stays 0 although 40 was sent, with 1 the 40 is
  // stored. The experience display is updated both times.
  weak.Put<int32_t>(0, 0).Put<int32_t>(4, 40);
  weak.Deliver(&On_SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC);
  EXPECT_EQ(FindMainPlayerData(kMain)->GetWeakProtectRate(), 0);
  weak.Put<int32_t>(0, 1);
  weak.Deliver(&On_SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC);
  EXPECT_EQ(FindMainPlayerData(kMain)->GetWeakProtectRate(), 40);
  EXPECT_EQ(f.Calls("AxUpdateGameExp").size(), 2u);

  HostRecordBuilder potion(21);
  // Byte 12 selects the script call: 1 plays the instant buff with the id 77, 2 synchronises and
  // drops that id, and 3 calls neither. The same body is sent three times with just this byte
  // changed.
  potion.Put<uint64_t>(0, kOther).Put<uint32_t>(8, 77).Put<uint8_t>(12, 1).Put<uint32_t>(13, 5).Put<uint32_t>(17, 6);
  potion.Deliver(&On_SYNC_HLP_DATA);
  potion.Put<uint8_t>(12, 2).Deliver(&On_SYNC_HLP_DATA);
  potion.Put<uint8_t>(12, 3).Deliver(&On_SYNC_HLP_DATA);
  EXPECT_EQ(f.Calls("AxPlayInstantPotionBuff"), std::vector<std::string>{"id,77,5,6"});
  EXPECT_EQ(f.Calls("AxSyncPotionBuff"), std::vector<std::string>{"id,5,6"});
}

TEST(UnitState, CharacterStateListsByType) {
  struct Case {
    const char* name;
    uint64_t rid;
    uint8_t app, type;
    HostRecordBuilder data;
    std::vector<std::string> events;
  };
  // Current values 50 and 20, then the maxima 500 and 200. They differ from the 70 and 60 set on
  // the record before delivery, so a kept value and an applied one can be told apart.
  auto hp = [] {
    HostRecordBuilder d;
    return d.Put<int32_t>(0, 50).Put<int32_t>(4, 20).Put<int32_t>(8, 500).Put<int32_t>(12, 200);
  };
  HostRecordBuilder married;
  // The spouse's id is at 0 and the name at 12, in a field 32 bytes wide.
  married.Put<uint64_t>(0, 0x77).Text(12, "云", 32);
  const Case cases[] = {
      {"hit points kept for a visible character (10)", kOther, 10, 2, hp(), {}},
      {"hit points kept for a visible character (17)", kOther, 17, 2, hp(), {}},
      {"hit points set otherwise", kOther, 0, 2, hp(), {}},
      {"block flag 2 ignored", kOther, 0, 15, HostRecordBuilder().Put<uint8_t>(0, 2), {}},
      {"block flag 1", kOther, 0, 15, HostRecordBuilder().Put<uint8_t>(0, 1), {}},
      {"marriage of another", kOther, 0, 25, married, {}},
      // The relation lists are told first (the spouse shows in them).
      {"marriage of the main player", kMain, 0, 25, married, {"OnRelationChange", "GetMarried"}},
      {"stall of the main player", kMain, 0, 7, HostRecordBuilder().Put<uint8_t>(0, 1), {"PitchStateChanged"}},
      {"stall of another", kOther, 0, 7, HostRecordBuilder().Put<uint8_t>(0, 1), {}},
      {"level", kOther, 0, 1, HostRecordBuilder().Put<uint8_t>(0, 44), {}},
      {"position", kOther, 0, 9, HostRecordBuilder().Put<int32_t>(0, 300).Put<int32_t>(4, 400), {}},
      {"unknown type", kOther, 0, 24, HostRecordBuilder().Put<uint8_t>(0, 9), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    CombatWorld world;
    GeBaseInfoData* base = FindBaseInfoData(c.rid);
    // Known values from before the message; the rows with appearance 10 and 17 must still find
    // them afterwards.
    base->SetHp(70), base->SetMp(60);
    ActorState(c.rid, c.app, c.type, c.data).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
    EXPECT_EQ(f.Events(), c.events);
    // Looked up again, so the checks read the record as the handler left it and not through a
    // pointer taken earlier.
    base = FindBaseInfoData(c.rid);
    switch (c.type) {
      case 2:
        // Appearance 10 and 17 hold back the current values only; the maxima below are applied in
        // all three rows.
        EXPECT_EQ(base->GetHp(), c.app == 0 ? 50 : 70);
        EXPECT_EQ(base->GetMp(), c.app == 0 ? 20 : 60);
        EXPECT_EQ(base->GetMaxHp(), 500);
        EXPECT_EQ(base->GetMaxMp(), 200);
        break;
      case 15:
        EXPECT_EQ(base->GetTalkBlocked(), c.data.Bytes()[0] == 1 ? 1 : 0);
        // Reads the other character's unit, whatever the row's id is. Both block rows use kOther;
        // a row for the main player would need its own unit here.
        EXPECT_EQ(world.other->GetBlockFlag(), c.data.Bytes()[0] == 1 ? 1 : 0);
        break;
      case 25: EXPECT_EQ(base->GetMarriageState(), 1); break;
      // The stall state is stored for both characters, although the event is fired for the main
      // player alone.
      case 7: EXPECT_EQ(base->GetPitchOpen(), 1); break;
      case 1: EXPECT_EQ(base->GetLevel(), 44); break;
      case 9:
        EXPECT_FLOAT_EQ(base->GetPositionX(), 300.0f);
        EXPECT_FLOAT_EQ(base->GetPositionY(), 400.0f);
        break;
      default: break;
    }
    if (c.type == 25 && c.rid == kMain) {
      EXPECT_EQ(f.Calls("FireEvent", "GetMarried"), std::vector<std::string>{"云"});
      // Already married: no second "GetMarried".
      f.Clear();
      // The same message once more: the relation lists are told again, but the marriage event
      // depends on the state having changed.
      ActorState(c.rid, c.app, c.type, c.data).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
      EXPECT_EQ(f.Events(), std::vector<std::string>{"OnRelationChange"});
    }
  }
}

TEST(UnitState, StateListsAreClampedAndNeedTheirRecords) {
  Fixture f;
  CombatWorld world;
  // 40 entries claimed, 33 present: the first 32 apply, each a level of its index.
  HostRecordBuilder list(10 + 33 * 53);
  list.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 40);
  // Entries are 53 bytes apart from offset 10, each setting level i + 1. Later entries overwrite
  // earlier ones, so the final level tells how many were applied: 32 with the limit, 33 if the
  // last one were read too.
  for (size_t i = 0; i < 33; ++i) list.Put<uint8_t>(10 + i * 53, 1).Put<uint8_t>(11 + i * 53, uint8_t(i + 1));
  list.Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 32);
  // A list cut inside its second entry applies the first only.
  HostRecordBuilder cut(10 + 53 + 20);
  // The second entry starts at 63 and has its type and level bytes, but just 20 of its 53 bytes
  // are there. The level becomes 5, not 6, so an incomplete entry is not applied even where its
  // used part is present.
  cut.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 2).Put<uint8_t>(10, 1).Put<uint8_t>(11, 5).Put<uint8_t>(63, 1).Put<uint8_t>(64, 6);
  cut.Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetLevel(), 5);
  // Without the record the list is dropped.
  ActorState(0x999, 0, 1, HostRecordBuilder().Put<uint8_t>(0, 3)).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  // The lookup in the handler must not create a record for an id nobody registered.
  EXPECT_EQ(FindBaseInfoData(0x999), nullptr);
}

TEST(UnitState, NpcStateListsByType) {
  Fixture f;
  CombatWorld world;
  GeNPCData* npc = FindNPCData(kNpc);
  // 13: radians to degrees.
  NpcState(13, HostRecordBuilder().Put<float>(0, 3.1415927f / 2)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  // A quarter turn, pi / 2, becomes 90. The tolerance allows for float rounding in the conversion.
  EXPECT_NEAR(FindBaseInfoData(kNpc)->GetFacing(), 90.0f, 1e-3f);
  // 14: a new attack speed sets the rate; the same one or 0 leaves it.
  NpcState(14, HostRecordBuilder().Put<int32_t>(0, 50)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_FLOAT_EQ(world.npc->GetAnimationRate(), 2.0f);
  EXPECT_TRUE(world.npc->IsAttackSpeedSet());
  // A marker value: had the repeated speed of 50 been applied again, the rate would have returned
  // to 2.0.
  world.npc->SetAnimationRate(3.0f);
  NpcState(14, HostRecordBuilder().Put<int32_t>(0, 50)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  NpcState(14, HostRecordBuilder().Put<int32_t>(0, 0)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_FLOAT_EQ(world.npc->GetAnimationRate(), 3.0f);
  // 4: owners and their event.
  NpcState(4, HostRecordBuilder().Put<uint64_t>(0, kMain).Put<uint64_t>(8, 5).Put<uint64_t>(16, 6))
      .Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_EQ(npc->GetOwner(0), kMain);
  EXPECT_EQ(npc->GetOwner(2), 6u);
  // The recorder was not cleared, so the facing and attack-speed messages before this one are
  // shown to fire no event.
  EXPECT_EQ(f.Events(), std::vector<std::string>{"MonsterOwnerChange"});
  // 9: the target is always applied.
  NpcState(9, HostRecordBuilder().Put<uint64_t>(0, kOther)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_EQ(world.npc->GetAttackTarget(), kOther);
  // 1: the name read to its width.
  NpcState(1, HostRecordBuilder().Text(8, std::string(40, 'n'), 32).Put<uint8_t>(90, 12))
      .Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  // The name fills all 32 bytes and leaves no room for a terminator, so reading it must stop at
  // the field's width instead of looking for a zero byte.
  EXPECT_EQ(FindBaseInfoData(kNpc)->GetName(), std::string(32, 'n'));
  EXPECT_EQ(FindBaseInfoData(kNpc)->GetLevel(), 12);
}

TEST(UnitState, TransformationsSwitchesAndActivation) {
  Fixture f;
  CombatWorld world;
  // 2086: only for the matching old appearance.
  world.npc->SetAppearanceId(4);
  HostRecordBuilder change(88);
  // The old appearance is at 16 and the new one at 20. The unit has 4 and the message says 5, so
  // the change is refused; with 4 sent next, the unit takes 9 and the new name.
  change.Put<uint64_t>(0, kNpc).Put<int32_t>(16, 5).Put<int32_t>(20, 9).Text(56, "化形", 32);
  change.Deliver(&On_SCENE_MSGID_MONSTER_CHANGE_TYPE);
  EXPECT_EQ(world.npc->GetAppearanceId(), 4u);
  change.Put<int32_t>(16, 4).Deliver(&On_SCENE_MSGID_MONSTER_CHANGE_TYPE);
  EXPECT_EQ(world.npc->GetAppearanceId(), 9u);
  EXPECT_EQ(FindBaseInfoData(kNpc)->GetName(), "化形");

  // 2157: the map changes, the main player moves, "EnterMap" with the previous map.
  int reloads = 0;
  // The callback captures nothing, and a static can be used without a capture. It is assigned
  // separately because a static initialiser would run just once and keep the address of an earlier
  // run's counter.
  static int* s_reloads = nullptr;
  s_reloads = &reloads;
  SetLogicMapReloader([] { return ++*s_reloads > 0; });
  HostRecordBuilder sw(20);
  sw.Put<uint64_t>(0, kMain).Put<uint32_t>(8, 12).Put<uint32_t>(12, 700).Put<uint32_t>(16, 800);
  sw.Deliver(&On_SCENE_MSGID_SWITCH_LOGIC_MAP);
  sw.Put<uint32_t>(8, 13).Deliver(&On_SCENE_MSGID_SWITCH_LOGIC_MAP);
  // Taken out before the test ends, since the callback writes through a pointer to the local
  // counter.
  SetLogicMapReloader(nullptr);
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(FindBaseInfoData(kMain)->GetMapId(), 13u);
  EXPECT_FLOAT_EQ(world.GetMainPlayer()->GetPosition().x, 700.0f);
  ASSERT_EQ(f.Calls("FireEvent", "EnterMap").size(), 2u);
  // The new map comes first and the one left second. The 12 shows that the previous map is read
  // before the record is overwritten with 13.
  EXPECT_EQ(f.Calls("FireEvent", "EnterMap")[1], "13,12,true");

  // 1006 failure of the main player: the pick is cancelled.
  f.Clear();
  HostRecordBuilder rsp(20);
  // Entity 0x55, the activating character at 8 and a nonzero result at 16. Sent again for the
  // other character, it must leave the count at 1.
  rsp.Put<uint64_t>(0, 0x55).Put<uint64_t>(8, kMain).Put<int32_t>(16, 3);
  rsp.Deliver(&On_SCENE_MSGID_ENTITY_ACTIVATE_RSP);
  EXPECT_EQ(f.Calls("FireEvent", "CancelPickEntity").size(), 1u);
  rsp.Put<uint64_t>(8, kOther).Deliver(&On_SCENE_MSGID_ENTITY_ACTIVATE_RSP);
  EXPECT_EQ(f.Calls("FireEvent", "CancelPickEntity").size(), 1u);

  // 1007: the sealing broadcast, built as text, also for the main player itself.
  HandlerUiHooks ui;
  ui.showGameBroadcast = &AxShowGameBroadcastImpl;
  SetHandlerUiHooks(ui);
  AxEntityData* trigger = GetOrCreateEntityData(0x56);
  uint8_t block[36] = {};
  // The number is stored low byte first: 6210 is 0x1842, giving 0x42 and then 0x18.
  block[0] = 6210 & 0xFF, block[1] = 6210 >> 8;
  trigger->SetState(5, block, sizeof block);
  // A name with a format specifier in it. The broadcast must show "%s墨" unchanged, which holds as
  // long as names are inserted as text and never used as a format.
  FindBaseInfoData(kMain)->SetName("%s墨");
  FindBaseInfoData(kMain)->SetFamily(1, "青");
  HostRecordBuilder read(16);
  read.Put<uint64_t>(0, 0x56).Put<uint64_t>(8, kMain);
  read.Deliver(&On_SCENE_MSGID_ENTITY_ACTIVATE_READ);
  // The default hooks return before the last check, so a failure there can't leave this hook
  // installed for later tests. The broadcast text remains readable without it.
  SetHandlerUiHooks(HandlerUiHooks());
  EXPECT_EQ(LastServerBroadcast(), "青血盟盟主%s墨正在封印五色神石。");
}

namespace {
// The skill panel and auto-cast holder as the learned-spell placement sees them.
struct LearnedSpellRecord {
  bool panel = true;
  int32_t held = 0;
  std::vector<std::string> calls;
};
// At namespace scope because the seam's functions capture nothing and need one place to read the
// row's setup and write their calls.
LearnedSpellRecord g_learned;
}  // namespace

// Learned spells: the holder follows a spell of its group (above 0); the row's shortcut field
// sends the spell to the bar, else to the panel's list; without the table only the list; nothing
// without the panel.
TEST(CombatStream, LearnedSpellsReachTheHolderTheBarOrThePanelList) {
  tabletest::StoredTables tables;
  LearnedSpellSeam seam;
  // Reads the flag at each call, so a single seam serves all rows while the loop swaps the record
  // beneath it.
  seam.hasPanel = [] { return g_learned.panel; };
  seam.dragToShortcut = [](int32_t id, int32_t slot) {
    g_learned.calls.push_back("drag " + std::to_string(id) + " " + std::to_string(slot));
  };
  seam.addLearned = [](int32_t id, int32_t flags) {
    g_learned.calls.push_back("add " + std::to_string(id) + " " + std::to_string(flags));
  };
  seam.autoSpell = [] { return g_learned.held; };
  seam.setAutoSpell = [](int32_t id) { g_learned.held = id; };
  SetLearnedSpellSeam(seam);
  struct Case {
    const char* name;
    bool table, panel;
    int32_t held, learned;
    int32_t heldAfter;
    std::vector<std::string> calls;
  };
  // The holder and the destination are decided separately. Holding 101 and learning 102, both of
  // group 10, moves the holder to 102 and drags it to the bar; learning 401 of group 40 leaves the
  // holder and goes to the list. With 999 held there is no group to compare, yet 102 still reaches
  // the bar.
  const Case cases[] = {
      {"no skill panel", true, false, 101, 102, 101, {}},
      {"no table: the list only", false, true, 101, 102, 101, {"add 102 0"}},
      {"same group, to the bar", true, true, 101, 102, 102, {"drag 102 0"}},
      {"another group, to the list", true, true, 101, 401, 101, {"add 401 0"}},
      {"group 0 is no group", true, true, 501, 502, 501, {"add 502 0"}},
      {"a held spell without a row", true, true, 999, 102, 999, {"drag 102 0"}},
      {"a learned spell without a row", true, true, 101, 998, 101, {"add 998 0"}},
  };
  // Group 10: 101, 102 (to the bar); group 40: 401; group 0: 501, 502.
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  // The columns are id, group and shortcut field, stored at offsets 0, 16 and 124 of the row.
  // Spell 102 alone has the shortcut field set.
  for (const auto& [id, group, bar] : {std::tuple{101, 10, 0}, std::tuple{102, 10, 1}, std::tuple{401, 40, 0},
                                       std::tuple{501, 0, 0}, std::tuple{502, 0, 0}}) {
    const size_t r = spells.AddRecord();
    spells.PutI32(r, 0, id);
    spells.PutI32(r, 16, group);
    spells.PutI32(r, 124, bar);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table persists between rows, so it must be loaded or removed each time; the row without
    // a table comes after one that loaded it.
    if (c.table) tables.Load<AxDataResSpellTable>(spells);
    else tables.Remove<AxDataResSpellTable>();
    g_learned = LearnedSpellRecord{c.panel, c.held, {}};
    PlaceLearnedSpell(c.learned);
    EXPECT_EQ(g_learned.held, c.heldAfter);
    EXPECT_EQ(g_learned.calls, c.calls);
  }
  // The seam is kept outside the test, so the default one is put back for those that follow.
  SetLearnedSpellSeam(LearnedSpellSeam());
}

namespace {
// The small world with its quest and instance managers.
struct QuestWorld : CombatWorld {
  // The base constructor has already run, so the quest and instance managers join a world that has
  // its units and records.
  QuestWorld() {
    m_quests = new ZQQuestGlobalManager();
    m_instances = new AxInstanceManager();
  }
};

// A 9-byte header and then 37 bytes per buff, with the buff id first and the instance 4 bytes
// later: the second buff has its id at 46 and its instance at 50. The count is one byte, so at
// most 255 buffs can be described.
std::vector<uint8_t> BuffBody(uint64_t target, const std::vector<std::pair<uint32_t, uint64_t>>& buffs) {
  HostRecordBuilder b(9 + buffs.size() * 37);
  b.Put<uint64_t>(0, target).Put<uint8_t>(8, uint8_t(buffs.size()));
  for (size_t i = 0; i < buffs.size(); ++i) b.Put<uint32_t>(9 + i * 37, buffs[i].first).Put<uint64_t>(13 + i * 37, buffs[i].second);
  return b.Bytes();
}
// Removal names instances, not buff ids, so {70} takes away the buff 7 that was added as instance
// 70.
std::vector<uint8_t> DelBody(uint64_t target, const std::vector<uint64_t>& instances) {
  HostRecordBuilder b(9 + instances.size() * 8);
  b.Put<uint64_t>(0, target).Put<uint8_t>(8, uint8_t(instances.size()));
  for (size_t i = 0; i < instances.size(); ++i) b.Put<uint64_t>(9 + i * 8, instances[i]);
  return b.Bytes();
}
}  // namespace

// Buffs added to or removed from the main player reach the quest triggers; another character's
// and unknown instances do not.
TEST(CombatStream, MainPlayerBuffsReachTheTriggerManager) {
  Fixture f;
  bufftest::BuffTableScope buffs;
  // Gives each buff id used below a table row before any message refers to it.
  for (int32_t id : {7, 8, 9}) buffs.Add(id);
  QuestWorld world;
  ZQQuestTrigManager* triggers = GetQuestTrigManager();
  ASSERT_NE(triggers, nullptr);
  auto deliver = [](void (*handler)(const void*, int), const std::vector<uint8_t>& body) {
    handler(body.data(), int(body.size()));
  };
  deliver(&On_SYNC_ADD_BUFF, BuffBody(kMain, {{7, 70}, {8, 80}}));
  deliver(&On_SYNC_ADD_BUFF, BuffBody(kOther, {{9, 90}}));
  EXPECT_TRUE(triggers->IsBuffPresent(7));
  EXPECT_TRUE(triggers->IsBuffPresent(8));
  EXPECT_FALSE(triggers->IsBuffPresent(9));
  // An unknown instance, the other's instance and one of the main player's.
  deliver(&On_SYNC_DEL_BUFF, DelBody(kMain, {71, 90}));
  // Instance 71 was never added and 90 belongs to the other character, so a removal addressed to
  // the main player must change nothing here.
  EXPECT_TRUE(triggers->IsBuffPresent(7));
  deliver(&On_SYNC_DEL_BUFF, DelBody(kMain, {70}));
  EXPECT_FALSE(triggers->IsBuffPresent(7));
  EXPECT_TRUE(triggers->IsBuffPresent(8));
  deliver(&On_SYNC_DEL_BUFF, DelBody(kOther, {90}));
  EXPECT_TRUE(triggers->IsBuffPresent(8));
}

// The main player's grey names (its own id and all-ones never in it; names of those entering or
// leaving refreshed), the option set reset by its look, and another's PK list leaving it alone.
TEST(UnitState, GreyNamesAndTheMainPlayersLook) {
  Fixture f;
  CombatWorld world;
  auto pk = [](std::vector<uint64_t> ids) {
    HostRecordBuilder d;
    d.Put<uint8_t>(0, 1).Put<int32_t>(1, 30).Put<uint8_t>(5, 2).Put<uint8_t>(6, 1);
    // Always five ids: a shorter list is filled with zeros, and an empty one becomes five zeros.
    ids.resize(5);
    for (size_t i = 0; i < 5; ++i) d.Put<uint64_t>(7 + i * 8, ids[i]);
    return d;
  };
  ManPlayer* me = world.GetMainPlayer();
  ActorState(kMain, 0, 5, pk({kOther, kMain, ~0ull, 0x99})).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_TRUE(me->IsInGreyList(kOther));
  EXPECT_TRUE(me->IsInGreyList(0x99));
  EXPECT_FALSE(me->IsInGreyList(kMain));
  EXPECT_FALSE(me->IsInGreyList(~0ull));
  // The first list has four names, so its fifth place is zero; that filler must not count as a
  // name.
  EXPECT_FALSE(me->IsInGreyList(0));
  ActorState(kOther, 0, 5, pk({})).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  // The other character's list was all zeros. Applied to the main player, it would have emptied
  // the grey names.
  EXPECT_TRUE(me->IsInGreyList(kOther));
  ActorState(kMain, 0, 5, pk({0x99})).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  // Each list replaces the one before: kOther is missing from the new list and goes, while 0x99 is
  // in both and stays.
  EXPECT_FALSE(me->IsInGreyList(kOther));
  EXPECT_TRUE(me->IsInGreyList(0x99));
  EXPECT_EQ(FindBaseInfoData(kMain)->GetPkValue(), 30);

  // 21: the main player's look resets the option set; another's does not.
  GeOptionSet::Instance();
  // Cleared after the option set is created, so that the checks see just the events the two looks
  // cause.
  f.Clear();
  ActorState(kOther, 0, 21, HostRecordBuilder().Put<uint32_t>(0, 3)).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_TRUE(f.Calls("FireEvent", "OptionChanged").empty());
  ActorState(kMain, 0, 21, HostRecordBuilder().Put<uint32_t>(0, 3)).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_EQ(f.Calls("FireEvent", "OptionChanged"), std::vector<std::string>{"Reset"});
  // The option set is a shared instance, released here so that later tests do not find it already
  // made.
  GeOptionSet::Release();
}

// A static NPC (data kind 2): the family hears of a totem once, when it appears;
// the scar comes from its fields; the base state keeps its attack type.
TEST(UnitState, StaticNpcTotemScarAndAttackType) {
  Fixture f;
  CombatWorld world;
  // The kind 2 fills the first four bytes and the fields follow, hence the offsets written as 4
  // plus a field's place. The text takes three bytes with its terminator, 64 to 66, so the number
  // after it starts unaligned at 67.
  auto data = [](uint8_t totem) {
    HostRecordBuilder d;
    d.Put<int32_t>(0, 2).Put<uint8_t>(4 + 28, totem).Put<uint64_t>(4 + 56, 0xABCDEFull);
    d.Raw(4 + 64, "KQ", 3).Put<uint32_t>(4 + 67, 1234);
    return d;
  };
  NpcState(5, data(0)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_TRUE(f.Calls("FireEvent", "FamilyTotemAddEvent").empty());
  const GeBaseInfoData::ScarRecord& scar = FindBaseInfoData(kNpc)->GetScarRecord();
  uint64_t scarRid = 0;
  // Rebuilds the id from its bytes, highest first, as it is stored low byte first: EF, CD, AB and
  // zeros give 0xABCDEF.
  for (int i = 7; i >= 0; --i) scarRid = scarRid << 8 | scar.data[i];
  EXPECT_EQ(scarRid, 0xABCDEFull);
  // Limited to three characters so the read stays inside the text; the comparison then ends at the
  // terminator.
  EXPECT_STREQ(std::string(scar.text, 3).c_str(), "KQ");
  EXPECT_EQ(scar.startTime, 1234u);
  NpcState(5, data(1)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  NpcState(5, data(1)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  // The step from 0 to 1 fires the event, and the repeated 1 finds the totem already known.
  EXPECT_EQ(f.Calls("FireEvent", "FamilyTotemAddEvent").size(), 1u);

  NpcState(1, HostRecordBuilder().Put<uint8_t>(91, 3).Put<int32_t>(92, 501)).Deliver(&On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  EXPECT_EQ(FindNPCData(kNpc)->GetAttackType(), 3);
  EXPECT_EQ(FindNPCData(kNpc)->GetTemplateId(), 501);
}

// 16041 on a loot entity: it takes the item record after the drop kind and its label is
// refreshed. 2157 tells the current instance of the map change, and only it.
TEST(UnitState, LootDropDataAndTheCurrentInstance) {
  Fixture f;
  QuestWorld world;
  constexpr uint64_t kLoot = 0x30000000044ull;
  auto* loot = static_cast<Trophy*>(world.GetObjectManager()->Create(kObjTrophy));
  // The id must be set before the entity manager takes the loot, as the state message finds its
  // unit by id.
  loot->SetId(kLoot);
  GetEntityMng()->Add(loot);
  GetOrCreateEntityData(kLoot);
  HostRecordBuilder state(328 + AxEntityData::kExtraSize);
  // The entity's state block starts at 104, with the drop kind in its byte 12 and the item record
  // from byte 13. Both low bytes of 0x5151 are 0x51, which the first byte of the drop data is
  // compared with.
  state.Put<uint64_t>(0, kLoot).Put<int32_t>(100, 1).Put<uint8_t>(104 + 12, 2).Put<uint32_t>(104 + 13, 0x5151);
  state.Put<uint8_t>(104 + AxEntityData::kStateSize - 1, 0x7E);  // the drop record's last byte
  state.Deliver(&On_SCENE_MSGID_BC_ENTITY_STATE);
  // The drop data is the state block without its first 13 bytes. Checking size, first byte and
  // last byte together catches a copy that starts late or ends early.
  ASSERT_EQ(loot->GetDropData().size(), AxEntityData::kStateSize - 13);
  EXPECT_EQ(loot->GetDropData()[0], 0x51);
  EXPECT_EQ(loot->GetDropData().back(), 0x7E);
  ASSERT_EQ(GetEntityMng()->GetLabels().size(), 1u);
  EXPECT_EQ(GetEntityMng()->GetLabels()[0].id, kLoot);
  GetEntityMng()->Clear();

  // The switch to a map that is no instance ends the current instance.
  AxInstanceManager* instances = GetInstanceManager();
  // Ownership passes to the manager, so the test keeps no pointer to the instance that the switch
  // is about to end.
  instances->SetCurrent(std::make_unique<AxInstanceDefault>());
  HostRecordBuilder sw(20);
  sw.Put<uint64_t>(0, kMain).Put<uint32_t>(8, 12);
  sw.Deliver(&On_SCENE_MSGID_SWITCH_LOGIC_MAP);
  EXPECT_EQ(instances->GetCurrent(), nullptr);
}
