// Fort and capitol wars: the war instances' states, count-downs and sides, the war system's
// requests and synchronisations, and the war manager's panels, invitations and title icons,
// reached through their handlers where a message brings them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxWarInstance.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace wartest {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kSelf = 0x7001, kOwnFamily = 0x4401, kRival = 0x4402, kAlly = 0x4403;
constexpr int32_t kFortId = 8, kFortMap = 2001, kCapitolTid = 2, kCapitolMap = 2002, kElsewhere = 2003;
constexpr int32_t kNoConfigFort = 9;

struct WarWorld : MainWorldState {
  WarWorld() { m_war = new WarManager(); }
};

// The interface, with the world map's marks as "kind/map:x,y,n1,n2,text" lines ("kind/map:" for an
// emptied group).
struct MarkInterface : handlertest::RecordedInterface {
  std::vector<std::string> marks;
  void SetWorldMapMarks(const std::vector<WorldMapMark>& list, int32_t mapId, int32_t kind) override {
    std::string line = std::to_string(kind) + "/" + std::to_string(mapId) + ":";
    for (const WorldMapMark& m : list)
      line += std::to_string(int(m.x)) + "," + std::to_string(int(m.y)) + "," + std::to_string(m.kind) + "," +
              std::to_string(m.order) + "," + m.text;
    marks.push_back(line);
  }
};

// What the wars reach above their floor, recorded.
struct WarRecorder {
  static WarRecorder*& Current() {
    static WarRecorder* current = nullptr;
    return current;
  }
  std::vector<std::string> sounds, panels;
  int32_t titleRefreshes = 0;
  std::string invitation;
  WarRecorder() {
    Current() = this;
    WarWorldHooks hooks;
    hooks.playSound = [](const char* name) { Current()->sounds.push_back(name); };
    hooks.refreshTitles = [] { ++Current()->titleRefreshes; };
    hooks.uiString = [](int32_t index) -> const char* {
      switch (index) {
        case 172: return "护盾%s后消失%d";
        case 176: return "据点";
        default: return "(null)";
      }
    };
    hooks.titleIcon = [](int32_t index) { return "Title.Icon" + std::to_string(index); };
    hooks.refreshPanel = [](int32_t panel) { Current()->panels.push_back("panel " + std::to_string(panel)); };
    hooks.refreshCapitolInstruments = [] { Current()->panels.push_back("instruments"); };
    hooks.refreshCapitolParticipants = [] { Current()->panels.push_back("participants"); };
    hooks.showCapitolInvitation = [](const char* text) { Current()->invitation = text; };
    SetWarWorldHooks(hooks);
  }
  ~WarRecorder() {
    SetWarWorldHooks(WarWorldHooks());
    Current() = nullptr;
  }
};

NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }
// A sent record's first bytes (the server reads it into a larger buffer).
Bytes Prefix(const Bytes& b, size_t size) { return Bytes(b.begin(), b.begin() + std::min(size, b.size())); }
void PutText(Bytes& b, size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }

// A FORT_INFO record with its sign-up entries (id, name, amount).
struct Sign {
  uint64_t id;
  const char* name;
  int32_t amount;
};
FORT_INFO FortRecord(int32_t fortId, const std::vector<Sign>& signs) {
  FORT_INFO r{};
  r.fort_id = fortId;
  r.signed_count = int32_t(signs.size());
  for (size_t i = 0; i < signs.size() && i < 5; ++i) {
    r.signed_list[i].family_rid = signs[i].id;
    std::strncpy(r.signed_list[i].family_name, signs[i].name, sizeof r.signed_list[i].family_name);
    r.signed_list[i].money = signs[i].amount;
  }
  return r;
}

class WarTests : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    for (auto [id, name] : {std::pair{kFortMap, "渡口寨"}, std::pair{kCapitolMap, "王城"}}) {
      const size_t m = maps.AddRecord();
      maps.PutI32(m, 0, id);
      maps.PutText(m, 24, name);
    }
    tables.Load<AxMapInfoTable>(maps);
    auto forts = tabletest::StoredTables::Writer<AxDataFortConfigTable>();
    const size_t f = forts.AddRecord();
    forts.PutI32(f, 0, kFortId);
    forts.PutI32(f, 4, kFortMap);
    forts.PutI32(f, 12, 77);                        // the miner's NPC type
    for (auto [at, v] : {std::pair{16, 3}, std::pair{20, 7}, std::pair{24, 100}, std::pair{28, 900},
                         std::pair{32, 12}, std::pair{36, 20}})
      forts.PutI32(f, at, v);
    tables.Load<AxDataFortConfigTable>(forts);
    auto capitols = tabletest::StoredTables::Writer<AxDataCapitolTable>();
    const size_t c = capitols.AddRecord();
    capitols.PutI32(c, 0, kCapitolTid);
    capitols.PutI32(c, 4, kCapitolMap);
    capitols.PutText(c, 8, "Capitol.Icon");
    tables.Load<AxDataCapitolTable>(capitols);
    auto texts = tabletest::StoredTables::Writer<AxGameErrorTable>();
    struct Row {
      int32_t code, category;
      const char* key;
      const char* text;
    };
    for (const Row& t : {Row{-1, GAME_ERROR_FORT, "CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP", "already here"},
                         Row{-2, GAME_ERROR_CAPITOL, "CAPITOL_UPGRADE_OK", "upgraded"},
                         Row{-3, GAME_ERROR_CAPITOL, "CAPITOL_FULL", "no room"}}) {
      const size_t r = texts.AddRecord();
      texts.PutI32(r, 0, t.code);
      texts.PutI32(r, 4, t.category);
      texts.PutText(r, 8, t.key);
      texts.PutI32(r, 12, 1);
      texts.PutText(r, 20, t.text);
    }
    tables.Load<AxGameErrorTable>(texts);
    SetTestMainPlayerId(kSelf);
    self = GetOrCreateBaseInfoData(kSelf);
    self->SetFamily(kOwnFamily, "Own");
    self->SetMapInfo(kElsewhere, 0, 0);
    SetLogicMapId(kElsewhere);
    BindGameHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    AxWarSystem::Instance()->Reset();
    Forget();
  }
  void TearDown() override {
    AxWarSystem::Instance()->Reset();
    SetLogicMapId(0);
    SetTestMainPlayerId(0);
  }
  // A message as the server sends it: packed by the protocol's record for the id, then unpacked
  // by the client's net system, which calls the handler with what came through.
  void Receive(int id, const Bytes& body) {
    const Bytes packet = serverpkt::Packet(id, body);
    ASSERT_FALSE(packet.empty()) << id << " does not pack";
    net.Receive(serverpkt::Merge({packet}));
  }
  // The same packet cut by `missing` bytes at its end.
  void ReceiveCut(int id, const Bytes& body, size_t missing) {
    const Bytes packet = serverpkt::Packet(id, body);
    ASSERT_GT(packet.size(), missing) << id;
    net.Receive(serverpkt::Merge({serverpkt::Truncated(packet, packet.size() - missing)}));
  }
  // Bytes handed to the handler straight, as no packed record can carry them (counts past the
  // array, unterminated names, bodies cut inside a record).
  void Handle(int id, const Bytes& body) {
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, id);
    ASSERT_NE(handler, nullptr) << id;
    handler(body.data(), int(body.size()));
  }
  // Script calls other than the game texts, and the texts shown, one line each.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const std::string& line : handlertest::RecordedLines(scripts))
      if (line.rfind("AxUIShowGameInfo(", 0) != 0) out.push_back(line);
    return out;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    hooks.sounds.clear(), hooks.panels.clear();
    ui.marks.clear();
  }
  // The player's family's capitol block: occupier, then one family in the list at the count's
  // offset (24 defenders, 68 assistants, 584 attackers).
  static Bytes FamilyBlock(uint64_t occupier, size_t list, uint64_t family) {
    Bytes b(AxCapitolInstance::kFamilyBlockSize, 0);
    PutLeU64(b.data(), 0, occupier);
    PutLeU32(b.data(), list, 1);
    PutLeU64(b.data(), list + 4, family);
    return b;
  }
  WarManager* War() { return world.GetWarManager(); }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxAddBubble", "AxDelBubble"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  MarkInterface ui;
  WarRecorder hooks;
  WarWorld world;
  GeBaseInfoData* self = nullptr;
};

// A fort's state changes: the start sound only from state 0, "FortStarted" once per war,
// "FortFinished" at its end, the map mark while the war runs; a repeated state does nothing.
TEST_F(WarTests, FortStatesPlayTheStartSoundAndTellTheScriptsOncePerWar) {
  const std::string mark = "176/2001:1248,2080,9998,1245,据点";
  struct Step {
    int32_t state, seconds;
    std::vector<std::string> sounds, calls, marks;
  };
  const std::string sound = "Morvath_Sound/Ui/ui_war_start";
  struct Case {
    const char* name;
    int32_t fortId;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a whole war and the next",
       kFortId,
       {{0, 60, {sound}, {"FireEvent(FortStarted)"}, {mark}},
        {1, 30, {}, {}, {mark}},
        {5, 0, {}, {"FireEvent(FortFinished)"}, {"176/2001:"}},
        {0, 60, {sound}, {"FireEvent(FortStarted)"}, {mark}}}},
      {"straight into the stone's phase", kFortId, {{3, 10, {}, {"FireEvent(FortStarted)"}, {mark}}}},
      {"the same state with a new time", kFortId, {{1, 30, {}, {"FireEvent(FortStarted)"}, {mark}}, {1, 99, {}, {}, {}}}},
      {"a state outside the list ends the war (its mark stays)", kFortId,
       {{2, 5, {}, {"FireEvent(FortStarted)"}, {mark}}, {7, 0, {}, {"FireEvent(FortFinished)"}, {mark}}}},
      {"a fort without configuration has no mark", kNoConfigFort, {{0, 5, {sound}, {"FireEvent(FortStarted)"}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<AxFortInstance> fort = new AxFortInstance(c.fortId, kFortMap);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.state);
      Forget();
      fort->SetState(s.state, s.seconds);
      EXPECT_EQ(hooks.sounds, s.sounds);
      EXPECT_EQ(Calls(), s.calls);
      EXPECT_EQ(ui.marks, s.marks);
    }
  }
  // The first step's time stays when the same state comes with another.
  NiPointer<AxFortInstance> fort = new AxFortInstance(kFortId, kFortMap);
  fort->SetState(1, 30);
  fort->SetState(1, 99);
  EXPECT_EQ(fort->GetStateTimeLeft(), 30.0f);
}

// The revive count-downs from the server's event and the seconds counter; the phase and totem
// count-downs stop at 0.
TEST_F(WarTests, CountDownsFollowTheSecondsCounterAndStopAtZero) {
  struct Case {
    int32_t start, attackers, defenders;
    uint32_t now;
    int attackerLeft, defenderLeft;
  };
  const Case cases[] = {
      {100, 60, 0, 250, 30, 0},    // 150 s in: 30 s to the next moment; no defender interval
      {100, 60, 45, 160, 60, 30},  // on a moment the whole interval is left
      {0, 60, 60, 250, 0, 0},      // no start
      {100, -5, 60, 250, 0, 30},
      {100, 60, 45, 40, 60, 45},   // before the start: the interval, never more
  };
  ServerClock clock(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Bytes event(36, 0);
    PutLeU32(event.data(), 0, 1);
    PutLeU64(event.data(), 4, 0xAB00000000ull | uint32_t(c.start));
    PutLeU64(event.data(), 12, uint32_t(c.attackers));
    PutLeU64(event.data(), 20, uint32_t(c.defenders));
    NiPointer<AxFortInstance> fort = new AxFortInstance(kFortId, kFortMap);
    const NetMsgBody body = Body(event);
    fort->SetReviveTimes(&body);
    fort->SetReviveTimes(nullptr);
    clock.Set(c.now);
    EXPECT_EQ(fort->GetAttackerReviveLeft(), c.attackerLeft);
    EXPECT_EQ(fort->GetDefenderReviveLeft(), c.defenderLeft);
  }

  NiPointer<AxFortInstance> fort = new AxFortInstance(kFortId, kFortMap);
  fort->SetState(1, 5);
  fort->SetTotemInvincibleTime(3);
  fort->Update(4.0f);
  EXPECT_EQ(fort->GetStateTimeLeft(), 1.0f);
  EXPECT_EQ(fort->GetTotemInvincibleTime(), 0.0f);
  fort->Update(4.0f);
  EXPECT_EQ(fort->GetStateTimeLeft(), 0.0f);
  const Bytes time = {1, 10, 0, 0, 0};
  NiPointer<AxCapitolInstance> capitol = new AxCapitolInstance(kCapitolTid, kCapitolMap);
  const NetMsgBody times = Body(time);
  capitol->SetTimeSync(&times);
  EXPECT_EQ(capitol->GetPhaseTimeLeft(), 10.0f);
  self->SetMapInfo(kCapitolMap, 0, 0);
  capitol->Update(25.0f);
  EXPECT_EQ(capitol->GetPhaseTimeLeft(), 0.0f);
  EXPECT_EQ(capitol->GetState(), E_CS_WAR);
}

// The fort's phase line: the invincibility time as a duration in client string 172 (its other
// conversions kept as written), strings 173 to 175, nothing in other states.
TEST_F(WarTests, TheFortStateTextNamesThePhase) {
  NiPointer<AxFortInstance> fort = new AxFortInstance(kFortId, kFortMap);
  std::string text = "old";
  fort->GetStateText(text);
  EXPECT_EQ(text, "");
  fort->SetState(1, 0);
  fort->SetTotemInvincibleTime(65);
  fort->GetStateText(text);
  EXPECT_EQ(text, "护盾1分5秒后消失%d");
  fort->SetState(2, 0);
  fort->GetStateText(text);
  EXPECT_EQ(text, "(null)");
  EXPECT_TRUE(fort->IsTotemWeak());
}

// Capitol sides: the occupier, defenders and assistants 1, attackers 2; no family never takes a
// side; the blocks are emptied once the player has left the map.
TEST_F(WarTests, CapitolSidesComeFromTheFamilyBlock) {
  struct Case {
    const char* name;
    uint64_t occupier;
    size_t list;
    uint64_t listed, asked;
    int32_t side;
  };
  const Case cases[] = {
      {"the occupier", kOwnFamily, 24, kAlly, kOwnFamily, 1},
      {"a defender", kOwnFamily, 24, kAlly, kAlly, 1},
      {"an assistant", kOwnFamily, 68, kAlly, kAlly, 1},
      {"an attacker", kOwnFamily, 584, kRival, kRival, 2},
      {"a family outside", kOwnFamily, 584, kRival, 0x9999, 0},
      {"no family, though the occupier is none too", kNoWarFamily, 584, kRival, kNoWarFamily, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<AxCapitolInstance> capitol = new AxCapitolInstance(kCapitolTid, kCapitolMap);
    const Bytes block = FamilyBlock(c.occupier, c.list, c.listed);
    const NetMsgBody body = Body(block);
    capitol->SetFamilySync(&body);
    EXPECT_EQ(capitol->GetFamilySide(c.asked), c.side);
  }
  // A count past its list reads only the list.
  Bytes block = FamilyBlock(1, 24, kAlly);
  PutLeU32(block.data(), 24, 0xFFFFFFFF);
  NiPointer<AxCapitolInstance> capitol = War()->GetOrCreateCapitolInstance(kCapitolTid, kCapitolMap);
  const NetMsgBody body = Body(block);
  capitol->SetFamilySync(&body);
  EXPECT_EQ(capitol->GetFamilySide(kAlly), 1);
  const Bytes time = {2, 0, 1, 0, 0};
  const NetMsgBody times = Body(time);
  capitol->SetTimeSync(&times);
  EXPECT_EQ(capitol->GetChangeCount(), 2);
  self->SetMapInfo(kElsewhere, 0, 0);
  capitol->Update(0.5f);
  EXPECT_EQ(capitol->GetState(), E_CS_NONE);
  EXPECT_EQ(capitol->GetFamilySide(kAlly), 0);
  EXPECT_EQ(capitol->GetPhaseTimeLeft(), 255.5f);
  EXPECT_EQ(hooks.titleRefreshes, 1);
}

// The war system's requests: their records, the refusal on the war's own map, the invited name
// cut to 15 bytes, nothing sent without a connection.
TEST_F(WarTests, RequestsSendTheirRecordsAndRefuseTheWarsOwnMap) {
  AxWarSystem& wars = *AxWarSystem::Instance();
  // Each request's record as far as its size (the server reads it into a larger buffer).
  auto sent = [&] {
    const std::map<int, size_t> sizes = {{13186, 4}, {14003, 4}, {13177, 20}, {13173, 16}, {14012, 20}};
    std::vector<std::string> out;
    for (const auto& m : net.Sent()) {
      std::string line = std::to_string(m.id) + ":";
      const auto size = sizes.find(m.id);
      for (size_t i = 0; i < m.body.size() && size != sizes.end() && i < size->second; ++i)
        line += std::to_string(m.body[i]) + " ";
      out.push_back(line);
    }
    net.Clear();
    return out;
  };
  EXPECT_TRUE(wars.RequestEnterFort(kFortId));
  EXPECT_TRUE(wars.RequestEnterCapitol(kCapitolTid));
  EXPECT_EQ(sent(), (std::vector<std::string>{"13186:8 0 0 0 ", "14003:2 0 0 0 "}));
  SetLogicMapId(kFortMap);
  EXPECT_FALSE(wars.RequestEnterFort(kFortId));
  SetLogicMapId(kCapitolMap);
  EXPECT_FALSE(wars.RequestEnterCapitol(kCapitolTid));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"already here", "already here"}));
  // A fort without configuration stands on map 0: refused only while the player is nowhere.
  EXPECT_TRUE(wars.RequestEnterFort(kNoConfigFort));
  SetLogicMapId(0);
  EXPECT_FALSE(wars.RequestEnterFort(kNoConfigFort));
  EXPECT_EQ(sent().size(), 1u);

  EXPECT_TRUE(wars.InviteFortReq(kFortId, "ABCDEFGHIJKLMNOPQRST"));
  EXPECT_FALSE(wars.InviteFortReq(kFortId, nullptr));
  EXPECT_EQ(sent(), (std::vector<std::string>{"13177:65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 0 8 0 0 0 "}));
  // The sign-ups carry the family of the family record.
  const Bytes block = familytest::FamilyBlock(kOwnFamily, {{kSelf, "Self"}});
  GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  self->SetFamily(0, "");
  EXPECT_TRUE(wars.SignUpFortReq(kFortId, 500));
  EXPECT_TRUE(wars.SignUpCapitolReq(kCapitolTid, 0x10, 0x1));
  RemoveFamilyData(kSelf);
  self->SetFamily(kOwnFamily, "Own");
  EXPECT_EQ(sent(), (std::vector<std::string>{"13173:1 68 0 0 0 0 0 0 8 0 0 0 244 1 0 0 ",
                                              "14012:1 68 0 0 0 0 0 0 2 0 0 0 16 0 0 0 1 0 0 0 "}));
  net.SetConnected(false);
  EXPECT_FALSE(wars.SignUpFortReq(kFortId, 500));
  EXPECT_FALSE(wars.RequestAllFortInfo());
  EXPECT_TRUE(net.Sent().empty());
}

// Fort records: sign-ups sorted by amount and appended on a second fill; counts past the entries
// read the entries; the script-side setters stay inside their lists; an index outside the list
// gives the default.
TEST_F(WarTests, FortRecordsSortTheirSignUpsAndStayInsideTheirArrays) {
  AxFortInfo info;
  const FORT_INFO record = FortRecord(kFortId, {{1, "Five", 5}, {2, "Nine", 9}, {3, "Seven", 7}});
  info.SetValue(record, kFortMap, "寨", nullptr);
  EXPECT_EQ(info.vecSignFamilyMoney, (std::vector<uint32_t>{9, 7, 5}));
  EXPECT_EQ(info.vecSignFamilyName, (std::vector<std::string>{"Nine", "Seven", "Five"}));
  EXPECT_EQ(info.vecSignFamilyId, (std::vector<uint64_t>{2, 3, 1}));
  info.SetValue(record, kFortMap, nullptr, "Icon");
  EXPECT_EQ(info.vecSignFamilyMoney, (std::vector<uint32_t>{9, 7, 5, 9, 7, 5}));
  EXPECT_EQ(info.sFortName, "寨");
  EXPECT_EQ(info.sFortIcon, "Icon");
  // Counts past the five entries read five; a negative count none.
  FORT_INFO many = FortRecord(kFortId, {});
  many.signed_count = 40;
  many.attack_count = -3;
  AxFortInfo fromMany;
  fromMany.SetValue(many, kFortMap, nullptr, nullptr);
  EXPECT_EQ(fromMany.GetSignFamilyCount(), 5);
  EXPECT_EQ(fromMany.GetAttackFamilyCount(), 0);
  info = AxFortInfo();

  AxWarSystem& wars = *AxWarSystem::Instance();
  wars.SetFortCount(2);
  info.SetValue(record, kFortMap, nullptr, nullptr);
  wars.SetFortInfo(1, info);
  wars.SetFortInfo(2, AxFortInfo());
  wars.SetFortSignInfo(1, 0, 0x20, 0x1, "Renamed", 11);
  wars.SetFortSignInfo(1, 3, 1, 1, "Past", 1);
  EXPECT_EQ(wars.GetFortInfo(1).GetSignFamilyId(0), 0x100000020ull);
  EXPECT_EQ(wars.GetFortInfo(1).GetSignFamilyName(0), "Renamed");
  EXPECT_EQ(wars.GetFortInfo(1).GetSignFamilyMoney(0), 11u);
  EXPECT_EQ(wars.GetFortInfo(1).GetSignFamilyCount(), 3);
  for (int32_t index : {-1, 2}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(wars.GetFortInfo(index).iFortId, 0);
    EXPECT_EQ(wars.GetFortInfo(index).GetSignFamilyCount(), 0);
  }
  EXPECT_EQ(wars.GetMyFortInfo().iFortId, 0);
  // The scripts' fill: a size past 64 is refused, set inside the size only.
  AxFortInfo filled;
  EXPECT_TRUE(filled.SetAttackGuildSize(64));
  EXPECT_EQ(filled.GetAttackFamilyCount(), 64);
  EXPECT_FALSE(filled.SetAttackGuildSize(1000));
  EXPECT_EQ(filled.GetAttackFamilyCount(), 64);
  filled.SetAttackGuildSize(2);
  filled.SetAttackerId(1, 5, 0);
  filled.SetAttackerName(2, "Past");
  EXPECT_EQ(filled.GetAttackFamilyId(1), 5u);
  EXPECT_EQ(filled.GetAttackFamilyName(2), "");
  filled.SetSignupGuildSize(-1);
  EXPECT_EQ(filled.GetSignFamilyCount(), 0);
}

// Owner syncs move my fort index with the player's family; the capitol sync rebuilds the list,
// sorts the bids and finds my capitol.
TEST_F(WarTests, SyncsFollowThePlayersFamily) {
  AxWarSystem& wars = *AxWarSystem::Instance();
  wars.SetFortCount(2);
  AxFortInfo fort;
  fort.iFortId = kFortId;
  wars.SetFortInfo(1, fort);
  auto owner = [&](uint64_t family, const std::string& name) {
    Bytes b(68, 0);
    PutLeU32(b.data(), 0, kFortId);
    PutLeU64(b.data(), 4, family);
    PutText(b, 12, name);
    PutLeU64(b.data(), 28, 0x55);
    PutText(b, 36, "Lord");
    return b;
  };
  Receive(13191, owner(kOwnFamily, "Own Family"));
  EXPECT_EQ(wars.GetMyFortIndex(), 1);
  EXPECT_EQ(wars.GetMyFortInfo().sOccFamilyName, "Own Family");
  EXPECT_EQ(wars.GetMyFortInfo().ullOccActorName, "Lord");
  // A name filling its 16-byte field is read to the field's end.
  Handle(13191, owner(kOwnFamily, "ABCDEFGHIJKLMNOPQ"));
  EXPECT_EQ(wars.GetMyFortInfo().sOccFamilyName, "ABCDEFGHIJKLMNOP");
  Receive(13191, owner(kRival, "Rival"));
  EXPECT_EQ(wars.GetMyFortIndex(), -1);
  EXPECT_EQ(wars.GetFortInfo(1).ullOccFamilyId, kRival);

  // Two capitols: a signing HS capitol held by the player's family with bids 5, 9, 7.
  Bytes all(1 + 2 * capitol_info::kSize, 0);
  all[0] = 2;
  const size_t hs = 1 + capitol_info::kSize;
  PutLeU32(all.data(), 1 + capitol_info::kCapitolTid, 1);
  PutLeU32(all.data(), hs + capitol_info::kCapitolTid, kCapitolTid);
  PutLeU32(all.data(), hs + capitol_info::kMapTid, kCapitolMap);
  PutLeU64(all.data(), hs + capitol_info::kOccFamilyId, kOwnFamily);
  all[hs + capitol_info::kState] = capitol_info::ENM_CAPITOL_STATE_SIGNING;
  const size_t bids = hs + capitol_info::kStateRecord + 4;
  PutLeU32(all.data(), hs + capitol_info::kStateRecord, 12345);
  all[bids + capitol_info::kBidCount] = 3;
  const int64_t prices[] = {5, 9, 7};
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = bids + capitol_info::kBids + i * capitol_info::kBidBytes;
    PutLeU64(all.data(), at, 100 + i);
    PutText(all, at + 8, "Bid" + std::to_string(prices[i]));
    PutLeU64(all.data(), at + 24, uint64_t(prices[i]));
  }
  Receive(14065, all);
  ASSERT_EQ(wars.GetCapitolCount(), 2);
  EXPECT_EQ(wars.GetMyCapitolIndex(), 1);
  const AxCapitolInfo& mine = wars.GetMyCapitolInfo();
  EXPECT_EQ(mine.sCapitolName, "王城");
  EXPECT_EQ(mine.sCapitolIcon, "Capitol.Icon");
  EXPECT_EQ(mine.uiSignCloseTime, 12345u);
  EXPECT_EQ(mine.vecSignFamilyMoney, (std::vector<int64_t>{9, 7, 5}));
  EXPECT_EQ(mine.vecSignFamilyName, (std::vector<std::string>{"Bid9", "Bid7", "Bid5"}));
  EXPECT_EQ(Calls(), std::vector<std::string>{"FireEvent(CapitolInfoUpdate,2)"});
  Forget();
  Receive(14065, Bytes{0});
  EXPECT_EQ(wars.GetCapitolCount(), 0);
  EXPECT_EQ(wars.GetMyCapitolIndex(), -1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"FireEvent(CapitolInfoUpdate,0)"});
  // A count past six capitols reads the records the body holds.
  Bytes cut(1 + capitol_info::kSize + 10, 0);
  cut[0] = 200;
  Handle(14065, cut);
  EXPECT_EQ(wars.GetCapitolCount(), 1);
}

// The capitol invitations: one notice per family and map, opened oldest first or by id, once;
// the answer carries the opened invitation.
TEST_F(WarTests, CapitolInvitationsQueueOncePerFamilyAndOpenOnce) {
  WarManager& war = *War();
  auto notice = [](uint64_t family, int32_t map) {
    CapitolInviteNotice n;
    n.familyId = family, n.mapId = map, n.inviterId = 0x66;
    return n;
  };
  const CapitolInviteNotice first = notice(kRival, kCapitolMap), again = notice(kRival, kCapitolMap),
                            other = notice(kAlly, kCapitolMap);
  war.OnInviteNotify("first", &first);
  war.OnInviteNotify("again", &again);
  war.OnInviteNotify("other", &other);
  war.OnInviteNotify(nullptr, &other);
  war.OnInviteNotify("none", nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"AxAddBubble(Capitol,0,0,城战,-1)", "AxAddBubble(Capitol,1,0,城战,-1)"}));
  Forget();
  war.UseBubbleByCapitol(-1);
  EXPECT_EQ(hooks.invitation, "first");
  war.UseBubbleByCapitol(0);
  war.UseBubbleByCapitol(7);
  EXPECT_EQ(Calls(), std::vector<std::string>{"AxDelBubble(Capitol,0,0)"});
  war.AnswerCapitolInvite(1);
  ASSERT_EQ(net.Sent().size(), 1u);
  const Bytes expected = {3, 0, 0, 0, 0xD2, 0x07, 0, 0, 1, 0x66, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x44, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(net.Sent()[0].id, 14002);
  EXPECT_EQ(Prefix(net.Sent()[0].body, expected.size()), expected);
  war.UseBubbleByCapitol(-1);
  war.UseBubbleByCapitol(-1);
  EXPECT_EQ(hooks.invitation, "other");
  EXPECT_TRUE(war.GetInviteQueue().empty());
}

// The fort NPC panels and the capitol lists: 25 posts keep 20, a failed answer keeps the list,
// the panel texts from the fort's configuration.
TEST_F(WarTests, PanelListsKeepTheirLimitsAndFailedAnswersKeepThem) {
  Bytes posts(8 + 25 * 16, 0);
  PutLeU32(posts.data(), 0, kFortId);
  PutLeU32(posts.data(), 4, 25);
  for (uint32_t i = 0; i < 25; ++i) {
    PutLeU32(posts.data(), 8 + i * 16, i == 0 ? 77 : 50 + i);
    PutLeU32(posts.data(), 8 + i * 16 + 4, 1040);
    PutLeU32(posts.data(), 8 + i * 16 + 8, 2090);
    PutLeU32(posts.data(), 8 + i * 16 + 12, i % 2);
  }
  Handle(13121, posts);
  WarManager& war = *War();
  EXPECT_EQ(war.GetEmployeeCount(), 20);
  EXPECT_EQ(ui.panels, std::vector<std::string>{"49=1"});
  std::vector<std::string> row;
  war.FormatEmployeeRow(row, 0);
  EXPECT_EQ(row, (std::vector<std::string>{"", "<10.20>", "3", "--", "--", "否"}));
  war.FormatEmployeeRow(row, 1);
  EXPECT_EQ(row.at(2), "--");
  EXPECT_EQ(row.at(5), "是");
  war.FormatEmployeeRow(row, 20);
  EXPECT_EQ(row.at(5), "是");
  EXPECT_TRUE(war.SendEmployNpc(1));
  EXPECT_FALSE(war.SendEmployNpc(20));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(Prefix(net.Sent()[0].body, 16), (Bytes{8, 0, 0, 0, 51, 0, 0, 0, 16, 4, 0, 0, 42, 8, 0, 0}));

  Receive(13101, Bytes{8, 0, 0, 0, 5, 0, 0, 0, 0xE8, 0x03, 0, 0});
  std::string text;
  war.FormatIncome(text);
  EXPECT_EQ(text, "1000");
  war.FormatHourlyIncome(text);
  EXPECT_EQ(text, std::to_string(3 * 5 * 60 / 7 + 100));
  war.FormatIncomeLimit(text);
  EXPECT_EQ(text, "900");

  Bytes parti(20 + 24, 0);
  PutLeU32(parti.data(), 12, 3);
  PutLeU32(parti.data(), 16, 1);
  PutLeU64(parti.data(), 20, kAlly);
  PutText(parti, 28, "Allies");
  Receive(14031, parti);
  ASSERT_EQ(war.GetParticipantCount(), 1);
  EXPECT_EQ(war.GetParticipantAt(0)->familyName, "Allies");
  PutLeU32(parti.data(), 4, uint32_t(-3));
  PutLeU32(parti.data(), 12, 4);
  Receive(14031, parti);
  EXPECT_EQ(war.GetParticipantListType(), 3);
  EXPECT_EQ(war.GetParticipantCount(), 1);
  EXPECT_EQ(war.GetParticipantAt(1), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>{"no room"});

  Bytes levelup(20, 0);
  Receive(14052, levelup);
  PutLeU32(levelup.data(), 16, uint32_t(-3));
  Receive(14052, levelup);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"no room", "upgraded", "no room"}));
  EXPECT_EQ(hooks.panels, (std::vector<std::string>{"panel 49", "panel 50", "participants"}));
}

// Every war answer of the server crosses the protocol's record with the fields its handler reads:
// a record that lost a field or ends early shows here as a field missing from what the handler
// kept. A packet cut inside its record is dropped whole: no default result, no panel.
TEST_F(WarTests, WarAnswersCrossTheProtocolWithTheirFields) {
  WarManager& war = *War();
  AxWarSystem& wars = *AxWarSystem::Instance();
  auto i32 = [](Bytes& b, size_t at, int32_t v) { PutLeU32(b.data(), at, uint32_t(v)); };
  Bytes income(12, 0);
  i32(income, 0, kFortId), i32(income, 4, 5), i32(income, 8, 1000);
  Bytes posts(8 + 20 * 16, 0);
  i32(posts, 0, kFortId), i32(posts, 4, 20);
  for (int32_t at : {8 + 19 * 16})
    i32(posts, at, 69), i32(posts, at + 4, 1040), i32(posts, at + 8, 2090), i32(posts, at + 12, 1);
  Bytes info(24, 0);
  PutText(info, 0, "Holder");
  i32(info, 16, 77), i32(info, 20, 99);
  Bytes all(1 + capitol_info::kSize, 0);
  all[0] = 1;
  i32(all, 1 + capitol_info::kCapitolTid, kCapitolTid);
  i32(all, 1 + capitol_info::kMapTid, kCapitolMap);
  Bytes capitolOwner(68, 0);
  i32(capitolOwner, 0, kCapitolTid);
  PutLeU64(capitolOwner.data(), 4, kOwnFamily);
  PutText(capitolOwner, 12, "Own");
  PutText(capitolOwner, 36, "Lord");
  Bytes insts(4 + 12 + 2 * 13, 0);
  i32(insts, 0, 1), i32(insts, 4 + 4, kCapitolMap), i32(insts, 4 + 8, 2);
  i32(insts, 16 + 13, 5), i32(insts, 16 + 13 + 4, 300), i32(insts, 16 + 13 + 8, 400);
  insts[16 + 13 + 12] = 1;
  Bytes parti(20 + 2 * 24, 0);
  i32(parti, 0, 1), i32(parti, 12, 4), i32(parti, 16, 2);
  PutLeU64(parti.data(), 20 + 24, kRival);
  PutText(parti, 20 + 24 + 8, "Rivals");
  Bytes levelup(20, 0);
  i32(levelup, 16, -3);
  Bytes time(9 + 5, 0);
  i32(time, 0, kCapitolTid), i32(time, 4, kCapitolMap);
  time[8] = 2, time[9] = 1, time[10] = 100;
  Bytes family(9 + AxCapitolInstance::kFamilyBlockSize, 0);
  i32(family, 0, kCapitolTid), i32(family, 4, kCapitolMap);
  family[8] = 1;
  PutLeU64(family.data(), 9, kAlly);

  auto post = [&] {
    const FortEmployeeNpc* p = war.GetEmployeeAt(war.GetEmployeeCount() - 1);
    return std::to_string(war.GetEmployeeCount()) + ":" +
           (p ? std::to_string(p->npcType) + "," + std::to_string(p->x) + "," + std::to_string(p->y) + "," +
                    std::to_string(p->employed)
              : "");
  };
  auto instrument = [&] {
    const CapitolInstrument* p = war.GetInstrumentAt(war.GetInstrumentCount() - 1);
    return std::to_string(war.GetInstrumentCount()) + ":" +
           (p ? std::to_string(p->typeId) + "," + std::to_string(p->x) + "," + std::to_string(p->y) + "," +
                    std::to_string(p->used)
              : "");
  };
  auto participant = [&] {
    const CapitolParticipant* p = war.GetParticipantAt(war.GetParticipantCount() - 1);
    return std::to_string(war.GetParticipantListType()) + ":" + std::to_string(war.GetParticipantCount()) + ":" +
           (p ? p->familyName : "");
  };
  auto capitol = [&] {
    const AxCapitolInstance* c = war.FindCapitolInstance(kCapitolTid);
    return c ? std::to_string(int(c->GetState())) + "," + std::to_string(int(c->GetPhaseTimeLeft())) + "," +
                   std::to_string(c->GetOccupyingFamily())
             : "";
  };
  struct Case {
    const char* what;
    int id;
    const Bytes& body;
    std::function<std::string()> seen;
    std::string expected;
    std::vector<std::string> panels;
  };
  const Case cases[] = {
      {"fort income", 13101, income,
       [&] { return std::to_string(war.GetIncome()) + "/" + std::to_string(war.GetMinerCount()); }, "1000/5", {"50=1"}},
      {"fort posts, the last of twenty", 13121, posts, post, "20:69,1040,2090,1", {"49=1"}},
      {"fort look-up", 13151, info,
       [&] {
         const AxFortInfoLookUpModel& m = *war.GetFortInfoModel();
         return m.GetOwnerName() + "/" + std::to_string(m.GetOccupationTime()) + "/" + std::to_string(m.GetNextStartTime());
       },
       "Holder/77/99", {"51=1"}},
      {"every capitol", 14065, all, [&] { return std::to_string(wars.GetCapitolCount()); }, "1", {}},
      {"the capitol's owner", 14006, capitolOwner,
       [&] { return std::to_string(wars.GetMyCapitolIndex()) + "/" + wars.GetMyCapitolInfo().ullOccActorName; },
       "0/Lord", {}},
      {"siege instruments, the second", 14021, insts, instrument, "2:5,300,400,1", {"52=1"}},
      {"participants, the second", 14031, parti, participant, "4:2:Rivals", {}},
      {"an instrument's level-up answer", 14052, levelup,
       [&] { return Texts().empty() ? std::string() : Texts().back(); }, "no room", {}},
      {"the capitol war's time", 14091, time, capitol, "1,100,0", {}},
      {"the capitol war's families", 14091, family, capitol, "1,100," + std::to_string(kAlly), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    ui.panels.clear();
    Receive(c.id, c.body);
    EXPECT_EQ(c.seen(), c.expected);
    EXPECT_EQ(ui.panels, c.panels);
  }

  // Cut inside the record: the level-up's result, the income, the second instrument.
  Forget();
  ui.panels.clear();
  ReceiveCut(14052, levelup, 4);
  ReceiveCut(13101, Bytes{8, 0, 0, 0, 6, 0, 0, 0, 0xD0, 0x07, 0, 0}, 2);
  Bytes oneLess = insts;
  PutLeU32(oneLess.data(), 4 + 12 + 13, 9);
  ReceiveCut(14021, oneLess, 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{});
  EXPECT_EQ(war.GetIncome(), 1000u);
  EXPECT_EQ(instrument(), "2:5,300,400,1");
  EXPECT_EQ(ui.panels, std::vector<std::string>{});
}

// Title icons by the family's side in the player's capitol war and the fort it holds; none
// outside a war map.
TEST_F(WarTests, TitleIconsFollowTheFamilysSide) {
  WarManager& war = *War();
  AxCapitolInstance* capitol = war.GetOrCreateCapitolInstance(kCapitolTid, kCapitolMap);
  Bytes block = FamilyBlock(kAlly, 584, kOwnFamily);
  PutLeU32(block.data(), 588 - 4, 2);
  PutLeU64(block.data(), 588 + 8, kRival);
  const NetMsgBody family = Body(block);
  capitol->SetFamilySync(&family);
  const Bytes time = {1, 100, 0, 0, 0};
  const NetMsgBody times = Body(time);
  capitol->SetTimeSync(&times);
  self->SetMapInfo(kElsewhere, 0, 0);
  EXPECT_EQ(war.GetWarTitleIcon(kAlly), "");
  self->SetMapInfo(kCapitolMap, 0, 0);
  ASSERT_TRUE(war.IsInCapitolWar());
  EXPECT_EQ(war.GetWarTitleIcon(kAlly), "Title.Icon1");
  EXPECT_EQ(war.GetWarTitleIcon(kOwnFamily), "Title.Icon2");
  EXPECT_EQ(war.GetWarTitleIcon(kRival), "Title.Icon3");
  EXPECT_EQ(war.GetWarTitleIcon(0x9999), "");

  // The fort sync of the player's map names its owner, who shows icon 1 while the war runs.
  Bytes sync(28, 0);
  PutLeU32(sync.data(), 0, kFortId);
  PutLeU32(sync.data(), 4, kFortMap);
  PutLeU64(sync.data(), 8, kRival);
  PutLeU32(sync.data(), 16, 2);
  PutLeU32(sync.data(), 24, 30);
  Receive(13141, sync);
  self->SetMapInfo(kFortMap, 0, 0);
  ASSERT_TRUE(war.IsInFortWar());
  EXPECT_EQ(war.GetPlayerFortInstance()->GetStateTimeLeft(), 30.0f);
  EXPECT_EQ(war.GetWarTitleIcon(kRival), "Title.Icon1");
  EXPECT_EQ(war.GetWarTitleIcon(kOwnFamily), "");
  EXPECT_EQ(hooks.titleRefreshes, 1);
  PutLeU32(sync.data(), 20, 5);
  Receive(13141, sync);
  EXPECT_FALSE(war.IsInFortWar());
  EXPECT_EQ(war.GetWarTitleIcon(kRival), "");

  // The revive event reaches the fort of the player's map.
  ServerClock clock(130);
  Bytes event(36, 0);
  PutLeU32(event.data(), 0, 1);
  PutLeU64(event.data(), 4, 100);
  PutLeU64(event.data(), 12, 60);
  Receive(5113, event);
  EXPECT_EQ(war.GetPlayerFortInstance()->GetAttackerReviveLeft(), 30);
  // Type 1 is the war of the player's map whatever its kind: on the capitol's map, the capitol.
  EXPECT_EQ(war.GetCurrentMapWar(), war.GetPlayerFortInstance());
  self->SetMapInfo(kCapitolMap, 0, 0);
  EXPECT_EQ(war.GetCurrentMapWar(), capitol);
  Receive(5113, event);
  EXPECT_EQ(capitol->GetAttackerReviveLeft(), 30);
  self->SetMapInfo(kElsewhere, 0, 0);
  EXPECT_EQ(war.GetCurrentMapWar(), nullptr);
  war.Clear();
  EXPECT_EQ(war.GetPlayerFortInstance(), nullptr);
}

}  // namespace wartest
