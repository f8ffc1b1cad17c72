// The team service from the local player's side: requests byte for byte, the answers, invitations
// (asked or refused), the leader's join-request queue, another team's look-up, the chat commands
// and team follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "PlatformTest.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GameCmd.h"
#include "net/NetMsgBody.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/TeamPanelRecorder.h"
#include "tests/support/RelationBodies.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/PanelCallRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TeamRecordBuilders.h"
#include "tests/support/TestMainPlayerId.h"

// Feeds the mute list straight to the relation system, without the packet path. The entries carry
// 0 beside the name, so a test that mutes "mate" or "pest" depends on the match going by name, not
// by player id.
static void SyncMutes(const std::vector<std::string>& names) {
  std::vector<rlt::Named> list;
  for (const std::string& name : names) list.push_back({0, name});
  const rlt::Bytes body = rlt::MuteList(list);
  GetRelationSystem()->OnSyncMutePlayerList(NetMsgBody(body.data(), int(body.size())));
}

namespace team_request_tests {

using teamrec::TeamMemberInfoBuilder;
using Bytes = std::vector<uint8_t>;
using teamrec::I32;
using teamrec::Id;

// The team id does not fit in 32 bits: 0x100000001 cut to its low half would read 1. A request,
// answer or comparison that drops the upper half therefore fails the byte checks.
constexpr uint64_t kSelf = 10, kMate = 20, kThird = 30, kTeam = 0x100000001ull;

struct TextRow {
  const char* key;
  const char* text;
};
// SetUp stores these as rows of the team group. [var1] is where a name is put in, and it stays in
// the shown text when the caller has no name to give. TEAM_ASK_TEAM_UP is left out on purpose of
// the tests below: the proposal case needs the fallback text, and a later test adds that key
// itself.
const TextRow kTexts[] = {
    {"TEAM_UP_SEND", "up sent"},         {"TEAM_INVITE_SEND", "invite sent"},   {"TEAM_JOIN_SEND", "join sent"},
    {"TEAM_UP_OK", "up ok [var1]"},      {"TEAM_INVITE_OK", "invite ok [var1]"}, {"TEAM_JOIN_OK", "join ok [var1]"},
    {"TEAM_INVITE_ACCEPT", "accept [var1]"}, {"TEAM_KICK_OK", "kick ok"},     {"TEAM_PROMOTE", "promote ok"},
    {"TEAM_LEADER_RESPONSE", "response ok"}, {"TEAM_ASK_INVITE", "[var1] invites"}, {"TEAM_FOLLOW_SEND", "follow sent"},
    {"TEAM_SELF_FOLLOW_START", "follow [var1]"}, {"TEAM_SELF_FOLLOW_STOP", "self stop"},
    {"TEAM_SOME_ONE_FOLLOW_STOP", "stop [var1]"}, {"TEAM_ASK_FOLLOW_STOP", "leader stop"},
    {"TEAMMATE_FOLLOW_OK", "follows [var1]"},
};
// Kept apart from the codes SetUp deals out to kTexts, which run from -100 downwards, so a refusal
// with -7 can find just this one text.
constexpr int32_t kErrorCode = -7;  // "error [var1]"

// A name field of 32 bytes as the requests carry it.
Bytes NameField(const std::string& name) {
  // The copy runs for the name's own length, so callers pass at most 32 bytes. A shorter name is
  // followed by zeros; one of exactly 32 has no closing zero, which some of the 9091 cases need.
  Bytes b(32, 0);
  std::copy(name.begin(), name.end(), b.begin());
  return b;
}
// The sent body leads with the record.
void ExpectRecord(const Bytes& body, const Bytes& record) {
  // The size check comes first because the next line builds a range of record.size() bytes from
  // the body. Being an ASSERT in a helper, it leaves the helper but not the calling test. Bytes
  // after the record are not compared, so a longer body passes.
  ASSERT_GE(body.size(), record.size());
  EXPECT_EQ(Bytes(body.begin(), body.begin() + std::ptrdiff_t(record.size())), record);
}
// The first argument is taken by value and grown, so the caller's own bytes stay as they were and
// calls can be nested.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// INVITE_YOU_ENTER_TEAM_REQ (188 bytes).
Bytes Invitation(uint64_t inviter, const std::string& name, uint64_t team) {
  // Layout: invited player at 0, inviter at 8, name at 16 to 47, team at 48, session length at 56,
  // session data from 60 to the end (60 + 128 = 188). A team of 0 makes it a proposal to form one.
  Bytes b(188, 0);
  teamrec::PutU64(b, 0, kSelf);
  teamrec::PutU64(b, 8, inviter);
  teamrec::PutText(b, 16, name, 32);
  teamrec::PutU64(b, 48, team);
  teamrec::PutI32(b, 56, 999);  // session_len as sent, larger than the data
  // The data counts 1 to 128 rather than being zero, so an answer that copies it from a wrong
  // offset or stops early does not match.
  for (size_t i = 0; i < 128; ++i) b[60 + i] = uint8_t(i + 1);
  return b;
}
// ACTOR_JOIN_TEAM_REQ / MEMBER_INVITE_ACTOR_ENTER_REQ (96 bytes).
Bytes QueueRequest(int32_t type, uint64_t member, const std::string& memberName, uint64_t target,
                   const std::string& targetName) {
  // The target's name ends at 52 + 32 = 84 while the team id starts at 88, so four bytes between
  // them stay zero. For a player who applies himself the tests pass member 0 and an empty member
  // name.
  Bytes b(96, 0);
  teamrec::PutI32(b, 0, type);
  teamrec::PutU64(b, 4, member);
  teamrec::PutText(b, 12, memberName, 32);
  teamrec::PutU64(b, 44, target);
  teamrec::PutText(b, 52, targetName, 32);
  teamrec::PutU64(b, 88, kTeam);
  return b;
}
// ACTOR_JOIN_TEAM_RSP / MEMBER_INVITE_ACTOR_ENTER_RSP (100 bytes).
Bytes JoinAnswer(int32_t ret, uint64_t leader, uint64_t member, uint64_t target, const std::string& memberName,
                 const std::string& targetName) {
  // Adds up to 4 + 3 * 8 + 2 * 32 + 8 = 100 bytes. Here the team id follows the second name
  // directly, without the four spare bytes of the request, so the request cannot simply be echoed.
  return Cat(Cat(Cat(teamrec::Record({I32(ret), Id(leader), Id(member), Id(target)}), NameField(memberName)),
                 NameField(targetName)),
             teamrec::Record({Id(kTeam)}));
}

struct Move {
  float x, y;
};
// These stand at namespace scope because the hooks set in SetUp capture nothing and can still
// reach them. They outlive a single test, so SetUp empties them each time.
std::vector<Move> g_moves;
std::map<uint64_t, Move> g_inView;
uint64_t g_target = 0;
std::vector<std::pair<std::string, int32_t>> g_notices;

// The fixture is built anew for each test, but the team system, relation system, option set,
// panels and hooks it reaches through accessors are not. SetUp and TearDown therefore both put
// them back, so that no test depends on what ran before it.
class TeamRequests : public ::testing::Test {
public:
  void SetUp() override {
    // A fatal failure here leaves SetUp and gtest then skips the test body, but TearDown still
    // runs, so it has to cope with a setup that stopped at this point.
    ASSERT_TRUE(net.ok());
    auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
    auto add = [&](int32_t code, const char* key, const char* text) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, code);
      w.PutI32(r, 4, GAME_ERROR_TEAM);
      w.PutText(r, 8, key);
      w.PutI32(r, 12, 1);
      w.PutI32(r, 16, 0);
      w.PutText(r, 20, text);
    };
    // The codes only have to differ from each other: the 17 rows get -100 to -116. The tests reach
    // these texts through their keys.
    int32_t code = -100;
    for (const TextRow& row : kTexts) add(code--, row.key, row.text);
    add(kErrorCode, "TEAM_ERROR", "error [var1]");
    tables.Load<AxGameErrorTable>(w);
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
    BindTeamHandlers(net.Net());
    InstallGameInterface();
    // Starts from the hooks in force and replaces four of them; the others, such as findCharacter,
    // stay as they were until a test sets its own.
    TeamWorldHooks hooks = GetTeamWorldHooks();
    hooks.characterPosition = [](uint64_t id, float* x, float* y) {
      const auto it = g_inView.find(id);
      // False stands for a unit out of view, and x and y are then left unwritten. The follow step
      // has to fall back to another source for the leader's position in that case.
      if (it == g_inView.end()) return false;
      *x = it->second.x;
      *y = it->second.y;
      return true;
    };
    hooks.moveLocalPlayerTo = [](float x, float y) { g_moves.push_back({x, y}); };
    hooks.currentTargetId = [] { return g_target; };
    hooks.showScreenNotice = [](const char* text, int32_t kind) { g_notices.push_back({text, kind}); };
    SetTeamWorldHooks(hooks);
    panelcalls::Install();
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTeamSystem()->ClearSession();
    GetRelationSystem()->OnLeave();
    // A member's invitation of another player is only queued while the main layer is current, so
    // the queue tests need this. One test switches it off to see the difference.
    ZQUIManager::SetMainLayerCurrent(true);
    ResetGamePanels();
    teampanels::Install();
    g_moves.clear();
    g_inView.clear();
    g_target = 0;
    g_notices.clear();
    // Comes last so that packets and script calls caused by the setup itself do not show up in a
    // test's counts.
    Forget();
  }
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    GetRelationSystem()->OnLeave();
    // Drops the option store, so a test that switched option 8 on does not leave teams denied for
    // the next one.
    GeOptionSet::Release();
    ResetGamePanels();
    teampanels::Reset();
    ZQUIManager::SetMainLayerCurrent(false);
    SetGameInterface(nullptr);
    SetTeamWorldHooks(TeamWorldHooks());
    SetTestMainPlayerId(0);
  }

  // Wraps one message as a merged server packet and passes it through the registered handler
  // table, so the id lookup and the codec are exercised along with the handler. A body the codec
  // would drop has to be given to the handler directly instead.
  void Receive(int id, const Bytes& body) { net.Receive(serverpkt::Merged({{id, body}})); }
  // A team of the player, the mate and optionally a third; leader as given.
  void Team(uint64_t leader, bool third = false) {
    // The order matters to callers: the mate is index 1, which the kick and promote cases use.
    // Head positions leave the player out, so the same mate is head 0.
    std::vector<TeamMemberInfoBuilder> members{TeamMemberInfoBuilder(kSelf, "me", kTeam).Online(true),
                                               TeamMemberInfoBuilder(kMate, "mate", kTeam).Online(true)};
    if (third) members.push_back(TeamMemberInfoBuilder(kThird, "third", kTeam).Online(true));
    Receive(9221, teamrec::TeamInfo(kTeam, leader, members));
    // Forming the team has its own side effects; they are dropped here so a test counts only what
    // it does afterwards.
    Forget();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    // Of the recorded calls only those whose second argument is 1 count, in the order they were
    // made.
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  // Clears script calls and sent packets only. Moves, screen notices and what the panels recorded
  // stay, so tests that loop over cases reset those themselves.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
  }
  std::vector<RecordingNetSystem::Message> SentExcept2088() {
    std::vector<RecordingNetSystem::Message> out;
    for (const auto& m : net.Sent())
      if (m.id != 2088) out.push_back(m);
    return out;
  }
  int Count(int id) {
    int n = 0;
    for (const auto& m : net.Sent()) n += m.id == id;
    return n;
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxDelBubble", "AxAddBubble"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};

TEST_F(TeamRequests, RequestsGoOutByteForByte) {
  const std::string forty(40, 'n');
  // A two-byte character across byte 31 is left out whole.
  const std::string gbkLong = std::string(30, 'a') + "\xB0\xA1" + "zz";
  // The result and the id are checked separately because they do not go together: a member's roll
  // rule returns 1 yet sends nothing, while an unknown index returns 0. The bytes are the expected
  // start of the body. Field order differs by request: leaving sends team then player, dismissing
  // sends player then team.
  struct Case {
    const char* what;
    uint64_t leader;  // 0: not in a team
    std::function<int32_t()> call;
    int32_t result;
    int id;  // 0: nothing sent
    Bytes bytes;
    std::vector<std::string> texts;
  } cases[] = {
      {"invite: a 40-byte name keeps 31", 0, [&] { return GetTeamSystem()->RequestTeamInvite(forty.c_str()); }, 1, 9083,
       Cat(teamrec::Record({Id(kSelf)}), NameField(forty.substr(0, 31))), {"invite sent"}},
      {"team up", 0, [] { return GetTeamSystem()->RequestTeamUp("ab"); }, 1, 9083,
       Cat(teamrec::Record({Id(kSelf)}), NameField("ab")), {"up sent"}},
      {"join", 0, [] { return GetTeamSystem()->RequestTeamJoin("ab"); }, 1, 9273,
       Cat(teamrec::Record({Id(kSelf)}), NameField("ab")), {"join sent"}},
      {"look at a team: cut on a character", 0, [&] { return GetTeamSystem()->RequestLookOtherTeam(gbkLong.c_str()); }, 1,
       9271, Cat(teamrec::Record({Id(kSelf)}), NameField(std::string(30, 'a'))), {}},
      {"leave", kMate, [] { return GetTeamSystem()->RequestTeamLeave(); }, 1, 9193,
       teamrec::Record({Id(kTeam), Id(kSelf)}), {}},
      {"dismiss", kSelf, [] { return GetTeamSystem()->DismissTeam(); }, 1, 9023, teamrec::Record({Id(kSelf), Id(kTeam)}), {}},
      {"kick by index", kSelf, [] { return GetTeamSystem()->RequestTeamKick(1); }, 1, 9163,
       teamrec::Record({Id(kSelf), Id(kTeam), Id(kMate)}), {}},
      {"kick by an unknown index", kSelf, [] { return GetTeamSystem()->RequestTeamKick(7); }, 0, 0, {}, {}},
      {"kick by head", kSelf, [] { return GetTeamSystem()->RequestTeamKickByHeadPos(0); }, 1, 9163,
       teamrec::Record({Id(kSelf), Id(kTeam), Id(kMate)}), {}},
      {"promote by an unknown head", kSelf, [] { return GetTeamSystem()->RequestTeamPromoteByHeadPos(3); }, 0, 0, {}, {}},
      {"promote by index", kSelf, [] { return GetTeamSystem()->RequestTeamPromote(1); }, 1, 9053,
       teamrec::Record({Id(kSelf), Id(kTeam), Id(kMate)}), {}},
      {"roll rule as leader", kSelf,
       [] { return GetTeamSystem()->RequestTeamRollRule(ENM_TEAM_DISTRIBUTE_ONE_BY_ONE, 3); }, 1, 9494,
       teamrec::Record({Id(kTeam), I32(2), I32(3)}), {}},
      {"roll rule as a member", kMate, [] { return GetTeamSystem()->RequestTeamRollRule(ENM_TEAM_DISTRIBUTE_ROLL, 3); }, 1,
       0, {}, {}},
      {"follow start as leader", kSelf, [] { return GetTeamSystem()->RequestTeamFollowStart(); }, 1, 9332,
       teamrec::Record({Id(kSelf), Id(kTeam)}), {}},
      {"follow start as a member", kMate, [] { return GetTeamSystem()->RequestTeamFollowStart(); }, 1, 0, {}, {}},
      {"follow stop as leader", kSelf, [] { return GetTeamSystem()->RequestTeamFollowStop(); }, 1, 9352,
       teamrec::Record({Id(kSelf), Id(kTeam)}), {}},
      {"follow stop as a member", kMate, [] { return GetTeamSystem()->RequestTeamFollowStop(); }, 1, 9412,
       teamrec::Record({Id(kSelf), Id(kTeam)}), {}},
      {"follow stop outside a team", 0, [] { return GetTeamSystem()->RequestTeamFollowStop(); }, 1, 9412,
       teamrec::Record({Id(kSelf), Id(0)}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the player out of any team first, as the cases switch between leader, member and no
    // team. Outside a team a follow stop still goes out, with a team id of 0.
    GetTeamSystem()->ClearSession();
    if (c.leader) Team(c.leader);
    Forget();
    EXPECT_EQ(c.call(), c.result);
    const auto sent = net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      // Guards the index below. As an ASSERT in the test body it ends the whole test, so the cases
      // after a failing one are not run.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, c.id);
      ExpectRecord(sent[0].body, c.bytes);
    }
    EXPECT_EQ(Texts(), c.texts);
  }
  // The panel is given the name as typed, 34 bytes, although the packet carried only the 30 that
  // fit without splitting the character.
  EXPECT_EQ(teampanels::Seen().teamListInspectName, gbkLong);
}

TEST_F(TeamRequests, AFailedSendReturnsZeroAndShowsNoSentText) {
  // The texts that say a request was sent belong behind a successful send. With the connection
  // down the return value is 0 and the player is told nothing.
  net.SetConnected(false);
  EXPECT_EQ(GetTeamSystem()->RequestTeamInvite("ab"), 0);
  EXPECT_EQ(GetTeamSystem()->RequestTeamUp("ab"), 0);
  EXPECT_EQ(GetTeamSystem()->RequestTeamJoin("ab"), 0);
  EXPECT_TRUE(Texts().empty());
}

// The answer takes over the ids, the team and the session fields but leaves the inviter's name
// out; the name is only used for the text shown to the player.
TEST_F(TeamRequests, AcceptingAnInvitationCopiesItsFields) {
  const Bytes invitation = Invitation(kMate, "mate", kTeam);
  EXPECT_EQ(GetTeamSystem()->AcceptInvitation(invitation.data(), invitation.size(), 0), 1);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9113);
  // Compares 32 bytes of fields and 128 of session data. The length goes back as 999, just as it
  // came, although the data is shorter; it must not be used as a copy size.
  Bytes expected = teamrec::Record({I32(0), Id(kSelf), Id(kMate), Id(kTeam), I32(999)});
  expected.insert(expected.end(), invitation.begin() + 60, invitation.end());
  ExpectRecord(sent[0].body, expected);
  EXPECT_EQ(Texts(), std::vector<std::string>{"accept mate"});
  // A short stored record: zeros where it ends, nothing read past it.
  Forget();
  // Twenty bytes hold both ids (0 to 15) and the first four of the name. The team at 48, the
  // length at 56 and the session data lie beyond the end, so they are expected as zeros while the
  // answer keeps its full size.
  EXPECT_EQ(GetTeamSystem()->AcceptInvitation(invitation.data(), 20, 0), 1);
  ASSERT_EQ(net.Sent().size(), 1u);
  ExpectRecord(net.Sent()[0].body, Cat(teamrec::Record({I32(0), Id(kSelf), Id(kMate), Id(0), I32(0)}), Bytes(128, 0)));
}

TEST_F(TeamRequests, AnswersShowTheirTexts) {
  // Result, player id, name field and eight more bytes: 4 + 8 + 32 + 8 = 52. The three 9091 cases
  // that test the name's end leave the last eight off, so there the body ends with the name.
  auto named = [](int32_t ret) { return Cat(Cat(teamrec::Record({I32(ret), Id(kMate)}), NameField("mate")), Bytes(8, 0)); };
  // Whether the player is in a team picks the text for 9091: the same bytes read "up ok" outside
  // and "invite ok" inside. A name that fills its field is bounded by 32 bytes, not by a zero, and
  // a last byte that only begins a character is dropped, leaving 31. Six zero bytes still count as
  // success with an empty name.
  struct Case {
    const char* what;
    bool inTeam;
    int id;
    Bytes body;
    std::vector<std::string> texts;
  } cases[] = {
      {"9091 outside a team", false, 9091, named(0), {"up ok mate"}},
      {"9091 in a team", true, 9091, named(0), {"invite ok mate"}},
      {"9091 refused: the code's text with the name", true, 9091, named(kErrorCode), {"error mate"}},
      {"9281", false, 9281, named(0), {"join ok mate"}},
      {"9281 refused", false, 9281, named(kErrorCode), {"error mate"}},
      {"9321", true, 9321, named(0), {"response ok"}},
      {"9171", true, 9171, teamrec::Record({I32(0), Id(kSelf), Id(kTeam), Id(kMate)}), {"kick ok"}},
      {"9061", true, 9061, teamrec::Record({I32(0), Id(kSelf), Id(kTeam), Id(kMate)}), {"promote ok"}},
      {"9061 refused: no argument", true, 9061, teamrec::Record({I32(kErrorCode)}), {"error [var1]"}},
      {"9091 cut short: no name, no overread", false, 9091, Bytes(6, 0), {"up ok "}},
      {"9091 with a name of 32 bytes and no zero", false, 9091,
       Cat(teamrec::Record({I32(0), Id(kMate)}), NameField(std::string(32, 'x'))), {"up ok " + std::string(32, 'x')}},
      {"9091 with a name filling 32 bytes that ends on a character", false, 9091,
       Cat(teamrec::Record({I32(0), Id(kMate)}), NameField(std::string(30, 'x') + "墨")), {"up ok " + std::string(30, 'x') + "墨"}},
      {"9091 with a name whose last byte leads a character it lacks", false, 9091,
       Cat(teamrec::Record({I32(0), Id(kMate)}), NameField(std::string(31, 'x') + '\xC4')), {"up ok " + std::string(31, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetTeamSystem()->ClearSession();
    if (c.inTeam) Team(kSelf);
    Forget();
    Receive(c.id, c.body);
    EXPECT_EQ(Texts(), c.texts);
    // An answer only brings a text. Being told that teaming up worked does not put the player in a
    // team, and the kick and promote answers do not take him out of his.
    EXPECT_EQ(GetTeamSystem()->IsInTeam(), c.inTeam);
  }
}

TEST_F(TeamRequests, InvitationsAreAskedOrRefused) {
  // Kind 1 is a proposal (team 0) and kind 2 an invitation into an existing team; 0 is this
  // table's own mark for a refusal without asking. In the fallback text each "<" and "|" of the
  // name gets a "<" in front, so "a<b|" becomes "a<<b<|" and is not read as markup.
  struct Case {
    const char* what;
    std::function<void()> setup;
    Bytes body;
    int32_t kind;  // 0: refused at once
    std::string text;
  } cases[] = {
      {"a proposal, no game text: the fallback with the name escaped", nullptr, Invitation(kMate, "a<b|", 0), 1,
       "a<<b<|请求与你组队，是否同意？"},
      {"an invitation into a team: the game text", nullptr, Invitation(kMate, "mate", kTeam), 2, "mate invites"},
      {"teams denied", [] { GeOptionSet::Instance()->GetOption(8)->SetInt(1); }, Invitation(kMate, "mate", kTeam), 0, ""},
      {"a muted inviter", [] { SyncMutes({"mate"}); }, Invitation(kMate, "mate", 0), 0, ""},
      {"a muted inviter without an option store: asked",
       [] {
         // Released before the mute list arrives and not fetched again before the invitation.
         // Without a store the inviter is asked about in spite of being muted, which is what this
         // case pins.
         GeOptionSet::Release();
         SyncMutes({"mate"});
       },
       Invitation(kMate, "mate", 0), 1, "mate请求与你组队，是否同意？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGamePanels();
    teampanels::Reset();
    GetRelationSystem()->OnLeave();
    // Fetched and cleared before the case's own setup, so that setup can deny teams or release the
    // store from a known state.
    GeOptionSet::Instance()->GetOption(8)->SetInt(0);
    if (c.setup) c.setup();
    Forget();
    Receive(9101, c.body);
    const auto& messages = teampanels::Seen().teamMessages;
    if (c.kind == 0) {
      EXPECT_TRUE(messages.empty());
      ASSERT_EQ(net.Sent().size(), 1u);
      EXPECT_EQ(net.Sent()[0].id, 9113);
      // The refusal has the layout of an acceptance with -1 in front. The team id is read back
      // from offset 48 of the case's body because the cases carry different ones: kTeam, or 0 for
      // a proposal.
      Bytes expected = teamrec::Record({I32(-1), Id(kSelf), Id(kMate), Id(NetMsgBody(c.body.data(), 188).U64(48)), I32(999)});
      expected.insert(expected.end(), c.body.begin() + 60, c.body.end());
      ExpectRecord(net.Sent()[0].body, expected);
      continue;
    }
    // While the question is open nothing goes to the server; the answer is sent only once the
    // player decides.
    EXPECT_TRUE(net.Sent().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fromId, kMate);
    EXPECT_EQ(messages[0].kind, c.kind);
    EXPECT_EQ(messages[0].text, c.text);
    // The whole 188 bytes are kept with the question, since accepting later needs the session data
    // that the text does not show.
    EXPECT_EQ(messages[0].record, c.body);
    EXPECT_EQ(messages[0].countdown, 60);
  }
}

TEST_F(TeamRequests, AQuestionIsCutAt511BytesOnACharacter) {
  // A game text of 300 two-byte characters: 511 bytes would split the 256th.
  std::string gbk;
  for (int i = 0; i < 300; ++i) gbk += "\xB0\xA1";
  // Adds the key that kTexts leaves out, so the question comes from the table instead of the
  // fallback and can be made long enough.
  auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, -1);
  w.PutI32(r, 4, GAME_ERROR_TEAM);
  w.PutText(r, 8, "TEAM_ASK_TEAM_UP");
  w.PutI32(r, 12, 1);
  w.PutI32(r, 16, 0);
  w.PutText(r, 20, gbk.c_str());
  tables.Load<AxGameErrorTable>(w);
  Receive(9101, Invitation(kMate, "mate", 0));
  ASSERT_EQ(teampanels::Seen().teamMessages.size(), 1u);
  // 255 whole characters make 510 bytes. Byte 511 would be the first half of the next one, so it
  // is left off rather than shown as a broken character.
  EXPECT_EQ(teampanels::Seen().teamMessages[0].text, gbk.substr(0, 510));
}

TEST_F(TeamRequests, TheLeadersQueueKeepsItsOrder) {
  // The queue belongs to the leader, so the player has to lead before the requests arrive.
  Team(kSelf);
  // Two applications from one player: one entry, its name updated, one detail request.
  Receive(9291, QueueRequest(2, 0, "", 40, "first"));
  Receive(9291, QueueRequest(2, 0, "", 40, "renamed"));
  EXPECT_EQ(GetTeamSystem()->GetJoinRequests().size(), 1u);
  EXPECT_EQ(Count(2088), 1);
  // The new name is found in the player's base info; the later acceptance sends "renamed" as well,
  // so the second application counts even though no entry was added.
  EXPECT_EQ(FindBaseInfoData(40)->GetName(), "renamed");
  // The bubble is raised for each application, also for the one that only updated an entry.
  EXPECT_EQ(scripts.Recorder().Calls("AxAddBubble").size(), 2u);
  const auto bubble = scripts.Recorder().Calls("AxAddBubble").at(0);
  EXPECT_EQ(bubble.args.at(0).text, "Team");
  EXPECT_EQ(bubble.args.at(3).text, "组队");
  EXPECT_EQ(bubble.args.at(4).number, -1);
  // Invited by a member: a detail request every time, the member kept.
  Receive(9121, QueueRequest(1, kMate, "mate", 41, "second"));
  Receive(9291, QueueRequest(2, 0, "", 42, "third"));
  // One detail request each for 40, 41 and 42; the repeated application from 40 added none.
  EXPECT_EQ(Count(2088), 3);
  ASSERT_NE(GetTeamSystem()->FindQueueEntryByIndex(1), nullptr);
  EXPECT_EQ(GetTeamSystem()->FindQueueEntryByIndex(1)->id, 41u);
  // Answering index 0 of three leaves 0 and 1.
  Forget();
  // Indices are positions in the queue, not lasting ids. Taking out 0 moves 41 from 1 to 0 and 42
  // from 2 to 1, so an index must be looked up again after each answer.
  EXPECT_EQ(GetTeamSystem()->AcceptJoinRequest(0), 1);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9293);
  // 40 applied himself, so the member id is 0 and the member name empty, and the answer is 9293.
  // An entry that came through a member is answered with 9133 and carries that member's id and
  // name.
  ExpectRecord(net.Sent()[0].body, JoinAnswer(0, kSelf, 0, 40, "", "renamed"));
  ASSERT_EQ(GetTeamSystem()->GetJoinRequests().size(), 2u);
  EXPECT_EQ(GetTeamSystem()->FindQueueEntryByIndex(0)->id, 41u);
  EXPECT_EQ(GetTeamSystem()->FindQueueEntryByIndex(1)->id, 42u);
  EXPECT_EQ(GetTeamSystem()->FindQueueEntryByIndex(2), nullptr);
  // The member's invitation is refused with 9133.
  Forget();
  EXPECT_EQ(GetTeamSystem()->RefuseJoinRequest(0), 1);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9133);
  ExpectRecord(net.Sent()[0].body, JoinAnswer(-1, kSelf, kMate, 41, "mate", "second"));
  EXPECT_EQ(GetTeamSystem()->FindQueueEntryByIndex(0)->id, 42u);
  // An unknown index: nothing.
  Forget();
  // One entry is left at this point, so index 5 finds nothing: the call returns 0 and sends no
  // answer for anybody.
  EXPECT_EQ(GetTeamSystem()->AcceptJoinRequest(5), 0);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(TeamRequests, MutedTargetsAndAMissingLayerStopTheQueue) {
  Team(kSelf);
  SyncMutes({"pest"});
  Receive(9121, QueueRequest(1, kMate, "mate", 50, "pest"));
  // Exactly one message shows both things: the muted target is refused at once, and no details
  // (2088) are asked for him. It is the target's name that is muted here, not that of the member
  // who invited him.
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9133);
  ExpectRecord(net.Sent()[0].body, JoinAnswer(-1, kSelf, kMate, 50, "mate", "pest"));
  EXPECT_TRUE(GetTeamSystem()->GetJoinRequests().empty());
  // Without the main layer a member's invitation stops after the mute check.
  Forget();
  ZQUIManager::SetMainLayerCurrent(false);
  Receive(9121, QueueRequest(1, kMate, "mate", 51, "fine"));
  // Unlike the muted target, this one gets no refusal: the request is dropped without an answer,
  // an entry or a detail request.
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_TRUE(GetTeamSystem()->GetJoinRequests().empty());
  // A short application: zeros where it ends, nothing read past it.
  Receive(9291, Bytes(50, 1));
  // The main layer is still off here, so an application is queued without it where a member's
  // invitation is not. The 50 bytes end inside the target id, which spans 44 to 51.
  EXPECT_EQ(GetTeamSystem()->GetJoinRequests().size(), 1u);
}

// The count is given apart from the members so that a body can claim more or fewer than it holds;
// 77 is the team id the tests look for.
Bytes QueryTeam(uint64_t leader, const std::vector<teamrec::MiniMember>& members, int32_t num) {
  return teamrec::QueryTeamInfo(77, leader, members, num);
}

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); }

TEST_F(TeamRequests, AnotherTeamIsOrderedLeaderOnlineOffline) {
  // In the first case the leader 62 gets 0 although listed second. The online 63 and 65 take 1 and
  // 2 in list order. The offline ones are filled from the end: 61 comes first and gets 4, 64 gets
  // 3. The cut body is a 24-byte head, one member of 82 bytes and 10 bytes of a second, so only 61
  // counts.
  struct Case {
    const char* what;
    Bytes body;
    int32_t pendingMessages;
    std::map<uint64_t, int32_t> order;
    int32_t panel;
    bool direct;  // past the codec, which drops what breaks the record
  } cases[] = {
      {"leader 0, online from 1, offline from the back",
       QueryTeam(62, {{61, false}, {62, true}, {63, true}, {64, false}, {65, true}}, 5), 0,
       {{61, 4}, {62, 0}, {63, 1}, {64, 3}, {65, 2}}, 20, false},
      {"pending messages: the message panel", QueryTeam(61, {{61, true}, {62, true}}, 2), 1, {{61, 0}, {62, 1}}, 18, false},
      {"num beyond five: five", QueryTeam(61, {{61, true}, {62, true}, {63, true}, {64, true}, {65, true}}, 40), 0,
       {{61, 0}, {62, 1}, {63, 2}, {64, 3}, {65, 4}}, 20, true},
      {"num negative: none", QueryTeam(61, {{61, true}}, -3), 0, {}, 20, true},
      {"cut short: the members inside", Head(QueryTeam(61, {{61, true}, {62, true}}, 2), 24 + 82 + 10), 0, {{61, 0}}, 20,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGamePanels();
    teampanels::Reset();
    // Set after the reset, which would otherwise wipe it. With messages waiting panel 18 is
    // switched, otherwise panel 20.
    teampanels::Seen().pendingTeamMessages = c.pendingMessages;
    panelcalls::Recorded().clear();
    if (c.direct) GetTeamSystem()->OnQueryTeamInfoRsp(NetMsgBody(c.body.data(), int(c.body.size())));
    else Receive(9272, c.body);
    EXPECT_EQ(GetTeamSystem()->GetInspectedTeamId(), 77u);
    std::map<uint64_t, int32_t> order;
    for (const auto& m : GetTeamSystem()->GetInspectedMembers()) order[m.first] = m.second->orderIndex;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(teampanels::Seen().teamListInspectedShows, 1);
    EXPECT_EQ(panelcalls::Recorded(), (panelcalls::Calls{{c.panel, GUPSS_SWITCH}}));
    // Skipped for the case without members, where begin() must not be dereferenced. The level
    // shows that the record's figures reach the base info and not just the inspected list.
    if (!c.order.empty()) { EXPECT_EQ(FindBaseInfoData(c.order.begin()->first)->GetLevel(), 30u); }
  }
}

// Each look starts from fresh entries (their nodes are reused): the online members are asked for
// again, and nothing of an earlier team stays.
TEST_F(TeamRequests, LookingAgainAsksForTheOnlineMembersAgain) {
  // Takes the player id from the start of each 2088 body and sorts, so the check does not depend
  // on the order in which the members were asked for.
  auto askedIds = [this] {
    std::vector<uint64_t> ids;
    for (const auto& m : net.Sent())
      if (m.id == 2088) ids.push_back(NetMsgBody(m.body.data(), int(m.body.size())).U64(0));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  for (const char* round : {"first look", "same team again"}) {
    SCOPED_TRACE(round);
    Forget();
    Receive(9272, QueryTeam(62, {{61, false}, {62, true}, {63, true}}, 3));
    // The offline 61 is not asked for. The second round sends the same body, so a flag left over
    // in a reused entry that says "already asked" would make it fail.
    EXPECT_EQ(askedIds(), (std::vector<uint64_t>{62, 63}));
  }
  Forget();
  Receive(9272, QueryTeam(71, {{71, true}, {72, false}}, 2));
  EXPECT_EQ(askedIds(), (std::vector<uint64_t>{71}));
  std::map<uint64_t, bool> leaders;
  for (const auto& m : GetTeamSystem()->GetInspectedMembers()) leaders[m.first] = m.second->isLeader;
  // Comparing the whole map shows that 61 to 63 are gone and that 72 did not inherit the leader
  // flag from an earlier entry.
  EXPECT_EQ(leaders, (std::map<uint64_t, bool>{{71, true}, {72, false}}));
}

// The records a look at another team (9272) and an application (9291) made for units out of view
// go with the look or the request: at the next look, when the request is answered or the queue
// cleared. Units in view, the player, the own team and records that were there before stay. The
// queue holds at most kMaxJoinRequests; a further applicant is refused at once, no record made.
TEST_F(TeamRequests, RecordsOfUnitsOutOfViewGoWithTheLookOrTheRequest) {
  TeamWorldHooks hooks = GetTeamWorldHooks();
  // Only 63 counts as in view; this decides which records survive the next look.
  hooks.findCharacter = [](uint64_t id, bool*) { return id == 63; };
  SetTeamWorldHooks(hooks);
  Team(kSelf);
  // Made before the look, so the look does not own this unit's records and must not take them
  // away.
  GetOrCreateBaseInfoData(64)->SetName("known");
  // Four kinds of record per unit, in the order base info, figure, fight and combo battle, so one
  // comparison shows which of them are there.
  auto held = [](uint64_t id) {
    return std::vector<bool>{FindBaseInfoData(id) != nullptr, FindFigureInfoData(id) != nullptr,
                             FindFightData(id) != nullptr, FindComboBattleData(id) != nullptr};
  };
  const std::vector<bool> all(4, true), none(4, false);
  Receive(9272, QueryTeam(61, {{61, true}, {62, false}, {63, true}, {64, true}, {kMate, true}}, 5));
  for (uint64_t id : {61, 62, 63}) EXPECT_EQ(held(id), all) << id;
  // Records are released at the start of a further look, not when the panel closes, so a second
  // team is needed to see 61 and 62 go. The player is listed in it to check that the third look
  // does not remove his own base info.
  Receive(9272, QueryTeam(71, {{71, true}, {kSelf, true}}, 2));
  EXPECT_EQ(held(61), none);
  EXPECT_EQ(held(62), none);
  EXPECT_EQ(held(63), all) << "in view";
  EXPECT_EQ(held(64), all) << "there before";
  EXPECT_NE(FindBaseInfoData(kMate), nullptr) << "in the own team";
  Receive(9272, QueryTeam(72, {{72, true}}, 1));
  EXPECT_EQ(held(71), none);
  EXPECT_NE(FindBaseInfoData(kSelf), nullptr) << "the player";

  // Applications: an answered request takes its records along, the rest go with the queue.
  Receive(9291, QueueRequest(2, 0, "", 80, "eighty"));
  Receive(9291, QueueRequest(2, 0, "", 81, "eighty-one"));
  // An application makes three kinds of record; the combo battle data, which a look does create,
  // is missing here.
  EXPECT_EQ(held(80), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(GetTeamSystem()->AcceptJoinRequest(0), 1);
  EXPECT_EQ(held(80), none);
  EXPECT_NE(FindBaseInfoData(81), nullptr);
  // Clears the queue without answering 81, so his records must go by this path too and not only
  // through an accept or refusal.
  GetTeamSystem()->ClearTeam(kTeam);
  EXPECT_EQ(held(81), none);

  // A full queue refuses the next applicant with 9293 and keeps nothing of him.
  Team(kSelf);
  // The loop includes last, so it sends one applicant more than the queue holds: first to last - 1
  // are queued and last is the one refused.
  const uint64_t first = 1000, last = first + TeamSystem::kMaxJoinRequests;
  for (uint64_t id = first; id <= last; ++id) Receive(9291, QueueRequest(2, 0, "", id, "a" + std::to_string(id)));
  EXPECT_EQ(GetTeamSystem()->GetJoinRequests().size(), TeamSystem::kMaxJoinRequests);
  // The 9293 sent for player 80 was dropped when the team was formed again, so this counts only
  // the refusal from the full queue.
  EXPECT_EQ(Count(9293), 1);
  EXPECT_EQ(held(last), none);
  EXPECT_NE(FindBaseInfoData(last - 1), nullptr);
  // One already queued applies again: still his one entry.
  Receive(9291, QueueRequest(2, 0, "", first, "again"));
  EXPECT_EQ(Count(9293), 1);
  // The search for an existing entry has to come before the check for a full queue; the other way
  // round this player would be refused with a second 9293.
  EXPECT_EQ(FindBaseInfoData(first)->GetName(), "again");
}

TEST_F(TeamRequests, ChatCommandsTakeANameOrShowTheirUsage) {
  // The target hook yields only an id, so the command has to look up the name in the base info,
  // where this puts it.
  GetOrCreateBaseInfoData(kThird)->SetName("aimed");
  // A command alone takes the current target's name; without a target it does nothing and shows no
  // usage. Too many words show the usage even though a target is set, so the target is no
  // substitute for a wrong line. The 2000-byte word is cut to 31, as the name field needs.
  struct Case {
    const char* what;
    std::string line;
    uint64_t target;
    int id;  // 0: nothing sent
    std::string name;
    std::string notice;
  } cases[] = {
      {"a name", "RequestTeamInvite bob", 0, 9083, "bob", ""},
      {"alone with a target", "RequestTeamUp", kThird, 9083, "aimed", ""},
      {"alone without a target", "RequestTeamUp", 0, 0, "", ""},
      {"join with a name", "RequestTeamJoin bob", 0, 9273, "bob", ""},
      {"three tokens", "RequestTeamJoin bob extra", kThird, 0, "", "RequestTeamJoin <队员名称>"},
      {"a long token keeps 31 bytes", "RequestTeamInvite " + std::string(2000, 'q'), 0, 9083,
       std::string(31, 'q'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    g_notices.clear();
    g_target = c.target;
    // Execute returns 1 in all these cases, also where nothing was sent, so the return value says
    // nothing about the request.
    EXPECT_EQ(GameCmd::Instance().Execute(c.line.c_str()), 1);
    const auto sent = net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, c.id);
      ExpectRecord(sent[0].body, Cat(teamrec::Record({Id(kSelf)}), NameField(c.name)));
    }
    if (c.notice.empty()) {
      EXPECT_TRUE(g_notices.empty());
    } else {
      ASSERT_EQ(g_notices.size(), 1u);
      EXPECT_EQ(g_notices[0].first, c.notice);
      EXPECT_EQ(g_notices[0].second, 5);
    }
  }
  // The follow command toggles.
  Team(kSelf);
  GameCmd::Instance().Execute("RequesTeamFollow");
  // No server answers the first command, so the flag is set by hand; the second command then sees
  // following as on and sends the leader's stop (9352) instead of another start (9332).
  GetTeamSystem()->SetTeamFollow(true);
  GameCmd::Instance().Execute("RequesTeamFollow");
  EXPECT_EQ(net.SentIds(), (std::vector<int>{9332, 9352}));
}

// The leader is fixed as the mate, so the player must be a plain member for this to start his own
// following. State 1 starts it and 0 stops it.
Bytes FollowSync(int32_t state, uint64_t team = kTeam) {
  return teamrec::Record({Id(kMate), Id(team), I32(100), I32(state), I32(0), I32(0)});
}
Bytes LeaderPos(int32_t x, int32_t y, uint64_t leader = kMate, uint64_t team = kTeam) {
  return teamrec::Record({Id(leader), Id(team), I32(x), I32(y)});
}

TEST_F(TeamRequests, AFollowingMemberWalksAfterTheLeaderEveryHalfSecond) {
  Team(kMate);
  GeBaseInfoData* leader = GetOrCreateBaseInfoData(kMate);
  // Both are put on the same map and instance (1, 5), since the base-info position is only used as
  // a goal when the two agree.
  leader->SetMapInfo(1, 5, 0);
  leader->SetPosition(300.0f, 400.0f);
  GetOrCreateBaseInfoData(kSelf)->SetMapInfo(1, 5, 0);
  Receive(9441, FollowSync(1));
  ASSERT_TRUE(GetTeamSystem()->GetMemberFollow());
  EXPECT_TRUE(GetTeamSystem()->GetTeamFollow());
  EXPECT_TRUE(teampanels::Seen().teamListOwnFollow);
  // 0.3 s twice: one step, towards the base-info position on the same instance.
  GetTeamSystem()->Update(0.3f);
  EXPECT_TRUE(g_moves.empty());
  GetTeamSystem()->Update(0.3f);
  ASSERT_EQ(g_moves.size(), 1u);
  EXPECT_EQ(g_moves[0].x, 300.0f);
  EXPECT_EQ(g_moves[0].y, 400.0f);
  GetTeamSystem()->Update(0.3f);
  EXPECT_EQ(g_moves.size(), 1u);
  // A broadcast position goes first; one from another team or leader is ignored.
  Receive(9411, LeaderPos(900, 50, kThird));
  // Right leader, wrong team; the line before has the right team and the wrong leader. Both ids
  // have to match for a position to be kept, and a pending x of 0 stands for none.
  Receive(9411, LeaderPos(900, 50, kMate, kTeam + 1));
  EXPECT_EQ(GetTeamSystem()->GetPendingLeaderX(), 0);
  Receive(9411, LeaderPos(700, 80));
  GetTeamSystem()->Update(0.3f);
  ASSERT_EQ(g_moves.size(), 2u);
  EXPECT_EQ(g_moves[1].x, 700.0f);
  // A broadcast position serves one step and is then cleared, so the player does not keep walking
  // to an old spot.
  EXPECT_EQ(GetTeamSystem()->GetPendingLeaderX(), 0);
  // In view: the character's position, the pending one dropped unused.
  Receive(9411, LeaderPos(1, 1));
  // The sources rank as follows: the character itself when in view, then the broadcast position,
  // then the base info on the same instance. A pending position is cleared even when the first
  // source wins, so it cannot come up later when the leader is out of sight.
  g_inView[kMate] = {10.0f, 20.0f};
  GetTeamSystem()->Update(0.5f);
  ASSERT_EQ(g_moves.size(), 3u);
  EXPECT_EQ(g_moves[2].x, 10.0f);
  EXPECT_EQ(GetTeamSystem()->GetPendingLeaderX(), 0);
  // Out of view on another instance: no move.
  g_inView.clear();
  leader->SetMapInfo(1, 6, 0);
  GetTeamSystem()->Update(0.5f);
  EXPECT_EQ(g_moves.size(), 3u);
  // Stopped: no more steps.
  Receive(9441, FollowSync(0));
  // Puts the leader back on the player's instance, so that the stop is the only thing left that
  // keeps the full second from giving a step.
  leader->SetMapInfo(1, 5, 0);
  GetTeamSystem()->Update(1.0f);
  EXPECT_EQ(g_moves.size(), 3u);
  EXPECT_FALSE(teampanels::Seen().teamListOwnFollow);
}

TEST_F(TeamRequests, TheLeaderIgnoresPositionsAndNeverSteps) {
  Team(kSelf);
  Receive(9441, teamrec::Record({Id(kSelf), Id(kTeam), I32(100), I32(1), I32(0), I32(0)}));
  EXPECT_TRUE(GetTeamSystem()->GetTeamFollow());
  // For the leader the team flag goes on but his own member flag stays off; that flag is what lets
  // Update take steps. The panel likewise gets its follow switch, not the mark for following
  // oneself.
  EXPECT_FALSE(GetTeamSystem()->GetMemberFollow());
  EXPECT_TRUE(teampanels::Seen().teamListFollowOn);
  Receive(9411, teamrec::Record({Id(kSelf), Id(kTeam), I32(5), I32(5)}));
  EXPECT_EQ(GetTeamSystem()->GetPendingLeaderX(), 0);
  // Two seconds would be enough for a step if the leader were treated as a member.
  GetTeamSystem()->Update(2.0f);
  EXPECT_TRUE(g_moves.empty());
}

TEST_F(TeamRequests, FollowNoticesChangeTheFlagsAndTexts) {
  // The third player is needed in the team because the notices about another member take the name
  // from the member list.
  Team(kMate, true);
  // The rows run as one sequence with no reset between them, so their order is part of the test.
  // The first sets the team flag, which silences 9421 for the player; the leader's stop clears it,
  // and then the same 9421 shows "follow me". The question count stays at 1 because the first
  // row's question remains open.
  struct Case {
    const char* what;
    int id;
    Bytes body;
    std::vector<std::string> texts;
    bool teamFollow, memberFollow;
    size_t questions;
  } cases[] = {
      {"the leader asks", 9371, teamrec::Record({Id(kMate), Id(kTeam)}), {}, true, false, 1},
      {"the player starts following (flag already set: no text)", 9421, teamrec::Record({Id(kSelf), Id(kTeam)}), {}, true,
       false, 1},
      {"another member starts: nothing", 9421, teamrec::Record({Id(kThird), Id(kTeam)}), {}, true, false, 1},
      {"another member stops", 9431, teamrec::Record({Id(kThird), Id(kTeam)}), {"stop third"}, true, false, 1},
      {"an unknown member stops: nothing", 9431, teamrec::Record({Id(99), Id(kTeam)}), {}, true, false, 1},
      {"the player stops", 9431, teamrec::Record({Id(kSelf), Id(kTeam)}), {"self stop"}, true, false, 1},
      {"the leader stops", 9361, teamrec::Record({Id(kMate), Id(kTeam)}), {"leader stop"}, false, false, 1},
      {"9421 for the player with the flag clear", 9421, teamrec::Record({Id(kSelf), Id(kTeam)}), {"follow me"}, true,
       false, 1},
      {"9341 ok", 9341, teamrec::Record({I32(0)}), {"follow sent"}, true, false, 1},
      {"9381 refused", 9381, teamrec::Record({I32(kErrorCode)}), {"error [var1]"}, true, false, 1},
      {"9342 from the own team", 9342, teamrec::Record({I32(0), Id(kThird), Id(kTeam)}), {"follows third"}, true, false, 1},
      {"9342 from another team: nothing", 9342, teamrec::Record({I32(0), Id(kThird), Id(kTeam + 1)}), {}, true, false, 1},
      {"9342 for a stranger: nothing", 9342, teamrec::Record({I32(0), Id(99), Id(kTeam)}), {}, true, false, 1},
      {"an empty body: nothing read past it", 9431, Bytes(), {}, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    Receive(c.id, c.body);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(GetTeamSystem()->GetTeamFollow(), c.teamFollow);
    // None of these notices makes the player walk: the member flag stays false throughout, and the
    // walking test sets it with the 9441 sync.
    EXPECT_EQ(GetTeamSystem()->GetMemberFollow(), c.memberFollow);
    EXPECT_EQ(teampanels::Seen().teamMessages.size(), c.questions);
  }
  // Kind 3 sets this question apart from the proposal (1) and the invitation (2). The text is the
  // built-in one, as kTexts has no row for it, and the notice is kept whole as the record.
  const auto& question = teampanels::Seen().teamMessages.at(0);
  EXPECT_EQ(question.kind, 3);
  EXPECT_EQ(question.text, "队长启动队伍跟随,是否跟随?");
  EXPECT_EQ(question.fromId, kMate);
  EXPECT_EQ(question.record, teamrec::Record({Id(kMate), Id(kTeam)}));
}

}  // namespace team_request_tests
