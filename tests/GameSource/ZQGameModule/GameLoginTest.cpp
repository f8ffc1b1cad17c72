// Start-up ends in the login procedure: the login layer connects to a scripted server on loopback
// with the sample scripts' reconnect settings, a refused connect is tried again (at once, then every
// 2 s), and the login request carries the streaming-edition fields; the login answers then lead to
// the role selection or creation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "net/LaunchInfo.h"
#include "net/NetSystem.h"
#include "platform/selproxy/LaunchFile.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/ScriptedGameServer.h"
#include "zqproto.h"

namespace {

std::atomic<int>& ConnectFailures() {
  static std::atomic<int> n{0};
  return n;
}

void CountConnectFailures(const char*, int32_t, const char* text) {
  if (std::string(text).find("NetSystem::OnConnectFailed, error code(10061)") != std::string::npos) ++ConnectFailures();
}

std::string SampleScript(const char* name) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/data/script/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GameLoginTest, StartUpEndsInTheLoginProcedureAndLogsInAfterARefusedConnect) {
  nettest::InstallVendorLibraries();
  if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(7);
  std::atomic<int> logins{0};
  std::mutex lock;
  LOGIN_WORLD login{};
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<std::vector<uint8_t>> {
    if (p.rc == 0 && p.msgid == 40 && p.body.size() >= sizeof login) {
      std::lock_guard<std::mutex> g(lock);
      std::memcpy(&login, p.body.data(), sizeof login);
      ++logins;
    }
    return {};
  });
  // The first connect and the reconnector's first attempt (at the next frame) go to a port nobody
  // listens on; the next attempt comes 2 s later.
  nettest::RefusingTransport::DeadPort() = ScriptedGameServer::UnusedPort();
  nettest::RefusingTransport::DeadConnects() = 2;
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    return object ? static_cast<Selvo::IGameServerProtocalHandler*>(
                        new nettest::RefusingTransport(static_cast<Selvo::IGameServerProtocalHandler*>(object)))
                  : nullptr;
  };
  ReleaseLaunchInfo();
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
  AppendServerList(server.Address());
  platform::test::SetMessageBoxEcho(false);
  platform::test::ClearMessageBoxes();

  AxScriptsManager::Instance();
  MemoryFileSource::Mounted()->Clear();
  MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  ASSERT_TRUE(scripts->Init(nullptr));
  lua_State* L = scripts->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  LuaRecorder recorder(L);
  ASSERT_TRUE(recorder.Define("RegisterEvent"));
  ASSERT_TRUE(scripts->DoString(SampleScript("GameFlow.lua").c_str()));
  ASSERT_TRUE(recorder.Define("FireEvent"));

  StartEngineMemory();  // the preload procedure's task is a counted engine object
  ConnectFailures() = 0;
  SetLogHook(&CountConnectFailures);
  const bool sceneModuleBefore = GeSceneModuleImpl::Peek() != nullptr;
  const bool factoryBefore = GeFactoryModuleImpl::Peek() != nullptr;
  CreateGame();
  // The table in index order, and the objects the game creates.
  EXPECT_NE(dynamic_cast<LoginProcedure*>(GetProcedure(0)), nullptr);
  EXPECT_NE(dynamic_cast<SelectCharacterProcedure*>(GetProcedure(1)), nullptr);
  EXPECT_NE(dynamic_cast<CreateCharacterProcedure*>(GetProcedure(2)), nullptr);
  EXPECT_NE(dynamic_cast<MainProcedure*>(GetProcedure(3)), nullptr);
  EXPECT_NE(dynamic_cast<PreloadProcedure*>(GetProcedure(4)), nullptr);
  EXPECT_EQ(GetCurProcedure(), nullptr);
  EXPECT_EQ(GetCurProcedureIndex(), -1);
  ASSERT_NE(GetUIStringTable(), nullptr);
  EXPECT_EQ(GetUIStringTable()->size(), 211u);  // the sample scripts' table
  EXPECT_NE(GetCharacterSceneController(), nullptr);
  EXPECT_NE(WorldEntityEventList::Get(), nullptr);
  EXPECT_TRUE(Preload::System::HasDispatchers());
  EXPECT_TRUE(CBrisanSys::IsStarted());
  EXPECT_EQ(AxTipsComponentRegistry::Instance().Size(), 72u);
  ASSERT_NE(GetNetSystem(), nullptr);
  // The login tune plays through the audio module (none is made here: a recording one stands in).
  RecordingAudioModule audio;
  SetSoundAudioModule(&audio);
  AxSoundManager::Instance().Reset();
  ChangeProcedure(0);
  SetSoundAudioModule(nullptr);
  EXPECT_EQ(GetCurProcedureIndex(), 0);
  EXPECT_EQ(AxSoundManager::Instance().GetBgMusic(), "music/mulogin");
  EXPECT_EQ(audio.Take(), std::vector<std::string>{"play music/mulogin"});
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 0);
  // Frames of 25 ms until the server has the login; the retry waits for 2 s of frames.
  int frames = 0;
  int failedAt = -1;
  int connectedAt = -1;
  const ULONGLONG end = GetTickCount64() + 30000;
  while (logins.load() == 0 && GetTickCount64() < end) {
    GetCurProcedure()->Update(0.025f);
    ++frames;
    if (failedAt < 0 && ConnectFailures() > 1) failedAt = frames;
    if (connectedAt < 0 && server.Connections() > 0) connectedAt = frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the transport reports from its thread
  }
  SetLogHook(nullptr);
  ASSERT_EQ(logins.load(), 1);
  EXPECT_EQ(ConnectFailures(), 2);
  ASSERT_GE(failedAt, 0);
  // About 2 s of frames after the second refusal (80 frames). The refusal and the connection are
  // both seen from other threads, which a loaded machine may run some frames late: the bounds
  // leave room on both sides and still tell a 2 s wait from none or a much longer one.
  EXPECT_GE(connectedAt - failedAt, 60);
  EXPECT_LE(connectedAt - failedAt, 120);
  {
    std::lock_guard<std::mutex> g(lock);
    EXPECT_EQ(login.user_id, 7u);
    EXPECT_EQ(login.client_ver, kClientVersion);
    EXPECT_EQ(login.key, 0);
    EXPECT_EQ(login.client_is_micro, 1);
  }
  int changed = 0;
  for (const LuaRecorder::Call& c : recorder.Calls("FireEvent")) {
    if (!c.args.empty() && c.args[0].text == "ProcedureChanged") {
      ++changed;
      ASSERT_EQ(c.args.size(), 2u);
      EXPECT_EQ(c.args[1].number, 0);
    }
  }
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(platform::test::MessageBoxes().empty() ||
              platform::test::MessageBoxes().back().text.find("49") == std::string::npos);

  // The road on: the login answer with one role selects it, the enter-game answer keeps its id,
  // an answer without roles creates one.
  auto changes = [&] {
    std::vector<int> seen;
    for (const LuaRecorder::Call& c : recorder.Calls("FireEvent"))
      if (c.args.size() == 2 && c.args[0].text == "ProcedureChanged") seen.push_back(int(c.args[1].number));
    return seen;
  };
  auto pumpUntil = [&](auto done) {
    const ULONGLONG until = GetTickCount64() + 10000;
    while (!done() && GetTickCount64() < until) {
      GetCurProcedure()->Update(0.025f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  LOGIN_WORLD_RSP roles{};
  roles.user_id = 7;
  roles.actor_count = 1;
  roles.actor[0].actor_id = 0x77000001ull;
  roles.actor[0].career = 1;
  ASSERT_TRUE(server.SendData(serverpkt::Merged({{LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(roles)}})));
  pumpUntil([&] { return changes().size() >= 2; });
  EXPECT_EQ(changes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(GetCurProcedureIndex(), 1);
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), 1);
  ENTER_GAME_RSP enter{};
  enter.user_id = 7;
  enter.actor_id = 0x77000001ull;
  ASSERT_TRUE(server.SendData(serverpkt::Merged({{LOGIN_MSGID_ENTER_GAME_RSP, serverpkt::BodyOf(enter)}})));
  pumpUntil([&] { return GetEnterWorldValues().roleId == 0x77000001ull; });
  EXPECT_EQ(GetEnterWorldValues().roleId, 0x77000001ull);
  roles.actor_count = 0;
  ASSERT_TRUE(server.SendData(serverpkt::Merged({{LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(roles)}})));
  pumpUntil([&] { return changes().size() >= 3; });
  EXPECT_EQ(changes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(GetCurProcedureIndex(), 2);
  GetEnterWorldValues() = AxEnterWorldValues();

  DestroyGame();
  // The selection scene's units leaving the scene start a scene module; later tests start without one.
  if (!sceneModuleBefore) GeSceneModuleImpl::DestroyInstance();
  // The scene loads start the loader's worker thread; it must not outlive the case.
  if (!factoryBefore) GeFactoryModuleImpl::DestroyInstance();
  // The connection and the login answer started the clock's timers; the game's end killed them.
  EXPECT_TRUE(platform::test::ActiveTimers().empty());
  EXPECT_EQ(GetCurProcedure(), nullptr);
  EXPECT_EQ(GetCurProcedureIndex(), -1);
  for (int i = 0; i < kProcedureCount; ++i) EXPECT_EQ(GetProcedure(i), nullptr);
  EXPECT_EQ(GetNetSystem(), nullptr);
  EXPECT_EQ(GetUIStringTable(), nullptr);
  EXPECT_EQ(GetCharacterSceneController(), nullptr);
  EXPECT_EQ(WorldEntityEventList::Get(), nullptr);
  EXPECT_FALSE(Preload::System::HasDispatchers());
  EXPECT_FALSE(CBrisanSys::IsStarted());
  EXPECT_EQ(AxTipsComponentRegistry::Instance().Size(), 0u);
  EXPECT_EQ(ZQUIManager::GetCurrentLayer(), -1);
  GeScriptModuleLuaImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
  nettest::TransportFactory() = nullptr;
  ReleaseLaunchInfo();
  platform::test::SetMessageBoxEcho(true);
}

}  // namespace
