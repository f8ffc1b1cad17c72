// The team-finding platform: its states driven by the player's choices and the server's notices
// (14661-14741 through the handler rows), the sign-up request bytes, the periodic penalty and
// usability checks and the agreement countdown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/TeamPanelRecorder.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TeamRecordBuilders.h"
#include "tests/support/TestMainPlayerId.h"

namespace team_platform_tests {

using Bytes = std::vector<uint8_t>;
using teamrec::TeamMemberInfoBuilder;

// The builders below number their entries kSelf + i, so their ids run from 10 to 14 and stay clear
// of kMate and kThird. kTeam needs more than 32 bits.
constexpr uint64_t kSelf = 10, kMate = 20, kThird = 30, kTeam = 0x100000001ull;
constexpr int32_t kExpA = 7, kExpB = 9;
constexpr int32_t kPenaltyBuff = 501, kPenaltyBuff2 = 502;
// Result codes that have a row in the error table of SetUp, so a refusal carrying one yields a
// known text: "failed" for -31, "other" for -32.
constexpr int32_t kFailCode = -31, kOtherCode = -32;
// S0 is waiting after an answered sign-up, S1 confirming a match, S2 agreed, S3 under a penalty
// and S4 idle, the state of a fresh platform.
enum : int32_t { S0 = 0, S1 = 1, S2 = 2, S3 = 3, S4 = 4 };

// The four-byte body shared by the notices that carry just a result. With 0 it also serves as the
// expected body of the cancel request.
Bytes Ret(int32_t ret) {
  Bytes b(4, 0);
  teamrec::PutI32(b, 0, ret);
  return b;
}
// 14681 with the members' ids and levels.
Bytes MatchResult(int32_t experience, uint32_t members) {
  // Sixteen bytes of header and five entries of 48 bytes make 256. The member count goes in as
  // given, so a test can announce 200 members while the body still holds five.
  Bytes b(256, 0);
  teamrec::PutI32(b, 0, experience);
  teamrec::PutU64(b, 4, kSelf);
  teamrec::PutI32(b, 12, int32_t(members));
  // All five entries are filled whatever the count says. Entry 2, for example, has id 12 at offset
  // 112 and the name "p2" at offset 120.
  for (uint32_t i = 0; i < 5; ++i) {
    teamrec::PutU64(b, 16 + 48 * i, kSelf + i);
    teamrec::PutText(b, 24 + 48 * i, "p" + std::to_string(i), 32);
  }
  return b;
}
// 14691 with the agreement marks.
Bytes AgreeNotify(int32_t members, std::vector<uint8_t> marks) {
  // Twelve bytes of header and five entries of 9 bytes: an eight-byte id followed by its one-byte
  // mark. The mark of entry 2 is therefore at offset 38.
  Bytes b(57, 0);
  teamrec::PutU64(b, 0, kSelf);
  // The count is independent of the marks passed in, which lets a test send 40 with five marks.
  teamrec::PutI32(b, 8, members);
  for (size_t i = 0; i < marks.size() && i < 5; ++i) {
    teamrec::PutU64(b, 12 + 9 * i, kSelf + i);
    b[12 + 9 * i + 8] = marks[i];
  }
  return b;
}
// 14701 with (ret, id) failures.
Bytes FailNotify(int32_t count, std::vector<std::pair<int32_t, uint64_t>> fails) {
  // Four bytes of count and five entries of 12 bytes: the result, then the id. Entry 1 has its
  // result at offset 16 and its id at 20.
  Bytes b(64, 0);
  teamrec::PutI32(b, 0, count);
  // Entries past the fifth are dropped to stay inside the body; the count above may still be 99 or
  // negative.
  for (size_t i = 0; i < fails.size() && i < 5; ++i) {
    teamrec::PutI32(b, 4 + 12 * i, fails[i].first);
    teamrec::PutU64(b, 8 + 12 * i, fails[i].second);
  }
  return b;
}

// Runs the real team system and its platform against a recorded network, script module and set of
// panels. Notices go in through Receive or state is prepared with Into, and the results are read
// back from GetState, SentIds, Texts and Views.
class TeamPlatform : public ::testing::Test {
public:
  // Also called by hand for each case of the state table, so it has to work when run again on a
  // fixture that is already set up.
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    auto errors = tabletest::StoredTables::Writer<AxGameErrorTable>();
    // Files each row under GAME_ERROR_TEAM. The key is at offset 8 and the text that the tests
    // expect to see is at offset 20.
    auto add = [&](int32_t code, const char* key, const char* text) {
      const size_t r = errors.AddRecord();
      errors.PutI32(r, 0, code);
      errors.PutI32(r, 4, GAME_ERROR_TEAM);
      errors.PutText(r, 8, key);
      errors.PutI32(r, 12, 1);
      errors.PutI32(r, 16, 0);
      errors.PutText(r, 20, text);
    };
    add(-100, "ZQWARN_TP_ON_CONFIRMING", "confirming");
    add(-101, "ZQERR_TP_PUNISH_BUFF", "punished");
    // The placeholders take two member names, the higher level first: levels 36 for m20 and 30 for
    // the player give "m20 > me".
    add(-102, "ZQWARN_TP_LEVEL_NOMATCH", "[var1] > [var2]");
    add(kFailCode, "TP_FAIL", "failed");
    add(kOtherCode, "TP_OTHER", "other");
    tables.Load<AxGameErrorTable>(errors);
    auto ue = tabletest::StoredTables::Writer<AxTeamPlatformTable>();
    // Experience 7 becomes "group7" and "name7", the two texts of the confirmation. An id without
    // a row, such as 999, shows empty texts.
    for (int32_t id : {kExpA, kExpB}) {
      const size_t r = ue.AddRecord();
      ue.PutI32(r, 0, id);
      ue.PutText(r, 8, "group" + std::to_string(id));
      ue.PutText(r, 12, "name" + std::to_string(id));
    }
    tables.Load<AxTeamPlatformTable>(ue);
    LoadConfig(true);
    buffs.Add(kPenaltyBuff);
    buffs.Add(kPenaltyBuff2);
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
    BindTeamHandlers(net.Net());
    InstallGameInterface();
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTeamSystem()->ClearSession();
    *Platform() = AxTeamPlatform();
    // The recorded panels answer as absent without a main layer, and the platform then does not
    // leave the idle state on a sign-up answer.
    ZQUIManager::SetMainLayerCurrent(true);
    ResetGamePanels();
    // Has to come after InstallGameInterface: it copies the hooks in place at that moment,
    // replaces some and passes the head panel calls on to the copied ones.
    teampanels::Install();
    // SelectExperience asks this script function first and does nothing unless it agrees, so the
    // default answer here is yes.
    scripts.Recorder().Define("CheckUseableInGTS", "true");
    // Drops what the setup itself sent or showed, because the tests compare whole lists of packets
    // and texts.
    Forget();
  }
  // The team system, hooks, interface and player id are global, so each is put back here;
  // otherwise the next test would inherit this one's session and recorder.
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    *Platform() = AxTeamPlatform();
    ResetGamePanels();
    teampanels::Reset();
    ZQUIManager::SetMainLayerCurrent(false);
    SetGameInterface(nullptr);
    SetTeamWorldHooks(TeamWorldHooks());
    SetTestMainPlayerId(0);
  }

  // Without a record the table is still loaded but empty, which is how the missing configuration
  // is tested. The two buff ids are at offsets 4 and 8.
  void LoadConfig(bool withRecord) {
    auto cfg = tabletest::StoredTables::Writer<AxTeamPlatformConfigTable>();
    if (withRecord) {
      const size_t r = cfg.AddRecord();
      cfg.PutI32(r, 4, kPenaltyBuff);
      cfg.PutI32(r, 8, kPenaltyBuff2);
    }
    tables.Load<AxTeamPlatformConfigTable>(cfg);
  }
  // The platform belongs to the team system. SetUp and TearDown assign a fresh object over it, so
  // its address stays the same.
  static AxTeamPlatform* Platform() { return GetTeamSystem()->GetPlatform(); }
  static teampanels::Record& Views() { return teampanels::Seen(); }
  // Wraps the notice as a merged server packet, so it takes the way through the registered handler
  // rows instead of calling the platform directly.
  void Receive(int id, const Bytes& body) { net.Receive(serverpkt::Merged({{id, body}})); }
  // The player's team: members with their levels, the first is the player.
  void Team(uint64_t leader, const std::vector<std::pair<uint64_t, uint8_t>>& members) {
    std::vector<TeamMemberInfoBuilder> list;
    for (const auto& [id, level] : members)
      list.push_back(TeamMemberInfoBuilder(id, id == kSelf ? "me" : "m" + std::to_string(id), kTeam).Online(true).Level(level));
    // The leader is given apart from the list, so the same members can make the player either the
    // leader or an ordinary member.
    Receive(9221, teamrec::TeamInfo(kTeam, leader, list));
    // The team notice carries the ids; the levels come with the members' details.
    for (const auto& [id, level] : members) GetOrCreateBaseInfoData(id)->SetLevel(level);
    Forget();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    // Counts just the calls whose second argument is 1; other uses of the same script function do
    // not appear in the expected texts.
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  std::vector<int> SentIds() {
    std::vector<int> out;
    // Message 2088 is left out, so the expected lists name the platform's own requests alone.
    for (const auto& m : net.Sent())
      if (m.id != 2088) out.push_back(m.id);
    return out;
  }
  // Clears recorded calls and packets but not Views(). Script answers set with Define survive it:
  // the selection test forgets after each step and its next request still goes out.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
  }
  // Brings the platform into a state the way the server would.
  void Into(int32_t state) {
    // Each state is reached through the one before it, because a match is ignored while idle and
    // an agreement answer is ignored outside confirming. S4 needs no step and expects a platform
    // that is still idle.
    switch (state) {
      case S0: Receive(14661, Ret(0)); break;
      case S1: Into(S0), Receive(14681, MatchResult(kExpA, 3)); break;
      case S2: Into(S1), Receive(14721, Ret(0)); break;
      // The penalty is noticed at a periodic check due after 3 s, so a single update of 3.5 s is
      // enough. 77 identifies this buff instance, not its kind.
      case S3: Self()->AddBuff(bufftest::MakeBuff(kPenaltyBuff, 77)), Platform()->Update(3.5f); break;
      default: break;
    }
    // Confirms the starting state before the recordings are dropped, so a later mismatch can be
    // put down to the step under test.
    ASSERT_EQ(Platform()->GetState(), state);
    Forget();
  }
  static GeBaseInfoData* Self() { return GetOrCreateBaseInfoData(kSelf); }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent"}};
  tabletest::StoredTables tables;
  bufftest::BuffTableScope buffs;
  RecordingNetSystem net;
};

TEST_F(TeamPlatform, StatesFollowCallsAndNotices) {
  // One transition: start in from, run act, then compare state, packets, texts and view. An empty
  // sent or texts list means that nothing may have been sent or shown.
  struct Case {
    const char* what;
    int32_t from;
    std::function<void(TeamPlatform&)> act;
    int32_t to;
    std::vector<int> sent;
    std::vector<std::string> texts;
    int32_t view;  // the page's view afterwards, -2: not checked
  } cases[] = {
      {"sign-up answered", S4, [](TeamPlatform& t) { t.Receive(14661, Ret(0)); }, S0, {}, {}, kTeamPlatformWaiting},
      {"sign-up refused: reset and the code", S4, [](TeamPlatform& t) { t.Receive(14661, Ret(kFailCode)); }, S4, {},
       {"failed"}, kTeamPlatformSignUp},
      {"cancel answered", S0, [](TeamPlatform& t) { t.Receive(14671, Ret(0)); }, S4, {}, {}, kTeamPlatformSignUp},
      {"cancel refused", S0, [](TeamPlatform& t) { t.Receive(14671, Ret(kFailCode)); }, S0, {}, {"failed"}, -2},
      {"match while idle is ignored", S4, [](TeamPlatform& t) { t.Receive(14681, MatchResult(kExpA, 2)); }, S4, {}, {}, -2},
      {"match while waiting", S0, [](TeamPlatform& t) { t.Receive(14681, MatchResult(kExpA, 2)); }, S1, {}, {}, -2},
      {"agreed", S1, [](TeamPlatform& t) { t.Receive(14721, Ret(0)); }, S2, {}, {}, -2},
      {"agree refused", S1, [](TeamPlatform& t) { t.Receive(14721, Ret(kFailCode)); }, S0, {}, {"failed"},
       kTeamPlatformWaiting},
      {"agree answer outside confirming", S0, [](TeamPlatform& t) { t.Receive(14721, Ret(0)); }, S0, {}, {}, -2},
      {"reject answered", S1, [](TeamPlatform& t) { t.Receive(14731, Ret(0)); }, S1, {}, {}, -2},
      {"reject refused", S2, [](TeamPlatform& t) { t.Receive(14731, Ret(kFailCode)); }, S0, {}, {"failed"}, -2},
      {"team formed", S2, [](TeamPlatform& t) { t.Receive(14711, Ret(0)); }, S4, {}, {}, kTeamPlatformSignUp},
      {"server took him off", S1, [](TeamPlatform& t) { t.Receive(14741, Ret(0)); }, S4, {}, {}, kTeamPlatformSignUp},
      {"server took him off with a reason", S0, [](TeamPlatform& t) { t.Receive(14741, Ret(kOtherCode)); }, S4, {},
       {"other"}, -2},
      {"failure of the player only: no text", S1,
       [](TeamPlatform& t) { t.Receive(14701, FailNotify(1, {{kFailCode, kSelf}})); }, S0, {}, {}, kTeamPlatformWaiting},
      {"failures of others: their texts, ret 0 skipped", S2,
       [](TeamPlatform& t) {
         // Gives two texts for three entries, in list order. The player's own failure in the case
         // above shows none, though both cases return him to waiting.
         t.Receive(14701, FailNotify(3, {{kFailCode, kMate}, {0, kThird}, {kOtherCode, kThird}}));
       },
       S0, {}, {"failed", "other"}, kTeamPlatformWaiting},
      {"failure count past five is clamped", S1,
       [](TeamPlatform& t) { t.Receive(14701, FailNotify(99, {{kFailCode, kMate}})); }, S0, {}, {"failed"}, -2},
      {"negative failure count", S1, [](TeamPlatform& t) { t.Receive(14701, FailNotify(-4, {{kFailCode, kMate}})); },
       S0, {}, {}, -2},
      {"sign-up refused while confirming", S1, [](TeamPlatform&) { Platform()->RequestEnter(kExpA, 0); }, S1, {},
       {"confirming"}, -2},
      {"sign-up refused after agreeing", S2, [](TeamPlatform&) { Platform()->RequestEnter(kExpA, 0); }, S2, {},
       {"confirming"}, -2},
      {"sign-up refused under a penalty", S3, [](TeamPlatform&) { Platform()->RequestEnter(kExpA, 0); }, S3, {},
       {"punished"}, -2},
      {"sign-up while waiting", S0, [](TeamPlatform&) { Platform()->RequestEnter(kExpA, 0); }, S0, {14663}, {}, -2},
      {"agree and reject requests", S1,
       [](TeamPlatform&) {
         // Asking does not move the state; it stays at S1 until the server answers with 14721 or
         // 14731. The two packets are expected in the order of the calls.
         Platform()->RequestAgree();
         Platform()->RequestReject();
       },
       S1, {14683, 14693}, {}, -2},
      {"penalty only from idle", S0, [](TeamPlatform&) { Platform()->EnterPenalty(); }, S0, {}, {}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a fresh platform, session and recorder. The framework's own SetUp and
    // TearDown still run around the whole loop.
    SetUp();
    Into(c.from);
    // Set to -1 after Into, so a matching view must come from the step itself and not from
    // reaching the start state.
    Views().platformView = -1;
    c.act(*this);
    EXPECT_EQ(Platform()->GetState(), c.to);
    EXPECT_EQ(SentIds(), c.sent);
    EXPECT_EQ(Texts(), c.texts);
    if (c.view != -2) { EXPECT_EQ(Views().platformView, c.view); }
    TearDown();
  }
}

TEST_F(TeamPlatform, ConfirmationAndAgreementViews) {
  Into(S0);
  Receive(14681, MatchResult(kExpB, 3));
  EXPECT_TRUE(Views().platformConfirmShown);
  EXPECT_EQ(Views().platformConfirmFirst, "group9");
  EXPECT_EQ(Views().platformConfirmSecond, "name9");
  // The countdown begins at 30 as soon as the match arrives, before any update.
  EXPECT_EQ(Views().platformCountdown, 30);
  // An agreement notice before the player agreed is kept, then shown with his agreement.
  Receive(14691, AgreeNotify(3, {1, 0, 1}));
  EXPECT_FALSE(Views().agreementShown);
  // The agreement answer brings up the indicator with the marks kept from the earlier notice, with
  // no second notice needed.
  Receive(14721, Ret(0));
  EXPECT_TRUE(Views().agreementShown);
  EXPECT_EQ(Views().agreementMarks, (std::vector<bool>{true, false, true}));
  // While agreed, a notice sets the marks it lists (count clamped to five).
  Receive(14691, AgreeNotify(40, {0, 1, 1, 1, 1}));
  EXPECT_EQ(Views().agreementMarks, (std::vector<bool>{false, true, true, true, true}));
  Receive(14711, Ret(0));
  EXPECT_FALSE(Views().agreementShown);
  EXPECT_FALSE(Views().platformConfirmShown);
  EXPECT_EQ(Platform()->GetFirstExperience(), 0);

  // An unknown experience shows empty texts; a new match drops the older agreement status.
  Into(S0);
  // This match and its agreement notice leave two set marks behind. The failure notice with a
  // count of 0 then returns the player to waiting without a text, ready for another match.
  Receive(14681, MatchResult(kExpA, 2));
  Receive(14691, AgreeNotify(2, {1, 1}));
  Receive(14701, FailNotify(0, {}));
  Receive(14681, MatchResult(999, 200));
  EXPECT_EQ(Views().platformConfirmFirst, "");
  EXPECT_EQ(Views().platformConfirmSecond, "");
  // Five cleared marks show both effects: the count of 200 was cut to five, and the two marks kept
  // from the previous match are gone.
  Receive(14721, Ret(0));
  EXPECT_EQ(Views().agreementMarks, std::vector<bool>(5, false));
}

TEST_F(TeamPlatform, SelectingExperiencesKeepsTheLastTwo) {
  // The steps build on each other, as the platform is not reset between them. A new experience
  // moves the older one to second place; choosing one already held leaves it as the sole choice,
  // so (9, 7) becomes (7, 0) on selecting 7.
  struct Step {
    int64_t select;
    int64_t first, second;
    std::vector<int32_t> sent;  // ue_count, selected_ue[0], selected_ue[1]
  } steps[] = {
      {kExpA, kExpA, 0, {1, kExpA, 0}},
      {kExpB, kExpB, kExpA, {2, kExpB, kExpA}},
      {kExpA, kExpA, 0, {1, kExpA, 0}},
      {kExpA, kExpA, 0, {1, kExpA, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.select);
    Platform()->SelectExperience(s.select);
    EXPECT_EQ(Platform()->GetFirstExperience(), s.first);
    EXPECT_EQ(Platform()->GetSecondExperience(), s.second);
    const auto sent = net.Sent();
    // Each selection sends its sign-up at once, in exactly one packet. The fatal check also guards
    // the access to sent[0] below.
    ASSERT_EQ(sent.size(), 1u);
    const NetMsgBody body(sent[0].body.data(), int(sent[0].body.size()));
    EXPECT_EQ(sent[0].id, 14663);
    EXPECT_GE(body.Size(), 20u);
    EXPECT_EQ((std::vector<int32_t>{body.I32(0), body.I32(4), body.I32(8)}), s.sent);
    EXPECT_EQ(body.I32(16), 0);
    Forget();
  }
  // The script refusing the platform: nothing happens.
  scripts.Recorder().Define("CheckUseableInGTS", "false");
  Platform()->SelectExperience(kExpB);
  EXPECT_EQ(Platform()->GetFirstExperience(), kExpA);
  EXPECT_TRUE(net.Sent().empty());
  const auto calls = scripts.Recorder().Calls("CheckUseableInGTS");
  // The last step ended with Forget, so the single call seen here belongs to the refused
  // selection.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(0).text, "TEAMPLATFORM");
  // Missing or failing: false.
  scripts.Recorder().Raise("CheckUseableInGTS", "'boom'");
  // An error raised in the script counts as a refusal and does not reach the caller.
  EXPECT_FALSE(CheckUseableInGTS("TEAMPLATFORM"));
}

TEST_F(TeamPlatform, SignUpRequestBytes) {
  // The expected body is five 32-bit values: the number of experiences, the two ids packed to the
  // front, the leader wish and a 0. The wish is 1 for a willing player alone, 2 for the leader of
  // a team, and 0 for a member even when willing. With the first id 0 and the second 9, the body
  // starts 1, 9, 0.
  struct Case {
    const char* what;
    int64_t first, second;
    uint64_t leader;  // 0: no team
    bool wantLead;
    int id;
    Bytes bytes;
  } cases[] = {
      {"both 0: cancel", 0, 0, 0, false, 14673, Ret(0)},
      {"alone and willing", kExpA, kExpB, 0, true, 14663, teamrec::Record({teamrec::I32(2), teamrec::I32(kExpA),
                                                                              teamrec::I32(kExpB), teamrec::I32(1),
                                                                              teamrec::I32(0)})},
      {"alone, not willing; only the second", 0, kExpB, 0, false, 14663,
       teamrec::Record({teamrec::I32(1), teamrec::I32(kExpB), teamrec::I32(0), teamrec::I32(0), teamrec::I32(0)})},
      {"leading a team; low 32 bits", 0x500000007ll, 0, kSelf, true, 14663,
       teamrec::Record({teamrec::I32(1), teamrec::I32(7), teamrec::I32(0), teamrec::I32(2), teamrec::I32(0)})},
      {"member of a team, willing", kExpA, 0, kMate, true, 14663,
       teamrec::Record({teamrec::I32(1), teamrec::I32(kExpA), teamrec::I32(0), teamrec::I32(0), teamrec::I32(0)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the team of the previous case, which would otherwise change the leader value in this
    // one.
    GetTeamSystem()->ClearSession();
    if (c.leader) Team(c.leader, {{kSelf, 30}, {kMate, 30}});
    Platform()->SetWantLeader(c.wantLead);
    Platform()->RequestEnter(c.first, c.second);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.id);
    const Bytes& body = sent[0].body;
    // Only the leading bytes are compared, so a longer body passes as well; this check keeps the
    // range below inside the packet.
    ASSERT_GE(body.size(), c.bytes.size());
    EXPECT_EQ(Bytes(body.begin(), body.begin() + std::ptrdiff_t(c.bytes.size())), c.bytes);
    Forget();
  }
}

TEST_F(TeamPlatform, UsabilityByTeamAndLevels) {
  // A gap of more than five levels between members refuses the platform: 36 against 30 is six and
  // fails, 35 against 30 is five and passes.
  struct Case {
    const char* what;
    uint64_t leader;
    std::vector<std::pair<uint64_t, uint8_t>> members;
    bool usable;
    std::string reason;
  } cases[] = {
      {"no team", 0, {}, true, ""},
      {"levels 30, 36, 33", kSelf, {{kSelf, 30}, {kMate, 36}, {kThird, 33}}, false, "m20 > me"},
      {"levels 30 and 35", kSelf, {{kSelf, 30}, {kMate, 35}}, true, ""},
      {"a member, not the leader", kMate, {{kSelf, 30}, {kMate, 30}}, false,
       "您已经在队伍中了且您不是队长，将不能使用组队平台！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetTeamSystem()->ClearSession();
    if (c.leader) Team(c.leader, c.members);
    Views().platformPageShown = true;
    // Starts from the opposite answer and a stale reason, so the case fails if the check does not
    // run or leaves the old reason standing.
    Views().platformUsable = !c.usable;
    Views().platformReason = "stale";
    Platform()->Update(3.1f);
    EXPECT_EQ(Views().platformUsable, c.usable);
    EXPECT_EQ(Views().platformReason, c.reason);
  }
  // Nothing while the page is hidden or outside the idle state.
  Views().platformPageShown = false;
  Views().platformReason = "kept";
  Platform()->Update(3.1f);
  EXPECT_EQ(Views().platformReason, "kept");
}

TEST_F(TeamPlatform, LevelFallbackNamesBoth) {
  // An empty error table removes the "[var1] > [var2]" row, so the reason has to come from the
  // built-in text.
  tables.Load<AxGameErrorTable>(tabletest::StoredTables::Writer<AxGameErrorTable>());
  // Here the player has the higher level, so his name comes first in the text.
  Team(kSelf, {{kSelf, 40}, {kMate, 30}});
  Views().platformPageShown = true;
  // Runs the check directly, without waiting for the 3 s of the periodic one.
  Platform()->CheckUsable();
  EXPECT_FALSE(Views().platformUsable);
  EXPECT_EQ(Views().platformReason, "me与m20的等级超过5级，不能使用组队平台！");
}

TEST_F(TeamPlatform, PenaltyAtThePeriodicCheck) {
  // Uses the second configured buff; Into(S3) covers the first. Either one is enough for a
  // penalty.
  Self()->AddBuff(bufftest::MakeBuff(kPenaltyBuff2, 78));
  Platform()->Update(2.0f);
  EXPECT_EQ(Platform()->GetState(), S4);  // no check before 3 s
  // The updates add up: 2.0 and 1.5 make 3.5 s, past the 3 s of the check.
  Platform()->Update(1.5f);
  EXPECT_EQ(Platform()->GetState(), S3);
  EXPECT_TRUE(Platform()->IsPenalised());
  EXPECT_EQ(Views().platformView, kTeamPlatformPenalty);
  // Takes the instance id given to MakeBuff above. The state follows at the next periodic check,
  // not at the removal.
  Self()->RemoveBuff(78);
  Platform()->Update(3.5f);
  EXPECT_EQ(Platform()->GetState(), S4);
  EXPECT_FALSE(Platform()->IsPenalised());
  EXPECT_EQ(Views().platformView, kTeamPlatformSignUp);

  // Without the configuration record the ids are -1 and no buff counts.
  LoadConfig(false);
  EXPECT_EQ(FindStoredTable<AxTeamPlatformConfigTable>()->GetFirstBuffId(), -1);
  EXPECT_EQ(FindStoredTable<AxTeamPlatformConfigTable>()->GetSecondBuffId(), -1);
  // The same kind of buff brings the penalty when the record is present, so staying idle here is
  // due to the missing ids.
  Self()->AddBuff(bufftest::MakeBuff(kPenaltyBuff, 79));
  Platform()->Update(3.5f);
  EXPECT_EQ(Platform()->GetState(), S4);
}

TEST_F(TeamPlatform, CountdownTicksOncePerWholeSecond) {
  Into(S1);
  // The whole seconds are passed at the third update (1.2 s) and the fifth (2.0 s), which takes
  // the countdown from 30 to 28.
  for (int i = 0; i < 5; ++i) Platform()->Update(0.4f);  // 2.0 s: two ticks
  EXPECT_EQ(Views().platformCountdown, 28);
  // Agreeing does not restart the countdown: it goes on from 28, now shown on the agreement
  // indicator, and reaches 27 at 3.1 s.
  Receive(14721, Ret(0));
  Platform()->Update(0.4f);  // 2.4 s: no tick
  Platform()->Update(0.7f);  // 3.1 s
  EXPECT_EQ(Views().agreementCountdown, 27);
  // 32 s more outlast the 27 that remain. The countdown stops at 0, and its elapsed time is
  // cleared for the next match.
  for (int i = 0; i < 80; ++i) Platform()->Update(0.4f);
  EXPECT_FALSE(Platform()->IsCountdownActive());
  EXPECT_EQ(Platform()->GetCountdownElapsed(), 0.0f);
  EXPECT_EQ(Views().agreementCountdown, 0);

  // In the idle state the next tick stops it.
  Into(S0);
  Receive(14681, MatchResult(kExpA, 2));
  // Forming the team returns the platform to idle but leaves the countdown running until its next
  // whole second.
  Receive(14711, Ret(0));
  EXPECT_TRUE(Platform()->IsCountdownActive());
  Platform()->Update(1.0f);
  EXPECT_FALSE(Platform()->IsCountdownActive());
}

TEST_F(TeamPlatform, LeavingTheWorldTakesThePlayerOff) {
  Into(S1);
  // Leaving the world while confirming goes straight to idle, with no notice from the server.
  GetTeamSystem()->OnLeaveWorld();
  EXPECT_EQ(Platform()->GetState(), S4);
  // Would be refused with "confirming" if the state were still S1. The one packet below also shows
  // that leaving sent no other request.
  Platform()->RequestEnter(kExpA, 0);
  EXPECT_EQ(SentIds(), std::vector<int>{14663});
}

TEST_F(TeamPlatform, WithoutPanelsTheStateWaits) {
  ZQUIManager::SetMainLayerCurrent(false);
  Receive(14661, Ret(0));
  EXPECT_EQ(Platform()->GetState(), S4);
  // Calls the platform without going through the handler: it keeps its state by itself when the
  // panels are absent.
  Platform()->OnEnterRsp();
  EXPECT_EQ(Platform()->GetState(), S4);
}

}  // namespace team_platform_tests
