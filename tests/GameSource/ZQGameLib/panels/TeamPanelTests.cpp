// The team window and the team requests over their sample layouts, with the team filled by the
// server's team messages: the member rows, the other team's view and its join button, the join
// requests by pages of five, the platform's boxes, and the requests asked one at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/RelationHandlers.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/TeamRecordBuilders.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/TeamLayout.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

using paneltest::PanelTest;

constexpr uint64_t kSelf = 0x0001000000000123ull, kMate = 0x0001000000000456ull, kThird = 0x0001000000000457ull;
constexpr uint64_t kTeam = 0x0001000000000900ull;
const std::string kSelfName = "墨客", kMateName = "同伴";

class TeamPanelTest : public PanelTest {
protected:
  void SetUp() override {
    // The platform tab's level observer lives in the engine allocator.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
    PanelTest::SetUp();
    ASSERT_TRUE(net.ok());
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    // The sample's buttons come from its control sets; plain buttons stand in for them here.
    const auto plain = [](std::string layout) {
      for (size_t at = layout.find("CommonButton"); at != std::string::npos; at = layout.find("CommonButton", at))
        layout.replace(at, 12, "GeButton");
      return layout;
    };
    PutLayout(teamlayout::kFile, plain(layoutmanifest::Write(teamlayout::Manifest())));
    PutLayout(teamlayout::kMsgFile, plain(layoutmanifest::Write(teamlayout::MsgManifest())));
    for (const char* name : {"AxTeamShowTeamMenu", "FireEvent", "AxAddBubble", "AxDelBubble", "AxUIShowGameInfo",
                             "AxRelationShowNearTeamPanel", "AxAddToHWTeamChat"})
      ui->recorder->Define(name);
    SetTestMainPlayerId(kSelf);
    GeBaseInfoData* self = GetOrCreateBaseInfoData(kSelf);
    self->SetId(kSelf);
    self->SetName(kSelfName);
    self->SetLevel(1);
    BindTeamHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTeamSystem()->ClearSession();
    list = new ZQUIPanelTeamList;
    list->SetLayout(teamlayout::kFile);
    ASSERT_TRUE(Layer().AddPanel(list));
    msg = new ZQUIPanelTeamMsg;
    msg->SetLayout(teamlayout::kMsgFile);
    ASSERT_TRUE(Layer().AddPanel(msg));
    ASSERT_TRUE(platform::test::MessageBoxes().empty()) << platform::test::MessageBoxes().front().caption;
    net.Clear();
  }
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    SetTeamWorldHooks(TeamWorldHooks());
    SetTestMainPlayerId(0);
    PanelTest::TearDown();
  }

  // The team of message 9221: the player and the mate (level 30, career 2), the leader given.
  void Team(uint64_t leader, bool mateOnline = true) {
    std::vector<teamrec::TeamMemberInfoBuilder> members{
        teamrec::TeamMemberInfoBuilder(kSelf, kSelfName, kTeam).Online(true).Level(1),
        teamrec::TeamMemberInfoBuilder(kMate, kMateName, kTeam).Online(mateOnline).Level(30).Career(2)};
    net.Receive(serverpkt::Merged({{9221, teamrec::TeamInfo(kTeam, leader, members)}}));
    if (GeBaseInfoData* mate = FindBaseInfoData(kMate)) mate->SetLevel(30), mate->SetCareer(2);
    net.Clear();
    ASSERT_TRUE(GetTeamSystem()->IsInTeam());
    ASSERT_NE(GetTeamSystem()->FindMemberByIndex(1, kTeamSelectMembers), nullptr);
    ASSERT_NE(GetTeamSystem()->FindMemberByIndex(1, kTeamSelectMembers)->FigureInfo(), nullptr);
  }
  GeWindow* Find(const std::string& name) { return M()->FindWindow(name.c_str(), ""); }
  std::string Text(const std::string& name) {
    GeWindow* w = Find(name);
    return w ? w->GetText() : "<missing>";
  }
  bool Visible(const std::string& name) { return Find(name) && Find(name)->IsVisible(false); }
  bool Enabled(const std::string& name) { return Find(name) && Find(name)->IsEnabled(false); }
  GeUIMSG Message(uint32_t id, const std::string& from, uint32_t data = 0) {
    GeUIMSG m{};
    m.Msg = id;
    m.SrcWindowId = Find(from) ? Find(from)->GetHandle() : 0;
    m.MsgData = data;
    return m;
  }
  int32_t Click(const std::string& from) { return list->OnMessage(Message(kTeamUiLButtonUp, from)); }
  int32_t Press(const std::string& from) { return list->OnMessage(Message(kTeamUiLButtonDown, from)); }
  std::vector<LuaRecorder::Call> Calls(const char* global) { return ui->recorder->Calls(global); }

  tabletest::StoredTables tables;
  RecordingNetSystem net;
  ZQUIPanelTeamList* list = nullptr;
  ZQUIPanelTeamMsg* msg = nullptr;
};

// The own team's rows: names, careers and levels; the player's own row cannot be selected; an
// offline mate shows "--"; the leader gets the dismiss button; selecting the mate enables kick.
TEST_F(TeamPanelTest, OwnTeamRowsAndTheLeadersButtons) {
  Team(kSelf);
  list->RefreshList(true);
  EXPECT_EQ(list->GetMode(), 1);
  EXPECT_TRUE(Visible("Teammate1BG"));
  EXPECT_TRUE(Visible("Teammate2BG"));
  EXPECT_FALSE(Visible("Teammate3BG"));
  EXPECT_EQ(Text("TeammateName1"), kSelfName);
  EXPECT_EQ(Text("TeammateName2"), kMateName);
  EXPECT_EQ(Text("TeammateJob2"), "幻弓");
  EXPECT_EQ(Text("TeammateLv2"), "30");
  EXPECT_EQ(Text("TeammatePos2"), "未知") << "no map table";
  EXPECT_EQ(list->GetOwnRow(), 0);
  EXPECT_FALSE(Enabled("TeammateSel1"));
  EXPECT_TRUE(Enabled("btnTeamListDismiss"));
  EXPECT_TRUE(Enabled("btnTeamListLeave"));
  EXPECT_FALSE(Enabled("btnTeamListKick"));
  // The own row: nothing changes; the mate's row selects and enables kick, promote and friend.
  Click("TeammateSel1");
  EXPECT_EQ(list->GetSelectedRow(), -1);
  Click("TeammateSel2");
  EXPECT_EQ(list->GetSelectedRow(), 1);
  EXPECT_TRUE(Enabled("btnTeamListKick"));
  EXPECT_TRUE(Enabled("btnTeamListPromote"));
  EXPECT_TRUE(Enabled("btnTeamListFriend"));
  Click("TeammateSel1");
  EXPECT_EQ(list->GetSelectedRow(), 1) << "the selection stays";
  Click("btnTeamListKick");
  ASSERT_EQ(net.SentIds(), std::vector<int>{9163});

  // The mate goes offline: his row's details read "--" and promote turns off.
  Team(kSelf, false);
  list->RefreshList(false);
  for (const char* name : {"TeammateJob2", "TeammateLv2", "TeammatePos2", "TeammateGS2"}) EXPECT_EQ(Text(name), "--") << name;
  EXPECT_TRUE(Visible("TeammateLoad2"));
  EXPECT_FALSE(Enabled("btnTeamListPromote"));
}

// Windows the team panels found at their start and a script destroyed since: the next team
// message and refresh skip them, and the rows left still show.
TEST_F(TeamPanelTest, WindowsDestroyedByAScriptAreSkipped) {
  Team(kSelf);
  list->RefreshList(true);
  for (const char* name : {"TeammateName2", "TeammateJob2", "TeammateSel2", "btnTeamListKick", "TeamLeaderIcon01",
                           "chkTeamListFollow", "Teammate3BG"}) {
    ASSERT_NE(Find(name), nullptr) << name;
    M()->DestroyWindowByHandle(Find(name)->GetHandle());
  }
  Team(kSelf, false);
  list->RefreshList(true);
  list->SetLeaderIcon(true);
  list->SetFollowChecked(true);
  list->SaveListControls();
  list->RestoreListControls();
  EXPECT_EQ(Text("TeammateName1"), kSelfName);
  EXPECT_EQ(Text("TeammateLv2"), "--");
}

// Another team looked at while in a team: the 14 list controls are saved and hidden, the join
// button stays hidden; hiding the window brings mode 1 back with the saved states. Not in a team:
// the join button asks to join, or joins from an invitation by answering the stored record (9113).
TEST_F(TeamPanelTest, AnotherTeamSavesTheButtonsAndOffersToJoin) {
  Team(kSelf);
  list->RefreshList(false);
  ASSERT_TRUE(Enabled("btnTeamListDismiss"));
  list->SetMode(0);
  list->RefreshList(false);
  EXPECT_FALSE(Enabled("btnTeamListDismiss"));
  EXPECT_FALSE(Enabled("btnTeamListLeave"));
  EXPECT_FALSE(Visible("btnTeamJoinNew"));
  list->OnSwitch(list->GetMainForm(), false);
  EXPECT_EQ(list->GetMode(), 1);
  EXPECT_TRUE(Enabled("btnTeamListDismiss"));
  EXPECT_TRUE(Enabled("btnTeamListLeave"));

  GetTeamSystem()->ClearSession();
  struct Case {
    int32_t fromInvitation;
    const char* text;
    int sent;
  } cases[] = {{0, "申请入队", 9273}, {1, "加入队伍", 9113}};
  std::vector<uint8_t> invitation(kTeamInviteRecordSize);
  for (size_t i = 0; i < invitation.size(); ++i) invitation[i] = uint8_t(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    list->SetMode(0);
    list->SetFromInvitation(c.fromInvitation);
    list->SetLookedAtName(kMateName);
    list->SetViewedInvitation(invitation.data(), invitation.size());
    list->RefreshList(false);
    EXPECT_TRUE(Visible("btnTeamJoinNew"));
    EXPECT_EQ(Text("btnTeamJoinNew"), c.text);
    net.Clear();
    Click("btnTeamJoinNew");
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.sent);
    if (c.sent == 9113) {
      // The answer, then the record's bytes 0..15 and 48..59 (the session follows).
      std::vector<uint8_t> expected(4, 0);
      expected.insert(expected.end(), invitation.begin(), invitation.begin() + 16);
      expected.insert(expected.end(), invitation.begin() + 48, invitation.begin() + 60);
      ASSERT_GE(sent[0].body.size(), expected.size());
      EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 32), expected);
    }
  }
}

// The teammate menu of an NPC or of the player himself shows nothing; not in a team the head
// frame's menu is the notice.
TEST_F(TeamPanelTest, TeammateMenuOfNobody) {
  constexpr uint64_t kNpc = 0x0002000000000777ull;
  GetOrCreateNPCData(kNpc);
  GetOrCreateBaseInfoData(kNpc)->SetName("船夫");
  for (uint64_t id : {kSelf, kNpc, uint64_t(999)}) list->ShowTeammateMenu(id, 1, 2);
  EXPECT_TRUE(Calls("AxTeamShowTeamMenu").empty());
  Team(kSelf);
  list->ShowTeammateMenu(kMate, 3, 4);
  const auto calls = Calls("AxTeamShowTeamMenu");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].number, 0);
  EXPECT_EQ(calls[0].args[3].text, kMateName);
}

// Eleven applicants: three pages ("1/3"); down twice gives "3/3" with one row; accepting the
// selected one answers the eleventh. A member who does not lead sees no rows.
TEST_F(TeamPanelTest, ApplicantsByPagesOfFive) {
  Team(kSelf);
  TeamSystem* team = GetTeamSystem();
  for (int32_t i = 0; i < 11; ++i) {
    const uint64_t id = 0x0001000000001000ull + uint64_t(i);
    auto entry = std::make_unique<TeamMemberEntry>();
    entry->id = id;
    entry->orderIndex = i;
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetName("p" + std::to_string(i));
    base->SetLevel(uint8_t(10 + i));
    team->GetJoinRequests()[id] = std::move(entry);
  }
  list->ShowJoinTab();
  EXPECT_TRUE(Visible("TeamJoinBG"));
  EXPECT_FALSE(Visible("TeamListBG"));
  list->Join().Refresh(false);
  EXPECT_EQ(Text("TeamJoinPageNum"), "1/3");
  EXPECT_EQ(Text("TeamJoinerName1"), "p0");
  EXPECT_FALSE(Enabled("btnTeamJoinPageUp"));
  Press("btnTeamJoinPageDown");
  Press("btnTeamJoinPageDown");
  EXPECT_EQ(Text("TeamJoinPageNum"), "3/3");
  EXPECT_FALSE(Enabled("btnTeamJoinPageDown"));
  EXPECT_TRUE(Visible("TeamJoiner1BG"));
  EXPECT_FALSE(Visible("TeamJoiner2BG"));
  EXPECT_EQ(Text("TeamJoinerName1"), "p10");
  EXPECT_EQ(list->Join().GetSelectedIndex(), 10);
  Press("btnTeamJoinAccept");
  EXPECT_EQ(team->GetJoinRequests().count(0x0001000000001000ull + 10), 0u) << "the eleventh was answered";
  EXPECT_EQ(team->GetJoinRequests().size(), 10u);
  ASSERT_EQ(net.Sent().size(), 1u);

  Team(kMate);
  list->Join().Update();
  for (int32_t r = 1; r <= 5; ++r) EXPECT_FALSE(Visible("TeamJoiner" + std::to_string(r) + "BG")) << r;
}

// The platform over table 69: below every level only "（无）" and the sign-up off; a level up
// unlocks at once; the second pair never offers the first pair's choice; a recommendation moves
// the first choice second.
TEST_F(TeamPanelTest, PlatformChoices) {
  auto w = tabletest::StoredTables::Writer<AxTeamPlatformTable>();
  struct Row {
    int32_t id;
    const char* group;
    const char* name;
    int32_t minLevel;
  } rows[] = {{1, "副本", "龙潭", 10}, {2, "副本", "虎穴", 10}, {3, "任务", "护送", 20}};
  for (const Row& r : rows) {
    const size_t at = w.AddRecord();
    w.PutI32(at, 0, r.id);
    w.PutText(at, 8, r.group);
    w.PutText(at, 12, r.name);
    w.PutI32(at, 20, r.minLevel);
  }
  tables.Load<AxTeamPlatformTable>(w);
  ZQUIPanelTeamPlatform& tab = list->Platform();
  tab.OnInit();
  EXPECT_EQ(tab.GetCategoryNames(), std::vector<std::string>{"（无）"});
  EXPECT_FALSE(Enabled("btnAutoTeamUpOK"));
  EXPECT_FALSE(tab.IsUnlocked());

  GetOrCreateBaseInfoData(kSelf)->SetLevel(20);
  tab.RefreshForLevel();
  EXPECT_TRUE(tab.IsUnlocked());
  EXPECT_TRUE(Enabled("btnAutoTeamUpOK"));
  // Map order of the group texts (GBK bytes): "副本" before "任务".
  EXPECT_EQ(tab.GetCategoryNames(), (std::vector<std::string>{"（无）", "副本", "任务"}));

  tab.SelectCategory(0, 1);
  tab.SelectActivity(0, 1);
  EXPECT_EQ(tab.GetChoice(0), 1);
  tab.SelectCategory(1, 1);
  tab.OnMessage(Message(kTeamUiComboSelect, "TeamPlatformGroupContent02", 1));
  EXPECT_EQ(tab.GetChoice(1), 2) << "the first offer of the second pair is the other activity";
  auto* second = dynamic_cast<GeUICombox*>(Find("TeamPlatformGroupContent02"));
  ASSERT_NE(second, nullptr);
  tab.SelectActivity(1, 2);
  EXPECT_EQ(tab.GetChoice(1), 0) << "nothing beyond the one activity left";

  // The recommendation of row 2 (护送) becomes the first choice, 龙潭 moves second.
  tab.SetSelectedRecommendRow(2);
  tab.ApplyRecommendation();
  EXPECT_EQ(tab.GetChoice(0), 3);
  EXPECT_EQ(tab.GetChoice(1), 1);
  EXPECT_EQ(tab.GetCategory(0), 2);
  EXPECT_EQ(tab.GetCategory(1), 1);
}

// The requests: a sender's second of a kind is ignored; a follow is shown at once and its refusal
// clears the rest; 60 s refuse the shown one and show the next; Esc and the close button refuse
// once; opening the panel with a queue shows and answers each once.
TEST_F(TeamPanelTest, RequestsAreAskedOneAtATime) {
  std::vector<uint8_t> record(kTeamInviteRecordSize, 0);
  std::memcpy(record.data() + 16, kMateName.data(), kMateName.size());
  msg->AddRequest(kMate, "q1", 1, record.data(), record.size(), 60);
  msg->AddRequest(kMate, "q1 again", 1, record.data(), record.size(), 60);
  msg->AddRequest(kMate, "q2", 2, record.data(), record.size(), 60);
  EXPECT_EQ(msg->GetPendingCount(), 2);
  EXPECT_EQ(Calls("AxAddBubble").size(), 2u);

  // A follow: shown at once; refused, it clears the others.
  const int32_t follow[4] = {int32_t(kMate), int32_t(kMate >> 32), 7, 0};
  msg->AddRequest(kMate, "follow", 3, follow, sizeof follow, 60);
  ASSERT_NE(msg->GetCurrent(), nullptr);
  EXPECT_EQ(msg->GetCurrent()->kind, 3);
  EXPECT_EQ(Text("TeamMsg_Text"), "follow(60)");
  EXPECT_TRUE(Visible("TeamMsgForm"));
  msg->OnMessage(Message(kTeamUiLButtonDown, "TeamMsg_BN_Cancel"));
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9382);
  const std::vector<uint8_t> followAnswer = {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0,
                                             0x56, 0x04, 0, 0, 0, 0, 1, 0};
  ASSERT_GE(sent[0].body.size(), followAnswer.size());
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 20), followAnswer);
  EXPECT_EQ(msg->GetPendingCount(), 0);
  EXPECT_EQ(msg->GetCurrent(), nullptr);
  EXPECT_FALSE(Visible("TeamMsgForm"));

  // Two queued: the layer opens the panel, the first is shown; 60 s refuse it and show the next.
  net.Clear();
  msg->AddRequest(kMate, "a", 1, record.data(), record.size(), 60);
  msg->AddRequest(kThird, "b", 1, record.data(), record.size(), 60);
  msg->OnSwitch(msg->GetMainForm(), true);
  ASSERT_NE(msg->GetCurrent(), nullptr);
  EXPECT_EQ(msg->GetCurrent()->text, "a");
  EXPECT_TRUE(msg->IsAwaitingAnswer());
  for (int i = 0; i < 59; ++i) msg->Update(1.0f);
  EXPECT_EQ(Text("TeamMsg_Text"), "a(1)");
  EXPECT_TRUE(net.Sent().empty());
  msg->Update(1.0f);
  sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9113);
  EXPECT_EQ(sent[0].body[0], 0xFF);
  ASSERT_NE(msg->GetCurrent(), nullptr);
  EXPECT_EQ(msg->GetCurrent()->text, "b") << "the next is shown";
  EXPECT_EQ(Text("TeamMsg_Text"), "b(60)");

  // Esc refuses it; the following hide of the form refuses nothing more.
  net.Clear();
  GeUIMSG esc{};
  esc.Msg = kTeamUiKeyDown;
  esc.wParam = 27;
  EXPECT_EQ(msg->OnMessage(esc), UMR_HANDLE);
  msg->OnSwitch(msg->GetMainForm(), false);
  EXPECT_EQ(net.SentIds(), std::vector<int>{9113});
  EXPECT_EQ(msg->GetCurrent(), nullptr);

  // The close button refuses once; the layer's hide after it does not answer again.
  net.Clear();
  msg->AddRequest(kMate, "c", 2, record.data(), record.size(), 60);
  msg->ShowRequest(-1, false);
  msg->OnMessage(Message(kTeamUiLButtonDown, "TeamMsg_BN_Close"));
  msg->OnSwitch(msg->GetMainForm(), false);
  EXPECT_EQ(net.SentIds(), std::vector<int>{9113});

  // Accepting answers 0 and clears the others.
  net.Clear();
  msg->AddRequest(kMate, "d", 1, record.data(), record.size(), 60);
  msg->AddRequest(kThird, "e", 2, record.data(), record.size(), 60);
  msg->ShowRequest(-1, false);
  msg->OnMessage(Message(kTeamUiLButtonDown, "TeamMsg_BN_OK"));
  sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body[0], 0);
  EXPECT_EQ(msg->GetPendingCount(), 0);
  EXPECT_EQ(msg->GetCurrent(), nullptr);
}

// The friend button befriends the selected member (4603: the player's id, the name in 32 bytes) and
// refreshes the relation lists; a member already a friend, or the player's own name in any case,
// sends nothing.
TEST_F(TeamPanelTest, TheFriendButtonAsksToBefriendTheSelectedMember) {
  BindRelationHandlers(net.Net());
  RelationSystem* relations = GetRelationSystem();
  ASSERT_NE(relations, nullptr);
  relations->OnLeave();
  Team(kSelf);
  list->RefreshList(true);
  EXPECT_FALSE(Enabled("btnTeamListFriend")) << "no row selected";
  Click("TeammateSel2");
  EXPECT_TRUE(Enabled("btnTeamListFriend"));
  net.Clear();
  ui->recorder->Clear();
  Click("btnTeamListFriend");
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 4603);
  std::vector<uint8_t> want(40, 0);
  for (int i = 0; i < 8; ++i) want[size_t(i)] = uint8_t(kSelf >> (8 * i));
  std::memcpy(want.data() + 8, kMateName.data(), kMateName.size());
  ASSERT_GE(sent[0].body.size(), want.size());
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 40), want);
  EXPECT_FALSE(Calls("FireEvent").empty()) << "the relation lists are refreshed";

  struct Case {
    const char* what;
    std::string name;
    bool sends;
  } cases[] = {{"the player's own name", kSelfName, false},
               {"a friend already, in other case", "sTRANGER", false},
               {"a stranger", "Stranger", true}};
  net.Receive(serverpkt::Merged({{4711, rlt::FriendList({{kThird, "STRANGER"}})}}));
  ASSERT_NE(relations->FindFriendByName("STRANGER"), nullptr);
  for (const Case& c : cases) {
    net.Clear();
    if (c.sends) relations->OnLeave();
    EXPECT_EQ(relations->RequestAddFriend(c.name.c_str()), c.sends ? 1 : 0) << c.what;
    EXPECT_EQ(net.SentIds(), c.sends ? std::vector<int>{4603} : std::vector<int>{}) << c.what;
  }
  EXPECT_EQ(relations->RequestAddFriend(nullptr), 0);
  relations->OnLeave();
}

// The team system's hooks reach the real panels: the request panel queues and counts the questions,
// the team window takes the looked-at name, and the platform tab shows the confirmation.
TEST_F(TeamPanelTest, TheTeamHooksReachTheWindowAndTheRequestPanel) {
  InstallTeamPanelHooks();
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  EXPECT_EQ(hooks.pendingTeamMessages(), 0);
  const uint8_t record[160] = {};
  hooks.addTeamMessage(kMate, "question", 1, record, sizeof record, 60);
  EXPECT_EQ(hooks.pendingTeamMessages(), 1);
  EXPECT_EQ(msg->GetPendingCount(), 1);
  hooks.clearTeamMessages();
  EXPECT_EQ(msg->GetPendingCount(), 0);

  EXPECT_TRUE(hooks.teamListSetInspectName(kMateName.c_str()));
  EXPECT_EQ(list->GetLookedAtName(), kMateName);

  hooks.platformShowConfirm("first", "second", 30);
  EXPECT_TRUE(list->Platform().IsConfirmVisible());
  EXPECT_EQ(Text("txtTeamPlatformTarget"), "first");
  EXPECT_EQ(Text("txtTeamPlatformReward"), "second");
  hooks.platformHideConfirm();
  EXPECT_FALSE(list->Platform().IsConfirmVisible());
  EXPECT_TRUE(hooks.platformPageExists());
}

// An activity outside its opening times (a window from 22:00 to 2:00 holds no time at all) shows
// its pair's over-time mark when chosen; an activity without windows does not.
TEST_F(TeamPanelTest, AClosedActivityShowsItsOverTimeMark) {
  auto w = tabletest::StoredTables::Writer<AxTeamPlatformTable>();
  for (int32_t id : {1, 2}) {
    const size_t at = w.AddRecord();
    w.PutI32(at, 0, id);
    w.PutText(at, 8, "副本");
    w.PutText(at, 12, id == 1 ? "龙潭" : "虎穴");
  }
  tables.Load<AxTeamPlatformTable>(w);
  auto times = tabletest::StoredTables::Writer<AxTeamPlatformTimeTable>();
  const size_t at = times.AddRecord();
  times.PutI32(at, 0, 1);
  times.PutI32(at, 4, 1);
  times.PutText(at, 8, "22:00");
  times.PutText(at, 12, "2:00");
  tables.Load<AxTeamPlatformTimeTable>(times);
  ZQUIPanelTeamPlatform& tab = list->Platform();
  tab.OnInit();
  GetOrCreateBaseInfoData(kSelf)->SetLevel(20);
  tab.RefreshForLevel();
  ASSERT_TRUE(tab.IsUnlocked());
  tab.SelectCategory(0, 1);
  tab.SelectActivity(0, 2);
  ASSERT_EQ(tab.GetChoice(0), 2);
  EXPECT_FALSE(Visible("TeamPlatformGroupOverTime01")) << "open";
  tab.SelectActivity(0, 1);
  ASSERT_EQ(tab.GetChoice(0), 1);
  EXPECT_TRUE(Visible("TeamPlatformGroupOverTime01")) << "closed";
}

}  // namespace
