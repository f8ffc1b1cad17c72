// The quest functions as scripts call them: the number of traced quests, none before any trace.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"

namespace {

// Loads two quest records, feeds accept answers through On_QMI_RSP_ACCEPT and reads the traced
// count back through Lua, so the number checked is what the handler left behind rather than one
// the test set.
struct TraceWorld : MainWorldState {
  TraceWorld() { m_quests = new ZQQuestGlobalManager(); }
};

void Accept(int32_t questId) {
  std::vector<uint8_t> b(3354);
  b[4] = 1;
  // Offset 5 is not aligned for a four-byte integer, so the id is copied in bytewise.
  std::memcpy(b.data() + 5, &questId, 4);
  On_QMI_RSP_ACCEPT(b.data(), int(b.size()));
}

TEST(GameScriptQuest, TheTraceCountsTheTracedQuests) {
  tabletest::StoredTables tables;
  auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
  for (int32_t id : {11, 12}) quests.PutI32(quests.AddRecord(), 0, id);
  tables.Load<AxQuestTable>(quests);
  GetOrCreateBaseInfoData(GetMainPlayerId())->SetLevel(20);
  TraceWorld world;

  LuaEvalState s;
  luaopen_GameScript(s.L());
  EXPECT_EQ(s.Eval("return GameScript.AxGetTraceOnQuest()"), "ok:0");
  Accept(11);
  Accept(12);
  EXPECT_EQ(s.Eval("return GameScript.AxGetTraceOnQuest()"), "ok:2");
  // Collects what the scripts left while the world and the tables still exist.
  s.FullGc();
}

}  // namespace
