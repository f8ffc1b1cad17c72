// The team messages through their handlers: the member map, head order, texts, events, relation
// entries, detail and quest requests; member details; bad bodies; the team-mates' quest changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "PlatformTest.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/TeamPanelRecorder.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/MarkupReadBack.h"
#include "tests/support/PanelCallRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TeamRecordBuilders.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

using teamrec::TeamMemberInfoBuilder;
using Bytes = std::vector<uint8_t>;

// Sends team messages through a recording network into the handlers and reads the outcome back as
// member ids, shown texts, script events and requests sent. The team system, the relation system,
// the panels and their hooks are shared by the whole process, so the fixture clears them around
// each test. Tests usually build a team with Info, call Forget to drop what that caused, and then
// compare what one further message does. A second fixture builds on the first for inspecting other
// players, adding an item manager and its own hooks.
constexpr uint64_t kSelf = 10, kTeam = 0x100000001ull;

// A message key and its text, where [var1] stands for the name put in. SetUp gives each row its
// own error code.
struct TextRow {
  const char* key;
  const char* text;
};
const TextRow kTexts[] = {
    {"TEAM_ADD_TO_TEAM", "join [var1]"}, {"ADD_TEAM_BC", "bc [var1]"},         {"TEAMMATE_NUM_LESS_2", "less"},
    {"TEAM_SELF_LEAVE", "self leave"},   {"TEAM_SOME_ONE_LEAVE", "left [var1]"}, {"TEAM_SELF_PROMOTE", "self lead"},
    {"TEAM_SOME_ONE_PROMOTE", "lead [var1]"}, {"TEAM_FOLLOW_STOP", "follow stop"}, {"TEAM_DISMISS_BC", "dismiss [var1]"},
    {"TEAM_LEAVE_OK", "leave ok"},       {"TEAM_DISMISS_OK", "dismiss ok"},     {"ENTER_TEAM_OK", "enter ok"},
};

// A member record that is online and in kTeam unless told otherwise. The builder it returns can be
// extended, and its bytes serve as the body of a join or a sync.
TeamMemberInfoBuilder Member(uint64_t id, const std::string& name, bool online = true, uint64_t team = kTeam) {
  return TeamMemberInfoBuilder(id, name, team).Online(online);
}

// Two ids in a row, the team's and then the person's, as the kick, leave and leader change
// messages carry them.
Bytes Pair(uint64_t a, uint64_t b) { return teamrec::Record({teamrec::Id(a), teamrec::Id(b)}); }

// The helpers are public because the table-driven cases hold functions that take a TeamMessages&
// and call them from outside the class.
class TeamMessages : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
    // The twelve rows get -100 down to -111. None of them is -5, the code of the refused leave, so
    // that case shows none of these texts.
    int32_t code = -100;
    for (const TextRow& row : kTexts) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, code--);
      w.PutI32(r, 4, GAME_ERROR_TEAM);
      w.PutText(r, 8, row.key);
      w.PutI32(r, 12, 1);
      w.PutI32(r, 16, 0);
      w.PutText(r, 20, row.text);
    }
    tables.Load<AxGameErrorTable>(w);
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
    BindTeamHandlers(net.Net());
    InstallGameInterface();
    panelcalls::Install();
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTeamSystem()->ClearSession();
    GetRelationSystem()->OnLeave();
    ZQUIManager::SetMainLayerCurrent(true);
    ResetGamePanels();
    teampanels::Install();
    // Whatever the setup has shown or fired is dropped, so a test starts with an empty record.
    scripts.Recorder().Clear();
  }
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    GetRelationSystem()->OnLeave();
    ResetGamePanels();
    teampanels::Reset();
    ZQUIManager::SetMainLayerCurrent(false);
    SetGameInterface(nullptr);
    // An empty record of hooks replaces the current one, so functions a test has put in, like the
    // list of visible players, do not stay for the next test.
    SetTeamWorldHooks(TeamWorldHooks());
    SetTestMainPlayerId(0);
  }

  // Wraps the body as a packet holding one message and lets the network dispatch it, so the
  // registered handler is tested along with the team system.
  void Receive(int id, const Bytes& body) { net.Receive(serverpkt::Merged({{id, body}})); }
  // Sends the record of the whole team with its leader. It is the usual way for a test to get a
  // team.
  void Info(uint64_t leader, const std::vector<TeamMemberInfoBuilder>& members) {
    Receive(9221, teamrec::TeamInfo(kTeam, leader, members));
  }

  // Ids in the order in which the team system keeps its members, which the expected lists write
  // from the lowest id up.
  std::vector<uint64_t> MemberIds() const {
    std::vector<uint64_t> ids;
    for (const auto& m : GetTeamSystem()->GetMembers()) ids.push_back(m.first);
    return ids;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  // "name(a,b)" for each event other than "OnTeammateChange" and the contacts' "OnRelationChange".
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("FireEvent")) {
      if (c.args.at(0).text == "OnTeammateChange" || c.args.at(0).text == "OnRelationChange") continue;
      std::string e = c.args.at(0).text + "(";
      for (size_t i = 1; i < c.args.size(); ++i) {
        if (i > 1) e += ",";
        // Numbers are turned into whole ones first, so an event reads "TeammateNumChange(0,3)" and
        // not with decimals.
        e += c.args[i].type == LUA_TNUMBER ? std::to_string(int64_t(c.args[i].number)) : c.args[i].text;
      }
      out.push_back(e + ")");
    }
    return out;
  }
  // "2088:id" for detail requests, "7222:count" for quest requests, else the id; the contacts'
  // list (4803) is the relation system's.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& m : net.Sent()) {
      if (m.id == 4803) continue;
      const NetMsgBody body(m.body.data(), int(m.body.size()));
      if (m.id == 2088) out.push_back("2088:" + std::to_string(body.U64(0)));
      else if (m.id == 7222) out.push_back("7222:" + std::to_string(body.I32(0)));
      else out.push_back(std::to_string(m.id));
    }
    return out;
  }
  // Drops both the script calls and the sent messages. Members and contacts stay as they are.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxDelBubble"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};


TEST_F(TeamMessages, HeadsPutTheLeaderFirstOnlineFromTheFrontOfflineFromTheBack) {
  // The player has no head among the teammates and is expected at head -1 and index 0. For the
  // others the index is the head position plus one.
  struct Member_ {
    uint64_t id;
    bool online;
    int32_t head, index;
  };
  struct Case {
    const char* what;
    uint64_t leader;
    std::vector<Member_> members;
    // The form carrying the leader's mark: the player's own head form when he leads, otherwise
    // that of the head at position 0.
    const char* markedForm;
    bool selfLeads;
  } cases[] = {
      {"alone", kSelf, {{kSelf, true, -1, 0}}, "PlayerHeadForm", true},
      {"five, another leads",
       20,
       {{kSelf, true, -1, 0}, {20, true, 0, 1}, {30, true, 1, 2}, {40, false, 3, 4}, {50, true, 2, 3}},
       "TeammateHead1Form",
       false},
      {"the player leads", kSelf, {{kSelf, true, -1, 0}, {30, false, 1, 2}, {40, true, 0, 1}}, "PlayerHeadForm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetTeamSystem()->ClearSession();
    ResetGamePanels();
    teampanels::Reset();
    std::vector<TeamMemberInfoBuilder> members;
    for (const Member_& m : c.members) members.push_back(Member(m.id, "m" + std::to_string(m.id), m.online));
    Info(c.leader, members);
    // In the team of five the leader 20 takes head 0, the online 30 and 50 take 1 and 2, and the
    // offline 40 gets the last one, 3, although it comes before 50 in the list.
    for (const Member_& m : c.members) {
      const TeamMemberEntry* e = GetTeamSystem()->FindMember(m.id, kTeamSelectMembers);
      ASSERT_NE(e, nullptr) << m.id;
      EXPECT_EQ(e->headPos, m.head) << m.id;
      EXPECT_EQ(e->orderIndex, m.index) << m.id;
    }
    EXPECT_EQ(teampanels::Seen().leaderMarkForm, c.markedForm);
    EXPECT_EQ(teampanels::Seen().teamListSelfLeads, c.selfLeads);
    EXPECT_EQ(GetTeamSystem()->IsSelfLeader(), c.selfLeads);
  }
}

TEST_F(TeamMessages, MessageSequencesChangeMembersTextsEventsAndSends) {
  // One message sequence with all its visible effects. An empty list is a claim too: nothing of
  // that kind may appear.
  struct Case {
    const char* what;
    std::function<void(TeamMessages&)> setup;  // not recorded
    std::function<void(TeamMessages&)> run;
    // The members after the run, including those the setup brought in.
    std::vector<uint64_t> members;
    // TeammateNumChange gives the count before and after, TeamKick the name of the one kicked and
    // the leader's. In the requests, 7222 counts the teammates without the player, so a team of
    // three gives 2, offline ones included, while 2088 goes to online members.
    std::vector<std::string> texts, events, sent;
    // Contacts made by the setup count here as well. They remain after a kick, a leave or a
    // dismissal, and the player himself is never among the expected ones.
    std::vector<uint64_t> contacts;
  } cases[] = {
      {"an empty team: ids kept, no heads, no text, no quest request below 0",
       nullptr,
       [](TeamMessages& t) { t.Info(20, {}); },
       {},
       {},
       {},
       {},
       {}},
      {"a join before the team id is known is ignored",
       nullptr,
       [](TeamMessages& t) { t.Receive(9151, Member(30, "c").bytes); },
       {},
       {},
       {},
       {},
       {}},
      {"the whole team: details for the online, the leader's text, contacts, quests",
       nullptr,
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "off", false)}); },
       {kSelf, 20, 30},
       {"join lead"},
       {"TeammateNumChange(0,3)"},
       {"2088:10", "2088:20", "7222:2"},
       {20, 30}},
      {"the player's own join: no text, no contact",
       [](TeamMessages& t) { t.Info(20, {Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9151, Member(kSelf, "me").bytes); },
       {kSelf, 20},
       {},
       {"TeammateNumChange(1,2)"},
       {"2088:10", "7222:1"},
       {20}},
      {"another's join: text, contact, details",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9151, Member(30, "c").bytes); },
       {kSelf, 20, 30},
       {"bc c"},
       {"TeammateNumChange(2,3)"},
       {"2088:30", "7222:2"},
       {20, 30}},
      {"the player kicked: the team is gone",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "c")}); },
       [](TeamMessages& t) { t.Receive(9181, Pair(kTeam, kSelf)); },
       {},
       {},
       {"TeamKick(me,lead)", "TeammateNumChange(3,0)"},
       {},
       {20, 30}},
      {"another kicked: only he goes",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "c")}); },
       [](TeamMessages& t) { t.Receive(9181, Pair(kTeam, 30)); },
       {kSelf, 20},
       {},
       {"TeamKick(c,lead)", "TeammateNumChange(3,2)"},
       {},
       {20, 30}},
      {"the second-last other leaves: the team is gone",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9211, Pair(kTeam, 20)); },
       {},
       {"left lead", "less"},
       {"TeammateNumChange(2,0)"},
       {},
       {20}},
      {"the player leaves",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "c")}); },
       [](TeamMessages& t) { t.Receive(9211, Pair(kTeam, kSelf)); },
       {},
       {"self leave"},
       {"TeammateNumChange(3,0)"},
       {},
       {20, 30}},
      {"a leave of another team is ignored",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9211, Pair(kTeam + 1, 20)); },
       {kSelf, 20},
       {},
       {},
       {},
       {20}},
      {"a leader change to a non-member changes nothing",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9071, Pair(kTeam, 99)); },
       {kSelf, 20},
       {},
       {},
       {},
       {20}},
      {"the player promoted",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9071, Pair(kTeam, kSelf)); },
       {kSelf, 20},
       {"self lead"},
       {},
       {},
       {20}},
      {"dismissed",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) {
         Bytes b = teamrec::Record({teamrec::Id(kTeam)});
         // The team's id is followed by zeros up to 40 bytes.
         b.resize(40, 0);
         t.Receive(9041, b);
       },
       {},
       {"dismiss lead"},
       {},
       {},
       {20}},
      {"a refused leave shows the server's code only",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) { t.Receive(9201, teamrec::Record({teamrec::I32(-5), teamrec::Id(kTeam), teamrec::Id(kSelf)})); },
       {kSelf, 20},
       {},
       {},
       {},
       {20}},
      {"entering a team",
       nullptr,
       [](TeamMessages& t) { t.Receive(9141, teamrec::Record({teamrec::I32(0), teamrec::Id(kTeam)})); },
       {},
       {"enter ok"},
       {"ResetDefaultDistributeDiscard()"},
       {},
       {}},
      {"loot rules",
       nullptr,
       [](TeamMessages& t) {
         // After the two ids come the loot values 2, 3 and 0. The event passes on the first two.
         Bytes b = teamrec::Record({teamrec::Id(kTeam), teamrec::Id(20), teamrec::U8(2), teamrec::U8(3), teamrec::U8(0)});
         b.resize(239, 0);
         t.Receive(9025, b);
       },
       {},
       {},
       {"TeamDistributeNotify(2,3)"},
       {},
       {}},
      {"a member goes offline and back",
       [](TeamMessages& t) { t.Info(20, {Member(kSelf, "me"), Member(20, "lead")}); },
       [](TeamMessages& t) {
         t.Receive(9261, teamrec::Record({teamrec::Id(kTeam), teamrec::Id(20), teamrec::I32(-1)}));
         // Has to be checked between the two messages, because the second one brings the member
         // online again: -1 means offline, 0 online.
         EXPECT_FALSE(GetTeamSystem()->FindMember(20, kTeamSelectMembers)->online);
         t.Receive(9261, teamrec::Record({teamrec::Id(kTeam), teamrec::Id(20), teamrec::I32(0)}));
       },
       {kSelf, 20},
       {},
       {},
       {"7222:1"},
       {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the team, the contacts and the panels are emptied before
    // each of them.
    GetTeamSystem()->ClearSession();
    GetRelationSystem()->OnLeave();
    ResetGamePanels();
    teampanels::Reset();
    if (c.setup) c.setup(*this);
    // Separates setup from run: texts, events and requests are compared for the run alone.
    Forget();
    c.run(*this);
    EXPECT_EQ(MemberIds(), c.members);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(Sent(), c.sent);
    std::vector<uint64_t> contacts;
    for (const auto* contact : GetRelationSystem()->GetInstable().GetMaster()) contacts.push_back(contact->entry.actor_id);
    // Sorted, so the comparison does not depend on the order in which the relation system keeps
    // its contacts.
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, c.contacts);
    // Whenever no member is left, the leader's mark must be gone from the heads too.
    if (c.members.empty()) {
      EXPECT_EQ(teampanels::Seen().leaderMarkForm, "");
    }
  }
}

TEST_F(TeamMessages, DetailsAreAskedOncePerEntryUnlessAskedForAgain) {
  Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "off", false), Member(40, "d")});
  // The offline member 30 is not asked about, yet he counts among the three teammates of the quest
  // request.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2088:10", "2088:20", "2088:40", "7222:3"}));
  Forget();
  Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, "off", false), Member(40, "d")});
  Receive(9231, Member(40, "d").bytes);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"7222:3", "7222:3"})) << "never again for an entry";
  Forget();
  // Asks again although these entries have been asked about before. The player himself and the
  // offline member are left out.
  GetTeamSystem()->RequestWatchForMembers(kAllTeamMembers);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2088:20", "2088:40"})) << "online others, not the player";
  Forget();
  GetTeamSystem()->RequestWatchForMembers(30);
  GetTeamSystem()->RequestWatchForMembers(77);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2088:30"})) << "one member unconditionally; none unknown";

  // The request record: id, name, the three kinds.
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& b = sent[0].body;
  // 53 bytes are the id (8), the name field (32), the number of kinds (1) and room for twelve
  // kinds. Three kinds, 1, 4 and 10, are asked for and the other nine bytes stay zero.
  ASSERT_GE(b.size(), 53u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[8])), "off");
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 40, b.begin() + 53)),
            (std::vector<uint8_t>{3, 1, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The quest request lists the teammates in head order.
  Forget();
  GetTeamSystem()->RequestTeammateQuests();
  const Bytes q = net.Sent().at(0).body;
  // 44 bytes are the count and five ids of eight bytes. The ids follow the heads: the leader 20,
  // the online 40, then the offline 30, with zeros in the unused places.
  ASSERT_GE(q.size(), 44u);
  const NetMsgBody body(q.data(), int(q.size()));
  EXPECT_EQ(body.I32(0), 3);
  EXPECT_EQ((std::vector<uint64_t>{body.U64(4), body.U64(12), body.U64(20), body.U64(28), body.U64(36)}),
            (std::vector<uint64_t>{20, 40, 30, 0, 0}));

  // A failed send says so on the debug output.
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  // With the connection down the request answers false in addition to writing its message.
  net.SetConnected(false);
  EXPECT_FALSE(GetTeamSystem()->RequestTeammateQuests());
  EXPECT_EQ(platform::test::DebugOutput(), "请求队伍成员任务数据发送失败!\n");
  platform::test::CaptureDebugOutput(false);
}

TEST_F(TeamMessages, MemberRecordsTakeTheSyncAndTheDetails) {
  Info(20, {Member(kSelf, "me"), Member(20, "lead")});
  std::vector<teamrec::Buff> buffs = {{501, 1, 3000}, {502, 2, 4000}};
  Receive(9231, Member(20, "lead2")
                    .Model(1, 0, 7, 8)
                    .Career(3)
                    .Map(12, 99)
                    .Position(100, 200)
                    .Level(45)
                    .Points(300, 400, 50, 60)
                    .FightingStrength(777)
                    .Buffs(buffs, 2)
                    .AchievementPoints(9)
                    .ComboSouls(4)
                    .bytes);
  // Looked up once and used to the end of the test: later messages update the same record in
  // place, so the pointer shows the new values.
  const GeBaseInfoData* base = FindBaseInfoData(20);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "lead2");
  EXPECT_EQ(base->GetLevel(), 45);
  EXPECT_EQ(base->GetCareer(), 3u);
  EXPECT_EQ(base->GetGender(), 1);
  EXPECT_EQ(base->GetMapId(), 12u);
  EXPECT_EQ(base->GetMapInstanceId(), 99u);
  EXPECT_FLOAT_EQ(base->GetPositionX(), 100.0f);
  EXPECT_EQ(base->GetHp(), 300);
  EXPECT_EQ(base->GetMaxHp(), 400);
  EXPECT_EQ(base->GetMaxMp(), 60);
  EXPECT_EQ(base->GetAttribute(), 9u);
  EXPECT_EQ(base->GetBuffCount(), 2u);
  EXPECT_EQ(FindFightData(20)->GetFightingStrength(), 777);
  EXPECT_EQ(FindComboBattleData(20)->GetSoulCount(), 4u);

  // The detail answer: kinds 1, 4, 10 and one skipped; equipment and shown slots.
  std::vector<int32_t> attrs(63);
  // Value i is 1000 + i, so the number read back tells which position it came from. There are 63,
  // the last being 1062 at position 62.
  for (int i = 0; i < 63; ++i) attrs[size_t(i)] = 1000 + i;
  teamrec::WatchActorInfoRspBuilder rsp(20, "lead2");
  // In the basic record the 2 is the body, the 4 the career and the 61 the level. The level stood
  // at 45 and the career at 3 after the sync, so each changed value must come from this answer.
  rsp.Equipment(3, 4321).ShowBitmap(0x5).Other(2).Basic(0, 2, 5, 6, 4, 61).Attr(11, 22, 33, attrs).Pos(88);
  // The worn records are read as items of the item manager.
  ZQItemManager items;
  SetItemManager(&items);
  GetTeamSystem()->OnWatchActorInfoRsp(rsp.bytes.data(), int(rsp.bytes.size()));
  // The item manager is a local object here, so the global pointer is cleared as soon as the
  // answer has been read.
  SetItemManager(nullptr);
  EXPECT_EQ(base->GetLevel(), 61);
  EXPECT_EQ(base->GetCareer(), 4u);
  EXPECT_EQ(base->GetGender(), 3) << "body 2 or more";
  EXPECT_EQ(base->GetHp(), 11);
  EXPECT_EQ(base->GetMp(), 22);
  EXPECT_EQ(base->GetAttribute(), 33u);
  EXPECT_EQ(base->GetMapId(), 88u);
  EXPECT_EQ(FindFightData(20)->GetAttribute(0), 1000);
  EXPECT_EQ(FindFightData(20)->GetAttribute(62), 1062);
  EXPECT_EQ(FindFigureInfoData(20)->GetSlotEquipmentId(3), 4321u);
  EXPECT_EQ(FindFigureInfoData(20)->GetVisibleMask(), 0x5u);
  EXPECT_TRUE(GetTeamSystem()->FindMember(20, kTeamSelectMembers)->infoReceived);

  // A failed answer changes nothing.
  teamrec::WatchActorInfoRspBuilder failed(20, "lead2", -1);
  // Would set the level to 1 if it were read. The result of -1 keeps the record at 61.
  failed.Basic(0, 0, 0, 0, 1, 1);
  GetTeamSystem()->OnWatchActorInfoRsp(failed.bytes.data(), int(failed.bytes.size()));
  EXPECT_EQ(base->GetLevel(), 61);
}

TEST_F(TeamMessages, BadBodiesAreClampedAndNeverOverread) {
  Info(20, {Member(kSelf, "me"), Member(20, "lead")});
  struct Case {
    const char* what;
    Bytes body;
    std::function<int32_t(const NetMsgBody&)> run;
  };
  // Fills a member's whole buff list with 128 entries. The loop that follows gives each its own
  // instance number, 1 to 128, so none counts as a repetition of another.
  std::vector<teamrec::Buff> many(128, {9, 1, 1});
  for (size_t i = 0; i < many.size(); ++i) many[i].instance = i + 1;
  Bytes longName = Member(20, std::string(40, 'x')).bytes;
  Bytes cutMember = Member(20, "lead").bytes;
  // Ends inside the member record, so the fields behind byte 130 are not in the body.
  cutMember.resize(130);
  teamrec::WatchActorInfoRspBuilder tooMany(20, "lead");
  tooMany.Pos(5).Count(200);
  // The count claims 1000 members, while the body is cut to the 20 bytes of the head and two
  // member records.
  Bytes info = teamrec::TeamInfo(kTeam, 20, {Member(kSelf, "me"), Member(20, "lead")}, 1000);
  info.resize(20 + 2 * TeamMemberInfoBuilder::kSize);
  Case cases[] = {
      {"buff_num far above 128", Member(20, "lead").Buffs(many, 100000).bytes,
       [](const NetMsgBody& b) { return GetTeamSystem()->OnMemberSync(b); }},
      {"a negative buff_num", Member(20, "lead").Buffs(many, -7).bytes,
       [](const NetMsgBody& b) { return GetTeamSystem()->OnMemberSync(b); }},
      {"a member record cut short", cutMember,
       [](const NetMsgBody& b) { return GetTeamSystem()->OnMemberSync(b); }},
      {"need_info_count above 12", tooMany.bytes, [](const NetMsgBody& b) { return GetTeamSystem()->OnWatchActorInfoRsp(b); }},
      {"a detail answer cut short", Bytes(tooMany.bytes.begin(), tooMany.bytes.begin() + 4600),
       [](const NetMsgBody& b) { return GetTeamSystem()->OnWatchActorInfoRsp(b); }},
      {"num far above what the body holds", info, [](const NetMsgBody& b) { return GetTeamSystem()->OnInfo(b); }},
      {"an empty body", Bytes(), [](const NetMsgBody& b) { return GetTeamSystem()->OnBcKickout(b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy of exactly the body's bytes, so that the sanitizer sees any read past them.
    std::vector<uint8_t> exact(c.body);
    // The return values are not compared. What matters in this loop is that no read goes past the
    // copy, and that an empty body, passed as null with length 0, is accepted.
    c.run(NetMsgBody(exact.empty() ? nullptr : exact.data(), int(exact.size())));
  }
  // The list is the record's whole: emptied by the bad counts after it, 128 of a count far above.
  EXPECT_EQ(FindBaseInfoData(20)->GetBuffCount(), 0u);
  // The oversized count is run once more, as the bad bodies after it have emptied the list. Of the
  // 100000 claimed, the 128 present are kept.
  std::vector<uint8_t> first(cases[0].body);
  cases[0].run(NetMsgBody(first.data(), int(first.size())));
  EXPECT_EQ(FindBaseInfoData(20)->GetBuffCount(), 128u);
  GetTeamSystem()->OnMemberSync(NetMsgBody(longName.data(), int(longName.size())));
  // The name has 40 characters for a field of 32 bytes, so the field holds no terminator and
  // reading has to stop at its width.
  EXPECT_EQ(FindBaseInfoData(20)->GetName(), std::string(32, 'x')) << "a name filling its field is read to its width";
  EXPECT_EQ(MemberIds(), (std::vector<uint64_t>{kSelf, 20}));
}

TEST_F(TeamMessages, QueriesFindMembersByIdNameIndexAndHead) {
  // The third name starts with a two-byte character whose second byte, 0x41, is also the code of
  // the letter A.
  Info(20, {Member(kSelf, "me"), Member(20, "Lead"), Member(30, "\xB0\x41x")});
  TeamSystem& team = *GetTeamSystem();
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"Lead", true}, {"lEAD", true}, {"Lea", false}, {nullptr, false},
      {"\xB0\x41X", true}, {"\xB0\x61x", false},  // the trail byte is not folded
  };
  // Names match without regard to case, but whole: "Lea" does not find "Lead". Folding covers the
  // single-byte x and leaves the second byte of a two-byte character alone, so 0x41 and 0x61
  // differ.
  for (const Case& c : cases) EXPECT_EQ(team.IsTeammateByName(c.name), c.found) << (c.name ? c.name : "null");
  EXPECT_TRUE(team.IsLeader(20));
  EXPECT_FALSE(team.IsLeader(kSelf));
  EXPECT_EQ(team.GetLeader(kTeamSelectMembers)->id, 20u);
  EXPECT_EQ(team.GetLeader(0), nullptr) << "the inspected map is empty";
  // The leader 20 holds head 0, so the other online member is at 1. Index 0 is the player himself.
  EXPECT_EQ(team.FindMemberByHeadPos(1, kTeamSelectMembers)->id, 30u);
  EXPECT_EQ(team.FindMemberByIndex(0, kTeamSelectMembers)->id, kSelf);
  EXPECT_EQ(team.FindMemberByIndex(9, kTeamSelectMembers), nullptr);
  EXPECT_EQ(team.GetMemberCount(), 3);
}

TEST_F(TeamMessages, TheTeamPanelShowsPendingMessagesFirst) {
  Info(20, {Member(kSelf, "me"), Member(20, "lead")});
  Forget();
  // With messages waiting, the panel call opens those and asks for no details.
  teampanels::Seen().pendingTeamMessages = 2;
  panelcalls::Recorded().clear();
  GetTeamSystem()->ShowTeamPanel();
  EXPECT_EQ(panelcalls::Recorded(), (panelcalls::Calls{{AXGM_PANEL_TEAM_MESSAGES, GUPSS_SWITCH}}));
  EXPECT_EQ(Sent(), std::vector<std::string>());
  // With none waiting, the team list opens instead and the details of the online teammate are
  // asked for again.
  teampanels::Seen().pendingTeamMessages = 0;
  GetTeamSystem()->ShowTeamPanel();
  EXPECT_EQ(panelcalls::Recorded(),
            (panelcalls::Calls{{AXGM_PANEL_TEAM_MESSAGES, GUPSS_SWITCH}, {AXGM_PANEL_TEAM_LIST, GUPSS_SWITCH}}));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2088:20"}));

  // A leader change stops team follow and drops the pending messages and the join requests.
  GetTeamSystem()->SetTeamFollow(true);
  teampanels::Seen().pendingTeamMessages = 3;
  ZQUIManager::FlashForm("BN_SM_Team", true);
  Forget();
  // Message 9071 makes the player the leader. The checks after it cover what must end with the old
  // leader: following, waiting messages, the flashing button and the bubble.
  Receive(9071, Pair(kTeam, kSelf));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"self lead", "follow stop"}));
  EXPECT_FALSE(GetTeamSystem()->GetTeamFollow());
  EXPECT_EQ(teampanels::Seen().pendingTeamMessages, 0);
  EXPECT_FALSE(ZQUIManager::IsFormFlashing("BN_SM_Team"));
  EXPECT_EQ(scripts.Recorder().Count("AxDelBubble"), 1u);
  EXPECT_EQ(GetTeamSystem()->GetLeaderId(), kSelf);
  // The heads are assigned anew: the player never takes one, and the former leader stays at 0, now
  // as an ordinary member.
  EXPECT_EQ(GetTeamSystem()->FindMember(kSelf, kTeamSelectMembers)->headPos, -1);
  EXPECT_EQ(GetTeamSystem()->FindMember(20, kTeamSelectMembers)->headPos, 0);
  EXPECT_FALSE(GetTeamSystem()->FindMember(20, kTeamSelectMembers)->isLeader);

  // Leaving clears the panels' team state and hides the list.
  panelcalls::Recorded().clear();
  // A result of 0 means the leave was granted, in contrast to the refused one with -5, which keeps
  // the team.
  Receive(9201, teamrec::Record({teamrec::I32(0), teamrec::Id(kTeam), teamrec::Id(kSelf)}));
  EXPECT_FALSE(GetTeamSystem()->IsInTeam());
  ASSERT_FALSE(panelcalls::Recorded().empty());
  // Looks at the last panel call, so other calls made while leaving may come before the list is
  // hidden.
  EXPECT_EQ(panelcalls::Recorded().back(), std::make_pair(int32_t(AXGM_PANEL_TEAM_LIST), int32_t(GUPSS_HIDE)));
  EXPECT_EQ(teampanels::Seen().leaderMarkForm, "");
}

TEST_F(TeamMessages, TheWorldAndThePanelPartsOfTheHooksKeepEachOtherInEitherOrder) {
  for (bool panelsFirst : {false, true}) {
    // Starts each order from empty hooks. Both installers write into one shared record, so an
    // installer that replaced the record as a whole would leave the other's entries null.
    SetTeamWorldHooks(TeamWorldHooks());
    if (panelsFirst) InstallTeamPanelHooks();
    InstallTeamWorldHooks();
    if (!panelsFirst) InstallTeamPanelHooks();
    const TeamWorldHooks& hooks = GetTeamWorldHooks();
    EXPECT_NE(hooks.showTextByKey, nullptr) << panelsFirst;
    EXPECT_NE(hooks.findCharacter, nullptr) << panelsFirst;
    EXPECT_NE(hooks.endTeamVoiceChannel, nullptr) << panelsFirst;
    EXPECT_NE(hooks.setPanelVisible, nullptr) << panelsFirst;
    EXPECT_NE(hooks.hideTeammateHeads, nullptr) << panelsFirst;
    EXPECT_NE(hooks.flashForm, nullptr) << panelsFirst;
  }
}

TEST_F(TeamMessages, RefusedMateQuestChangesAskForTheListsAgainInATeam) {
  // Without a received list (and here without a world) every change is refused.
  Receive(7241, teamrec::Record({teamrec::Id(20), teamrec::I32(5)}));
  EXPECT_EQ(Sent(), std::vector<std::string>()) << "not in a team";
  Info(20, {Member(kSelf, "me"), Member(20, "lead")});
  // Receiving the team sends a quest request of its own, which must not be counted with the two
  // that follow.
  Forget();
  Receive(7241, teamrec::Record({teamrec::Id(20), teamrec::I32(5)}));
  Receive(7251, teamrec::Record({teamrec::Id(20), teamrec::I32(5)}));
  // Each refused change leads to one request, and the count of 1 is the single teammate.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"7222:1", "7222:1"}));
}

TEST_F(TeamMessages, NearTeamsAreTheOtherLeadersOfThePlayersInView) {
  // Makes the player's own team recognizable, so that "m2", whose leader is "me", is not listed as
  // a near team.
  GetOrCreateBaseInfoData(kSelf)->SetTeamLeaderName("me");
  struct Player {
    uint64_t id;
    const char* name;
    const char* leader;
    uint8_t level;
    uint32_t count;
  } players[] = {
      {100, "b1", "B", 5, 2},   // a member of B's team seen before B
      {101, "A", "A", 30, 3},   // A leads
      {102, "a2", "A", 10, 3},  // a member of A's team: counted once
      {103, "B", "B", 40, 2},   // B himself: the level arrives late
      {104, "c", "", 9, 0},     // no team
      {105, "m2", "me", 9, 2},  // the player's own team
  };
  for (const Player& p : players) {
    GeBaseInfoData* info = GetOrCreateBaseInfoData(p.id);
    info->SetName(p.name);
    info->SetTeamLeaderName(p.leader);
    info->SetLevel(p.level);
    info->SetTeam(1, p.count, 0);
  }
  // Copies the current hooks and changes one entry, so the others keep working.
  TeamWorldHooks hooks = GetTeamWorldHooks();
  // The last id, 999, has no player record and must not add a team or stop the count.
  hooks.characterIds = [] { return std::vector<uint64_t>{100, 101, 102, 103, 104, 105, 999}; };
  SetTeamWorldHooks(hooks);
  std::vector<NearTeamInfo> list;
  ASSERT_EQ(GetTeamSystem()->CountVisibleTeams(list), 2);
  EXPECT_EQ(list[0].leaderName, "B");
  // The level is the leader's own. B's team enters the list through b1 with level 5, and the 40
  // comes when B himself is reached two players later.
  EXPECT_EQ(list[0].level, 40);
  EXPECT_EQ(list[0].memberCount, 2);
  EXPECT_EQ(list[1].leaderName, "A");
  EXPECT_EQ(list[1].level, 30);
  EXPECT_EQ(list[1].memberCount, 3);
  // Reads the list the count has left behind, in the order in which the teams were first seen.
  // Indexes outside it give null.
  EXPECT_EQ(GetTeamSystem()->GetNearTeam(1)->leaderName, "A");
  EXPECT_EQ(GetTeamSystem()->GetNearTeam(2), nullptr);
  EXPECT_EQ(GetTeamSystem()->GetNearTeam(-1), nullptr);
}

// A server repeating the team record with new members each time: the team keeps its first five,
// the quest request never claims more ids than it carries, and a member whose name is mark-up
// leaves with a text that reads back as the name (no live tag).
TEST_F(TeamMessages, RepeatedTeamRecordsStayBoundedAndNamesStayText) {
  Info(20, {Member(kSelf, "me"), Member(20, "lead")});
  for (uint64_t round = 0; round < 80; ++round)
    Info(20, {Member(100 + 5 * round, "a"), Member(101 + 5 * round, "b"), Member(102 + 5 * round, "c"),
              Member(103 + 5 * round, "d"), Member(104 + 5 * round, "e")});
  // Two members were there already, so the first record with new ones fills the three free places
  // with 100, 101 and 102. The names after that, 103 and 104 and those of the later rounds, find
  // no room.
  EXPECT_EQ(MemberIds(), (std::vector<uint64_t>{kSelf, 20, 100, 101, 102}));
  for (const auto& m : net.Sent()) {
    if (m.id != 7222) continue;
    const NetMsgBody body(m.body.data(), int(m.body.size()));
    // One less than the team's maximum, because the player does not count among his teammates.
    EXPECT_LE(body.I32(0), team_record::kMaxMembers - 1);
  }
  // The member sync and the join of yet another id are refused as well.
  Receive(9231, Member(999, "late").bytes);
  Receive(9151, Member(998, "late").bytes);
  EXPECT_EQ(MemberIds(), (std::vector<uint64_t>{kSelf, 20, 100, 101, 102}));

  for (const std::string& name : markuptest::HostileNames()) {
    GetTeamSystem()->ClearSession();
    Info(20, {Member(kSelf, "me"), Member(20, "lead"), Member(30, name)});
    Forget();
    // Member 30 leaves a team of three. Two remain, so the team lives on and the leave text is the
    // single one shown.
    Receive(9211, Pair(kTeam, 30));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u) << name;
    const markuptest::ReadBack read = markuptest::Read(texts[0]);
    // A name is held to at most 31 bytes, so a longer one comes back cut. Reading the text as
    // mark-up must give those characters as plain text.
    EXPECT_EQ(read.text, "left " + name.substr(0, 31)) << name;
    EXPECT_TRUE(read.tags.empty()) << name;
  }
}

// ---- inspecting another player (2088 out, 2089 in)


class OtherPlayerInfo : public TeamMessages {
public:
  void SetUp() override {
    // The base setup comes first, as it provides the player, the network and the game interface.
    // What this setup adds is then cleared from the record by Forget.
    TeamMessages::SetUp();
    SetItemManager(&items);
    AxOtherPlayerInfoProvider::Instance().Reset();
    OtherPlayerInfoHooks hooks;
    // The two hooks capture nothing and write to the static values below instead, which is why
    // these are emptied here for each test.
    hooks.showError = [](int32_t code) { Errors().push_back(code); };
    hooks.openOwnPage = [](int32_t page, int32_t item) {
      Opened() = {page, item, Opened().count + 1};
    };
    SetOtherPlayerInfoHooks(hooks);
    Errors().clear();
    Opened() = OwnPage();
    Forget();
  }
  void TearDown() override {
    // The provider lets go of its items while the item manager is still set. The regular hooks are
    // then put back before the base fixture takes down the rest.
    AxOtherPlayerInfoProvider::Instance().Reset();
    SetItemManager(nullptr);
    InstallOtherPlayerInfoHooks();
    TeamMessages::TearDown();
  }
  // The own sheet's page and tab asked for, and how often.
  struct OwnPage {
    int32_t page = 0;
    int32_t item = 0;
    int32_t count = 0;
  };
  static OwnPage& Opened() {
    static OwnPage opened;
    return opened;
  }
  static std::vector<int32_t>& Errors() {
    static std::vector<int32_t> codes;
    return codes;
  }
  // Keeps the events that announce a filled profile, so a test can tell an accepted answer from a
  // dropped one.
  std::vector<std::string> Ready() {
    std::vector<std::string> out;
    for (const std::string& e : Events())
      if (e.rfind("OtherPlayerInfoReady", 0) == 0) out.push_back(e);
    return out;
  }
  // Being a member, it outlives TearDown, which has already taken it off the global pointer.
  ZQItemManager items;
};


TEST_F(OtherPlayerInfo, InspectingOneselfOpensTheOwnPanelAndSendsNothing) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  // The player's own id decides together with any name that is not empty. With id 0 the name
  // decides, and case matters, so "ME" is somebody else. With another id the own name does not
  // count.
  struct Case {
    const char* name;
    uint64_t id;
    bool own;
  } cases[] = {{"me", kSelf, true}, {"someone", kSelf, true}, {"me", 0, true}, {"ME", 0, false},
               {"me", 77, false}, {"", kSelf, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.id);
    Opened() = OwnPage();
    Forget();
    p.Reset();
    p.WatchOtherPlayer(c.name, c.id);
    EXPECT_EQ(Opened().count, c.own ? 1 : 0);
    if (c.own) {
      EXPECT_EQ(Opened().page, 155);
      EXPECT_EQ(Opened().item, 159);
    }
    // An empty name neither opens the own page nor sends a request, even with the player's id.
    const bool sent = !c.own && c.name[0];
    EXPECT_EQ(net.Sent().size(), sent ? 1u : 0u);
    EXPECT_EQ(p.IsPending(), sent);
  }
}

TEST_F(OtherPlayerInfo, TheRequestAsksNineKindsWithTheNameCutOnACharacter) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  const std::string ascii(40, 'x');
  std::string gbk;  // 20 two-byte characters after one byte: 31 bytes end inside the 16th
  gbk += 'a';
  for (int i = 0; i < 20; ++i) gbk += "\xD6\xD0";
  struct Case {
    // The field has 32 bytes and keeps one for the terminator, which leaves 31. The one-byte
    // letter and 15 two-byte characters fill these exactly. In the last case the lone first byte
    // at the end is dropped, so 3 of 4 bytes go out.
    std::string name;
    size_t sentBytes;
  } cases[] = {{ascii, 31}, {gbk, 31}, {"a" + std::string("\xD6\xD0\xD6"), 3}};
  for (const Case& c : cases) {
    Forget();
    p.WatchOtherPlayer(c.name.c_str(), 42);
    const auto messages = net.Sent();
    ASSERT_EQ(messages.size(), 1u);
    const auto& m = messages[0];
    EXPECT_EQ(m.id, 2088);
    ASSERT_GE(m.body.size(), 53u);
    const NetMsgBody body(m.body.data(), 53);
    EXPECT_EQ(body.U64(0), 42u);
    const std::string sent = body.Text(8, 32);
    EXPECT_EQ(sent, c.name.substr(0, c.sentBytes));
    EXPECT_EQ(body.U8(40), 9);
    const std::vector<uint8_t> kinds(m.body.begin() + 41, m.body.begin() + 53);
    EXPECT_EQ(kinds, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 8, 9, 11, 0, 0, 0}));
    // The uncut name is kept, although at most 31 bytes of it were sent.
    EXPECT_EQ(p.GetRequestedName(), c.name);
  }
}

TEST_F(OtherPlayerInfo, OnlyTheAnswerForTheRequestedNameFillsTheProfile) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  std::vector<int32_t> attrs(63);
  for (int i = 0; i < 63; ++i) attrs[size_t(i)] = 1000 + i;
  // A complete answer for the given name and result. As attribute i has the value 1000 + i, the
  // profile checks below show which position each field is read from.
  const auto answer = [&](const char* name, int32_t ret) {
    teamrec::WatchActorInfoRspBuilder rsp(20, name, ret);
    rsp.Equipment(3, 4321).Equipment(7, 4322).ShowBitmap(0x5).Other(2).Basic(1, 2, 5, 6, 4, 61).Attr(11, 22, 33, attrs);
    return rsp.bytes;
  };
  // Nothing asked: the answer is dropped.
  p.OnWatchActorInfoRsp(answer("Bob", 0).data(), answer("Bob", 0).size());
  EXPECT_EQ(p.GetProfile().Level, 0);
  p.WatchOtherPlayer("Bob", 20);
  // The name must match exactly: another case, a longer name and an empty one are all dropped and
  // leave the request open.
  for (const char* other : {"bob", "Bobby", ""}) {
    const auto bytes = answer(other, 0);
    p.OnWatchActorInfoRsp(bytes.data(), bytes.size());
    EXPECT_TRUE(p.IsPending()) << other;
    EXPECT_EQ(p.GetProfile().Level, 0) << other;
  }
  const auto failed = answer("Bob", 7);
  p.OnWatchActorInfoRsp(failed.data(), failed.size());
  EXPECT_EQ(Errors(), (std::vector<int32_t>{7}));
  EXPECT_TRUE(p.IsPending()) << "an error keeps the request open";
  EXPECT_TRUE(Ready().empty());

  // Accepted without asking again, since the refused answer has left the request pending.
  const auto good = answer("Bob", 0);
  p.OnWatchActorInfoRsp(good.data(), good.size());
  EXPECT_FALSE(p.IsPending());
  EXPECT_EQ(Ready(), (std::vector<std::string>{"OtherPlayerInfoReady(Bob)"}));
  const AxPlayerProfile& f = p.GetProfile();
  EXPECT_EQ(f.Level, 61);
  EXPECT_EQ(f.Career, 4);
  // Position 0 of the attributes, followed below by 2 for strength, 9 for the critical rate, 19
  // for hit, 33 for GS and 45 for charm.
  EXPECT_EQ(f.MaxHP, 1000);
  EXPECT_EQ(f.Strength, 1002);
  EXPECT_EQ(f.CriticalStrikeRate, 1009);
  EXPECT_EQ(f.PhyHit, 1019);
  EXPECT_EQ(f.GS, 1033);
  EXPECT_EQ(f.Charm, 1045);
  EXPECT_EQ(f.TodayExpLeft.ToValue(), 0u);
  EXPECT_EQ(p.GetBaseRecord().GetLevel(), 61);
  EXPECT_EQ(p.GetBaseRecord().GetHp(), 11);
  EXPECT_EQ(p.GetShowBitmap(), 0x5u);
  EXPECT_EQ(p.GetFigureRecord().GetSlotEquipmentId(3), 4321u);
  ASSERT_EQ(p.GetEquipItems().size(), 20u);
  // A copy of the handles, because the next answer replaces the provider's own list and the old
  // items are looked up after it.
  const std::vector<uint32_t> first = p.GetEquipItems();
  ASSERT_NE(first[3], 0u);
  EXPECT_EQ(first[0], 0u) << "an empty slot";
  ASSERT_NE(p.GetEquipContainer(), nullptr);
  EXPECT_NE(p.GetEquipContainer()->GetItemAt(3), nullptr);
  EXPECT_EQ(p.GetEquipContainer()->GetItemAt(3)->GetSlot(), 3);
  EXPECT_EQ(GetOtherPlayerEquipContainer(), p.GetEquipContainer()) << "the tooltips read the same container";

  // The next answer lets the old items go.
  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder next(20, "Bob");
  next.Equipment(5, 4323);
  p.OnWatchActorInfoRsp(next.bytes.data(), next.bytes.size());
  for (uint32_t handle : first)
    if (handle) { EXPECT_EQ(items.FindItem(handle), nullptr) << handle; }
  EXPECT_NE(p.GetEquipItems()[5], 0u);
  EXPECT_EQ(p.GetEquipContainer()->GetItemAt(3), nullptr);
  EXPECT_EQ(f.Level, 61) << "no basic record keeps the old values";

  // Short and oversized answers read within their bytes.
  p.WatchOtherPlayer("Bob", 20);
  // Cuts the answer to nothing, to 40 bytes, to 4511 and to one byte less than whole. No result is
  // compared; the reads have to stay within the length given.
  for (size_t n : {size_t(0), size_t(40), size_t(4511), good.size() - 1}) p.OnWatchActorInfoRsp(good.data(), n);
  auto tooMany = answer("Bob", 0);
  // Byte 4510 holds the number of detail records. 200 is far more than the answer carries.
  tooMany.at(4510) = 200;
  p.OnWatchActorInfoRsp(tooMany.data(), tooMany.size());
}

TEST_F(OtherPlayerInfo, MoneyTotalsAddNotesInSixtyFourBits) {
  EXPECT_EQ(GetPlayerMoneyTotal(AX_MONEY_SILVER), 0u) << "no player data";
  GeMainPlayerData* data = GetOrCreateMainPlayerData(kSelf);
  ASSERT_NE(data, nullptr);
  const int64_t big = int64_t(3000000000);
  // Two of the amounts do not fit in a signed 32-bit number, and their sum does not fit in 32 bits
  // at all.
  int64_t amounts[GeMainPlayerData::kMoneyKinds] = {big, big + 1, 7, 9};
  data->SetMoney(0, AxIdType{}, amounts);
  struct Case {
    int32_t kind;
    uint64_t total;
  } cases[] = {{0, 3000000000u}, {1, 6000000001u}, {2, 7u}, {3, 16u}, {4, 0u}, {-1, 0u}};
  // Kind 1 adds amounts 0 and 1, giving 6000000001, and kind 3 adds amounts 2 and 3, 7 + 9 = 16.
  // Kinds 0 and 2 stand alone, and kinds outside the four give 0.
  for (const Case& c : cases) EXPECT_EQ(GetPlayerMoneyTotal(c.kind), c.total) << c.kind;
}

TEST_F(OtherPlayerInfo, EveryAskedKindFillsItsPartOfTheProfile) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  auto titles = tabletest::StoredTables::Writer<AxTitleTable>();
  const size_t t = titles.AddRecord();
  titles.PutI32(t, 0, 12);
  titles.PutText(t, 4, "侠客");
  titles.PutI32(t, 12, 3);
  titles.PutText(t, 16, "行侠仗义");
  tables.Load<AxTitleTable>(titles);
  auto badges = tabletest::StoredTables::Writer<AxBadgeTable>();
  for (const auto& [id, name, image] : {std::tuple{40, "勇", "Badge.Brave"}, std::tuple{41, "智", "Badge.Wise"}}) {
    const size_t r = badges.AddRecord();
    badges.PutI32(r, 0, id);
    badges.PutText(r, 4, name);
    badges.PutText(r, 76, image);
  }
  tables.Load<AxBadgeTable>(badges);
  int64_t money[GeMainPlayerData::kMoneyKinds] = {};
  GetOrCreateMainPlayerData(kSelf)->SetMoney(0, AxIdType{}, money);
  // Set on the player's own data. The inspected profile takes its level limit of 70 and the 6 days
  // from here, not from the answer.
  GetOrCreateMainPlayerData(kSelf)->SetLevelSeal(70, 1);
  GetOrCreateMainPlayerData(kSelf)->SetLevelSealValue(6);

  const auto mount = [](uint32_t typeId, uint64_t guid) {
    return ItemProWriter().Type(MOUNT_GOODS_TYPE).TypeId(typeId).Guid(guid).Bytes();
  };
  std::vector<int32_t> attrs(63, 0);
  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder rsp(20, "Bob");
  rsp.Attr(1, 2, 3, attrs).PkValue(-35).Family(0x200000003ull, "青龙会", "龙").Title(12).Tower(17)
      .Scar(0x500000001ull, "白虎堂", "虎", 123456).Badges(3, {41, 99, 40}).Marriage(77, "Ann", 1000)
      .Mounts({mount(701, 9001), {}, mount(702, 9002)});
  p.OnWatchActorInfoRsp(rsp.bytes.data(), rsp.bytes.size());
  ASSERT_FALSE(p.IsPending());
  // A reference into the provider, so the checks after the later answers read the updated profile
  // through it.
  const AxPlayerProfile& f = p.GetProfile();
  EXPECT_EQ(f.PK, -35) << "pk_value follows the 63 attribute values";
  EXPECT_EQ(f.FamilyName, "青龙会");
  EXPECT_EQ(f.FlagName, "龙");
  EXPECT_EQ(f.Title, 12);
  EXPECT_EQ(f.TitleName, "侠客");
  EXPECT_EQ(f.TitleStyle, "") << "no script names the style";
  EXPECT_EQ(f.TitleTip, "行侠仗义");
  EXPECT_EQ(f.TTTLevel, 17);
  // The id 0x500000001 is split into its low half 1 and its high half 5.
  EXPECT_EQ(f.ScarInfo.ullFamily_rid, AxIdType(1u, 5u));
  EXPECT_EQ(f.ScarInfo.szFamily_name, "白虎堂");
  EXPECT_EQ(f.ScarInfo.szFamily_flag, "虎");
  EXPECT_EQ(f.ScarInfo.dwAppear_time, 123456u);
  EXPECT_EQ(f.ServerLevelLimit, 70);
  EXPECT_EQ(f.DaysToNextServerLevelLimit, 6);
  // The order is that of the answer, 41 before 40, not that of the table. Each badge adds three
  // texts: its name and its image with _0 and with _1.
  EXPECT_EQ(p.GetBadgeIcons(), (std::vector<std::string>{"智", "Badge.Wise_0", "Badge.Wise_1", "勇", "Badge.Brave_0",
                                                          "Badge.Brave_1"}))
      << "a badge without a row adds nothing";
  EXPECT_EQ(f.nMarriageType, 1);
  EXPECT_EQ(f.LastMarriageTime, 1000u);
  EXPECT_EQ(f.MarriageText, "<img|image=Marrage_V50.Marrage_Heart_01>Ann<img|image=Marrage_V50.Marrage_Heart_02>");
  EXPECT_EQ(p.GetBaseRecord().GetMarriage().spouseId, 77u);
  const std::vector<uint32_t> mounts = p.GetMountItems();
  // Six places are kept although the answer names three mounts. The empty one in the middle keeps
  // its place as a 0 handle, so the third mount is still at index 2.
  ASSERT_EQ(mounts.size(), 6u);
  ASSERT_NE(items.FindItem(mounts[0]), nullptr);
  EXPECT_EQ(items.FindItem(mounts[0])->GetTableId(), 701);
  EXPECT_TRUE(items.FindItem(mounts[0])->HasAddReason(17));
  EXPECT_EQ(mounts[1], 0u) << "an empty record makes no item";
  EXPECT_NE(mounts[2], 0u);

  // Marriage states and the texts they show; an answer without a marriage record keeps the text.
  ServerClock clock(500000);
  // Without a mate the time decides: 10 before the clock's 500000 gives state 2, while a time of
  // 1, long past, gives 0.
  struct Case {
    uint64_t mate;
    uint32_t time;
    int32_t state;
    const char* text;
  } cases[] = {{0, 500000 - 10, 2, "冥思"}, {0, 1, 0, "未婚"}};
  for (const Case& c : cases) {
    p.WatchOtherPlayer("Bob", 20);
    teamrec::WatchActorInfoRspBuilder next(20, "Bob");
    next.Marriage(c.mate, "", c.time);
    p.OnWatchActorInfoRsp(next.bytes.data(), next.bytes.size());
    EXPECT_EQ(f.nMarriageType, c.state);
    EXPECT_EQ(f.MarriageText, c.text);
  }
  // Before this answer the text is the one of state 0. As the answer holds no marriage record, the
  // text must stay.
  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder plain(20, "Bob");
  p.OnWatchActorInfoRsp(plain.bytes.data(), plain.bytes.size());
  EXPECT_EQ(f.MarriageText, "未婚");
  for (uint32_t handle : mounts)
    if (handle) { EXPECT_EQ(items.FindItem(handle), nullptr) << "old mounts go with the next answer"; }
  EXPECT_TRUE(p.GetMountItems().empty());

  // Two mount records in one answer: the second replaces the first, whose items go.
  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder twice(20, "Bob");
  twice.Mounts({mount(703, 9003)}).Mounts({mount(704, 9004)});
  p.OnWatchActorInfoRsp(twice.bytes.data(), twice.bytes.size());
  ASSERT_NE(items.FindItem(p.GetMountItems()[0]), nullptr);
  EXPECT_EQ(items.FindItem(p.GetMountItems()[0])->GetTableId(), 704);
  // The mount of the first record is gone from the manager, not merely missing from the list, so
  // replacing a record leaves no item behind.
  EXPECT_EQ(items.FindById(9003), nullptr);
}

TEST_F(OtherPlayerInfo, BadgeCountsAreClampedToTheRecordsHeld) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  auto badges = tabletest::StoredTables::Writer<AxBadgeTable>();
  const size_t r = badges.AddRecord();
  // Gives id 0 a row, so the zero ids that fill an empty badge list are found and each counted
  // record adds its three texts.
  badges.PutI32(r, 0, 0);
  badges.PutText(r, 4, "零");
  tables.Load<AxBadgeTable>(badges);
  struct Case {
    int32_t count;
    size_t texts;
  } cases[] = {{-1, 0}, {0, 0}, {2, 6}, {96, 96 * 3}, {1000, 96 * 3}};
  // Negative counts give nothing, 2 gives 6 texts, and 1000 is held to the 96 records, giving 288
  // texts like a count of 96.
  for (const Case& c : cases) {
    p.WatchOtherPlayer("Bob", 20);
    teamrec::WatchActorInfoRspBuilder rsp(20, "Bob");
    rsp.Badges(c.count, {});  // every listed id is 0, which has a row
    p.OnWatchActorInfoRsp(rsp.bytes.data(), rsp.bytes.size());
    EXPECT_EQ(p.GetBadgeIcons().size(), c.texts) << c.count;
  }
}

TEST_F(OtherPlayerInfo, SetPiecesCountTheInspectedEquipmentOfTheItemsSet) {
  AxOtherPlayerInfoProvider& p = AxOtherPlayerInfoProvider::Instance();
  auto sets = tabletest::StoredTables::Writer<AxDataEquipSet>();
  const size_t s = sets.AddRecord();
  sets.PutI32(s, 0, 9);
  // Names in two of the set's columns make it a set of two pieces.
  for (int k = 0; k < 2; ++k) sets.PutText(s, uint32_t(16 + 16 * k), "件");
  tables.Load<AxDataEquipSet>(sets);
  NORMAL_EQUIP_PRO setPiece{};
  setPiece.set_id = 9;
  const ItemProWriter setItem = ItemProWriter().Equip(setPiece).TypeId(4400);
  // Not worn by anybody. It serves as the item whose set is asked about, while the count comes
  // from the inspected player's equipment.
  ZQItem* probe = items.AddItem(setItem.Record(), 1);
  ZQItem* goods = items.AddItem(ItemProWriter().Type(NORMAL_GOODS_TYPE).TypeId(500).Guid(77).Record(), 1);
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(p.GetEquipSetPieces(probe), 0) << "nothing inspected";

  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder rsp(20, "Bob");
  // Both records copy the same set item and get ids of their own, 501 and 502, in slots 0 and 2.
  rsp.EquipRecord(0, ItemProWriter(setItem).Guid(501).Bytes()).EquipRecord(2, ItemProWriter(setItem).Guid(502).Bytes());
  p.OnWatchActorInfoRsp(rsp.bytes.data(), rsp.bytes.size());
  EXPECT_EQ(p.GetEquipSetPieces(probe), 2) << "two of two worn";
  EXPECT_EQ(p.GetEquipSetPieces(goods), 0) << "goods are no equipment";
  EXPECT_EQ(p.GetEquipSetPieces(nullptr), 0);

  // The soul-gem goods of slot 17 are read through items that go again at once.
  p.WatchOtherPlayer("Bob", 20);
  teamrec::WatchActorInfoRspBuilder gems(20, "Bob");
  gems.EquipRecord(17, ItemProWriter().Shikigami(SHIKIGAMI_EQUIP_PRO{}).TypeId(6600).Guid(601).Bytes());
  for (int i = 0; i < 3; ++i)
    gems.EquipRecord(20 + i, ItemProWriter().Skgm(SKGM_GOODS_PRO{}).TypeId(uint32_t(7000 + i)).Guid(uint64_t(700 + i)).Bytes());
  p.OnWatchActorInfoRsp(gems.bytes.data(), gems.bytes.size());
  EXPECT_NE(p.GetEquipContainer()->GetItemAt(17), nullptr);
  const uint32_t last = ZQItemManager::GetHandleCounter();
  // The three newest handles belong to the goods of slots 20 to 22, whose items existed just for
  // the reading. The gem itself is still in slot 17, as checked above.
  for (uint32_t h = last - 2; h <= last; ++h) EXPECT_EQ(items.FindItem(h), nullptr) << h;
  EXPECT_EQ(items.FindById(700), nullptr);
  EXPECT_EQ(p.GetEquipSetPieces(probe), 0) << "the set is no longer worn";
}
}  // namespace
