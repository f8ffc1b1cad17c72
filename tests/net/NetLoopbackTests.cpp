/*
 * Runs the real transport library against a scripted server on the loopback interface, first under
 * a bare GeAPISocket and then under the whole game set-up with its listener and reconnectors. A
 * test puts the server's address into the server list, connects, and pumps frames until a
 * condition holds, while the server's thread answers client packets through the test's script.
 * State that a script shares with the test is therefore atomic or locked, and is declared before
 * the server so that it outlives that thread. Both fixtures skip their tests when the library is
 * not built.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <vector>

#include <algorithm>
#include <mutex>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "NetSocketSupport.h"
#include "WinsockTest.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "net/AxReconnector.h"
#include "net/NetSystem.h"
#include "platform/win32/icmpapi.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"
#include "engine/util/GeLittleEndian.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"

namespace {

using nettest::HandlerCalls;
using nettest::HandlerTags;
using nettest::RecordingHandler;
using serverpkt::Bytes;
using serverpkt::ClientPacket;
namespace pp = platform::protocal;

// A socket over the build's ProtocalHandler.dll and a scripted server.
class SocketOverLoopbackTest : public ::testing::Test {
protected:
  // The transport factory and the launch record are in place before the socket is made. User id 7
  // from the record comes back in the "connected 7" event.
  void SetUp() override {
    nettest::InstallVendorLibraries();
    if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
    nettest::TransportFactory() = [] {
      // Starts as null so that a call which delivers no object yields a null transport and not a
      // stray pointer.
      void* object = nullptr;
      nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
      return static_cast<Selvo::IGameServerProtocalHandler*>(object);
    };
    ReleaseLaunchInfo();
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
    LaunchInfo::Store(record.data());
    platform::test::SetManualTimers(true);
    nettest::ResetNetClock();
    HandlerCalls().clear();
    socket = std::make_unique<GeAPISocket>();
    socket->SetEventTarget(&owner);
    ASSERT_TRUE(socket->LoadPacketMetas());
  }
  // Also runs after a skipped SetUp, when the socket is still null. Otherwise the socket goes
  // first, while its event target and the global hooks are still there.
  void TearDown() override {
    socket.reset();
    nettest::TransportFactory() = nullptr;
    ReleaseLaunchInfo();
    platform::test::SetManualTimers(false);
  }
  // Pumps frames until the condition holds (about 5 s at most).
  template <class F>
  bool PumpUntil(F done) {
    // The condition is tested after each pump, so at least one frame runs even if it already
    // holds. The 1 ms sleep leaves time for the transport and server threads.
    for (int i = 0; i < 5000; ++i) {
      socket->Pump();
      if (done()) return true;
      usleep(1000);
    }
    return false;
  }

  nettest::RecordingNetEvent owner;
  std::unique_ptr<GeAPISocket> socket;
};

// Ends the test program when a test hangs (a deadlock), instead of holding the run.
class HangGuard {
public:
  // The thread sleeps until the destructor sets the flag or the time runs out. wait_for returns
  // false only when the limit has passed with the flag still unset, so an early or spurious
  // wake-up does not end the program.
  explicit HangGuard(int seconds) : m_thread([this, seconds] {
      std::unique_lock<std::mutex> lock(m_lock);
      if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
        std::fprintf(stderr, "hung for %d s\n", seconds);
        // Ends the process without running destructors, which could block on the same deadlock.
        std::_Exit(1);
      }
    }) {}
  ~HangGuard() {
    {
      // The flag changes under the lock, so the change cannot slip in between the thread's test of
      // it and its going to sleep, which would lose the wake-up.
      std::lock_guard<std::mutex> lock(m_lock);
      m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_done = false;
  // Declared last because members are built in order of declaration: the thread uses the lock, the
  // condition and the flag as soon as it starts.
  std::thread m_thread;
};

// A handler that reconnects twice: the first new attempt is refused while the handler still
// runs, and the second one's close waits for that refusal's notification.
class ReconnectingOwner final : public INetEvent {
public:
  void OnConnected(int, const void*) override {}
  void OnConnectFailed(int) override {
    // Only the first failure reconnects. Later ones are just counted, which keeps refused attempts
    // from starting new ones without end.
    if (++failures > 1) return;
    socket->Connect("127.0.0.1");
    // Gives the refusal of the first new attempt 100 ms to arrive while this handler is still
    // running; the next Connect then has to close that attempt.
    usleep(100000);
    socket->Connect("127.0.0.1");
  }
  void OnReconnected() override {}
  void OnResumeFailed() override {}
  void OnDisconnected(int) override {}
  void OnQueueInfo(const LoginQueueInfo*) override {}
  void OnConnectStop(int) override {}

  // Not owned; the test sets it before the first connection attempt.
  GeAPISocket* socket = nullptr;
  int failures = 0;
};

// The port has no listener, so every attempt is refused. The guard's 30 s exceed the roughly 5 s
// of PumpUntil, so a slow run fails as an ordinary expectation and only a real hang ends the
// program.
TEST_F(SocketOverLoopbackTest, AnEventHandlerMayReconnectWhileTheTransportReports) {
  HangGuard guard(30);
  ReconnectingOwner reconnecting;
  reconnecting.socket = socket.get();
  socket->SetEventTarget(&reconnecting);
  AppendServerList("127.0.0.1:" + std::to_string(ScriptedGameServer::UnusedPort()));
  ASSERT_TRUE(socket->Reconnect());
  EXPECT_TRUE(PumpUntil([&] { return reconnecting.failures >= 2; }));
  // The local handler dies at the end of this test, before TearDown destroys the socket, so the
  // socket must stop pointing at it.
  socket->SetEventTarget(&owner);
}

TEST_F(SocketOverLoopbackTest, TimeSyncRoundTripAndAMergedAnswer) {
  // Declared before the server: its thread runs the script until it is destroyed.
  const TIME_SYN command = nettest::TimeSync(5, 1000, 2, 20, 500);
  std::atomic<int> requests{0};
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.SetPacketScript([&](const ClientPacket& p) -> std::vector<Bytes> {
    // Answers the first request only. The client echoes the command as another time-sync request,
    // so answering each one would keep the exchange going forever. The counter moves only for
    // matching packets, because || stops at the first true part.
    if (p.rc != 0 || p.msgid != kMsgTimeSyncRequest || requests++ != 0) return {};
    return {serverpkt::Merged({{kMsgTimeSyncCommand, serverpkt::BodyOf(command)}, {51, {0x2A, 0, 0, 0}}})};
  });
  AppendServerList(server.Address());
  // Registered before connecting, so the merged answer finds its handler.
  socket->AddHandler(51, RecordingHandler<51>);
  ASSERT_TRUE(socket->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }));
  EXPECT_EQ(owner.events, (nettest::Log{"connected 7"}));

  // A recognisable tick: 77 must reappear in the packet's timestamp and in both time fields of the
  // body.
  SetClientTick(77);
  socket->SendHeartbeat();
  ASSERT_TRUE(server.WaitForFrames(pp::FrameKind::Data, 1));
  const std::vector<ScriptedGameServer::Record> records = server.Records();
  std::vector<ClientPacket> packets = server.ClientPackets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].rc, 0);
  EXPECT_EQ(packets[0].msgid, kMsgTimeSyncRequest);
  EXPECT_EQ(packets[0].timestamp, 77u);
  size_t dataSize = 0;
  // Only one data frame has been sent so far, so the size kept is that of the heartbeat. The
  // packet's own length field must cover the whole payload.
  for (const auto& r : records)
    if (r.fromClient && r.kind == pp::FrameKind::Data) dataSize = r.payload.size();
  EXPECT_EQ(packets[0].tlen, static_cast<int32_t>(dataSize));
  TIME_SYN beat;
  // Copied out because the body is a plain byte buffer with no promise of alignment for the
  // struct.
  std::memcpy(&beat, packets[0].body.data(), sizeof beat);
  EXPECT_EQ(nettest::Val(beat.client_time), 77u);
  EXPECT_EQ(nettest::Val(beat.server_time), 77u);

  // The answer: the command reaches the clock, 51 its handler.
  ASSERT_TRUE(PumpUntil([&] { return !HandlerCalls().empty(); }));
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51}));
  EXPECT_EQ(HandlerCalls()[0].firstWord, 0x2A);
  // The command has replaced the tick of 77. Its 20 and 500 show up as the tick rate and the
  // seconds counter.
  EXPECT_EQ(GetClientTick(), 999u);
  EXPECT_EQ(GetTickRate(), 20);
  EXPECT_EQ(GetSecondsCounter(), 500u);
  EXPECT_EQ(socket->GetHeartbeatInterval(), 1200u);
  // ... and is echoed back unchanged.
  ASSERT_TRUE(server.WaitForFrames(pp::FrameKind::Data, 2));
  packets = server.ClientPackets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1].msgid, kMsgTimeSyncRequest);
  // The echo carries the new tick, so it left after the clock was set.
  EXPECT_EQ(packets[1].timestamp, 999u);
  EXPECT_EQ(std::memcmp(packets[1].body.data(), &command, sizeof command), 0);

  // The server ends the connection: nothing more leaves.
  ASSERT_TRUE(server.CloseClient());
  ASSERT_TRUE(PumpUntil([&] { return owner.events.size() == 2; }));
  EXPECT_EQ(owner.events[1], "stopped 10054");
  // With the connection stopped, Send must refuse even a one-byte message.
  const uint8_t b = 0;
  EXPECT_FALSE(socket->Send(40, &b, 1));
}

TEST_F(SocketOverLoopbackTest, ASpellBroadcastReachesTheSpellManagerThroughTheCodec) {
  constexpr uint32_t kSpell = 100;
  constexpr uint64_t kInstance = 4400, kCaster = 11, kTarget = 30;
  // The engine's memory is started before the first engine object is created.
  StartEngineMemory();
  NiPointer<USpellManager> spells = new USpellManager;
  spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
  spells->FindSpellProperty(int32_t(kSpell))->spellType = 1;
  SetCurrentSpellManager(spells);
  // Declared after the manager's pointer and so destroyed before it: the global is cleared first,
  // also when an ASSERT leaves the test early.
  struct Reset {
    ~Reset() { SetCurrentSpellManager(nullptr); }
  } reset;
  // Start, a hurt, the effect's end and the cast's end, as one broadcast packed by the codec.
  const Bytes body = SpellEventBuilder(kInstance, kSpell)
                         .Start(kCaster, kTarget)
                         .Damage(BC_SPELL_EFFECT_DAMAGE_C, kTarget, 250)
                         .Event(BC_SPELL_EFFECT_FINISH)
                         .Event(BC_SPELL_CASTING_FINISH)
                         .Packet();
  const Bytes packet = serverpkt::Packet(BCMSG_SPELL_CAST_EVENT, body);
  ASSERT_FALSE(packet.empty()) << "the record packs";
  EXPECT_LT(packet.size(), 400u) << "only the events present travel";
  std::atomic<int> requests{0};
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.SetPacketScript([&](const ClientPacket& p) -> std::vector<Bytes> {
    // The script speaks only when asked, so the first time-sync request serves as the cue for the
    // broadcast.
    if (p.rc != 0 || p.msgid != kMsgTimeSyncRequest || requests++ != 0) return {};
    // Merge takes packets that are already packed, whereas Merged, used in the other scripts,
    // takes message ids with their bodies.
    return {serverpkt::Merge({packet})};
  });
  AppendServerList(server.Address());
  socket->AddHandler(BCMSG_SPELL_CAST_EVENT, &On_BCMSG_SPELL_CAST_EVENT);
  ASSERT_TRUE(socket->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }));
  // Sends the request the script is waiting for; without it the broadcast would never leave the
  // server.
  socket->SendHeartbeat();
  // The cast can still be found although its end came in the same packet, because pumping the
  // socket does not update the spell manager.
  ASSERT_TRUE(PumpUntil([&] { return spells->FindConfirmed(kInstance) != nullptr; }));
  // Holds a reference of its own, so the object stays valid after the manager lets it go.
  NiPointer<USpellInstance> instance = spells->FindConfirmed(kInstance);
  EXPECT_EQ(instance->GetCasterId(), kCaster);
  EXPECT_EQ(instance->GetTarget().id, kTarget);
  ASSERT_EQ(instance->GetHurts().size(), 1u) << "the hurt waits for its hit";
  EXPECT_EQ(instance->GetHurts()[0]->targetId, kTarget);
  EXPECT_EQ(instance->GetHurts()[0]->damage, 250);
  // The finished cast leaves at the next update.
  for (int i = 0; i < 400 && spells->FindConfirmed(kInstance); ++i) spells->Update(0.05f);
  // The loop above runs at most 400 updates of 0.05 s, or 20 s of spell time, and stops as soon as
  // the cast is gone.
  EXPECT_EQ(spells->FindConfirmed(kInstance), nullptr);
}

}  // namespace

// ---- the game over loopback: CreateGame, the login listener, Reconnect, the scripted server

namespace {

std::vector<std::string>& GameLogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void RecordGameLog(const char* channel, int32_t level, const char* text) {
  // One line per entry in the form channel|level|text. Logged compares whole lines, so a change to
  // this form must be made in the expected strings too.
  GameLogLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}

class LoopbackListener final : public ILoginListener {
public:
  void OnConnectFailed(int code) override { events.push_back("failed " + std::to_string(code)); }
  void OnQueueInfo(const LoginQueueInfo* info) override {
    // The values are copied into text during the call, so the log does not depend on how long the
    // info object lives.
    events.push_back("queue " + std::to_string(info->values[0]) + " " + std::to_string(info->values[1]) + " " +
                     std::to_string(info->values[2]));
  }
  nettest::Log events;
};

class GameOverLoopbackTest : public ::testing::Test {
protected:
  // Builds everything the game needs before CreateNetGame: transport, launch record, clock, log
  // hook and scripts. The tests add their own Lua functions to the same script state before they
  // call StartGame.
  void SetUp() override {
    nettest::InstallVendorLibraries();
    if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
    nettest::TransportFactory() = [] {
      void* object = nullptr;
      nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
      return static_cast<Selvo::IGameServerProtocalHandler*>(object);
    };
    ReleaseLaunchInfo();
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
    // The signature is the 20 bytes 0xA0 to 0xB3. LoginScript checks the same pattern, so the two
    // must change together.
    for (int i = 0; i < 20; ++i) record[launch_layout::kSignature + i] = static_cast<uint8_t>(0xA0 + i);
    LaunchInfo::Store(record.data());
    platform::test::SetManualTimers(true);
    nettest::ResetNetClock();
    HandlerCalls().clear();
    GameLogLines().clear();
    SetLogHook(RecordGameLog);
    // The scripts: the configuration and the candidates of the start reconnector.
    AxScriptsManager::Instance();
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", "");
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    lua_State* L = m->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the library left on the Lua stack.
    lua_settop(L, 0);
  }
  // The game is destroyed first, while the scripts, the transport factory and the launch record
  // still exist. Player id and procedure index are globals that the in-world test sets.
  void TearDown() override {
    DestroyNetGame();
    SetTestMainPlayerId(0);
    SetCurProcedureIndex(-1);
    SetLogHook(nullptr);
    platform::test::SetIcmpProber(nullptr);
    GeScriptModuleLuaImpl::DestroyInstance();
    nettest::TransportFactory() = nullptr;
    ReleaseLaunchInfo();
    platform::test::SetManualTimers(false);
  }
  // Frames of 0.025 s until the condition holds; false after 2 s of wall time.
  template <class F>
  bool PumpUntil(F done) {
    // There is no sleep between frames, so game time runs far ahead of the clock: 100 frames are
    // already 2.5 s for the game. The limit is therefore taken from the wall clock.
    const ULONGLONG end = GetTickCount64() + 2000;
    while (GetTickCount64() < end) {
      UpdateNetGame(0.025f);
      if (done()) return true;
    }
    return false;
  }
  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. A
  // caller has to test the result for null before it goes on.
  NetSystem* StartGame() {
    EXPECT_TRUE(CreateNetGame());
    NetSystem* net = GetNetSystem();
    if (net) {
      // LoggedIn depends on this handler. It is bound before any connection is made, so the first
      // answer is not missed.
      net->BindHandler(0, 51, RecordingHandler<51>);
      net->SetEventListener(&listener);
    }
    return net;
  }
  // Message 51 is sent only in answer to an accepted login, so its arrival stands for a completed
  // login.
  bool LoggedIn() const {
    for (const HandlerCall& c : HandlerCalls())
      if (c.tag == 51) return true;
    return false;
  }
  bool Logged(const std::string& line) const {
    return std::find(GameLogLines().begin(), GameLogLines().end(), line) != GameLogLines().end();
  }

  LoopbackListener listener;
};

// The server's login script: the hello is checked by the server, message 40 here; the answer is
// one merged {8031, 51}; the echoed 8012 is kept.
struct LoginScript {
  TIME_SYN command = nettest::TimeSync(5, 1000, 2, 20, 500);
  // Written on the server's thread and read by the test while it pumps, hence atomic.
  std::atomic<int> logins{0};
  std::atomic<bool> badLogin{false};
  std::atomic<int> echoes{0};
  // Guards echoed, which is a vector and cannot be read while the server's thread assigns it.
  std::mutex lock;
  Bytes echoed;

  std::vector<Bytes> operator()(const ClientPacket& p) {
    if (p.rc != 0) return {};
    if (p.msgid == 40) {
      LOGIN_WORLD login;
      // The size is tested before the copy, so a short message is flagged and not read past its
      // end.
      if (p.body.size() < sizeof login) {
        badLogin = true;
        return {};
      }
      std::memcpy(&login, p.body.data(), sizeof login);
      bool ok = login.user_id == 7 && login.signature_len == 20;
      // Stops at the first wrong byte, and does not run at all when the user id or the length is
      // wrong.
      for (int i = 0; ok && i < 20; ++i) ok = login.signature[i] == 0xA0 + i;
      if (!ok) {
        // A rejected login gets no answer, so the client never sees message 51 and the test's wait
        // for LoggedIn fails.
        badLogin = true;
        return {};
      }
      ++logins;
      return {serverpkt::Merged({{kMsgTimeSyncCommand, serverpkt::BodyOf(command)}, {51, {0, 0, 0, 0}}})};
    }
    // Counts heartbeats as well as echoes, since both use this message. No answer is given, so the
    // exchange ends here.
    if (p.msgid == kMsgTimeSyncRequest) {
      std::lock_guard<std::mutex> g(lock);
      // The body is stored before the counter rises, so whoever sees the new count finds the
      // matching body.
      echoed = p.body;
      ++echoes;
    }
    return {};
  }
};

TEST_F(GameOverLoopbackTest, LogsInEndToEndAndHearsTheQueue) {
  LoginScript script;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(7);
  // Wrapped in a lambda that captures by reference: the script holds a mutex and atomics and
  // cannot be copied into the server.
  server.SetPacketScript([&](const ClientPacket& p) { return script(p); });
  AppendServerList(server.Address());
  NetSystem* net = StartGame();
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(net->Reconnect());
  // Waits for the echo as well as the login, because the echo reaches the server later and is
  // compared below.
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn() && script.echoes.load() == 1; }));
  EXPECT_FALSE(script.badLogin.load());
  EXPECT_EQ(script.logins.load(), 1);
  EXPECT_EQ(GetTickRate(), 20);  // the server's tick set-up
  {
    std::lock_guard<std::mutex> g(script.lock);
    ASSERT_GE(script.echoed.size(), sizeof(TIME_SYN));
    EXPECT_EQ(std::memcmp(script.echoed.data(), &script.command, sizeof(TIME_SYN)), 0);
  }
  EXPECT_EQ(net->GetServerHost().empty(), false);

  // The queue message is sent without a request; the listener must receive the three values in the
  // order given.
  ASSERT_TRUE(server.SendQueue(1, 2, 3));
  ASSERT_TRUE(PumpUntil([&] { return !listener.events.empty(); }));
  EXPECT_EQ(listener.events, (nettest::Log{"queue 1 2 3"}));
  net->ClearEventListener();
}

// In the world, a send the transport refuses starts the game reconnector: it resumes the
// connection at the last address, and the resumed connection reports the player in the world.
TEST_F(GameOverLoopbackTest, ARefusedSendResumesTheConnectionAndReportsInTheWorld) {
  // The flag is static and outlives a test, so it is cleared before the login.
  nettest::RefusingTransport::Refuse() = false;
  nettest::TransportFactory() = [] {
    void* object = nullptr;
    nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
    // The wrapper passes through to the real object until refusal is switched on. A null object is
    // passed on unwrapped.
    return object ? static_cast<Selvo::IGameServerProtocalHandler*>(
                        new nettest::RefusingTransport(static_cast<Selvo::IGameServerProtocalHandler*>(object)))
                  : nullptr;
  };
  LoginScript script;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(7);
  server.SetPacketScript([&](const ClientPacket& p) { return script(p); });
  AppendServerList(server.Address());
  // One attempt, at once: the frames below run much faster than the game's clock.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function GetReconnectConfig() local c = GameScript.AxReconnectorConfig(); "
      "c.GameInterval = 1e9; c.GameTimes = 1; return c end"));
  NetSystem* net = StartGame();
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(net->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  net->RegisterHandlerTable(NetSystem::kGameTable);
  SetCurProcedureIndex(3);  // the main procedure current
  // Larger than 32 bits, so an id cut short on its way into the report would be noticed.
  SetTestMainPlayerId(0x123456789ull);
  // Set to a value other than 0, so that the check for 0 at the end proves the mode was reset.
  SetMainOperatingMode(4);

  // Exactly one send is refused. The flag is cleared again at once, since the resumed connection
  // must be able to send its report.
  nettest::RefusingTransport::Refuse() = true;
  EXPECT_FALSE(net->SendMessage(2007, nullptr, 0));
  nettest::RefusingTransport::Refuse() = false;
  auto reported = [&] {
    for (const ClientPacket& p : server.ClientPackets())
      if (p.msgid == 263) return true;
    return false;
  };
  // Waits for the report and for the reconnector to come to rest, as either may happen first. On
  // failure the message lists each record as connection, c or s for the sender, frame kind, and
  // payload size.
  ASSERT_TRUE(PumpUntil([&] {
    return reported() && net->GetGameReconnector()->GetState() == AxReconnector::kStopped;
  })) << "reconnector " << net->GetGameReconnector()->GetState() << ", resumes " << server.Count(pp::FrameKind::Resume)
      << ", connections " << server.Connections() << ", packets " << server.ClientPackets().size() << [&] {
           std::string t;
           for (const auto& r : server.Records())
             t += " " + std::to_string(r.connection) + (r.fromClient ? "c" : "s") + std::to_string(int(r.kind)) + "/" + std::to_string(r.payload.size());
           return t;
         }();
  // One resume frame over two connections: the original one and the one that took it up again.
  EXPECT_EQ(server.Count(pp::FrameKind::Resume), 1u);
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_EQ(script.logins.load(), 1);  // resumed, not logged in again
  ClientPacket report;
  for (const ClientPacket& p : server.ClientPackets())
    if (p.msgid == 263) report = p;
  LOGIN_RELAY_REPORT_REQ body;
  ASSERT_GE(report.body.size(), sizeof body);
  std::memcpy(&body, report.body.data(), sizeof body);
  EXPECT_EQ(nettest::Val(body.actor_rid), 0x123456789ull);
  EXPECT_EQ(GetMainOperatingMode(), 0);
  // The login listener hears nothing of the drop; the reconnector deals with it alone.
  EXPECT_TRUE(listener.events.empty());
  net->ClearEventListener();
}

// The first attempt fails, then the start reconnector pings the candidates from the script and
// connects to one of the quickest. The login can succeed only if that attempt reaches the server.
TEST_F(GameOverLoopbackTest, ARefusedConnectRetriesAtTheFastestCandidate) {
  LoginScript script;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.SetPacketScript([&](const ClientPacket& p) { return script(p); });
  // The list names the server's port on an address where nobody listens.
  AppendServerList("127.0.0.3:" + std::to_string(server.Port()));
  // The index is raised by one because Lua tables start at 1, so index 0 names the first
  // candidate.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function GetReconnectConfig() local c = GameScript.AxReconnectorConfig(); c.PingRepeatTime = 1; return c end\n"
      "function GetReconnectIpsCount() return 3 end\n"
      "local ips = {'127.0.0.4', '127.0.0.1', '127.0.0.5'}\n"
      "function GetReconnectIps(last, i) return ips[i + 1] end"));
  // Answers pings without a network. The address is in network byte order, so ntohl comes before
  // the last byte is taken: the candidate ending in 4 needs 40, the other two 25.
  platform::test::SetIcmpProber([](uint32_t to, uint32_t, uint32_t* rtt) -> uint32_t {
    *rtt = (ntohl(to) & 0xFF) == 4 ? 40 : 25;
    return IP_SUCCESS;
  });
  NetSystem* net = StartGame();
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(net->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  // A single failure is reported, so the retry itself succeeded at its first connection.
  EXPECT_EQ(listener.events, (nettest::Log{"failed 10061"}));
  EXPECT_TRUE(Logged("Net|400|NetSystem::OnConnectFailed, error code(10061)"));
  EXPECT_EQ(net->GetStartReconnector()->GetState(), AxReconnector::kStopped);
  EXPECT_EQ(script.logins.load(), 1);
  net->ClearEventListener();
}


// The player's normal attack used by hand at a monster: one 37-byte 6012 leaves; the server's
// 6041 start confirms the prediction and its finish ends it.
class AttackingPlayer : public SpellCastServices {
public:
  static constexpr uint64_t kMe = 7, kMonster = 900;
  // The cast now running for the player. The spell code sets it through SetRunningCast, and the
  // test reads it to reach the predicted instance.
  NiPointer<USpellInstance> running;
  bool HasPlayer() override { return true; }
  uint64_t GetPlayerId() override { return kMe; }
  uint64_t GetSelectedTarget() override { return kMonster; }
  // With no cast running it returns false and leaves both outputs untouched.
  bool GetRunningCast(int32_t& spellId, int32_t& phase) override {
    if (!running) return false;
    spellId = int32_t(running->GetSpellId()), phase = running->GetState();
    return true;
  }
  void SetRunningCast(USpellInstance* instance) override { running = instance; }
};

// Accepts every cast whatever its arguments, so the test does not depend on the normal cast
// conditions.
class PassingChecker : public SpellCanCast {
public:
  int32_t Check(uint32_t, uint32_t, const SpellTarget*, int32_t) override { return kSpellFailNone; }
};

TEST_F(GameOverLoopbackTest, AHandCastNormalAttackIsRequestedConfirmedAndEnded) {
  constexpr int32_t kAttack = 100;
  constexpr uint64_t kInstance = 5500;
  LoginScript script;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(7);
  server.SetPacketScript([&](const ClientPacket& p) { return script(p); });
  AppendServerList(server.Address());
  NetSystem* net = StartGame();
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(net->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  // Bound into the game table before that table is registered, so the server's spell events find
  // their handler.
  net->BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_EVENT, &On_RSP_SPELL_CAST_EVENT);
  net->RegisterHandlerTable(NetSystem::kGameTable);  // in the world

  StartEngineMemory();
  NiPointer<USpellManager> spells = new USpellManager;
  spells->AddSpellProperty(kAttack, kAttack);
  USpellProperty* property = spells->FindSpellProperty(kAttack);
  property->spellType = 0;
  property->targetKind = 1;
  property->relationKind = 1;
  property->castAtOnce = true;
  AttackingPlayer player;
  SetCurrentSpellManager(spells);
  SetSpellCastServices(&player);
  std::unique_ptr<SpellCanCast> previous = SpellCanCastInstance::Instance().ReplaceChecker(std::make_unique<PassingChecker>());
  // Declared last and so destroyed first: the old checker returns and the globals are cleared
  // while the player and the manager still exist.
  struct Reset {
    std::unique_ptr<SpellCanCast>& previous;
    ~Reset() {
      SpellCanCastInstance::Instance().ReplaceChecker(std::move(previous));
      SetSpellCastServices(nullptr);
      SetCurrentSpellManager(nullptr);
    }
  } reset{previous};

  // The prediction exists as soon as this returns, before the server has been pumped for an
  // answer.
  spells->FireSpell(kAttack);
  ASSERT_TRUE(player.running) << "the cast is predicted";
  // The serial ties the server's start to this prediction, so it is taken before the answer
  // arrives.
  const uint64_t serial = player.running->GetRequestSerial();
  auto casts = [&] {
    std::vector<ClientPacket> out;
    for (const ClientPacket& p : server.ClientPackets())
      if (p.rc == 0 && p.msgid == REQ_SPELL_CAST) out.push_back(p);
    return out;
  };
  ASSERT_TRUE(PumpUntil([&] { return !casts().empty(); }));
  const std::vector<ClientPacket> sent = casts();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_GE(sent[0].body.size(), 37u) << "the codec's host record of the 37 bytes";
  // The fields checked lie back to back: 4 bytes of spell id at 0, 8 of serial at 4, one byte at
  // 12 and 8 of target at 13, together the first 21 of the 37 bytes.
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 0), uint32_t(kAttack));
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 4), serial);
  EXPECT_EQ(sent[0].body[12], 1u);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 13), AttackingPlayer::kMonster);

  const Bytes start = SpellEventBuilder(kInstance, kAttack).OwnStart(AttackingPlayer::kMe, serial, AttackingPlayer::kMonster).Packet();
  ASSERT_TRUE(server.SendData(serverpkt::Merge({serverpkt::Packet(RSP_SPELL_CAST_EVENT, start)})));
  ASSERT_TRUE(PumpUntil([&] { return spells->FindConfirmed(kInstance) != nullptr; }));
  // The same object, not merely an equal one: the prediction moves to the confirmed casts under
  // the server's instance id, and none is left on the client side.
  EXPECT_EQ(spells->FindConfirmed(kInstance), player.running.Get()) << "the prediction is confirmed";
  EXPECT_EQ(spells->GetClientCount(), 0u);

  const Bytes finish = SpellEventBuilder(kInstance, kAttack).Event(SPELL_CASTING_FINISH).Packet();
  ASSERT_TRUE(server.SendData(serverpkt::Merge({serverpkt::Packet(RSP_SPELL_CAST_EVENT, finish)})));
  // The finish event alone does not remove the cast, so each round also updates the manager.
  ASSERT_TRUE(PumpUntil([&] {
    spells->Update(0.05f);
    return spells->FindConfirmed(kInstance) == nullptr;
  }));
  EXPECT_EQ(casts().size(), 1u) << "one request for one cast";
  net->ClearEventListener();
}

}  // namespace
