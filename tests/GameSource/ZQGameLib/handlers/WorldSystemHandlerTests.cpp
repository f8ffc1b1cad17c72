// The small world systems through their messages and requests: the memory gate's sync, price and
// requests, the transfer check, the drift bottles and online reward, the combo-battle timers,
// the GM's bag view and the substitutes' mission state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "GameSource/ZQGameLib/handlers/WorldSystemHandlers.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/systems/AxGMCmdHandler.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

extern "C" {
#include <lauxlib.h>
}

namespace worldsystems {

using Bytes = std::vector<uint8_t>;
// The goods template that the bag and warehouse records carry. A test loads it with LoadGoods
// before any record refers to it; kTea + 1 is the known item that the soul-gem bag does not hold.
constexpr int32_t kTea = 300;

// Global because the log hook is a plain function pointer and cannot carry a fixture. SetUp
// empties it, so a test counts its own lines only.
std::vector<std::string> g_logLines;
// Joins the three parts as "channel/level message", so an assertion at level 300 starts with
// "Assert/300 ", the prefix the drift bottle test looks for.
void KeepLog(const char* channel, int32_t level, const char* message) {
  g_logLines.push_back(std::string(channel) + "/" + std::to_string(level) + " " + message);
}

// Copies the value in host byte order and without a bounds check: the buffer must already reach at
// + 4. memcpy is used because wire offsets need not be aligned.
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void Put64(Bytes& b, size_t at, uint64_t v) { std::memcpy(&b[at], &v, 8); }
int32_t Get32(const Bytes& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
// Stops at the first zero byte or after size bytes, whichever comes first, so a field filled to
// its end without a terminator still reads correctly. The body must hold at + size bytes.
std::string TextAt(const Bytes& b, size_t at, size_t size) {
  const char* p = reinterpret_cast<const char*>(&b[at]);
  return std::string(p, strnlen(p, size));
}

// Gives each test a recording network, an item manager and loadable tables. The code under test
// reaches the manager and the log hook through globals, so SetUp installs them and TearDown takes
// them out again.
class WorldSystems : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    // A fatal failure here skips the test body, but gtest still runs TearDown, which only resets
    // pointers and so works after a half-finished SetUp.
    ASSERT_TRUE(net.ok());
    SetItemManager(&items);
    g_logLines.clear();
    SetLogHook(&KeepLog);
  }
  // The members are destroyed after TearDown, so the globals must drop their pointers here;
  // otherwise later code could reach an item manager that no longer exists.
  void TearDown() override {
    SetLogHook(nullptr);
    SetItemManager(nullptr);
  }
  // Table 191 with (ordinal, cost) records, cost type = ordinal * 10.
  void LoadRepairCosts(std::initializer_list<std::pair<int32_t, int32_t>> rows) {
    auto w = tabletest::StoredTables::Writer<AxPortalRepairCostTable>();
    for (const auto& [ordinal, cost] : rows) {
      // Each record is three 32-bit fields: the ordinal at 0, the cost at 4 and the cost type at
      // 8. The type is ten times the ordinal, so a test can tell which record was chosen even when
      // the cost alone would not show it. An empty list loads a table without records.
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, ordinal);
      w.PutI32(r, 4, cost);
      w.PutI32(r, 8, ordinal * 10);
    }
    item.tables.Load<AxPortalRepairCostTable>(w);
  }
  // Keeps the send order and copies the messages, so the result stays usable after net.Clear().
  // Filtering by id keeps other traffic out of the counts.
  std::vector<RecordingNetSystem::Message> SentOf(int id) {
    std::vector<RecordingNetSystem::Message> out;
    for (auto& m : net.Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }

  RecordingNetSystem net;
  ZQItemManager items;
  itemtest::ItemTables item;
};

// ---- the memory gate

Bytes GateSync(uint32_t doneRepairs) {
  // Starts from zeros, so the bytes after a short place name act as its terminator. The count says
  // 2 while ten places are filled in, which lets the test show that the reader does not stop at
  // the count.
  Bytes b(portal_wire::kSyncSize, 0);
  Put32(b, portal_wire::kPosNum, 2);
  for (uint32_t i = 0; i < 10; ++i) {
    const size_t at = portal_wire::kPlaces + i * portal_wire::kPlaceSize;
    // Place 1 gets a name of exactly 32 letters, leaving no room for a terminator in its field;
    // the others are short, such as "place0".
    const std::string name = i == 1 ? std::string(32, 'n') : "place" + std::to_string(i);
    std::memcpy(&b[at], name.data(), std::min<size_t>(name.size(), 32));
    Put32(b, at + portal_wire::kPlaceMap, 100 + i);
    // The negative coordinate travels as its two's complement pattern: for i = 9 the field holds
    // 0xFFFFFFF7, which reads back as -9.
    Put32(b, at + portal_wire::kPlaceX, uint32_t(-int32_t(i)));
    Put32(b, at + portal_wire::kPlaceY, 7 * i);
  }
  Put32(b, portal_wire::kAvailable, 3);
  Put32(b, portal_wire::kMaxAvailable, 9);
  Put32(b, portal_wire::kDoneRepairs, doneRepairs);
  Put32(b, portal_wire::kRepairTime, 12345);
  return b;
}

TEST_F(WorldSystems, GateSyncPricesTheNextRepairAndRefreshesTheScripts) {
  RecordingScriptModule scripts{{"AxGamePortal_Refresh", "AxGamePortal_OpRsp"}};
  // The portal has to exist before the sync: the free functions work on the current portal object
  // and are not handed one.
  AxGamePortal portal;
  // The message carries 3 available uses, yet the value stays 0 and no refresh is called, so a
  // missing price table stops the whole sync and not just the price.
  On_SCENE_MSGID_ST_INFO_SYNC(GateSync(2).data(), int(portal_wire::kSyncSize));
  EXPECT_EQ(AxGetPortalInfo()->m_dwAvailable_time, 0u) << "without table 191 nothing changes";
  EXPECT_TRUE(scripts.Recorder().Calls("AxGamePortal_Refresh").empty());

  // The price belongs to the next repair, so the ordinal looked up is done + 1. With 2 done it is
  // ordinal 3, cost 30; with 7 done, ordinal 8 does not exist and the largest, 5, gives 50. An
  // empty table gives cost and type 0, but the sync still takes effect.
  const struct {
    std::initializer_list<std::pair<int32_t, int32_t>> costs;
    uint32_t done;
    int32_t cost, costType;
  } cases[] = {
      {{{1, 10}, {2, 20}, {3, 30}, {5, 50}}, 2, 30, 30},   // ordinal 3
      {{{1, 10}, {2, 20}, {3, 30}, {5, 50}}, 7, 50, 50},   // past the last: the largest ordinal
      {{{1, 10}, {2, 20}, {3, 30}, {5, 50}}, 0, 10, 10},
      {{{1, 10}, {2, -1}, {3, 30}}, 1, 10, 10},           // cost -1 at ordinal 2 steps down to 1
      {{{1, -1}, {2, -1}}, 1, -1, 10},                     // nothing below ordinal 1
      {{}, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "done " << c.done << " cost " << c.cost);
    LoadRepairCosts(c.costs);
    // Cleared before each sync so that the single refresh expected below belongs to this case and
    // not to an earlier one.
    scripts.Recorder().Clear();
    On_SCENE_MSGID_ST_INFO_SYNC(GateSync(c.done).data(), int(portal_wire::kSyncSize));
    const AxPortalInfo& info = *AxGetPortalInfo();
    EXPECT_EQ(info.m_iRepair_cost, c.cost);
    EXPECT_EQ(info.m_iCost_type, c.costType);
    EXPECT_EQ(info.m_dwDone_repair_times, c.done);
    EXPECT_EQ(scripts.Recorder().Calls("AxGamePortal_Refresh").size(), 1u);
  }
  // These values come from the last case, the one with an empty price table, so they also show
  // that the other fields are taken over when no price is found.
  const AxPortalInfo& info = *AxGetPortalInfo();
  EXPECT_EQ(info.m_dwAvailable_time, 3u);
  EXPECT_EQ(info.m_dwMax_available_time, 9u);
  EXPECT_EQ(info.m_iRepair_timestamp, 12345);
  EXPECT_EQ(info.m_dwPos_num, 2);
  EXPECT_EQ(portal.GetCurrentEndure(), 3);
  // All ten places, valid or not; a full name field is read to its 32 bytes; index 10 is none.
  ASSERT_NE(AxGetPortalPos(9), nullptr);
  // GateSync gives place i the map 100 + i, x = -i and y = 7 * i, hence 109, -9 and 63 for index
  // 9.
  EXPECT_EQ(AxGetPortalPos(9)->m_uiMapId, 109u);
  EXPECT_EQ(AxGetPortalPos(9)->x, -9);
  EXPECT_EQ(AxGetPortalPos(9)->y, 63);
  EXPECT_STREQ(AxGetPortalPos(0)->GetName(), "place0");
  EXPECT_EQ(std::string(AxGetPortalPos(1)->GetName()).size(), 32u);
  EXPECT_EQ(AxGetPortalPos(10), nullptr);
  EXPECT_EQ(AxGetPortalPos(-1), nullptr);
  // A short sync reads as zero-filled.
  On_SCENE_MSGID_ST_INFO_SYNC(GateSync(0).data(), 40);
  // The place count lies within the 40 bytes passed and keeps its 2. The available count lies
  // beyond them, so it becomes 0 and replaces the 3 of the earlier sync.
  EXPECT_EQ(AxGetPortalInfo()->m_dwPos_num, 2);
  EXPECT_EQ(AxGetPortalInfo()->m_dwAvailable_time, 0u);

  // Two little-endian 32-bit numbers: 4, then 0xFFFFFFFB, which is -5 and shows that the second
  // one is passed to the scripts with its sign.
  const Bytes answer = {4, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF};
  On_STORAGE_TRANS_MSG_RSP(answer.data(), int(answer.size()));
  const auto rsp = scripts.Recorder().Calls("AxGamePortal_OpRsp");
  ASSERT_EQ(rsp.size(), 1u);
  EXPECT_EQ(rsp[0].args[0].number, 4);
  EXPECT_EQ(rsp[0].args[1].number, -5);
}

// A transfer check that answers as told and remembers what it was asked.
class ScriptedTransfer : public MapTransConditionSupport {
public:
  // Joins kind and map into one string, so a single comparison checks how often the check was
  // consulted and with which arguments.
  bool CheckTransfer(const char* kind, int32_t map) override {
    asked.push_back(std::string(kind) + " " + std::to_string(map));
    return answer;
  }
  std::vector<std::string> asked;
  bool answer = true;
};

// Runs each request through the same checks: one message 15102, type at 0, index at 4, name at 8.
// The transfer check is replaced by a scripted one to see which requests consult it.
TEST_F(WorldSystems, GateRequestsLeaveByteForByte) {
  RecordingScriptModule scripts{{"AxGamePortal_Refresh"}};
  // Must come before the portal is constructed, since the point is that a request without one
  // returns false and sends nothing.
  EXPECT_FALSE(SendPortalOp_Repair()) << "no portal";
  EXPECT_TRUE(net.Sent().empty());
  AxGamePortal portal;
  LoadRepairCosts({{1, 10}});
  // The sync fills in the places; without it the transfer to index 3 would have no map to ask
  // about.
  On_SCENE_MSGID_ST_INFO_SYNC(GateSync(0).data(), int(portal_wire::kSyncSize));
  ScriptedTransfer transfer;
  // The global now points at a local object, so it has to be reset before the test ends.
  SetMapTransConditionSupport(&transfer);

  const std::string forty(40, 'a');
  // The lambdas capture nothing and therefore convert to plain function pointers. The rename with
  // 40 letters is expected to leave with 30, while the short Chinese name leaves whole.
  const struct {
    bool (*send)();
    int32_t type, index;
    std::string name;  // the name field at 8, when the type has one
  } requests[] = {
      {[] { return SendPortalOp_Store(4); }, 2, 4, ""},
      {[] { return SendPortalOp_Repair(); }, 3, 0, ""},
      {[] { return SendPortalOp_Remove(9); }, 5, 9, ""},
      {[] { return SendPortalOp_Rename(2, std::string(40, 'a').c_str()); }, 4, 2, std::string(30, 'a')},
      {[] { return SendPortalOp_Rename(2, "石门"); }, 4, 2, "石门"},
      {[] { return SendPortalOp_Trans(3); }, 1, 3, ""},
      {[] { return SendPortalOp_Trans(12); }, 1, 12, ""},  // no such place: sent unchecked
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " index " << r.index);
    // Each request must be the only message on record, because the check below expects exactly
    // one.
    net.Clear();
    EXPECT_TRUE(r.send());
    const auto sent = SentOf(15102);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GE(sent[0].body.size(), portal_wire::kRequestSize);
    EXPECT_EQ(Get32(sent[0].body, 0), r.type);
    // A repair has no place to name, so its index field is not checked.
    if (r.type != 3) { EXPECT_EQ(Get32(sent[0].body, 4), r.index); }
    if (r.type == 4) { EXPECT_EQ(TextAt(sent[0].body, 8, 32), r.name); }
  }
  // One entry for two transfers: index 3 resolves to map 100 + 3, while index 12 has no place and
  // so no map to ask about.
  EXPECT_EQ(transfer.asked, (std::vector<std::string>{"Portal 103"}));
  // A refused transfer and an empty name send nothing.
  net.Clear();
  // Index 0 is a known place, so the transfer goes through the check and its refusal is what stops
  // the message. The two renames are stopped by their empty and null names instead.
  transfer.answer = false;
  EXPECT_FALSE(SendPortalOp_Trans(0));
  EXPECT_FALSE(SendPortalOp_Rename(1, ""));
  EXPECT_FALSE(SendPortalOp_Rename(1, nullptr));
  EXPECT_TRUE(net.Sent().empty());
  // Puts the default check back, which the next test obtains through GetMapTransConditionSupport.
  SetMapTransConditionSupport(nullptr);
}

// The default check calls two script functions in turn. Only a real true from the level check
// leads on to the resource prompt; false, nil and even the number 1, which Lua itself counts as
// true, end the check without a prompt.
TEST_F(WorldSystems, TransferAsksTheResourcesOnlyAfterTheLevel) {
  RecordingScriptModule scripts;
  const struct {
    const char* level;
    const char* resources;
    bool passes;
    size_t prompts;
  } cases[] = {{"false", "true", false, 0}, {"nil", "true", false, 0}, {"true", "false", false, 1}, {"true", "true", true, 1},
               {"1", "true", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.resources);
    // Drops the calls of the previous case; the expected counts of one level check and zero or one
    // prompt are per case.
    scripts.Recorder().Clear();
    scripts.Recorder().Define("CheckMapTransLevelCondition", c.level);
    scripts.Recorder().Define("SceneResourcePrompt", c.resources);
    EXPECT_EQ(GetMapTransConditionSupport()->CheckTransfer("Portal", 17), c.passes);
    EXPECT_EQ(scripts.Recorder().Calls("CheckMapTransLevelCondition").size(), 1u);
    const auto prompts = scripts.Recorder().Calls("SceneResourcePrompt");
    ASSERT_EQ(prompts.size(), c.prompts);
    if (c.prompts) {
      EXPECT_EQ(prompts[0].args[0].text, "Portal");
      EXPECT_EQ(prompts[0].args[1].number, 17);
    }
  }
}

// ---- drift bottles and the online reward

TEST_F(WorldSystems, DriftBottlesSendTheirTextsCutAndTellTheScripts) {
  RecordingScriptModule scripts{{"FireEvent"}};
  // The id has eight different non-zero bytes, so reading it back as text cannot stop early and
  // shows the little-endian order: 88 first, 11 last.
  GameReplyingDrifter bottle(DRIFTER_TYPE_QZH, 0x1122334455667788ull);
  // The text field is 256 bytes and keeps its last one for the terminator, so 300 letters leave as
  // 255 and 255 leave uncut. An empty reply is still sent.
  const struct {
    size_t length, sent;
  } replies[] = {{300, 255}, {255, 255}, {10, 10}, {0, 0}};
  for (const auto& r : replies) {
    net.Clear();
    EXPECT_TRUE(bottle.Reply(std::string(r.length, 'r').c_str()));
    const auto sent = SentOf(17204);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Get32(sent[0].body, 0), 0);
    EXPECT_EQ(TextAt(sent[0].body, 4, 8), "\x88\x77\x66\x55\x44\x33\x22\x11");
    EXPECT_EQ(TextAt(sent[0].body, 12, 256).size(), r.sent) << r.length;
  }
  net.Clear();
  GameThrowingDrifter crane(DRIFTER_TYPE_QZH, AxIdType::FromValue(0xABCDull));
  EXPECT_TRUE(crane.Throw(std::string(400, 't').c_str()));
  const auto thrown = SentOf(17201);
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(TextAt(thrown[0].body, 4, 256).size(), 255u);
  // The id follows the text field, which covers 4 to 259. Get32 reads the low half of it, enough
  // for 0xABCD.
  EXPECT_EQ(Get32(thrown[0].body, 260), 0xABCD);
  // Without a network: nothing leaves and the "Assert" line names its place.
  net.SetConnected(false);
  net.Clear();
  EXPECT_FALSE(bottle.Delete());
  EXPECT_TRUE(net.Sent().empty());
  // Exactly one line also shows that the successful sends before it logged nothing.
  ASSERT_EQ(g_logLines.size(), 1u);
  // rfind with position 0 tests for a prefix, so the rest of the log line is left open.
  EXPECT_EQ(g_logLines[0].rfind("Assert/300 AxGameDrifter.cpp(56)", 0), 0u) << g_logLines[0];
  net.SetConnected(true);
  EXPECT_TRUE(bottle.Delete());
  EXPECT_EQ(SentOf(17207).size(), 1u);

  // The notices: two numbers, or the record as the scripts' own copy.
  const Bytes answer = {0, 0, 0, 0, 3, 0, 0, 0};
  On_DRIFTER_MSGID_THROW_RSP(answer.data(), int(answer.size()));
  // Only two bytes are passed, so neither number is complete; the event still fires, with zero in
  // place of the missing part.
  On_DRIFTER_MSGID_OBTAIN_REPLY_RSP(answer.data(), 2);
  Bytes obtain(drifter_wire::kObtainSize, 0);
  const std::string name(40, 'x');
  // Copies 32 of the 40 letters and so fills the name field without a terminator, the hardest case
  // for whoever copies the record.
  std::memcpy(&obtain[drifter_wire::kObtainThrowerName], name.data(), 32);
  On_DRIFTER_MSGID_OBTAIN_SYNC(obtain.data(), int(obtain.size()));
  On_DRIFTER_MSGID_OBTAIN_REPLY_SYNC(obtain.data(), 5);
  ASSERT_EQ(scripts.Events("GameDrifterThrowed").size(), 1u);
  EXPECT_EQ(scripts.Events("GameDrifterThrowed")[0].args[2].number, 3);
  ASSERT_EQ(scripts.Events("GameDrifterReplied").size(), 1u);
  EXPECT_EQ(scripts.Events("GameDrifterReplied")[0].args[2].number, 0) << "a short body reads as zero-filled";
  EXPECT_EQ(scripts.Events("GameDrifterReplying").size(), 1u);
  EXPECT_EQ(scripts.Events("GameDrifterConfirming").size(), 1u);

  // Rewards of table 251 and the online reward's time of table 244.
  EXPECT_EQ(crane.GetRewardItem(), nullptr);
  // Asked before the tables are loaded: a missing table gives null and 0 instead of failing.
  EXPECT_EQ(AxGetOnlineRewardNeedTime(1), 0);
  auto drifters = tabletest::StoredTables::Writer<AxGameDrifterTable>();
  size_t r = drifters.AddRecord();
  drifters.PutI32(r, 0, DRIFTER_TYPE_QZH);
  // One record holds both rewards: the text at 16 goes to the thrower and the one at 20 to the
  // replier, which is why the two bottles of the same type answer differently below.
  drifters.PutText(r, 16, "纸鹤");
  drifters.PutText(r, 20, "回礼");
  item.tables.Load<AxGameDrifterTable>(drifters);
  auto online = tabletest::StoredTables::Writer<AxOnlineRewardTable>();
  r = online.AddRecord();
  online.PutI32(r, 0, 2);
  online.PutI32(r, 8, 1800);
  item.tables.Load<AxOnlineRewardTable>(online);
  ASSERT_NE(crane.GetRewardItem(), nullptr);
  EXPECT_STREQ(crane.GetRewardItem(), "纸鹤");
  EXPECT_STREQ(bottle.GetRewardItem(), "回礼");
  EXPECT_EQ(GameReplyingDrifter(7, 1).GetRewardItem(), nullptr);
  EXPECT_EQ(AxGetOnlineRewardNeedTime(2), 1800);
  EXPECT_EQ(AxGetOnlineRewardNeedTime(3), 0);
  net.Clear();
  EXPECT_TRUE(AxRequestEveryDayOnlineReward(2));
  const auto reward = SentOf(2245);
  ASSERT_EQ(reward.size(), 1u);
  EXPECT_EQ(Get32(reward[0].body, 0), 2);
}

// ---- combo and burst soul

TEST_F(WorldSystems, ComboBattleTimersRunDownBetweenServerUpdates) {
  RecordingScriptModule scripts;
  // Burst and loss drain the souls in proportion to the time left: 100 at 5 of 10 s gives 50, and
  // past the end the count stays at 0. A duration of 0 leaves the souls alone. In the combo state
  // only the ending flag moves: off with 3.5 s left, on with 2.5 s left.
  const struct {
    uint8_t state;
    uint32_t duration;
    float elapsed;
    uint32_t souls;
    uint32_t ending;
  } cases[] = {
      {AxCbeSystem::E_CBE_STATE_BURST, 10, 5.0f, 50, 0}, {AxCbeSystem::E_CBE_STATE_BURST, 10, 10.0f, 0, 0},
      {AxCbeSystem::E_CBE_STATE_LOSS, 10, 12.0f, 0, 0},  {AxCbeSystem::E_CBE_STATE_BURST, 0, 5.0f, 100, 0},
      {AxCbeSystem::E_CBE_STATE_COMBO, 10, 7.5f, 100, 1}, {AxCbeSystem::E_CBE_STATE_COMBO, 10, 6.5f, 100, 0},
      {AxCbeSystem::E_CBE_STATE_FULL, 10, 9.0f, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " after " << c.elapsed);
    AxComboBattleData* combo = GetOrCreateComboBattleData(77);
    combo->SetState(c.state);
    combo->SetTimeLeft(c.duration);
    // The base count is what the drain is measured against, and the current count is what it
    // overwrites; both start at 100 so the results read as percentages.
    combo->SetBaseSoulCount(100);
    combo->SetSoulCount(100);
    combo->SetStateFlag(0);
    AxCbeSystem::AdvanceTimers(c.elapsed);
    EXPECT_EQ(combo->GetSoulCount(), c.souls);
    EXPECT_EQ(combo->GetStateFlag(), c.ending);
    // AdvanceTimers takes no id and finds the data in the shared store, so the entry is removed
    // before the next case creates it afresh.
    RemoveComboBattleData(77);
  }
  // The frame time gathers until it passes 0.05 s, then advances at once.
  AxComboBattleData* combo = GetOrCreateComboBattleData(78);
  combo->SetState(AxCbeSystem::E_CBE_STATE_BURST);
  combo->SetTimeLeft(1);
  combo->SetBaseSoulCount(100);
  combo->SetSoulCount(100);
  AxCbeSystem cbe;
  // 0.03 s is below the threshold, so nothing moves yet. The second call brings the sum to 0.06 s,
  // and the whole sum is applied: 100 * (1 - 0.06 / 1) = 94. Counting the last frame alone would
  // give 97.
  cbe.Update(0.03f);
  EXPECT_EQ(combo->GetSoulCount(), 100u);
  cbe.Update(0.03f);
  EXPECT_EQ(combo->GetSoulCount(), 94u);
  RemoveComboBattleData(78);

  // The colours from the scripts; a missing answer keeps the colour.
  const GeColor burst = cbe.GetBurstSoulColor();
  // Defines the function in the shared Lua state. It answers for NormalColor alone; for another
  // key it returns nothing, which is the missing answer under test.
  ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(),
                          "function AxGetCooldownAttrib(k) if k == 'NormalColor' then return 'FF804020' end end"),
            0);
  cbe.OnEnterWorld();
  // The text is read as alpha, red, green, blue: FF gives alpha 1 and 80 gives red 128 / 255.
  EXPECT_NEAR(cbe.GetNormalColor().r, 128.0f / 255.0f, 1e-4);
  EXPECT_NEAR(cbe.GetNormalColor().a, 1.0f, 1e-4);
  EXPECT_EQ(cbe.GetBurstSoulColor().g, burst.g);
}

// ---- the GM's bag view

class RecordedGMView : public GMSeeBagView {
public:
  void ClearContainers() override { calls.push_back("clear"); }
  // Notes the address of the container as well, so the test can check that the view is handed the
  // handler's own items.
  void ShowItems(GeInfoDataBase* c, bool store) override {
    container = c;
    calls.push_back(store ? "items store" : "items bag");
  }
  void ShowBag(const char* name, const BagInfo& info) override {
    calls.push_back("bag " + std::string(name) + " " + std::to_string(info.firstCapacity) + " " +
                    std::to_string(info.secondCapacity));
  }
  void ShowStore(const char* name, int64_t money, int32_t role, int32_t account, int32_t mount) override {
    calls.push_back("store " + std::string(name) + " " + std::to_string(money) + " " + std::to_string(role) + " " +
                    std::to_string(account) + " " + std::to_string(mount));
  }
  void ShowHorseBreedText(int32_t index, bool show) override {
    calls.push_back("breed " + std::to_string(index) + (show ? " shown" : " hidden"));
  }
  // Counted apart from the other calls, so it does not enter the order that the tests compare.
  void SetMountFighting(int32_t, bool) override { ++mountSlots; }
  GeInfoDataBase* container = nullptr;
  std::vector<std::string> calls;
  int32_t mountSlots = 0;
};

// Supplies the recording view, or null when hasView is off, to play a client whose bag panel is
// not there.
class GMInterface : public handlertest::RecordedInterface {
public:
  GMSeeBagView* GetGMSeeBagPanel() override { return hasView ? &view : nullptr; }
  RecordedGMView view;
  bool hasView = true;
};

// A bag answer with `declared` in item_num and the given (kind, index) records of tea.
Bytes BagAnswer(int32_t declared, const std::vector<std::pair<uint8_t, uint8_t>>& places) {
  namespace gw = gm_wire;
  // Declared count and real records are independent, so a test can announce more than it sends.
  // The unfilled rest of the slot area stays zero.
  Bytes b(gw::kData + gw::kBagSize, 0);
  Put32(b, gw::kType, ENM_GMCMD_RSP_SEE_BAG);
  const size_t d = gw::kData;
  std::memcpy(&b[d + gw::kName], "墨客", std::strlen("墨客"));
  Put32(b, d + gw::kItemNum, uint32_t(declared));
  for (size_t i = 0; i < places.size() && i < gw::kMaxSlots; ++i) {
    const size_t at = d + gw::kSlots + i * gw::kSlotSize;
    // A slot is its kind, its index within that kind, and then the item record from byte 2 on.
    b[at] = places[i].first;
    b[at + 1] = places[i].second;
    NORMAL_GOODS_PRO g{};
    g.stack_count = 1;
    // The guid grows with i, so no two items in one answer share an identity.
    const Bytes pro = ItemProWriter().TypeId(kTea).Guid(1000 + i).Goods(g).Bytes();
    std::memcpy(&b[at + 2], pro.data(), pro.size());
  }
  // The current capacities are 32-bit values; those at 8 and 12 are the 30 and 20 the view should
  // show. The maximum of 96 must not turn up there.
  Put32(b, d + gw::kCurCap + 8, 30);
  Put32(b, d + gw::kCurCap + 12, 20);
  Put32(b, d + gw::kMaxCap + 8, 96);
  return b;
}

TEST_F(WorldSystems, GMBagAnswersFillTheViewAtCheckedSlots) {
  item.LoadGoods({{kTea, "清茶", 2, 0, 1, 20}});
  GMInterface ui;
  AxGMCmdHandler gm;
  // 200 declared, 169 present: the first 169 records (goods slots 20.., wrapping into others).
  std::vector<std::pair<uint8_t, uint8_t>> many;
  // Runs the slot numbering backwards to get the kind and index of every slot from 0 to 168, so
  // that the answer, read forwards, should fill each of them once.
  for (int32_t slot = 0; slot < 169; ++slot) {
    int32_t kind = 0;
    uint16_t index = 0;
    ASSERT_TRUE(GeBagInfoData::FromSlot(slot, kind, index));
    many.push_back({uint8_t(kind), uint8_t(index)});
  }
  Bytes full = BagAnswer(200, many);
  gm.OnAnswer(full.data(), full.size());
  int32_t held = 0;
  for (int32_t slot = 0; slot < 169; ++slot) held += gm.GetItems().GetItemAt(slot) != nullptr;
  EXPECT_EQ(held, 169);
  EXPECT_EQ(ui.view.container, &gm.GetItems());
  // The open places of the item and material bags; every breeding mark hidden (no mount breeds).
  std::vector<std::string> wanted{"clear", "items bag", "bag 墨客 30 20"};
  // The expected list also fixes the order: containers cleared, items shown, bag line, then the
  // six breeding marks.
  for (int i = 0; i < 6; ++i) wanted.push_back("breed " + std::to_string(i) + " hidden");
  EXPECT_EQ(ui.view.calls, wanted);
  EXPECT_EQ(ui.view.mountSlots, 6);

  // Kind 7 index 1 lands at 167; kinds outside 1..7 and indexes past a kind's range are skipped.
  const Bytes some = BagAnswer(5, {{7, 1}, {2, 0}, {9, 0}, {0, 3}, {7, 3}});
  gm.OnAnswer(some.data(), some.size());
  std::vector<int32_t> slots;
  for (int32_t slot = 0; slot < 169; ++slot)
    if (gm.GetItems().GetItemAt(slot)) slots.push_back(slot);
  EXPECT_EQ(slots, (std::vector<int32_t>{20, 167})) << "the earlier view's items were released";

  // An error answer shows its code and leaves the view; other types and no view change nothing.
  ui.view.calls.clear();
  Bytes error(gm_wire::kData, 0);
  Put32(error, 0, 5);
  // The message handler and the direct call both end in the same handler object, hence two
  // notices, each with the code 5 written into the first field.
  On_GM_MSGID_CMD_RSP(error.data(), int(error.size()));
  gm.OnAnswer(error.data(), error.size());
  ASSERT_EQ(ui.notices.size(), 2u);
  EXPECT_EQ(ui.notices[0], "GM查询玩家信息错误，错误码: 5/3");
  Bytes other = BagAnswer(1, {{2, 0}});
  Put32(other, gm_wire::kType, 3);
  gm.OnAnswer(other.data(), other.size());
  // Without a view the complete answer must not lead to any view call, although its type and
  // contents are valid.
  ui.hasView = false;
  gm.OnAnswer(full.data(), full.size());
  EXPECT_TRUE(ui.view.calls.empty());
  EXPECT_EQ(gm.GetItems().GetItemAt(167) != nullptr, true);

  // A warehouse answer: role slots from 0, account from 112, mounts from 144.
  ui.hasView = true;
  namespace gw = gm_wire;
  Bytes wh(gw::kData + gw::kWarehouseSize, 0);
  Put32(wh, gw::kType, ENM_GMCMD_RSP_SEE_WAREHOUSE);
  NORMAL_GOODS_PRO g{};
  g.stack_count = 1;
  const size_t d = gw::kData;
  // Role slot 2 gives 0 + 2, account slot 0 gives 112 and mount slot 14 gives 144 + 14 = 158. The
  // offsets differ, so the guids derived from them differ too.
  for (const size_t at : {gw::kRoleSlots + 2 * gw::kItemPro, gw::kAccSlots, gw::kMountSlots + 14 * gw::kItemPro}) {
    const Bytes pro = ItemProWriter().TypeId(kTea).Guid(5000 + at).Goods(g).Bytes();
    std::memcpy(&wh[d + at], pro.data(), pro.size());
  }
  Put64(wh, d + gw::kRoleMoney, 777);
  gm.OnAnswer(wh.data(), wh.size());
  slots.clear();
  for (int32_t slot = 0; slot < 169; ++slot)
    if (gm.GetItems().GetItemAt(slot)) slots.push_back(slot);
  EXPECT_EQ(slots, (std::vector<int32_t>{2, 112, 158}));
  // 158 is the last warehouse slot, so the same container that took 169 bag slots now has the
  // smaller range of the warehouse.
  EXPECT_FALSE(gm.GetItems().IsValidSlot(159));
  // The name was left empty, which is why two spaces follow "store"; the other three numbers come
  // from the zeroed buffer.
  EXPECT_EQ(ui.view.calls, (std::vector<std::string>{"clear", "items store", "store  777 0 0 0"}));
}

// ---- the soul-gem goods bag

TEST_F(WorldSystems, SoulGemGoodsBagAnswersForItsThreeSlots) {
  // Both templates are loaded, so the negative answer for kTea + 1 comes from the bag's contents
  // and not from an unknown item.
  item.LoadGoods({{kTea, "清茶", 2, 0, 1, 20}, {kTea + 1, "宝石", 2, 0, 1, 20}});
  item.MainPlayer(1, 20);
  // Yields null both when the player has no container and when it is of another type; the no-bag
  // answer is checked only in that case, before a bag is added.
  auto* bag = dynamic_cast<GeBagInfoData*>(FindContainerData(itemtest::ItemTables::kPlayer));
  if (!bag) {
    EXPECT_FALSE(ZQQuestTrigManager::HasItemInSoulGemGoodsBag(kTea)) << "no bag";
    bag = new GeBagInfoData();
    item.tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
  }
  EXPECT_FALSE(ZQQuestTrigManager::HasItemInSoulGemGoodsBag(kTea)) << "an empty bag";
  NORMAL_GOODS_PRO g{};
  g.stack_count = 1;
  ITEM_PRO record{};
  const Bytes pro = ItemProWriter().TypeId(kTea).Guid(77).Goods(g).Bytes();
  ASSERT_TRUE(ReadItemPro(pro.data(), pro.size(), record));
  ZQItem* gem = items.AddItem(record, 6);
  ASSERT_NE(gem, nullptr);
  // The slot must be set first: SetItem gets no slot of its own and places the item by the one it
  // carries. 168 is the last of the three soul-gem slots.
  gem->SetSlot(168);
  bag->SetItem(gem);
  EXPECT_TRUE(ZQQuestTrigManager::HasItemInSoulGemGoodsBag(kTea));
  EXPECT_FALSE(ZQQuestTrigManager::HasItemInSoulGemGoodsBag(kTea + 1));
}

// ---- substitutes

Bytes MissionSync(uint32_t substitutes, uint32_t working, uint32_t count,
                  const std::vector<std::pair<int32_t, int32_t>>& missions) {
  namespace sw = substitute_wire;
  // The mission count is a parameter of its own, so a test can announce 33 missions while writing
  // one. The records written must fit into the fixed data size.
  Bytes b(sw::kDataSize, 0);
  Put32(b, sw::kSubstituteNum, substitutes);
  Put32(b, sw::kWorkingNum, working);
  Put32(b, sw::kMissionNum, count);
  for (size_t i = 0; i < missions.size(); ++i) {
    const size_t at = sw::kMissions + i * sw::kMissionSize;
    Put32(b, at + sw::kWorkId, uint32_t(missions[i].first));
    Put32(b, at + sw::kStatus, uint32_t(missions[i].second));
    Put32(b, at + sw::kWorkTime, 60);
    Put32(b, at + sw::kCurStartTime, 1000);
  }
  return b;
}

// Takes the substitutes through table lookup, server syncs, answers, requests and the availability
// check. The parts build on one another: the syncs change the system filled by LoadTable, and the
// later checks use the same rows.
TEST_F(WorldSystems, SubstituteMissionsFollowTheServer) {
  RecordingScriptModule scripts{{"FireEvent"}};
  auto w = tabletest::StoredTables::Writer<AxSubstituteTable>();
  // The rows are added out of order to show that lookup goes by id and not by position.
  for (const int32_t id : {3, 1}) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutI32(r, 8, 9);
    w.PutI32(r, 16, 10);
    w.PutI32(r, 20, 60);
    w.PutI32(r, 24, 3600);
    w.PutI32(r, 44, 40 + id);
    // Pay conditions start at 52 and take 16 bytes each, a type and three arguments, so condition
    // 1 begins at 68. The others stay zero and come back as type 0 without arguments.
    w.PutI32(r, 52 + 16, 2);  // pay condition 1: type 2, arguments 5, 6, 7
    w.PutI32(r, 52 + 20, 5);
    w.PutI32(r, 52 + 24, 6);
    w.PutI32(r, 52 + 28, 7);
  }
  item.tables.Load<AxSubstituteTable>(w);
  AxSubstituteSystem& subs = *GetSubstituteSystem();
  subs.LoadTable();
  ASSERT_EQ(subs.Size(), 2u);
  const AxSubstituteData none = subs.GetSubstituteData(2);
  EXPECT_FALSE(none.bValid);
  EXPECT_TRUE(none.bNewFinish);
  EXPECT_EQ(subs.GetSubstituteData(3).iNeedTime, 3600);
  EXPECT_EQ(subs.TodoIdToSubstuteId(43), 3);
  EXPECT_EQ(subs.TodoIdToSubstuteId(44), 0);
  EXPECT_EQ(AxSubstituteSystem::SubstuteIdToTodoId(1), 41);
  const AxSubstituteCondition pay = AxSubstituteSystem::GetSubstitutePayCondition(1, 1);
  EXPECT_EQ(pay.type, 2);
  EXPECT_EQ(pay.args, (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(AxSubstituteSystem::GetSubstitutePayCondition(1, 3).type, 0);
  EXPECT_TRUE(AxSubstituteSystem::GetSubstitutePayCondition(1, 3).args.empty());
  EXPECT_TRUE(AxSubstituteSystem::GetSubstituteOpenCondition(2, 0).args.empty());

  // Each sync: statuses, numbers and events; a completion is announced once until re-armed.
  const struct {
    Bytes body;
    uint32_t substitutes;
    int32_t status3;
    size_t finished, working;
  } syncs[] = {
      {MissionSync(2, 1, 2, {{3, 2}, {8, 1}}), 2, 2, 1, 0},
      {MissionSync(4, 1, 1, {{3, 2}}), 4, 2, 0, 0},
      {MissionSync(4, 1, 1, {{3, 1}}), 4, 1, 0, 1},
      {MissionSync(4, 0, 1, {{3, 2}}), 4, 2, 1, 0},
      {MissionSync(5, 5, 33, {{3, 2}}), 4, 0, 0, 0},  // past 32: statuses cleared, nothing else
  };
  for (const auto& s : syncs) {
    SCOPED_TRACE(testing::Message() << "substitutes " << s.substitutes << " status " << s.status3);
    scripts.Recorder().Clear();
    On_SUBSTITUTE_CSMSGID_DATA_SYNC(s.body.data(), int(s.body.size()));
    EXPECT_EQ(subs.GetMaxSubstitudeNum(), s.substitutes);
    EXPECT_EQ(subs.GetSubstituteData(3).iStatus, s.status3);
    EXPECT_EQ(scripts.Events("SubstituteFinished").size(), s.finished);
    EXPECT_EQ(scripts.Events("SubstituteWorking").size(), s.working);
    // Status 0 occurs only in the rejected sync, so it doubles as the mark for no update event.
    EXPECT_EQ(scripts.Events("SubstituteDataUpdate").size(), s.status3 ? 1u : 0u);
  }
  // Rejecting the last sync cleared the status but not the times, which are still those of the
  // mission.
  EXPECT_EQ(subs.GetSubstituteData(3).iWorkTime, 60);
  EXPECT_EQ(subs.GetSubstituteData(3).iStartTime, 1000);

  // Answers: a failed start fires nothing.
  scripts.Recorder().Clear();
  Bytes start(substitute_wire::kStartAnswerSize, 0);
  // The id is at 8 and the result at 12, where non-zero means failure; clearing that field is all
  // that turns the same message into a success.
  Put32(start, 8, 3);
  Put32(start, 12, 1);
  On_SUBSTITUTE_CSMSGID_START_WORK_RSP(start.data(), int(start.size()));
  EXPECT_TRUE(scripts.Events("SubstituteStartRsp").empty());
  Put32(start, 12, 0);
  On_SUBSTITUTE_CSMSGID_START_WORK_RSP(start.data(), int(start.size()));
  EXPECT_EQ(scripts.Events("SubstituteStartRsp").size(), 1u);
  Bytes money(substitute_wire::kMoneyAnswerSize, 0);
  Put32(money, 8, 3);
  // Larger than 32 bits can hold, so a cut on the way would show; a Lua number, being a double,
  // still represents it exactly.
  Put64(money, 24, 5000000000ull);
  On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP(money.data(), int(money.size()));
  const auto paid = scripts.Events("SubstituteCompImmMoneyRsp");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].args[2].number, 5000000000.0);

  // Requests byte for byte.
  net.Clear();
  AxSubstituteSystem::ReqSubstituteInfo();
  AxSubstituteSystem::ReqSubstituteWork(3, E_SUBSTITUTE_PAY_SILVER);
  AxSubstituteSystem::ReqSubstituteTTTWork(3, E_SUBSTITUTE_PAY_GOLD, 4, 9, 1);
  AxSubstituteSystem::ReqSubstituteFastFinshMoney(3);
  AxSubstituteSystem::ReqSubstituteCompImm(3);
  AxSubstituteSystem::ReqSubstituteReward(3);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{17101, 17121, 17121, 17123, 17125, 17127}));
  // Compares the first 21 bytes: five 32-bit fields and one single byte. The plain request leaves
  // everything from 12 on at zero, where the second one carries its 4, 9 and 1. Both use message
  // 17121.
  EXPECT_EQ(Bytes(sent[1].body.begin(), sent[1].body.begin() + 21),
            (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(sent[2].body.begin(), sent[2].body.begin() + 21),
            (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 1}));
  // This request takes only the id from its caller; the gold payment is filled in by the function
  // itself.
  EXPECT_EQ(Get32(sent[4].body, 4), E_SUBSTITUTE_PAY_GOLD);

  // Availability: no row 7; the general checks in order.
  AxSubstituteWorld world;
  SetSubstituteWorld(world);
  // An id without a row is turned down before the world matters: none of its functions has been
  // set yet.
  EXPECT_EQ(subs.GetSubstituteAvailable(2, false), AxSubstituteSystem::kNoMission);
  // Level 5 fails the level check of row 3, while the later 20 passes it.
  world.roleLevel = [] { return 5; };
  SetSubstituteWorld(world);
  EXPECT_EQ(subs.GetSubstituteAvailable(3, false), AxSubstituteSystem::kLevelOutside);
  world.roleLevel = [] { return 20; };
  // The comma expressions fill in both output arguments and then return true, meaning the entry
  // was found.
  world.todoEntry = [](int32_t, int32_t& state, bool& first) { return state = 0, first = true, true; };
  SetSubstituteWorld(world);
  scripts.Recorder().Clear();
  // The second argument asks for the result to be sent to the scripts as well, hence the one event
  // checked next.
  EXPECT_EQ(subs.GetSubstituteAvailable(3, true), AxSubstituteSystem::kAvailable);
  EXPECT_EQ(scripts.Events("GetSubstituteAvailableRsp").size(), 1u);
  // The world is global, so an empty one replaces the functions set here before another test runs.
  SetSubstituteWorld(AxSubstituteWorld{});
}

}  // namespace worldsystems
