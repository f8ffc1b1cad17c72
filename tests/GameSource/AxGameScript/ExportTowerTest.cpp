// The tower's record and tables and the family scar settings as scripts reach them over the
// script test world: levels outside the record, the health rules, the box item's index, the icon
// text that each call hands the script as its own copy, the enter request and the scar row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportTower.h"
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace export_tower_test {

using namespace scriptworld;
using tabletest::StoredTables;

// Builds a script world around a tower record and drives the exported functions through short Lua
// chunks, comparing the text each one returns. The constructor hands the record to the tower
// system, opens the GameScript module on the script manager's Lua state and names it G; the
// destructor puts an empty record back. Tables start out missing, so a test can check the answers
// without them before it loads rows. The enter request is checked from the bytes the world's net
// caught, the scar settings from Lua and from C++.
struct TowerWorld : ScriptTestWorld {
  TowerWorld() {
    ACTOR_RACE_TOWER_SYNC_INIT tower{};
    tower.last_level = 4;
    const struct {
      int level;
      uint8_t status, hp;
      uint16_t time;
    } levels[] = {{3, 1, 0, 200}, {4, 2, 0, 0}, {5, 1, 70, 150}, {199, 1, 9, 99}};
    for (const auto& l : levels) {
      tower.level_info[l.level].status = l.status;
      tower.level_info[l.level].best_actor_hp = l.hp;
      tower.level_info[l.level].best_time = l.time;
    }
    // Slot 0 gets level 5's values, so a getter that let level 0 through would answer 150 and 70
    // instead of 0.
    tower.level_info[0] = tower.level_info[5];  // never read: level 0 lies outside
    GetTTTSystem()->OnTtt(tower);
    // The result of Peek() is used without a null check, so the script manager is created first.
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the module left on the stack, so the chunks start from an empty one.
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    net.Clear();
  }
  // The tower system outlives the world; without this the levels set above would still be there
  // for the next test.
  ~TowerWorld() { GetTTTSystem()->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{}); }
  void LoadTowerTables() {
    auto layers = StoredTables::Writer<AxTTTRaceLayerInfoTable>();
    // The three tables form a chain that the icon lookup follows: layer 12 has map 5012 and
    // monster 301, whose row names look 6 with the head "guard"; layer 13 has map 5013, monster
    // 302, look 7 and "golem". The second argument of each Put call is the field's byte offset in
    // the row, so it has to follow the table's layout.
    for (int32_t layer : {12, 13}) {
      const size_t r = layers.AddRecord();
      layers.PutI32(r, 0, layer), layers.PutI32(r, 12, 5000 + layer), layers.PutI32(r, 28, layer == 12 ? 301 : 302);
    }
    tables.Load<AxTTTRaceLayerInfoTable>(layers);
    auto monsters = StoredTables::Writer<GeMonsterTypeData>();
    for (int32_t id : {301, 302}) {
      const size_t m = monsters.AddRecord();
      monsters.PutI32(m, 0, id), monsters.PutI32(m, 12, id - 295);
    }
    tables.Load<GeMonsterTypeData>(monsters);
    auto looks = StoredTables::Writer<AxNPCAppearConTable>();
    for (const auto& [id, head] : {std::pair{6, "guard"}, std::pair{7, "golem"}}) {
      const size_t l = looks.AddRecord();
      looks.PutI32(l, 0, id), looks.PutText(l, 16, head);
    }
    tables.Load<AxNPCAppearConTable>(looks);
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  lua_State* L = nullptr;
};

// A level of status 1 answers its stored health, even 0 as on level 3, while level 4 with status 2
// answers 100 although 0 is stored. The results are joined into one text: level 3 gives time 200,
// health 0 and true, hence "200 0true".
TEST(ExportTower, TheRecordsLevelsAndTheirHealthRules) {
  TowerWorld world;
  const struct {
    const char* code;
    const char* result;  // best time, health, history
  } cases[] = {
      {"return G.AxGetTTTLevelBestTime(0) .. G.AxGetTTTLevelActorHp(0) .. tostring(G.AxGetTTTIsHistoryChallengeLevel(0))",
       "ok:00false"},
      {"return G.AxGetTTTLevelBestTime(200) .. G.AxGetTTTLevelActorHp(200) .. "
       "tostring(G.AxGetTTTIsHistoryChallengeLevel(200))",
       "ok:00false"},
      {"return G.AxGetTTTLevelBestTime(-1) .. G.AxGetTTTLevelActorHp(-1)", "ok:00"},
      {"return G.AxGetTTTLevelBestTime(3) .. ' ' .. G.AxGetTTTLevelActorHp(3) .. tostring(G.AxGetTTTIsHistoryChallengeLevel(3))",
       "ok:200 0true"},  // passed with no health left
      {"return G.AxGetTTTLevelActorHp(4) .. tostring(G.AxGetTTTIsHistoryChallengeLevel(4))", "ok:100false"},  // reached
      {"return G.AxGetTTTLevelActorHp(5) .. ' ' .. G.AxGetTTTLevelActorHp(199)", "ok:70 9"},
      {"return G.AxGetTTTSuccessChallengeLevel()", "ok:3"},  // the last level only reached
  };
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;
}

TEST(ExportTower, TablesBoxItemsTheIconCopyAndTheEnterRequest) {
  TowerWorld world;
  // Has to run before the tables are loaded. Without them a map lookup answers -1, but once they
  // are there an unknown map such as 1 answers 0; an unknown layer stays at -1.
  EXPECT_EQ(world.Eval("return G.AxGetTTTLayerByMapId(5012) .. G.AxGetTTTMapIdByLayer(12)"), "ok:-1-1") << "no table";
  world.LoadTowerTables();
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"return G.AxGetTTTLayerByMapId(5013) .. ' ' .. G.AxGetTTTLayerByMapId(1) .. ' ' .. G.AxGetTTTMapIdByLayer(12)",
       "ok:13 0 5012"},
      {"return G.AxGetTTTMapIdByLayer(14)", "ok:-1"},
      {"return G.AxGetTTTLevelBoxItem(12, 12) .. G.AxGetTTTLevelBoxItem(12, -1) .. G.AxGetTTTLevelBoxItem(0, 0)", "ok:000"},
      // The icon's one buffer holds the second result; the first text the script keeps stays.
      {"local a = G.AxGetTTTRaceMonsterIcon(12) local b = G.AxGetTTTRaceMonsterIcon(13) "
       "local c = G.AxGetTTTRaceMonsterIcon(99) return a .. '|' .. b .. '|' .. c",
       "ok:npc_head\\guard.tga|npc_head\\golem.tga|"},
      {"return G.AxGetTTTRaceFightPoint(200) .. G.AxGetTTTEnterLevel(200) .. G.AxGetTTTIconImage(200) .. "
       "tostring(G.AxGetTTTRaceLevelCanSelect(200)) .. tostring(G.AxGetTTTLevelIntro(200))",
       "ok:00falsenil"},
      {"return tostring(G.AxGetTTTRaceLevelCanSelect(12))", "ok:true"},
  };
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;

  for (const bool goods : {true, false}) {
    // Drops the previous round's message, so the count of one below belongs to this call.
    world.net.Clear();
    EXPECT_EQ(world.Eval(goods ? "G.AxSendTTTEnterReq(12, true)" : "G.AxSendTTTEnterReq(12, false)"), "ok:nil");
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, SCENE_MSGID_TTT);
    // Stops the test before the reads below could run past the end of a short body.
    ASSERT_GE(sent[0].body.size(), 28u);
    const uint8_t* b = sent[0].body.data();
    EXPECT_EQ(GetLeU32(b, 0), 2u);  // the race request
    EXPECT_EQ(GetLeU32(b, 4), 1u);
    EXPECT_EQ(GetLeU32(b, 8), 12u);
    EXPECT_EQ(GetLeU32(b, 20), goods ? 1u : 0u);  // with goods, or a normal start
  }
}

TEST(ExportTower, TheScarSettingsComeFromTheTablesOneRow) {
  TowerWorld world;
  // With no table loaded the script still gets a usable object, with both intervals 0.
  EXPECT_EQ(world.Eval("local s = G.ZQScarSystem_GetScarBasicInfo() "
                       "return s.iActor_scar_interval .. ' ' .. s.iFamily_scar_interval"),
            "ok:0 0");
  auto scars = StoredTables::Writer<AxFamilyScarTable>();
  const size_t r = scars.AddRecord();
  scars.PutI32(r, 0, 30), scars.PutI32(r, 4, 45);
  world.tables.Load<AxFamilyScarTable>(scars);
  // Writing 1 into s must not reach the next call's result: t still reads 30 and 45 from the row,
  // so each call hands out its own object.
  EXPECT_EQ(world.Eval("local s = G.ZQScarSystem_GetScarBasicInfo() s.iActor_scar_interval = 1 "
                       "local t = G.ZQScarSystem_GetScarBasicInfo() "
                       "return s.iActor_scar_interval .. ' ' .. t.iActor_scar_interval .. ' ' .. t.iFamily_scar_interval"),
            "ok:1 30 45");
  // An object the script constructs itself starts at zero, even with the table loaded.
  EXPECT_EQ(world.Eval("local s = G.FAMILY_SCAR_BASIC_INFO() return s.iActor_scar_interval .. s.iFamily_scar_interval"),
            "ok:00");
  const FAMILY_SCAR_BASIC_INFO info = ZQScarSystem::GetScarBasicInfo();
  EXPECT_EQ(info.iFamily_scar_interval, 45);
}

}  // namespace export_tower_test
