// The table field getters with their missing answers, the route the map panels get for a path,
// and the environment classes as scripts reach them (inert handles, presets, value records).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportConfig.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeSceneParts.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"

namespace {

using tabletest::StoredTables;

// Turns a null pointer into visible text, so that a getter answering null can be told from one
// answering an empty string. It also keeps null out of the std::string constructor, which must not
// receive it.
std::string Field(const char* text) { return text ? text : "(null)"; }
// Points are compared as text, so a failed check prints both coordinates.
std::string At(const GePoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Each block writes a small table by byte offset, loads it and reads it back through the getters.
// The values are chosen so that reading a wrong row or a wrong offset gives a different answer.
TEST(ExportConfig, GettersReadTheirFieldsAndAnswerMissingRows) {
  StoredTables tables;
  // These four checks must come before the first load, since they pin the answers without a table:
  // null for the map directory, an empty string for the mount name, 0 for the limit and an empty
  // id list.
  EXPECT_EQ(Field(AxGetMapDir(1001)), "(null)") << "no table";
  EXPECT_EQ(Field(AxGetMountName(3)), "");
  EXPECT_EQ(AxGetBagMoneyLimit(1).ToValue(), 0u);
  EXPECT_TRUE(AxGetAllMapIds().empty());

  auto maps = StoredTables::Writer<AxMapInfoTable>();
  for (int id : {1001, 1002}) {
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, id);
    maps.PutU8(r, 5, id == 1001 ? 2 : 0xFF);  // -1 on the second map
    maps.PutI32(r, 8, 10), maps.PutI32(r, 12, 60);
    // The id is part of the text, so a lookup that lands on the other row shows up in the
    // directory name.
    maps.PutText(r, 16, "world" + std::to_string(id));
    maps.PutText(r, 36, "mini.tga");
    // The two flags are set the opposite way round on the two maps. Map 1001 has the first and not
    // the second, so a getter that reads its neighbour's offset fails.
    maps.PutI32(r, 40, id == 1001), maps.PutI32(r, 44, id == 1002);
    maps.PutI32(r, 68, 13312);
  }
  tables.Load<AxMapInfoTable>(maps);
  EXPECT_EQ(Field(AxGetMapDir(1001)), "world1001");
  EXPECT_EQ(Field(AxGetMapMinmap_resource_name(1002)), "mini.tga");
  EXPECT_EQ(AxGetMapSize(1001), 13312);
  EXPECT_EQ(AxGetMapMinEnterLevel(1001), 10);
  EXPECT_EQ(AxGetMapMaxEnterLevel(1001), 60);
  EXPECT_TRUE(AxGetMapRotate(1001));
  EXPECT_FALSE(AxGetMapRollover(1001));
  EXPECT_TRUE(AxGetMapCanShowIndex(1001));
  EXPECT_FALSE(AxGetMapCanShowIndex(1002)) << "a negative byte";
  EXPECT_EQ(AxGetAllMapIds(), (std::vector<int>{1001, 1002}));
  // With the table loaded but the row absent, the answer is still null, the same as without a
  // table.
  EXPECT_EQ(Field(AxGetMapDir(7)), "(null)");

  auto levels = StoredTables::Writer<AxFamilyLevelupInfoTable>();
  const size_t l = levels.AddRecord();
  levels.PutI32(l, 0, 2);
  // Each of the twelve fields holds its own offset, so a getter's answer names the place it read
  // from: 16 means the field at offset 16.
  for (int at = 4; at <= 48; at += 4) levels.PutI32(l, at, at);
  levels.PutText(l, 52, "up");
  tables.Load<AxFamilyLevelupInfoTable>(levels);
  EXPECT_EQ(Field(AxGetFamilyLevelUpText(2)), "up");
  // Condition c starts at 4 + 12 * (c - 1), with its type first and two parameters after it.
  // Condition 4 with parameter 2 is therefore 4 + 36 + 8 = 48. Parameters outside 1 and 2 must
  // give 0: without that check, condition 3 with parameter 3 would land on 40, which is the type
  // of condition 4.
  struct Case {
    uint32_t condition;
    int32_t parameter;  // 0: the condition's type
    int32_t want;
  } cases[] = {{1, 0, 4}, {2, 0, 16}, {4, 0, 40}, {1, 1, 8}, {1, 2, 12}, {4, 2, 48},
               {0, 0, 0}, {5, 0, 0},  {3, 3, 0},  {3, -1, 0}};
  for (const Case& c : cases) {
    // Parameter 0 picks the other getter here, so it is never passed to AxGetFamilyLevelUpParam.
    const int32_t got = c.parameter == 0 ? AxGetFamilyLevelUpCondition(2, c.condition)
                                         : AxGetFamilyLevelUpParam(2, c.condition, c.parameter);
    EXPECT_EQ(got, c.want) << c.condition << "/" << c.parameter;
  }

  auto limits = StoredTables::Writer<AxMoneyLimitedNumTable>();
  // The row with second key 3 is written first on purpose. A lookup that took the first row with
  // key 1 would answer 4000000000000 instead of 1000000000000.
  for (int sub : {3, 0}) {
    const size_t r = limits.AddRecord();
    limits.PutI32(r, 0, 1), limits.PutI32(r, 4, sub);
    // Six 64-bit amounts lie side by side from offset 8, and the last digit gives the column. They
    // are too large for 32 bits, so a getter that cut them short would fail.
    for (int i = 0; i < 6; ++i) limits.PutI64(r, 8 + 8 * i, (sub + 1) * 1000000000000ll + i);
  }
  tables.Load<AxMoneyLimitedNumTable>(limits);
  EXPECT_EQ(AxGetBagMoneyLimit(1).ToValue(), 1000000000000u) << "the row with a second key 0";
  // The final 5 shows that this limit comes from the sixth column, at offset 48.
  EXPECT_EQ(AxGetPitchMoneyLimit(1).ToValue(), 1000000000005u);
  // No row has the key 2, and a missing row reads as 0.
  EXPECT_EQ(AxGetMailMoneyLimit(2).ToValue(), 0u);

  auto mounts = StoredTables::Writer<AxMountKindTable>();
  const size_t m = mounts.AddRecord();
  mounts.PutI32(m, 0, 3), mounts.PutText(m, 8, "horse");
  tables.Load<AxMountKindTable>(mounts);
  EXPECT_EQ(Field(AxGetMountName(3)), "horse");
  // A missing mount gives an empty string, where a missing map gives null; callers see two
  // different answers.
  EXPECT_EQ(Field(AxGetMountName(4)), "");
  EXPECT_EQ(AxGetMonsterHeadIcon(900), "") << "no monster, no head picture";
}

// The route joins two lists: the waypoints in the order they were added, then the cells from the
// back of their list to the front, without those already consumed.
TEST(ExportConfig, RouteIsTheWaypointsThenTheCellsStillToWalk) {
  CNaviPath path;
  path.AppendPoint(10, 20);
  path.AppendPoint(30, 40);
  for (int i = 0; i < 3; ++i) {
    // The path's list owns its cells, so each one is moved in.
    auto node = std::make_unique<_asNode>();
    // The cells are (1, 2), (2, 4) and (3, 6). No two share a coordinate, so a wrong order or a
    // wrong cell is visible.
    node->x = i + 1, node->y = 2 * (i + 1);
    path.PortalPoints().push_back(std::move(node));
  }
  // Cells are consumed from the back of the list: with one gone, (3, 6) is left out and two of the
  // three remain.
  path.SetConsumedPortals(1);
  const std::vector<GePoint> route = AxMapRoutePoints(path);
  // Asserted, because the lines below index up to element 3.
  ASSERT_EQ(route.size(), 4u);
  EXPECT_EQ(At(route[0]), At(GePoint{10, 20}));
  EXPECT_EQ(At(route[1]), At(GePoint{30, 40}));
  // With n = 3 cells and d = 1 consumed, the first index is 3 - 1 - 1 = 1, the cell (2, 4). Cells
  // are scaled by 104 to the waypoints' units, which gives (208, 416).
  EXPECT_EQ(At(route[2]), At(GePoint{2 * 104.0f, 4 * 104.0f})) << "cell n - d - 1 first";
  EXPECT_EQ(At(route[3]), At(GePoint{104.0f, 208.0f}));
  // When the consumed count equals the number of cells, the waypoints alone are left.
  path.SetConsumedPortals(3);
  EXPECT_EQ(AxMapRoutePoints(path).size(), 2u) << "every cell walked";
}

// Gives each test a fresh Lua state with the module loaded and no current map environment.
class GameScriptEnvironment : public ::testing::Test {
protected:
  void SetUp() override {
    // The environment is shared beyond one test. Clearing it here is what makes the proxies below
    // find nothing to read or write.
    SetCurrentMapEnvironment(nullptr);
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // G is a global of the state, so later snippets can use it. The assertion ends the set-up here
    // if the module did not load, as every snippet would then fail.
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  // Collects what the snippets left behind while the state is still open, before the fixture's
  // members are destroyed.
  void TearDown() override { s.FullGc(); }
  LuaEvalState s;
};

// Without a scene a proxy takes a set call and drops it, so the matching getter still answers 0.
// The config classes hold values of their own instead: a new weather config has scale 1 where the
// proxy answers 0. Setting a nil texture name leaves the earlier name in place.
TEST_F(GameScriptEnvironment, HandlesWithoutASceneAreInertAndRecordsHoldTheirFields) {
  const struct {
    const char* code;
    const char* want;
  } cases[] = {
      {"local f = G.AxFogProxy(); f:SetFogStart(5); return f:GetFogStart()", "ok:0"},
      {"local c = G.AxFogProxy():GetFogColor(); return c.r + c.g + c.b + c.a", "ok:0"},
      {"local s = G.AxSunlightProxy(); s:SetSunlightDir(G.GePoint3(0, 0, 0)); return s:GetSunlightDir().z", "ok:0"},
      {"local w = G.AxWeatherProxy(); w:SetWeatherScale(2); return w:GetWeatherScale()", "ok:0"},
      {"return G.AxWeatherProxy():GetEffectFile()", "ok:"},
      {"local b = G.AxPostProcessProxy():GetBump(); return tostring(b.FullScreenBumpOn) .. '|' .. "
       "b:GetTextureFileName() .. '|' .. b.SpeedX .. '|' .. b.SpeedY",
       "ok:false||0|0"},
      {"local h = G.AxPostProcessProxy():GetHDR(); return h.BlurPercent + h.ExpCoef", "ok:0"},
      {"local b = G.AxFullScreenBumpParams(); b:SetTextureFileName('a.dds'); b:SetTextureFileName(nil); "
       "return b:GetTextureFileName()",
       "ok:a.dds"},
      {"local t = G.TimeReporter(); t:Start(); return t:Stop() >= 0", "ok:true"},
      {"return G.TimeReporter(1)", "err:Error in TimeReporter::TimeReporter expected 0..0 args, got 1"},
      {"return G.AxWeatherConfig():GetWeatherScale()", "ok:1"},
      {"return G.AxFogConfig():Load('env.dat')", "ok:false"},
      {"return G.AxEnvBaseConfig(1):Load('env.dat')", "ok:false"},
      {"return G.AxGetMountName(99)", "ok:"},
      {"return G.AxGetMapDir(99)", "ok:nil"},
      {"return G.AxGetBagMoneyLimit(99) ~= nil", "ok:true"},
      {"return G.AxGetFamilyBuildingCopper(1, 1)", "ok:0"},
      {"G.AxMapDrawRoute(G.GePoint(0, 0), G.GePoint(1, 1), 'dot'); G.AxMapClearRoute(); return 1", "ok:1"},
  };
  // The snippets keep their values in locals, so a row does not see the objects of the one before
  // it.
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.want) << c.code;
}

// Records handed out by value are copies: changing one changes neither the preset, nor the live
// settings until it is set back. Without live objects the ranges are (0, 0); the xinfa costs are
// 64-bit ids, 0 for a discipline without a next level.
TEST_F(GameScriptEnvironment, RecordsByValueAreCopiesOfWhatTheyRead) {
  // The rows change a returned record and then read from its owner again, which must still give
  // the old value. Calls such as x.GetExpCost(5) use a dot instead of a colon, so that 5 takes the
  // place of the object and the check of argument 1 is reached. Some fields accept negative
  // numbers and others refuse them, and both kinds are listed.
  const struct {
    const char* code;
    const char* want;
  } cases[] = {
      {"local w = G.AxWeatherProxy(); local out = {}\n"
       "for _, n in ipairs({'GetRotateScaleRange', 'GetLeftRightScaleRange', 'GetForwardBackScaleRange',\n"
       "  'GetUpDownScaleRange'}) do local p = w[n](w); out[#out + 1] = p.x .. ',' .. p.y end\n"
       "return table.concat(out, ' ')",
       "ok:0,0 0,0 0,0 0,0"},
      {"local w = G.AxWeatherConfig(); local r = w:GetUpDownScaleRange(); r.x = 9; return w:GetUpDownScaleRange().x", "ok:0"},
      {"local f = G.AxFogConfig(); local c = f:GetFogColor(); c.r = 9; c.a = 1; local d = f:GetFogColor()\n"
       "return d.r .. ',' .. d.a",
       "ok:0,0"},
      {"local s = G.AxSunlightConfig(); local d = s:GetSunlightDir(); d.z = 9; return s:GetSunlightDir().z", "ok:0"},
      {"local s = G.AxSunlightConfig(); local c = s:GetSunlightAmbient(); c.g = 9; return s:GetSunlightAmbient().g", "ok:0"},
      {"local s = G.AxSunlightProxy(); local c = s:GetSunlightDiffuse(); return c.r + c.g + c.b + c.a", "ok:0"},
      {"local x = G.AxXinfaMetaData(424242); local out = {}\n"
       "for _, n in ipairs({'GetExpCost', 'GetMoneyCost', 'GetFamilyContributionCost', 'GetFamilyMoneyCost',\n"
       "  'GetSealExpCost', 'GetGoldMoneyCost'}) do out[#out + 1] = x[n](x):ToString() end\n"
       "return table.concat(out, ',')",
       "ok:0,0,0,0,0,0"},
      {"local x = G.AxXinfaMetaData(424242); local a, b = x:GetExpCost(), x:GetExpCost(); a:Plus(1)\n"
       "return a:ToString() .. ',' .. b:ToString()",
       "ok:1,0"},
      {"local x = G.AxXinfaMetaData(1); return x.GetExpCost(5)",
       "err:Error in GetExpCost (arg 1), expected 'AxXinfaMetaData const *' got 'number'"},
      {"local w = G.AxWeatherProxy(); return w.GetRotateScaleRange(5)",
       "err:Error in GetRotateScaleRange (arg 1), expected 'AxWeatherProxy *' got 'number'"},
      {"local p = G.AxPostProcessProxy(); return p.GetBump(5)",
       "err:Error in GetBump (arg 1), expected 'AxPostProcessProxy *' got 'number'"},
      {"local s = G.AxSunlightConfig(); return s.GetSunlightDiffuse(5)",
       "err:Error in GetSunlightDiffuse (arg 1), expected 'AxSunlightConfig *' got 'number'"},
      {"local p = G.AxPortalPos(); return p.m_uiMapId .. ',' .. p.x .. ',' .. p.y .. ',[' .. p:GetName() .. ']'",
       "ok:0,0,0,[]"},
      {"return G.AxPortalPos(1)", "err:Error in AxPortalPos::AxPortalPos expected 0..0 args, got 1"},
      {"local p = G.AxPortalPos(); p.m_kName = 'ferry'; local n = p.m_kName; n = n .. 'x'\n"
       "return p.m_kName .. ',' .. p:GetName()",
       "ok:ferry,ferry"},
      {"local p = G.AxPortalPos(); p.m_kName = nil",
       "err:Error in m_kName (arg 2), expected 'std::string const &' got 'nil'"},
      {"local i = G.AxPortalInfo(); i.m_dwPos_num = -1; i.m_iCost_type = -2; return i.m_dwPos_num .. ',' .. i.m_iCost_type",
       "ok:-1,-2"},
      {"G.AxPortalInfo().m_dwDone_repair_times = -1", "err:number must not be negative"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.want) << c.code;

  // The live full-screen bump: its copy changes nothing until "SetBump" takes it.
  const float speedU = GeBumpEffectHelper::scrollSpeedU, speedV = GeBumpEffectHelper::scrollSpeedV;
  // The live settings are static, so the test writes them directly, without a scene. The two
  // speeds were saved just above for that reason.
  GeBumpEffectHelper::fullScreenActive = true;
  GeBumpEffectHelper::fullScreenName = "ripple.dds";
  GeBumpEffectHelper::scrollSpeedU = 0.25f;
  GeBumpEffectHelper::scrollSpeedV = 0.5f;
  // P and B are globals on purpose, because the next snippet uses them again. The second GetBump
  // must show the live values and not the edits made to B. The speeds 0.25 and 0.5 are exact in
  // binary, so their text is exact too.
  EXPECT_EQ(s.Eval("P = G.AxPostProcessProxy(); B = P:GetBump(); B.SpeedX = 3; B.FullScreenBumpOn = false\n"
                   "local now = P:GetBump()\n"
                   "return tostring(now.FullScreenBumpOn) .. ',' .. now.SpeedX .. ',' .. now.SpeedY .. ',' .. "
                   "now:GetTextureFileName()"),
            "ok:true,0.25,0.5,ripple.dds");
  // Checks the static itself as well, so the test does not rest on the getter alone.
  EXPECT_FLOAT_EQ(GeBumpEffectHelper::scrollSpeedU, 0.25f);
  // SetBump is the step that carries the edited copy over: the flag turned off in B now reaches
  // the live setting.
  EXPECT_EQ(s.Eval("P:SetBump(B); return tostring(P:GetBump().FullScreenBumpOn)"), "ok:false");
  EXPECT_FALSE(GeBumpEffectHelper::fullScreenActive);
  // The speeds are put back after the stop, so the saved values are the ones that remain for later
  // tests.
  GeBumpEffectHelper::StopFullScreenBump();
  GeBumpEffectHelper::scrollSpeedU = speedU;
  GeBumpEffectHelper::scrollSpeedV = speedV;
}

// These checks look for parts of each message instead of the whole text, so they pin the kind of
// error and, in two cases, the function it names.
TEST_F(GameScriptEnvironment, WrongArgumentsRaiseTheBindingErrors) {
  const std::string negative = s.Eval("return G.AxEnvBaseConfig(-1)");
  EXPECT_NE(negative.find("number must not be negative"), std::string::npos) << negative;
  const std::string count = s.Eval("return G.AxFogProxy():SetFogStart()");
  // rfind with position 0 tests whether the text starts with "err:".
  EXPECT_EQ(count.rfind("err:", 0), 0u) << count;
  EXPECT_NE(count.find("SetFogStart"), std::string::npos) << count;
  // The dot call passes a point where the proxy is expected, so the refusal concerns the object
  // itself. The message names the function together with its class.
  const std::string self = s.Eval("return G.AxFogProxy().GetFogStart(G.GePoint(1, 2))");
  EXPECT_NE(self.find("AxFogProxy_GetFogStart"), std::string::npos) << self;
  const std::string type = s.Eval("return G.AxSunlightProxy():SetSunlightDir(5)");
  EXPECT_EQ(type.rfind("err:", 0), 0u) << type;
}

}  // namespace
