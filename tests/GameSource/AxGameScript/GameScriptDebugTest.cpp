// The debug, graphics, game-state and download commands of "GameScript" as the scripts call them:
// video mode's chat lines and camera steps, scene switches and radii, view requests, the server
// clock, downloads, notifications, the console helpers and the two dispatchers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/TerrainRenderSettings.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordedConsole.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

class GameScriptDebugTest : public ::testing::Test {
protected:
  // The Lua state comes from the script module, not from this fixture, so the module must exist
  // before L() is first used. What a test could find changed in the process, such as video mode
  // and zoom speed, is set to a known value here and again in TearDown.
  void SetUp() override {
    AxScriptsManager::Instance();
    // FireEvent is defined before any script runs, so that notifications sent to the scripts can
    // be read back through scripts.Events.
    scripts.Recorder().Define("FireEvent");
    luaopen_GameScript(L());
    // The open function is called directly from C++ and not through lua_call, so nothing else
    // would take its results off the stack.
    lua_settop(L(), 0);
    SetDataStorage(&store);
    SetTestMainPlayerId(0x0102030405060708ull);
    // Drops whatever was sent during set-up, so that tests expecting no messages count only their
    // own.
    net.Clear();
    SetVideoMode(false);
    SetCameraZoomSpeed(1.0f);
  }
  void TearDown() override {
    SetVideoMode(false);
    SetCameraZoomSpeed(1.0f);
    // Releases the download state while the manager it was started under still exists.
    AxNdlsRelease();
    GeFileMgrNdls::DestroyInstance();
    AxClearBinGMPair();
    AxClearRBin2ReloadSet();
    SetCurProcedureIndex(-1);
    AxScriptsManager::SetConsolePanelLookup(nullptr);
    AxScriptsManager::Instance().SetConsoleEnable(false);
    // The storage is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture is destroyed.
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
  }
  // Looked up on each call and not kept. It needs a living script module, since the result of Peek
  // is used without a check.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // "ok:<first result>" or "err:<message>".
  std::string Eval(const std::string& code) {
    lua_State* s = L();
    // The height is remembered because the stack is shared by all calls in a test; each path below
    // leaves a different number of values on it.
    const int top = lua_gettop(s);
    std::string out;
    // A chunk that fails to load and one that fails to run both leave their message on top, so one
    // branch serves both. The "=" makes Lua use "snippet" as it stands in messages. One result is
    // asked for, so a chunk that returns nothing yields nil and "ok:nil".
    if (luaL_loadbuffer(s, code.data(), code.size(), "=snippet") != 0 || lua_pcall(s, 0, 1, 0) != 0) {
      const char* e = lua_tostring(s, -1);
      // An error value that is neither a string nor a number has no text, and lua_tostring gives
      // null for it.
      out = std::string("err:") + (e ? e : "?");
    } else {
      // The conversion goes through Lua's own tostring because lua_tostring gives null for nil and
      // booleans, and a std::string cannot be built from null.
      lua_getglobal(s, "tostring");
      lua_pushvalue(s, -2);
      lua_call(s, 1, 1);
      out = std::string("ok:") + lua_tostring(s, -1);
    }
    // Only now may the stack be cut: the text from lua_tostring belongs to Lua and is valid only
    // while its value is reachable, and it has been copied into out by this point.
    lua_settop(s, top);
    return out;
  }
  // The chat lines sent, with their channels.
  std::vector<std::pair<std::string, int>> ChatLines() {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& m : net.Sent()) {
      // Other messages and bodies shorter than the record are skipped, so the copy below never
      // reads past the end of the body.
      if (m.id != CHAT_REQ_MSGID || m.body.size() < sizeof(CHAT_REQ)) continue;
      CHAT_REQ r;
      // Copied into a local record because the bytes of a message body need not be aligned for
      // CHAT_REQ.
      std::memcpy(&r, m.body.data(), sizeof r);
      out.emplace_back(std::string(r.content), int(r.type));
    }
    return out;
  }
  RecordingScriptModule scripts;
  RecordingNetSystem net;
  GeDataStorage store;
};

TEST_F(GameScriptDebugTest, VideoModeSendsSpeedLinesAndStepsTheCamera) {
  // Without a working recorder an empty list of messages would prove nothing.
  ASSERT_TRUE(net.ok());
  ASSERT_EQ(Eval("GameScript.PlayerSpeedUp() GameScript.PlayerSpeedDown() GameScript.CameraSpeedUp()"), "ok:nil");
  EXPECT_TRUE(net.Sent().empty()) << "outside video mode nothing is sent";
  EXPECT_FLOAT_EQ(GetCameraZoomSpeed(), 1.0f);

  ASSERT_EQ(Eval("GameScript.SetVideoMode(true) GameScript.PlayerSpeedUp() GameScript.PlayerSpeedDown()"), "ok:nil");
  EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::string, int>>{{"/gm addspeed 100", 9}, {"/gm addspeed -100", 9}}));

  ASSERT_EQ(Eval("GameScript.CameraSpeedUp()"), "ok:nil");
  EXPECT_NEAR(GetCameraZoomSpeed(), 1.1f, 1e-5f);
  // At a tenth a step, ten steps bring 1.1 down to 0.1. The other twenty would lead below zero if
  // there were no lower limit. The comparison has a tolerance because repeated float steps drift.
  ASSERT_EQ(Eval("for i = 1, 30 do GameScript.CameraSpeedDown() end"), "ok:nil");
  EXPECT_NEAR(GetCameraZoomSpeed(), 0.1f, 1e-5f) << "never below 0.1";
}

TEST_F(GameScriptDebugTest, SceneSwitchesAndRadii) {
  // The switches toggle, so the test compares with the values it finds and does not assume a
  // default.
  const bool sky = IsSkyEnabled();
  const bool fade = GetDisplaySettings().scene.alphaFade;
  ASSERT_EQ(Eval("GameScript.OnSky()"), "ok:nil");
  EXPECT_NE(IsSkyEnabled(), sky);
  ASSERT_EQ(Eval("GameScript.OnSky() GameScript.OnAlphaFade() GameScript.OnAlphaFade()"), "ok:nil");
  EXPECT_EQ(IsSkyEnabled(), sky) << "twice restores";
  EXPECT_EQ(GetDisplaySettings().scene.alphaFade, fade);

  TerrainRenderSettings& t = GetTerrainRenderSettings();
  // t refers to the live settings, so a copy is needed to put them back after the check.
  const TerrainRenderSettings saved = t;
  ASSERT_EQ(Eval("GameScript.SetNearVisibleCount(4) GameScript.SetNormalVisibleCount(5) "
                 "GameScript.SetFarVisibleCount(6) GameScript.SetLodChunkCount(7)"),
            "ok:nil");
  // Near, normal and far fill entries 0 to 2, and the chunk count fills both 4 and 5. Entry 3 is
  // touched by none of the four calls and must still have its saved value.
  EXPECT_EQ((std::vector<int>(t.visibleCounts, t.visibleCounts + 6)), (std::vector<int>{4, 5, 6, saved.visibleCounts[3], 7, 7}));
  t = saved;

  GeDistanceLOD* lod = GeDistanceLOD::Instance();
  // The second call has one usable number, 5, yet neither distance may change: the pair is taken
  // whole or not at all.
  ASSERT_EQ(Eval("GameScript.SetPLODRange(10, 90) GameScript.SetPLODRange(0/0, 5) GameScript.SetPLODActive(false)"), "ok:nil");
  EXPECT_EQ(lod->m_nearDistance, 10.0f);
  EXPECT_EQ(lod->m_farDistance, 90.0f) << "NaN leaves the pair";
  EXPECT_EQ(lod->m_enabled, 0);
  // Removes the instance with its changed range and its switched-off state, so later tests do not
  // meet them.
  GeDistanceLOD::DestroyInstance();

  EXPECT_EQ(Eval("GameScript.SetMaxPointLight(6) return 1"), "ok:1");
  EXPECT_EQ(GetMaxPointLight(), 6);
  SetMaxPointLight(4);
  EXPECT_EQ(Eval("GameScript.SetTitleVisible(false)"), "ok:nil");
  EXPECT_FALSE(IsTitleVisible());
  SetTitleVisible(true);
}

TEST_F(GameScriptDebugTest, ArgumentsAreCheckedBeforeAnyEffect) {
  struct Case {
    const char* code;
    const char* expected;
  };
  // The first part lists refusals: a negative for an unsigned parameter, a wrong number of
  // arguments, a wrong type, and overloads that no form fits. MemTrack(1, 2) has the right count
  // and so fails on the type, because a number is not taken as a bool. The accepted forms include
  // odd values, such as a zero or negative rate and NaN distances, which must pass without an
  // error.
  const Case cases[] = {
      {"GameScript.SetUpdateIntervalCfg(-1, 0, 0.5)", "err:number must not be negative"},
      {"GameScript.SetMipmapSkipLevel(-1)", "err:number must not be negative"},
      {"GameScript.AxSetRoleOfflineExp(-1)", "err:number must not be negative"},
      {"GameScript.SetFPS()", "err:Error in SetFPS expected 1..1 args, got 0"},
      {"GameScript.ShowMessageBox(5, 6)", "err:Error in ShowMessageBox expected 1..1 args, got 2"},
      {"GameScript.MemTrack(1, 2)", "err:Error in MemTrack (arg 1), expected 'bool' got 'number'"},
      {"GameScript.SetGTS('x')",
       "err:Wrong arguments for overloaded function 'SetGTS'\n  Possible C/C++ prototypes are:\n"
       "    SetGTS(bool)\n    SetGTS()\n"},
      {"GameScript.SetSameMap(true, true)",
       "err:Wrong arguments for overloaded function 'SetSameMap'\n  Possible C/C++ prototypes are:\n"
       "    SetSameMap(bool)\n    SetSameMap()\n"},
      {"GameScript.AxChangeMapImage(1, 2)",
       "err:Wrong arguments for overloaded function 'AxChangeMapImage'\n  Possible C/C++ prototypes are:\n"
       "    AxChangeMapImage(int)\n    AxChangeMapImage()\n"},
      // Accepted forms (without the map panels the picture stays).
      {"GameScript.SetGTS(true) GameScript.SetGTS() GameScript.SetSameMap() GameScript.SetSameMap(false)", "ok:nil"},
      {"GameScript.AxChangeMapImage() GameScript.AxChangeMapImage(3)", "ok:nil"},
      {"GameScript.SetUpdateIntervalCfg(3, 0, 0.5) GameScript.SetUpdateIntervalCfg(0, 3, 0.5)", "ok:nil"},
      {"GameScript.SetFPS(0) GameScript.SetFPS(-5) GameScript.SetActorUpdateDist(0/0, 0/0)", "ok:nil"},
      {"return GameScript.AxDbgGetUITexCount()", "ok:0"},
      {"return GameScript.AxDbgGetUITexNameAt(0)", "ok:nil"},
      {"return GameScript.AxDbgGetUITexSizeAt(100000)", "ok:0"},
      {"GameScript.ShowCache() GameScript.GcDX() GameScript.gcall() GameScript.SetObjectSyncEnable(true)", "ok:nil"},
      {"GameScript.AxSetupImgMaskPostProcess('s', 't', 0.5) GameScript.AxSetImgMaskPostProcessVisble(true)", "ok:nil"},
      // The camera record goes by copy: the module's default is read, not taken over.
      {"GameScript.AxInitSceneCameraConfig(GameScript.SCENE_CAMERA_CONFIG_Default)", "ok:nil"},
      {"GameScript.AxInitSceneCameraConfig(1)",
       "err:Error in AxInitSceneCameraConfig (arg 1), expected 'SCENE_CAMERA_CONFIG' got 'number'"},
  };
  // The cases run in order on one Lua state, and a failure does not stop those after it.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(AxMapUIHelper::Instance().GetCachedPicture(), 0) << "no world map panel: no picture change";
}

TEST_F(GameScriptDebugTest, MessageBoxesAreRecordedAndProceduresNumbered) {
  // The counter belongs to the process and may already be above zero, so only the difference is
  // checked.
  const int before = GetScriptMessageBoxCount();
  ASSERT_EQ(Eval("GameScript.ShowMessageBox('hello') GameScript.ShowMessageBox(string.rep('x', 10240))"), "ok:nil");
  EXPECT_EQ(GetScriptMessageBoxCount(), before + 2);
  // The long text must be recorded at its full length, without being cut.
  EXPECT_EQ(GetLastScriptMessageBox().size(), 10240u);
  for (int index : {0, 3}) {
    SetCurProcedureIndex(index);
    EXPECT_EQ(Eval("return GameScript.AxGetCurProcedure()"), "ok:" + std::to_string(index));
  }
}

TEST_F(GameScriptDebugTest, TheOperateModeKeepsAnyNumberAndTheRepairModesNeedNoShop) {
  // Starts without an instance, so the first read shows the initial mode 0. The same call at the
  // end drops the last mode set.
  AxGameOperateMode::Destroy();
  EXPECT_EQ(Eval("return GameScript.AxGetGameOperateMode()"), "ok:0");
  for (int mode : {3, -2, 1}) {
    ASSERT_EQ(Eval("GameScript.AxSetGameOperateMode(" + std::to_string(mode) + ")"), "ok:nil");
    EXPECT_EQ(Eval("return GameScript.AxGetGameOperateMode()"), "ok:" + std::to_string(mode));
  }
  EXPECT_EQ(Eval("GameScript.AxEnterRepairMode() GameScript.AxQuitRepairMode()"), "ok:nil") << "outside the world";
  AxGameOperateMode::Destroy();
}

TEST_F(GameScriptDebugTest, ViewRequestsByKind) {
  // Kinds just outside 0 to 2 on both sides are ignored and send no message.
  ASSERT_EQ(Eval("GameScript.RequestObjectViewing(3) GameScript.RequestObjectViewing(-1)"), "ok:nil");
  EXPECT_TRUE(net.Sent().empty());
  ASSERT_EQ(Eval("for k = 0, 2 do GameScript.RequestObjectViewing(k) end"), "ok:nil");
  const auto sent = net.Sent();
  // The loop below indexes three entries, so a wrong count has to end the test here.
  ASSERT_EQ(sent.size(), 3u);
  // Indexed by kind: kind 0 sends message 16261 with first byte 203, kind 1 sends 16231 with 202,
  // and kind 2 sends 16201 with 201.
  const int ids[3] = {16261, 16231, 16201};
  const uint8_t codes[3] = {203, 202, 201};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].id, ids[i]);
    ASSERT_FALSE(sent[i].body.empty());
    EXPECT_EQ(sent[i].body[0], codes[i]);
  }
}

TEST_F(GameScriptDebugTest, ServerDaysStartAtMidnightOfUtcPlus8) {
  struct Case {
    int64_t now;
    uint32_t start;
  };
  // 1970-01-01 16:00 UTC is midnight in Beijing.
  const Case cases[] = {{0, uint32_t(-28800)}, {57599, uint32_t(-28800)}, {57600, 57600},
                        {1700000000, 1699977600}, {1699977599, 1699891200}};
  for (const Case& c : cases) EXPECT_EQ(ServerDayStart(c.now), c.start) << c.now;
  ASSERT_EQ(Eval("GameScript.SetServerRealTime(0, 0)"), "ok:nil");
}

TEST_F(GameScriptDebugTest, NotificationsReachTheScripts) {
  // The two numbers become part of the event's name, so a script listens for one exact pair.
  ASSERT_EQ(Eval("GameScript.MakeGTSNotify(3, 12)"), "ok:nil");
  EXPECT_EQ(scripts.Events("GTSNotify_3_12").size(), 1u);
  EXPECT_EQ(Eval("return GameScript.AxGetPureTextFromRichText('<font color=red>ab</font>c')"), "ok:abc");
  // The returned text is the process's own copy, replaced by the next call.
  const char* first = AxGetPureTextFromRichText("one");
  // Copied into a string at once, because the second call changes what the returned pointer shows.
  const std::string kept = first;
  AxGetPureTextFromRichText("two");
  EXPECT_EQ(kept, "one");
  EXPECT_STREQ(AxGetPureTextFromRichText(nullptr), "");
}

TEST_F(GameScriptDebugTest, DownloadsKeepOneLiveState) {
  ASSERT_EQ(Eval("GameScript.AxNdlsDownload('a.dat')"), "ok:nil");
  EXPECT_EQ(GetScriptDownloadPath(), "") << "no download manager: no state";
  // From here on a manager exists and the same call creates a state. The second download replaces
  // the path of the first.
  GeFileMgrNdls::Instance();
  ASSERT_EQ(Eval("GameScript.AxNdlsDownload('a.dat') GameScript.AxNdlsDownload('b.dat')"), "ok:nil");
  EXPECT_EQ(GetScriptDownloadPath(), "b.dat");
  // The second release finds nothing left to release and must do no harm.
  ASSERT_EQ(Eval("GameScript.AxNdlsRelease() GameScript.AxNdlsRelease()"), "ok:nil");
  EXPECT_EQ(GetScriptDownloadPath(), "");
  // Parent steps at the start or in the middle, an absolute path, a drive letter and an empty name
  // are all refused. The path was empty before the loop, so an empty one afterwards means no state
  // was made. The backslashes pass through both C++ and Lua quoting, so the function receives just
  // one.
  for (const char* bad : {"../secret.dat", "data/../../x", "/etc/passwd", "C:\\\\x", ""}) {
    ASSERT_EQ(Eval(std::string("GameScript.AxNdlsDownload('") + bad + "')"), "ok:nil");
    EXPECT_EQ(GetScriptDownloadPath(), "") << bad;
  }
  // A plain name still works after the refusals, so they leave nothing behind that blocks later
  // downloads.
  ASSERT_EQ(Eval("GameScript.AxNdlsDownload('c.dat')"), "ok:nil");
  EXPECT_EQ(GetScriptDownloadPath(), "c.dat");
}

TEST_F(GameScriptDebugTest, ConsoleHelpers) {
  // The first file given for a name stays and a second one is ignored. A null on either side adds
  // nothing. The map holds the complete command line, not the bare file name.
  AxAddBinGMPair("item", "item.rbin");
  AxAddBinGMPair("item", "other.rbin");
  AxAddBinGMPair(nullptr, "x.rbin");
  AxAddBinGMPair("y", nullptr);
  EXPECT_EQ(GetBinGMPairs(), (std::map<std::string, std::string>{{"item", "/gm reload item.rbin"}}));
  AxAddRBin2Reload("a.rbin");
  AxAddRBin2Reload(nullptr);
  EXPECT_EQ(GetRBin2ReloadSet().size(), 1u);
  AxClearBinGMPair();
  AxClearRBin2ReloadSet();
  EXPECT_TRUE(GetBinGMPairs().empty());
  EXPECT_TRUE(GetRBin2ReloadSet().empty());

  // An index of -1 must give the empty answer of each type, zero or an empty text.
  EXPECT_EQ(AxGetRewardItem(-1), 0u);
  EXPECT_EQ(AxGetRewardData(-1).type, 0);
  EXPECT_EQ(AxGetJYZTotalRankNum(), 0);
  EXPECT_STREQ(AxGetJYZRankName(-1), "");
  EXPECT_EQ(AxAchvShowMurmurBtn(7), -1);

  // The AI lines: outside the world, then without a selection.
  SetCurProcedureIndex(1);
  AxResetCurrentSelectMonsterAi();
  AxPrintCurrentSelectIds();
  SetCurProcedureIndex(3);
  AxResetCurrentSelectMonsterAi();
  AxPrintCurrentSelectIds();
  RecordedConsole console;
  // The recorder is a local object, so both the pointer to it and the lookup are cleared again
  // after the flush.
  CurrentRecordedConsole() = &console;
  AxScriptsManager::SetConsolePanelLookup(RecordedConsolePanel);
  AxScriptsManager::Instance().FlushConsoleLines();
  CurrentRecordedConsole() = nullptr;
  AxScriptsManager::SetConsolePanelLookup(nullptr);
  // The console is off: nothing was kept.
  EXPECT_TRUE(console.lines.empty());

  // The console has to be on before the lines are written. The first round shows that lines
  // written while it is off are dropped, not kept for a later flush.
  AxScriptsManager::Instance().SetConsoleEnable(true);
  SetCurProcedureIndex(1);
  AxResetCurrentSelectMonsterAi();
  AxPrintCurrentSelectIds();
  SetCurProcedureIndex(3);
  AxResetCurrentSelectMonsterAi();
  AxPrintCurrentSelectIds();
  CurrentRecordedConsole() = &console;
  AxScriptsManager::SetConsolePanelLookup(RecordedConsolePanel);
  AxScriptsManager::Instance().FlushConsoleLines();
  CurrentRecordedConsole() = nullptr;
  // Two lines come from index 1 and two from index 3, in the order of the calls. The flush
  // delivers them in the order they were written.
  EXPECT_EQ(console.lines, (std::vector<std::string>{"没有 MainProcedure！！！", "没有 MainProcedure！！！",
                                                     "请选择要 Reset 的怪物", "请选择要一个的怪物或npc"}));
  // Resetting the AI without a selection must only print its line and send nothing to the server.
  EXPECT_TRUE(net.Sent().empty());

  // Game-master lines go out on channel 9; other lines are refused.
  EXPECT_FALSE(AxCheckGMCommand("hello"));
  EXPECT_FALSE(AxCheckGMCommand(nullptr));
  EXPECT_TRUE(AxCheckGMCommand("/gm reset_ai 5"));
  EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::string, int>>{{"/gm reset_ai 5", 9}}));
}

TEST_F(GameScriptDebugTest, DeveloperHooksStayQuietInPlayerRuns) {
  // The rest of the test depends on the commands being off at the start; if they were on, the
  // first calls would already run the developer paths.
  ASSERT_FALSE(AreDeveloperCommandsEnabled());
  EXPECT_EQ(Eval("GameScript.TestNullPointerCall() GameScript.TestInvalidParameter() GameScript.AxTestUnzip()"), "ok:nil");
  // In developer runs: the bounded copy reports and goes on; cache files of any size are read
  // within their bounds (none, empty, one byte, the record's size, one byte more).
  SetDeveloperCommandsEnabled(true);
  EXPECT_EQ(Eval("GameScript.TestInvalidParameter()"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxTestUnzip()"), "ok:nil");
  for (size_t size : {size_t(0), size_t(1), size_t(10240), size_t(10241)}) {
    // The same name is used each time, so each round replaces the previous content.
    MemoryFileSource::Mounted()->Put("res_mall.zip", std::string(size, 'z'));
    EXPECT_EQ(Eval("GameScript.AxTestUnzip()"), "ok:nil") << size;
  }
  // TearDown does not reset this switch, so the test has to turn it off itself.
  SetDeveloperCommandsEnabled(false);
}

}  // namespace
