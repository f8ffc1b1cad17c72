// The battle-soul gauge of the scripts over the script test world: one table of record, call and
// answer with the bytes that leave, the watch slots against the ids, and the combo experience of
// tables 203 and 178.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "lua.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_combo_test {

using namespace scriptworld;

// Drives the battle-soul exports against a test world: a record is filled for a character, an
// export is called, and its answer and the ids of the messages that leave are compared. The record
// found by character id is the state that getters and setters share, and the watch-slot forms must
// end at the same one. The world stands before a record is filled. Experience comes from two
// loaded tables instead, and the last test takes the functions through Lua.
const AxIdType kSelfId = AxIdType::FromValue(kSelf);

// Takes burst as the threshold that cur plus tmp must reach. The reference is to the stored
// record, so a row can go on with UpdateTimer, SetStateFlag or SetComboCount on the same object.
AxComboBattleData& Gauge(uint64_t id, uint32_t max, uint32_t burst, uint8_t state, uint32_t cur, uint32_t tmp,
                         uint32_t left = 0, uint8_t timeout = 0) {
  return ComboGauge(id, max, burst, state, cur, tmp, left, timeout);
}

// One row of the table test: setUp fills the record and call runs the export. Answers are turned
// into double so that souls, states, flags and seconds fit one column. An empty sent means no
// message may leave.
struct GaugeCase {
  const char* name;
  std::function<void()> setUp;
  std::function<double()> call;
  double result;
  std::vector<int> sent;
  std::vector<uint8_t> body;  // how the first message sent starts
};

// Void exports are joined to a value with the comma operator: the call runs first and the lambda
// still returns a double.
TEST(ExportCombo, GaugeReadsSetsAndBursts) {
  // The burst rows sit on the edge of the rule: 30 + 20 reaches 50 and sends, while the same 50
  // against 51 does not. State 4 blocks the request even at 60 + 20 against 50. Time rows subtract
  // the spent seconds and stop at zero: 10 - 4.5 gives 5.5, 10 - 11 gives 0.
  const std::vector<GaugeCase> cases = {
      {"30 + 20 of 50 bursts", [] { Gauge(kSelf, 100, 50, 1, 30, 20); },
       [] { return AxRequestBurstSoul(), 0.0; }, 0.0, {15851}, {0, 0, 0, 0}},
      {"30 + 20 of 51 sends nothing", [] { Gauge(kSelf, 100, 51, 1, 30, 20); },
       [] { return AxRequestBurstSoul(), 0.0; }, 0.0, {}, {}},
      {"bursting sends nothing", [] { Gauge(kSelf, 100, 50, 4, 60, 20); },
       [] { return AxRequestBurstSoul(), 0.0; }, 0.0, {}, {}},
      {"no record: a threshold of 0 is reached", [] { RemoveComboBattleData(kSelf); },
       [] { return AxRequestBurstSoul(), 0.0; }, 0.0, {15851}, {0, 0, 0, 0}},
      {"souls", [] { Gauge(kSelf, 100, 50, 2, 30, 20); }, [] { return AxGetCBESoulNum(kSelfId); }, 30, {}, {}},
      {"temporary souls", [] { Gauge(kSelf, 100, 50, 2, 30, 20); }, [] { return AxGetCBETempSoulNum(kSelfId); }, 20, {}, {}},
      {"total", [] { Gauge(kSelf, 100, 50, 2, 30, 20); }, [] { return AxGetCBETotalSoulNum(AWT_PLAYER); }, 50, {}, {}},
      {"max soul", [] { Gauge(kSelf, 100, 50, 2, 30, 20); }, [] { return AxGetCBEMaxSoul(kSelfId); }, 100, {}, {}},
      {"burst threshold", [] { Gauge(kSelf, 100, 50, 2, 30, 20); }, [] { return AxGetCBEBrunSoul(kSelfId); }, 50, {}, {}},
      {"state", [] { Gauge(kSelf, 100, 50, 3, 30, 20); }, [] { return double(AxGetCBEState(kSelfId)); }, 3, {}, {}},
      {"bursting", [] { Gauge(kSelf, 100, 50, 4, 30, 20); }, [] { return double(AxIsBurstSuol(kSelfId)); }, 1, {}, {}},
      {"not bursting", [] { Gauge(kSelf, 100, 50, 3, 30, 20); }, [] { return double(AxIsBurstSuol(kSelfId)); }, 0, {}, {}},
      {"combo time-out widened", [] { Gauge(kSelf, 100, 50, 1, 0, 0, 0, 250); },
       [] { return AxGetCBEComboTimeout(AWT_PLAYER); }, 250, {}, {}},
      {"left 10 reads 10", [] { Gauge(kSelf, 100, 50, 2, 0, 0, 99); },
       [] { return AxSetCBELeftTime(kSelfId, 10), double(AxGetCurrentStateLeftTime(kSelfId)); }, 10, {}, {}},
      {"left 10 after 4.5 s", [] { Gauge(kSelf, 100, 50, 2, 0, 0, 10).UpdateTimer(4.5f); },
       [] { return double(AxGetCurrentStateLeftTime(kSelfId)); }, 5.5, {}, {}},
      {"left 10 after 11 s spent reads 0", [] { Gauge(kSelf, 100, 50, 2, 0, 0, 10).UpdateTimer(11.0f); },
       [] { return double(AxGetCurrentStateLeftTime(kSelfId)); }, 0, {}, {}},
      {"a NaN time spent reads 0",
       [] { Gauge(kSelf, 100, 50, 2, 0, 0, 10).SetStateElapsed(std::numeric_limits<float>::quiet_NaN()); },
       [] { return double(AxGetCurrentStateLeftTime(kSelfId)); }, 0, {}, {}},
      {"left time -1 refused", [] { Gauge(kSelf, 100, 50, 2, 0, 0, 7); },
       [] { return AxSetCBELeftTime(kSelfId, uint32_t(-1)), double(AxGetCBELeftTime(kSelfId)); }, 7, {}, {}},
      {"the left time clears the time spent", [] { Gauge(kSelf, 100, 50, 2, 0, 0, 10).UpdateTimer(4.0f); },
       [] { return AxSetCBELeftTime(kSelfId, 8), double(AxGetCurrentStateLeftTime(kSelfId)); }, 8, {}, {}},
      {"temp state in state 2", [] { Gauge(kSelf, 100, 50, 2, 0, 0).SetStateFlag(7); },
       [] { return double(AxGetCBETempState(AWT_PLAYER)); }, 7, {}, {}},
      {"temp state outside state 2 is 0", [] { Gauge(kSelf, 100, 50, 3, 0, 0); },
       [] { return AxSetTempSoulState(kSelfId, 7), double(AxGetTempSoulState(kSelfId)); }, 0, {}, {}},
      {"the state clears the combo count", [] { Gauge(kSelf, 100, 50, 2, 0, 0).SetComboCount(12); },
       [] { return AxSetCBEState(kSelfId, E_CBE_STATE_FULL), double(AxGetCBEComboNum(kSelfId)); }, 0, {}, {}},
      {"the combo count", [] { Gauge(kSelf, 100, 50, 2, 0, 0).SetComboCount(12); },
       [] { return double(AxGetCBEComboNum(AWT_PLAYER)); }, 12, {}, {}},
      {"the player's combo experience", [] { Gauge(kSelf, 100, 50, 2, 0, 0).SetComboExperience(345); },
       [] { return double(AxGetCBEComboExperiance()); }, 345, {}, {}},
      {"set souls", [] { Gauge(kSelf, 100, 50, 2, 30, 20); },
       [] { return AxSetCBESoulNum(kSelfId, 44), double(AxGetCBESoulNum(AWT_PLAYER)); }, 44, {}, {}},
      {"watch slot -1 finds nothing", [] { Gauge(kSelf, 100, 50, 2, 30, 20); },
       [] { return double(AxGetCBESoulNum(ActorWatchType(-1))); }, 0, {}, {}},
      {"watch slot 6 finds nothing", [] { Gauge(kSelf, 100, 50, 2, 30, 20); },
       [] { return double(AxGetCBEMaxSoul(ActorWatchType(6))); }, 0, {}, {}},
      {"an id without a record", [] { Gauge(kSelf, 100, 50, 2, 30, 20); },
       [] { return double(AxGetCBESoulNum(AxIdType::FromValue(kOther)) + AxGetCurrentStateLeftTime(AxIdType::FromValue(kOther))); },
       0, {}, {}},
  };
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptTestWorld world;
    c.setUp();
    // Whatever setUp sent is dropped here; a clear after the call would lose the message being
    // checked.
    world.net.Clear();
    EXPECT_NEAR(c.call(), c.result, 1e-5);
    const auto sent = world.net.Sent();
    EXPECT_EQ(world.net.SentIds(), c.sent);
    if (!sent.empty()) {
      // The size is asserted first because the next line forms an iterator body.size() bytes into
      // the message, which must not pass its end.
      ASSERT_GE(sent[0].body.size(), c.body.size());
      EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + c.body.size()), c.body);
    }
  }
}

// The change counter: souls only when they differ, the state and the left time always, the
// temporary-soul state never; a setter on a missing record makes none.
TEST(ExportCombo, SettersMoveTheChangeCounterAsTheRecordSays) {
  ScriptTestWorld world;
  AxComboBattleData& gauge = Gauge(kSelf, 100, 50, 2, 30, 20);
  const auto moved = [&](const std::function<void()>& call) {
    const uint32_t before = gauge.GetChangeCount();
    call();
    return gauge.GetChangeCount() - before;
  };
  // 30 is the value already stored, so nothing moves; the state and left-time calls below count
  // even when they repeat the stored value.
  EXPECT_EQ(moved([] { AxSetCBESoulNum(kSelfId, 30); }), 0u);
  EXPECT_EQ(moved([] { AxSetCBESoulNum(kSelfId, 31); }), 1u);
  EXPECT_EQ(moved([] { AxSetCBEState(kSelfId, 2); }), 1u);
  EXPECT_EQ(moved([] { AxSetCBELeftTime(kSelfId, 5); }), 1u);
  EXPECT_EQ(moved([] { AxSetCBELeftTime(kSelfId, 5); }), 1u);
  EXPECT_EQ(moved([] { AxSetTempSoulState(kSelfId, 1); }), 0u);
  const AxIdType other = AxIdType::FromValue(kOther);
  // kOther has no record: all four setters must return without making one, which the lookup at the
  // end shows.
  AxSetCBESoulNum(other, 5);
  AxSetCBEState(other, 4);
  AxSetCBELeftTime(other, 5);
  AxSetTempSoulState(other, 1);
  EXPECT_EQ(FindComboBattleData(kOther), nullptr);
}

// Every getter by watch slot answers what the one by the slot's id answers: the player (slot 0)
// and the mate of head frame 0 (slot 2); the empty frames and the missing target answer 0.
TEST(ExportCombo, WatchSlotsAnswerAsTheirIds) {
  ScriptTestWorld world;
  world.Team(kSelf);
  // The two records differ in every field set here, so a slot that read the wrong character would
  // show.
  Gauge(kSelf, 100, 50, 2, 30, 20, 9, 4).SetComboCount(3);
  Gauge(kMate, 80, 40, 3, 11, 7, 5, 6).SetComboCount(9);
  GetOrCreateComboBattleData(kSelf)->SetStateFlag(1);
  for (int slot = -1; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    const ActorWatchType w = ActorWatchType(slot);
    // Slots -1 and 6 lie outside the frames and are not asked for an id; the default id takes
    // their place as nobody's.
    const AxIdType id = slot >= 0 && slot <= 5 ? AxGetWatchActorId(w) : AxIdType();
    EXPECT_EQ(AxGetCBESoulNum(w), AxGetCBESoulNum(id));
    EXPECT_EQ(AxGetCBETempSoulNum(w), AxGetCBETempSoulNum(id));
    EXPECT_EQ(AxGetCBETotalSoulNum(w), AxGetCBESoulNum(id) + AxGetCBETempSoulNum(id));
    EXPECT_EQ(AxGetCBEComboNum(w), AxGetCBEComboNum(id));
    EXPECT_EQ(AxGetCBEState(w), AxGetCBEState(id));
    EXPECT_EQ(AxGetCBEMaxSoul(w), AxGetCBEMaxSoul(id));
    EXPECT_EQ(AxGetCBETempState(w), AxGetTempSoulState(id));
  }
  // Fixed numbers are needed besides the comparison, which would also pass if both forms answered
  // 0.
  EXPECT_EQ(AxGetCBESoulNum(AWT_TEAM1), 11);
  EXPECT_EQ(AxGetCBEComboTimeout(AWT_TEAM1), 6);
  EXPECT_EQ(AxGetCBETempState(AWT_PLAYER), 1u);
  EXPECT_EQ(AxGetCBEMaxSoul(AWT_TEAM2), 0);
}

// Tables 203 (combo value -> factor) and 178 (level -> 64-bit base): base x factor / 60000.
TEST(ExportCombo, ComboExperienceFromTheTables) {
  ScriptTestWorld world;
  world.Base().SetLevel(12);
  auto rewards = tabletest::StoredTables::Writer<AxCbeComboRewardTable>();
  for (const auto& [combo, factor] : {std::pair{5, 3}, std::pair{9, -2}}) {
    // PutI32 takes row, byte offset and value: the combo key lies at 0 and its factor at 4.
    const size_t r = rewards.AddRecord();
    rewards.PutI32(r, 0, combo);
    rewards.PutI32(r, 4, factor);
  }
  world.tables.Load<AxCbeComboRewardTable>(rewards);
  auto levels = tabletest::StoredTables::Writer<AxActorLevelup>();
  const size_t l = levels.AddRecord();
  // The level is the key at 0; the 64-bit base follows as two 32-bit halves, low one first.
  levels.PutI32(l, 0, 12);
  levels.PutI32(l, 4, 0x00000000);  // low word
  levels.PutI32(l, 8, 0x00000001);  // high word: 4294967296
  world.tables.Load<AxActorLevelup>(levels);
  // 2^32 * 3 / 60000 = 214748.3648
  EXPECT_EQ(AxGetCBEComboExp(5), 214748);
  EXPECT_EQ(AxGetCBEComboExp(6), 0);  // no row
  // A negative factor divides as unsigned: (2^64 - 2^33) / 60000, low 32 bits.
  EXPECT_EQ(AxGetCBEComboExp(9), int32_t(uint32_t((~uint64_t(0) - (uint64_t(1) << 33) + 1) / 60000u)));
  world.Base().SetLevel(13);
  EXPECT_EQ(AxGetCBEComboExp(5), 0);  // no row of the level
  // Back to a level that has a row, so the next 0 can only come from the removed table.
  world.Base().SetLevel(12);
  world.tables.Remove<AxCbeComboRewardTable>();
  EXPECT_EQ(AxGetCBEComboExp(5), 0);
  // Both tables are present again, so the last 0 comes from leaving the world.
  world.tables.Load<AxCbeComboRewardTable>(rewards);
  world.Leave();
  EXPECT_EQ(AxGetCBEComboExp(5), 0);
}

// The state goes to the spell cool-downs of the data sources while they exist.
TEST(ExportCombo, CooldownStateReachesTheDataSources) {
  AxSetCdManager_CbeState(4);  // none: nothing
  // From here the free function finds this object without being given it; it ends with the test.
  ZQGmDSManager sources;
  AxSetCdManager_CbeState(4);
  EXPECT_EQ(sources.GetSpellCD().GetComboState(), 4);
  AxSetCdManager_CbeState(1);
  EXPECT_EQ(sources.GetSpellCD().GetComboState(), 1);
}

// Scripts reach the gauge by slot and by id, and the burst request by name.
TEST(ExportCombo, ScriptsReadTheGaugeAndBurst) {
  ScriptTestWorld world;
  Gauge(kSelf, 100, 50, 2, 30, 20, 10);
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Peek();
  lua_State* L = module->GetLuaState();
  luaopen_GameScript(L);
  // Drops whatever opening the library left, so the result is read from a stack that starts empty.
  lua_settop(L, 0);
  world.net.Clear();
  ASSERT_TRUE(module->DoString(
      "local G = GameScript\n"
      "local me = G.AxGetWatchActorId(G.AWT_PLAYER)\n"
      "result = table.concat({G.AxGetCBESoulNum(G.AWT_PLAYER), G.AxGetCBETempSoulNum(me), G.AxGetCBETotalSoulNum(0),\n"
      "  G.AxGetCBEBrunSoul(me), G.AxGetCBEState(me), G.AxGetCBEMaxSoul(0), tostring(G.AxIsBurstSuol(me)),\n"
      "  G.AxGetCurrentStateLeftTime(me), G.AxGetCBESoulNum(6)}, ',')\n"
      "G.AxRequestBurstSoul()"));
  lua_getglobal(L, "result");
  // Points into Lua's own string, so it is copied into a std::string before the pop; null stands
  // for a result that is no string or number.
  const char* text = lua_tostring(L, -1);
  EXPECT_EQ(std::string(text ? text : "nil"), "30,20,50,50,2,100,false,10,0");
  lua_pop(L, 1);
  // 30 + 20 reaches the threshold of 50 outside state 4, so exactly one request leaves.
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{15851});
}

}  // namespace export_combo_test
