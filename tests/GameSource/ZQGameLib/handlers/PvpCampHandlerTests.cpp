// The PK answer, kill and PK result rows, the prestige syncs and the count-limit syncs: what
// reaches the player's record and the systems, and what a short or overlong body leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace pvprows {

// Feeds hand-built bodies to the combat, prestige and count-limit handlers, once through the net
// system and otherwise by direct calls. What the PVP system does to the world comes back through
// hooks as lines in g_seen; modes, prestige and counts are read from the main player's record and
// the managers. SetUp makes the world, the two player records and the hooks before a handler runs,
// and TearDown takes the hooks, the player id and the world away again.
constexpr uint64_t kMe = 0x7001, kRival = 0x7002;
// Global because the hook lambdas capture nothing; SetUp empties it, and the table test empties it
// again before each case.
std::vector<std::string> g_seen;

using Bytes = std::vector<uint8_t>;

// Works on a copy, so the caller's body stays whole. less must not exceed the size, or the
// unsigned subtraction wraps to a huge length.
Bytes Cut(Bytes b, size_t less) {
  b.resize(b.size() - less);
  return b;
}

// The world holds the count-limit manager.
struct LimitWorld : MainWorldState {
  LimitWorld() { m_countLimits = new AxCountLimitManager(); }
};

// The code sits at 0 and the mode at 16 to 19, so a size of 19 cuts the last byte of the mode.
Bytes ModeAnswer(int32_t ret, int32_t mode, size_t size = sizeof(PK_MODE_CHANGE_RSP)) {
  Bytes b(sizeof(PK_MODE_CHANGE_RSP), 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU32(b.data(), 16, uint32_t(mode));
  b.resize(size);
  return b;
}

// The killer is at 0 and the victim at 8, sixteen bytes in all; a size of 15 leaves the victim's
// id incomplete.
Bytes Kill(uint64_t killer, uint64_t victim, size_t size = sizeof(KILL_EVENT_SYNC)) {
  Bytes b(16, 0);
  PutLeU64(b.data(), 0, killer);
  PutLeU64(b.data(), 8, victim);
  b.resize(size);
  return b;
}

// A PK result whose count says `declared` and whose body holds `present` soul nodes.
Bytes SoulResult(uint32_t declared, size_t present) {
  // The buffer is sized by present alone, and declared goes only into the count at 80, so the two
  // can disagree on purpose.
  Bytes b(AxPVPSystem::kResultListAt + present * AxPVPSystem::kResultNodeSize, 0);
  PutLeU32(b.data(), 80, declared);
  for (size_t i = 0; i < present; ++i) {
    uint8_t* node = b.data() + AxPVPSystem::kResultListAt + i * AxPVPSystem::kResultNodeSize;
    // The first byte tells how the rest of the node is read; in these tests 1 is a gem drop, 2 a
    // soul and 3 a legal defence. The ids after it fall on odd offsets, hence the byte-wise
    // writes.
    node[0] = 2;
    PutLeU64(node, 1, kMe);             // the taker
    PutLeU64(node, 13, kRival + i);     // the one who dropped it
  }
  return b;
}

class PvpCampHandlerTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    world = std::make_unique<LimitWorld>();
    SetTestMainPlayerId(kMe);
    me = GetOrCreateBaseInfoData(kMe);
    GetOrCreateBaseInfoData(kRival)->SetName("rival");
    // Mode 1 is the starting point: a refused or short mode answer must leave it in place.
    me->SetPk(1, 0, 0, 0);
    PVPWorldHooks hooks;
    hooks.isOtherPlayer = [](uint64_t id) { return id != kMe; };
    hooks.showPKMode = [](int32_t mode) { g_seen.push_back("head " + std::to_string(mode)); };
    // Writes the dropper as its distance from kRival, the taker as 1 when it is the main player,
    // and the speed times ten. "soul 3>1 6 1" is thus a soul from kRival + 3 to the main player at
    // speed 0.6 with number 1.
    hooks.soulFly = [](uint64_t from, uint64_t to, float speed, float number) {
      g_seen.push_back("soul " + std::to_string(from - kRival) + ">" + std::to_string(to == kMe) + " " +
                       std::to_string(int(speed * 10)) + " " + std::to_string(int(number)));
    };
    SetPVPWorldHooks(hooks);
    g_seen.clear();
  }
  void TearDown() override {
    // Hooks and main player id are set outside the fixture and would carry over into later tests.
    SetPVPWorldHooks(PVPWorldHooks());
    SetTestMainPlayerId(0);
    world.reset();
  }
  tabletest::StoredTables tables;  // the record store
  std::unique_ptr<LimitWorld> world;
  // Not owned: it points at the record SetUp fetched, which has to stay in the store while a test
  // uses it.
  GeBaseInfoData* me = nullptr;
  RecordingScriptModule scripts{{"FireEvent"}};
};

TEST_F(PvpCampHandlerTest, PkAnswersKillsAndResultsThroughTheProtocol) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  // The PVP system's counter is not reset by the fixture, so tests compare with the value read
  // beforehand.
  const int32_t kills = GetPVPSystem()->GetKillValidPlayerCount();
  // Three messages arrive in one receive and are handled in turn. The result holds kResultNodes
  // nodes but declares 2, so only two souls fly.
  net.Receive(serverpkt::Merged({{SCENE_MSGID_PK_CHANGE_MODE_RSP, ModeAnswer(0, 3)},
                                 {SCENE_MSGID_KILL, Kill(kMe, kRival)},
                                 {SCENE_MSGID_PK_RESULT, SoulResult(2, AxPVPSystem::kResultNodes)}}));
  EXPECT_EQ(me->GetPvpMode(), 3);
  EXPECT_EQ(GetPVPSystem()->GetKillValidPlayerCount(), kills + 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"head 3", "soul 0>1 6 1", "soul 1>1 6 1"}));
}

TEST_F(PvpCampHandlerTest, PkRowsTakeWhatTheBodyHoldsAndNoMore) {
  // A refused change shows the head mode again, with the old value 1. For results the smaller of
  // the declared and the present nodes counts: 65 declared with one present gives one soul, 200
  // with 64 gives 64. A node lacking its last byte is not taken, and a body of 80 bytes ends just
  // where the count would begin.
  struct Case {
    const char* what;
    void (*handler)(const void*, int);
    Bytes body;
    int32_t mode;      // the player's mode afterwards
    int32_t kills;     // kills counted
    std::vector<std::string> seen;
  } cases[] = {
      {"mode accepted", &On_SCENE_MSGID_PK_CHANGE_MODE_RSP, ModeAnswer(0, 5), 5, 0, {"head 5"}},
      {"mode refused", &On_SCENE_MSGID_PK_CHANGE_MODE_RSP, ModeAnswer(7, 5), 1, 0, {"head 1"}},
      {"mode answer short", &On_SCENE_MSGID_PK_CHANGE_MODE_RSP, ModeAnswer(0, 5, 19), 1, 0, {}},
      {"kill of a rival", &On_SCENE_MSGID_KILL, Kill(kMe, kRival), 1, 1, {}},
      {"killed by a rival", &On_SCENE_MSGID_KILL, Kill(kRival, kMe), 1, 0, {}},
      {"kill short", &On_SCENE_MSGID_KILL, Kill(kMe, kRival, 15), 1, 0, {}},
      {"result of 65 nodes with one present", &On_SCENE_MSGID_PK_RESULT, SoulResult(65, 1), 1, 0, {"soul 0>1 6 1"}},
      {"result of 200 declared, 64 present, 64 taken", &On_SCENE_MSGID_PK_RESULT, SoulResult(200, 64), 1, 0,
       std::vector<std::string>(64, "")},
      {"result cut inside its first node", &On_SCENE_MSGID_PK_RESULT,
       Cut(SoulResult(1, 1), 1), 1, 0, {}},
      {"result without a count", &On_SCENE_MSGID_PK_RESULT, Bytes(80, 0), 1, 0, {}},
  };
  for (Case& c : cases) {
    // The accepted case leaves mode 5 behind; without this reset the refused case after it could
    // not expect 1.
    me->SetPk(1, 0, 0, 0);
    g_seen.clear();
    const int32_t kills = GetPVPSystem()->GetKillValidPlayerCount();
    c.handler(c.body.empty() ? nullptr : c.body.data(), int(c.body.size()));
    EXPECT_EQ(me->GetPvpMode(), c.mode) << c.what;
    EXPECT_EQ(GetPVPSystem()->GetKillValidPlayerCount() - kills, c.kills) << c.what;
    // The 64 blank strings in that case stand only for a number of lines: a list of this length is
    // compared by size, not by content.
    if (c.seen.size() == 64) EXPECT_EQ(g_seen.size(), 64u) << c.what;
    else EXPECT_EQ(g_seen, c.seen) << c.what;
  }
  // Nothing is expected of a null body with zero or negative length except that the calls return.
  On_SCENE_MSGID_PK_RESULT(nullptr, 0);
  On_SCENE_MSGID_KILL(nullptr, -4);
}

// Each node of a PK result goes to its own entry, with the fields at their offsets.
TEST_F(PvpCampHandlerTest, PkResultNodesReachTheirOwnEntries) {
  // Starts from the hooks SetUp installed, so soulFly keeps recording while the two name lookups
  // are added.
  PVPWorldHooks hooks = GetPVPWorldHooks();
  // The comma operator records the id first and then returns an empty name, so each lookup leaves
  // a trace in g_seen.
  hooks.goodsName = [](uint32_t tid) { return g_seen.push_back("gem " + std::to_string(tid)), std::string(); };
  hooks.itemName = [](uint32_t tid) { return g_seen.push_back("item " + std::to_string(tid)), std::string(); };
  SetPVPWorldHooks(hooks);
  const auto node = [](Bytes& b, size_t i) { return b.data() + AxPVPSystem::kResultListAt + i * AxPVPSystem::kResultNodeSize; };
  Bytes b(AxPVPSystem::kResultListAt + 6 * AxPVPSystem::kResultNodeSize, 0);
  PutLeU64(b.data(), 0, kRival);
  PutLeU64(b.data(), 40, kMe);
  PutLeU32(b.data(), 80, 6);
  uint8_t* n = node(b, 0);  // my gem destroyed: source item 7, original gem 9
  n[0] = 1, n[21] = 2;
  // Four different numbers show which offset was read: taking the item from 17 instead of 13 would
  // give "item 8".
  PutLeU32(n, 13, 7), PutLeU32(n, 17, 8), PutLeU32(n, 22, 5), PutLeU32(n, 26, 9);
  n = node(b, 1);  // another drop type: nothing
  // Differs from the first node in byte 21, so its gem 11 must not turn up in g_seen.
  n[0] = 1, n[21] = 1;
  PutLeU32(n, 26, 11);
  n = node(b, 2);  // a soul from rival + 3 to me
  n[0] = 2;
  // The 6 written here is not the 6 in "soul 3>1 6 1": SoulResult leaves this field zero and its
  // souls read the same.
  PutLeU64(n, 1, kMe), PutLeU32(n, 9, 4), PutLeU64(n, 13, kRival + 3), PutLeU32(n, 21, 6);
  n = node(b, 3);  // my legal defence against the rival
  n[0] = 3;
  // The id at 9 decides: with the main player there the event fires, while the next node has the
  // two ids swapped and fires none.
  PutLeU64(n, 1, kRival), PutLeU64(n, 9, kMe);
  n = node(b, 4);  // someone else's legal defence
  n[0] = 3;
  PutLeU64(n, 1, kMe), PutLeU64(n, 9, kRival);
  node(b, 5)[0] = 9;  // an unknown node
  On_SCENE_MSGID_PK_RESULT(b.data(), int(b.size()));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"gem 9", "item 7", "soul 3>1 6 1"}));
  EXPECT_EQ(scripts.Events("RoleLegalDefEvent").size(), 1u);

  // Message 2165 picks the entry by the main player's side; neither side: nothing.
  const int32_t kills = GetPVPSystem()->GetKillValidPlayerCount();
  // Only the first of the three, where the main player is the killer, raises the count; being
  // killed or standing apart adds nothing.
  for (const Bytes& kill : {Kill(kMe, kRival), Kill(kRival, kMe), Kill(kRival, kRival + 1)})
    On_SCENE_MSGID_KILL(kill.data(), int(kill.size()));
  EXPECT_EQ(GetPVPSystem()->GetKillValidPlayerCount(), kills + 1);
}

// The cases share one record and build on each other, so their order matters: the camp 41 case
// expects the -250 stored for camp 40 just before, and the state case expects camp 3 to keep its
// 150.
TEST_F(PvpCampHandlerTest, PrestigeSyncsFillTheMainRecordForCampsOneToForty) {
  const auto valueSync = [](int32_t camp, int32_t first, int32_t second) {
    Bytes b(sizeof(PRESTIGE_VALUE_SYNC), 0);
    PutLeU32(b.data(), 0, uint32_t(camp));
    // A negative value goes out as its two's complement, so -250 must come back as -250.
    PutLeU32(b.data(), 4, uint32_t(first));
    PutLeU32(b.data(), 8, uint32_t(second));
    return b;
  };
  const auto stateSync = [](int32_t camp, uint8_t state) {
    Bytes b(sizeof(PRESTIGE_STATE_SYNC), 0);
    PutLeU32(b.data(), 0, uint32_t(camp));
    // The state is a single byte right after the camp, not a 32-bit field.
    b[4] = state;
    return b;
  };
  // camp names the entry looked at afterwards, not always the one sent. For the refused camps 0,
  // 41 and -1 it is a valid entry, 1, 40 and 2, which must be unchanged.
  struct Case {
    const char* what;
    void (*handler)(const void*, int);
    Bytes body;
    uint32_t camp;
    int32_t first;
    uint8_t state;
  } cases[] = {
      {"value of camp 3", &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC, valueSync(3, 150, 9), 3, 150, 0},
      {"value of camp 40", &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC, valueSync(40, -250, 0), 40, -250, 0},
      {"value of camp 0", &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC, valueSync(0, 77, 0), 1, 0, 0},
      {"value of camp 41", &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC, valueSync(41, 77, 0), 40, -250, 0},
      {"value short", &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC, Cut(valueSync(5, 77, 0), 1),
       5, 0, 0},
      {"state of camp 3", &On_SCENE_MSGID_PRESTIGE_STATE_SYNC, stateSync(3, 1), 3, 150, 1},
      {"state of camp -1", &On_SCENE_MSGID_PRESTIGE_STATE_SYNC, stateSync(-1, 1), 2, 0, 0},
  };
  for (Case& c : cases) {
    c.handler(c.body.data(), int(c.body.size()));
    const GeBaseInfoData::PrestigeEntry* entry = me->GetPrestigeEntry(c.camp);
    // Stops the test here, as the next lines read through the pointer.
    ASSERT_NE(entry, nullptr) << c.what;
    EXPECT_EQ(entry->first, c.first) << c.what;
    EXPECT_EQ(entry->state, c.state) << c.what;
  }

  // The full sync: all forty entries, or nothing when a byte is missing.
  Bytes full(sizeof(PRESTIGE_FULL_SYNC), 0);
  // Each entry takes 9 bytes, the state first and the value from the second byte on. Entry i
  // belongs to camp i + 1, so camp 40 is i = 39: state 39 % 2 = 1 and value 1039.
  for (uint32_t i = 0; i < GeBaseInfoData::kCampCount; ++i) {
    full[i * 9] = uint8_t(i % 2);
    PutLeU32(full.data(), i * 9 + 1, 1000 + i);
  }
  // Has to run before the whole sync, while camp 40 still holds the -250 that shows nothing was
  // taken.
  On_SCENE_MSGID_PRESTIGE_FULL_SYNC(full.data(), int(full.size()) - 1);
  EXPECT_EQ(me->GetPrestigeEntry(40)->first, -250);
  On_SCENE_MSGID_PRESTIGE_FULL_SYNC(full.data(), int(full.size()));
  EXPECT_EQ(me->GetPrestigeEntry(1)->first, 1000);
  EXPECT_EQ(me->GetPrestigeEntry(40)->first, 1039);
  EXPECT_EQ(me->GetPrestigeEntry(40)->state, 1);

  // Without the main record: nothing, and no failure.
  SetTestMainPlayerId(0x7FFF);
  On_SCENE_MSGID_PRESTIGE_FULL_SYNC(full.data(), int(full.size()));
  // The temporary body lives until the end of the whole call, so the pointer stays valid inside
  // the handler.
  On_SCENE_MSGID_PRESTIGE_VALUE_SYNC(valueSync(3, 1, 1).data(), int(sizeof(PRESTIGE_VALUE_SYNC)));
}

TEST_F(PvpCampHandlerTest, CountLimitSyncsKeepTheCountsTheServerListed) {
  AxCountLimitManager* limits = GetCountLimitManager();
  ASSERT_NE(limits, nullptr);
  // A 32-bit count is followed by 16-bit counts from offset 4, where id i gets i * 3. declared is
  // set apart from present, so the count can claim more than the body holds.
  const auto fullSync = [](int32_t declared, size_t present) {
    Bytes b(4 + 2 * present, 0);
    PutLeU32(b.data(), 0, uint32_t(declared));
    for (size_t i = 0; i < present; ++i) PutLeU16(b.data(), 4 + 2 * i, uint16_t(i * 3));
    return b;
  };
  const auto change = [](int32_t id, int16_t count) {
    Bytes b(sizeof(COUNT_LIMIT_DATA_CHANGE_SYNC), 0);
    PutLeU32(b.data(), 0, uint32_t(id));
    PutLeU16(b.data(), 4, uint16_t(count));
    return b;
  };
  // Lists the ids 0 to 49, so 50 is the first one past the list and 41 starts at 123.
  Bytes full = fullSync(50, 50);
  On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(full.data(), int(full.size()));
  // Only the whole change to a listed id other than 0 lands: 42 goes from 126 to 7. The short
  // change leaves 41 at 41 * 3 = 123, and ids outside the list read as 0 before and after.
  struct Case {
    const char* what;
    Bytes body;
    int32_t id;
    int32_t count;
  } cases[] = {
      {"listed id", change(42, 7), 42, 7},
      {"id 0: only the notice", change(0, 9), 0, 0},
      {"id past the list", change(50, 9), 50, 0},
      {"negative id", change(-3, 9), -3, 0},
      {"short change", Cut(change(41, 9), 1), 41, 123},
  };
  for (Case& c : cases) {
    On_SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC(c.body.data(), int(c.body.size()));
    EXPECT_EQ(limits->GetCount(c.id), c.count) << c.what;
  }
  // A full sync declaring more than it holds, or more than 512, takes only what is there.
  Bytes overlong = fullSync(100000, 600);
  On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(overlong.data(), int(overlong.size()));
  EXPECT_EQ(limits->GetCount(511), 511 * 3);
  EXPECT_EQ(limits->GetCount(512), 0);
  // A full sync replaces the list instead of merging into it: id 5 held 15 from the sync before
  // and now reads 0, as only ids 0 to 4 are present.
  Bytes shortList = fullSync(20, 5);
  On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(shortList.data(), int(shortList.size()));
  EXPECT_EQ(limits->GetCount(4), 12);
  EXPECT_EQ(limits->GetCount(5), 0);
  // An empty body is not ignored like a short change; it empties the list, so id 4 drops from 12
  // to 0.
  On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(nullptr, 0);
  EXPECT_EQ(limits->GetCount(4), 0);
}

}  // namespace pvprows
