// The family system's object: its requests go out byte for byte (and report a refused send),
// its queries answer from the main player's family record (empty without it), the permission
// mask is edited through the scripts' 1-based items, and the event history survives a session
// clear in the family's file until the next family's record replaces it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"

namespace familysystemtest {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t kSelf = 0x7101, kMate = 0x7102;
// Both family ids fit in 32 bits, which lets the relation record further down be filled with
// PutLeU32 at offset 0 while the zeroed array supplies the upper half.
constexpr uint64_t kOwnFamily = 0x5A11, kOtherFamily = 0x5B22;

// A record's bytes, little-endian, built field by field.
struct Wire {
  // Every builder method returns the same object, so a chain ends in .b. Copy that member out in
  // the same statement, as all uses do: the Wire is a temporary, and a reference to its vector
  // would dangle.
  Bytes b;
  // The cast to unsigned keeps the shift well defined for negative values. For example 3101 is
  // 0x0C1D and goes out as 1D 0C 00 00.
  Wire& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Wire& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Wire& U8(uint8_t v) { return b.push_back(v), *this; }
  // A fixed-width text field: shorter strings are filled up with zeros and longer ones cut, with
  // no terminator when the text fills the width. "Wolves" in 16 bytes gives six letters and ten
  // zeros.
  Wire& Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Wire& Zero(size_t n) { return b.insert(b.end(), n, 0), *this; }
};

class BoxInterface : public handlertest::RecordedInterface {
public:
  std::vector<std::string> boxes;  // "text/kind"
  // Nothing is shown; the box is kept as one string so that text and kind are compared together. A
  // null text is recorded as an empty one, and the last argument is ignored.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(std::string(text ? text : "") + "/" + std::to_string(kind));
    return 1;
  }
};

// The session's data store while a test lives (the records are kept and found in it).
struct FamilyStoreScope {
  // Set only when this scope had to create the storage, so it also tells the destructor whether
  // the global pointer is its to clear.
  std::unique_ptr<GeDataStorage> own;
  FamilyStoreScope() {
    // The comma keeps both steps under the if: a storage that is already installed is neither
    // replaced nor taken over.
    if (!GetDataStorage()) own = std::make_unique<GeDataStorage>(), SetDataStorage(own.get());
  }
  ~FamilyStoreScope() {
    // The destructor body runs before own is destroyed, so the global pointer is cleared while the
    // storage still exists and never points at freed memory.
    if (own) SetDataStorage(nullptr);
  }
};

struct FamilySystemFixture : ::testing::Test {
  // Declared first, hence built first and destroyed last. The fixture's destructor still looks up
  // the base record, which needs the storage to be there.
  FamilyStoreScope store;
  RecordingNetSystem net;
  BoxInterface ui;
  // The script functions in ZQFamilySystem act on this same object: the mask they initialise and
  // edit is the one family.GetTempPermission() returns. Its state is therefore cleared at both
  // ends of a test.
  FamilySystem& family = *GetFamilySystem();
  // Read through current when the hook is called, so a test may change it at any time. It becomes
  // the first field of the family challenge message.
  uint64_t talkingNpc = 0x9001;
  // Static because the hook lambdas capture nothing and can only reach statics. It outlives the
  // fixture object, so the destructor has to reset it, as it does with notified.
  static inline uint32_t currentMap = 0;
  static inline std::vector<int32_t> notified;
  std::vector<std::string> keys;  // "category:key"
  // The way from a captureless hook to the members of the running test. It is set before the hooks
  // are installed, and the destructor replaces the hooks that read it.
  static inline FamilySystemFixture* current = nullptr;

  FamilySystemFixture() {
    current = this;
    SetTestMainPlayerId(kSelf);
    SocialWorldHooks hooks;
    hooks.talkNpcId = [] { return current->talkingNpc; };
    hooks.currentMapId = [] { return currentMap; };
    hooks.notifyObservable = [](int32_t index) { notified.push_back(index); };
    // Only the category and the key are recorded, as in "38:SOME_KEY"; the text arguments and the
    // last number are dropped.
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const*, int32_t) {
      current->keys.push_back(std::to_string(category) + ":" + key);
    };
    SetSocialWorldHooks(hooks);
    // Runs once the player id and the hooks are in place, and removes whatever an earlier test in
    // the same process left in the family system.
    family.OnLeave(), family.ClearSession();
  }
  ~FamilySystemFixture() override {
    family.OnLeave(), family.ClearSession();
    // Needed when the storage was there before this test and so outlives it: otherwise the next
    // test would find kSelf still in a family. Find is used instead of GetOrCreate so that
    // clean-up makes no new record.
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
    notified.clear();
    currentMap = 0;
  }
  // Gives the main player a family id in the base record only. The family record is separate and
  // comes from FamilyRecord(), so a test can have the id without the data.
  void JoinOwnFamily() {
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetId(kSelf);
    base->SetFamily(kOwnFamily, "\xC7\xE0\xC9\xBD");
  }
  // The family record of kSelf and kMate (duty 1, "Mate"), with a permission mask and NPC list.
  GeFamilyData* FamilyRecord() {
    const Bytes block = familytest::FamilyBlock(kOwnFamily, {{kSelf, "Self", 10, 5}, {kMate, "Mate", 20, 1}}, kMate);
    // The record is stored under the player's id, not the family's. Calling this again refills the
    // same record.
    GeFamilyData* record = GetOrCreateFamilyData(kSelf);
    record->SetInfo(block.data(), block.size());
    return record;
  }
};

// Each row makes one call and must produce exactly one message with the given id and body. The
// setup before the table supplies the values that calls take from state instead of from arguments.
TEST_F(FamilySystemFixture, EveryRequestGoesOutByteForByte) {
  JoinOwnFamily();
  GeFamilyData* record = FamilyRecord();
  // The block is a count followed by an id and a revive time for each NPC. The scripts count from
  // 1, so reviving number 2 sends 3102, and number 3, past the end, sends 0.
  Bytes npcs = Wire().I32(2).I32(3101).I32(60).I32(3102).I32(0).b;
  record->SetNpcInfo(npcs.data(), npcs.size());
  // Not an argument of any call below: SendFamilyChallenge picks it up and sends it right after
  // the NPC id.
  family.GetSearchLists().iTranslateFuncId = 77;
  // Both invite answers read this state. SendCreateInviteRsp sends a four-byte answer and the
  // family id; SendInviteRsp sends a one-byte answer, the inviter and the family id. The second
  // row still finds the values after the first has run.
  family.GetCurInvite().iType = 0;
  family.GetCurInvite().ullInvitorId = kMate;
  family.GetCurInvite().ullFamilyId = kOtherFamily;
  // Must differ from the 1002 that the SendFortQualifyingEnterReq row asks for, because a request
  // for the map the player is already on is refused.
  currentMap = 1001;
  const std::string name = "\xC7\xE0\xC9\xBD";  // 青山
  struct Row {
    const char* what;
    std::function<bool()> call;
    int id;
    Bytes bytes;
  };
  const FamilySystem& f = family;
  (void)f;
  // The NPC comes from the hook and 77 from the search lists; only the target family is an
  // argument. The whole record is 532 bytes: 20 bytes of header fields, the 8-byte id and 504
  // zeros.
  Bytes challenge = Wire().U64(0x9001).I32(77).I32(58).I32(8).U64(kOtherFamily).Zero(504).b;
  // The order of fields in a body is not always the order of the arguments:
  // SendFortQualifyingInfoReq(11, 22) sends 22 first, and FamilyJoinRsp sends its flag ahead of
  // the member id. Several calls share a message id and differ only in a number, such as 1 for
  // friend, 2 for enemy and 0 for delete in 9622.
  const std::vector<Row> rows = {
      {"JoinFamily", [&] { return family.JoinFamily(name.c_str()); }, 9632, Wire().Text(name, 16).b},
      {"LeaveFamilyTimeReq", [&] { return family.LeaveFamilyTimeReq(); }, 9625, Wire().I32(0).b},
      {"RequestLegionFamilyInfo", [&] { return family.RequestLegionFamilyInfo(kOtherFamily, 4); }, 9651,
       Wire().U64(kOtherFamily).I32(4).b},
      {"WatchFriendRelation", [&] { return family.WatchFriendRelation(kOtherFamily); }, 9620, Wire().I32(1).U64(kOtherFamily).b},
      {"WatchEnemyRelation", [&] { return family.WatchEnemyRelation(kOtherFamily); }, 9620, Wire().I32(2).U64(kOtherFamily).b},
      {"AddFamilyFriend", [&] { return family.AddFamilyFriend("Wolves"); }, 9622, Wire().Text("Wolves", 16).I32(1).b},
      {"AddFamilyEnemy", [&] { return family.AddFamilyEnemy("Wolves"); }, 9622, Wire().Text("Wolves", 16).I32(2).b},
      {"DelFamilyRelation", [&] { return family.DelFamilyRelation("Wolves"); }, 9622, Wire().Text("Wolves", 16).I32(0).b},
      {"RequestFamilyData", [&] { return family.RequestFamilyData(); }, 9615, Wire().U64(kOwnFamily).I32(0).b},
      {"RequestFamilyTotemData", [&] { return family.RequestFamilyTotemData(1); }, 9615, Wire().U64(kOwnFamily).I32(1).b},
      {"RequestFamilyNpcData", [&] { return family.RequestFamilyNpcData(); }, 9615, Wire().U64(kOwnFamily).I32(2).b},
      {"RequestFamilyPermissionData", [&] { return family.RequestFamilyPermissionData(); }, 9615,
       Wire().U64(kOwnFamily).I32(3).b},
      {"RequestFamilyFriendData", [&] { return family.RequestFamilyFriendData(); }, 9627, Wire().I32(1).b},
      {"RequestFamilyEnemyData", [&] { return family.RequestFamilyEnemyData(); }, 9627, Wire().I32(2).b},
      {"RequestFamilyFortData", [&] { return family.RequestFamilyFortData(); }, 9636, Wire().I32(3).b},
      {"RequestFamilyEventData", [&] { return family.RequestFamilyEventData(); }, 9628, Wire().I32(200).b},
      {"ChangeShaikh", [&] { return family.ChangeShaikh(kMate); }, 9606, Wire().U64(kMate).b},
      {"RequestJoinList", [&] { return family.RequestJoinList(); }, 9633, Wire().U64(kSelf).b},
      {"FamilyJoinRsp", [&] { return family.FamilyJoinRsp(kMate, true); }, 9634, Wire().U8(1).U64(kMate).b},
      {"CheckSName two characters", [&] { return family.CheckSName("\xC0\xC7\xC7\xE0"); }, 9619,
       Wire().I32(1).U8(0xC0).U8(0xC7).Zero(22).b},
      {"FamilyApplicationListReq", [&] { return family.FamilyApplicationListReq(1, 2, 30, 40, 5); }, 9645,
       Wire().I32(1).I32(2).I32(30).I32(40).I32(5).b},
      {"JoinFamilyApplicationReq", [&] { return family.JoinFamilyApplicationReq(); }, 9644, Wire().I32(0).b},
      {"FamilyApplicationStateReq", [&] { return family.FamilyApplicationStateReq(); }, 9646, Wire().I32(0).b},
      {"KickOutMember", [&] { return family.KickOutMember(kMate); }, 9635, Wire().U64(kMate).b},
      {"ChangeMemberDuty", [&] { return family.ChangeMemberDuty(kMate, 3); }, 9617, Wire().U64(kMate).I32(3).b},
      {"FamilyReviveNpcReq 2 (script)", [&] { return ZQFamilySystem::FamilyReviveNpcReq(2); }, 9520, Wire().I32(3102).b},
      {"FamilyReviveNpcReq past the list", [&] { return ZQFamilySystem::FamilyReviveNpcReq(3); }, 9520, Wire().I32(0).b},
      {"SendTotemActive", [&] { return family.SendTotemActive(0x9002); }, 9534, Wire().U64(0x9002).b},
      {"SendFortQualifyingInfoReq", [&] { return family.SendFortQualifyingInfoReq(11, 22); }, 9638, Wire().I32(22).I32(11).b},
      {"SendFortQualifyingSignReq", [&] { return family.SendFortQualifyingSignReq(11, 22); }, 9640, Wire().I32(22).I32(11).b},
      {"SendFortQualifyingExChangeReq", [&] { return family.SendFortQualifyingExChangeReq(11); }, 9642,
       Wire().I32(11).I32(0).b},
      {"SendFortQualifyingEnterReq", [&] { return family.SendFortQualifyingEnterReq(1002, 9); }, 2113, Wire().I32(9).b},
      {"RequestFamilyPermissionReset", [&] { return family.RequestFamilyPermissionReset(); }, 9624, Wire().I32(0).b},
      {"RequestSelfCreateInfo", [&] { return family.RequestSelfCreateInfo(); }, 9608, Wire().I32(0).b},
      {"RequestCreateList 1 (script)", [&] { return ZQFamilySystem::RequestCreateList(1); }, 9604, Wire().I32(0).b},
      {"RequestCreateFamilyInfo", [&] { return family.RequestCreateFamilyInfo(kOtherFamily); }, 9611, Wire().U64(kOtherFamily).b},
      {"RequestResponseCreate", [&] { return family.RequestResponseCreate(kOtherFamily); }, 9607, Wire().U64(kOtherFamily).b},
      {"RequestRefuseResponseCreate", [&] { return family.RequestRefuseResponseCreate(kOtherFamily); }, 9603,
       Wire().U64(kOtherFamily).b},
      {"SendCreateInviteRsp", [&] { return family.SendCreateInviteRsp(true); }, 9613, Wire().I32(1).U64(kOtherFamily).b},
      {"SendInviteRsp", [&] { return family.SendInviteRsp(false), true; }, 9631, Wire().U8(0).U64(kMate).U64(kOtherFamily).b},
      {"RequestFamilyChangeJoinLevel", [&] { return family.RequestFamilyChangeJoinLevel(35); }, 9647, Wire().I32(35).b},
      {"RequestFamilyConcilInfo", [&] { return family.RequestFamilyConcilInfo(kOwnFamily); }, 9648, Wire().U64(kOwnFamily).b},
      {"RequestFamilyConcilSave", [&] { return family.RequestFamilyConcilSave(); }, 9649, Wire().I32(0).b},
      {"RequestFamilyPZGroupList", [&] { return family.RequestFamilyPZGroupList(); }, 16800, Wire().U8(0).b},
      {"RequestFamilyPZGroupBind", [&] { return family.RequestFamilyPZGroupBind(12); }, 16802, Wire().I32(12).b},
      {"RequestFamilyPZGroupUnbind", [&] { return family.RequestFamilyPZGroupUnbind(); }, 16804, Wire().U8(0).b},
      {"OnActorStateSync", [&] { return family.OnActorStateSync(); }, 9650, Wire().U64(kOwnFamily).b},
      {"SendFamilyChallenge", [&] { return family.SendFamilyChallenge(kOtherFamily); }, 5402, challenge},
  };
  for (const Row& row : rows) {
    // Clearing here makes the count of one below belong to this row alone.
    net.Clear();
    EXPECT_TRUE(row.call()) << row.what;
    const auto sent = net.Sent();
    // A fatal check, since the following lines index sent[0]. The other comparisons are not fatal,
    // so one run can report several wrong rows.
    ASSERT_EQ(sent.size(), 1u) << row.what;
    EXPECT_EQ(sent[0].id, row.id) << row.what;
    // The unpacked body is the message's whole union: the record, then zeros.
    ASSERT_GE(sent[0].body.size(), row.bytes.size()) << row.what;
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + row.bytes.size()), row.bytes) << row.what;
    // Counts the zeros behind the record and expects as many as there are bytes left, so a stray
    // value after the known fields fails too. A 4-byte record in a body of N bytes needs N - 4
    // zeros.
    EXPECT_EQ(std::count(sent[0].body.begin() + row.bytes.size(), sent[0].body.end(), 0),
              std::ptrdiff_t(sent[0].body.size() - row.bytes.size()))
        << row.what;
  }
  // Left by the RequestFamilyTotemData(1) row; none of the later rows may change it.
  EXPECT_EQ(family.GetPendingTotemIndex(), 1);
  EXPECT_TRUE(ui.chat.empty());
}

TEST_F(FamilySystemFixture, OutsideAFamilyTheFamilyRequestsSendNothing) {
  // The base record exists, so the refusals below come from the absent family and not from an
  // absent player.
  GetOrCreateBaseInfoData(kSelf);  // a base record without a family
  const std::vector<std::function<bool()>> calls = {
      [&] { return family.RequestFamilyData(); },        [&] { return family.RequestFamilyTotemData(0); },
      [&] { return family.RequestFamilyNpcData(); },     [&] { return family.RequestFamilyPermissionData(); },
      [&] { return family.RequestFamilyFriendData(); },  [&] { return family.RequestFamilyEnemyData(); },
      [&] { return family.RequestFamilyFortData(); },    [&] { return family.RequestFamilyEventData(); },
      [&] { return family.RequestJoinList(); },          [&] { return family.OnActorStateSync(); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_FALSE(calls[i]()) << i;
  EXPECT_TRUE(net.Sent().empty());
  // Without a family the request is dropped silently, unlike a failed send, which can write a line
  // to the chat.
  EXPECT_TRUE(ui.chat.empty());
  // -1 means that no totem request is pending; the refused call for slot 0 must not have stored
  // its index.
  EXPECT_EQ(family.GetPendingTotemIndex(), -1);
}

TEST_F(FamilySystemFixture, ARefusedSendIsReportedAndAnswersFalse) {
  // The family must be set first. Without it these requests would return false before trying to
  // send, and no failure text would appear.
  JoinOwnFamily();
  net.SetConnected(false);
  struct Row {
    std::function<bool()> call;
    const char* chat;  // null: nothing in the chat
  };
  // Each expected string is the chat text, a slash and the number 19. The texts are compared
  // exactly, including the line break at the end of the first and the full-width exclamation mark
  // in the last.
  const std::vector<Row> rows = {
      {[&] { return family.JoinFamily("x"); }, "申请加入血盟请求发送失败!\n/19"},
      {[&] { return family.RequestFamilyData(); }, "血盟数据请求发送失败!/19"},
      {[&] { return family.RequestFamilyTotemData(1); }, "血盟数据请求发送失败!/19"},
      {[&] { return family.RequestFamilyEventData(); }, "事件请求发送失败!/19"},
      {[&] { return family.SendFortQualifyingSignReq(1, 2); }, "海选报名请求发送失败!/19"},
      {[&] { return family.OnActorStateSync(); }, "血盟自定义数据请求发送失败！/19"},
      {[&] { return family.WatchFriendRelation(1); }, nullptr},  // the debugger output only
      {[&] { return family.ChangeMemberDuty(kMate, 2); }, nullptr},
  };
  for (const Row& row : rows) {
    ui.chat.clear();
    EXPECT_FALSE(row.call()) << (row.chat ? row.chat : "");
    // A null chat entry becomes an empty list, so a failure that should stay out of the chat is
    // checked as strictly as one that should appear there.
    EXPECT_EQ(ui.chat, row.chat ? std::vector<std::string>{row.chat} : std::vector<std::string>{});
  }
  // The totem slot is kept only after a send.
  EXPECT_EQ(family.GetPendingTotemIndex(), -1);
}

TEST_F(FamilySystemFixture, TheFlagNameAndTheTournamentEntryCheckTheirInput) {
  EXPECT_FALSE(family.CheckSName(nullptr));
  EXPECT_FALSE(family.CheckSName("\xC0"));
  // Two refused calls but only one box: of the null name and the single byte, just one is reported
  // to the player.
  EXPECT_EQ(ui.boxes, (std::vector<std::string>{"请输入旗号（建议为汉字！）/1"}));
  // Starts from a copy of the installed hooks and adds one, so the map and text hooks of the
  // fixture keep working for the tournament check below.
  SocialWorldHooks hooks = GetSocialWorldHooks();
  // The cast matters where char is signed: 0xC0 would be negative there and never reach 0x80. With
  // it, "ab" is refused because 'a' is 0x61.
  hooks.checkName = [](const char* name) { return static_cast<unsigned char>(name[0]) >= 0x80; };
  SetSocialWorldHooks(hooks);
  ui.boxes.clear();
  EXPECT_FALSE(family.CheckSName("ab"));
  EXPECT_EQ(ui.boxes, (std::vector<std::string>{"名字只能包含汉字！/1"}));
  currentMap = 1001;
  EXPECT_FALSE(family.SendFortQualifyingEnterReq(1001, 3));
  EXPECT_EQ(keys, (std::vector<std::string>{"38:CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP"}));
  // Covers every call of this test: none of the refused inputs may reach the network.
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(FamilySystemFixture, BeforeAnyFamilyDataEveryQueryIsEmpty) {
  JoinOwnFamily();  // a family id, but no family record yet
  EXPECT_FALSE(FamilySystem::IsFriendFamily(kOtherFamily));
  EXPECT_FALSE(FamilySystem::IsEnemyFamily(kOtherFamily));
  EXPECT_FALSE(FamilySystem::IsFriendFamilyByName("Wolves"));
  EXPECT_FALSE(FamilySystem::IsEnemyFamilyByName("Wolves"));
  EXPECT_EQ(FamilySystem::GetFamilyFriendCount(), 0);
  EXPECT_EQ(FamilySystem::GetFamilyEnemyCount(), 0);
  // The row is returned by value, so a missing record gives a zeroed row that callers can read
  // without a null check.
  EXPECT_EQ(FamilySystem::GetFamilyFriend(0, 0, true).ullFamily_rid, 0u);
  EXPECT_FALSE(FamilySystem::GetFamilyEnemyValid(0, 0, true));
  EXPECT_EQ(FamilySystem::GetNpcReviveListNum(), 0);
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveName(1), "");
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveTime(1), 0);
  EXPECT_EQ(ZQFamilySystem::GetChallengeFamilyName(), "");
  EXPECT_FALSE(FamilySystem::IsChallengeTargetNpcDead());
  EXPECT_EQ(FamilySystem::GetFamilyFortQualifyingLv(), 0);
  EXPECT_EQ(FamilySystem::GetFamilyKOFQualifyingLv(), 0);
  EXPECT_EQ(FamilySystem::GetFamilyFortQualifyingPoint(), 0);
  EXPECT_FALSE(FamilySystem::IsFamilyCanRename());
  // Here absence is a null pointer, whereas the script-side name queries above give an empty
  // string.
  EXPECT_EQ(FamilySystem::GetFamilyOldName(), nullptr);
  EXPECT_EQ(FamilySystem::GetFamilyJoinLevel(), 0);
  EXPECT_EQ(FamilySystem::GetCurrentPZGroupId(), 0);
  EXPECT_EQ(FamilySystem::FindMemberByName("Mate"), nullptr);
  EXPECT_EQ(ZQFamilySystem::GetMemberDuty("Mate"), 0);
  EXPECT_FALSE(ZQFamilySystem::GetFamilyServerPermission(1, 1));
  // This call counts items from 0, unlike the script version. The item selects the byte and the
  // duty the bit, so duty 1 and item 0 set 1 << 1 = 0x02 in byte 0.
  family.SetTempFamilyPermission(1, 0, 1);
  family.InitTempFamilyPermission();  // no record: the mask under edit stays
  EXPECT_EQ(family.GetTempPermission()[0], 0x02);
}

TEST_F(FamilySystemFixture, TheQueriesReadTheFamilyRecord) {
  // JoinOwnFamily is not called: the queries below need only the family record kept under the main
  // player's id.
  GeFamilyData* record = FamilyRecord();
  // Zero-filled on purpose: that supplies the upper half of the 8-byte id, the terminator of the
  // name at offset 12, and every field not written here.
  uint8_t relation[family_block::kRelationSize] = {};
  PutLeU32(relation, 0, uint32_t(kOtherFamily));
  PutLeU32(relation, 8, 4);
  std::memcpy(relation + 12, "Wolves", 6);
  PutLeU32(relation, 28, 30);    // family_total_member
  PutLeU32(relation, 32, 7);     // family_online_member
  PutLeU32(relation, 36, 5000);  // last_pay_time
  PutLeU32(relation, 40, 101);   // family_totem_map_id
  PutLeU32(relation, 44, 102);
  record->SetFriendFamilies(1, relation, sizeof relation);
  const Bytes npcs = Wire().I32(1).I32(3101).I32(45).b;
  record->SetNpcInfo(npcs.data(), npcs.size());
  FAMILY_RENAME_INFO rename;
  std::memcpy(rename.family_old_name, "Old", 3);
  rename.system_change_name_time = 100;
  record->SetRenameInfo(rename);
  FAMILY_CHALLENGE_INFO challenge;
  challenge.dst_family_rid = kOtherFamily;
  std::memcpy(challenge.dst_family_name, "Wolves", 6);
  std::memcpy(challenge.history.family_name, "Bears", 5);
  challenge.launch_time = 10;
  // The entry holds the target's id and 11, one past the launch_time of 10. With these values
  // IsChallengeTargetNpcDead answers true below.
  challenge.success = {kOtherFamily, 11};
  record->SetChallenge(challenge);
  // The arguments are the KOF level, the fort level and the fort points. Three different values
  // make a swapped pair show up in the checks below.
  record->SetTournament(2, 3, 400);
  record->SetMemberMinLevel(30);
  record->SetPZGroupId(12);

  EXPECT_TRUE(ZQFamilySystem::IsFriendFamily(AxIdType::FromValue(kOtherFamily)));
  EXPECT_TRUE(ZQFamilySystem::IsFriendFamilyByName("Wolves"));
  EXPECT_FALSE(FamilySystem::IsEnemyFamily(kOtherFamily));
  const FAMILY_FRIEND_STRUCT row = ZQFamilySystem::GetFamilyFriend(0, 1, false);
  EXPECT_EQ(row.szFamily_name, "Wolves");
  EXPECT_EQ(row.iFamily_level, 4);
  EXPECT_EQ(row.iFamily_total_member, 30);
  EXPECT_EQ(row.iFamily_online_member, 7);
  EXPECT_EQ(row.iLast_pay_time, 5000);
  EXPECT_EQ(row.GetTotemMapId(0), 101);
  EXPECT_EQ(row.GetTotemMapId(1), 102);
  struct Lookup {
    int32_t position, view;
    bool valid;
  };
  // With one friend stored, only position 0 exists. The view offset is checked separately: 2 is
  // accepted and 3 is not, even though the position is valid.
  for (const Lookup& l : {Lookup{0, 0, true}, Lookup{0, 2, true}, Lookup{0, 3, false}, Lookup{1, 0, false}, Lookup{-1, 0, false}})
    EXPECT_EQ(ZQFamilySystem::GetFamilyFriendValid(l.position, l.view, true), l.valid) << l.position << "/" << l.view;
  // A refused lookup still returns a row, but an empty one, so scripts can tell the difference
  // only through GetFamilyFriendValid.
  EXPECT_EQ(ZQFamilySystem::GetFamilyFriend(0, 3, true).szFamily_name, "");
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveTime(1), 45);
  // Script numbers start at 1. With a single NPC both 0 and 2 fall outside the list and give 0,
  // not the time of a neighbour.
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveTime(0), 0);
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveTime(2), 0);
  EXPECT_EQ(ZQFamilySystem::GetNpcReviveName(0), "");
  EXPECT_EQ(ZQFamilySystem::GetChallengeFamilyName(), "Wolves");
  EXPECT_EQ(ZQFamilySystem::GetChallengedFamilyName(), "Bears");
  EXPECT_TRUE(FamilySystem::IsChallengeTargetNpcDead());
  EXPECT_EQ(FamilySystem::GetFamilyKOFQualifyingLv(), 2);
  EXPECT_EQ(FamilySystem::GetFamilyFortQualifyingLv(), 3);
  EXPECT_EQ(FamilySystem::GetFamilyFortQualifyingPoint(), 400);
  EXPECT_TRUE(FamilySystem::IsFamilyCanRename());
  EXPECT_STREQ(FamilySystem::GetFamilyOldName(), "Old");
  EXPECT_EQ(FamilySystem::GetFamilyJoinLevel(), 30);
  EXPECT_EQ(FamilySystem::GetCurrentPZGroupId(), 12);
  EXPECT_EQ(ZQFamilySystem::GetMemberDuty("mate"), 1);  // letter case ignored
  // Without a name the call answers for the main player, whose duty in the block is 5.
  EXPECT_EQ(FamilySystem::GetMemberDuty(), 5);
  ZQFamilySystem::NotifyOcpdCapitol();
  // The comparison takes in the whole list, so it also shows that none of the setters and queries
  // above sent a notification.
  EXPECT_EQ(notified, (std::vector<int32_t>{21}));
}

TEST_F(FamilySystemFixture, ThePermissionMaskIsEditedThroughTheScriptsItems) {
  GeFamilyData* record = FamilyRecord();
  uint8_t mask[family_block::kPermissionsSize] = {};
  // 0x06 has bits 1 and 2 set, which grants item 1 to duties 1 and 2. Bit 0 belongs to no duty, as
  // duties start at 1.
  mask[0] = 0x06;
  // Byte 20 is item 21, the last one, and 0x02 grants it to duty 1.
  mask[20] = 0x02;
  record->SetPermissions(mask, sizeof mask);
  EXPECT_TRUE(ZQFamilySystem::GetFamilyServerPermission(1, 21));  // the last byte
  EXPECT_FALSE(ZQFamilySystem::GetFamilyServerPermission(1, 22));
  EXPECT_FALSE(ZQFamilySystem::GetFamilyServerPermission(6, 1));
  EXPECT_FALSE(ZQFamilySystem::GetFamilyServerPermission(0, 1));
  // Copies the record's mask into the one under edit. The first two edits change nothing and still
  // expect 0x06 and 0x02, which proves the copy.
  ZQFamilySystem::InitTempFamilyPermission();
  // Points into the family system's own mask, so the loop sees each edit without fetching it
  // again.
  const uint8_t* edited = family.GetTempPermission();
  struct Edit {
    int32_t duty, item;
    bool on;
    uint8_t byte0, byte20;
  };
  // The rows build on each other, so their order matters: 0x06 without 0x04 is 0x02, adding duty 5
  // (0x20) gives 0x22, and clearing duty 1 of item 21 empties byte 20. Duty 0 is refused like duty
  // 6.
  const Edit edits[] = {
      {6, 1, true, 0x06, 0x02},   // no duty 6: nothing
      {1, 22, true, 0x06, 0x02},  // no item 22: nothing
      {2, 1, false, 0x02, 0x02},  // off clears bit 0x04 of the first byte
      {5, 1, true, 0x22, 0x02},
      {1, 21, false, 0x22, 0x00},
      {0, 1, true, 0x22, 0x00},
  };
  for (const Edit& e : edits) {
    ZQFamilySystem::SetTempFamilyPermission(e.duty, e.item, e.on);
    EXPECT_EQ(edited[0], e.byte0) << e.duty << "/" << e.item << "/" << e.on;
    EXPECT_EQ(edited[20], e.byte20) << e.duty << "/" << e.item << "/" << e.on;
  }
  ASSERT_TRUE(family.RequestFamilyPermissionChange());
  const Bytes body = net.Sent().at(0).body;
  ASSERT_GE(body.size(), 21u);
  // What goes out is the edited mask, not the one in the record, which still holds 0x06 in its
  // first byte.
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 21), Bytes(edited, edited + 21));
}

TEST(FamilyScriptRecords, SettersOutsideTheirArraysChangeNothing) {
  LUA_FAMILY_MINI_INFO info;
  // Index 15 is the last building slot. The writes to 16 and -1 must be dropped, and the loop
  // below checks that they did not land in another slot.
  info.SetBuildingLv(15, 7);
  info.SetBuildingLv(16, 9);
  info.SetBuildingLv(-1, 9);
  EXPECT_EQ(info.GetBuildingLv(15), 7);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(info.GetBuildingLv(i), 0) << i;
  LUA_FAMILY_TOTEM_INFO totem;
  totem.iLearned = 10;
  // The first argument is the low half and the second the high half: (4 << 32) + 3 = 0x400000003.
  totem.ullInstance_rid = AxIdType(3, 4);
  info.SetTotemInfo(1, totem);
  // Changed after slot 1 was stored, so the 9 would show up there if the setter kept a reference.
  // The same object is then offered to the refused indexes 2 and -1.
  totem.iMap_id = 9;
  info.SetTotemInfo(2, totem);
  info.SetTotemInfo(-1, totem);
  EXPECT_EQ(info.GetTotemInfo(1).iLearned, 10);
  EXPECT_EQ(info.GetTotemInfo(1).ullInstance_rid.ToValue(), 0x400000003ull);
  EXPECT_EQ(info.GetTotemInfo(1).iMap_id, 0) << "a copy was stored";
  EXPECT_EQ(info.GetTotemInfo(0).iMap_id, 0);
  const LUA_FAMILY_INSTANCE_INFO instance{AxIdType(5, 1), 1001, 2, 3};
  info.SetInstanceInfo(9, instance);
  info.SetInstanceInfo(10, {AxIdType(7, 7), 7, 7, 7});
  EXPECT_EQ(info.GetInstanceInfo(9).ullRid.ToValue(), 0x100000005ull);
  // Reading past the ten instance slots gives a zeroed record and not the last valid one.
  EXPECT_EQ(info.GetInstanceInfo(10).dwMap_id, 0);
  info.SetSkillInfo(8, {1, 1});
  info.SetSkillInfo(7, {4, 5});
  EXPECT_EQ(info.GetSkillInfo(7).dwSkill_level, 5u);
  EXPECT_EQ(info.GetSkillInfo(8).dwSkill_type, 0u);
  FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT share;
  share.nCount = 2;
  share.SetActorExp(1, 50);
  // Index 2 equals nCount and is refused, so nCount has to be set before any share is written.
  share.SetActorExp(2, 60);
  EXPECT_EQ(share.GetActorExp(1), 50);
  EXPECT_EQ(share.iActor_exp_list[2], 0);
}

// A file's bytes; a file the game wrote anew has its name in lower case.
std::string FileBytes(std::string path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path counts as the
    // name. Only the name is lowered: "User/Family23057.data" becomes "User/family23057.data".
    const size_t name = path.rfind('/') + 1;
    for (size_t i = name; i < path.size(); ++i) path[i] = char(std::tolower(static_cast<unsigned char>(path[i])));
    in.open(path, std::ios::binary);
  }
  // If neither spelling opens, the result is an empty string, so the size checks in the tests fail
  // cleanly.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The history in the family's file under a temporary "UserData" folder.
struct FamilyHistoryFixture : FamilySystemFixture {
  TempDir dir;
  FamilyHistoryFixture() {
    StartEngineMemory();
    // The function-local static adds the directory once per process, however many tests use the
    // fixture, while the result is checked in each of them.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    EXPECT_TRUE(mounted);
    FcfDocument folders;
    const std::string table = "UserData = User\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    ::mkdir("User", 0755);
  }
  static Bytes Event(int32_t time, uint8_t kind) {
    // 4 bytes of time, 1 of kind and 56 zeros make 61 bytes, the event size behind every file size
    // checked below.
    Bytes e = Wire().I32(time).U8(kind).Zero(56).b;
    return e;
  }
  // The family data answer of a family (kSelf a member).
  bool Answer(uint64_t familyId) {
    const Bytes block = familytest::FamilyBlock(familyId, {{kSelf, "Self", 10, 5}});
    // Uses the answer handler itself, so the family record is created and the history file read
    // the way a server answer does it. The block stays alive for the whole call.
    return family.OnInfoRsp(NetMsgBody(block.data(), int(block.size())));
  }
};

TEST_F(FamilyHistoryFixture, TheHistoryOutlivesASessionUntilTheNextFamilysFileIsRead) {
  ASSERT_TRUE(Answer(kOwnFamily));
  for (int i = 0; i < 3; ++i) {
    const Bytes e = Event(1700000000 + i, 7);
    family.AddHistoryEvent(e.data());
  }
  family.SaveHistory();
  // A 4-byte count and three events: 4 + 183 = 187 bytes.
  EXPECT_EQ(FileBytes("User/Family" + std::to_string(kOwnFamily) + ".data").size(), 4u + 3 * 61);
  family.OnLeave();  // the session clear
  EXPECT_EQ(FindFamilyData(kSelf), nullptr);
  // Leaving drops the family record and resets the history's family id to 0, yet the events
  // themselves stay in memory.
  EXPECT_EQ(family.GetHistory().size(), 3u);
  EXPECT_EQ(family.GetHistoryFamilyId(), 0u);
  // The same family again: its file is read back.
  ASSERT_TRUE(Answer(kOwnFamily));
  // Three and not six: the events read from the file replace those still in memory instead of
  // being added to them.
  ASSERT_EQ(family.GetHistory().size(), 3u);
  EXPECT_EQ(GetLeU32(family.GetHistory()[2].event, 0), 1700000002u);
  // The display text is not part of the 61 stored bytes, so it has to be built again when the file
  // is loaded.
  EXPECT_NE(family.GetHistory()[0].text.find("<br>"), std::string::npos) << family.GetHistory()[0].text;
  // Another family without a file: an empty history.
  family.OnLeave();
  ASSERT_TRUE(Answer(kOtherFamily));
  EXPECT_TRUE(family.GetHistory().empty());
}

TEST_F(FamilyHistoryFixture, HistoryFilesAreReadWithinTheirSizeAndKeepTheNewestThousand) {
  ASSERT_TRUE(Answer(kOwnFamily));
  const std::string file = "User/Family" + std::to_string(kOwnFamily) + ".data";
  // The count and the number of events are separate arguments so that a file can claim more than
  // it holds.
  const auto write = [&](uint32_t count, uint32_t events) {
    Bytes bytes = Wire().I32(int32_t(count)).b;
    for (uint32_t i = 0; i < events; ++i) {
      const Bytes e = Event(int32_t(i), 4);
      bytes.insert(bytes.end(), e.begin(), e.end());
    }
    TempDir::Write(file, std::string(bytes.begin(), bytes.end()));
  };
  // Four events would need 4 + 244 = 248 bytes, but the file has 187. The load gives an empty
  // history, not the three events that are there.
  write(4, 3);  // a count the file does not hold
  family.LoadHistory();
  EXPECT_TRUE(family.GetHistory().empty());
  // The claimed events would take 261993004995 bytes, so the size has to be worked out in more
  // than 32 bits before it is compared with the 65 bytes of the file.
  write(0xFFFFFFFFu, 1);  // a count whose size passes 32 bits
  family.LoadHistory();
  EXPECT_TRUE(family.GetHistory().empty());
  write(0, 0);
  family.LoadHistory();
  EXPECT_TRUE(family.GetHistory().empty());
  // The events carry the times 0 to 1000. One is over the limit, so the event with time 0 goes and
  // the list starts at 1.
  write(1001, 1001);
  family.LoadHistory();
  ASSERT_EQ(family.GetHistory().size(), 1000u);
  EXPECT_EQ(GetLeU32(family.GetHistory()[0].event, 0), 1u);  // the oldest is gone
  family.SaveHistory();
  // Saving writes the shortened list with its new count: 4 + 61000 = 61004 bytes.
  EXPECT_EQ(FileBytes(file).size(), 4u + 1000 * 61);
}

}  // namespace familysystemtest
