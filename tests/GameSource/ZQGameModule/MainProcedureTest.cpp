// The stay in the world: entering builds the systems, managers, main player and bag in order, a
// frame ticks them in order, leaving tears them down so that the world can be entered again, and
// the accessors answer null outside the world. The stand-ins of the world's objects, the main
// procedure's own steps and the script's cursor answers land in one call-order record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameModule/ManWorldServices.h"
#include "GameSource/ZQGameModule/QuestCombatHooks.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxWorldSystems.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManParts.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/GameSource/ZQGameLib/session/CountingObserver.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "GameSource/ZQGameLib/handlers/HeartBeatHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameModule/SceneEntryHandlers.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tools/rbin/RbinTableWriter.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "net/LaunchInfo.h"
#include "platform/selproxy/LaunchFile.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/support/ScriptedGameServer.h"
#include "tools/spells/SpellDataWriter.h"
#include "zqproto.h"
#include "tests/support/TestItems.h"

namespace {

using Steps = std::vector<std::string>;

// The record is a function-local static, so the trace sink, the Lua function and the tests share
// one list, and steps from different sources keep the order in which they happened.
Steps& WorldRecord() {
  static Steps steps;
  return steps;
}

// A plain function, because it is handed to SetGameCallTraceSink as a function pointer; from then
// on each traced call adds its name to the shared record.
void RecordStep(const char* step) { WorldRecord().push_back(step); }

// Registered in the scripts as the global Order. lua_tostring gives null for a value that is
// neither a string nor a number, and such a call is recorded as "?" instead of building a string
// from null. It returns 0 because it leaves no results on the Lua stack.
int LuaRecordStep(lua_State* L) {
  WorldRecord().push_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "?");
  return 0;
}

// Takes the record so far.
Steps Take() {
  // Swapping with an empty list hands the steps out and clears the record at once, so each call
  // covers just the time since the last one. Tests also call it for that effect alone, to drop
  // steps they do not check.
  Steps steps;
  steps.swap(WorldRecord());
  return steps;
}

// Joins the parts in the given order. An empty part adds nothing, which is how optional stages
// drop out of an expected list without a branch around them.
Steps Concat(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One step for each cursor index from 0 to kSceneCursorCount - 1, in the text that the script
// function defined in SetUp records: index 3 gives "cursor 3".
Steps CursorSteps() {
  Steps steps;
  for (int i = 0; i < kSceneCursorCount; ++i) steps.push_back("cursor " + std::to_string(i));
  return steps;
}

// Enter in its order; pack: 0 no "Spell.data", 2 both of its sections read; layerBuilt: the world
// layer becomes current (false when it still is, from an earlier entry without a switch).
Steps EnterSteps(int pack, bool scale, bool layerBuilt = true) {
  // The expected list is put together from stages, and the arguments switch three of them on or
  // off. pack is only compared with 0, scale adds one step right after the to-do list is built,
  // and layerBuilt adds the second loading bar before the switch to layer 3. A step added to the
  // procedure's entry has to be added here at the same place, since the tests compare whole lists.
  return Concat({{"NetSystem::RegisterHandlerTable(1)", "FillSystemList", "AxActivityManager::RequestActivityStatus",
                  "AxGameplayManager::Reset", "AxObservableManager::CreateObservables", "ZQQuestUIManager::ClearTraceList", "CreateManagers",
                  "AxGameOperateMode::SetMode(0)", "AxNPCFuncManager::RegisterExecutors", "AxAchManager::Init",
                  "AxPlayerServerConfig::LoadPlayerConfig", "ZQUIManager::ShowLoadingBar",
                  "ZQUIManager::SetLoadingProgress(0,30)", "USpellManager::LoadKFMPreMap", "MainProcedure::LoadSpellData"},
                 pack == 0 ? Steps{} : Steps{"USpellManager::LoadSpellProperties", "UCinematicManager::LoadCinematics"},
                 {"MainProcedure::InitMap", "EmptyManagers", "AxEntityMng::Clear", "ZQUIPanelNpcList::OnMapChanged",
                  "ZQUIPanelShop::ClearBuyBack", "AxObjectManager::Create(3)", "ManPlayer::InitLocalPlayer",
                  "BuildRoleAppearanceById", "Unit::CreateActorFromFile", "Unit::ApplyAppearance", "Man::PlayAction",
                  "GeDataStorage::Add(6)", "WarManager::Clear", "LoadHelpConfig", "LoadActorTitleConfig",
                  "ZQUIManager::SetLoadingProgress(30,30)", "ZQUIManager::DestroyLoadingBar"},
                 // the world layer builds its panels behind a bar of its own, run out later
                 layerBuilt ? Steps{"ZQUIManager::ShowLoadingBar", "ZQUIManager::SetLoadingProgress(30,30)",
                                    "ZQUIManager::SetLoadingProgress(30,47)",
                                    "ZQUIManager::SetLoadingProgress(47,65)", "ZQUIManager::SetLoadingProgress(65,80)"}
                            : Steps{},
                 {"ZQUIManager::SwitchLayer(3)", "GeOptionSet::LoadGroup(1)+ResetAll", "AxToDoListMgr::Build"},
                 scale ? Steps{"Unit::SetScale"} : Steps{},
                 {"AxSystemInfoReporter::ArmHeartbeat", "AxPassportManager::OnEnterMainProcedure", "CBrisanSys::OnWorldEntered"},
                 CursorSteps(),
                 {"AxSerialSystem::EnterWorld", "AxMallRkasReporter::Init"}});
}

// One whole frame in the world. The kill tracker's step carries the frame time in milliseconds, so
// the list as a whole matches a frame of 0.1 s and no other length; tests with other frame times
// have to filter the record.
const Steps kUpdateSteps = {
    "AxSerialSystem::Update", "ManPlayer::Update", "ManMng::Update(player)", "InvalidObjectMng::Update",
    "ManMng::Update(npc)", "ManMng::Update(client)", "AxEntityMng::Update", "AutoPickController::Flush",
    "ShikigamiMng::Update", "LittleSpriteMng::Update", "AxMapLogic::Update", "UCinematicManager::Update", "USpellManager::Update",
    "AxToDoListMgr::Tick", "WarManager::Update", "ZQQuestGlobalManager::Update", "ZQQuestInstanceManager::WatchCarriage", "ZQQuestUIManager::Update", "AxInstanceManager::Update",
    "AxSceneManager::Update", "AxQuestKillTracker::Tick(100ms)", "AxSystemInfoReporter::Update", "AxNPCControl::Update", "AxObservableManager::Update",
    "CBrisanSys::FrameStep", "AIManager::Update", "PathEffectManager::Update", "UpdateViewHpRequest"};

// The leaving steps alone. When the world is left by a switch, the next procedure's entry follows
// in the same record, so the comparing test cuts the record to this length first. The order
// matters: the handler table is taken back before the managers go, and the main player goes before
// the managers of the other characters.
const Steps kLeaveSteps = {
    "AxMallRkasReporter::Flush", "NetSystem::UnregisterHandlerTable(1)", "CBrisanSys::EndTeamVoiceChannel",
    "AxSerialSystem::LeaveWorld",
    "AxSerialSystem::Clear", "AxActivityManager::Clear", "GeOptionSet::UnloadGroup(1,2,3)",
    "AxPlayerServerConfig::ClearSettings", "RemoveMainPlayerData", "~ManPlayer", "ShikigamiMng::Remove", "SetSceneFocusActor(null)", "AxMapLogic::UnloadMap", "~InvalidObjectMng", "~ManMng(npc)",
    "~ManMng(player)", "~ManMng(client)", "AxEntityMng::Clear", "~ShikigamiMng", "~LittleSpriteMng",
    "ZQQuestUIManager::ClearTraceList", "AxAchManager::Clear", "AxObservableManager::ReleaseObservables", "AxGameOperateMode::SetMode(0)",
    "CBrisanSys::OnWorldLeft", "CastSpellController::ResetNextActions"};

// "Spell.data" with properties entries and the named cinematics (no layers).
std::string SpellData(uint32_t properties, std::initializer_list<const char*> cinematics) {
  // The count of cinematics is written ahead of their records, so it is taken from the same list
  // that the loop walks. SpellData(2, {"x"}) is read back as 2 spells and 1 cinematic.
  SpellDataWriter writer;
  writer.Properties(properties).PackCount(static_cast<int32_t>(cinematics.size()));
  for (const char* name : cinematics) writer.Record(name, 0);
  return writer.Text();
}

// The id needs more than 32 bits, so a path that cut it to 32 bits would fail the id checks.
constexpr uint64_t kRoleId = 0x1122334455ull;

class MainProcedureTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // Remembered before anything can start the factory module, so that TearDown destroys just an
    // instance that came up during this test and leaves an older one alone.
    factoryBefore = GeFactoryModuleImpl::Peek() != nullptr;
    platform::test::SetMessageBoxEcho(false);
    platform::test::ClearMessageBoxes();
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string());
    GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
    // A failed assertion ends SetUp here. The test body is then skipped but TearDown still runs,
    // where deleting the null main and select does nothing.
    ASSERT_TRUE(scripts->Init(nullptr));
    L = scripts->GetLuaState();
    lua_register(L, "Order", &LuaRecordStep);
    // The function records its call and returns a name, so one entry shows both the order of the
    // questions and that the answers are kept: index 8 records "cursor 8" and yields "Cursor8".
    ASSERT_TRUE(scripts->DoString("function GetSceneCursorState(i) Order('cursor ' .. i) return 'Cursor' .. i end"));
    // These stand for what the enter-scene answer leaves behind. Entering reads them for the main
    // player's id and name, so tests that call Enter without any server answer depend on them.
    AxEnterWorldValues& values = GetEnterWorldValues();
    values.roleId = kRoleId;
    values.roleName = "主角";
    values.position = GePoint3{100.0f, 200.0f, 30.0f};
    // The default network for tests. Those that talk over the loopback transport reset it first
    // and install a NetSystem of their own.
    net = std::make_unique<RecordingNetSystem>();
    InstallGameInterface();
    // The team's world part, as binding the game's handlers installs it (the leave order ends
    // the team's voice channel through it).
    InstallTeamWorldHooks();
    main = new MainProcedure();
    select = new SelectCharacterProcedure();
    // The position in the table is the procedure's number: 1 is selection and 3 the world. The
    // login test fills 2 with creation and 4 with preloading.
    GameProcedure* table[kProcedureCount] = {nullptr, select, nullptr, main, nullptr};
    SetProcedureTable(table);
    // Set after the building is done and followed by a clear, so no step of the set-up shows up in
    // the first Take of a test.
    SetGameCallTraceSink(&RecordStep);
    WorldRecord().clear();
  }
  void TearDown() override {
    // The sink goes first, so the destructors below add no steps to the record.
    SetGameCallTraceSink(nullptr);
    // The table holds plain pointers to the two procedures, so it is emptied before they are
    // deleted.
    ClearProcedureTable();
    delete main;
    delete select;
    SetGameInterface(nullptr);
    net.reset();
    WorldRecord().clear();
    ZQUIManager::Destroy();
    GeOptionSet::Release();
    // The values are shared by the whole process; without this the role of one test would still be
    // there for the next.
    GetEnterWorldValues() = AxEnterWorldValues();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    platform::test::SetMessageBoxEcho(true);
    // A scene load starts the loader's worker thread; no thread may outlive the case.
    if (!factoryBefore) GeFactoryModuleImpl::DestroyInstance();
    // The base fixture was set up first and is torn down last, after everything that was built on
    // top of it.
    niftest::NifEngineTest::TearDown();
  }
  bool factoryBefore = false;

  // Whether the in-game handler table is lent to the socket.
  bool GameTableLent() {
    // Looks through all 16-bit message ids for the first row of the in-game table and asks whether
    // the socket holds the same handler for that id. That one row stands for the whole table; a
    // table without rows answers false. It uses the fixture's net, so it cannot be called after
    // net.reset().
    NetSystem& n = net->Net();
    for (int id = 0; id < 65536; ++id) {
      if (NetMsgHandler h = n.GetTableHandler(NetSystem::kGameTable, id)) return n.GetSocket()->GetHandler(id) == h;
    }
    return false;
  }

  // Every accessor of the world answers null, 0 or false.
  static void ExpectNoWorldAnswers() {
    // Called before the first entry and after leaving. It needs only that the procedure is out of
    // the world, not that it has been deleted, so it also shows that the accessors do not hand out
    // objects of an ended stay.
    EXPECT_EQ(GetMainPlayer(), nullptr);
    EXPECT_EQ(GetMainPlayerId(), 0u);
    EXPECT_EQ(GetMainPlayerTargetId(), 0u);
    EXPECT_EQ(FindUnitById(kRoleId), nullptr);
    EXPECT_EQ(FindPlayerById(kRoleId), nullptr);
    EXPECT_EQ(FindNpcById(kRoleId), nullptr);
    EXPECT_EQ(FindClientManById(kRoleId), nullptr);
    EXPECT_EQ(FindAnyUnitById(kRoleId), nullptr);
    EXPECT_EQ(FindPlayerIdByName("主角"), 0u);
    EXPECT_EQ(FindNpcIdByName("主角"), 0u);
    EXPECT_EQ(FindNpcIdByType(1), 0u);
    // The id and the name are the ones SetUp stored in the enter-world values. They must not match
    // all the same, because there is no main player to compare with.
    EXPECT_FALSE(IsMainPlayerIdOrName(kRoleId, nullptr));
    EXPECT_FALSE(IsMainPlayerIdOrName(0, "主角"));
    EXPECT_EQ(GetCinematicManager(), nullptr);
    EXPECT_EQ(GetSpellManager(), nullptr);
    EXPECT_EQ(GetInstanceManager(), nullptr);
    EXPECT_EQ(GetSceneManager(), nullptr);
    EXPECT_EQ(GetNpcFuncManager(), nullptr);
    EXPECT_EQ(GetCountLimitManager(), nullptr);
    EXPECT_EQ(GetToDoListMgr(), nullptr);
    EXPECT_EQ(GetGMCmdHandler(), nullptr);
    EXPECT_EQ(GetItemManager(), nullptr);
    EXPECT_EQ(GetObjectManager(), nullptr);
    EXPECT_EQ(GetQuestTrigManager(), nullptr);
    EXPECT_EQ(GetQuestUIManager(), nullptr);
    EXPECT_EQ(GetQuestInstanceManager(), nullptr);
    EXPECT_EQ(GetTeamMateQuestInfoManager(), nullptr);
    EXPECT_EQ(GetQuestInstance(1), nullptr);
    // Both ground questions report failure through their return value; what they leave in the out
    // parameters is not checked.
    float height = 0.0f;
    EXPECT_FALSE(GetGroundHeight(1.0f, 2.0f, height));
    GePoint3 ground{};
    EXPECT_FALSE(GetGroundPoint(GePoint3{1.0f, 2.0f, 3.0f}, ground));
    EXPECT_EQ(GetGroundKind(1.0f, 2.0f), 0);
    // The one answer in this list that is -1 instead of null, 0 or false.
    EXPECT_EQ(GetMainPlayerSpellCareer(), -1);
    EXPECT_EQ(GetCurrentCinematicManager(), nullptr);
    EXPECT_EQ(GetMainMapLogic(), nullptr);
  }

  lua_State* L = nullptr;
  std::unique_ptr<RecordingNetSystem> net;
  // Both procedures belong to the fixture, which deletes them in TearDown. A test that deletes
  // main itself has to set it to null, or it would be deleted twice.
  MainProcedure* main = nullptr;
  SelectCharacterProcedure* select = nullptr;
};

// Walks one stay from end to end with a frame in the middle, comparing the whole record at each
// stage. It starts from selection so that the switch into the world also shows what leaving
// selection adds in front.
TEST_F(MainProcedureTest, AScriptedStayEntersTicksAndLeavesInOrder) {
  SwitchProcedure(select);
  ExpectNoWorldAnswers();
  // Drops the steps of entering selection, which other tests check.
  Take();

  // The enter-scene answer has kept the role; the switch enters the world.
  SwitchProcedure(main);
  // The first step comes from leaving selection; the world's own steps start after it. No spell
  // pack and no config file are mounted, hence 0 and false.
  EXPECT_EQ(Take(), Concat({Steps{"CreateCharCinematics::ClearInstances"}, EnterSteps(0, false)}));
  EXPECT_TRUE(GameTableLent());
  ManPlayer* player = GetMainPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(GetMainPlayerId(), kRoleId);
  EXPECT_EQ(player->GetName(), "主角");
  EXPECT_EQ(player->GetLastAction(), 100);
  EXPECT_TRUE(player->IsLocal());
  EXPECT_FALSE(player->HasScaleBeenSet());
  EXPECT_EQ(GetObjectManager()->FindById(kRoleId), player);
  // The cast checks two things at once: that the entry is kept under the role's id, and that it is
  // the bag's type.
  EXPECT_NE(dynamic_cast<GeBagInfoData*>(GetDataStorage()->Get(6, kRoleId)), nullptr);
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 3);
  // The world layer's bar stands at 80 until the manager's fifth frame in the world runs it out.
  EXPECT_TRUE(ZQUIManager::IsLoadingBarShown());
  EXPECT_EQ(ZQUIManager::GetLoadingBarProgress(), 80);
  for (int frame = 0; frame < 4; ++frame) ZQUIManager::Update(0.0f);
  EXPECT_TRUE(ZQUIManager::IsLoadingBarShown());
  ZQUIManager::Update(0.0f);
  EXPECT_FALSE(ZQUIManager::IsLoadingBarShown());
  EXPECT_EQ(Take(), (Steps{"ZQUIPanelSkill::OnEnterWorld", "ZQUIManager::SetLoadingProgress(80,100)",
                         "ZQUIManager::DestroyLoadingBar"}));
  EXPECT_TRUE(main->IsWorldReady());
  // Being ready and having finished the first loading are separate flags: entering raises the
  // first, while the second is still down even after the loading bar is gone.
  EXPECT_FALSE(main->IsFirstLoadingDone());
  EXPECT_TRUE(main->IsAreaMusicRefreshPending());
  EXPECT_TRUE(GeOptionSet::Instance()->IsGroupLoaded(1));
  EXPECT_EQ(main->GetSceneCursorName(0), "Cursor0");
  EXPECT_EQ(main->GetSceneCursorName(8), "Cursor8");
  // The list is filled on entry and emptied on leaving, where the same count is expected to be 0.
  EXPECT_EQ(main->GetSystemList().GetCount(), 29u);
  EXPECT_NE(GetQuestTrigManager(), nullptr);
  EXPECT_EQ(FindUnitById(kRoleId), player);
  EXPECT_TRUE(IsMainPlayerIdOrName(0, "主角"));
  // The spell career has a numbering of its own: the player's career 2 is answered as 7. Outside
  // the world the same question gives -1.
  player->SetCareer(2);
  EXPECT_EQ(GetMainPlayerSpellCareer(), 7);

  main->Update(0.1f);
  // The steps of the bar were taken above, so the record now holds this single frame and can be
  // compared whole.
  EXPECT_EQ(Take(), kUpdateSteps);
  main->LateUpdate(0.1f);
  EXPECT_EQ(Take(), Steps{"AxUnitTitleMgr::UpdateAll"});

  SwitchProcedure(select);
  Steps left = Take();
  // Cut to the shorter of the two lengths. Resizing to the expected length alone would pad a short
  // record with empty strings and blur what is missing.
  left.resize(std::min(left.size(), kLeaveSteps.size()));  // the selection's entry follows
  EXPECT_EQ(left, kLeaveSteps);
  EXPECT_FALSE(GameTableLent());
  EXPECT_FALSE(main->IsWorldReady());
  EXPECT_EQ(main->GetSystemList().GetCount(), 0u);
  EXPECT_FALSE(GeOptionSet::Instance()->IsGroupLoaded(1));
  ExpectNoWorldAnswers();

  // Leaving again, a frame and the destructor after leaving touch nothing.
  main->Leave();
  main->Update(0.1f);
  main->LateUpdate(0.1f);
  // The serial system's tick is the one step a frame takes outside the world. The second Leave and
  // the LateUpdate add nothing.
  EXPECT_EQ(Take(), Steps{"AxSerialSystem::Update"});
  // The table still points at main, so it is cleared before the delete; main is then set to null
  // so that TearDown does not delete it again.
  ClearProcedureTable();
  delete main;
  main = nullptr;
  EXPECT_EQ(Take(), Steps{});
  // With the procedure gone, the world state and the data storage answer null as well;
  // ExpectNoWorldAnswers does not ask about these two.
  EXPECT_EQ(MainWorldState::Instance(), nullptr);
  EXPECT_EQ(GetDataStorage(), nullptr);
}

// A stay over the loopback transport: the probe reaches a scripted server, whose answer comes
// back 50 ms later on the application clock and grades the latency 0; leaving reports the stay.
TEST_F(MainProcedureTest, AStayProbesTheServerAndReportsWhenItEnds) {
  // The recording network has to go before a real NetSystem takes its place.
  net.reset();
  nettest::InstallVendorLibraries();
  // The test needs the transport library. Where it is missing the test is skipped here, before any
  // of the process-wide settings below are changed, so nothing has to be undone.
  if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  // Counted in the server's packet script and read by the test body; being atomic, it can be read
  // whichever thread runs the script.
  std::atomic<int> probes{0};
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<std::vector<uint8_t>> {
    // Packets with another id or an error code get no answer and are not counted, so the traffic
    // of connecting does not pass for a probe.
    if (p.rc != 0 || p.msgid != SYSTEM_MSGID_HEARTBEAT_REQ) return {};
    ++probes;
    return {serverpkt::Merged({{SYSTEM_MSGID_HEARTBEAT_RSP, {0}}})};
  });
  // The factory is a process-wide setting. It asks the library for the protocol handler by its id
  // and must be set back to null at the end, so that later tests do not connect through the real
  // transport.
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    return static_cast<Selvo::IGameServerProtocalHandler*>(object);
  };
  // The old launch record is released before the new one is stored, and the scripted server's
  // address is added after that, so the connection below goes to this server.
  ReleaseLaunchInfo();
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
  AppendServerList(server.Address());
  platform::test::SetManualTimers(true);
  // From here the application clock moves only when the test sets clock.now. The measured round
  // trip is therefore exact, however long the real exchange takes.
  ScopedAppClock clock;
  ScopedReportRecorder rec;
  // The same account as in the launch record; the report made on leaving carries it as the text
  // "7".
  SetLoginAccount(7);
  // Records the level it is asked about and returns a name made from it, so the test can check
  // both the question and the image the panel ends up with.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function GetNotifyDelayImage(level) Order('image ' .. level) return 'delay' .. level end"));
  {
    // The network lives in this block only. The world is left and the global pointer is cleared
    // before the block ends, so nothing refers to it after its destruction.
    NetSystem real;
    ASSERT_TRUE(real.Init());
    SetNetSystem(&real);
    BindHeartBeatHandlers(real);
    ASSERT_TRUE(real.Reconnect());
    ASSERT_TRUE(server.WaitForFrames(ScriptedGameServer::FrameKind::Hello, 1));
    // The transport reports the connection from its thread: pump until the socket has it.
    const ULONGLONG connectEnd = GetTickCount64() + 5000;
    while (real.GetSocket()->GetState() != GeAPISocket::kStateConnected && GetTickCount64() < connectEnd) real.Pump(0.0f);
    ASSERT_EQ(real.GetSocket()->GetState(), GeAPISocket::kStateConnected);
    main->Enter();
    Take();
    // Half-second frames: the first probe leaves once more than 3 s have gathered.
    for (int i = 0; i < 6; ++i) main->Update(0.5f);
    EXPECT_EQ(probes.load(), 0);
    main->Update(0.5f);
    // The server answers at once; the client reads the answer 50 ms later.
    const ULONGLONG end = GetTickCount64() + 5000;
    // Moved after the probe was sent and before the answer is read, so exactly 0.05 s lies between
    // the two. Moving it before the sending frame would give a round trip of 0.
    clock.now += 0.05;
    Steps images;
    while (images.empty() && GetTickCount64() < end) {
      // Frames of no length take in the answer without adding to the time gathered for the next
      // probe, so the count of probes stays at 1 however often the loop runs.
      main->Update(0.0f);
      for (const std::string& s : Take())
        if (s.rfind("image ", 0) == 0) images.push_back(s);
    }
    EXPECT_EQ(probes.load(), 1);
    EXPECT_EQ(images, Steps{"image 0"});
    EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetDelayImage(), "delay0");
    EXPECT_NEAR(AxHeartBeatSystem::GetInstance()->GetLastRoundTrip(), 0.05, 1e-6);
    EXPECT_EQ(AxHeartBeatSystem::GetInstance()->GetLevel(), 0);
    // Drops the reports made so far, so that the records checked below are those of leaving alone.
    rec.sink.records.clear();
    // Leaves while the network is still installed, because leaving takes the in-game handler table
    // back from it.
    main->Leave();
    SetNetSystem(nullptr);
  }
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (std::vector<int32_t>{18, 0}));
  EXPECT_EQ(rec.sink.records[0].Texts(), std::vector<std::string>{"7"});
  // The account, the transport factory, the launch record and the manual timers are all
  // process-wide and outlive the fixture, so they are put back by hand.
  SetLoginAccount(0);
  nettest::TransportFactory() = nullptr;
  ReleaseLaunchInfo();
  platform::test::SetManualTimers(false);
}

// The road over the loopback transport: the enter-scene answer (2001) enters the world, which lends
// the in-game table; the quest information (7381) that follows fills the quest log.
TEST_F(MainProcedureTest, TheQuestInformationAfterEnteringFillsTheQuestLog) {
  net.reset();
  nettest::InstallVendorLibraries();
  if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    return static_cast<Selvo::IGameServerProtocalHandler*>(object);
  };
  ReleaseLaunchInfo();
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
  AppendServerList(server.Address());
  // Quest 3 with one objective of type 8 (4 needed), in a store of its own for the test.
  GeDataStorage* const storeBefore = GetDataStorage();
  auto store = std::make_unique<GeDataStorage>();
  rbin::RbinTableWriter quests(*FindTableRowById(AxQuestTable::kTableId));
  const size_t row = quests.AddRecord();
  // The writer takes byte offsets within the record: the quest's id is at 0, the first objective's
  // type at 228 and the number it needs at 236.
  quests.PutI32(row, 0, 3);
  quests.PutI32(row, 228, 8);
  quests.PutI32(row, 236, 4);
  std::vector<uint8_t> image = quests.Build(false);
  auto* table = new AxQuestTable();
  store->Add(0, uint64_t(AxQuestTable::kTableId), table);
  ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  SetDataStorage(store.get());
  {
    NetSystem real;
    ASSERT_TRUE(real.Init());
    SetNetSystem(&real);
    // Both groups of rows are bound before connecting. The enter-scene row must answer outside the
    // world, while the quest rows take effect once entering has lent the in-game table.
    BindSceneEntryHandlers(real);
    BindQuestSyncHandlers(real);
    ASSERT_TRUE(real.Reconnect());
    ASSERT_TRUE(server.WaitForFrames(ScriptedGameServer::FrameKind::Hello, 1));
    // Pumps until the condition holds or 5 s of real time have passed. It reports nothing when the
    // time runs out, so a check of the result has to follow each call.
    auto pumpUntil = [&](auto done) {
      const ULONGLONG end = GetTickCount64() + 5000;
      while (!done() && GetTickCount64() < end) real.Pump(0.0f);
    };
    pumpUntil([&] { return real.GetSocket()->GetState() == GeAPISocket::kStateConnected; });
    ASSERT_EQ(real.GetSocket()->GetState(), GeAPISocket::kStateConnected);
    EXPECT_EQ(GetQuestInstanceManager(), nullptr);

    // The name differs from the one SetUp stored, so finding "role" in the base record shows that
    // it came from this answer and not from the preset values.
    SCENE_ENTER_RSP scene{};
    scene.user_id = 7;
    std::strcpy(scene.info.base.actor_name, "role");
    scene.info.base.actor_id = kRoleId;
    scene.info.base.level = 20;
    ASSERT_TRUE(server.SendData(serverpkt::Merged({{SCENE_MSGID_ENTER_RSP, serverpkt::BodyOf(scene)}})));
    // The handler of the answer makes the switch itself; the test does nothing but pump until the
    // world is the current procedure.
    pumpUntil([&] { return GetCurProcedure() == main; });
    ASSERT_EQ(GetCurProcedure(), main);
    // Can be fetched only now, because the manager is made on entry. The pointer is good until
    // main->Leave() below.
    ZQQuestInstanceManager* manager = GetQuestInstanceManager();
    ASSERT_NE(manager, nullptr);
    // The answer made the main player's base record.
    ASSERT_NE(FindBaseInfoData(kRoleId), nullptr);
    EXPECT_EQ(FindBaseInfoData(kRoleId)->GetLevel(), 20u);
    EXPECT_STREQ(FindBaseInfoData(kRoleId)->GetName().c_str(), "role");

    auto info = std::make_unique<SCENE_QUEST_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    info->actor_id = kRoleId;
    info->server_time = 1000;
    info->questInfos.basic_info.accepted_num = 1;
    info->questInfos.basic_info.accepted[0].id = 3;
    info->questInfos.basic_info.accepted[0].state = 2;
    info->questInfos.basic_info.accepted[0].type = 1;
    // The first counter of the accepted quest, read back below as requirement 0.
    info->questInfos.basic_info.accepted[0].counters[0] = 1;
    // Finished quests are a bit set, eight to a byte with the lowest bit first. Quest 5 lies in
    // byte 0 as bit 5, so the byte becomes 0x20.
    info->questInfos.commited[5 / 8] = uint8_t(1u << (5 % 8));
    ASSERT_TRUE(server.SendData(serverpkt::Merged({{SCENE_MSGID_QUEST_INFO, serverpkt::BodyOf(*info)}})));
    std::vector<int32_t> log;
    // The log is filled anew on each round and stays empty until the message has been handled. The
    // finished quests came in the same message, so they need no wait of their own.
    pumpUntil([&] {
      manager->GetAcceptedQuests(log);
      return !log.empty();
    });
    EXPECT_EQ(log, std::vector<int32_t>{3});
    EXPECT_TRUE(manager->IsQuestFinished(5));
    EXPECT_EQ(GetQuestInstance(3)->GetRequirementCount(0), 1);
    // A counter update (7071) reaches the quest in the log.
    RSP_QUEST_UPDATE update{};
    // Raises the counter from 1 to 2. The old and the new value differ, so the wait below cannot
    // end before the update has arrived.
    update.quest_id = 3;
    update.counter_idx = 0;
    update.counter_val = 2;
    ASSERT_TRUE(server.SendData(serverpkt::Merged({{QMI_RSP_UPDATE, serverpkt::BodyOf(update)}})));
    pumpUntil([&] { return GetQuestInstance(3)->GetRequirementCount(0) == 2; });
    EXPECT_EQ(GetQuestInstance(3)->GetRequirementCount(0), 2);
    // The order is leave, then clear the network, then put the store back further down: leaving
    // still uses the network, and the world's objects go while the quest table is still in place.
    main->Leave();
    SetNetSystem(nullptr);
  }
  EXPECT_EQ(GetQuestInstanceManager(), nullptr);
  SetDataStorage(storeBefore);
  store.reset();
  nettest::TransportFactory() = nullptr;
  ReleaseLaunchInfo();
}

// Runs without entering the world: just the network, the spell handlers and the spell book are
// needed, so the test registers the in-game table itself.
TEST_F(MainProcedureTest, TheLearnedSpellListCrossesTheCodecIntoTheSpellBook) {
  net.reset();
  nettest::InstallVendorLibraries();
  if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    return static_cast<Selvo::IGameServerProtocalHandler*>(object);
  };
  ReleaseLaunchInfo();
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
  AppendServerList(server.Address());
  AxSpellBookData* book = GetSpellBookData();
  // The spell book is shared by the whole process. Emptying it here and again at the end keeps
  // learned groups from passing between tests.
  book->OnLeaveWorld();
  {
    NetSystem real;
    ASSERT_TRUE(real.Init());
    SetNetSystem(&real);
    BindSpellHandlers(real);
    // Entering the world would normally do this. Without it the in-game rows are bound but not
    // lent to the socket, and the list would reach no handler.
    real.RegisterHandlerTable(NetSystem::kGameTable);
    ASSERT_TRUE(real.Reconnect());
    ASSERT_TRUE(server.WaitForFrames(ScriptedGameServer::FrameKind::Hello, 1));
    auto pumpUntil = [&](auto done) {
      const ULONGLONG end = GetTickCount64() + 5000;
      while (!done() && GetTickCount64() < end) real.Pump(0.0f);
    };
    pumpUntil([&] { return real.GetSocket()->GetState() == GeAPISocket::kStateConnected; });
    ASSERT_EQ(real.GetSocket()->GetState(), GeAPISocket::kStateConnected);
    // Two groups; the third entry lies beyond the count and stays out.
    SPELL_LEARN_ALL_SYNC learned{};
    learned.ActorID = kRoleId;
    // The count rules, not the content of the array. In each entry the first number is the group
    // and the second the learned level, so group 200 is expected at level 3.
    learned.SkillCount = 2;
    learned.SkillInfo[0] = SPELL_LEARN_INFO{100, 1, 1001, 0};
    learned.SkillInfo[1] = SPELL_LEARN_INFO{200, 3, 2003, 0};
    learned.SkillInfo[2] = SPELL_LEARN_INFO{300, 1, 3001, 0};
    ASSERT_TRUE(server.SendData(serverpkt::Merged({{SYNC_SPELL_LEARN_ALL, serverpkt::BodyOf(learned)}})));
    // Waits for the last entry within the count. Once that one is there the list has been walked,
    // and the check that group 300 is missing says something.
    pumpUntil([&] { return book->IsGroupLearned(200); });
    EXPECT_EQ(book->GetLearnedLevel(100), 1);
    EXPECT_EQ(book->GetLearnedLevel(200), 3);
    EXPECT_FALSE(book->IsGroupLearned(300));
    SetNetSystem(nullptr);
  }
  book->OnLeaveWorld();
  nettest::TransportFactory() = nullptr;
  ReleaseLaunchInfo();
}

// The team-finding platform over the loopback transport: a sign-up (14663) is answered with the
// acceptance, a match, the agreement and the formed team, each through the team handler rows.
TEST_F(MainProcedureTest, ATeamPlatformSignUpIsAnsweredThroughTheRows) {
  net.reset();
  nettest::InstallVendorLibraries();
  if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  std::atomic<int> signUps{0};
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<std::vector<uint8_t>> {
    if (p.rc != 0 || p.msgid != TEAM_PLATFORM_MSGID_ENTER_REQ) return {};
    TEAM_PLATFORM_ENTER_REQ enter{};
    // Copies no more than either side holds. A short request leaves the remaining fields at zero
    // instead of reading past the packet's end.
    std::memcpy(&enter, p.body.data(), std::min(p.body.size(), sizeof enter));
    ++signUps;
    TEAM_PLATFORM_MATCH_RLT_NOTIFY match{};
    // The match returns the experience that the client asked for, so the 12 checked at the end has
    // made the way to the server and back.
    match.ue_id = enter.selected_ue[0];
    match.member_num = 2;
    match.member_list[0].actor_rid = kRoleId;
    TEAM_PLATFORM_AGREE_NOTIFY agree{};
    agree.member_num = 2;
    // The second member's flag is the one the test waits for below.
    agree.member_status[1].is_agree = 1;
    // All four answers travel merged in one send, in the order in which the platform has to go
    // through them.
    return {serverpkt::Merged({{TEAM_PLATFORM_MSGID_ENTER_RSP, serverpkt::BodyOf(TEAM_PLATFORM_ENTER_RSP{})},
                               {TEAM_PLATFORM_MSGID_MATCH_RESULT_NOTIFY, serverpkt::BodyOf(match)},
                               {TEAM_PLATFORM_MSGID_AGREE_NOTIFY, serverpkt::BodyOf(agree)},
                               {TEAM_PLATFORM_MSGID_MATCH_SUCC_NOTIFY, serverpkt::BodyOf(TEAM_PLATFORM_MATCH_SUCC_NOTIFY{})}})};
  });
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    return static_cast<Selvo::IGameServerProtocalHandler*>(object);
  };
  ReleaseLaunchInfo();
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
  AppendServerList(server.Address());
  // The platform is part of the shared team system. It is set back to a fresh state before the
  // sign-up and again after the test.
  AxTeamPlatform* platform = GetTeamSystem()->GetPlatform();
  *platform = AxTeamPlatform();
  {
    NetSystem real;
    ASSERT_TRUE(real.Init());
    SetNetSystem(&real);
    BindTeamHandlers(real);
    InstallGameInterface();
    // No world is entered here, so the main layer is declared current by hand; this is taken back
    // before the block ends.
    ZQUIManager::SetMainLayerCurrent(true);
    real.RegisterHandlerTable(NetSystem::kGameTable);
    ASSERT_TRUE(real.Reconnect());
    ASSERT_TRUE(server.WaitForFrames(ScriptedGameServer::FrameKind::Hello, 1));
    auto pumpUntil = [&](auto done) {
      const ULONGLONG end = GetTickCount64() + 5000;
      while (!done() && GetTickCount64() < end) real.Pump(0.0f);
    };
    pumpUntil([&] { return real.GetSocket()->GetState() == GeAPISocket::kStateConnected; });
    ASSERT_EQ(real.GetSocket()->GetState(), GeAPISocket::kStateConnected);
    // Signs up for experience 12 with nothing as the second choice.
    platform->RequestEnter(12, 0);
    EXPECT_EQ(platform->GetFirstExperience(), 12);
    uint8_t agreed = 0;
    pumpUntil([&] {
      // The flag of the second member lies at byte 29: 12 bytes ahead of the entries, one entry of
      // 9 bytes, then 8 bytes into the next. It is copied out inside the wait, so the later check
      // does not depend on what the formed team does to the status.
      agreed = platform->GetAgreeStatus()[12 + 9 + 8];
      return agreed != 0;
    });
    EXPECT_EQ(signUps.load(), 1);
    // Accepted, matched for experience 12, the agreement kept, then the formed team resets it.
    int32_t experience = 0;
    // The match result is raw bytes, so the number is copied out and not read through a cast
    // pointer. Its first four bytes hold the experience.
    std::memcpy(&experience, platform->GetMatchResult(), sizeof experience);
    EXPECT_EQ(experience, 12);
    EXPECT_EQ(agreed, 1);
    // The test counts on the pump that showed the agreement having handled the formed team as
    // well, since both came in one send. The request is reset to idle and 0, while the match
    // result still holds 12.
    EXPECT_EQ(platform->GetState(), AxTeamPlatform::kIdle);
    EXPECT_EQ(platform->GetFirstExperience(), 0);
    EXPECT_TRUE(platform->IsCountdownActive());
    ZQUIManager::SetMainLayerCurrent(false);
    SetGameInterface(nullptr);
    // An empty set of hooks takes out what SetUp and the binding installed.
    SetTeamWorldHooks(TeamWorldHooks());
    SetNetSystem(nullptr);
  }
  *platform = AxTeamPlatform();
  nettest::TransportFactory() = nullptr;
  ReleaseLaunchInfo();
}

// Enters twice without another procedure in between, to tell apart what is made anew for each stay
// and what is one object for the whole process.
TEST_F(MainProcedureTest, EnteringAgainBuildsAFreshWorldOverTheSameSingletons) {
  main->Enter();
  ManMng* players = main->GetPlayerManager();
  ASSERT_NE(players, nullptr);
  // A local character that is lent to the player manager. It outlives the stay, so looking for id
  // 77 in the second world shows whether the manager was replaced.
  ManOther other;
  other.SetId(77);
  AddPlayer(&other);
  EXPECT_EQ(FindPlayerById(77), &other);
  // Holding a reference does two jobs: it lets the count below show that the world gave up its
  // own, and it keeps the memory in use, so the second manager cannot turn up at the same address
  // and make the comparison meaningless.
  NiPointer<UCinematicManager> firstCinematics = GetCinematicManager();
  std::vector<AxGameSystem*> firstList;
  for (size_t i = 0; i < main->GetSystemList().GetCount(); ++i) firstList.push_back(main->GetSystemList().GetAt(i));
  main->Leave();
  EXPECT_EQ(firstCinematics->GetRefCount(), 1u);  // only this test's reference is left
  EXPECT_EQ(AxGeneralStateSystem::GetInstance(), nullptr);

  Take();
  main->Enter();
  // Leaving does not change the layer, so layer 3 is still current and its panels are not built
  // again; hence the false.
  EXPECT_EQ(Take(), EnterSteps(0, false, false));
  EXPECT_EQ(FindPlayerById(77), nullptr);  // a new player manager
  EXPECT_NE(GetCinematicManager(), firstCinematics.Get());
  EXPECT_NE(AxGeneralStateSystem::GetInstance(), nullptr);
  ASSERT_EQ(main->GetSystemList().GetCount(), firstList.size());
  // Singletons (from index 12 on, and the server time at 0) are the same objects in the same places.
  EXPECT_EQ(main->GetSystemList().GetAt(0), firstList[0]);
  for (size_t i = 12; i < firstList.size(); ++i) EXPECT_EQ(main->GetSystemList().GetAt(i), firstList[i]) << i;
  // This place lies below the singletons' range, so only its being filled is checked and not which
  // object it holds.
  EXPECT_NE(main->GetSystemList().GetAt(10), nullptr);
  main->Leave();
}

// Enters, ticks, draws and leaves once for each combination of data and config files, and expects
// the same steps whether the files are missing, cut short or malformed.
TEST_F(MainProcedureTest, PartialWorldsTickAndTearDownCleanly) {
  struct Case {
    const char* name;
    std::string spellData;  // empty: no file
    std::string config;     // empty: no file
    bool cursorFunction;
    int packSteps;      // 0 no file, 2 both sections read
    int spells;         // records the managers hold afterwards
    int cinematics;
    bool scaleSet;
    float scale;
  };
  const std::string goodPack = SpellData(2, {"x"});
  // A file that exists gets both load steps even when it is cut short, but a section that cannot
  // be read whole gives no records: one property followed by a cinematic count of 5 and nothing
  // more ends with 1 spell and 0 cinematics. Any config file leads to a scale being set, and a
  // missing, malformed or negative value becomes 1.0.
  const Case cases[] = {
      {"no spell pack, no config", "", "", true, 0, 0, 0, false, 1.0f},
      {"a good pack", goodPack, "", true, 2, 2, 1, false, 1.0f},
      {"a property section cut short", goodPack.substr(0, 9), "", true, 2, 0, 0, false, 1.0f},
      {"a cinematic pack cut short", SpellDataWriter().Properties(1).Text() + std::string("\x05\0\0\0", 4), "", true, 2, 1, 0,
       false, 1.0f},
      {"counts larger than the file", std::string("\x01\0\0\0\xff\xff\xff\x7f", 8), "", true, 2, 0, 0, false, 1.0f},
      {"config with a scale", "", "MainActorScale = 1.5\n", true, 0, 0, 0, true, 1.5f},
      {"config without a scale", "", "Caption = x\n", true, 0, 0, 0, true, 1.0f},
      {"config with a malformed scale", "", "MainActorScale = big\n", true, 0, 0, 0, true, 1.0f},
      {"config with a negative scale", "", "MainActorScale = -2\n", true, 0, 0, 0, true, 1.0f},
      {"no cursor function", "", "", false, 0, 0, 0, false, 1.0f},
  };
  // Where the world looks: the process's folder table keeps what earlier tests gave it.
  auto folderFile = [](const char* key, const char* file) {
    // An unknown key may give a null folder, which must not be turned into a string; the file name
    // alone is used then.
    const char* folder = PathManager::Instance()->GetFolder(key);
    return std::string(folder ? folder : "") + file;
  };
  const std::string spellFile = folderFile("Table", "Spell.data");
  const std::string configFile = folderFile("Config", "ZQGameModule.fcf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are taken away first, so a case does not see what the case before it mounted.
    MemoryFileSource::Mounted()->Remove(spellFile);
    MemoryFileSource::Mounted()->Remove(configFile);
    if (!c.spellData.empty()) MemoryFileSource::Mounted()->Put(spellFile, c.spellData);
    if (!c.config.empty()) MemoryFileSource::Mounted()->Put(configFile, c.config);
    // The script state lasts through all the cases, so each one either defines the cursor function
    // again or removes it.
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
        c.cursorFunction ? "function GetSceneCursorState(i) Order('cursor ' .. i) return 'Cursor' .. i end"
                         : "GetSceneCursorState = nil"));
    Take();
    main->Enter();
    // The loop variable is a reference, so its address tells whether this is the first case. Only
    // the first entry switches to the world layer; the later ones find it still current.
    Steps expected = EnterSteps(c.packSteps, c.scaleSet, &c == &cases[0]);
    if (!c.cursorFunction) {
      const Steps cursors = CursorSteps();
      // Without the function no cursor call is recorded, so those steps are taken out of the
      // expected list one at a time. Each of them is known to be in it, so the search cannot come
      // back empty.
      for (const std::string& step : cursors) expected.erase(std::find(expected.begin(), expected.end(), step));
    }
    EXPECT_EQ(Take(), expected);
    ASSERT_NE(GetMainPlayer(), nullptr);
    EXPECT_EQ(GetSpellManager()->GetCount(), c.spells);
    EXPECT_EQ(GetCinematicManager()->GetCount(), c.cinematics);
    // The cinematic manager exists in each of these cases, but it becomes the current one only
    // when a spell file was there to read.
    EXPECT_EQ(GetCurrentCinematicManager(), c.packSteps ? GetCinematicManager() : nullptr);
    EXPECT_EQ(GetMainPlayer()->HasScaleBeenSet(), c.scaleSet);
    EXPECT_FLOAT_EQ(GetMainPlayer()->GetScale(), c.scale);
    EXPECT_EQ(main->GetSceneCursorName(3), c.cursorFunction ? "Cursor3" : "");
    EXPECT_NE(main->GetMapLogic(), nullptr);  // made even though no map loaded
    main->Update(0.05f);
    // No map is loaded in these cases. Drawing has nothing to show and is expected simply to
    // return.
    main->RenderScene();
    main->RenderPrePass();
    main->Leave();
    ExpectNoWorldAnswers();
  }
}

// The hooks are there although the world is not entered: they come with the procedure and not with
// the stay. The test ends by deleting the procedure and finding them gone.
TEST_F(MainProcedureTest, TheCharactersReachTheGameThroughTheProcedureWhileItLives) {
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(
      "function SwitchScriptPanel(name, mode) Order('panel ' .. name .. ' ' .. mode) end"));
  const ManWorldHooks& hooks = GetManWorldHooks();
  ASSERT_NE(hooks.switchScriptPanel, nullptr);
  hooks.switchScriptPanel("AxPitch", 2);
  EXPECT_EQ(Take(), Steps{"panel AxPitch 2"});
  ASSERT_NE(hooks.playSoundById, nullptr);
  {
    // Sound 1 in a store of its own for the test.
    GeDataStorage* const storeBefore = GetDataStorage();
    GeDataStorage store;
    // The sound table's record has the id at offset 0 and the file at offset 4. A small table in
    // memory is enough for looking a sound up by its id.
    rbin::RbinTableWriter ids(*FindTableRowById(AxDataSoundTable::kTableId));
    const size_t row = ids.AddRecord();
    ids.PutI32(row, 0, 1);
    ids.PutText(row, 4, "sound/ui/click");
    std::vector<uint8_t> image = ids.Build(false);
    auto* table = new AxDataSoundTable();
    store.Add(0, uint64_t(AxDataSoundTable::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
    SetDataStorage(&store);
    RecordingAudioModule audio;
    SetSoundAudioModule(&audio);
    hooks.playSoundById(1);
    hooks.playSoundById(11);
    SetSoundAudioModule(nullptr);
    SetDataStorage(storeBefore);
    EXPECT_EQ(audio.Take(), std::vector<std::string>{"play sound/ui/click"}) << "sound 1 by its id; no 11";
  }
  ASSERT_NE(hooks.isCasting, nullptr);
  EXPECT_FALSE(hooks.isCasting());  // no main player yet
  ASSERT_NE(hooks.isSelectedUnit, nullptr);
  EXPECT_FALSE(hooks.isSelectedUnit(nullptr));
  // Stall signs without the interface's sign window are dropped, not a crash.
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  hooks.moveStallCaption(7, "摊位", GePoint3{0.0f, 0.0f, 0.0f}, true, white);
  hooks.removeStallCaption(7);

  // The hooks are asked for again after the delete and not read through the reference taken at the
  // start.
  ClearProcedureTable();
  delete main;
  main = nullptr;
  EXPECT_EQ(GetManWorldHooks().switchScriptPanel, nullptr);
  EXPECT_EQ(GetManWorldHooks().playSoundByKind, nullptr);
  EXPECT_EQ(GetManWorldHooks().selectUnit, nullptr);
}

// Entering the world builds the chat panel with the scripts' chat actions; a typed command word
// sends its action as a chat line, and a received action line is played by its sender in view and
// told in chat; any other line is no action.
TEST_F(MainProcedureTest, TheWorldsChatPanelSendsTypedActionsAndPlaysReceivedOnes) {
  // Each action is nine strings in a row, so the 18 strings here make 2 actions. The third and
  // fourth are its command words; in the sentences XXX stands for the sender and YYY for the
  // target. The game counts from 0 and Lua tables from 1, hence a[n + 1].
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(
      "local a = {'Wave', '2000', '/wave', '/hi', '', 'XXX waves.', 'XXX waves at YYY.', 'action/wave_m', 'action/wave_f',"
      "           'Bow', '2100', '/bow', '', '', 'XXX bows.', 'XXX bows to YYY.', 'action/bow_m', 'action/bow_f'}\n"
      "function GetChatActionCount() return #a end\n"
      "function GetChatActionInfo(n) return a[n + 1] end\n"
      "function AxChat_AddChatText(text, channel) Order('chat ' .. text .. ' ' .. channel) end"));
  SwitchProcedure(select);
  SwitchProcedure(main);
  ASSERT_NE(ZQUIManager::GetMainLayer(), nullptr);
  auto* chat = dynamic_cast<ZQUIPanelChat*>(ZQUIManager::GetMainLayer()->GetPanel(AGPT_CHAT));
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->GetActionTable().Size(), 2u);
  // The global accessor hands out the panel's own table, so code without access to the panel sees
  // the same actions.
  EXPECT_EQ(AxChatActionTable::Get(), &chat->GetActionTable());
  // The script spells the command in small letters, so a match shows that the case is ignored. The
  // result is the action's index, counted from 0.
  EXPECT_EQ(chat->GetActionTable().FindByCommand("/BOW"), 1);
  ManPlayer* player = GetMainPlayer();
  ASSERT_NE(player, nullptr);
  Take();
  // Typed command words send the action as a chat line; other lines send nothing.
  const struct {
    const char* line;
    bool action;
  } typed[] = {{"/BOW", true}, {"bow", false}, {"/dance", false}, {nullptr, false}, {"/Hi", true}};
  std::vector<std::string> sent;
  // A word without its slash, an unknown command and a null line are no actions. "/Hi" is the
  // second command word of action 0, so the lines that are sent carry 1 and then 0.
  for (const auto& t : typed) {
    net->Clear();
    EXPECT_EQ(chat->CheckActionKeyword(t.line), t.action) << (t.line ? t.line : "null");
    for (const auto& m : net->Sent()) {
      if (m.id != CHAT_REQ_MSGID) continue;
      const std::string body(m.body.begin(), m.body.end());
      const size_t at = body.find("<action>");
      // Eight characters for the mark and one for the index, which is enough because the table
      // holds just two actions.
      sent.push_back(at == std::string::npos ? "?" : body.substr(at, 9));
    }
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"<action>1", "<action>0"}));
  // The target goes with the action only while it is a character in view.
  const auto actionLine = [&] {
    // Requires exactly one message and that it is a chat request; anything else gives "?".
    // Building the string from c_str() stops at the first zero byte, so whatever follows the text
    // in the record is left out.
    const auto messages = net->Sent();
    if (messages.size() != 1 || messages[0].id != CHAT_REQ_MSGID) return std::string("?");
    const std::string body(messages[0].body.begin(), messages[0].body.end());
    const size_t at = body.find("<action>");
    return at == std::string::npos ? std::string("?") : std::string(body.c_str() + at);
  };
  // No character has this id, so the target stays out of the line. The next round targets the
  // player itself, which is in view, and its id follows after a bar.
  player->SetTargetId(0x4242);
  net->Clear();
  EXPECT_TRUE(AxSendPlayerAction(1));
  EXPECT_EQ(actionLine(), "<action>1");
  player->SetTargetId(kRoleId);
  net->Clear();
  EXPECT_TRUE(AxSendPlayerAction(1));
  EXPECT_EQ(actionLine(), "<action>1|" + std::to_string(kRoleId));
  player->SetTargetId(0);
  net->Clear();
  struct Case {
    const char* line;
    uint64_t sender;
    bool action;
    Steps told;
  };
  // The answer says whether the line was an action, not whether it was played: a sender out of
  // view still gives true. The index must lie inside the table, so 2 is refused with two actions.
  // In the last case the sender's name takes the place of XXX.
  const Case cases[] = {
      {"hello", kRoleId, false, {}},
      {"<action>2", kRoleId, false, {}},     // past the table
      {"<action>1", 0x77, true, {}},         // the sender is not in view
      {"<action>0|4242", kRoleId, true, {}}, // a target without a record: no sentence
      {"<action>1", kRoleId, true, {"chat 主角 bows. 19"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(chat->CheckActionMessage(c.line, c.sender), c.action);
    Steps told = Take();
    // Keeps what was told in chat and drops the rest, because playing an action records steps of
    // its own.
    told.erase(std::remove_if(told.begin(), told.end(), [](const std::string& s) { return s.rfind("chat ", 0) != 0; }), told.end());
    EXPECT_EQ(told, c.told);
  }
  EXPECT_EQ(player->GetActionStateId(), EXPORT_STATE_CHAT_ACTION);
  // Leaves the world through the switch before TearDown deletes the procedure.
  SwitchProcedure(select);
}

// Escape in the world, one step a press: a selected target is cleared first, then the open forms
// close, then the to-do list's exit list opens; a static form stays.
TEST_F(MainProcedureTest, EscapeClearsTheTargetThenClosesFormsThenAsksToLeave) {
  // The two script functions record which panel or event the game asks for, so the outcome of each
  // press can be read from the record.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(
      "function SwitchScriptPanel(name, n) Order('panel ' .. name .. ' ' .. n) end\n"
      "function FireEvent(name) Order('event ' .. name) end"));
  SwitchProcedure(select);
  SwitchProcedure(main);
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  ASSERT_NE(layer, nullptr);
  ManPlayer* player = GetMainPlayer();
  ASSERT_NE(player, nullptr);
  GeUIModuleImpl* ui = GeUIModuleImpl::Instance();
  ASSERT_TRUE(ui->Init());
  RegisterWidgetFactories(ui->GetFactoryRegistry());
  // The UI module is one object for the process and may already have a root window, which is then
  // used again.
  GeRootWindow* root = ui->GetRootWindow() ? ui->GetRootWindow() : ui->CreateRootWindow();
  ASSERT_NE(root, nullptr);
  // Makes a visible form under the root. Without a type it counts as an ordinary form that Escape
  // may close; with "StaticPanel" it does not. The two assertions below confirm this before any
  // key is pressed.
  auto form = [&](const char* name, const char* type) {
    auto* f = static_cast<GeForm*>(ui->CreateAndRegisterWindow("GeForm", name, ""));
    f->SetSpace(0);
    if (type) f->SetUserProperty("GamePanelType", type);
    root->AddChild(f);
    f->SetRect(GeRect{0, 0, 100, 100});
    f->SetVisible(true);
    return f;
  };
  GeForm* open = form("EscapeOpenForm", nullptr);
  GeForm* fixed = form("EscapeStaticForm", "StaticPanel");
  ASSERT_TRUE(IsClosableForm(open->GetHandle()));
  ASSERT_FALSE(IsClosableForm(fixed->GetHandle()));
  player->SetTarget(0x4242, true);
  ASSERT_EQ(player->GetTargetId(), 0x4242u);
  // Selecting the target fires an event of its own, which must not be counted with the first
  // press.
  Take();
  // 27 is the key code of Escape. wParam is 0, which stands for no modifier held; the copy further
  // down sets it to 1.
  const GeUIMSG escape{201, fixed->GetHandle(), 0, 27, 0, 0, 0};
  struct Step {
    const char* what;
    uint64_t target;
    bool formOpen;
    Steps record;
  };
  // The rows build on each other: each press starts from the state that the press before left
  // behind, so their order cannot be changed.
  const Step steps[] = {
      {"the target goes", 0, true, {"event TargetChange"}},
      {"the open form closes", 0, false, {"event FormClose"}},
      {"nothing left: the exit list", 0, false, {"panel ToDoListExit 0"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The answer 1 means that the key was used. With a modifier held the layer answers 0 and
    // leaves the target as it is.
    EXPECT_EQ(layer->DispatchUIMessage(escape), 1);
    EXPECT_EQ(player->GetTargetId(), s.target);
    EXPECT_EQ(open->IsVisible(false), s.formOpen);
    EXPECT_TRUE(fixed->IsVisible(false));
    Steps record = Take();
    record.erase(std::remove_if(record.begin(), record.end(),
                                [](const std::string& r) { return r.rfind("event ", 0) != 0 && r.rfind("panel ", 0) != 0; }),
                 record.end());
    EXPECT_EQ(record, s.record);
  }
  // A modifier held: no step at all.
  player->SetTarget(0x4242, true);
  GeUIMSG shifted = escape;
  shifted.wParam = 1;
  EXPECT_EQ(layer->DispatchUIMessage(shifted), 0);
  EXPECT_EQ(player->GetTargetId(), 0x4242u);
  SwitchProcedure(select);
}

// The action button pops the action menu up and closes it again; a choice from that menu sends the
// chosen action, while a choice from another menu and every other message go to the chat's
// script, whose number is the panel's answer. The chat setting panel hands its messages on.
TEST_F(MainProcedureTest, TheChatPanelsActionMenuSendsTheChoiceAndOtherMessagesReachTheScripts) {
  // The 27 strings make three actions, and the last one has no command word. The chat function
  // returns the global answer, which lets each case choose what the script says; the setting
  // function returns 1 in every call.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(
      "local a = {'Wave', '2000', '/wave', '/hi', '', 'XXX waves.', 'XXX waves at YYY.', 'w0', 'w1',"
      "           'Bow', '2100', '/BOW', '', '', 'XXX bows.', 'XXX bows to YYY.', 'b0', 'b1',"
      "           'Nod', '2200', '', '', '', 'XXX nods.', '', '', ''}\n"
      "function GetChatActionCount() return #a end\n"
      "function GetChatActionInfo(n) return a[n + 1] end\n"
      "answer = 0\n"
      "function AxChat_RecvUIMessage(...) Order('chat ' .. table.concat({...}, ',')) return answer end\n"
      "function AxChatSetting_RecvUIMsg(...) Order('setting ' .. table.concat({...}, ',')) return 1 end"));
  SwitchProcedure(select);
  SwitchProcedure(main);
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  ASSERT_NE(layer, nullptr);
  auto* chat = dynamic_cast<ZQUIPanelChat*>(layer->GetPanel(AGPT_CHAT));
  auto* setting = dynamic_cast<AxUIPanelChatSetting*>(layer->GetPanel(APGT_CHAT_SETTING));
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(setting, nullptr);
  ASSERT_EQ(chat->GetActionTable().Size(), 3u);
  GeUIModuleImpl* ui = GeUIModuleImpl::Instance();
  ASSERT_TRUE(ui->Init());
  RegisterWidgetFactories(ui->GetFactoryRegistry());

  // The button opens the menu with the menu texts, then closes it and opens it again.
  EXPECT_EQ(chat->GetActionMenuId(), 0u);
  chat->PopActionMenu();
  // The id is kept while the menu is open and is 0 otherwise. Closing forgets it, and the next
  // menu gets a higher one, so a choice that belongs to an earlier menu cannot be taken for the
  // current one.
  const uint32_t first = chat->GetActionMenuId();
  EXPECT_GE(first, 1u);
  EXPECT_TRUE(ui->IsPopupMenuVisible());
  EXPECT_EQ(ui->GetPopupMenuItemText(0), "Wave");
  EXPECT_EQ(ui->GetPopupMenuItemText(2), "Nod");
  chat->PopActionMenu();
  EXPECT_FALSE(ui->IsPopupMenuVisible()) << "a click on the open menu's button closes it";
  EXPECT_EQ(chat->GetActionMenuId(), 0u);
  EXPECT_EQ(AxUICloseMenu(), 0) << "no menu shown";
  chat->PopActionMenu();
  const uint32_t menu = chat->GetActionMenuId();
  EXPECT_GT(menu, first);

  struct Case {
    const char* what;
    GeUIMSG msg;
    int32_t luaAnswer;
    int32_t result;
    const char* sent;    // the action line sent, null for none
    const char* script;  // the script's record, null for none
  };
  // The rows run in order on one open menu. In a 1301 message the fourth field is the item and the
  // fifth the menu's id: the panel keeps the choice when that id is its own and hands it to the
  // script otherwise. A choice uses the id up, so the same message sent again goes to the script.
  // {other} and {menu} stand for ids that are known only at run time.
  const Case cases[] = {
      {"another menu's choice", {1301, 5, 6, 1, menu + 7, 0, 0}, 1, 1, nullptr, "chat 1301,5,6,1,{other},0,0"},
      {"a click", {401, 11, 12, 13, 14, 15, 16}, 5, 5, nullptr, "chat 401,11,12,13,14,15,16"},
      {"the script's 2 is handled, never the end of the panel", {401, 11, 12, 13, 14, 15, 16}, 2, 1, nullptr,
       "chat 401,11,12,13,14,15,16"},
      {"the choice of item 1", {1301, 0, 0, 1, menu, 0, 0}, 0, 1, "<action>1", nullptr},
      {"the same choice again: the menu is forgotten", {1301, 0, 0, 1, menu, 0, 0}, 0, 0, nullptr,
       "chat 1301,0,0,1,{menu},0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The script reads this global when it is called, so it has to be set before the message goes
    // out.
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(("answer = " + std::to_string(c.luaAnswer)).c_str()));
    net->Clear();
    Take();
    EXPECT_EQ(chat->OnMessage(c.msg), c.result);
    std::vector<std::string> sent;
    for (const auto& m : net->Sent()) {
      if (m.id != CHAT_REQ_MSGID) continue;
      const std::string body(m.body.begin(), m.body.end());
      const size_t at = body.find("<action>");
      sent.push_back(at == std::string::npos ? "?" : body.substr(at, 9));
    }
    EXPECT_EQ(sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    Steps script = Take();
    script.erase(std::remove_if(script.begin(), script.end(), [](const std::string& s) { return s.rfind("chat ", 0) != 0; }),
                 script.end());
    std::string expected = c.script ? c.script : "";
    // Puts the run-time ids in place of the marks; a text without marks stays as it is.
    for (auto [key, value] : {std::pair<std::string, uint32_t>{"{other}", menu + 7}, {"{menu}", menu}}) {
      const size_t at = expected.find(key);
      if (at != std::string::npos) expected.replace(at, key.size(), std::to_string(value));
    }
    EXPECT_EQ(script, c.script ? Steps{expected} : Steps{});
  }
  // A choice whose action has no command word sends nothing and is still the menu's. (A real
  // choice hides the menu itself.)
  ui->HidePopupMenu();
  chat->PopActionMenu();
  const uint32_t again = chat->GetActionMenuId();
  ASSERT_GE(again, 1u);
  net->Clear();
  // Item 2 has no command word, so there is nothing to send, but the menu id matches and the
  // answer is 1.
  EXPECT_EQ(chat->OnMessage(GeUIMSG{1301, 0, 0, 2, again, 0, 0}), 1);
  // The id was used up by the choice before, so this goes to the script, whose answer is still 0
  // from the last row above.
  EXPECT_EQ(chat->OnMessage(GeUIMSG{1301, 0, 0, 9, again, 0, 0}), 0) << "forgotten after its choice";
  ui->HidePopupMenu();
  chat->PopActionMenu();
  // With a live menu id the choice is the panel's even when the item lies past the three actions;
  // it is answered with 1 and sends nothing.
  EXPECT_EQ(chat->OnMessage(GeUIMSG{1301, 0, 0, 9, chat->GetActionMenuId(), 0, 0}), 1) << "an item past the table";
  for (const auto& m : net->Sent()) EXPECT_NE(m.id, CHAT_REQ_MSGID);
  // Without the script's function the answer is 0.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString("AxChat_RecvUIMessage = nil"));
  EXPECT_EQ(chat->OnMessage(GeUIMSG{401, 1, 2, 3, 4, 5, 6}), 0);
  // A script answering 2 through the layer: the chat panel stays in the layer and in its slot, and
  // its action menu still opens.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString("function AxChat_RecvUIMessage() return 2 end"));
  GeWindow* chatWindow = ui->CreateAndRegisterWindow("GeForm", "ChatTestForm", "");
  ASSERT_NE(chatWindow, nullptr);
  const uint32_t chatForm = chatWindow->GetHandle();
  // Ties the form's handle to the panel. The layer finds the panel by the handle in the last field
  // of the message, so the dispatch below reaches the chat panel as a real click would.
  layer->AttachForm(chatForm, chat);
  ASSERT_EQ(layer->FindPanelByForm(chatForm), chat);
  EXPECT_EQ(layer->DispatchUIMessage(GeUIMSG{401, 0, 0, 0, 0, 0, chatForm}), 1);
  EXPECT_TRUE(layer->HoldsPanel(chat));
  ui->HidePopupMenu();
  static_cast<ZQUIPanelChat*>(layer->GetPanel(AGPT_CHAT))->PopActionMenu();
  EXPECT_TRUE(ui->IsPopupMenuVisible());
  ui->HidePopupMenu();

  Take();
  // The seven fields reach the script in their order, but the script's 1 is dropped and the panel
  // answers UMR_PASS.
  EXPECT_EQ(setting->OnMessage(GeUIMSG{405, 1, 2, 3, 4, 5, 6}), UMR_PASS) << "the script's answer is not used";
  EXPECT_EQ(Take(), Steps{"setting 405,1,2,3,4,5,6"});
  // The world is left before the UI module is destroyed, so the world's panels do not outlive the
  // module they use.
  SwitchProcedure(select);
  GeUIModuleImpl::DestroyInstance();
}

// Runs with the procedure built but not entered, so the hooks have to cope with there being no
// main player and no world managers.
TEST_F(MainProcedureTest, TheCharactersDeathsStallsAndCartsReachTheirSystems) {
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->DoString(
      "function SwitchScriptPanel(name, mode) Order('panel ' .. name .. ' ' .. mode) end"));
  const ManWorldHooks& hooks = GetManWorldHooks();
  // The hooks have different signatures; casting them to void* lets one loop check that each of
  // them is set.
  for (auto hook : {(void*)hooks.killed, (void*)hooks.died, (void*)hooks.refreshScar, (void*)hooks.forgetActor,
                    (void*)hooks.setActionLock, (void*)hooks.refreshActionLock, (void*)hooks.viewedStallOwner,
                    (void*)hooks.questCart})
    ASSERT_NE(hook, nullptr);
  // Deaths: the kill tracker, the dropped loot and the scar text hear of the id.
  EXPECT_EQ((void*)hooks.killed, (void*)&ShowKillReports);
  hooks.killed(41);
  AxEntityRecord dropRecord;
  // The drop is tied to the dead by its owner: its own id is 4201, while the hook below is called
  // with the owner's id 42.
  dropRecord.id = 4201, dropRecord.entityKind = kEntityDrop, dropRecord.dropKind = kDropMoney, dropRecord.ownerId = 42;
  MoneyTrophy drop;  // no world here: it keeps id 0
  AxMoneyTrophyModel dropModel(dropRecord);
  drop.ApplyModel(dropModel);
  // The drop is a local object, so it has to leave the shared entity manager again before this
  // test ends.
  GetEntityMng()->Add(&drop);
  hooks.died(42);
  EXPECT_TRUE(drop.IsFlightStarted()) << "the dead owner's loot starts to fly";
  GetEntityMng()->RemoveById(drop.GetId());
  {
    // The scar refresh asks the scar system about the character of the record.
    static uint64_t asked = 0;
    ScarWorldHooks scars;
    scars.hasCharacter = [](uint64_t id) { return asked = id, false; };
    SetScarWorldHooks(scars);
    // The refresh goes through the character's base record, so one has to exist for 43 before the
    // hook is called.
    GetOrCreateBaseInfoData(43);
    hooks.refreshScar(43);
    EXPECT_EQ(asked, 43u);
    InstallScarWorldHooks();
  }
  // The action lock: set by a stall, evaluated again without a dying player.
  EXPECT_FALSE(main->IsActionLocked());
  // Setting raises the lock without asking for a reason. The refresh works it out again, finds
  // nobody dying and lets it go.
  hooks.setActionLock();
  EXPECT_TRUE(main->IsActionLocked());
  hooks.refreshActionLock();
  EXPECT_FALSE(main->IsActionLocked());
  // Another player's stall closing while the player looks at it closes the buying panel.
  {
    static AxObjectManager* s_objects = nullptr;
    AxObjectManager objects;
    s_objects = &objects;
    // Just the object manager is exchanged; the other hooks stay as they were, and the saved set
    // is put back at the end of the block.
    const UnitWorldHooks saved = GetUnitWorldHooks();
    UnitWorldHooks world = saved;
    world.objectManager = [] { return s_objects; };
    SetUnitWorldHooks(world);
    auto* seller = static_cast<ManOther*>(objects.Create(kObjManOther));
    seller->SetId(900);
    seller->SetStallMode(true);
    // The buying panel counts as looking at this seller, because the stored owner id equals the
    // seller's 900. When the stall closes, that match is what closes the panel.
    AxPitchBuySupport::Instance().SetOwnerId(900);
    Take();
    seller->SetStallMode(false);
    EXPECT_EQ(Take(), Steps{"panel AxPitchBuy 2"});
    AxPitchBuySupport::Instance().SetOwnerId(0);
    // The seller goes first, then the hooks are restored and the static pointer is cleared,
    // because the local object manager ends with this block.
    objects.Remove(seller->GetHandle());
    SetUnitWorldHooks(saved);
    s_objects = nullptr;
  }
  // The escort cart comes from the quest-instance manager (none: id 0).
  uint64_t cart = 5;
  int32_t collected = -1, required = -1;
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (quests) {
    quests->SetCart({77, 3, 9});
    ASSERT_TRUE(hooks.questCart(cart, collected, required));
    EXPECT_EQ(cart, 77u);
    EXPECT_EQ(collected, 3);
    EXPECT_EQ(required, 9);
    quests->SetCart({});
  } else {
    EXPECT_FALSE(hooks.questCart(cart, collected, required));
  }
  // A forgotten actor loses its attachments (none registered: nothing happens).
  hooks.forgetActor(nullptr);
  EXPECT_EQ(NifAttachRegistry::Instance().FindSet(nullptr), nullptr);
}

// Covers two things that depend on the frame's length: the kill tracker, which must be called in
// each frame, and a spell proxy that is set from outside.
TEST_F(MainProcedureTest, TheKillTrackerGetsEachFramesTimeAndProxiesTickWhileSet) {
  main->Enter();
  Take();
  Steps kill;
  for (int i = 0; i < 25; ++i) {
    main->Update(0.25f);
    // Keeps the tracker's steps and adds the frame's number, so the first and last entries show
    // that no frame was missed or counted twice.
    for (const std::string& s : Take())
      if (s.rfind("AxQuestKillTracker", 0) == 0) kill.push_back(s + " at " + std::to_string(i + 1));
  }
  // Each frame with its own time (the reports' 10 s are counted to the frame).
  ASSERT_EQ(kill.size(), 25u);
  EXPECT_EQ(kill.front(), "AxQuestKillTracker::Tick(250ms) at 1");
  EXPECT_EQ(kill.back(), "AxQuestKillTracker::Tick(250ms) at 25");

  // The current spell proxy gets the frame; leaving drops it with the spell manager.
  struct CountingProxy : SpellProxy {
    float seconds = 0.0f;
    bool Begin(int32_t) override { return false; }
    bool PickPoint(const GePoint3&) override { return false; }
    bool Dismiss(const GePoint3&) override { return true; }
    void Update(float s) override { seconds += s; }
  } proxy;
  ASSERT_NE(main->GetSpellManager(), nullptr);
  // The manager keeps a plain pointer to a local object. Leaving the world drops it, which the
  // last check confirms.
  main->GetSpellManager()->SetSpellProxy(&proxy);
  main->Update(0.1f);
  EXPECT_FLOAT_EQ(proxy.seconds, 0.1f);
  main->Leave();
  EXPECT_EQ(main->GetCurrentSpellProxy(), nullptr);
}

TEST_F(MainProcedureTest, EnteringLetsTheSelectionSceneGoWhenItIsLoaded) {
  // Being constructed is enough for the procedures to find this controller; it is not passed to
  // any of them.
  CharacterSceneController scene;
  scene.LoadScene();
  ASSERT_TRUE(scene.IsLoaded());
  Take();
  main->Enter();
  Steps expected = EnterSteps(0, false);
  // The selection scene's posed characters go, each with its companion.
  expected.insert(std::find(expected.begin(), expected.end(), "ZQUIManager::ShowLoadingBar"),
                  {"CharacterSceneController::UnloadScene", "ShikigamiMng::Remove"});
  EXPECT_EQ(Take(), expected);
  EXPECT_FALSE(scene.IsLoaded());
  main->Leave();
  // Letting the scene's units go started no scene module.
  EXPECT_EQ(GeSceneModuleImpl::Peek(), nullptr);
}

TEST_F(MainProcedureTest, ScriptQuestionsAndTheInterfaceStringFormats) {
  // The table holds 211 strings, so valid indices run from 0 to 210, and both -1 and 211 lie
  // outside. The macro function gives a fraction for "num", a boolean for "bool" and joined text
  // for any other key, so the conversions below can be told apart.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function GetStringTableSize() return 211 end\n"
      "function LoadStringTables(i) if i == 5 then return 'five %d %s' end return 'e' .. i end\n"
      "function macro(k, v) if k == 'num' then return 12.9 end if k == 'bool' then return true end\n"
      "  return k .. ':' .. tostring(v) end\n"
      "function Ask(i) if i == 1 then return '' end if i == 2 then return 7 end return 'v' .. i end\n"
      "function AxChat_AddContentToInputBox(t) Order('chat ' .. t) end\n"
      "function FireEvent(name) Order('event ' .. name) end"));
  CreateUIStringTable();
  EXPECT_STREQ(FormatUIString(5, 42), "five 42 %s");  // the missing text argument stays literal
  EXPECT_STREQ(FormatUIString(0), "e0");
  EXPECT_STREQ(FormatUIString(-1, 42), "(null)");
  EXPECT_STREQ(FormatUIString(211, 42), "(null)");
  // An argument that is the shared buffer itself.
  const char* temp = FormatTemp("%s", "arg");
  EXPECT_STREQ(FormatUIString(5, 1, temp), "five 1 arg");
  DestroyUIStringTable();

  std::string entries[4];
  // The script is asked with indices from 0. An empty answer, an answer that is not text and a
  // missing function all give the default.
  AskScriptStrings(entries, "Ask", 4, "def");
  EXPECT_EQ(entries[0], "v0");
  EXPECT_EQ(entries[1], "def");  // empty answer
  EXPECT_EQ(entries[2], "def");  // a number is not a text
  EXPECT_EQ(entries[3], "v3");
  AskScriptStrings(entries, "NoSuchFunction", 2, "x");
  EXPECT_EQ(entries[0], "x");

  EXPECT_EQ(CallLuaMacroText("key", 3), "key:3");
  EXPECT_EQ(CallLuaMacroText2("key", "two"), "key:two");
  EXPECT_EQ(CallLuaMacro("num", ""), 12);   // fractions cut
  EXPECT_EQ(CallLuaMacro("bool", ""), 0);   // not a number
  EXPECT_EQ(CallLuaMacro("key", "x"), 0);   // a text is not a number
  EXPECT_EQ(GeLuaCall("macro").ReturnBoolOfStringInt("bool", 1), true);
  EXPECT_EQ(GeLuaCall("macro").ReturnBoolOfStringInt("num", 1), false);  // 12.9 is not a boolean

  Take();
  AddChatInputText("[item]");
  FireClosePathFindingForm();
  EXPECT_EQ(Take(), (Steps{"chat [item]", "event ClosePathFindingForm"}));

  // The value does not fit a signed 32-bit number, so it shows that the account is kept unsigned.
  SetLoginAccount(0xFEDCBA98u);
  EXPECT_EQ(GetLoginAccount(), 0xFEDCBA98u);
}

// ---- the player's bag and settings in the world

// SCENE_MSGID_BAG_INFO: goods 30 open of 96 shown, materials 10 open.
std::vector<uint8_t> BagInfoBody() {
  // The rest of the record stays zero. The numbers are little-endian: the open goods slots at 8,
  // the open material slots at 12 and the shown goods slots at 40.
  std::vector<uint8_t> b(GeBagInfoData::kBagInfoSize, 0);
  PutLeU32(b.data(), 8, 30);
  PutLeU32(b.data(), 12, 10);
  PutLeU32(b.data(), 40, 96);
  return b;
}

// Goes through the calls that the message handlers make, on the bag that entering created, and
// then checks what leaving takes away.
TEST_F(MainProcedureTest, TheWorldsBagTakesSizesAndAFullItemListAndTheSettingsBlockArrives) {
  main->Enter();
  auto* bag = dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  ASSERT_NE(bag, nullptr);
  ZQItemManager* items = GetItemManager();
  ASSERT_NE(items, nullptr);

  // What the bag-info and full-item-list handlers do.
  const std::vector<uint8_t> sizes = BagInfoBody();
  ASSERT_TRUE(bag->SetSizes(sizes.data(), sizes.size()));
  // The full list is set between the begin and the end call, and the rebuild comes last. The
  // counts below are read after that.
  bag->BeginFullUpdate();
  const struct {
    uint64_t id;
    int32_t slot, goodsId, count;
  } list[] = {{501, 20, 7, 5}, {502, 21, 7, 2}, {503, 116, 9, 1}, {504, 4, 600, 1}};
  for (const auto& s : list) {
    itemtest::ItemParams p;
    p.id = s.id;
    p.slot = s.slot;
    p.goodsId = s.goodsId;
    p.stackCount = s.count;
    p.maxStack = 10;
    // The item goes to the item manager first, and the bag gets what the manager returns.
    bag->SetItem(items->AddItem(itemtest::NewTestItem(p), 0));
  }
  bag->EndFullUpdate();
  bag->Rebuild();
  EXPECT_TRUE(bag->IsComplete());
  EXPECT_EQ(bag->GetOccupiedCount(2), 2);
  EXPECT_EQ(bag->GetOccupiedCount(3), 1);
  // Two stacks of the same goods are added up: 5 + 2 = 7. They fill slots 20 and 21, so the first
  // empty one is 22.
  EXPECT_EQ(bag->CountItem(7, 0), 7);
  EXPECT_EQ(bag->FirstEmptySlot(2), 22);
  EXPECT_EQ(bag->GetItemById(503)->GetTableId(), 9);
  int32_t slot = -1;
  EXPECT_FALSE(bag->FindDestinationForStoreItem(0, slot)) << "no store panel in the world yet";

  // The settings block: counted, received, then uploaded as 153; the traced quests wait for the
  // quest information.
  Take();
  std::vector<uint8_t> block(AxPlayerServerConfig::kSettingsSize);
  // Each byte holds its own index, cut to eight bits, so a shifted or partly copied block would
  // not compare equal.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  AxPlayerServerConfig* settings = AxPlayerServerConfig::Instance();
  ASSERT_TRUE(settings->Apply(block.data(), block.size()));
  EXPECT_TRUE(settings->IsSettingsReceived());
  EXPECT_EQ(Take(), Steps{});
  EXPECT_TRUE(GeOptionSet::Instance()->IsGroupLoaded(2));
  net->Clear();
  settings->Upload();
  const std::vector<RecordingNetSystem::Message> sent = net->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 153);
  ASSERT_GE(sent[0].body.size(), AxPlayerServerConfig::kSettingsSize);  // the record leads the body
  std::vector<uint8_t> expected = block;
  // Uploading raises the change counter at offset 40 by one and leaves every other byte alone. The
  // expected block is the received one with just that number increased.
  PutLeU32(expected.data(), 40, GetLeU32(block.data(), 40) + 1);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + AxPlayerServerConfig::kSettingsSize),
            expected);

  // Leaving clears the block and takes the item manager away; the bag's items go with it.
  main->Leave();
  EXPECT_FALSE(settings->IsSettingsReceived());
  EXPECT_EQ(settings->GetSettingsChangeCounter(), 0u);
  EXPECT_EQ(GetItemManager(), nullptr);
  Take();
  // Receiving the block outside the world must be possible too, and it must call nothing that
  // exists only during a stay.
  settings->Apply(block.data(), block.size());
  EXPECT_EQ(Take(), Steps{}) << "no quest interface outside the world";
  settings->ClearSettings();
}

// ---- the observables and the server day in the world

std::vector<int32_t> g_worldDays;
// The event takes a plain function, so the days it reports are kept in a global list, which the
// test clears before use.
void RecordWorldDay(int32_t day) { g_worldDays.push_back(day); }

TEST_F(MainProcedureTest, TheWorldTicksObservablesAndTurnsTheServerDayOnce) {
  const uint32_t beforeMidnight = 1710086400u - 2;  // 15:59:58 UTC, 23:59:58 on the server
  ServerClock clock(beforeMidnight);
  // The observables are made on entry and released on leaving, so the proxies below can be bound
  // only after Enter.
  EXPECT_EQ(AxObservableManager::Get().GetObservable(25), nullptr) << "none before the world";
  g_worldDays.clear();
  GetServerTime()->dayChanged.Add(&RecordWorldDay);

  main->Enter();
  NiPointer<CountingObserver> daily = new CountingObserver();
  NiPointer<CountingObserver> money = new CountingObserver();
  AxObservableProxy dailyProxy(25), moneyProxy(7);
  ASSERT_TRUE(dailyProxy.IsBound());
  dailyProxy.Attach(daily);
  moneyProxy.Attach(money);
  // The clock starts two seconds before midnight, so the second frame reaches it and four more
  // follow. The day must be reported once and not again in the later frames.
  for (uint32_t s = 1; s <= 6; ++s) {  // one frame a second across the server's midnight
    clock.Set(beforeMidnight + s);
    main->Update(1.0f);
  }
  // The day is counted in the server's time, eight hours ahead of UTC: (1710086400 + 28800) /
  // 86400 = 19793.
  EXPECT_EQ(g_worldDays, std::vector<int32_t>{19793});
  EXPECT_EQ(daily->calls, 1);
  // Notify only marks the observable. The next frame calls the observer, and the one after it
  // finds no mark, so the count stays at 1.
  AxObservableProxy(7).Notify();
  main->Update(1.0f);
  main->Update(1.0f);
  EXPECT_EQ(money->calls, 1) << "a mark reaches its observers through the frame";

  main->Leave();
  EXPECT_EQ(AxObservableManager::Get().GetObservable(25), nullptr);
  // Leaving puts the day back to 0. The first day seen in the next stay is then taken up as a
  // starting value and not reported as a change.
  EXPECT_EQ(GetServerTime()->GetDay(), 0);
  clock.Set(beforeMidnight + 86400);
  main->Enter();  // a day that turned outside the world is no event
  main->Update(1.0f);
  main->Update(1.0f);
  EXPECT_EQ(g_worldDays.size(), 1u);
  main->Leave();
  // The server time outlives this test, so the callback is taken out by hand.
  GetServerTime()->dayChanged.Remove(&RecordWorldDay);
}


// ---- selection and creation

namespace selection {

// Keeps the steps that begin with one of the prefixes, in their order. rfind with position 0 tests
// the start of the text alone, and the break keeps a step that fits two prefixes from being added
// twice.
Steps Only(const Steps& steps, std::initializer_list<const char*> prefixes) {
  Steps kept;
  for (const std::string& s : steps)
    for (const char* p : prefixes)
      if (s.rfind(p, 0) == 0) {
        kept.push_back(s);
        break;
      }
  return kept;
}

// The bar runs in three slices that end at 30, 60 and 100, each with a check that the scene is
// ready. The list is the same with and without a scene controller, so both selection tests use it.
const Steps kSelectionBar = {
    "AxSystemInfoReporter::SendMachineReport", "ZQUIManager::ShowLoadingBar",
    "ZQUIManager::SetLoadingProgress(10,30)",
    "SceneResourceSupport::CheckSceneReady(0,30)", "ZQUIManager::SetLoadingProgress(30,60)", "SceneResourceSupport::CheckSceneReady(30,60)",
    "ZQUIManager::SetLoadingProgress(60,100)",
    "SceneResourceSupport::CheckSceneReady(60,100)", "ZQUIManager::DestroyLoadingBar", "ZQUIManager::SwitchLayer(1)"};

}  // namespace selection

// Entering selection must get through its loading bar with no scene at all, since the layer switch
// comes at its end.
TEST_F(MainProcedureTest, SelectionWithoutASceneControllerStillRunsTheBarAndSwitchesTheLayer) {
  ASSERT_EQ(GetCharacterSceneController(), nullptr);
  CreateCharacterProcedure create;
  Take();
  select->Enter();
  EXPECT_EQ(Take(), selection::kSelectionBar);
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 1);
  EXPECT_FALSE(ZQUIManager::IsLoadingBarShown());
  // Creation without a controller does nothing at all on entry.
  create.Enter();
  EXPECT_EQ(Take(), Steps{});
  // Creation has left the layer alone, so selection's layer 1 is still current.
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 1);
  select->Leave();
  EXPECT_EQ(Take(), Steps{"CreateCharCinematics::ClearInstances"});
}

// Goes from creation to selection and back on one controller, to show that the scene is loaded
// once and then used by both.
TEST_F(MainProcedureTest, CreationAndSelectionShareOneSceneLoad) {
  CharacterSceneController scene;
  CreateCharacterProcedure create;
  Take();
  // A named list keeps its texts alive for the whole test, so it can be handed to the filter more
  // than once.
  const std::initializer_list<const char*> kept = {"CharacterScene", "ZQUIManager::", "SceneResourceSupport::",
                                                   "AxSystemInfoReporter::SendMachineReport", "CreateCharCinematics::"};
  // Creation loads the scene and makes its layer current before the bar resets the groups.
  create.Enter();
  EXPECT_EQ(selection::Only(Take(), kept),
            (Steps{"CharacterSceneController::LoadScene", "ZQUIManager::SwitchLayer(2)", "ZQUIManager::ShowLoadingBar",
                   "ZQUIManager::SetLoadingProgress(10,70)",
                   "CharacterSceneGroups::Reset", "ZQUIManager::SetLoadingProgress(70,100)", "ZQUIManager::DestroyLoadingBar"}));
  EXPECT_EQ(scene.GetMode(), CharacterSceneController::kModeCreation);
  ASSERT_TRUE(scene.IsLoaded());
  // Kept for comparing: if a later entry loaded the scene again, the controller would have to hand
  // out other groups.
  CharacterSceneGroups* groups = scene.GetGroups();
  // Leaving creation stops the groups' cinematics and sequences, then the creation cinematics go.
  create.Leave();
  EXPECT_EQ(Take(), (Steps{"CharacterSceneGroups::StopAllCinematics", "CharacterSceneGroups::StopAllSequences",
                           "CreateCharCinematics::ClearInstances"}));
  // Selection keeps the loaded scene but runs the slices and the machine report again.
  select->Enter();
  // The bar runs in full although the scene is loaded. The filter lets the controller's own steps
  // through as well, so the equality also shows that LoadScene was not called again.
  EXPECT_EQ(selection::Only(Take(), kept), selection::kSelectionBar);
  EXPECT_EQ(scene.GetMode(), CharacterSceneController::kModeSelection);
  EXPECT_EQ(scene.GetGroups(), groups);
  select->Leave();
  Take();
  // Back to creation: the same scene, only the groups reset.
  create.Enter();
  // The narrower filter leaves out the bar and the layer switch. What remains is the reset of the
  // groups, without a load in front.
  const Steps again = selection::Only(Take(), {"CharacterScene"});
  EXPECT_EQ(again, Steps{"CharacterSceneGroups::Reset"});
  EXPECT_EQ(scene.GetGroups(), groups);
}

// The login answers of the login table: 51 with roles selects, without roles creates; short or
// refused answers change nothing; 111 keeps the role's id.
TEST_F(MainProcedureTest, LoginAnswersSteerTheProceduresAndKeepTheRole) {
  // The event function records the number of the procedure that was switched to, so "changed 1"
  // means selection and "changed 2" creation. Other events are ignored.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function CheckResourceReady() return true end\n"
      "function FireEvent(name, i) if name == 'ProcedureChanged' then Order('changed ' .. i) end end"));
  CreateCharacterProcedure create;
  PreloadProcedure preload;
  // Two of these procedures are locals, so the table has to be cleared before the test ends.
  GameProcedure* table[kProcedureCount] = {nullptr, select, &create, main, &preload};
  SetProcedureTable(table);
  LOGIN_WORLD_RSP answer{};
  answer.actor_count = 1;
  answer.actor[0].actor_id = 0x55667788ull;
  answer.actor[0].career = 2;
  answer.actor[0].actor_model.gender = 1;
  answer.actor[0].actor_model.body = 1;  // model kind 2
  struct Case {
    const char* name;
    int32_t ret, count;
    int length;
    const char* change;  // null: none
  };
  // A body that is one byte short is still taken, but an empty one is not, and neither is an
  // answer with an error code. Without roles the answer leads to creation.
  const Case cases[] = {
      {"one role", 0, 1, int(sizeof answer), "changed 1"},
      {"no role", 0, 0, int(sizeof answer), "changed 2"},
      {"short body: the missing bytes read as zero", 0, 1, int(sizeof answer) - 1, "changed 1"},
      {"empty body", 0, 1, 0, nullptr},
      {"refused", -50030, 1, int(sizeof answer), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is set anew for each case, so that a case does not start from the procedure that
    // the one before it chose.
    ClearProcedureTable();
    SetProcedureTable(table);
    answer.ret = c.ret;
    answer.actor_count = c.count;
    Take();
    OnLoginWorldAnswer(&answer, c.length);
    const Steps changes = selection::Only(Take(), {"changed"});
    EXPECT_EQ(changes, c.change ? Steps{c.change} : Steps{});
  }
  // The stored list: the role with its model kind as gender.
  answer.ret = 0;
  answer.actor_count = 1;
  ClearProcedureTable();
  SetProcedureTable(table);
  // Sent once more with good values, because the last case above was refused and the checks below
  // need an accepted list.
  OnLoginWorldAnswer(&answer, int(sizeof answer));
  const uint8_t* role = AxPlayerServerConfig::Instance()->GetRoleEntry(0);
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(GetLeU64(role, AxPlayerServerConfig::kRoleIdAt), 0x55667788ull);
  // The stored number is the model kind and not the gender that was sent: gender 1 with body 1 is
  // kept as 2.
  EXPECT_EQ(GetLeU32(role, AxPlayerServerConfig::kRoleGenderAt), 2u);
  EXPECT_EQ(GetCurProcedure(), select);

  ENTER_GAME_RSP enter{};
  enter.actor_id = 0x55667788ull;
  enter.ret = -1;
  // A known older value, so that a refused answer and an empty body can both be seen to leave it
  // alone before the third answer replaces it.
  GetEnterWorldValues().roleId = 7;
  On_LOGIN_MSGID_ENTER_GAME_RSP(&enter, int(sizeof enter));
  EXPECT_EQ(GetEnterWorldValues().roleId, 7u);
  enter.ret = 0;
  On_LOGIN_MSGID_ENTER_GAME_RSP(&enter, 0);
  EXPECT_EQ(GetEnterWorldValues().roleId, 7u);
  On_LOGIN_MSGID_ENTER_GAME_RSP(&enter, int(sizeof enter));
  EXPECT_EQ(GetEnterWorldValues().roleId, 0x55667788ull);
  ClearProcedureTable();
  // The role list belongs to a process-wide object; a list of zeros takes this test's role out of
  // it again.
  std::vector<uint8_t> none(AxPlayerServerConfig::kRoleListSize, 0);
  AxPlayerServerConfig::Instance()->SetRoleList(none.data(), none.size());
}
}  // namespace
