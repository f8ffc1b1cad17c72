// The game-transfer server manager: the server-name cache and its 2300 queries, the enter and
// leave events, players' home servers, and the server-aware names over the base records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

// Runs the single process-wide server manager against recorders for script calls and network
// messages, so results show up as return values, as fired events or as sent messages. Names enter
// through MergeServerNames, home servers through SetRoleServer or a base record, and the current
// server through OnServerInfo or the sync handlers. Because the manager outlives each test, the
// fixture empties it with OnEnterScene before and after, and lends it a record store of its own.
// The log lines sit in a function static since the hook that fills them is a plain function with
// no object to keep them in.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void KeepLog(const char* channel, int32_t level, const char* text) {
  // Joins the three arguments with slashes so that one string comparison checks channel, level and
  // text together.
  LogLines().push_back(std::string(channel) + "/" + std::to_string(level) + "/" + text);
}

}  // namespace

// Outside the unnamed namespace: the test classes derive from it, and in the unity build this
// file is an included one.
class GameServerManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Defined before OnEnterScene, which fires LeaveGTS if the manager is still on the transfer
    // server.
    scripts.Recorder().Define("FireEvent");
    Manager().OnEnterScene();  // back to the local server with empty maps
    // Drops whatever the reset above fired or sent, so a test counts only its own events and
    // messages.
    scripts.Recorder().Clear();
    net.Clear();
    SetDataStorage(&store);
  }
  void TearDown() override {
    Manager().OnEnterScene();
    // The store is a member and dies with the fixture, so the global pointer must not outlive it.
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
  }
  static AxGameServerManager& Manager() { return AxGameServerManager::Instance(); }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    // Keeps only the event's name, the first argument, in the order fired.
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) out.push_back(c.args.at(0).text);
    return out;
  }
  // The ids of one sent 2300.
  static std::vector<uint16_t> QueriedIds(const RecordingNetSystem::Message& m) {
    std::vector<uint16_t> ids;
    // Too short for the fixed-size body: reported as no ids, which no expected list matches.
    if (m.body.size() < server_name_query::kSize) return ids;
    const uint32_t count = GetLeU32(m.body.data(), 0);
    // The body is a 32-bit count followed by 16-bit ids from offset 4, so id i sits at 4 + 2 * i.
    // The count comes from the message, hence the second bound that keeps the reads within the id
    // slots.
    for (uint32_t i = 0; i < count && i < server_name_query::kMaxIds; ++i) ids.push_back(GetLeU16(m.body.data(), 4 + 2 * i));
    return ids;
  }
  void AddCharacter(uint64_t id, const std::string& name, uint16_t server) {
    GeBaseInfoData* r = GetOrCreateBaseInfoData(id);
    r->SetId(id);
    r->SetName(name);
    r->SetServerId(server);
  }

  RecordingScriptModule scripts;
  RecordingNetSystem net;
  GeDataStorage store;
};

// A miss is not remembered: the member and the free function each send a query of their own for
// the same id, so two look-ups give two messages.
TEST_F(GameServerManagerTest, UnknownNamesAreAskedForEachTime) {
  EXPECT_EQ(Manager().GetServerName(7), "");
  EXPECT_EQ(AxGetServerNameByServerId(7), "");
  const std::vector<RecordingNetSystem::Message> sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (const RecordingNetSystem::Message& m : sent) {
    EXPECT_EQ(m.id, 2300);
    ASSERT_GE(m.body.size(), server_name_query::kSize);  // the unpacked body is the union's size
    EXPECT_EQ(QueriedIds(m), std::vector<uint16_t>{7});
    // Offset 6 is the second id slot (4 + 2 * 1), the first one past the single id asked for.
    EXPECT_EQ(GetLeU16(m.body.data(), 6), 0u);  // unused ids zero
  }
  Manager().MergeServerNames({{7, "east"}});
  net.Clear();
  EXPECT_EQ(Manager().GetServerName(7), "east");
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(GameServerManagerTest, QueriesCarryOneToThirtyTwoAscendingIds) {
  // The ids travel in a std::set, so they come out as 2, 41, 300 whatever order they were given
  // in.
  Manager().SendQuery({300, 2, 41});
  std::set<uint16_t> many;
  for (uint16_t i = 1; i <= 33; ++i) many.insert(i);
  // 33 ids are one over the limit: the whole query is dropped, neither cut to 32 nor split in two.
  Manager().SendQuery(many);
  Manager().SendQuery({});
  many.erase(33);
  Manager().SendQuery(many);
  const std::vector<RecordingNetSystem::Message> sent = net.Sent();
  // Four calls, two messages: the oversized and the empty set sent nothing.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(QueriedIds(sent[0]), (std::vector<uint16_t>{2, 41, 300}));
  EXPECT_EQ(QueriedIds(sent[1]).size(), 32u);
  EXPECT_EQ(QueriedIds(sent[1]).back(), 32u);
}

TEST_F(GameServerManagerTest, AFailedQueryIsLoggedAsAnAssertion) {
  LogLines().clear();
  const GeLogHook previous = GetLogHook();
  SetLogHook(&KeepLog);
  // With the connection down, the look-up's miss tries to send a query and fails, which writes the
  // log line.
  net.SetConnected(false);
  Manager().GetServerName(9);
  // Put back before the checks, as a failing ASSERT leaves the test at once and would keep KeepLog
  // installed for later tests.
  SetLogHook(previous);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "Assert/300/..\\..\\GameSource\\ZQGameLib\\AxGameServerManager(113)");
}

TEST_F(GameServerManagerTest, AnswersAddOnlyNewNames) {
  Manager().MergeServerNames({{1, "east"}, {2, "west"}});
  Manager().MergeServerNames({{1, "renamed"}});  // held: kept, nothing new
  Manager().MergeServerNames({});
  // A mixed answer adds 3 and leaves 1 as "east". One new name is enough to fire the update, once
  // for the whole answer.
  Manager().MergeServerNames({{1, "again"}, {3, "north"}});
  EXPECT_EQ(Events(), (std::vector<std::string>{"WorldNameListUpdate", "WorldNameListUpdate"}));
  EXPECT_EQ(Manager().GetServerName(1), "east");
  EXPECT_EQ(Manager().GetServerName(3), "north");
}

TEST_F(GameServerManagerTest, EnteringAndLeavingTheTransferServer) {
  Manager().MergeServerNames({{1, "east"}});
  // The merge above fired WorldNameListUpdate, which would otherwise head the event list checked
  // below.
  scripts.Recorder().Clear();
  const uint8_t zero[4] = {0, 0, 0, 0};
  const uint8_t five[4] = {5, 0, 0, 0};
  HandleServerInfoSync(zero, sizeof zero);  // already local: nothing
  // Any change from zero to a non-zero value is an entry; the events come from changes of state,
  // not from each message.
  HandleServerInfoSync(five, sizeof five);
  EXPECT_FALSE(AxIsInLocalServer());
  HandleServerInfoSync(five, sizeof five);  // still there: nothing
  HandleServerInfoSync(five, 3);            // short body: ignored
  HandleServerInfoSync(zero, sizeof zero);
  EXPECT_TRUE(AxIsInLocalServer());
  EXPECT_EQ(Events(), (std::vector<std::string>{"EnterGTS", "LeaveGTS"}));
  net.Clear();
  EXPECT_EQ(Manager().GetServerName(1), "");  // the names were dropped on the way back
  EXPECT_EQ(net.Sent().size(), 1u);
}

TEST_F(GameServerManagerTest, SceneEntryResetsTheMapsAndTheLeader) {
  Manager().MergeServerNames({{1, "east"}});
  Manager().SetRoleServer(50, 4);
  // Two 32-bit halves with the low one first: 2 and then 1 make 0x100000002.
  const uint8_t leader[8] = {0x02, 0, 0, 0, 0x01, 0, 0, 0};
  HandleGtsInstanceInfoSync(leader, 7);  // short: ignored
  EXPECT_EQ(AxGetSelfLeaderID(), 0u);
  HandleGtsInstanceInfoSync(leader, sizeof leader);
  EXPECT_EQ(AxGetSelfLeaderID(), 0x100000002ull);
  scripts.Recorder().Clear();

  Manager().OnEnterScene();  // in the local server already: no event
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(AxGetSelfLeaderID(), 0u);
  // The main player id is 0 and no record was added, so nothing can hide a leftover map entry
  // behind a fallback.
  EXPECT_EQ(Manager().GetRoleServer(50), 0u);
  EXPECT_EQ(Manager().GetServerName(1), "");

  Manager().OnServerInfo(1);
  // Removes the EnterGTS of the line above, leaving only what the scene entry fires.
  scripts.Recorder().Clear();
  Manager().OnEnterScene();
  EXPECT_EQ(Events(), std::vector<std::string>{"LeaveGTS"});
  EXPECT_TRUE(AxIsInLocalServer());
}

// The look-up takes the first source that has an answer: a server set for the player, the player's
// own record, the local player's server, then 0. The test adds these sources from the weakest to
// the strongest and sees 0, 3, 8 and 9.
TEST_F(GameServerManagerTest, PlayerServerFallsBackToTheRecords) {
  EXPECT_EQ(Manager().GetRoleServer(50), 0u);  // nothing anywhere
  SetTestMainPlayerId(1);
  AddCharacter(1, "me", 3);
  EXPECT_EQ(Manager().GetRoleServer(50), 3u);  // the local player's server
  AddCharacter(50, "other", 8);
  EXPECT_EQ(Manager().GetRoleServer(50), 8u);  // its own record
  Manager().SetRoleServer(50, 9);
  Manager().SetRoleServer(0, 4);   // ignored
  Manager().SetRoleServer(50, 0);  // ignored
  EXPECT_EQ(Manager().GetRoleServer(50), 9u);
  // Had the call with player 0 been stored, this would give 4 and not the local player's 3.
  EXPECT_EQ(Manager().GetRoleServer(0), 3u);
}

TEST_F(GameServerManagerTest, NamesWithTheirServer) {
  Manager().MergeServerNames({{3, "east"}, {8, "west"}});
  SetTestMainPlayerId(1);
  AddCharacter(1, "me", 3);
  AddCharacter(2, "pal", 3);
  AddCharacter(5, "far", 8);
  AddCharacter(6, "", 8);
  AddCharacter(7, "new", 99);  // a server whose name is not known yet
  struct Case {
    uint64_t id;
    const char* defaultName;
    const char* full;
    const char* shortForm;
  } cases[] = {
      {1, "", "me", "me"},
      {2, "", "pal", "pal"},
      {5, "", "far@west", "@far"},
      {6, "dflt", "dflt@west", "@dflt"},
      {6, "", "", ""},
      {7, "", "new", "new"},
      {404, "ghost", "ghost", "ghost"},  // no record: no server name, so the same server
  };
  // The local player is on server 3, "east". Player 5 is on 8, so the full form adds "@west" while
  // the short form only puts "@" in front. The default name stands in for an empty one before the
  // server is added, and a name still empty gets no server at all.
  for (const Case& c : cases) {
    EXPECT_EQ(GetNameWithServer(c.id, c.defaultName), c.full) << c.id;
    EXPECT_EQ(GetNameWithServerShort(c.id, c.defaultName), c.shortForm) << c.id;
  }
  // The look-ups for player 7 in the loop sent queries for server 99, which would spoil the count
  // below.
  net.Clear();
  // This free function takes a player's id, not a server's: 7 leads to server 99, whose name is
  // missing.
  EXPECT_EQ(GetServerName(7), "");  // still being asked for
  EXPECT_EQ(net.SentIds(), std::vector<int>{2300});
  EXPECT_EQ(GetServerName(5), "west");
  EXPECT_EQ(GetServerName(404), "");
  // Servers 99 and 3 differ, but a server without a known name counts as the same one.
  EXPECT_TRUE(IsOnSameServer(7));
  SetTestMainPlayerId(0);
  EXPECT_TRUE(IsOnSameServer(5));  // outside the world everyone counts as local
}
