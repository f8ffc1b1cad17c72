// The NetSystem over the recording transport: sends, the pump, the handler tables, the connection
// events with the listener and the reconnectors, the disconnect event; the reconnectors' retry
// cycle, their configuration and server choice; the echo probe over the scripted prober.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "NetSocketSupport.h"
#include "WinsockTest.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLog.h"
#include "net/AxReconnector.h"
#include "net/NetSystem.h"
#include "platform/win32/icmpapi.h"
#include "lua.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

// The game registers its side of the connection steps and its interface, as its module does at
// start-up.
const bool kGameHooksInstalled = (InstallGameInterface(), InstallNetGameHooks(), true);

using serverpkt::Bytes;
using serverpkt::ClientPacket;

// The login-phase ids and the in-game ids, as the game's message tables list them.
const int kLoginIds[] = {
    51, 71, 91, 111, 121, 154, 251, 261, 276, 287, 801, 802, 2001, 2205, 2206, 2229, 2273, 2277, 8051, 13220,
    14101, 14111, 14771, 14791, 14811, 14831, 14833, 14841, 14861, 15803, 15804, 15806,
};
// The order carries no meaning: 2163 and 15315 follow 2399. The table test compares this list's
// size with table 1 and with a literal count, so a new id means changing the list, the table and
// that number together.
const int kGameIds[] = {
    141, 1000, 1001, 1003, 1006, 1007, 1100, 1102, 1103, 1104, 2007, 2008, 2009, 2025, 2028, 2031, 2032,
    2034, 2037, 2038, 2039, 2041, 2042, 2044, 2045, 2046, 2048, 2055, 2056, 2058, 2059, 2063, 2067, 2069,
    2071, 2075, 2086, 2089, 2092, 2093, 2096, 2097, 2098, 2099, 2100, 2104, 2109, 2115, 2120, 2122, 2132,
    2140, 2141, 2142, 2143, 2144, 2145, 2146, 2147, 2148, 2150, 2151, 2152, 2157, 2160, 2161, 2162, 2164,
    2165, 2171, 2173, 2174, 2176, 2177, 2178, 2179, 2180, 2185, 2187, 2189, 2192, 2196, 2198, 2199, 2200,
    2201, 2203, 2204, 2207, 2213, 2216, 2218, 2240, 2242, 2244, 2246, 2247, 2249, 2250, 2252, 2254, 2255,
    2257, 2258, 2261, 2262, 2263, 2264, 2271, 2281, 2283, 2285, 2287, 2289, 2291, 2293, 2295, 2297, 2299,
    2301, 2304, 2306, 2308, 2310, 2397, 2399, 2163, 15315, 4601, 4611, 4621, 4631, 4641, 4651, 4661, 4671,
    4681, 4691, 4701, 4711, 4721, 4731, 4741, 4751, 4761, 4771, 4781, 4791, 4801, 4811, 4821, 4851, 4855,
    4857, 4860, 4912, 4913, 4914, 4915, 4917, 5021, 5051, 5061, 5072, 5073, 5081, 5091, 5101, 5111, 5112,
    5113, 5114, 5115, 5116, 5118, 5123, 5221, 5231, 5241, 5251, 5261, 5271, 5291, 5301, 5311, 5401, 6021,
    6041, 6051, 6131, 6161, 6171, 6191, 6201, 6211, 6221, 6231, 6241, 7021, 7041, 7061, 7071, 7081, 7131,
    7151, 7153, 7171, 7181, 7211, 7231, 7241, 7251, 7301, 7331, 7351, 7361, 7381, 7382, 7511, 7531, 7571,
    7601, 7602, 7711, 7721, 7911, 7931, 7941, 7951, 7961, 7971, 7981, 7991, 9025, 9031, 9041, 9061, 9071,
    9091, 9101, 9121, 9141, 9151, 9171, 9181, 9201, 9211, 9221, 9231, 9261, 9272, 9281, 9291, 9321, 9341,
    9342, 9361, 9371, 9381, 9411, 9421, 9431, 9441, 9502, 9503, 9504, 9505, 9506, 9507, 9508, 9509, 9510,
    9511, 9512, 9513, 9514, 9515, 9516, 9517, 9518, 9522, 9523, 9524, 9525, 9526, 9527, 9528, 9529, 9530,
    9531, 9533, 9535, 9536, 9537, 9538, 9539, 9540, 9541, 9542, 9543, 9544, 9545, 9546, 9547, 9548, 9549,
    9550, 9551, 9552, 9553, 9554, 9555, 9556, 9557, 9558, 9559, 9560, 9561, 9562, 9563, 9564, 9565, 9566,
    9567, 9568, 9569, 9570, 9571, 9572, 9573, 9574, 9575, 9576, 9577, 9578, 9579, 9581, 9582, 9583, 9584,
    9585, 9586, 9587, 9589, 9639, 9641, 9643, 10002, 10003, 10004, 10005, 10006, 11002, 13001, 13011, 13101,
    13121, 13131, 13141, 13151, 13164, 13174, 13179, 13182, 13185, 13191, 13250, 14001, 14004, 14006, 14011,
    14021, 14031, 14052, 14065, 14091, 14301, 14501, 14504, 14506, 14601, 14622, 14632, 14661, 14671, 14681,
    14691, 14701, 14711, 14721, 14731, 14741, 14951, 14953, 14955, 14957, 14959, 14960, 14962, 14964, 15101,
    15201, 15211, 15221, 15231, 15243, 15251, 15305, 15306, 15311, 15312, 15313, 15314, 15316, 15317, 15318,
    15319, 15320, 15322, 15852, 15862, 15901, 15911, 15921, 15931, 15941, 15953, 16011, 16021, 16031, 16041,
    16051, 16302, 16305, 16307, 16312, 16314, 16315, 16316, 16402, 16404, 16406, 16408, 16410, 16411, 16412,
    16413, 16414, 16416, 16418, 16419, 16420, 16503, 16504, 16505, 16507, 16602, 16612, 16614, 16616, 16618,
    16622, 16624, 16632, 16634, 16642, 16652, 16702, 16711, 16712, 16713, 16801, 16803, 16805, 17001, 17102,
    17103, 17122, 17124, 17202, 17203, 17205, 17206, 17208,
};

// One logged line. The channel and text are copied into strings, so a record does not depend on
// the pointers the hook was given.
struct NetLogLine {
  std::string channel;
  int level;
  std::string text;
};
// The hook and the tests share this one list. It lives for the whole process, so the fixture's
// SetUp empties it before a test reads it.
std::vector<NetLogLine>& NetLogLines() {
  static std::vector<NetLogLine> lines;
  return lines;
}
// The hook signature has no context argument, which is why the lines go to a process-wide list and
// not into the fixture.
void RecordNetLog(const char* channel, int32_t level, const char* text) {
  NetLogLines().push_back({channel, level, text});
}
// Matches the whole text, so the error code in an expected message counts too. A test that knows
// just the start of a line searches the list itself.
bool HasNetLog(const std::string& channel, int level, const std::string& text) {
  for (const NetLogLine& l : NetLogLines())
    if (l.channel == channel && l.level == level && l.text == text) return true;
  return false;
}

// Turns each callback into a short string, so one vector comparison checks the kind, the order and
// the values of the calls together.
class RecordingListener final : public ILoginListener {
public:
  void OnConnectFailed(int code) override { events.push_back("failed " + std::to_string(code)); }
  void OnQueueInfo(const LoginQueueInfo* info) override {
    events.push_back("queue " + std::to_string(info->values[0]) + " " + std::to_string(info->values[1]) + " " +
                     std::to_string(info->values[2]));
  }
  nettest::Log events;
};

// A NetSystem made by CreateGame over the recording transport, the launch record of user 7.
// The interface's boxes and prompts the net system asks for, recorded while installed.
class BoxRecorder final : public GameInterface {
public:
  // Remembers whichever interface was installed and puts it back on destruction. Two recorders
  // alive at once must therefore be destroyed in reverse order of creation, or the slot ends up
  // pointing at the wrong one.
  BoxRecorder() : previous_(GameInterfaceSlot()) { SetGameInterface(this); }
  ~BoxRecorder() override { SetGameInterface(previous_); }
  uint32_t ShowMessageBoxById(int32_t index, int32_t kind) override {
    shown.push_back("box " + std::to_string(index));
    // Box ids are the running count of entries, so the first box gets 1 and no caller sees 0.
    return uint32_t(shown.size());
  }
  void ShowDisconnectPrompt() override { shown.push_back("disconnect"); }
  std::vector<std::string> shown;

private:
  GameInterface* previous_;
};

// Tests pick how far to go: Create stops at an initialised net system, Connected goes on until the
// login request has been sent. The tests then play the server by calling transport.sink or filling
// transport.incoming, and pump before they check the result.
class NetSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    nettest::InstallVendorLibraries();
    ReleaseLaunchInfo();
    // The factory hands out the address of a fixture member, so it is cleared in TearDown before
    // that member is destroyed.
    nettest::TransportFactory() = [this] { return static_cast<Selvo::IGameServerProtocalHandler*>(&transport); };
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    signature.assign(launch_layout::kSignatureSize, 0);
    // Bytes 0xA0 to 0xB3 are followed by zeros up to the field's full size. The login test expects
    // a length of 20 from this, the zeros not being counted.
    for (int i = 0; i < 20; ++i) signature[i] = static_cast<uint8_t>(0xA0 + i);
    platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
    // Written after FillRecord, so the fill cannot overwrite the signature, and before Store,
    // which takes the finished record.
    std::memcpy(record.data() + launch_layout::kSignature, signature.data(), signature.size());
    LaunchInfo::Store(record.data());
    platform::test::SetManualTimers(true);
    platform::test::ClearMessageBoxes();
    nettest::ResetNetClock();
    ResetPlaceholderCounts();
    NetLogLines().clear();
    SetLogHook(RecordNetLog);
    ZQUIManager::ResetDisconnectPrompt();
  }
  void TearDown() override {
    // The player id and the procedure index are process-wide, so a test that sets them would
    // otherwise change the next one.
    SetTestMainPlayerId(0);
    SetCurProcedureIndex(-1);
    // The net game goes while the transport still exists, since fixture members are destroyed
    // after TearDown returns.
    DestroyNetGame();
    SetLogHook(nullptr);
    nettest::TransportFactory() = nullptr;
    ReleaseLaunchInfo();
    platform::test::ResetFailures();
    platform::test::SetManualTimers(false);
  }
  NetSystem* Create() {
    // EXPECT and not ASSERT, because an ASSERT can be used only in a function returning void. A
    // failure is recorded, but the caller still gets whatever GetNetSystem returns.
    EXPECT_TRUE(CreateNetGame());
    return GetNetSystem();
  }
  // Connected through the transport and pumped: the login request has left.
  NetSystem* Connected() {
    NetSystem* net = Create();
    net->Connect("host");
    EXPECT_NE(transport.sink, nullptr);
    // EXPECT_NE does not leave the function, so this return keeps a missing sink from being
    // dereferenced.
    if (!transport.sink) return net;
    transport.sink->OnConnected(&transport);
    // One frame of 25 ms, the step used by the tests here. The connection report is handled by the
    // time it returns, so callers find the login request in transport.sent.
    net->Pump(0.025f);
    return net;
  }
  // Unpacks everything sent so far into a new vector on each call. Keep an element by value, as
  // with Sent().back(), because a reference into the result dies with the temporary vector.
  std::vector<ClientPacket> Sent() const {
    std::vector<ClientPacket> out;
    for (const auto& bytes : transport.sent) out.push_back(serverpkt::UnpackClientPacket(bytes));
    return out;
  }

  nettest::FakeTransport transport;
  std::vector<uint8_t> signature;
};

TEST_F(NetSystemTest, NothingLeavesBeforeInitAndSendsNeedTheProcessWideNetSystem) {
  // Create has not been called, so the free function has no process-wide net system to send
  // through and returns false.
  EXPECT_FALSE(SendNetMessage(40, "x", 1));
  NetSystem net;  // not initialised
  EXPECT_FALSE(net.SendMessage(40, "x", 1));
  net.Connect("host");
  net.Resume();
  net.Disconnect();
  net.Pump(0.025f);
  // Connect, Resume, Disconnect and Pump on an uninitialised object must leave the transport
  // untouched.
  EXPECT_TRUE(transport.calls.empty());
  EXPECT_EQ(net.GetReceiverCapacity(), 0u);
  net.OnConnectFailed(10061);  // ignored
  EXPECT_TRUE(NetLogLines().empty());
}

TEST_F(NetSystemTest, TablesHoldEveryListedIdAndOnlyTheLoginTableIsLent) {
  NetSystem* net = Create();
  ASSERT_NE(net, nullptr);
  // With equal sizes and a handler found for each listed id below, a table can hold no id outside
  // its list, provided the list has no repeats.
  EXPECT_EQ(net->GetTableSize(0), std::size(kLoginIds));
  EXPECT_EQ(net->GetTableSize(1), std::size(kGameIds));
  EXPECT_EQ(std::size(kLoginIds), 32u);
  EXPECT_EQ(std::size(kGameIds), 484u);
  const std::vector<int> ignored{2189, 7971, 9546, 13164, 15251, 16406};
  GeAPISocket* socket = net->GetSocket();
  for (int id : kLoginIds) {
    EXPECT_NE(net->GetTableHandler(0, id), nullptr) << id;
    EXPECT_EQ(socket->GetHandler(id), net->GetTableHandler(0, id)) << id;
  }
  int noOps = 0;
  for (int id : kGameIds) {
    NetMsgHandler h = net->GetTableHandler(1, id);
    ASSERT_NE(h, nullptr) << id;
    // Creating the game lends table 0 to the socket but not table 1, so the row exists in the
    // table while the socket has no handler for it.
    EXPECT_EQ(socket->GetHandler(id), nullptr) << id;
    const bool isIgnored = std::find(ignored.begin(), ignored.end(), id) != ignored.end();
    EXPECT_EQ(h == &IgnoreNetMessage, isIgnored) << id;
    noOps += h == &IgnoreNetMessage;
  }
  // Catches what the comparison inside the loop cannot: an entry of ignored that is absent from
  // kGameIds would pass there unseen, but leave this count below six.
  EXPECT_EQ(noOps, 6);

  // Table 1 lent twice changes nothing; withdrawn, the login ids stay.
  net->RegisterHandlerTable(1);
  net->RegisterHandlerTable(1);
  for (int id : kGameIds) EXPECT_EQ(socket->GetHandler(id), net->GetTableHandler(1, id)) << id;
  net->UnregisterHandlerTable(1);
  for (int id : kGameIds) EXPECT_EQ(socket->GetHandler(id), nullptr) << id;
  for (int id : kLoginIds) EXPECT_NE(socket->GetHandler(id), nullptr) << id;
  net->RegisterHandlerTable(2);  // no such table
  net->UnregisterHandlerTable(-1);
  // Neither out-of-range index, above or below, may disturb the login rows already lent.
  EXPECT_EQ(socket->GetHandler(51), net->GetTableHandler(0, 51));
}

TEST_F(NetSystemTest, InGameMessagesReachTheirRowOnlyWhileTheMainProcedureIsCurrent) {
  NetSystem* net = Connected();
  // Three messages travel in one merged buffer: an in-game id, a login id and an id found in
  // neither list.
  transport.incoming.push_back(serverpkt::Merged({{2007, {}}, {51, {1, 2, 3, 4}}, {4242, {9}}}));
  net->Pump(0.025f);
  EXPECT_EQ(GetPlaceholderCount(2007), 0u);  // dropped during character selection
  EXPECT_EQ(GetPlaceholderCount(51), 1u);
  EXPECT_EQ(GetPlaceholderCount(4242), 0u);  // in no table
  // Counts the messages inside the merged buffer, not the buffer itself, and includes the two that
  // reached no handler. The next pump has no input and brings the figure back to 0.
  EXPECT_EQ(net->GetPacketsPerFrame(), 3u);
  net->Pump(0.025f);
  EXPECT_EQ(net->GetPacketsPerFrame(), 0u);

  net->RegisterHandlerTable(1);
  transport.incoming.push_back(serverpkt::Merged({{2007, {}}, {2189, {}}}));
  net->Pump(0.025f);
  EXPECT_EQ(GetPlaceholderCount(2007), 1u);
  EXPECT_EQ(GetPlaceholderCount(2189), 0u);  // accepted and ignored
  // The placeholder logs the id and the length, never the body.
  bool logged51 = false;
  // Looks for the start of the line up to the bracket, so the length that follows is not pinned.
  // && binds tighter than |=, so one matching line is enough to set the flag.
  for (const NetLogLine& l : NetLogLines())
    logged51 |= l.channel == "Net" && l.text.rfind("NetSystem: message 51 (", 0) == 0;
  EXPECT_TRUE(logged51);

  // A handler owner's row replaces the placeholder, lent at once.
  net->BindHandler(1, 2007, nettest::RecordingHandler<2007>);
  // The list of handler calls is process-wide and this fixture's SetUp does not empty it, so
  // entries from an earlier test could still be there.
  nettest::HandlerCalls().clear();
  transport.incoming.push_back(serverpkt::Merged({{2007, {}}}));
  net->Pump(0.025f);
  EXPECT_EQ(nettest::HandlerTags(), (std::vector<int>{2007}));
  // Still 1 from the earlier message 2007: the bound handler ran in place of the placeholder, not
  // in addition to it.
  EXPECT_EQ(GetPlaceholderCount(2007), 1u);
}

TEST_F(NetSystemTest, ConnectedStartsTheTickAndSendsTheLoginWithTheCutSignature) {
  NetSystem* net = Connected();
  EXPECT_EQ(GetTickRate(), 50);
  const std::vector<ClientPacket> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].rc, 0);
  EXPECT_EQ(sent[0].msgid, 40);
  LOGIN_WORLD login;
  // The body may be longer than the record but not shorter, otherwise the copy below would read
  // past its end.
  ASSERT_GE(sent[0].body.size(), sizeof login);
  std::memcpy(&login, sent[0].body.data(), sizeof login);
  EXPECT_EQ(nettest::Val(login.user_id), 7u);
  EXPECT_EQ(nettest::Val(login.signature_len), 20u);
  EXPECT_EQ(std::memcmp(login.signature, signature.data(), 20), 0);
  // A null body is accepted when the length is 0.
  EXPECT_TRUE(net->SendMessage(8051, nullptr, 0));

  // Session values go into every header.
  net->SetSessionValues(0x11, 0x22);
  EXPECT_TRUE(net->SendMessage(2007, nullptr, 0));
  // The second value fills the upper 32 bits and the first the lower: 0x22 and 0x11 give
  // 0x0000002200000011.
  EXPECT_EQ(Sent().back().actorId, 0x0000002200000011ull);
}

TEST_F(NetSystemTest, ARefusedConnectIsLoggedToldToTheListenerAndRetried) {
  NetSystem* net = Create();
  RecordingListener listener;
  net->SetEventListener(&listener);
  net->Connect("host");
  ASSERT_NE(transport.sink, nullptr);
  transport.sink->OnConnectFailed(&transport, 10061);
  net->Pump(0.025f);
  EXPECT_TRUE(HasNetLog("Net", 400, "NetSystem::OnConnectFailed, error code(10061)"));
  EXPECT_EQ(listener.events, (nettest::Log{"failed 10061"}));
  // Started; the reconnectors update after the socket, so with the default limit 0 it is
  // already exhausted: the next frame makes its one attempt at a host and stops.
  EXPECT_EQ(net->GetStartReconnector()->GetState(), AxReconnector::kExhausted);
  // Drops the first "connect host 0", so the one searched for below can come only from the
  // reconnector's attempt.
  transport.calls.clear();
  net->Pump(0.025f);
  EXPECT_EQ(net->GetStartReconnector()->GetState(), AxReconnector::kStopped);
  EXPECT_NE(std::find(transport.calls.begin(), transport.calls.end(), "connect host 0"), transport.calls.end());

  // A stop is logged and not told to the listener; stopped, the reconnector shows the error.
  BoxRecorder boxes;
  // The attempt has connected again, so the sink is checked once more before an event is sent
  // through it.
  ASSERT_NE(transport.sink, nullptr);
  transport.sink->OnStopped(&transport, 10054);
  net->Pump(0.025f);
  EXPECT_TRUE(HasNetLog("Net", 400, "NetSystem::OnConnectStop, error code(10054)"));
  // Still the single entry from the refused connect, which shows that the stop did not reach the
  // listener.
  EXPECT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(boxes.shown.size(), 1u);

  // Reconnect puts the start reconnector back to idle.
  net->Reconnect();
  EXPECT_EQ(net->GetStartReconnector()->GetState(), AxReconnector::kIdle);
  // The listener is a local and is gone before TearDown destroys the net system, so the net system
  // must let go of it here.
  net->ClearEventListener();
}

TEST_F(NetSystemTest, AQueueNoticeWithoutAListenerSilencesTheNetSystem) {
  NetSystem* net = Connected();
  RecordingListener listener;
  net->SetEventListener(&listener);
  const uint32_t values[3] = {3, 40, 120};
  transport.sink->OnQueueInfo(&transport, values);
  net->Pump(0.025f);
  // The three values arrive in the order the transport gave them.
  EXPECT_EQ(listener.events, (nettest::Log{"queue 3 40 120"}));

  net->ClearEventListener();
  BoxRecorder boxes;
  transport.sink->OnQueueInfo(&transport, values);
  net->Pump(0.025f);
  // With nobody to show the queue, the net system leaves its initialised state and asks for the
  // disconnect prompt once. Sends are refused from then on, although the transport itself was not
  // told to refuse.
  EXPECT_FALSE(net->IsInitialised());
  EXPECT_FALSE(net->SendMessage(2007, nullptr, 0));
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"disconnect"}));
}

TEST_F(NetSystemTest, ReceiverCapacityIsHeldToOneThroughAThousand) {
  NetSystem* net = Create();
  EXPECT_EQ(net->GetReceiverCapacity(), 1000u);
  // Pairs of requested and kept capacity: 5000 is cut to 1000, 0 is raised to 1, and 250 lies
  // within the range and stays.
  const std::pair<uint32_t, uint32_t> cases[] = {{5000, 1000}, {0, 1}, {250, 250}};
  for (const auto& [set, kept] : cases) {
    net->SetReceiverCapacity(set);
    EXPECT_EQ(net->GetReceiverCapacity(), kept) << set;
  }
  EXPECT_EQ(net->GetServerHost(), "");
}

// Removes itself or another handler while the event is raised.
struct CountingHandler {
  Event<void()>* event = nullptr;
  CountingHandler* drop = nullptr;
  int calls = 0;
  void OnLost() {
    ++calls;
    // An entry is named by object and method together. The method is the same for the three
    // handlers, so the object decides which one leaves.
    if (drop) event->Remove(drop, &CountingHandler::OnLost);
  }
};

TEST_F(NetSystemTest, ALostConnectionStartsTheGameReconnectorAndFiresTheEventOverASnapshot) {
  NetSystem* net = Connected();
  Event<void()>& lost = net->GetDisconnectEvent();
  CountingHandler a, b, c;
  a.event = b.event = c.event = &lost;
  a.drop = &a;  // leaves while it runs
  b.drop = &c;  // removes a later one
  // The order of adding is the order of calling. a removes itself and b must still run; b then
  // removes c before its turn, so c must not run although it was present when the event was
  // raised. One entry, b, is left.
  lost.Add(&a, &CountingHandler::OnLost);
  lost.Add(&b, &CountingHandler::OnLost);
  lost.Add(&c, &CountingHandler::OnLost);

  transport.sendResult = 0;  // the transport refuses
  EXPECT_FALSE(net->SendMessage(2007, nullptr, 0));
  net->Pump(0.025f);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(lost.Count(), 1u);
  // Says only that it has started. Whether it is still retrying or already exhausted after this
  // frame depends on the configured interval and limit.
  EXPECT_NE(net->GetGameReconnector()->GetState(), AxReconnector::kIdle);

  // Disabled, the game reconnector stops at once and a later loss does not start it.
  net->SetGameReconnectEnabled(false);
  EXPECT_EQ(net->GetGameReconnector()->GetState(), AxReconnector::kStopped);
  // Reports a loss directly, without going through the transport, to show that a disabled
  // reconnector stays stopped.
  net->OnDisconnected(0);
  EXPECT_EQ(net->GetGameReconnector()->GetState(), AxReconnector::kStopped);
  // a and c are already out. b is a local, so it is removed before it goes out of scope, as the
  // event belongs to the longer-lived net system.
  lost.Remove(&b, &CountingHandler::OnLost);
}

TEST_F(NetSystemTest, AResumedConnectionStopsTheGameReconnectorAndReportsInTheWorld) {
  NetSystem* net = Connected();
  net->RegisterHandlerTable(1);
  SetCurProcedureIndex(3);  // the main procedure current
  // Wider than 32 bits, so a report that cut the id down would fail the comparison below.
  SetTestMainPlayerId(0x123456789ull);
  // Any value but 0 would do: the last check expects the resume to have put the mode back to 0.
  SetMainOperatingMode(4);
  transport.sendResult = 0;
  EXPECT_FALSE(net->SendMessage(2007, nullptr, 0));
  // Lets sends through again before the resume, whose report is then read back from the transport.
  transport.sendResult = -1;
  net->Pump(0.025f);  // the default interval 0: started and exhausted in this frame
  ASSERT_EQ(net->GetGameReconnector()->GetState(), AxReconnector::kExhausted);
  transport.sink->OnResumed(&transport);
  net->Pump(0.025f);
  EXPECT_EQ(net->GetGameReconnector()->GetState(), AxReconnector::kStopped);
  const ClientPacket last = Sent().back();
  EXPECT_EQ(last.msgid, 263);
  LOGIN_RELAY_REPORT_REQ report;
  ASSERT_GE(last.body.size(), sizeof report);
  std::memcpy(&report, last.body.data(), sizeof report);
  EXPECT_EQ(nettest::Val(report.actor_rid), 0x123456789ull);
  EXPECT_EQ(GetMainOperatingMode(), 0);
}

// ---- the recording NetSystem that request tests send through

TEST(RecordingNetSystemSeam, KeepsWhatLeavesAndRefusesWhenNotConnected) {
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  {
    RecordingNetSystem rec;
    ASSERT_TRUE(rec.ok());
    EXPECT_EQ(GetNetSystem(), &rec.Net());
    EXPECT_TRUE(rec.Sent().empty());  // the login request of the connect is not kept

    // Three bytes set and the rest zero, so the request must carry a signature length of 3.
    const uint8_t signature[launch_layout::kSignatureSize] = {1, 2, 3};
    SendLoginWorldRequest(9, signature);
    // The relay report is sent from within the world, so the procedure, the player id and the map
    // id are set first. The procedure is put back right after.
    SetCurProcedureIndex(3);  // the main procedure current
    SetTestMainPlayerId(0x42);
    SetLogicMapId(1001);
    SendRelayReport();
    SetCurProcedureIndex(-1);
    const std::vector<RecordingNetSystem::Message> sent = rec.Sent();
    ASSERT_EQ(rec.SentIds(), (std::vector<int>{40, 263}));
    LOGIN_WORLD login;
    ASSERT_GE(sent[0].body.size(), sizeof login);
    std::memcpy(&login, sent[0].body.data(), sizeof login);
    EXPECT_EQ(nettest::Val(login.user_id), 9u);
    EXPECT_EQ(nettest::Val(login.signature_len), 3u);
    LOGIN_RELAY_REPORT_REQ report;
    ASSERT_GE(sent[1].body.size(), sizeof report);
    std::memcpy(&report, sent[1].body.data(), sizeof report);
    EXPECT_EQ(nettest::Val(report.actor_rid), 0x42u);
    EXPECT_EQ(nettest::Val(report.map_id), 1001);

    rec.Clear();
    // Refused messages are not kept either, so Sent stays empty. The login request, whose return
    // value is not looked at, shows its failure in the debug output.
    rec.SetConnected(false);
    SendLoginWorldRequest(9, signature);
    EXPECT_FALSE(SendNetMessage(263, &report, sizeof report));
    EXPECT_TRUE(rec.Sent().empty());
    EXPECT_NE(platform::test::DebugOutput().find("LOGIN_MSGID_LOGIN_WORLD 发送失败!\n"),
              std::string::npos);
    rec.SetConnected(true);
    EXPECT_TRUE(SendNetMessage(263, &report, sizeof report));
    // One entry: Clear dropped the earlier two, and the refused sends left nothing behind.
    EXPECT_EQ(rec.SentIds(), (std::vector<int>{263}));
  }
  EXPECT_EQ(GetNetSystem(), nullptr);
  // The map id is process-wide and outlives the recorder, so it is put back by hand.
  SetLogicMapId(0);
  platform::test::CaptureDebugOutput(false);
}

// ---- the retry cycle, on a reconnector with its interval and limit set

class CycleReconnector final : public AxReconnector {
public:
  // The base class is given the configuration fields to read, but the body then overwrites the
  // interval and limit, so the cycle runs on the values the test chose.
  CycleReconnector(float interval, unsigned limit) : AxReconnector(nullptr, &AxReconnectorConfig::StartInterval,
                                                                   &AxReconnectorConfig::StartTimes) {
    m_interval = interval;
    m_limit = limit;
  }
  // Records the time and connects to nothing, which is why the base can be given a null net
  // system.
  void Attempt() override { attempts.push_back(now); }
  // Makes one attempt beyond the limit and then stops, so a limit of 3 gives 4 entries in
  // attempts.
  void GiveUp() override {
    Attempt();
    Stop();
  }
  // Update receives a time step and no absolute time, so the test sets this before each call.
  float now = 0;
  std::vector<float> attempts;
};

TEST(ReconnectorCycle, ThreeAttemptsTwoSecondsApartThenTheGiveUpAttempt) {
  CycleReconnector r(2.0f, 3);
  r.OnConnectProblem(136, 10061);
  ASSERT_EQ(r.GetState(), AxReconnector::kRetrying);
  int exhaustedAt = -1;
  // 400 frames are 10 seconds, well past the expected stop just after 6, so a cycle that fails to
  // stop ends the loop and fails the checks below.
  for (int frame = 1; frame <= 400 && r.GetState() != AxReconnector::kStopped; ++frame) {
    r.now = frame * 0.025f;
    r.Update(0.025f);
    if (r.GetState() == AxReconnector::kExhausted && exhaustedAt < 0) exhaustedAt = frame;
  }
  ASSERT_EQ(r.attempts.size(), 4u);
  // The first attempt comes with the first update and does not wait for an interval.
  EXPECT_NEAR(r.attempts[0], 0.025f, 1e-4);
  // Summed float steps may reach 2.0 a frame late. Each interval can add one such frame of 0.025,
  // so the tolerance widens from 0.03 to 0.06 and then 0.1.
  EXPECT_NEAR(r.attempts[1], 2.025f, 0.03f);
  EXPECT_NEAR(r.attempts[2], 4.025f, 0.06f);
  // The limit is noticed one interval after the third attempt, not at once: 4.025 + 2 = 6.025. The
  // give-up attempt follows in the next frame.
  EXPECT_NEAR(exhaustedAt * 0.025f, 6.025f, 0.1f);
  EXPECT_NEAR(r.attempts[3], exhaustedAt * 0.025f + 0.025f, 1e-3);
  EXPECT_EQ(r.GetState(), AxReconnector::kStopped);

  // Stopped: a further problem shows the connection error instead of retrying.
  BoxRecorder boxes;
  r.OnConnectProblem(137, 10054);
  EXPECT_EQ(r.GetState(), AxReconnector::kStopped);
  // The first argument of the problem comes through unchanged as the index of the box; the error
  // code is not part of this record.
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"box 137"}));
  r.Reset();
  // Reset brings the reconnector back to idle, and while it is disabled Start leaves it there.
  r.SetEnabled(false);
  r.Start();
  EXPECT_EQ(r.GetState(), AxReconnector::kIdle);
}

// ---- scripts: configuration and candidates

class ReconnectScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    MemoryFileSource::Mounted()->Clear();
    // The script is in place before Init, and the state is fetched after it. The bindings must
    // then be opened on that same state before a test script can name
    // GameScript.AxReconnectorConfig.
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    AxScriptsManager::Instance();  // the binding type finder
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    L = m->GetLuaState();
    luaopen_GameScript(L);
    // Clears whatever opening the bindings left on the stack, so tests begin with an empty one.
    lua_settop(L, 0);
    platform::test::ResetIcmpCounts();
  }
  void TearDown() override {
    // The prober is process-wide, and one test installs a lambda that refers to its own locals, so
    // it must not stay installed after the test.
    platform::test::SetIcmpProber(nullptr);
    GeScriptModuleLuaImpl::DestroyInstance();
  }
  // Global functions defined by one call stay in the Lua state for the later ones, until they are
  // redefined or the instance is destroyed in TearDown.
  bool Run(const char* code) { return GeScriptModuleLuaImpl::Peek()->DoString(code); }
  lua_State* L = nullptr;
};

TEST_F(ReconnectScriptTest, TheDefaultConfigurationWhenTheScriptGivesNone) {
  // The empty script has to come first, since the state keeps what the others define. They stand
  // for a result of the wrong type, a function that raises an error, and a global that is no
  // function.
  const char* scripts[] = {"", "function GetReconnectConfig() return 5 end",
                           "function GetReconnectConfig() error('broken') end", "GetReconnectConfig = 3"};
  for (const char* code : scripts) {
    ASSERT_TRUE(Run(code)) << code;
    const AxReconnectorConfig c = FetchReconnectorConfig();
    EXPECT_EQ(c.StartInterval, 0.0f) << code;
    EXPECT_EQ(c.StartTimes, 0u) << code;
    EXPECT_EQ(c.GameInterval, 0.0f) << code;
    EXPECT_EQ(c.GameTimes, 0u) << code;
    EXPECT_EQ(c.PingTimeOut, 1000u) << code;
    EXPECT_EQ(c.PingRepeatTime, 0) << code;
  }
}

TEST_F(ReconnectScriptTest, TheScriptsConfigurationObjectIsTaken) {
  ASSERT_TRUE(Run("function GetReconnectConfig()\n"
                  "  local c = GameScript.AxReconnectorConfig()\n"
                  "  c.StartInterval = 2.0; c.StartTimes = 3; c.GameInterval = 5.0; c.GameTimes = 10\n"
                  "  c.PingTimeOut = 800; c.PingRepeatTime = 2\n"
                  "  return c\n"
                  "end"));
  const AxReconnectorConfig c = FetchReconnectorConfig();
  EXPECT_EQ(c.StartInterval, 2.0f);
  EXPECT_EQ(c.StartTimes, 3u);
  EXPECT_EQ(c.GameInterval, 5.0f);
  EXPECT_EQ(c.GameTimes, 10u);
  EXPECT_EQ(c.PingTimeOut, 800u);
  EXPECT_EQ(c.PingRepeatTime, 2);
  // A reconnector takes its settings when it is constructed, so the script must have run before.
  // The two intervals and the two limits all differ, so a mix-up of the start and game fields
  // would show.
  AxGameReconnector game(nullptr);
  EXPECT_EQ(game.GetInterval(), 5.0f);
  EXPECT_EQ(game.GetLimit(), 10u);
  AxStartReconnector start(nullptr);
  EXPECT_EQ(start.GetInterval(), 2.0f);
  EXPECT_EQ(start.GetLimit(), 3u);
}

TEST_F(ReconnectScriptTest, TheFastestCandidateWinsAndOneIsTakenWithoutAnEcho) {
  // 10.0.0.1 answers in 40 ms, 10.0.0.2 and 10.0.0.3 in 25.
  platform::test::SetIcmpProber([](uint32_t to, uint32_t, uint32_t* rtt) -> uint32_t {
    *rtt = (ntohl(to) & 0xFF) == 1 ? 40 : 25;
    return IP_SUCCESS;
  });
  ASSERT_TRUE(Run("GetReconnectIpsCount = function() return 3 end\n"
                  "GetReconnectIps = function(last, i) return '10.0.0.' .. (i + 1) end"));
  {
    // PingRepeatTime 0 by default: no echo, every candidate measures 0 and the first wins.
    AxStartReconnector r(nullptr);
    EXPECT_EQ(r.ChooseServer(), "10.0.0.1");
    EXPECT_EQ(platform::test::IcmpEchoCount(), 0);
  }
  ASSERT_TRUE(Run("function GetReconnectConfig()\n"
                  "  local c = GameScript.AxReconnectorConfig(); c.PingRepeatTime = 2; return c\n"
                  "end"));
  AxStartReconnector r(nullptr);
  // The second and third candidates answer equally fast, and the earlier one wins. Three
  // candidates with two echoes each make the 6 counted below.
  EXPECT_EQ(r.ChooseServer(), "10.0.0.2");
  EXPECT_EQ(platform::test::IcmpEchoCount(), 6);

  platform::test::ResetIcmpCounts();
  ASSERT_TRUE(Run("GetReconnectIpsCount = function() return 1 end"));
  // This reconnector is still set to two echoes, but with a single candidate there is nothing to
  // compare, so none is sent.
  EXPECT_EQ(r.ChooseServer(), "10.0.0.1");
  EXPECT_EQ(platform::test::IcmpEchoCount(), 0);

  // Wrong kinds: no count is 0 (the last server); candidates that are no IPv4 text never win.
  const char* wrong[] = {"GetReconnectIpsCount = function() return 'many' end",
                         "GetReconnectIpsCount = nil",
                         "GetReconnectIpsCount = function() return 2 end; GetReconnectIps = function() return {} end",
                         "GetReconnectIps = function() return 'game.example' end"};
  // The scripts build on each other: the third defines a count of 2 again, and the fourth relies
  // on it while replacing just the function that names the candidates.
  for (const char* code : wrong) {
    ASSERT_TRUE(Run(code)) << code;
    EXPECT_EQ(r.ChooseServer(), r.GetLastServer()) << code;
  }
}

// ---- the echo probe

TEST_F(ReconnectScriptTest, PingsOverTheScriptedProber) {
  GePinger p;
  platform::test::ResetIcmpCounts();
  const char* notIPv4[] = {"", "host", "10.0.0", "10.0.0.1.2", "::1", "300.1.1.1"};
  for (const char* text : notIPv4) EXPECT_EQ(p.Ping(text), GePinger::kFailed) << text;
  // Text that is no dotted IPv4 address is turned down before an echo is sent. The list covers too
  // few and too many parts, IPv6 and a part above 255.
  EXPECT_EQ(platform::test::IcmpEchoCount(), 0);

  uint32_t seenTimeout = 0;
  std::vector<uint32_t> answers;
  platform::test::SetIcmpProber([&](uint32_t, uint32_t timeout, uint32_t* rtt) -> uint32_t {
    seenTimeout = timeout;
    // Answers are used up from the front, one per echo; with none left the prober reports a
    // timeout.
    const uint32_t a = answers.empty() ? IP_REQ_TIMED_OUT : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    // The ICMP status codes used here start at 11000, so a smaller number is taken as a round trip
    // in milliseconds.
    if (a >= 11000) return a;
    *rtt = a;
    return IP_SUCCESS;
  });
  // A timeout counts as the full waiting time and not as a failure, so a slow host still gets a
  // value that can be compared.
  EXPECT_EQ(p.Ping("127.0.0.1", 800), 800u);  // timed out
  EXPECT_EQ(seenTimeout, 800u);
  answers = {12};
  EXPECT_EQ(p.Ping("127.0.0.1"), 12u);
  EXPECT_EQ(seenTimeout, 1000u);
  answers = {IP_DEST_HOST_UNREACHABLE};
  EXPECT_EQ(p.Ping("127.0.0.1", 800), GePinger::kFailed);
  // Three echoes, one failed: each result divided by three, then summed.
  answers = {30, IP_GENERAL_FAILURE, 31};
  // Dividing before summing loses the remainders: 10 + 1431655765 + 10 = 1431655785. One failed
  // echo thus makes the result far larger than any real round trip.
  EXPECT_EQ(p.Ping("127.0.0.1", 800, 3), 30u / 3 + 4294967295u / 3 + 31u / 3);
  // No echoes sum to 0, which is not the failure value.
  EXPECT_EQ(p.Ping("127.0.0.1", 800, 0), 0u);
  // Every echo failed: the failure value, not the sum of its quotients.
  answers = {IP_GENERAL_FAILURE, IP_GENERAL_FAILURE};
  // The quotients would sum to 2147483647 * 2 = 4294967294, one less than the value a failed echo
  // counts as.
  EXPECT_EQ(p.Ping("127.0.0.1", 800, 2), GePinger::kFailed);
  // The pings above must have closed their handles, the failed and timed-out ones included.
  EXPECT_EQ(platform::test::OpenIcmpHandleCount(), 0);

  platform::test::RefuseIcmpHandles(true);
  answers = {5};
  // Without a handle the ping fails, even though an answer of 5 ms is waiting.
  EXPECT_EQ(p.Ping("127.0.0.1", 800), GePinger::kFailed);
  platform::test::RefuseIcmpHandles(false);
}

TEST(IcmpStandIn, ReplyLayoutAndArguments) {
  // The layout is that of a 32-bit process: Data takes 4 bytes, from 16 to 20, and the options
  // fill the 8 bytes after it.
  EXPECT_EQ(sizeof(ICMP_ECHO_REPLY), 28u);
  EXPECT_EQ(offsetof(ICMP_ECHO_REPLY, Data), 16u);
  EXPECT_EQ(offsetof(ICMP_ECHO_REPLY, Options), 20u);
  platform::test::SetIcmpProber([](uint32_t, uint32_t, uint32_t* rtt) -> uint32_t {
    *rtt = 3;
    return IP_SUCCESS;
  });
  HANDLE h = IcmpCreateFile();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char data[] = "Data Buffer";
  uint8_t reply[48] = {};
  // 47 bytes are one too few. The smallest size accepted for this request is 48: 28 for the reply
  // record, 12 for the data and 8 more.
  EXPECT_EQ(IcmpSendEcho2(h, nullptr, nullptr, nullptr, inet_addr("127.0.0.1"), data, 12, nullptr, reply, 47, 100),
            0u);
  EXPECT_EQ(GetLastError(), IP_BUF_TOO_SMALL);
  EXPECT_EQ(IcmpSendEcho2(h, nullptr, nullptr, nullptr, inet_addr("127.0.0.1"), data, 12, nullptr, reply, 48, 100),
            1u);
  ICMP_ECHO_REPLY r;
  std::memcpy(&r, reply, sizeof r);
  EXPECT_EQ(r.RoundTripTime, 3u);
  EXPECT_EQ(r.DataSize, 12u);
  // Data holds an offset from the start of the reply buffer, not an address, so it is added to
  // reply. The 12 bytes compared are the 11 letters and the closing zero.
  EXPECT_EQ(std::memcmp(reply + r.Data, "Data Buffer", 12), 0);
  EXPECT_TRUE(IcmpCloseHandle(h));
  // This test has no fixture to take the prober out again, so it does so itself.
  platform::test::SetIcmpProber(nullptr);
}

}  // namespace
