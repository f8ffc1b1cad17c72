// The family messages through their handlers: every forwarding row hands its body to its family
// operation, the result answers show their success or failure texts, the family record reaches
// the player and the characters in view, and the invitation, challenge, gathering and tournament
// messages make their texts and events; bodies of any length are read within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/FamilyHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace familyhandlers {

using Bytes = std::vector<uint8_t>;
namespace fm = family_msg;
namespace fb = family_block;

// Ids differ between players and between families, so a handler that takes the wrong field or the
// wrong party fails a comparison instead of matching by chance.
constexpr uint64_t kSelf = 0x7001, kMate = 0x7002, kStranger = 0x7003;
constexpr uint64_t kOwnFamily = 0x5A11, kEnemyFamily = 0x5B22, kThirdFamily = 0x5C33;
// SetUp gives the first two maps a record, one flagged as having lines and one not. kUnknownMap
// gets none, so the gathering text has to show its number in place of a name.
constexpr int32_t kLinedMap = 1001, kSingleMap = 1002, kUnknownMap = 1999;
// A negative result means failure. This code has its own row in kTexts, so a refused request shows
// "family fail".
constexpr int32_t kFailCode = -1301;

// The main player, a mate and a stranger in view, with their records; or a world without a
// main player.
struct FamilyWorld : MainWorldState {
  // Without a main player the other two units and all three base records are still made. A test
  // can then read the records and see that a handler left them alone.
  explicit FamilyWorld(bool withMainPlayer = true) {
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    if (withMainPlayer) {
      m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
      m_mainPlayer->SetId(kSelf);
    }
    mate = Add(kMate);
    stranger = Add(kStranger);
    // Tests read these records through FindBaseInfoData without a null check, so they must exist
    // before the first message is received.
    for (uint64_t id : {kSelf, kMate, kStranger}) GetOrCreateBaseInfoData(id);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
  }
  // The unit gets its id before it goes into m_players, so it is added under the id that the
  // family messages name.
  Man* Add(uint64_t id) {
    auto* unit = static_cast<Man*>(m_objects->Create(kObjManOther));
    unit->SetId(id);
    m_players->Add(unit);
    return unit;
  }
  Man* mate = nullptr;
  Man* stranger = nullptr;
};

// One row of the game error table. LoadTexts writes it out column by column. A result answer finds
// its text by code, while the fixed texts go by key.
struct TextRow {
  int32_t code, category;
  const char* key;
  const char* text;
};
// Each row has a code and a short text of its own, so a wrong lookup shows up as a different
// string. The [varN] marks are filled by the handlers, and the tests choose texts that make each
// mark's position visible.
const TextRow kTexts[] = {
    {kFailCode, GAME_ERROR_FAMILY, "FAMILY_FAIL", "family fail"},
    {-1302, -1, "TOURNAMENT_FAIL", "tournament fail"},
    {-1310, GAME_ERROR_FAMILY, "FAMILY_WAITING_JOIN_RSP", "waiting"},
    {-1311, GAME_ERROR_FAMILY, "FAMILY_INVITE_SEND_OK", "invite sent"},
    {-1312, GAME_ERROR_FAMILY, "FAMILY_ENTER_OK", "entered"},
    {-1313, GAME_ERROR_FAMILY, "FAMILY_KICK_OK", "kicked"},
    {-1314, GAME_ERROR_FAMILY, "FAMILY_CHANGE_JOIN_LEVEL_SUCC", "join level"},
    {-1315, GAME_ERROR_FAMILY, "FAMILY_DENOTE_SUCCESS", "donated"},
    {-1316, GAME_ERROR_FAMILY, "FAMILY_CONCIL_SAVE_SUCC", "council saved"},
    {-1317, GAME_ERROR_FAMILY, "FAMILY_CHALLENGE_LAUNCH_SUCCESS", "challenged"},
    {-1318, GAME_ERROR_FAMILY, "FAMILY_CHALLENGE_REFUSE_SUCCESS", "refused"},
    {-1319, GAME_ERROR_FAMILY, "FAMILY_CHALLENGE_COUNTERATTACK_SUCCESS", "countered"},
    {-1320, GAME_ERROR_FAMILY, "FAMILY_REVIVE_NPC_SUCCESS", "revived"},
    {-1321, GAME_ERROR_FAMILY, "FAMILY_PERMISSION_WRONG_FAMILY", "wrong family"},
    {-1322, GAME_ERROR_FAMILY, "FAMILY_PERMISSION_CHANGE_SUCCESS", "permissions changed"},
    {-1323, GAME_ERROR_FAMILY, "FAMILY_PERMISSION_RESET_SUCCESS", "permissions reset"},
    {-1330, GAME_ERROR_FAMILY, "FAMILY_ASK_INVITION", "[var1] asks you into [var2]"},
    {-1331, -1, "FAMILY_CHALLENGE_OUT", "out [var1]:[var2] [var3]"},
    {-1332, -1, "FAMILY_CHALLENGE_IN", "in [var1]:[var2] [var3]"},
    {-1333, -1, "FAMILY_CHALLENGE_REFUSE_OUT", "refuse out [var1]:[var2] [var3]"},
    {-1334, -1, "FAMILY_CHALLENGE_REFUSE_IN", "refuse in [var1]:[var2] [var3]"},
    {-1335, -1, "FAMILY_GATHER_INFO", "[var1]|[var2]|[var3]|[var4]|[var5]|[var6]|[var7]|[var8]|[var9]"},
    {-1336, -1, "FAMILY_GATHER_INFO_NO_EXP", "noexp [var3]|[var4]|[var5]"},
    {-1337, -1, "FAMILY_GATHER_SELF_INFO", "self [var9]"},
    {-1338, -1, "FAMILY_GATHER_SELF_INFO_NO_EXP", "self noexp"},
};

// Bytes climb by 7 and wrap at 256, so seed 2 gives 2, 9, 16. As 7 is odd, no value repeats within
// 256 bytes, and a body that arrives shifted or cut cannot compare equal to the one sent.
Bytes Filled(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + 7 * i);
  return b;
}
// Copies the characters without a terminator and without a bounds check. The caller must leave
// room, and the zero bytes already in the buffer end the text.
void PutText(Bytes& b, size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }
// The result sits in the first four bytes, little-endian, and the rest is zero. The cast keeps the
// bit pattern of a negative code: -1301 becomes 0xFFFFFAEB, stored as EB FA FF FF.
Bytes Ret(int32_t ret, size_t size = 16) {
  Bytes b(size, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  return b;
}

// Expected texts are worked out in the machine's own time zone, so the tests hold wherever they
// run. The hour has no leading zero.
std::string LocalHour(uint32_t t) {
  const std::time_t v = t;
  std::tm tm{};
  localtime_r(&v, &tm);
  return std::to_string(tm.tm_hour);
}
// The minute needs the local conversion as well, since some zones are not whole hours from UTC. It
// is not padded: 1700003000 is 23:03 in UTC and gives "3", not "03".
std::string LocalMinute(uint32_t t) {
  const std::time_t v = t;
  std::tm tm{};
  localtime_r(&v, &tm);
  return std::to_string(tm.tm_min);
}

// The handlers work on process-wide state such as the family system, the player records and the
// observables. The fixture therefore resets that state around each test, and it reads results back
// from the recorded script calls and from the family system.
class FamilyHandlers : public ::testing::Test {
public:
  // Engine memory is started before the tables, observables and handlers are set up. If the
  // network system did not come up, the fatal assertion ends SetUp and gtest skips the test body,
  // though TearDown still runs.
  void SetUp() override {
    StartEngineMemory();
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
    LoadTexts({});
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    // A map record has its id at 0, the flag for lines at 5 and its name at 24. The flag decides
    // whether a gathering text adds the line number to the name.
    for (const auto& [id, lines, name] : {std::tuple{kLinedMap, 1, "RiverFort"}, std::tuple{kSingleMap, 0, "Hill"}}) {
      const size_t m = maps.AddRecord();
      maps.PutI32(m, 0, id);
      maps.PutU8(m, 5, uint8_t(lines));
      maps.PutText(m, 24, name);
    }
    tables.Load<AxMapInfoTable>(maps);
    AxObservableManager::Get().CreateObservables();
    BindGameHandlers(net.Net());
    // Receive looks its handlers up in this table, so binding and registration must both be done
    // before a test sends a message.
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetFamilySystem()->ClearSession();
    // Runs last, so that nothing recorded during the set-up counts towards a test's results.
    Forget();
  }
  // What a test leaves in the process-wide systems would reach the next one. With the player's
  // family record removed, FindFamilyData(kSelf) is null again until a test or a message creates
  // it.
  void TearDown() override {
    GetFamilySystem()->ClearSession();
    AxObservableManager::Get().ReleaseObservables();
    RemoveFamilyData(kSelf);
    SetTestMainPlayerId(0);
  }
  // The texts, less the keys named.
  void LoadTexts(std::initializer_list<std::string> without) {
    // The table is rebuilt from scratch on each call, so LoadTexts({}) brings back a key that an
    // earlier call left out. A handler that does not find its key falls back to its built-in text.
    auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
    for (const TextRow& t : kTexts) {
      if (std::find(without.begin(), without.end(), std::string(t.key)) != without.end()) continue;
      const size_t r = w.AddRecord();
      // The code is at 0, the category at 4, the key at 8 and the text at 20. The columns at 12
      // and 16 have the same values in each row.
      w.PutI32(r, 0, t.code);
      w.PutI32(r, 4, t.category);
      w.PutText(r, 8, t.key);
      w.PutI32(r, 12, 1);
      w.PutI32(r, 16, 0);
      w.PutText(r, 20, t.text);
    }
    tables.Load<AxGameErrorTable>(w);
  }
  void Receive(int id, const Bytes& body) {
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, id);
    // A missing handler fails here with its id and ends only this helper; the calling test goes on
    // to its own checks.
    ASSERT_NE(handler, nullptr) << id;
    handler(body.data(), int(body.size()));
  }
  std::vector<std::string> Texts() {
    // Keeps the calls whose second argument is 1 and returns their first argument, in the order
    // shown. Comparing the whole list also catches a text shown twice.
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  // The script calls other than texts, one line each.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the line, so an event that merely
    // contains one of these names further on is kept.
    for (const std::string& line : handlertest::RecordedLines(scripts))
      if (line.rfind("AxUIShowGameInfo(", 0) != 0 && line.rfind("AxAddBubble(", 0) != 0) out.push_back(line);
    return out;
  }
  // The gather bubbles, each as the title it was announced with and its text.
  std::vector<std::string> Bubbles() {
    std::vector<std::string> out;
    // The i-th kept bubble is paired with the i-th announcement, whose fourth argument is the
    // title. That pairing holds only when both lists are cleared together, as Forget does. A
    // bubble that was kept but not announced appears with "?" as its title.
    const auto announced = scripts.Recorder().Calls("AxAddBubble");
    const std::vector<GatherBubble>& kept = GetFamilySystem()->GetGatherBubbles();
    for (size_t i = 0; i < kept.size(); ++i)
      out.push_back((i < announced.size() ? announced[i].args.at(3).text : "?") + ":" + kept[i].szText);
    return out;
  }
  // Tests that loop over cases call this first, so each case sees only its own calls, bubbles and
  // invitations. The loaded tables and the world are not touched.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    FamilySystem* family = GetFamilySystem();
    family->ClearSession();
    family->GetGatherBubbles().clear();
    family->CloseGatherMsg();
    family->GetInvites().clear();
  }
  // The question of the last waiting invitation; "" when none waits.
  static std::string Question() {
    const std::vector<FamilyInvite>& invites = GetFamilySystem()->GetInvites();
    return invites.empty() ? std::string() : invites.back().strQuestion;
  }
  // The player's family as its base record holds it (the handlers' view of "own family").
  // The player in that family: his base record names it and his family record holds it.
  void JoinOwnFamily(uint64_t family = kOwnFamily) {
    // Handlers ask both places: the base record for the family's id, and the family record for its
    // members and permissions. The base record must exist already, since the pointer is used
    // unchecked.
    FindBaseInfoData(kSelf)->SetFamily(family, "ours");
    const Bytes block = familytest::FamilyBlock(family, {{kSelf, "me"}});
    GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  }
  bool Observable17Changed() {
    // A missing observable counts as unchanged instead of being dereferenced, and the NiPointer
    // holds the observable while it is asked.
    NiPointer<AxObservable> o = AxObservableManager::Get().GetObservable(17);
    return o && o->IsChanged();
  }

  // These are the script functions the tests look for by name. Texts, Events and Bubbles all read
  // from this one recorder.
  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "ShowFamilyRespondForm", "AxAddBubble"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  handlertest::RecordedInterface ui;
};

// ---- forwarding

TEST_F(FamilyHandlers, EveryForwardingIdHandsItsBodyToItsOperation) {
  // Pairs a message id with the method name the family system should log for it, without the class
  // prefix.
  struct Row {
    int id;
    const char* operation;
  };
  // Several ids may share one operation: 16803 and 16805 both end in OnCsUnbindRsp.
  const Row rows[] = {
      {9502, "OnCheckNameRsp"}, {9511, "OnPrecreateRsp"}, {9507, "OnCreateRsp"}, {9506, "OnCreateListRsp"},
      {9510, "OnCreateInfoRsp"}, 
      {9513, "OnCreateInviteRsp"}, {9514, "OnCreateInviteNotify"},
      {9515, "OnCreateInviteResultRsp"}, {9522, "OnSearchRsp"}, {9523, "OnMiniInfoRsp"}, {9569, "OnJoinRsp"},
      {9570, "OnJoinResult"}, {9572, "OnJoinListRsp"}, {9555, "OnActorLeaveTsRsp"},
      {9565, "OnInviteRsp"}, {9566, "OnInviteResult"}, {9568, "OnDealInviteRsp"}, 
      {9582, "OnApplicationListInfoRsp"}, {9575, "OnLeaveRsp"}, 
      {9577, "OnKickoutRsp"}, {9578, "OnBcKickout"}, {9512, "OnDismissRsp"}, {9516, "OnBcDismiss"},
      {9525, "OnChangeMemberDutyRsp"}, 
      {9518, "OnBcChangeShaikh"}, 
      {9536, "OnBcChangeRelation"}, {9557, "OnRelationWatchRsp"},
      {9539, "OnEventListRsp"}, {9540, "OnEventListNotify"}, {9529, "OnDonateRsp"},
      {9552, "OnPermissionChangeRsp"}, {9553, "OnPermissionInfoRsp"},
      {9554, "OnPermissionResetRsp"}, {9558, "OnUpdatePztalkRsp"}, {9560, "OnContributionInfo"},
      {9585, "OnConcilInfoRsp"}, {9586, "OnConcilSaveRsp"}, {9587, "OnCustomRsp"}, 
      {16801, "OnCsGetListRsp"}, {16803, "OnCsUnbindRsp"}, {16805, "OnCsUnbindRsp"}, {5021, "OnFlcscInfoSync"},
      {9541, "OnChallengeLaunchRsp"}, {9542, "OnChallengeRefuseRsp"}, {9543, "OnChallengeCounterattackRsp"},
      {9551, "OnBuildRsp"}, {9556, "OnReviveNpcRsp"},
      {9579, "OnFortInfoRsp"},
      {9503, "OnTotemPlaceRsp"}, {9508, "OnTotemInfoRsp"}, {9533, "OnTotemActivateRsp"}, {9559, "OnBcTotemInfo"},
      {9563, "OnTotemExpDistribute"},
  };
  const AxReceivedMessages& received = GetFamilySystem()->GetReceived();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // The low byte of the id seeds the body, for example 9502 gives 30. The ids listed here all
    // differ in that byte, so a body left over from the previous row cannot pass for this one.
    const Bytes body = Filled(60, uint8_t(row.id));
    const uint32_t before = received.GetCount();
    Receive(row.id, body);
    // Exactly one more receipt is expected, which catches a message that is dropped as well as one
    // handed over twice.
    EXPECT_EQ(received.GetCount(), before + 1);
    EXPECT_EQ(std::string(received.GetLastOperation()), std::string("FamilySystem::") + row.operation);
    EXPECT_EQ(received.GetLastBody(), body);
  }
  // The donation broadcast reaches the system and does nothing there.
  const uint32_t before = received.GetCount();
  Receive(9530, Filled(60, 1));
  EXPECT_EQ(received.GetCount(), before);
}

// Answers with a result first: the success text for 0, else the code's text; the deal and
// relation-change answers show only failures.
TEST_F(FamilyHandlers, ResultAnswersShowTheirSuccessOrTheCodesText) {
  // A null success means that a result of 0 shows no text at all.
  struct Row {
    int id;
    const char* success;
  };
  const Row rows[] = {
      {9569, "waiting"}, {9565, "invite sent"}, {9568, "entered"}, {9577, nullptr},  // 9577 names a member it holds
      {9529, "donated"}, {9586, "council saved"}, {9541, "challenged"}, {9542, "refused"}, {9543, "countered"},
      {9556, "revived"}, {9573, nullptr}, {9535, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    Forget();
    // The zero result comes with a body that is zero throughout, so the success text depends on
    // the result alone.
    Receive(row.id, Ret(0));
    EXPECT_EQ(Texts(), row.success ? std::vector<std::string>{row.success} : std::vector<std::string>{});
    Forget();
    Receive(row.id, Ret(kFailCode));
    EXPECT_EQ(Texts(), std::vector<std::string>{"family fail"});
  }
}

// The same answers as the server packs them: their records carry the result (after the name in
// 9502), so a failure shows the code's text and not the success.
TEST_F(FamilyHandlers, PackedResultAnswersKeepTheirResult) {
  // retAt is the byte offset of the result within the record. It is 0 except in 9502, where a
  // 16-byte name comes first.
  struct Row {
    int id;
    size_t retAt;
    const char* success;
  };
  const Row rows[] = {
      {9568, 0, "entered"}, {9565, 0, "invite sent"}, {9529, 0, "donated"}, {9541, 0, "challenged"},
      {9556, 0, "revived"}, {9502, 16, nullptr}, {9535, 0, nullptr}, {16803, 0, nullptr},
  };
  for (const Row& row : rows) {
    for (const int32_t ret : {0, kFailCode}) {
      SCOPED_TRACE(std::to_string(row.id) + " ret " + std::to_string(ret));
      Forget();
      Bytes body(64, 0);
      PutLeU32(body.data(), row.retAt, uint32_t(ret));
      // This goes through the network system as a packed server message, where the other tests
      // call the handler directly. A result lost while the packet is taken apart would read as 0
      // and wrongly show the success text.
      net.Receive(serverpkt::Merged({{row.id, body}}));
      // A failure shows the code's text for each row, even those that say nothing on success.
      const std::vector<std::string> shown = ret ? std::vector<std::string>{"family fail"}
                                             : row.success ? std::vector<std::string>{row.success}
                                                           : std::vector<std::string>{};
      EXPECT_EQ(Texts(), shown);
    }
  }
}

TEST_F(FamilyHandlers, PermissionAnswersStoreTheMaskOnlyForThePlayersFamily) {
  JoinOwnFamily();
  const Bytes block = familytest::FamilyBlock(kOwnFamily, {});
  // Replaces the record from JoinOwnFamily with one that lists no members, so the permission
  // checks below rest on the stored masks alone.
  GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  Bytes answer(33, 0);
  // The answer has its result at 0, left at zero for success, then the family id at 4 and the
  // masks from byte 12 on.
  PutLeU64(answer.data(), 4, kOwnFamily);
  answer[12] = 0x3E;  // duty 0: every permission kind
  for (const auto& [id, text] : {std::pair{9552, "permissions changed"}, std::pair{9554, "permissions reset"},
                                 std::pair{9553, ""}}) {
    SCOPED_TRACE(id);
    Forget();
    // Empties the masks first, so the permission found below can only have come from this answer
    // and not from the previous id.
    FindFamilyData(kSelf)->SetPermissions(nullptr, 0);
    Receive(id, answer);
    EXPECT_EQ(Texts(), *text ? std::vector<std::string>{text} : std::vector<std::string>{});
    EXPECT_TRUE(FindFamilyData(kSelf)->HasPermission(1, 0));
    // Another family's answer changes nothing.
    Forget();
    FindFamilyData(kSelf)->SetPermissions(nullptr, 0);
    Bytes other = answer;
    // Only the family id changes and the result stays 0, so the "wrong family" text must come from
    // comparing ids. Message 9553 shows it too, although it is silent on success.
    PutLeU64(other.data(), 4, kThirdFamily);
    Receive(id, other);
    EXPECT_EQ(Texts(), std::vector<std::string>{"wrong family"});
    EXPECT_FALSE(FindFamilyData(kSelf)->HasPermission(1, 0));
  }
}

TEST_F(FamilyHandlers, OperationsAndHandlersFireTheirScriptEvents) {
  FamilyWorld world;
  // The temporary block lives until the end of this statement, so its data pointer is valid during
  // the call. The player is listed as a member, which lets the contribution message find his
  // entry.
  GetOrCreateFamilyData(kSelf)->SetInfo(familytest::FamilyBlock(kOwnFamily, {{kSelf, "me"}}).data(), fb::kSize);
  struct Row {
    int id;
    Bytes body;
    std::vector<std::string> events;
  };
  Bytes contribution(8, 0);
  PutLeU32(contribution.data(), 0, 40);
  PutLeU32(contribution.data(), 4, 90);
  // The sign-up answer has two numbers and then its result at byte 8. The exchange answer has one
  // number and then its result at byte 4. The successful ones leave the result at zero.
  Bytes signedUp(12, 0), signFailed(12, 0), exchanged(8, 0), exchangeFailed(8, 0);
  PutLeU32(signedUp.data(), 0, 2), PutLeU32(signedUp.data(), 4, 3);
  PutLeU32(signFailed.data(), 8, uint32_t(-1302));
  PutLeU32(exchanged.data(), 0, 4);
  PutLeU32(exchangeFailed.data(), 4, uint32_t(-1302));
  const Row rows[] = {
      {9506, Bytes(16, 0), {"ShowFamilyRespondForm(true,1,1)"}},
      {9510, Filled(20, 2), {}},  // a family not listed is only added
      {9559, Filled(20, 3), {}},
      {9560, contribution, {"FireEvent(FamilyContributionInfoSync,0,0,40,90)"}},
      {9641, signedUp, {"FireEvent(FamilyTournamentSigned,2,3)"}},
      {9641, signFailed, {}},
      {9643, exchanged, {"FireEvent(FamilyTournamentRankExchanged,4)"}},
      {9643, exchangeFailed, {}},
      {9530, Filled(20, 4), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    Forget();
    Receive(row.id, row.body);
    EXPECT_EQ(Events(), row.events);
  }
  // The first of the two numbers sent in 9560 is kept as the player's own contribution. Forget
  // clears the session between rows but leaves this record as it is.
  EXPECT_EQ(FindFamilyData(kSelf)->GetMemberContribution(kSelf), 40);
  // A tournament's failure shows the result's text.
  Forget();
  Receive(9641, signFailed);
  EXPECT_EQ(Texts(), std::vector<std::string>{"tournament fail"});
  // The fort tournament's standing is stored.
  Bytes standing(12, 0);
  // Three distinct numbers, so that two swapped fields would show: 3 is the fort level, 5 the KOF
  // level and 700 the fort points.
  PutLeU32(standing.data(), 0, 3), PutLeU32(standing.data(), 4, 5), PutLeU32(standing.data(), 8, 700);
  Receive(9547, standing);
  FamilySystem* family = GetFamilySystem();
  EXPECT_EQ(family->GetFamilyFortQualifyingLv(), 3);
  EXPECT_EQ(family->GetFamilyKOFQualifyingLv(), 5);
  EXPECT_EQ(family->GetFamilyFortQualifyingPoint(), 700);
}

// ---- the family record (9524)

struct InfoCase {
  const char* name;
  std::vector<familytest::Member> members;
  int64_t count;      // -1: the number of members
  size_t bodySize;    // 0: the whole record
  bool applied;       // the record reached the player and the family system
  bool mateNamed;     // the mate's record and plate got the family
  bool strangerNamed; // the stranger's (placed past the list) too
};

// Each case sends one record and then checks every place it should reach: the player's base and
// family records, the observable, the script events, the mate's name plate and the family system.
TEST_F(FamilyHandlers, TheFamilyRecordReachesThePlayerAndTheMembersInView) {
  const std::vector<familytest::Member> both = {{kSelf, "me"}, {kMate, "mate"}};
  // The two cuts differ in effect. With only 20 bytes of the second entry left, the record is
  // still applied and just the mate goes unnamed. One byte short of the member list, nothing is
  // applied.
  const InfoCase cases[] = {
      {"self and mate", both, -1, 0, true, true, false},
      {"the player absent from the list", {{kMate, "mate"}}, -1, 0, true, true, false},
      {"no members", both, 0, 0, true, false, false},
      {"a negative count", both, -5, 0, true, false, false},
      {"101 claimed: the entry past the list is not a member", both, 101, 0, true, true, false},
      {"a record cut inside the mate's entry", both, -1, fb::kMembers + fb::kEntrySize + 20, true, false, false},
      {"a record longer than its size", both, -1, fb::kSize + 100, true, true, false},
      {"a record cut before its member list", both, -1, fb::kMembers - 1, false, false, false},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case gives new units, while the base records live outside it and are
    // reset at the end of the loop.
    FamilyWorld world;
    Forget();
    GetFamilySystem()->OnLeave();  // no family's history held: the record's family is new
    // With no record held beforehand, finding one after the message proves that this message
    // created it.
    RemoveFamilyData(kSelf);
    // Made anew so that observable 17 starts out unchanged. Otherwise the mark from the previous
    // case would still be seen.
    AxObservableManager::Get().CreateObservables();
    // The builder takes -1 as "count the members", so a lower count cannot be passed to it. The
    // case with -5 is built with -1 here and the field is overwritten afterwards.
    Bytes body = familytest::FamilyBlock(kOwnFamily, c.members, kMate, std::max<int64_t>(c.count, -1), "\xC7\xE0\xC9\xBD");
    if (c.count < -1) PutLeU32(body.data(), fb::kMemberCount, uint32_t(int32_t(c.count)));
    // The stranger's id where a 101st entry would begin.
    familytest::PutU64(body.data(), fb::kMembers + fb::kMaxMembers * fb::kEntrySize, kStranger);
    // Shorter sizes cut the record, longer ones pad it with zeros, and 0 stands for the full size.
    body.resize(c.bodySize ? c.bodySize : fb::kSize, 0);
    // Refreshes are counted from here, since creating the unit may already have caused some.
    const int32_t mateRefreshes = world.mate->GetNameRefreshCount();
    const int32_t strangerRefreshes = world.stranger->GetNameRefreshCount();
    Receive(FAMILY_MSGID_INFO_RSP, body);
    const GeBaseInfoData* self = FindBaseInfoData(kSelf);
    EXPECT_EQ(self->GetFamilyId(), c.applied ? kOwnFamily : 0u);
    EXPECT_EQ(self->GetFamilyName(), c.applied ? "\xC7\xE0\xC9\xBD" : "");
    EXPECT_EQ(Observable17Changed(), c.applied);
    const std::vector<std::string> applied = {"FireEvent(HaveFamily)", "FireEvent(AxNetFamilySyncInfo)"};
    EXPECT_EQ(Events(), c.applied ? applied : std::vector<std::string>{});
    EXPECT_EQ(FindFamilyData(kSelf) != nullptr, c.applied);
    // A mate in view gets the family's id and exactly one refresh of his name plate, and only when
    // his entry lies whole within both the count and the body.
    EXPECT_EQ(FindBaseInfoData(kMate)->GetFamilyId(), c.mateNamed ? kOwnFamily : 0u);
    EXPECT_EQ(world.mate->GetNameRefreshCount(), mateRefreshes + (c.mateNamed ? 1 : 0));
    EXPECT_EQ(FindBaseInfoData(kStranger)->GetFamilyId(), 0u);
    EXPECT_EQ(world.stranger->GetNameRefreshCount(), strangerRefreshes);
    EXPECT_EQ(GetFamilySystem()->HasFamily(), c.applied ? 1 : 0);
    // The base records outlast the case. Without this reset the last case, which expects no
    // family, would find the one set earlier.
    for (uint64_t id : {kSelf, kMate}) FindBaseInfoData(id)->SetFamily(0, "");
  }
}

// The handler must stop before it forwards the message: the received count stays 0, and neither
// player's record gets the family although both are listed.
TEST_F(FamilyHandlers, TheFamilyRecordWithoutAMainPlayerDoesNothing) {
  FamilyWorld world(false);
  Receive(FAMILY_MSGID_INFO_RSP, familytest::FamilyBlock(kOwnFamily, {{kSelf, "me"}, {kMate, "mate"}}));
  EXPECT_EQ(FindBaseInfoData(kSelf)->GetFamilyId(), 0u);
  EXPECT_EQ(FindBaseInfoData(kMate)->GetFamilyId(), 0u);
  EXPECT_EQ(GetFamilySystem()->GetReceived().GetCount(), 0u);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(Observable17Changed());
}

TEST_F(FamilyHandlers, AFamilyNameWithoutItsTerminatorIsReadToItsWidth) {
  FamilyWorld world;
  // Eight double-byte characters fill the 16 bytes: the name is all of them.
  const std::string full = "\xC7\xE0\xC9\xBD\xC7\xE0\xC9\xBD\xC7\xE0\xC9\xBD\xC7\xE0\xC9\xBD";
  Receive(FAMILY_MSGID_INFO_RSP, familytest::FamilyBlock(kOwnFamily, {{kSelf, "me"}}, 0, -1, full));
  // Comparing the full 16 bytes catches both errors: a shorter name would mean the last byte was
  // given up for a terminator, a longer one that the read ran on into the next field.
  EXPECT_EQ(FindBaseInfoData(kSelf)->GetFamilyName(), full);
}

// ---- the invitation (9567)

Bytes Invitation(const std::string& invitor, const std::string& family, uint64_t familyId = kOwnFamily) {
  // Each name is cut to 31 bytes, and the zeros already in the block end it.
  Bytes b(80, 0);
  PutText(b, fm::kInvitorName, invitor.substr(0, 31));
  PutLeU64(b.data(), fm::kInviteFamilyId, familyId);
  PutText(b, fm::kInviteFamilyName, family.substr(0, 31));
  return b;
}

TEST_F(FamilyHandlers, TheInvitationAsksWithItsTextOrTheBuiltInOneAndShowsPercentsAsWritten) {
  FamilySystem* family = GetFamilySystem();
  // The names contain format marks. Used as a format string, they would ask for arguments nobody
  // passed, so they have to arrive in the question unchanged.
  Receive(FAMILY_MSGID_INVITE_NOTIFY, Invitation("Lan%s%d", "Clan%n"));
  EXPECT_EQ(Question(), "Lan%s%d asks you into Clan%n");
  ASSERT_EQ(family->GetInvites().size(), 1u);
  EXPECT_EQ(family->GetInvites()[0].ullFamilyId, kOwnFamily);
  // Without the table's text: the built-in one, the family named twice in its link.
  Forget();
  // Dropping the key makes the lookup fail, which is what selects the built-in question.
  LoadTexts({"FAMILY_ASK_INVITION"});
  Receive(FAMILY_MSGID_INVITE_NOTIFY, Invitation("Lan%s", "Clan"));
  // The expected string goes through the same link conversion as the handler's text, so the test
  // depends on the wording and the names, not on how a link is written.
  EXPECT_EQ(Question(), AxConvertLinkTags("Lan%s邀请你加入他的血盟<FAMILY,Clan,Clan>, 是否同意？"));
}

TEST_F(FamilyHandlers, ALongInvitationIsCutAt511BytesOnACharacter) {
  // A table text of 600 bytes whose 511th byte is a character's first.
  std::string text = "ab";
  while (text.size() < 600) text += "\xC7\xE0";
  // This table holds a single row, written with the same columns as in LoadTexts, because the text
  // is too long to sit among the usual ones.
  auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, -1330), w.PutI32(r, 4, GAME_ERROR_FAMILY), w.PutText(r, 8, "FAMILY_ASK_INVITION");
  w.PutI32(r, 12, 1), w.PutI32(r, 16, 0), w.PutText(r, 20, text);
  tables.Load<AxGameErrorTable>(w);
  // The text has no placeholders, so the names from the message do not appear and the question's
  // length depends on the text alone.
  Receive(FAMILY_MSGID_INVITE_NOTIFY, Invitation("Lan", "Clan"));
  const std::string kept = Question();
  // Character pairs start at even offsets, so byte 511 would be the first half of a pair. The cut
  // steps back to 510 instead of leaving half a character.
  EXPECT_EQ(kept, text.substr(0, 510));  // "ab" and 254 whole characters; the 255th would end at 512
}

// ---- challenges (9544, 9545)

Bytes Pair(uint64_t src, const std::string& srcName, uint64_t dst, const std::string& dstName, uint32_t time) {
  // Names are copied in without a length check, so callers pass short ones such as "Us" and
  // "Them".
  Bytes b(55, 0);
  PutLeU64(b.data(), fm::kSrcFamilyId, src);
  PutText(b, fm::kSrcFamilyName, srcName);
  PutLeU64(b.data(), fm::kDstFamilyId, dst);
  PutText(b, fm::kDstFamilyName, dstName);
  PutLeU32(b.data(), fm::kEventTime, time);
  return b;
}

TEST_F(FamilyHandlers, ChallengesShowTheTextOfThePlayersSideAndAThirdFamilySeesNothing) {
  constexpr uint32_t kTime = 1700000000;
  const std::string hm = LocalHour(kTime) + ":" + LocalMinute(kTime);
  // An id with all bits set stands for "no challenger". The refusal text then speaks of other
  // families in general and names none.
  const uint64_t kNone = ~uint64_t(0);
  struct Case {
    const char* name;
    int id;
    uint64_t own, src, dst;
    std::initializer_list<std::string> withoutKeys;
    std::string bubble;  // "" for none (and no event)
  };
  // In 9544 the source family declares and the destination is challenged. In 9545 the destination
  // refuses a challenge the source made, so "we refuse" has our family as the destination. The
  // player's own family picks the out or in text; if it is neither one, or the refusing family is
  // 0, nothing is shown.
  const Case cases[] = {
      {"we declare", 9544, kOwnFamily, kOwnFamily, kEnemyFamily, {}, "out " + hm + " Them"},
      {"they declare on us", 9544, kOwnFamily, kEnemyFamily, kOwnFamily, {}, "in " + hm + " Them"},
      {"a third family", 9544, kThirdFamily, kEnemyFamily, kOwnFamily, {}, ""},
      {"we refuse", 9545, kOwnFamily, kEnemyFamily, kOwnFamily, {}, "refuse out " + hm + " Them"},
      {"we refuse with the built-in text", 9545, kOwnFamily, kEnemyFamily, kOwnFamily, {"FAMILY_CHALLENGE_REFUSE_OUT"},
       AxConvertLinkTags((LocalHour(kTime) + "时" + LocalMinute(kTime) +
                          "分，我盟面对【<FAMILY,Them,Them>】血盟宣战，使用了免战牌，忍辱负重，卧薪尝胆")
                             .c_str())},
      {"we refuse no challenger", 9545, kOwnFamily, kNone, kOwnFamily, {},
       LocalHour(kTime) + "时" + LocalMinute(kTime) + "分，我盟使用了免战牌，要与其他血盟和平共处"},
      {"they refuse us", 9545, kOwnFamily, kOwnFamily, kEnemyFamily, {}, "refuse in " + hm + " Them"},
      {"no refusing family", 9545, kOwnFamily, kOwnFamily, 0, {}, ""},
      {"a third family's refusal", 9545, kThirdFamily, kOwnFamily, kEnemyFamily, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTexts(c.withoutKeys);
    Forget();
    FamilyWorld world;
    // The player has to be in his family before the message arrives, since the handler compares
    // that family with both ids to choose the side.
    JoinOwnFamily(c.own);
    // The other family's name is the one each text shows.
    const bool srcIsUs = c.src == kOwnFamily;
    Receive(c.id, Pair(c.src, srcIsUs ? "Us" : "Them", c.dst, srcIsUs ? "Them" : "Us", kTime));
    if (c.bubble.empty()) {
      EXPECT_TRUE(Bubbles().empty());
      EXPECT_TRUE(Events().empty());
    } else {
      // Declarations and refusals share one title, so only the text after the colon tells them
      // apart.
      EXPECT_EQ(Bubbles(), std::vector<std::string>{"血盟宣战:" + c.bubble});
      EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(FamilyChallengeChanged)"});
    }
  }
}

// ---- the gathering alarm (9538)

Bytes Gather(const std::string& member, int64_t exp, int32_t map, int32_t line, int32_t x, int32_t y, uint32_t time) {
  // Numbers are written by their bit pattern, so negative experience and coordinates reach the
  // handler as negative values.
  Bytes b(80, 0);
  PutText(b, fm::kGatherFamilyName, "Clan");
  PutText(b, fm::kGatherMemberName, member);
  PutLeU32(b.data(), fm::kGatherTime, time);
  PutLeU64(b.data(), fm::kGatherExp, uint64_t(exp));
  PutLeU32(b.data(), fm::kGatherMapId, uint32_t(map));
  PutLeU32(b.data(), fm::kGatherMapLine, uint32_t(line));
  PutLeU32(b.data(), fm::kGatherX, uint32_t(x));
  PutLeU32(b.data(), fm::kGatherY, uint32_t(y));
  return b;
}

TEST_F(FamilyHandlers, TheGatheringAlarmFillsItsNinePlaceholders) {
  constexpr uint32_t kTime = 1700003000;
  const std::string h = LocalHour(kTime), m = LocalMinute(kTime);
  struct Case {
    const char* name;
    Bytes body;
    std::initializer_list<std::string> withoutKeys;
    std::string text;
  };
  // The nine parts are hour, minute, family, member, map with line, map id, x, y and experience.
  // Positions are divided by 104 and rounded down: 1300 gives 12 and 416 gives 4, while -208 gives
  // 0. The line number is added only on a lined map and only when it is not 0. Experience of 0 or
  // less selects the text without it.
  const Case cases[] = {
      {"all nine", Gather("Ann", 500, kLinedMap, 2, 1300, 416, kTime), {},
       h + "|" + m + "|Clan|Ann|RiverFort2线|1001|12|4|500"},
      {"line 0 of a lined map", Gather("Ann", 500, kLinedMap, 0, 104, 104, kTime), {},
       h + "|" + m + "|Clan|Ann|RiverFort|1001|1|1|500"},
      {"a single-line map keeps no line", Gather("Ann", 500, kSingleMap, 2, 0, 0, kTime), {},
       h + "|" + m + "|Clan|Ann|Hill|1002|0|0|500"},
      {"a map without a record", Gather("Ann", 500, kUnknownMap, 2, -208, 1040, kTime), {},
       h + "|" + m + "|Clan|Ann|1999|1999|0|10|500"},
      {"no experience", Gather("Ann", 0, kSingleMap, 0, 0, 0, kTime), {}, "noexp Clan|Ann|Hill"},
      {"negative experience", Gather("Ann", -5, kSingleMap, 0, 0, 0, kTime), {}, "noexp Clan|Ann|Hill"},
      {"the player's own", Gather("me", 800, kSingleMap, 0, 0, 0, kTime), {}, "self 800"},
      {"the player's own without experience", Gather("me", 0, kSingleMap, 0, 0, 0, kTime), {}, "self noexp"},
      {"the built-in text", Gather("A%sn", 500, kSingleMap, 0, 208, 312, kTime), {"FAMILY_GATHER_INFO"},
       AxConvertLinkTags((h + "点" + m + "分，Clan血盟的A%sn玩家正在攻击同盟集结怪，请迅速赶到<POS,[Hill 2 3],1002 2 3>，协同作战，参战，你将得到500的经验回报")
                             .c_str())},
      {"the own built-in text", Gather("me", 800, kSingleMap, 0, 0, 0, kTime), {"FAMILY_GATHER_SELF_INFO"},
       "您遇到了同盟集结怪，杀死它有有800的经验！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTexts(c.withoutKeys);
    Forget();
    // The player's own alarm is recognised by name: "me" is what SetUp gave his base record, and
    // no world is needed for it.
    Receive(FAMILY_MSGID_BC_GATHER_MONSTER, c.body);
    EXPECT_EQ(Bubbles(), std::vector<std::string>{"血盟集结令:" + c.text});
  }
}

// ---- tournaments (9639)

TEST_F(FamilyHandlers, TournamentInformationHandsItsListWithACountWithinItsBuffer) {
  struct Case {
    int32_t state, signCount, resultCount;
    int32_t count;
  };
  // State 1 hands over the sign-up list, with at most 200 entries. States 0, 2 and 3 hand over the
  // results, with at most 100. State 7 hands over none, and a negative count becomes 0. So 500
  // sign-ups arrive as 200 and 150 results as 100.
  const Case cases[] = {{1, 3, 9, 3}, {1, 500, 9, 200}, {1, -4, 9, 0}, {0, 3, 9, 9}, {2, 3, 150, 100}, {3, 3, 1, 1}, {7, 3, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Forget();
    Bytes b(7224, 0);
    PutLeU32(b.data(), fm::kTournamentType, 2);
    PutLeU32(b.data(), fm::kTournamentLevel, 4);
    PutLeU32(b.data(), fm::kTournamentState, uint32_t(c.state));
    PutLeU32(b.data(), fm::kSignCount, uint32_t(c.signCount));
    PutLeU32(b.data(), fm::kResultCount, uint32_t(c.resultCount));
    PutLeU32(b.data(), fm::kTournamentMapId, 1001);
    Receive(FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP, b);
    const auto calls = scripts.Recorder().Calls("FireEvent");
    // Stops the test here when the event did not fire once, since the next line reads the first
    // call.
    ASSERT_EQ(calls.size(), 1u);
    const auto& a = calls[0].args;
    // The event carries its name, the type, the state, the level, the count, the list and the map
    // id, in that order.
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0].text, "FamilyTournamentInfoGetted");
    EXPECT_EQ(a[1].number, 2);
    EXPECT_EQ(a[2].number, c.state);
    EXPECT_EQ(a[3].number, 4);
    EXPECT_EQ(a[4].number, c.count);
    EXPECT_EQ(a[6].number, 1001);
  }
}

// ---- friend and enemy families (9537)

TEST_F(FamilyHandlers, RelationListsFillTheFriendOrEnemyFamiliesWithinTwenty) {
  struct Case {
    int32_t relation, count;
    uint32_t friends, enemies;
  };
  // Relation 1 fills the friends and 2 the enemies; 0 and 3 fill neither. Counts are kept between
  // 0 and 20, so 25 stores 20 and -1 stores none.
  const Case cases[] = {{1, 2, 2, 0}, {2, 3, 0, 3}, {1, 25, 20, 0}, {2, -1, 0, 0}, {0, 2, 0, 0}, {3, 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation << "/" << c.count);
    FamilyWorld world;
    RemoveFamilyData(kSelf);
    // An empty record for each case, so the counts below come from this message alone.
    GetOrCreateFamilyData(kSelf);
    Bytes b(968, 0);
    PutLeU32(b.data(), fm::kRelationKind, uint32_t(c.relation));
    PutLeU32(b.data(), fm::kRelationCount, uint32_t(c.count));
    // All twenty entries are filled whatever the count says, so it is the count and not empty data
    // that limits what is stored.
    for (uint32_t i = 0; i < 20; ++i) {
      PutLeU64(b.data(), fm::kRelationList + i * fb::kRelationSize, 0x100 + i);
      PutText(b, fm::kRelationList + i * fb::kRelationSize + 12, "F" + std::to_string(i));
    }
    const int32_t refreshes = world.GetMainPlayer()->GetNameRefreshCount();
    Receive(FAMILY_MSGID_RELATION_LIST_RSP, b);
    EXPECT_EQ(FindFamilyData(kSelf)->GetFriendFamilyCount(), c.friends);
    EXPECT_EQ(FindFamilyData(kSelf)->GetEnemyFamilyCount(), c.enemies);
    // Every kind refreshes the plate, the lists' kinds or not.
    EXPECT_EQ(world.GetMainPlayer()->GetNameRefreshCount(), refreshes + 1);
    if (c.friends > 0) {
      // 0x101 is the id of the second entry, so finding it shows that the list is walked at the
      // right entry size.
      EXPECT_TRUE(FindFamilyData(kSelf)->IsFriendFamily(0x101));
    }
  }
}

// ---- robustness

TEST_F(FamilyHandlers, EveryFamilyHandlerReadsAnyBodyWithinItsBounds) {
  const int ids[] = {9502, 9503, 9504, 9505, 9506, 9507, 9508, 9509, 9510, 9511, 9512, 9513, 9514, 9515, 9516,
                     9517, 9518, 9522, 9523, 9524, 9525, 9526, 9527, 9528, 9529, 9530, 9531, 9533, 9535, 9536,
                     9537, 9538, 9539, 9540, 9541, 9542, 9543, 9544, 9545, 9547, 9548, 9549, 9550, 9551, 9552,
                     9553, 9554, 9555, 9556, 9557, 9558, 9559, 9560, 9561, 9562, 9563, 9564, 9565, 9566, 9567,
                     9568, 9569, 9570, 9571, 9572, 9573, 9574, 9575, 9576, 9577, 9578, 9579, 9581, 9582, 9583,
                     9584, 9585, 9586, 9587, 9589, 9639, 9641, 9643, 16801, 16803, 16805, 5021};
  FamilyWorld world;
  // With a main player who is in a family, the handlers get past their early exits and go on to
  // read the body.
  JoinOwnFamily();
  for (int id : ids) {
    SCOPED_TRACE(id);
    // The two large records get their full size, so that their member and tournament lists are
    // reached as well.
    const size_t size = id == 9524 ? fb::kSize : id == 9639 ? 7224 : 1024;
    // Zeros give counts of 0 and empty names. 0xFF gives counts of -1, ids with all bits set and
    // names without a terminator.
    for (uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
      const Bytes whole(size, fill);
      // Lengths go up by one to 160, where most fields begin and end, and then by 97: 160, 257,
      // 354 and so on while they fit.
      for (size_t n = 0; n <= size; n += n < 160 ? 1 : 97) {
        // Each prefix in a block of its own size, so that a read past it is caught.
        const Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        // No output is compared. State is not cleared between messages either, so handlers also
        // run on what earlier bodies left behind.
        Receive(id, prefix);
      }
    }
  }
}

}  // namespace familyhandlers
