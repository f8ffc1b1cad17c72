// Other players, verification, voice, substitutes, watched actors and the online reward, weekend
// activities and count limits as scripts reach them, over the script world with its characters:
// tables 236 (four missions, two of them sharing a to-do id), 244, 249 and 252 written in code,
// the platform shell's stand-in, the server's substitute and count-limit syncs, and the requests
// as (call → id, bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/WorldSystemHandlers.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/brisan/FakeBrisan.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/AxGameScript/ScriptWorldTest.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ShellStandIn.h"
#include "zqproto.h"

namespace voice_substitute_weekend_test {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;
using bindingtest::LuaCase;
using scriptworld::kSelf;
using scriptworld::kSelfName;
using scriptworld::kTeam;
using scriptworld::ScriptTestUnits;
using scriptworld::ScriptTestWorld;

// Table 236's missions: 3 an instance on map 777 (achievement 900 opens it), 5 a circle quest,
// 7 the tower, 9 a daily quest; 3 and 7 complete to-do 50.
constexpr int32_t kInstanceWork = 3, kCircleWork = 5, kTowerWork = 7, kQuestWork = 9, kNoWork = 999;
// Two missions carry to-do 50, which makes the look-up from to-do to mission choose between them.
constexpr int32_t kSharedToDo = 50, kAchievement = 900;
// Held as 64 bits for the comparison with the current map, but the table's column takes 32, so the
// value must fit an int32_t.
constexpr uint64_t kMissionMap = 777;
// Table 249's activity 7 (activity 8 has no row); table 252's limits 5 and 6.
constexpr int32_t kWeekend = 7;

// The names these Parts' bindings register, with their prototypes; constructors under their class
// names, a dispatcher's forms in the order of its failure text.
const std::vector<std::vector<const char*>> kFunctions = {
    // other players, verification, transfer, version and shields
    {"AxWatchOtherPlayer", "AxWatchOtherPlayer(char const *,AxIdType const &)"},
    {"AxGetOtherPlayerInfos", "AxGetOtherPlayerInfos()"},
    {"AxUpdateOtherPlayerAvatar", "AxUpdateOtherPlayerAvatar(char const *)"},
    {"AxSetOtherPlayerEquipContainer", "AxSetOtherPlayerEquipContainer(unsigned int,client_id_type)"},
    {"AxVerifyCodeRequire", "AxVerifyCodeRequire()"},
    {"AxVerifyCodeCommitCode", "AxVerifyCodeCommitCode(char const *)"},
    {"AxVerifyCodeRefresh", "AxVerifyCodeRefresh()"},
    {"AxGetVerifyCodeLastTick", "AxGetVerifyCodeLastTick()"},
    {"AxVerifyCodeUIPoped", "AxVerifyCodeUIPoped()"},
    {"AxTransInstanceRequest", "AxTransInstanceRequest(int)"},
    {"AxTransGetDesc", "AxTransGetDesc()"},
    {"AxTransGetMapSwitchInfo", "AxTransGetMapSwitchInfo(int)"},
    {"AxTransGetMapSwitchNumber", "AxTransGetMapSwitchNumber()"},
    {"GetCurVersionString", "GetCurVersionString()"},
    {"AxGetPlayerMaxShild", "AxGetPlayerMaxShild(AxIdType,unsigned int)"},
    {"AxGetPlayerShild", "AxGetPlayerShild(AxIdType,unsigned int)"},
    {"AxSetPlayerShildRate", "AxSetPlayerShildRate(AxIdType,unsigned int,unsigned int)"},
    {"AxSetPlayerMaxShild", "AxSetPlayerMaxShild(AxIdType,unsigned int,unsigned int)"},
    // voice
    {"AxAddToHWTeamChat", "AxAddToHWTeamChat()"},
    {"AxAsk2PrivateChat", "AxAsk2PrivateChat(AxIdType)"},
    {"AxPZTalkAccept", "AxPZTalkAccept()"},
    {"AxPZTalkRefuse", "AxPZTalkRefuse()"},
    {"AxPZTalkTimeOut", "AxPZTalkTimeOut()"},
    {"AxPZTalkEnterRoom", "AxPZTalkEnterRoom(char const *,char const *)"},
    {"AxPZTalkLeaveRoom", "AxPZTalkLeaveRoom()"},
    {"AxPZTalkShowRoom", "AxPZTalkShowRoom()"},
    {"AxPZTalkHideRoom", "AxPZTalkHideRoom()"},
    {"AxPZTalkGetRoomID", "AxPZTalkGetRoomID()"},
    {"AxPZTalkGetSubRoomID", "AxPZTalkGetSubRoomID()"},
    {"AxPZTalkIsInRoom", "AxPZTalkIsInRoom()"},
    {"AxPZTalkIsLoaded", "AxPZTalkIsLoaded()"},
    {"AxPZTalkIsInTeamTalk", "AxPZTalkIsInTeamTalk()"},
    {"AxPZTalkTeamHeartBeat", "AxPZTalkTeamHeartBeat()"},
    {"AxRequest_PZTalkJoinTeam", "AxRequest_PZTalkJoinTeam()"},
    {"AxAddHWBubbleByEnterInstance", "AxAddHWBubbleByEnterInstance()"},
    // substitutes
    {"AxSubstituteData", "AxSubstituteData()"},
    {"AxSubstituteCondition", "AxSubstituteCondition()"},
    {"GetMaxSubstitudeNum", "GetMaxSubstitudeNum()"},
    {"GetWorkingSubstituteNum", "GetWorkingSubstituteNum()"},
    {"GetSubstituteData", "GetSubstituteData(int)"},
    {"ReqSubstituteWork", "ReqSubstituteWork(int,int)"},
    {"ReqSubstituteTTTWork", "ReqSubstituteTTTWork(int,int,int,int,bool)"},
    {"ReqSubstituteFastFinshMoney", "ReqSubstituteFastFinshMoney(int)"},
    {"ReqSubstituteCompImm", "ReqSubstituteCompImm(int)"},
    {"ReqSubstituteReward", "ReqSubstituteReward(int)"},
    {"TodoIdToSubstuteId", "TodoIdToSubstuteId(int)"},
    {"SubstuteIdToTodoId", "SubstuteIdToTodoId(int)"},
    {"ReqSubstituteInfo", "ReqSubstituteInfo()"},
    {"GetSubstituteAvailable", "GetSubstituteAvailable(int,bool)"},
    // watched actors, the scene environment and the online reward
    {"AxGetWatchActorId", "AxGetWatchActorId(ActorWatchType)"},
    {"AxGetCurrentSceneEnvFile", "AxGetCurrentSceneEnvFile()"},
    {"AxSetUpdateCurrFogLight", "AxSetUpdateCurrFogLight(bool)"},
    {"AxRequestEveryDayOnlineReward", "AxRequestEveryDayOnlineReward(int)"},
    {"AxGetOnlineRewardNeedTime", "AxGetOnlineRewardNeedTime(int)"},
    // weekend activities, gameplay switches, the random delay and the dynamic resources
    {"AxWeekendActivity", "AxWeekendActivity()", "AxWeekendActivity(int)"},
    {"AxWeekendActivityCompleteMask", "AxWeekendActivityCompleteMask(unsigned int)"},
    {"AxWeekendActivityOnlineTimeQuery", "AxWeekendActivityOnlineTimeQuery(int)"},
    {"AxWeekendActivityCompleteReq", "AxWeekendActivityCompleteReq(int)"},
    {"AxIsGameplayOpened", "AxIsGameplayOpened(int)"},
    {"AxSetGameplayStatus", "AxSetGameplayStatus(int,bool)"},
    {"AxSetRandomSeedAsManPlayerID", "AxSetRandomSeedAsManPlayerID()"},
    {"AxGetRandomDelayTime", "AxGetRandomDelayTime()"},
    {"AxDynamicResCfgPullReq", "AxDynamicResCfgPullReq()"},
    // count limits
    {"AxCountLimitInfo", "AxCountLimitInfo()"},
    {"AxGetCurCountByLimitId", "AxGetCurCountByLimitId(int)"},
    {"AxGetLimitInfoById", "AxGetLimitInfoById(int)"},
};

// The methods, each under its bare name in its prototype.
const std::vector<std::pair<const char*, const char*>> kMethods = {
    {"AxWeekendActivity.GetId", "GetId(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetIcon", "GetIcon(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetDesc", "GetDesc(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetName", "GetName(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetTips", "GetTips(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetInstrDesc", "GetInstrDesc(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetInstrType", "GetInstrType(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetInstrArg", "GetInstrArg(AxWeekendActivity const *)"},
    {"AxWeekendActivity.IsExpected", "IsExpected(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetLowLevelLimit", "GetLowLevelLimit(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetHighLevelLimit", "GetHighLevelLimit(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetType", "GetType(AxWeekendActivity const *)"},
    {"AxWeekendActivity.GetParam", "GetParam(AxWeekendActivity const *,int)"},
    {"AxWeekendActivity.GetParamCount", "GetParamCount(AxWeekendActivity const *)"},
    {"AxWeekendActivityCompleteMask.IsCompleted", "IsCompleted(AxWeekendActivityCompleteMask const *,int)"},
    {"AxSubstituteCondition.GetArg", "GetArg(AxSubstituteCondition const *,int)"},
};

// A name or prototype that scripts rely on cannot change unnoticed: free functions and
// constructors are compared through kFunctions, methods through kMethods, and the plain field args
// by its presence.
TEST(GameScriptVoiceSubstituteWeekendList, TheEntriesAreRegisteredWithTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  // Flattens the classes into "Class.method" keys, the form kMethods uses, so that a method
  // registered under the wrong class is not found.
  std::map<std::string, const ScriptBindEntry*> members;
  for (const auto& c : GameScriptModuleDecl().Classes())
    for (const auto& [name, entry] : c.methods) members[c.luaName + "." + name] = entry;
  for (const auto& [member, proto] : kMethods) {
    const auto it = members.find(member);
    ASSERT_NE(it, members.end()) << member;
    // A one-element list: each of these methods has a single form, and a second overload would
    // fail here.
    EXPECT_EQ(bindingtest::Prototypes(*it->second), std::vector<std::string>{proto}) << member;
  }
  // args is a field and not a method, so it is looked up among the members instead of in the map
  // above.
  EXPECT_EQ(bindingtest::RegisteredMembers().count("AxSubstituteCondition.args"), 1u);
}

// The availability's view of the world, as each case sets it.
struct Availability {
  // The starting values leave mission 3 open: map 1 is not its map 777, the achievement is there,
  // its to-do is not done and level 20 lies within 10 to 60. A case changes one of them to get one
  // refusal.
  uint64_t map = 1;
  bool questBusy = false, inTower = false, achieved = true, todoDone = false;
  int32_t level = 20;
};
// A function-local static, so the callbacks below need no captures and a test changes the world by
// assigning to it.
Availability& World() {
  static Availability world;
  return world;
}
// The callbacks read World() when they are called, not when they are installed. One installation
// therefore serves a whole test, and a change to World() counts from the next query.
void InstallAvailability() {
  AxSubstituteWorld w;
  w.mapUid = [] { return World().map; };
  // questBusy drives this callback and questState alike, so one switch covers the circle quest and
  // the daily quest.
  w.hasQuestOfGroup = [](int32_t) { return World().questBusy; };
  w.questState = [](int32_t) { return World().questBusy ? 1 : -1; };
  w.inTowerInstance = [] { return World().inTower; };
  w.achievementDone = [](int32_t) { return World().achieved; };
  w.roleLevel = [] { return World().level; };
  w.todoEntry = [](int32_t, int32_t& state, bool& first) { return state = World().todoDone ? 1 : 0, first = true, true; };
  SetSubstituteWorld(w);
}

// The script world's characters with a count-limit manager.
struct LimitUnits : ScriptTestUnits {
  // Gives the units the manager that keeps the synced counts. Once a test drops the units, the
  // count calls fall back to their starting values.
  LimitUnits() { m_countLimits = new AxCountLimitManager(); }
};

// How often the own character sheet was asked for.
int& OwnPages() {
  static int pages = 0;
  return pages;
}

// The tests start from the same world: tables written in memory, callbacks answering from World(),
// and the process-wide systems reset. They drive Lua snippets through Check or Run, and
// ExpectRequests compares what was sent. What SetUp installs in singletons TearDown has to take
// out, because they outlive the fixture.
class GameScriptVoiceSubstituteWeekend : public bindingtest::ScriptWorldTest<LimitUnits> {
protected:
  void SetUp() override {
    // Comes first, since the tables are loaded into the world it opens. The listed script
    // functions are recorded, which is how the voice test later finds its AxAddBubble call.
    OpenWorld({"FireEvent", "AxAddBubble", "AxDelBubble", "AxSetBubbleTimeout"});
    LoadTables();
    // The mission system takes its missions over from the loaded table, so this has to follow
    // LoadTables.
    AxSubstituteSystem::Instance().LoadTable();
    World() = Availability{};
    InstallAvailability();
    OwnPages() = 0;
    OtherPlayerInfoHooks hooks;
    hooks.openOwnPage = [](int32_t, int32_t) { ++OwnPages(); };
    SetOtherPlayerInfoHooks(hooks);
    AxOtherPlayerInfoProvider::Instance().Reset();
    GetHWChatSystem()->Reset();
    // Builds a 64-bit id from two 32-bit halves; a Lua number is a double and holds whole numbers
    // exactly only up to 2^53.
    Run("function Id(high, low) return G.AxIdType(high, low) end");
    // Drops what the set-up itself sent or fired, so a test sees only its own traffic.
    Forget();
  }
  void TearDown() override {
    // Collected first, while the tables and units that script objects may refer to still exist.
    Collect();
    GetHWChatSystem()->Reset();
    AxOtherPlayerInfoProvider::Instance().Reset();
    SetOtherPlayerInfoHooks(OtherPlayerInfoHooks{});
    SetSubstituteWorld(AxSubstituteWorld{});
    // Removing the table and loading again leaves the mission system without the test's rows;
    // loading alone would find them still there.
    world->tables.Remove<AxSubstituteTable>();
    AxSubstituteSystem::Instance().LoadTable();
    // Last, because the lines above still use the world.
    ScriptWorldTest::TearDown();
  }
  // Each call sends exactly the one message (id 0: nothing) whose body starts with the bytes, and
  // gives the script nothing back.
  struct Request {
    std::string call;
    int id;
    Bytes body;
  };
  void ExpectRequests(const std::vector<Request>& requests) {
    for (const Request& r : requests) {
      SCOPED_TRACE(r.call);
      Forget();
      // select('#', ...) counts the results, so a function returning nothing gives 0 where one
      // returning nil would give 1.
      EXPECT_EQ(LuaEvalOn(L(), "return select('#', " + r.call + ")"), "ok:0");
      const auto sent = world->net.Sent();
      if (r.id == 0) {
        EXPECT_TRUE(sent.empty());
        continue;
      }
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, r.id);
      // The body as the server's record unpacks it: the sent bytes first, then zeros.
      ASSERT_GE(sent[0].body.size(), r.body.size());
      EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(r.body.size())), r.body);
      // The count of zeros in the tail has to equal the tail's length. With 4 expected bytes in a
      // 12-byte body, the 8 remaining bytes must all be zero, so a field that is set but not
      // listed in the request fails the check.
      EXPECT_EQ(std::count(sent[0].body.begin() + std::ptrdiff_t(r.body.size()), sent[0].body.end(), 0),
                std::ptrdiff_t(sent[0].body.size() - r.body.size()));
    }
    Forget();
  }

  void LoadTables() {
    using tabletest::StoredTables;
    auto missions = StoredTables::Writer<AxSubstituteTable>();
    // The rows are not sorted: the tower mission 7 stands before the instance mission 3. Both hold
    // to-do 50, so the answer 3 in the mission test cannot come from taking the first row.
    const struct {
      int32_t work, type, arg, todo;
    } rows[] = {{kTowerWork, 4, 0, kSharedToDo},
                {kInstanceWork, 1, int32_t(kMissionMap), kSharedToDo},
                {kCircleWork, 2, 100, 52},
                {kQuestWork, 3, 300, 51}};
    for (const auto& m : rows) {
      const size_t r = missions.AddRecord();
      // Columns are addressed by byte offset within the record. Offsets 16 and 20 are the lowest
      // and highest level, and 24 is the needed time, 3600 plus the mission's id, so 3603 tells
      // that mission 3's row was read.
      missions.PutI32(r, 0, m.work);
      missions.PutI32(r, 8, m.type);
      missions.PutI32(r, 12, m.arg);
      missions.PutI32(r, 16, 10);
      missions.PutI32(r, 20, 60);
      missions.PutI32(r, 24, 3600 + m.work);
      missions.PutI32(r, 44, m.todo);
      // Four numbers from offset 52: the condition's type and its three arguments. Mission 3 gets
      // 30, 31, 32 and 33, of which GetArg(0) and GetArg(2) later return 31 and 33.
      for (int i = 0; i < 4; ++i) missions.PutI32(r, 52 + 4 * size_t(i), m.work * 10 + i);  // pay condition 0
      // Only mission 3 has an open condition, of type 1 with the achievement as its argument; the
      // missing achievement is tested on it.
      if (m.work == kInstanceWork) missions.PutI32(r, 196, 1), missions.PutI32(r, 200, kAchievement);  // open condition 0
    }
    world->tables.Load<AxSubstituteTable>(missions);
    auto rewards = StoredTables::Writer<AxOnlineRewardTable>();
    const size_t o = rewards.AddRecord();
    // Row 2 needs 1800; no row 3 exists, so asking for it gives 0.
    rewards.PutI32(o, 0, 2);
    rewards.PutI32(o, 8, 1800);
    world->tables.Load<AxOnlineRewardTable>(rewards);
    world->tables.Load<AxWeekendActivityTable>(WeekendRows(StoredTables::Writer<AxWeekendActivityTable>()));
    auto limits = StoredTables::Writer<AxCountLimitTable>();
    // Limit 5 is of type 3, by day, with at most 10; limit 6 is of type 2, by week, with at most
    // 4.
    for (const auto& [id, type, most] : {std::tuple{5, 3, 10}, std::tuple{6, 2, 4}}) {
      const size_t r = limits.AddRecord();
      limits.PutI32(r, 0, id);
      limits.PutI32(r, 4, type);
      limits.PutI32(r, 8, most);
    }
    world->tables.Load<AxCountLimitTable>(limits);
  }
  // Activity 7: levels 30-60, its five texts, instruction 1 with 1001, expected, kind 2,
  // parameters 10-14.
  static rbin::RbinTableWriter WeekendRows(rbin::RbinTableWriter w) {
    // The five texts differ from each other, so a getter reading a neighbour's offset gives a
    // visibly wrong answer.
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, kWeekend);
    w.PutI32(r, 4, 30);
    w.PutI32(r, 8, 60);
    w.PutText(r, 12, "N7");
    w.PutText(r, 16, "I7");
    w.PutText(r, 20, "D7");
    w.PutText(r, 24, "R7");
    w.PutI32(r, 28, 1);
    w.PutI32(r, 32, 1001);
    w.PutText(r, 36, "T7");
    w.PutI32(r, 40, 1);
    // The reading expected for this row does not contain 99, so a getter that strays to offset 44
    // shows up by it.
    w.PutI32(r, 44, 99);
    w.PutI32(r, 48, 2);
    // The five parameters fill offsets 52 to 71, which makes a full row 72 bytes long.
    for (int i = 0; i < 5; ++i) w.PutI32(r, 52 + 4 * size_t(i), 10 + i);
    return w;
  }
};

// Watching oneself opens the own sheet and asks the server nothing; the verification's code may
// be nil; outside a scene the transfer reads zeros and sends nothing; shield slots and rates are
// unsigned.
TEST_F(GameScriptVoiceSubstituteWeekend, WatchVerificationTransferAndShieldsAnswerFromLua) {
  // Splits the own 64-bit id into the halves Id takes; written as one number it could lose its low
  // digits.
  const std::string self = "Id(" + std::to_string(kSelf >> 32) + ", " + std::to_string(kSelf & 0xFFFFFFFFu) + ")";
  Check({
      {"G.AxWatchOtherPlayer('" + kSelfName + "', " + self + ") return 1", "ok:1"},
      {"G.AxWatchOtherPlayer('', Id(1, 20)) G.AxWatchOtherPlayer(nil, Id(1, 20)) return 1", "ok:1"},
      {"G.AxUpdateOtherPlayerAvatar(nil) G.AxUpdateOtherPlayerAvatar('NoAvatarWindow') return 1", "ok:1"},
      {"return G.AxGetVerifyCodeLastTick()", "ok:0"},
      {"local d = G.AxTransGetDesc() return d.map_id .. d.session_type .. d.map_type .. d.map_number .. '[' .. "
       "d.map_name .. ']' .. G.AxTransGetMapSwitchNumber()",
       "ok:0000[]0"},
      {"local i = G.AxTransGetMapSwitchInfo(-1) return i.map_index .. i.map_status", "ok:00"},
      {"G.AxSetPlayerMaxShild(" + self + ", 5, -1)", "err:number must not be negative"},
      {"G.AxSetPlayerShildRate(" + self + ", 1, 2) return G.AxGetPlayerShild(" + self + ", 2)", "ok:0"},
  });
  // Only the call with the own id counts; the two for Id(1, 20), with an empty and a nil name,
  // opened no sheet.
  EXPECT_EQ(OwnPages(), 1);
  EXPECT_TRUE(world->net.Sent().empty()) << "no watch request, no transfer";
  // A nil code is still sent, with every byte of the body zero. The transfer for index 0 is the
  // opposite case: no message at all.
  ExpectRequests({
      {"G.AxVerifyCodeCommitCode(nil)", VC_MSGID_CLIENT_VERIFY_PIC_REQ, Bytes(8 + AxVerifyCodeSupport::VC_IMG_CODE_MAX_LEN, 0)},
      {"G.AxTransInstanceRequest(0)", 0, {}},
  });
}

// Voice: nothing pending, no room and the instance bubble offered once per team.
TEST_F(GameScriptVoiceSubstituteWeekend, VoiceRoomsAndTheInstanceBubbleFromLua) {
  // Has to live until the end of the test, as the commands below go to this shell.
  const shelltest::ShellStandIn shell;
  // The bubble is offered per team, so the own character needs one.
  world->Team(kSelf);
  Check({
      {"return '[' .. G.AxPZTalkGetRoomID() .. '|' .. G.AxPZTalkGetSubRoomID() .. ']' .. "
       "tostring(G.AxPZTalkIsInRoom()) .. tostring(G.AxPZTalkIsLoaded()) .. tostring(G.AxPZTalkIsInTeamTalk())",
       "ok:[|]falsefalsefalse"},
      {"G.AxAsk2PrivateChat(5)", "err:Error in AxAsk2PrivateChat (arg 1), expected 'AxIdType' got 'number'"},
  });
  // The shell connected by a show command; then leaving no room and naming no room add none.
  Run("G.AxPZTalkShowRoom()");
  // Taken after the show command, so the later comparison covers the calls that must not reach the
  // shell.
  const size_t commands = brisan_fake::ShellCommands().size();
  EXPECT_EQ(commands, 1u);
  // Refusal and time-out send the same message: two 8-byte ids, zero because no invitation is
  // pending, and a byte of 1. Accepting with nothing pending stays silent.
  ExpectRequests({
      {"G.AxPZTalkAccept()", 0, {}},
      {"G.AxPZTalkRefuse()", PZTALK_INVITATION_JOIN_RSP_MSGID, Cat({Le(0, 8), Le(0, 8), {1}})},
      {"G.AxPZTalkTimeOut()", PZTALK_INVITATION_JOIN_RSP_MSGID, Cat({Le(0, 8), Le(0, 8), {1}})},
      {"G.AxPZTalkLeaveRoom()", 0, {}},
      {"G.AxPZTalkEnterRoom(nil, 'sub')", 0, {}},
  });
  EXPECT_EQ(brisan_fake::ShellCommands().size(), commands) << "no room to leave, no room named";
  Run("G.AxAddHWBubbleByEnterInstance() G.AxAddHWBubbleByEnterInstance()");
  const auto bubbles = world->scripts.Recorder().Calls("AxAddBubble");
  ASSERT_EQ(bubbles.size(), 1u) << "one bubble for the team";
  // The arguments are checked by position; the value of the fourth is left open.
  ASSERT_EQ(bubbles[0].args.size(), 5u);
  EXPECT_EQ(bubbles[0].args[0].text, "HWTalk");
  EXPECT_EQ(bubbles[0].args[1].number, 0);
  EXPECT_EQ(bubbles[0].args[2].number, 1);
  EXPECT_EQ(bubbles[0].args[4].number, -1);
  // A room without its sub-room: entered with an empty one on the shell's next frame; leaving it
  // clears both ids.
  Run("G.AxPZTalkEnterRoom('room', nil)");
  CBrisanSys::FrameStep();
  Check({{"return G.AxPZTalkGetRoomID() .. '|' .. G.AxPZTalkGetSubRoomID() .. tostring(G.AxPZTalkIsInRoom())",
          "ok:room|true"},
         {"G.AxPZTalkLeaveRoom() return '[' .. G.AxPZTalkGetRoomID() .. ']' .. tostring(G.AxPZTalkIsInRoom())",
          "ok:[]false"}});
  // ExpectRequests cleared the record at its end, so this covers the bubble and the room calls:
  // entering and leaving a room goes through the shell and sends the server nothing.
  EXPECT_TRUE(world->net.Sent().empty());
}

// Substitutes: the table's missions as copies, conditions with their argument lists, the
// availability's codes 0 to 7 (no event for a mission without a row), the requests byte for byte
// and the server's sync.
TEST_F(GameScriptVoiceSubstituteWeekend, SubstituteMissionsConditionsAvailabilityAndRequests) {
  // D writes a mission's ten fields in a fixed order, parted by '|'. It is a local function, so
  // the text is put in front of each snippet that needs it.
  const std::string data =
      "local function D(d) return tostring(d.bValid) .. '|' .. d.iStatus .. '|' .. d.iStartTime .. '|' .. d.iWorkTime "
      ".. '|' .. d.iNeedTime .. '|' .. d.iTodoId .. '|' .. d.iMaxLevel .. '|' .. d.iMinLevel .. '|' .. d.iType .. '|' "
      ".. tostring(d.bNewFinish) end ";
  // A mission without a row and a new AxSubstituteData read the same: not valid, zeros, and
  // bNewFinish true. GetSubstituteData hands out a copy, so the iStatus = 2 written to d is not
  // seen by the next call, which gives 0 again. GetArg is called with a colon, so a missing index
  // is reported as 1 argument of 2.
  Check({
      {data + "return D(G.GetSubstituteData(999))", "ok:false|0|0|0|0|0|0|0|0|true"},
      {data + "return D(G.AxSubstituteData())", "ok:false|0|0|0|0|0|0|0|0|true"},
      {data + "return D(G.GetSubstituteData(3))", "ok:true|0|0|0|3603|50|60|10|1|true"},
      {"local d = G.GetSubstituteData(3) d.iStatus = 2 d.bNewFinish = false return G.GetSubstituteData(3).iStatus .. "
       "tostring(d.bNewFinish)",
       "ok:0false"},
      {"G.AxSubstituteData().bNewFinish = 1", "err:Error in bNewFinish (arg 2), expected 'bool' got 'number'"},
      {"G.AxSubstituteData(1)", "err:Error in AxSubstituteData expected 0..0 args, got 1"},
      // The lower of two missions that share a to-do id; none for an unknown one.
      {"return G.TodoIdToSubstuteId(50) .. '|' .. G.TodoIdToSubstuteId(49) .. '|' .. G.SubstuteIdToTodoId(7) .. '|' .. "
       "G.SubstuteIdToTodoId(999)",
       "ok:3|0|50|0"},
      {"return G.GetMaxSubstitudeNum() .. G.GetWorkingSubstituteNum()", "ok:00"},
      // A condition's three arguments; 0 before the first and at the count.
      {"local c = G.GetSubstitutePayCondition(3, 0) return c.type .. '|' .. c:GetArg(0) .. c:GetArg(2) .. '|' .. "
       "c:GetArg(-1) .. c:GetArg(3) .. '|' .. G.AxSubstituteCondition():GetArg(0)",
       "ok:30|3133|00|0"},
      {"G.AxSubstituteCondition():GetArg()", "err:Error in GetArg expected 2..2 args, got 1"},
      {"return G.AX_SUBS_ERR_SUCCESS .. G.AX_SUBS_ERR_INPROCESS .. G.AX_SUBS_ERR_ININSTANCE .. G.AX_SUBS_ERR_INTTT .. "
       "G.AX_SUBS_ERR_FINISHED .. G.AX_SUBS_ERR_ACH .. G.AX_SUBS_ERR_LEVEL .. G.AX_SUBS_ERR_UNKNOWN",
       "ok:01234567"},
  });

  // A row changes at most one thing in the open world, so a code can have only one cause. detail
  // is the event's last argument: the number from the mission's row for code 1 (100 or 300), the
  // map for code 2, the achievement for code 5 and 0 for the others.
  const struct {
    const char* what;
    int32_t work;
    void (*set)(Availability&);
    int code, detail;
  } availability[] = {
      {"open", kInstanceWork, [](Availability&) {}, 0, 0},
      {"circle running", kCircleWork, [](Availability& a) { a.questBusy = true; }, 1, 100},
      {"quest running", kQuestWork, [](Availability& a) { a.questBusy = true; }, 1, 300},
      {"on the mission's map", kInstanceWork, [](Availability& a) { a.map = kMissionMap; }, 2, int(kMissionMap)},
      {"in the tower", kTowerWork, [](Availability& a) { a.inTower = true; }, 3, 0},
      {"to-do done", kInstanceWork, [](Availability& a) { a.todoDone = true; }, 4, 0},
      {"achievement missing", kInstanceWork, [](Availability& a) { a.achieved = false; }, 5, kAchievement},
      {"level above", kInstanceWork, [](Availability& a) { a.level = 61; }, 6, 0},
      {"no row", kNoWork, [](Availability&) {}, 7, 0},
  };
  for (const auto& a : availability) {
    SCOPED_TRACE(a.what);
    // Set back for every row; otherwise a quest left running by one row would answer for the next.
    World() = Availability{};
    a.set(World());
    Forget();
    // Asks twice, with and without the event flag, and joins the codes: code 2 reads "ok:22". The
    // code must not depend on the flag, while the event must.
    EXPECT_EQ(LuaEvalOn(L(), "return G.GetSubstituteAvailable(" + std::to_string(a.work) + ", true) .. " +
                                 "G.GetSubstituteAvailable(" + std::to_string(a.work) + ", false)"),
              "ok:" + std::to_string(a.code) + std::to_string(a.code));
    const auto answers = world->scripts.Events("GetSubstituteAvailableRsp");
    if (a.code == 7) {
      EXPECT_TRUE(answers.empty()) << "a mission without its row answers no event";
      continue;
    }
    ASSERT_EQ(answers.size(), 1u) << "the flag raises the answer, once";
    // After the first argument, which is not checked, the event carries the mission, the code and
    // the detail.
    ASSERT_EQ(answers[0].args.size(), 4u);
    EXPECT_EQ(answers[0].args[1].number, a.work);
    EXPECT_EQ(answers[0].args[2].number, a.code);
    EXPECT_EQ(answers[0].args[3].number, a.detail);
  }

  // Numbers are sent low byte first and unchecked: -1 goes out as 0xFFFFFFFF, and mission 999 is
  // requested although it has no row. In the 17121 bodies the second number is 1 for both
  // functions, and the script's second argument follows as the third.
  ExpectRequests({
      {"G.ReqSubstituteInfo()", 17101, Le(0, 4)},
      {"G.ReqSubstituteWork(3, G.AX_SMPT_GOLD)", 17121, Cat({Le(3, 4), Le(1, 4), Le(2, 4), Le(0, 4), Le(0, 4), {0}})},
      {"G.ReqSubstituteTTTWork(7, 1, 5, 9, true)", 17121, Cat({Le(7, 4), Le(1, 4), Le(1, 4), Le(5, 4), Le(9, 4), {1}})},
      {"G.ReqSubstituteTTTWork(-1, -2, -3, 2147483647, false)", 17121,
       Cat({Le(0xFFFFFFFF, 4), Le(1, 4), Le(0xFFFFFFFE, 4), Le(0xFFFFFFFD, 4), Le(0x7FFFFFFF, 4), {0}})},
      {"G.ReqSubstituteFastFinshMoney(3)", 17123, Le(3, 4)},
      {"G.ReqSubstituteCompImm(3)", 17125, Cat({Le(3, 4), Le(2, 4)})},
      {"G.ReqSubstituteReward(999)", 17127, Le(999, 4)},
  });
  Check({{"G.ReqSubstituteTTTWork(7, 1, 5, 9, 1)", "err:Error in ReqSubstituteTTTWork (arg 5), expected 'bool' got 'number'"}});
  // Without a connection the calls send nothing and raise no Lua error. The connection is restored
  // for the steps after.
  world->net.SetConnected(false);
  ExpectRequests({{"G.ReqSubstituteInfo()", 0, {}}, {"G.ReqSubstituteReward(3)", 0, {}}});
  world->net.SetConnected(true);

  // The server's sync: the numbers, mission 3 complete (announced once), an unknown mission skipped.
  namespace sw = substitute_wire;
  Bytes sync(sw::kDataSize, 0);
  PutLeU32(sync.data(), sw::kSubstituteNum, 4);
  PutLeU32(sync.data(), sw::kWorkingNum, 1);
  PutLeU32(sync.data(), sw::kMissionNum, 2);
  // The entries follow each other at steps of kMissionSize. The second names mission 999, which
  // has no row and must not disturb the first.
  for (const auto& [i, work] : {std::pair{0, kInstanceWork}, std::pair{1, kNoWork}}) {
    const size_t at = sw::kMissions + size_t(i) * sw::kMissionSize;
    PutLeU32(sync.data(), at + sw::kWorkId, uint32_t(work));
    PutLeU32(sync.data(), at + sw::kStatus, 2);
    PutLeU32(sync.data(), at + sw::kWorkTime, 600);
    PutLeU32(sync.data(), at + sw::kCurStartTime, 1000);
  }
  On_SUBSTITUTE_CSMSGID_DATA_SYNC(sync.data(), int(sync.size()));
  // "41" is the maximum and the working number, 4 and 1. Mission 3 now has status 2, start 1000
  // and work time 600 from the sync, next to the unchanged values from its row; bNewFinish has
  // turned false.
  Check({{data + "return G.GetMaxSubstitudeNum() .. G.GetWorkingSubstituteNum() .. ' ' .. D(G.GetSubstituteData(3))",
          "ok:41 true|2|1000|600|3603|50|60|10|1|false"}});
  // Both entries have status 2, but the one without a row raises no event.
  EXPECT_EQ(world->scripts.Events("SubstituteFinished").size(), 1u);
}

// Watched actors, the scene environment, the fog switch and the online reward.
TEST_F(GameScriptVoiceSubstituteWeekend, WatchedActorsSceneEnvironmentAndOnlineReward) {
  // For the kinds 6 and -1 the answer is the zero id and no error, so a script has to compare the
  // id before it relies on it.
  Check({
      {"return G.AxGetWatchActorId(6):ToString() .. '|' .. G.AxGetWatchActorId(-1):ToString() .. '|' .. "
       "G.AxGetWatchActorId(G.AWT_PLAYER):ToString()",
       "ok:0|0|" + std::to_string(kSelf)},
      {"G.AxSetUpdateCurrFogLight(1)", "err:Error in AxSetUpdateCurrFogLight (arg 1), expected 'bool' got 'number'"},
      {"G.AxSetUpdateCurrFogLight(true) return 1", "ok:1"},
      {"return G.AxGetOnlineRewardNeedTime(2) .. '|' .. G.AxGetOnlineRewardNeedTime(3)", "ok:1800|0"},
  });
  // The reward's number is not checked before sending: -1 goes out as 0xFFFFFFFF.
  ExpectRequests({
      {"G.AxRequestEveryDayOnlineReward(1)", 2245, Le(1, 4)},
      {"G.AxRequestEveryDayOnlineReward(-1)", 2245, Le(0xFFFFFFFF, 4)},
  });
  units.reset();  // outside the world
  // Without a scene the file is an empty string and not nil, so a script may join it to other
  // text.
  Check({{"local f = G.AxGetCurrentSceneEnvFile() return type(f) .. '[' .. f .. ']'", "ok:string[]"},
         {"return G.AxGetWatchActorId(G.AWT_TARGET):ToString()", "ok:0"}});
}

// Weekend activities over table 249: a row's every field, no row, a replaced table, rows shorter
// than 72 bytes; the mask of 32 boxes; the gameplay switches, the pull request and the constants.
TEST_F(GameScriptVoiceSubstituteWeekend, WeekendActivitiesMasksGameplaysAndTheirConstants) {
  // W reads a row through its getters. The parameters are asked for at 0 and 4, the two ends, and
  // at 5 and -1, just outside, which give -1.
  const std::string fields =
      "local function W(w) return w:GetId() .. '|' .. w:GetLowLevelLimit() .. '|' .. w:GetHighLevelLimit() .. '|' .. "
      "w:GetName() .. '|' .. w:GetIcon() .. '|' .. w:GetDesc() .. '|' .. w:GetInstrDesc() .. '|' .. w:GetInstrType() "
      ".. '|' .. w:GetInstrArg() .. '|' .. w:GetTips() .. '|' .. tostring(w:IsExpected()) .. '|' .. w:GetType() .. "
      "'|' .. w:GetParam(0) .. ',' .. w:GetParam(4) .. ',' .. w:GetParam(5) .. ',' .. w:GetParam(-1) .. '|' .. "
      "w:GetParamCount() end ";
  // The answers without a row: -1 for the id, the levels, the instruction argument and the
  // parameters, empty texts, 0 for the two types and false for expected. The parameter count stays
  // 5 because it does not depend on a row.
  const std::string none = "ok:-1|-1|-1|||||0|-1||false|0|-1,-1,-1,-1|5";
  // The mask 8 is 1 << 3, so box 3 is complete and box 2 is not. Box 35 is 32 + 3 and would meet
  // the same bit if the shift wrapped; it has to read false. 4294967295 sets all 32 bits, the
  // highest being box 31.
  Check({
      {fields + "return W(G.AxWeekendActivity(7))", "ok:7|30|60|N7|I7|D7|R7|1|1001|T7|true|2|10,14,-1,-1|5"},
      {fields + "return W(G.AxWeekendActivity())", none},
      {fields + "return W(G.AxWeekendActivity(8))", none},
      {"G.AxWeekendActivity({})",
       "err:Wrong arguments for overloaded function 'new_AxWeekendActivity'\n  Possible C/C++ prototypes are:\n"
       "    AxWeekendActivity()\n    AxWeekendActivity(int)\n"},
      {"G.AxWeekendActivity(7):GetParam()", "err:Error in GetParam expected 2..2 args, got 1"},
      {"return type(G.AxWeekendActivity(7):GetName()) .. type(G.AxWeekendActivity():GetTips())", "ok:stringstring"},
      // The mask's 32 boxes: no wrap past bit 31.
      {"local m = G.AxWeekendActivityCompleteMask(8) return tostring(m:IsCompleted(3)) .. tostring(m:IsCompleted(2)) "
       ".. tostring(m:IsCompleted(-1)) .. tostring(m:IsCompleted(35))",
       "ok:truefalsefalsefalse"},
      {"local m = G.AxWeekendActivityCompleteMask(4294967295) return tostring(m:IsCompleted(31)) .. "
       "tostring(m:IsCompleted(32)) .. tostring(m:IsCompleted(64))",
       "ok:truefalsefalse"},
      {"G.AxWeekendActivityCompleteMask(-1)", "err:number must not be negative"},
      {"G.AxWeekendActivityCompleteMask()",
       "err:Error in AxWeekendActivityCompleteMask expected 1..1 args, got 0"},
      {"G.AxWeekendActivityCompleteMask(1):IsCompleted()", "err:Error in IsCompleted expected 2..2 args, got 1"},
      // Gameplays: one the server never named is open; 5 has no constant.
      {"return tostring(G.AxIsGameplayOpened(5)) .. tostring(G.AxIsGameplayOpened(G.AX_GAMEPLAY_WORLDBOSS))",
       "ok:truetrue"},
      {"G.AxSetGameplayStatus(5, 1)", "err:Error in AxSetGameplayStatus (arg 2), expected 'bool' got 'number'"},
      {"return G.AX_WAT_NONE .. G.AX_WAT_TODO .. G.AX_WAT_ONLINE .. G.AX_WA_IT_NONE .. G.AX_WA_IT_PATH .. "
       "G.AX_WA_IT_NOTIFY .. '|' .. G.AX_GAMEPLAY_GOD_OF_FIRE .. G.AX_GAMEPLAY_WATCH_ENEMY .. G.AX_GAMEPLAY_WORLDBOSS .. "
       "G.AX_GAMEPLAY_EQUIPGOD .. G.AX_GAMEPLAY_MAX .. '|' .. G.AX_GMSETPARAM_CRAFTSKILL .. G.AX_GMSETPARAM_MAX .. '|' "
       ".. G.ASLT_BEGIN .. G.ASLT_ACTOR_NAME .. G.ASLT_PRELOAD_PROMPTER .. G.ASLT_END .. G.ASLT_USER_BEGIN .. "
       "G.ASLT_USER_END",
       "ok:012012|4791011|01|003132339999"},
  });
  // A handle kept past its table reads no row; a table of 68-byte rows is refused: no row.
  Run("kept = G.AxWeekendActivity(7)");
  // An empty table takes the place of the filled one. The kept object then answers like one
  // without a row: "-1", an empty name and "-1" make "-1-1".
  world->tables.Load<AxWeekendActivityTable>(tabletest::StoredTables::Writer<AxWeekendActivityTable>());
  Check({{"return kept:GetId() .. kept:GetName() .. kept:GetParam(0)", "ok:-1-1"}});
  // 68 bytes is one number short of 72, so the fifth parameter at offset 68 would lie outside the
  // row.
  rbin::RbinTableWriter shortRows(*FindTableRowById(AxWeekendActivityTable::kTableId), 68);
  const size_t r = shortRows.AddRecord();
  // The id is the wanted one, so the -1 below comes from the row's size and not from a failed
  // search.
  shortRows.PutI32(r, 0, kWeekend);
  shortRows.PutI32(r, 4, 30);
  world->tables.Load<AxWeekendActivityTable>(shortRows);
  Check({{"return G.AxWeekendActivity(7):GetId()", "ok:-1"}});
  ExpectRequests({
      {"G.AxDynamicResCfgPullReq()", 800, Le(0, 4)},
      {"G.AxWeekendActivityCompleteReq(3)", 2253, Le(3, 4)},
  });
}

// Count limits: outside the world and for ids without a count the starting values; a full sync
// claiming more than 512 counts is read to 512; a count without a table row is not valid.
TEST_F(GameScriptVoiceSubstituteWeekend, CountLimitsReadTheManagerAndTheTable) {
  const std::string info = "local function I(i) return i.type .. '|' .. i.usedCount .. '|' .. i.maxCount .. '|' .. "
                           "tostring(i.valid) end ";
  // Before any sync, limit 5 already shows its type and maximum from the table, with a count of 0;
  // limit 7 has no row and stays at the starting values.
  Check({
      {info + "return I(G.AxCountLimitInfo())", "ok:4|0|0|false"},
      {"G.AxCountLimitInfo(1)", "err:Error in AxCountLimitInfo expected 0..0 args, got 1"},
      {info + "return I(G.AxGetLimitInfoById(5)) .. ' ' .. I(G.AxGetLimitInfoById(7))", "ok:3|0|10|true 4|0|0|false"},
      {"return G.E_LIMIT_BY_MONTH .. G.E_LIMIT_BY_WEEK .. G.E_LIMIT_BY_DAY .. G.E_LIMIT_BY_NONE", "ok:1234"},
  });
  // record_num 600, and 600 counts of 100 + i.
  Bytes sync = Le(600, 4);
  // A count's position is its limit id, two bytes each: id 5 holds 105 and id 511 holds 611. As
  // the values rise by one, reading one place off would show.
  for (int i = 0; i < 600; ++i) sync = Cat(sync, Le(uint64_t(100 + i), 2));
  On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(sync.data(), int(sync.size()));
  // 511 is the last id read and 512 already gives 0, though the message holds 600 counts. Id 0
  // gives 0 as well, although its entry says 100. Limit 7 was sent a count of 107 but has no row,
  // so its record shows none of it.
  Check({
      {"return G.AxGetCurCountByLimitId(5) .. '|' .. G.AxGetCurCountByLimitId(511) .. '|' .. "
       "G.AxGetCurCountByLimitId(512) .. '|' .. G.AxGetCurCountByLimitId(0) .. '|' .. G.AxGetCurCountByLimitId(-1)",
       "ok:105|611|0|0|0"},
      {info + "return I(G.AxGetLimitInfoById(5)) .. ' ' .. I(G.AxGetLimitInfoById(7)) .. ' ' .. "
       "I(G.AxGetLimitInfoById(0))",
       "ok:3|105|10|true 4|0|0|false 4|0|0|false"},
  });
  units.reset();  // outside the world
  // The row for limit 5 is still loaded, yet without the units the answer has neither its type nor
  // its maximum.
  Check({{info + "return G.AxGetCurCountByLimitId(5) .. ' ' .. I(G.AxGetLimitInfoById(5))", "ok:0 4|0|0|false"}});
}

}  // namespace voice_substitute_weekend_test
