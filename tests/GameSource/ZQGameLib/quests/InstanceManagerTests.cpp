// The instance manager, the instance behaviours and the treasure event's lists: the requests, the
// award of a run read from its body, the behaviour a map switch makes, the count-downs, the wheel's
// spin, the QSZ bands and the world-map marks, over recorded tables, network, scripts and world.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace instance_manager_tests {

using tabletest::StoredTables;

// This id needs more than 32 bits and its low half is 0x77, so code that cut actor ids to 32 bits
// would no longer match the main player.
constexpr uint64_t kMe = 0x1234500000077ull;
constexpr uint64_t kWheelEntity = 0x9000000000042ull;
// kUnlistedInstance has rows in tables 33 and 19 but none in 31, and kWheelMap has one in 31 but
// none in 33. The tests for refused results and for the default behaviour depend on these gaps.
constexpr int32_t kWheelMap = 3001, kTeamMap = 3002, kSoloMap = 3003, kTowerMap = 3004, kQszMap = 3005,
                  kUnlistedInstance = 3006, kField = 1001, kCrystalMap = 3007, kTraceMap = 3008;

// The world as the instances see it, recording what they start and stop.
struct RecordedWorld : AxInstanceWorld {
  // The tests set this directly. Changing it alone tells the manager nothing, so Fixture::SwitchTo
  // pairs it with the switch call.
  uint32_t map = 0;
  bool player = true;
  std::set<uint64_t> entities;
  int32_t relation = 0;
  std::vector<std::string> played;  // file names, in order
  // Holds a reference to each effect started on an entity, so Running can still read its stopped
  // flag after the instance under test has let go of it. It runs parallel to startedFiles: index i
  // in both is the same effect.
  std::vector<NiPointer<UCinematicDataInstance>> started;
  std::vector<std::string> startedFiles;
  std::map<int32_t, std::string> strings;
  int32_t traceRefreshes = 0;

  // Registers itself as the world for as long as it lives, so it has to outlive whatever calls
  // into the world. Fixture's member order sees to that.
  RecordedWorld() { SetInstanceWorld(this); }
  ~RecordedWorld() override { SetInstanceWorld(nullptr); }
  uint32_t GetCurrentMapId() override { return map; }
  bool HasMainPlayer() override { return player; }
  bool HasEntity(uint64_t id) override { return entities.count(id) != 0; }
  // Null for an entity that is not in the set, and then nothing is recorded. A wheel test must
  // therefore insert kWheelEntity first.
  NiPointer<NiRefObject> PlayOnEntity(uint64_t id, const char* file) override {
    if (!entities.count(id)) return nullptr;
    played.push_back(file);
    startedFiles.push_back(file);
    started.push_back(new UCinematicDataInstance());
    return NiPointer<NiRefObject>(started.back().Get());
  }
  // Recorded with the prefix "player:" and left out of started, so these effects count neither in
  // Running nor in Outer.
  NiPointer<NiRefObject> PlayOnMainPlayer(const char* file) override {
    if (!player) return nullptr;
    played.push_back(std::string("player:") + file);
    return NiPointer<NiRefObject>(new UCinematicDataInstance());
  }
  // The cast holds because both Play methods hand out UCinematicDataInstance objects and nothing
  // else.
  void StopEffect(NiRefObject* instance) override { static_cast<UCinematicDataInstance*>(instance)->Stop(); }
  int32_t GetRelation(uint64_t) override { return relation; }
  void RefreshQuestTrace() override { ++traceRefreshes; }
  // A null result stands for an absent string. The pointer belongs to the map entry and is good
  // only until that entry changes.
  const char* GetUIString(int32_t index) override {
    const auto found = strings.find(index);
    return found == strings.end() ? nullptr : found->second.c_str();
  }
  // The held effects still running: the inner ring, the rune and the arrow (the slot effects and
  // the step sound play once).
  size_t Running() const {
    size_t n = 0;
    for (size_t i = 0; i < started.size(); ++i)
      n += !started[i]->stopped && startedFiles[i].rfind("Outer", 0) != 0 ? 1 : 0;
    return n;
  }
  // The file names in the order they were lit, repeats included, so the size is the number of
  // steps taken and back() is the slot lit last.
  std::vector<std::string> Outer() const {
    std::vector<std::string> out;
    for (const std::string& p : played)
      if (p.rfind("OuterRingEffect", 0) == 0) out.push_back(p);
    return out;
  }
};

// The interface: which panels the main layer has, and what reached them.
struct RecordedPanels : GameInterface {
  // Panels the main layer claims to have. A test can erase one to see what happens without it.
  std::set<int32_t> panels{35, 36, 76};
  std::vector<std::string> calls;
  std::map<int32_t, std::vector<WorldMapMark>> marks;  // by map, kind 9999
  int32_t markUpdates = 0;

  RecordedPanels() { SetGameInterface(this); }
  ~RecordedPanels() override { SetGameInterface(nullptr); }
  bool HasGamePanel(int32_t panel) override { return panels.count(panel) != 0; }
  void ShowInstancePanel(int32_t panel, bool show) override {
    calls.push_back("show " + std::to_string(panel) + " " + (show ? "on" : "off"));
  }
  void SetInstancePanelTime(int32_t panel, int32_t seconds) override {
    calls.push_back("time " + std::to_string(panel) + " " + std::to_string(seconds));
  }
  void SetInstancePanelValue(int32_t panel, int32_t slot, int32_t value) override {
    calls.push_back("value " + std::to_string(panel) + " " + std::to_string(slot) + " " + std::to_string(value));
  }
  void SwitchQuestTracePanel(bool big) override { calls.push_back(big ? "trace big" : "trace small"); }
  void SetWorldMapMarks(const std::vector<WorldMapMark>& list, int32_t mapId, int32_t kind) override {
    // The comma keeps both actions under the if: marks of another kind neither replace the list
    // nor count as an update.
    if (kind == AxHdbzInfo::kMarkKind) marks[mapId] = list, ++markUpdates;
  }
};

// kind picks the behaviour a map switch makes: 1 wheel, 2 crystal tower, 3 default, 4 tower, 5
// quest trace, 7 QSZ.
struct InstanceRow {
  int32_t map;
  int32_t kind;
  const char* name;
};

// Fills tables 31, 33 and 19, which the manager looks up by map id. The rows differ between the
// tables on purpose, so a test can tell which lookup refused a map.
void LoadInstanceTables(StoredTables& tables) {
  const InstanceRow rows[] = {{kWheelMap, 1, "轮盘"},      {kTeamMap, 3, "墨川古墓"}, {kSoloMap, 3, "独行"},
                              {kTowerMap, 4, "通天塔"},    {kQszMap, 7, "千死阵"},    {kCrystalMap, 2, "水晶塔"},
                              {kTraceMap, 5, "寻踪"}};
  auto info = StoredTables::Writer<AxInstanceInfoTable>();
  for (const InstanceRow& row : rows) {
    const size_t r = info.AddRecord();
    info.PutI32(r, 0, row.map);
    info.PutText(r, 8, row.name);
    info.PutI32(r, 12, row.kind);
    info.PutText(r, 16, "说明");
    info.PutText(r, 80, "胜");
    info.PutText(r, 84, "败");
    info.PutI32(r, 88, -1);
  }
  tables.Load<AxInstanceInfoTable>(info);
  // Table 33: the team map's largest team is 5, the solo map's 1; the wheel map has no row.
  auto config = StoredTables::Writer<AxInstanceConfigTable>();
  // The unlisted map gets a row here, so when its result is refused the cause can only be table
  // 31.
  for (const auto& [map, teamMax] : {std::pair{kTeamMap, 5}, std::pair{kSoloMap, 1}, std::pair{kUnlistedInstance, 5}}) {
    const size_t r = config.AddRecord();
    config.PutI32(r, 0, map);
    config.PutText(r, 4, "配置");
    config.PutI32(r, 12, teamMax);
  }
  tables.Load<AxInstanceConfigTable>(config);
  // Table 19: the instance maps are of type 2, the field of type 1; 3006 is an instance map that
  // table 31 does not list.
  auto maps = StoredTables::Writer<AxMapInfoTable>();
  // The names differ from those of table 31 (the team map is 古墓 here and 墨川古墓 there), so an
  // expected text shows which table a name was read from.
  for (const auto& [map, type, name] :
       {std::tuple{kField, 1, "墨川"}, std::tuple{kTeamMap, 2, "古墓"}, std::tuple{kUnlistedInstance, 2, "荒洞"},
        std::tuple{1002, 1, "渡口"}}) {
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, map);
    maps.PutText(r, 24, name);
    maps.PutI32(r, 28, type);
  }
  tables.Load<AxMapInfoTable>(maps);
}

// Members are destroyed in reverse order, so the manager's reference is dropped first, while the
// world, the panels, the network and the tables still exist. Keep manager last, or a behaviour
// that stops effects or hides panels on its way out would find them gone.
struct Fixture {
  RecordingScriptModule scripts{{"FireEvent", "SwitchScriptPanel", "UpdateTTTInfoTime"}};
  StoredTables tables;
  RecordingNetSystem net;
  RecordedWorld world;
  RecordedPanels ui;
  NiPointer<AxInstanceManager> manager = new AxInstanceManager();

  // Runs after the members are built, so the manager already exists when the tables are loaded and
  // the main player gets its id.
  Fixture() {
    LoadInstanceTables(tables);
    SetTestMainPlayerId(kMe);
  }
  ~Fixture() { SetTestMainPlayerId(0); }
  // Gives the first argument of each FireEvent call, followed by a space and the second if there
  // is one: "InstanceEnd" or "EnterInstanceInfoRsp 3002". Further arguments are dropped.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent"))
      out.push_back(c.args.empty() ? "" : c.args[0].text + (c.args.size() > 1 ? " " + c.args[1].text : ""));
    return out;
  }
  // The map has to be set first: OnSwitchLogicMap takes no argument and goes by the world's
  // current map.
  void SwitchTo(uint32_t map) {
    world.map = map;
    manager->OnSwitchLogicMap();
  }
};

// ---- the award of 2115

struct ActorRow {
  uint64_t id;
  const char* name;
  int32_t damage;
  std::vector<std::array<int32_t, 3>> rewards;  // type, value A, value B
  // Set apart from the rewards so that a body can claim more than it carries, such as 200 with
  // eight entries filled.
  int32_t rewardCount = -1;                      // -1: the rewards' number
};

// Builds the body by offset: a 20-byte header (map, a 1, spent time, remaining time, actor count),
// then five actor slots of 152 bytes. A slot holds the id at 0, the name at 8, the reward count at
// 40, eight rewards of 13 bytes from 44 and the damage at 148 (44 + 8 * 13). Unused slots stay
// zero.
std::vector<uint8_t> ResultBody(int32_t mapId, const std::vector<ActorRow>& actors, int32_t count = -1) {
  std::vector<uint8_t> b(sizeof(NOTIFY_INSTANCE_RESULT), 0);
  // Writes little-endian one byte at a time, since fields such as those at node + 1 are not
  // aligned.
  const auto put = [&b](size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, uint32_t(mapId), 4);
  put(4, 1, 4);
  put(8, 300, 4);
  put(12, 60, 4);
  put(16, uint32_t(count < 0 ? int32_t(actors.size()) : count), 4);
  for (size_t a = 0; a < actors.size() && a < 5; ++a) {
    const size_t at = 20 + a * 152;
    put(at, actors[a].id, 8);
    // Copies at most 32 bytes and adds no terminator. A shorter name ends at the zero already
    // there; a full one runs right up to the reward count.
    std::memcpy(&b[at + 8], actors[a].name, std::min<size_t>(std::strlen(actors[a].name), 32));
    const int32_t n = actors[a].rewardCount < 0 ? int32_t(actors[a].rewards.size()) : actors[a].rewardCount;
    // The claimed count goes in unchecked, while the loop below fills at most eight entries.
    put(at + 40, uint32_t(n), 4);
    for (size_t r = 0; r < actors[a].rewards.size() && r < 8; ++r) {
      const size_t node = at + 44 + r * 13;
      put(node + 1, uint32_t(actors[a].rewards[r][0]), 4);
      put(node + 5, uint32_t(actors[a].rewards[r][1]), 4);
      put(node + 9, uint32_t(actors[a].rewards[r][2]), 4);
    }
    put(at + 148, uint32_t(actors[a].damage), 4);
  }
  return b;
}

// Flattens the list into one string, so a single comparison covers order, names and damage. A
// space follows every entry, the last included.
std::string Players(const InstanceAwardInfo& award) {
  std::string out;
  for (const InstancePlayerHurtInfo& p : award.vecPlayers) out += p.szName + ":" + std::to_string(p.iHurtValue) + " ";
  return out;
}
std::string Items(const InstanceAwardInfo& award) {
  std::string out;
  for (const InstanceAwardItem& i : award.vecItems)
    out += std::to_string(i.iItemType) + "/" + std::to_string(i.iItemTypeId) + "x" + std::to_string(i.iItemCount) + " ";
  return out;
}

// Only the main player's rewards count: the mate's {1, 5, 2} would read "2/5x2 " and appears in no
// case. Of his own, type 0 becomes item type 1 with a count of 1, type 1 becomes item type 2 with
// its count, type 2 adds to silver (value A 0) or bound silver (value A 1), type 3 to experience,
// and type 4 leaves no trace.
TEST(AxInstanceManager, ResultAwardPutsTheMainPlayerFirstAndReadsOnlyWhatTheBodyHolds) {
  const ActorRow mate{0x88, "甲", 900, {{1, 5, 2}}};
  const ActorRow me{kMe, "我", 700, {{0, 11, 0}, {1, 12, 3}, {2, 0, 50}, {2, 1, 40}, {3, 1234, 0}, {4, 9, 9}}};
  const std::string forty(40, 'x');
  const ActorRow other{0x99, forty.c_str(), 100, {}};  // no terminator within 32 bytes
  const std::string longName(32, 'x');  // the field's 32 bytes, read to its width
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    std::string players, items;
    const char* event;
    int32_t silverExtra = 0, bindExtra = 0, expExtra = 0;
  } cases[] = {
      {"team map: the main player first, his rewards read", ResultBody(kTeamMap, {mate, me}), "我:700 甲:900 ",
       "1/11x1 2/12x3 ", "InstanceEnd", 50, 40, 1234},
      {"solo map: the other end event", ResultBody(kSoloMap, {me}), "我:700 ", "1/11x1 2/12x3 ", "SingleInstanceEnd", 50,
       40, 1234},
      {"no main player: players, no items", ResultBody(kTeamMap, {mate, other}), "甲:900 " + longName + ":100 ", "",
       "InstanceEnd"},
      {"a count of 99 reads the five entries", ResultBody(kTeamMap, {me, mate}, 99), "我:700 甲:900 :0 :0 :0 ",
       "1/11x1 2/12x3 ", "InstanceEnd", 50, 40, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so neither the award nor the recorded events carry over.
    Fixture f;
    f.manager->OnNotifyInstanceResult(c.body.data(), int(c.body.size()));
    const InstanceAwardInfo& award = f.manager->GetAward();
    EXPECT_EQ(Players(award), c.players);
    EXPECT_EQ(Items(award), c.items);
    // 900 if the mate is among the players, else 700: the highest damage of anyone in the body,
    // not the main player's own.
    EXPECT_EQ(award.iMaxHurt, 900 * (c.players.find("甲") != std::string::npos) + 700 * (c.players.find("甲") == std::string::npos));
    EXPECT_EQ(award.iSilverExtra, c.silverExtra);
    EXPECT_EQ(award.iSilverBindExtra, c.bindExtra);
    EXPECT_EQ(award.iExpExtra, c.expExtra);
    EXPECT_EQ(award.iSpendTime, 300);
    EXPECT_EQ(award.iRemainTime, 60);
    EXPECT_EQ(f.Events(), std::vector<std::string>{c.event});
  }
}

// A good result comes first, so a refused one can be told from an empty award: the stored instance
// must stay kTeamMap.
TEST(AxInstanceManager, ResultOfAnUnlistedMapOrACutBodyIsSafe) {
  Fixture f;
  const ActorRow me{kMe, "我", 700, {{1, 12, 3}}};
  const std::vector<uint8_t> first = ResultBody(kTeamMap, {me});
  f.manager->OnNotifyInstanceResult(first.data(), int(first.size()));
  // Drops the event of the good result, so the later check sees only what the refused maps fire.
  f.scripts.Recorder().Clear();
  // Missing from table 33 (the wheel map) or from table 31 (3006): the award stays, nothing fires.
  for (const int32_t map : {kWheelMap, kUnlistedInstance}) {
    const std::vector<uint8_t> body = ResultBody(map, {me});
    f.manager->OnNotifyInstanceResult(body.data(), int(body.size()));
    EXPECT_EQ(f.manager->GetAward().iInstance, kTeamMap);
    EXPECT_EQ(Items(f.manager->GetAward()), "2/12x3 ");
  }
  EXPECT_TRUE(f.Events().empty());
  // Every cut of a body whose main player claims 200 rewards: never past the body or 8 entries.
  const ActorRow greedy{kMe, "我", 700, {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}, {1, 8, 1}}, 200};
  const std::vector<uint8_t> body = ResultBody(kTeamMap, {{0x88, "甲", 1, {}}, greedy});
  // Steps of 7 (1, 8, 15 and so on) put the end inside fields as well as between them. Each cut is
  // copied to a vector of its own, so a read past it leaves the allocation, where a memory checker
  // can see it.
  for (size_t cut = 1; cut <= body.size(); cut += 7) {
    std::vector<uint8_t> part(body.begin(), body.begin() + cut);
    f.manager->OnNotifyInstanceResult(part.data(), int(part.size()));
    const InstanceAwardInfo& award = f.manager->GetAward();
    ASSERT_LE(award.vecItems.size(), 8u);
    ASSERT_LE(award.vecPlayers.size(), 2u);
  }
  f.manager->OnNotifyInstanceResult(body.data(), int(body.size()));
  EXPECT_EQ(f.manager->GetAward().vecItems.size(), 8u);
  // A null body with a length must be turned away before it is read. There is nothing to expect
  // here beyond returning.
  f.manager->OnNotifyInstanceResult(nullptr, 964);
}

// ---- requests

// The id and the request's first bytes (the recorded body is the whole body record).
std::string Bytes(const RecordingNetSystem::Message& m, size_t size) {
  // Decimal bytes after the id, stopping at size or at the end of the body, whichever comes first,
  // so a body that is too short shows up as a mismatch.
  std::string out = std::to_string(m.id) + ":";
  for (size_t i = 0; i < size && i < m.body.size(); ++i) out += std::to_string(m.body[i]) + ",";
  return out;
}

TEST(AxInstanceManager, EntryAndExitRequests) {
  Fixture f;
  AxInstanceManager& m = *f.manager;
  // Without an NPC entry: 2113; leaving is asked only on a map of type 2 or 4.
  m.EnterInstance();
  // A type 1 map, so this leave sends nothing. Without that check 2114 would be in the list twice.
  f.world.map = kField;
  m.LeaveInstance();
  f.world.map = kTeamMap;
  m.LeaveInstance();
  EXPECT_EQ(f.net.SentIds(), (std::vector<int>{2113, 2114}));
  f.net.Clear();
  // The NPC entry asks for the entry information (2186), then enters by NPC with the level the
  // answer brings; a later level changes what 2119 sends without a new 2186.
  m.SetNpcEnterInfo(0x0102030405060708ull, 9, kTeamMap, false);
  ENTER_INSTANCE_INFO_RSP info{};
  info.map_id = kTeamMap;
  info.instance_level = 3;
  m.OnEnterInstanceInfoRsp(&info, int(sizeof info));
  EXPECT_EQ(f.Events(), std::vector<std::string>{"EnterInstanceInfoRsp " + std::to_string(kTeamMap)});
  m.EnterInstance();
  m.SetEnterInstanceLevel(5);
  m.EnterInstance();
  const auto sent = f.net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  // 186 + 11 * 256 = 3002, the team map.
  EXPECT_EQ(Bytes(sent[0], 4), "2186:186,11,0,0,");
  EXPECT_EQ(Bytes(sent[1], 16), "2119:8,7,6,5,4,3,2,1,9,0,0,0,3,0,0,0,");
  EXPECT_EQ(Bytes(sent[2], 16), "2119:8,7,6,5,4,3,2,1,9,0,0,0,5,0,0,0,");
  EXPECT_EQ(m.GetInstanceMapID(), kTeamMap);
  f.net.Clear();
  // The skip flag sends no 2186; the leave by NPC sends the stored exit; the delayed entry fires
  // once its time has run out.
  m.SetNpcEnterInfo(0x11, 4, kSoloMap, true);
  m.SetNpcLeaveInfo(0x22, 6);
  m.SendLeaveInstanceByNpcReq();
  // The first 0.3 s leaves 0.2 s to go, so only 2121 has been sent. The second frame passes 0.5 s
  // and sends 2119. The extra second after it shows that the entry fires once.
  m.SetEnterInstanceTime(0.5f);
  m.Update(0.3f);
  EXPECT_EQ(f.net.SentIds(), std::vector<int>{2121});
  m.Update(0.3f);
  m.Update(1.0f);
  EXPECT_EQ(f.net.SentIds(), (std::vector<int>{2121, 2119}));
  EXPECT_EQ(Bytes(f.net.Sent()[0], 12), "2121:34,0,0,0,0,0,0,0,6,0,0,0,");
  // Without the network nothing leaves and nothing breaks.
  f.net.SetConnected(false);
  // Returning without a crash is the whole check.
  m.EnterInstance();
}

TEST(AxInstanceManager, InstanceRecordsAreKeptByMap) {
  Fixture f;
  // A 4-byte count and three records of 13 bytes, with the map id at 0 and enter_count at 8. Map
  // 10 occurs twice, with counts 1 and 3: the later record replaces the earlier one, which leaves
  // two entries and a count of 3.
  std::vector<uint8_t> body(4 + 3 * 13, 0);
  body[0] = 200;  // claims 200 records, holds 3
  for (int i = 0; i < 3; ++i) {
    body[4 + i * 13] = uint8_t(10 + i % 2);  // maps 10, 11, 10
    body[4 + i * 13 + 8] = uint8_t(i + 1);   // enter_count
  }
  f.manager->OnInstanceDataSync(body.data(), int(body.size()));
  EXPECT_EQ(f.manager->GetInstanceDataCount(), 2u);
  ASSERT_NE(f.manager->FindInstanceData(10), nullptr);
  EXPECT_EQ(f.manager->FindInstanceData(10)->enter_count, 3);
  // Only nine of the 13 bytes are passed on, so the 9 at offset 8 is the last one the handler may
  // read. It replaces the 2 that map 11 got from the list.
  const uint8_t one[13] = {11, 0, 0, 0, 0, 0, 0, 0, 9};
  f.manager->OnOneInstanceSync(one, 9);  // cut short: the rest reads zero
  EXPECT_EQ(f.manager->FindInstanceData(11)->enter_count, 9);
  EXPECT_EQ(f.manager->FindInstanceData(12), nullptr);
}

// ---- the map switch

TEST(AxInstanceManager, LogicMapSwitchMakesTheBehaviourOfTheKind) {
  struct Case {
    int32_t map;
    const char* made;
  } cases[] = {{kWheelMap, "wheel"},   {kCrystalMap, "crystal"}, {kTowerMap, "tower"},         {kTraceMap, "trace"},
               {kQszMap, "qsz"},       {kTeamMap, "default"},    {kUnlistedInstance, "default"}, {kField, "none"},
               {1002, "none"}};
  // "default" is whatever matches none of the casts, so a new behaviour class needs a line here or
  // it will pass as the default one.
  const auto name = [](const AxInstance* i) -> std::string {
    if (!i) return "none";
    if (dynamic_cast<const AxInstanceHMG*>(i)) return "wheel";
    if (dynamic_cast<const AxInstanceCrystalTower*>(i)) return "crystal";
    if (dynamic_cast<const AxInstanceTTT*>(i)) return "tower";
    if (dynamic_cast<const AxInstanceQuestTrace*>(i)) return "trace";
    if (dynamic_cast<const AxInstanceQSZ*>(i)) return "qsz";
    return "default";
  };
  Fixture f;
  // One fixture serves the whole list, so each switch also has to take down the behaviour of the
  // map before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    f.SwitchTo(uint32_t(c.map));
    EXPECT_EQ(name(f.manager->GetCurrent()), c.made);
  }
  // The team map's instance shows panel 35 and gives the quest trace way; the next switch hides it.
  f.ui.calls.clear();
  f.SwitchTo(kTeamMap);
  f.SwitchTo(kField);
  // Leaving undoes the entry in the same order, the trace first and then the panel. The loop above
  // ended on a map without an instance, so no earlier hide gets into the list.
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"trace small", "show 35 on", "trace big", "show 35 off"}));
  // A lower bound only, because the switches of the loop above are counted too.
  EXPECT_GE(f.world.traceRefreshes, 1);
}

TEST(AxInstanceManager, TimeFromTheServerIsIgnoredOnceFrozen) {
  Fixture f;
  f.SwitchTo(kTeamMap);
  auto* instance = dynamic_cast<AxInstanceDefault*>(f.manager->GetCurrent());
  ASSERT_NE(instance, nullptr);
  f.manager->SetInstanceTime(90);
  EXPECT_EQ(instance->GetLeft(), 90);
  instance->ResetTimer(90);  // the value shown: set at once, frozen
  EXPECT_TRUE(instance->IsTimeFrozen());
  EXPECT_FALSE(instance->IsAdjusting());
  // Goes through the manager, which drops the time once a reset has frozen it. The value set next
  // still reaches the panel, so the freeze covers the time alone.
  f.manager->SetInstanceTime(10);
  EXPECT_EQ(instance->GetLeft(), 90);
  f.manager->SetInstanceValue(7);
  EXPECT_EQ(f.ui.calls.back(), "value 35 13 7");
}

// ---- the behaviours

TEST(AxInstance, CountDownRunsOutAndTimesOut) {
  Fixture f;
  f.SwitchTo(kTeamMap);
  AxInstance& i = *f.manager->GetCurrent();
  struct Case {
    int32_t set;
    std::vector<float> frames;
    int32_t left;
  } cases[] = {{0, {}, 0}, {-5, {}, 0}, {10, {2.5f}, 8}, {10, {0.6f, 0.6f, 0.6f}, 9}, {2, {1.5f, 1.5f, 1.5f}, 0}};
  for (const Case& c : cases) {
    i.SetTime(c.set);
    for (float dt : c.frames) f.manager->Update(dt);
    EXPECT_EQ(i.GetLeft(), c.left) << c.set;
  }
  EXPECT_EQ(f.ui.calls.back(), "time 35 0");
}

TEST(AxInstance, ServerResetMovesTheCountDownToItsValue) {
  Fixture f;
  f.SwitchTo(kTeamMap);
  auto& i = *dynamic_cast<AxInstanceDefault*>(f.manager->GetCurrent());
  // At 0 the reset sets the time at once.
  i.ResetTimer(40);
  EXPECT_EQ(i.GetLeft(), 40);
  EXPECT_FALSE(i.IsAdjusting());
  // From 100 down to 40: the count runs 60 times as fast for 60 / 59 s (21 frames of 3 s), then
  // counts down again.
  i.SetTime(100);
  i.ResetTimer(40);
  EXPECT_TRUE(i.IsAdjusting());
  // 21 frames of 0.05 s at 60 times take 63 s off, so 100 becomes 37, a little below the target.
  // The other 19 frames are 0.95 s at normal speed, not yet a whole second, so 37 still shows.
  for (int frame = 0; frame < 40; ++frame) f.manager->Update(0.05f);
  EXPECT_FALSE(i.IsAdjusting());
  EXPECT_EQ(i.GetLeft(), 37);
  // Upwards from 10 to 70 alike: 61 / 61 s at 60 times.
  i.SetTime(10);
  i.ResetTimer(70);
  // Exactly one second: 20 * 0.05 * 60 = 60, from 10 to 70. More frames would start the normal
  // count-down and lower the value.
  for (int frame = 0; frame < 20; ++frame) f.manager->Update(0.05f);
  EXPECT_FALSE(i.IsAdjusting());
  EXPECT_EQ(i.GetLeft(), 70);
  EXPECT_TRUE(i.IsTimeFrozen());
}

// Slots count from 1 and indices from 0, hence slot - 1. With slot 7 and 50 steps the start must
// be 10, since 60 % 18 = 6.
TEST(AxInstanceHMG, SpinLandsOnTheTargetFromEveryStart) {
  for (int32_t rooms = 0; rooms <= 5; ++rooms) {
    for (int32_t slot = 1; slot <= 18; ++slot) {
      AxInstanceHMG wheel;
      wheel.SetupSpin(rooms, slot);
      const int32_t steps = wheel.GetStepsLeft();
      ASSERT_GE(steps, 50);
      ASSERT_LE(steps, 54);
      ASSERT_EQ((wheel.GetCurrentIndex() + steps) % 18, slot - 1);
      // 54 steps are three full turns, so the wheel has to start on its target, index 0.
      if (slot == 1 && steps == 54) {
        EXPECT_EQ(wheel.GetCurrentIndex(), 0);
      }
    }
  }
}

// A spin for kWheelEntity. Effects play only if the test has put that entity into the world, and
// slot counts from 1.
HMGSC_RANDWHEEL_SYNC WheelSync(uint32_t seconds, uint8_t rooms, uint8_t slot, uint8_t inHall = 1) {
  HMGSC_RANDWHEEL_SYNC s{};
  s.rw_ett_rid = kWheelEntity;
  s.play_time = seconds;
  s.in_hall = inHall;
  s.room_result = rooms;
  s.event_result = slot;
  return s;
}

TEST(AxInstanceHMG, WheelStepsSlowerAndEndsOnTheTargetSlot) {
  Fixture f;
  f.world.entities.insert(kWheelEntity);
  f.SwitchTo(kWheelMap);
  auto& wheel = *dynamic_cast<AxInstanceHMG*>(f.manager->GetCurrent());
  ASSERT_TRUE(wheel.ApplyWheelSync(WheelSync(20, 3, 7)));
  EXPECT_EQ(wheel.GetInnerCount(), 3u);
  const int32_t steps = wheel.GetStepsLeft();
  // 800 frames are the 20 s announced, which bounds the loop should the spin never end. Normally
  // it stops once no steps are left.
  for (int frame = 0; frame < 800 && wheel.GetStepsLeft() > 0; ++frame) f.manager->Update(0.025f);
  const std::vector<std::string> outer = f.world.Outer();
  // One outer effect for each step, none skipped or doubled. Slot 7 is index 6, hence the file
  // name below.
  ASSERT_EQ(int32_t(outer.size()), steps);
  EXPECT_EQ(outer.back(), "OuterRingEffect6.cmt");
  // The full slowing gives about 0.61 s, so the bound of 0.3 s proves a clear slow-down without
  // depending on float rounding.
  EXPECT_GT(wheel.GetStepInterval(), 0.2f * 1.5f);  // 23 slowing steps: 0.2 * 1.05^23
  // Stopped, the target lights again every half second.
  for (int frame = 0; frame < 42; ++frame) f.manager->Update(0.025f);
  EXPECT_EQ(f.world.Outer().back(), "OuterRingEffect6.cmt");
  EXPECT_EQ(f.world.Outer().size(), outer.size() + 2);
  EXPECT_TRUE(wheel.IsRuneOn());
  // The arrow follows the relation test.
  f.world.relation = 1;
  // The relation is read during Update, so a change shows only after the next frame.
  f.manager->Update(0.025f);
  EXPECT_TRUE(wheel.IsArrowOn());
  f.world.relation = 0;
  f.manager->Update(0.025f);
  EXPECT_FALSE(wheel.IsArrowOn());
}

TEST(AxInstanceHMG, NewSyncReplacesTheSpinAndRefusesUnknownSlots) {
  Fixture f;
  f.world.entities.insert(kWheelEntity);
  f.SwitchTo(kWheelMap);
  auto& wheel = *dynamic_cast<AxInstanceHMG*>(f.manager->GetCurrent());
  ASSERT_TRUE(wheel.ApplyWheelSync(WheelSync(20, 5, 3)));
  for (int frame = 0; frame < 10; ++frame) f.manager->Update(0.025f);
  // Taken while the five inner effects of the first spin run. The rune goes on through the second
  // sync, so the difference is just five stopped and two started.
  const size_t before = f.world.Running();
  // A second spin while the first runs: the old inner ring is stopped, two rooms stand.
  ASSERT_TRUE(wheel.ApplyWheelSync(WheelSync(20, 2, 9)));
  EXPECT_EQ(wheel.GetInnerCount(), 2u);
  EXPECT_EQ(f.world.Running(), before - 5 + 2);
  EXPECT_EQ(wheel.GetTargetIndex(), 8);
  // Rooms beyond 5 or slots outside 1..18 change nothing; without a spin the numbers are not read.
  for (const HMGSC_RANDWHEEL_SYNC& bad : {WheelSync(20, 6, 3), WheelSync(20, 2, 0), WheelSync(20, 2, 19), WheelSync(20, 255, 255)}) {
    EXPECT_FALSE(wheel.ApplyWheelSync(bad));
    EXPECT_EQ(wheel.GetTargetIndex(), 8);
  }
  // A play time of 0 means no spin, so this is accepted although the same 255s were refused with
  // 20 s.
  EXPECT_TRUE(wheel.ApplyWheelSync(WheelSync(0, 255, 255)));
  // Out of the hall the rune and the inner ring stop; leaving the map stops the rest.
  ASSERT_TRUE(wheel.ApplyWheelSync(WheelSync(0, 0, 0, 0)));
  f.manager->Update(0.025f);
  EXPECT_FALSE(wheel.IsRuneOn());
  f.SwitchTo(kField);
  // Running leaves out the outer slot effects, so zero here covers the inner ring, the rune and
  // the arrow.
  EXPECT_EQ(f.world.Running(), 0u);
}

// The tower is given an end time in server seconds, not a duration: 100100 - 100000 = 100 left.
// Seven counter seconds pass in a frame of 1.2 s and 93 are left, so the count follows the counter
// and not the frame times.
TEST(AxInstanceTTT, TowerFollowsTheServerSecondsAcrossALostFrame) {
  Fixture f;
  SetSecondsCounter(100000);
  f.SwitchTo(kTowerMap);
  AxInstance& tower = *f.manager->GetCurrent();
  f.manager->SetInstanceTime(100100);
  EXPECT_EQ(tower.GetLeft(), 100);
  SetSecondsCounter(100007);  // seven seconds in one long frame
  f.manager->Update(1.2f);
  EXPECT_EQ(tower.GetLeft(), 93);
  f.manager->SetInstanceTime(0);
  EXPECT_EQ(tower.GetLeft(), 0);
  const auto calls = f.scripts.Recorder().Calls("UpdateTTTInfoTime");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().args[0].number, 0);
  EXPECT_EQ(f.scripts.Recorder().Calls("SwitchScriptPanel").size(), 1u);  // "AxTTTInfo" shown
  // The counter is global, so it is put back for the tests that follow.
  SetSecondsCounter(0);
}

TEST(AxInstanceQSZ, RewardBandsOfSevenCombos) {
  Fixture f;
  f.SwitchTo(kQszMap);
  auto& qsz = *dynamic_cast<AxInstanceQSZ*>(f.manager->GetCurrent());
  QSZ_REWARD rewards{};
  // The zero entry in front of 28 shows that an empty slot does not end the search for a band.
  const uint32_t combos[8] = {7, 14, 21, 0, 28, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    rewards.rewards[i].combo_count = combos[i];
    // The bit above 32 makes the 64-bit amount differ from the int32_t that GetReward returns; the
    // expected values are the low half.
    rewards.rewards[i].exp = (uint64_t(1) << 32) + combos[i] * 100;
  }
  qsz.SetRewards(rewards);
  // The reward is that of the next multiple of seven: combos 0 to 6 give the entry for 7, and 7
  // already gives the one for 14. At 28 the next would be 35, which has no entry, so the result is
  // 0.
  const std::pair<uint32_t, int32_t> cases[] = {{0, 700}, {6, 700}, {7, 1400}, {14, 2100}, {20, 2100}, {21, 2800}, {28, 0}};
  for (const auto& [combo, exp] : cases) EXPECT_EQ(qsz.GetReward(combo), exp) << combo;
  EXPECT_EQ(qsz.GetReward(0xFFFFFFFFu), 0);
  EXPECT_EQ(f.ui.calls.front(), "trace small");
  EXPECT_EQ(f.ui.calls.back(), "show 36 on");
}

TEST(AxInstanceCrystalTower, BossShakesOncePerPeriod) {
  Fixture f;
  f.SwitchTo(kCrystalMap);
  // Past 15 s: at the 16th and the 32nd second.
  for (int frame = 0; frame < 32; ++frame) f.manager->Update(1.0f);
  EXPECT_EQ(f.world.played, (std::vector<std::string>{"player:SJT_Boss_Shake.cmt", "player:SJT_Boss_Shake.cmt"}));
  f.world.player = false;
  for (int frame = 0; frame < 32; ++frame) f.manager->Update(1.0f);
  EXPECT_EQ(f.world.played.size(), 2u);
}

// ---- the treasure event

SC_HDBZ_SYNC_YMYW_INFO Monster(uint64_t id, uint8_t type, int32_t x) {
  SC_HDBZ_SYNC_YMYW_INFO m{};
  m.npc_rid = id;
  m.type = type;
  m.pos_x = x;
  // y differs from x, so swapped coordinates would show in the mark.
  m.pos_y = 2 * x;
  return m;
}

TEST(AxHdbzInfo, MonsterMarksFollowTheListsOfTheCurrentMap) {
  Fixture f;
  // Marks are built for the current map, so it has to be set before the first list arrives.
  f.world.map = kField;
  f.world.strings[146] = "妖魔";
  AxHdbzInfo& hdbz = f.manager->GetHdbz();
  SC_HDBZ_SYNC_MAP_YMYW map{};
  map.sync_count = 2;
  map.sync_list[0] = Monster(1, 0, 10);
  map.sync_list[1] = Monster(2, 1, 20);
  hdbz.SetMapMonsters(map);
  ASSERT_EQ(f.ui.marks[kField].size(), 2u);
  EXPECT_STREQ(f.ui.marks[kField][0].text, "妖魔");
  EXPECT_STREQ(f.ui.marks[kField][1].text, "(null)");  // string 147 missing
  EXPECT_EQ(f.ui.marks[kField][1].x, 20.0f);
  EXPECT_EQ(f.ui.marks[kField][1].y, 40.0f);
  EXPECT_EQ(f.ui.marks[kField][1].order, AxHdbzInfo::kMarkCode);
  // A spawn repeating a listed id adds one mark; a spawn of 33 changes nothing.
  SC_HDBZ_SYNC_SPAWN_YMYW spawn{};
  spawn.sync_count = 2;
  // Id 2 is listed already and id 3 is new, so the two entries take the list from two to three.
  spawn.sync_list[0] = Monster(2, 1, 20);
  spawn.sync_list[1] = Monster(3, 0, 30);
  hdbz.AddMonsters(spawn);
  EXPECT_EQ(f.ui.marks[kField].size(), 3u);
  spawn.sync_count = 33;
  hdbz.AddMonsters(spawn);
  EXPECT_EQ(hdbz.GetMonsters().size(), 3u);
  // Position 0 instead of 10: the entry is found by its id, not by where it stands.
  hdbz.RemoveMonster(Monster(1, 0, 0));
  EXPECT_EQ(f.ui.marks[kField].size(), 2u);
  // A map notice of 33 empties the list and leaves the marks until the next refresh.
  map.sync_count = 33;
  // Two marks are still shown, so the update count is what proves that the refused list sent
  // nothing to the map.
  const int32_t updates = f.ui.markUpdates;
  hdbz.SetMapMonsters(map);
  EXPECT_TRUE(hdbz.GetMonsters().empty());
  EXPECT_EQ(f.ui.markUpdates, updates);
  EXPECT_EQ(f.ui.marks[kField].size(), 2u);
  hdbz.Clear();
  EXPECT_TRUE(f.ui.marks[kField].empty());
}

// A map is named if its count for the kind is above zero, with its line number unless that is 0,
// then a tab. For kind 0, 9999 is left out because table 19 has no row for it, and the team map
// because its count is 0.
TEST(AxHdbzInfo, MapListTextNamesTheMapsOfAKind) {
  Fixture f;
  AxHdbzInfo& hdbz = f.manager->GetHdbz();
  SC_HDBZ_SYNC_ALL_MAP all{};
  const struct {
    int32_t map, line;
    uint8_t demons, kings;
  } entries[] = {{kField, 2, 1, 0}, {9999, 1, 3, 3}, {1002, 0, 1, 2}, {kTeamMap, 1, 0, 1}};
  all.map_count = 4;
  for (int i = 0; i < 4; ++i) {
    all.ymyw_list[i].map_id = entries[i].map;
    all.ymyw_list[i].map_idx = entries[i].line;
    all.ymyw_list[i].npc_count[0] = entries[i].demons;
    all.ymyw_list[i].npc_count[1] = entries[i].kings;
  }
  hdbz.SetAllMaps(all);
  EXPECT_EQ(hdbz.BuildMapListText(0), "墨川2线\t渡口\t");
  EXPECT_EQ(hdbz.BuildMapListText(1), "渡口\t古墓1线\t");
  EXPECT_EQ(hdbz.BuildMapListText(4), "");
  EXPECT_EQ(hdbz.BuildMapListText(-1), "");
  // A count of 129 empties the stored list, so the text that was there before is gone too.
  all.map_count = 129;
  hdbz.SetAllMaps(all);
  EXPECT_EQ(hdbz.BuildMapListText(0), "");
  // The event notices play the named cinematic on the main player.
  f.world.strings[149] = "hdbz_item.cmt";
  // Event 6 takes its file name from string 149 and event 7 from string 150. Event 10 plays
  // nothing either, so a single entry is recorded for the three calls.
  hdbz.PlayEventEffect(6);
  hdbz.PlayEventEffect(7);  // string 150 missing
  hdbz.PlayEventEffect(10);
  EXPECT_EQ(f.world.played, std::vector<std::string>{"player:hdbz_item.cmt"});
}

}  // namespace instance_manager_tests
