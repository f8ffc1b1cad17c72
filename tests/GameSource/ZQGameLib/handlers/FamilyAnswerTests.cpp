// The family's answers and notices change the main player's family record and the system's state,
// show their texts and raise their typed events; the queries answer from the record; the name
// check, the random flag characters of "hanzi.data" and the flag creation send what they should.
#include <gtest/gtest.h>


#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/FamilyHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace familyanswertest {

namespace fb = family_block;
using Bytes = std::vector<uint8_t>;
// The main player is kSelf; Record() puts kSelf and kMate in the family but leaves kThird out, so
// kThird serves as the newcomer and the stranger.
constexpr uint64_t kSelf = 0x7101, kMate = 0x7102, kThird = 0x7103;
// Record() always builds the own family; the other id is for answers that must not touch the
// record, for the legion and for the family still in creation.
constexpr uint64_t kOwnFamily = 0x5A11, kOtherFamily = 0x5B22;

// Builds a message body field by field in little-endian order, whatever the host's own order. The
// methods return the builder, so a body is written as one chain in wire order and taken from b at
// the end.
struct Wire {
  Bytes b;
  Wire& I32(int32_t v) {
    // The cast to unsigned comes first so that a negative value is shifted as its bit pattern: -5
    // becomes FB FF FF FF.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Wire& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Wire& Text(const std::string& s, size_t width) {
    // A fixed-width field: shorter text is padded with zeros and longer text is cut. Text that
    // fills the width gets no terminator, so 16 letters in a width of 16 leave the reader nothing
    // but the width to stop at.
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Wire& Bytes_(const Bytes& more) { return b.insert(b.end(), more.begin(), more.end()), *this; }
  Wire& Zero(size_t n) { return b.insert(b.end(), n, 0), *this; }
};

// Records boxes and chat lines as "text/number", so a single string comparison checks both the
// wording and the kind or channel.
class FamilyInterface : public handlertest::RecordedInterface {
public:
  // Set to false, this makes the panel getter return null, which stands for an interface without
  // the family panel.
  bool familyPanel = true;
  std::vector<std::string> boxes;
  ZQUIPanelFamily familyPanelView;
  FamilyPanelView* GetFamilyPanelView() override { return familyPanel ? &familyPanelView : nullptr; }
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(std::string(text ? text : "") + "/" + std::to_string(kind));
    return 1;
  }
  void AddChatText(const char* text, int32_t channel) override {
    chat.push_back(std::string(text ? text : "") + "/" + std::to_string(channel));
  }
};

// Strings are quoted so that an empty string or the text "nil" can't be mistaken for a real nil.
// Numbers are cut to whole ones, and other types such as booleans use the text the recorder kept.
std::string ArgText(const LuaRecorder::Value& v) {
  switch (v.type) {
    case LUA_TSTRING: return "'" + v.text + "'";
    case LUA_TNUMBER: return std::to_string(int64_t(v.number));
    case LUA_TNIL: return "nil";
    default: return v.text;
  }
}

// Common ground for the tests: recorders for scripts, network and interface around the one shared
// FamilySystem. As that system outlives the test, both the constructor and the destructor reset
// it.
struct FamilyAnswers : ::testing::Test {
  std::unique_ptr<GeDataStorage> store;
  RecordingScriptModule scripts{{"FireEvent", "SwitchScriptPanel", "AxFamilyCheckSNameRsp", "CreateFamilySNameFail",
                                 "OpenCreateFamilySNamePanel"}};
  RecordingNetSystem net;
  FamilyInterface ui;
  tabletest::StoredTables tables;
  // Server time stands still at this value until a test sets it, so renaming times and remaining
  // seconds can be compared exactly.
  ServerClock clock{1700000000};
  FamilySystem& family = *GetFamilySystem();
  // Static because the hook lambdas below capture nothing and still have to write here. It
  // therefore survives from test to test and must be cleared at both ends.
  static inline std::vector<std::string> texts;

  FamilyAnswers() {
    // A storage is made only when none is installed. A non-empty store thus means that this
    // fixture owns it and has to uninstall it.
    if (!GetDataStorage()) store = std::make_unique<GeDataStorage>(), SetDataStorage(store.get());
    SetTestMainPlayerId(kSelf);
    SocialWorldHooks hooks;
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
      // A keyed text is kept as category, key and bracketed arguments, for example
      // "13:FAMILY_CHANGE_JOIN_LEVEL_SUCC[35]".
      std::string t = std::to_string(category) + ":" + key;
      for (int32_t i = 0; i < count; ++i) t += std::string("[") + args[i] + "]";
      texts.push_back(t);
    };
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const*, int32_t) {
      texts.push_back(std::to_string(category) + ":code " + std::to_string(code));
    };
    // Hints are marked "hint" and coded texts "code", so a handler that reports a failure through
    // the wrong one of the two fails its row even with the right number.
    hooks.showHintByCode = [](int32_t category, int32_t code) {
      texts.push_back(std::to_string(category) + ":hint " + std::to_string(code));
    };
    // This NPC id is expected back in the first eight bytes of the flag creation request.
    hooks.talkNpcId = [] { return uint64_t(0x9001); };
    // Accepts ASCII letters, digits and bytes from 0x80 up, which lets two-byte characters
    // through. An empty name passes this loop, so its refusal in the name test has to come from
    // CheckName itself.
    hooks.checkName = [](const char* name) {
      // The conversion to uint8_t matters where char is signed: isalnum is undefined for negative
      // values other than EOF.
      for (const char* p = name; *p; ++p)
        if (!(uint8_t(*p) >= 0x80 || std::isalnum(uint8_t(*p)))) return false;
      return true;
    };
    SetSocialWorldHooks(hooks);
    // The reset runs with the recording hooks already in place, so whatever it shows lands in the
    // list that is cleared right after.
    family.OnLeave(), family.ClearSession();
    texts.clear();
  }
  ~FamilyAnswers() override {
    family.OnLeave(), family.ClearSession();
    // One test installs a stub here; taking it out keeps later tests from calling into it.
    FamilySystem::SetInfoStub(nullptr);
    // The base info of the main player is kept outside the fixture, so the family that Record()
    // wrote there is wiped by hand. The lookup guards tests that never created it.
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
    // The pointer is withdrawn before the member store is destroyed, which happens after this
    // body, so no dangling storage stays installed.
    if (store) SetDataStorage(nullptr);
    texts.clear();
  }
  // kSelf (duty 5, level 10) and kMate (leader, level 20) in the own family "青山".
  GeFamilyData* Record() {
    // The last number of a member is 0 for online: here only kSelf is, so the online count starts
    // at 1 and becomes 2 when the mate's row arrives with 0.
    Bytes block = familytest::FamilyBlock(kOwnFamily, {{kSelf, "Self", 10, 5, 0}, {kMate, "Mate", 20, 1, 1}}, kMate, -1,
                                          "\xC7\xE0\xC9\xBD");
    // The level goes into the block before SetInfo, and the level-up row finds this 3 in its
    // event.
    PutLeU32(block.data(), fb::kLevel, 3);
    GeFamilyData* record = GetOrCreateFamilyData(kSelf);
    record->SetInfo(block.data(), block.size());
    // The base info gets the same family id and name as the record, so the two sources agree about
    // the main player.
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetId(kSelf);
    base->SetFamily(kOwnFamily, "\xC7\xE0\xC9\xBD");
    return record;
  }
  // Turns each recorded FireEvent call into "Name(arg, arg)". The event's name is the call's first
  // argument, so the printed arguments start at index 1.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) {
      std::string e = c.args.empty() ? "" : c.args[0].text;
      e += "(";
      for (size_t i = 1; i < c.args.size(); ++i) e += (i > 1 ? ", " : "") + ArgText(c.args[i]);
      out.push_back(e + ")");
    }
    return out;
  }
  // Keeps the first argument of each call, the panel's name, in call order; the other arguments
  // are not checked.
  std::vector<std::string> Panels() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("SwitchScriptPanel"))
      out.push_back(c.args.empty() ? "" : c.args[0].text);
    return out;
  }
  std::vector<int> SentIds() {
    std::vector<int> ids;
    return net.SentIds();
  }
  // Empties the recordings but leaves the family record and the system's state alone. Tests call
  // it after their setup, so that what the setup raised is not counted.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    texts.clear();
    ui.chat.clear();
    ui.boxes.clear();
  }
};

// The type comes before the entry: the rows below use 0 for a join, 1 for a changed row and 2 for
// a type that must change nothing.
Bytes MemberBody(int32_t type, const familytest::Member& m) {
  return Wire().I32(type).Bytes_(familytest::MemberEntry(m)).b;
}
// Fields in wire order: the acting player's id and 16-byte name, the family's id and 16-byte name,
// the member's id and 32-byte name, then the new duty; 92 bytes in all.
Bytes DutyBody(uint64_t member, const std::string& name, int32_t duty) {
  return Wire().U64(kMate).Text("Mate", 16).U64(kOwnFamily).Text("\xC7\xE0\xC9\xBD", 16).U64(member).Text(name, 32).I32(duty).b;
}
// The mask is 21 bytes long with bits 1 and 2 set in byte 3. The own-family row reads that byte
// back through GetFamilyServerPermission(2, 3).
Bytes PermissionBody(int32_t ret, uint64_t familyId) {
  Bytes mask(21, 0);
  mask[3] = 0x06;
  return Wire().I32(ret).U64(familyId).Bytes_(mask).b;
}

// (record, message -> record, texts, events): one row per case.
TEST_F(FamilyAnswers, EachAnswerChangesTheRecordShowsItsTextsAndRaisesItsEvents) {
  using FS = FamilySystem;
  // One case: whether a record exists, which handler gets which body, and the exact events, texts
  // and sent message ids. Empty lists are claims too: they demand that nothing was raised, shown
  // or sent.
  struct Row {
    const char* what;
    bool record;
    // A pointer to member lets a single loop call handlers with different names; they must all
    // take one message body.
    void (FS::*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> events;
    std::vector<std::string> shown;
    std::vector<int> sent;
    // Extra checks for state the three lists can't show. It receives the fixture because the
    // lambdas capture nothing, and may be null.
    std::function<void(FamilyAnswers&)> check;
  };
  // A few rows feed bodies that don't match their fields. The legion row announces 1000 members
  // but carries one, and the last row has three 0xFF bytes, too few for its first field, and must
  // read as zeros and empty texts. Failed answers carry a negative code and must show it without
  // raising a success event.
  const std::vector<Row> rows = {
      {"9574 join of a third player", true, &FS::OnBcMember, MemberBody(0, {kThird, "Third", 30, 5, 0}),
       {"FamilyMemberJoin('Third')"}, {}, {},
       [](FamilyAnswers&) {
         EXPECT_TRUE(FS::IsFamilyMember(kThird));
         EXPECT_EQ(FS::GetOnlineMemberCount(), 2);
       }},
      {"9574 change of a row", true, &FS::OnBcMember, MemberBody(1, {kMate, "Mate", 21, 1, 0}), {}, {}, {},
       [](FamilyAnswers&) {
         EXPECT_EQ(FS::GetMemberById(kMate).iLevel, 21);
         EXPECT_EQ(FS::GetOnlineMemberCount(), 2);  // the mate came online
       }},
      {"9574 other type", true, &FS::OnBcMember, MemberBody(2, {kThird, "Third"}), {}, {}, {},
       [](FamilyAnswers&) { EXPECT_FALSE(FS::IsFamilyMember(kThird)); }},
      {"9574 without a record", false, &FS::OnBcMember, MemberBody(0, {kThird, "Third"}), {}, {}, {}, nullptr},
      {"9526 duty of a member", true, &FS::OnBcChangeMemberDuty, DutyBody(kSelf, "Self", 3),
       {"FamilyDutyChange()", "FamilyMemberDutyChange('Self', 5, '成员', 3, '战神', '青山')"}, {}, {},
       [](FamilyAnswers&) { EXPECT_EQ(FS::GetMemberDuty(), 3); }},
      {"9526 a missing member, duty 6", true, &FS::OnBcChangeMemberDuty, DutyBody(kThird, "Nobody", 6),
       {"FamilyMemberDutyChange('Nobody', 0, '未知', 6, '未知', '青山')"}, {}, {}, nullptr},
      {"9526 without a record", false, &FS::OnBcChangeMemberDuty, DutyBody(kSelf, "Self", 3), {}, {}, {}, nullptr},
      {"9517 new leader", true, &FS::OnChangeShaikhRsp, Wire().I32(0).U64(kSelf).b, {"FamilyChangeShaikh('Self')"}, {}, {}, nullptr},
      {"9517 a stranger: nil", true, &FS::OnChangeShaikhRsp, Wire().I32(0).U64(kThird).b, {"FamilyChangeShaikh(nil)"}, {}, {}, nullptr},
      {"9517 failed: hint", true, &FS::OnChangeShaikhRsp, Wire().I32(-1).U64(kSelf).b, {}, {"13:hint -1"}, {}, nullptr},
      {"9528 level-up", true, &FS::OnLevelupRsp, Wire().I32(0).b, {"FamilyLevelupSuccess(3, '\xC7\xE0\xC9\xBD')"}, {}, {9615}, nullptr},
      {"9528 failed", true, &FS::OnLevelupRsp, Wire().I32(-7).b, {}, {"13:hint -7"}, {}, nullptr},
      {"9531 attribute", false, &FS::OnAttributeUpdate, Wire().I32(4).I32(-20).b, {"FamilyAttChange(4, -20)"}, {}, {}, nullptr},
      {"9576 a member leaves", true, &FS::OnBcLeave, Wire().U64(kOwnFamily).U64(kMate).Text("Mate", 32).b,
       {"FamilyMemberLeave('Mate')"}, {}, {}, [](FamilyAnswers&) { EXPECT_FALSE(FS::IsFamilyMember(kMate)); }},
      {"9576 a stranger", true, &FS::OnBcLeave, Wire().U64(kOwnFamily).U64(kThird).Text("X", 32).b, {}, {}, {}, nullptr},
      {"9576 oneself: removed, no event", true, &FS::OnBcLeave, Wire().U64(kOwnFamily).U64(kSelf).Text("Self", 32).b, {}, {}, {},
       [](FamilyAnswers&) { EXPECT_FALSE(FS::IsFamilyMember(kSelf)); }},
      {"9584 join level", true, &FS::OnMemberMinLevelRsp, Wire().I32(0).I32(35).b, {"FamilyJoinLevelChangeSuccess()"},
       {"13:FAMILY_CHANGE_JOIN_LEVEL_SUCC[35]"}, {}, [](FamilyAnswers&) { EXPECT_EQ(FS::GetFamilyJoinLevel(), 35); }},
      {"9584 without a record", false, &FS::OnMemberMinLevelRsp, Wire().I32(0).I32(35).b, {}, {}, {}, nullptr},
      {"9584 failed", true, &FS::OnMemberMinLevelRsp, Wire().I32(-3).I32(35).b, {}, {"13:code -3"}, {}, nullptr},
      {"9552 another family, ret set", true, &FS::OnPermissionChangeRsp, PermissionBody(-2, kOtherFamily), {},
       {"13:FAMILY_PERMISSION_WRONG_FAMILY"}, {}, nullptr},
      {"9552 own family", true, &FS::OnPermissionChangeRsp, PermissionBody(0, kOwnFamily), {"FamilyPermissionChangeSuccess()"},
       {"13:FAMILY_PERMISSION_CHANGE_SUCCESS"}, {}, [](FamilyAnswers&) { EXPECT_TRUE(FS::GetFamilyServerPermission(2, 3)); }},
      {"9552 own family, failed", true, &FS::OnPermissionChangeRsp, PermissionBody(-2, kOwnFamily), {}, {"13:code -2"}, {}, nullptr},
      {"9554 reset", true, &FS::OnPermissionResetRsp, PermissionBody(0, kOwnFamily), {"FamilyPermissionResetSuccess()"},
       {"13:FAMILY_PERMISSION_RESET_SUCCESS"}, {}, nullptr},
      {"9553 info opens the management panel", true, &FS::OnPermissionInfoRsp, PermissionBody(0, kOwnFamily), {}, {}, {},
       [](FamilyAnswers& t) { EXPECT_EQ(t.Panels(), std::vector<std::string>{"AxFamilyManage"}); }},
      {"9553 without a record: not ours", false, &FS::OnPermissionInfoRsp, PermissionBody(0, kOwnFamily), {},
       {"13:FAMILY_PERMISSION_WRONG_FAMILY"}, {}, nullptr},
      {"9561 own rename", true, &FS::OnRenameRsp, Wire().I32(0).Text("New", 16).b, {"FamilyRenamed('New', true)"}, {}, {},
       [](FamilyAnswers&) {
         EXPECT_EQ(FindFamilyData(kSelf)->GetFamilyName(), "New");
         // The time comes from the fixture's fixed server clock, not from the message, which holds
         // just a result and a name.
         EXPECT_EQ(FindFamilyData(kSelf)->GetRenameInfo().actor_change_name_time, 1700000000u);
       }},
      {"9561 failed", true, &FS::OnRenameRsp, Wire().I32(-4).Text("New", 16).b, {"FamilyRenameFailed()"}, {"13:code -4"}, {}, nullptr},
      {"9562 broadcast rename, name without terminator", true, &FS::OnBcRename, Wire().Text("ABCDEFGHIJKLMNOP", 16).b,
       {"FamilyRenamed('ABCDEFGHIJKLMNOP', false)"}, {}, {}, nullptr},
      {"9564 summoned: nothing", true, &FS::OnMonsterSpawnRsp, Wire().I32(0).b, {}, {}, {}, nullptr},
      {"9564 refused", true, &FS::OnMonsterSpawnRsp, Wire().I32(-9).b, {}, {"13:code -9"}, {},
       [](FamilyAnswers& t) { EXPECT_EQ(t.Panels(), std::vector<std::string>{"FamilyMonster"}); }},
      {"9571 join notice asks for the list", true, &FS::OnJoinNotify, Wire().I32(2).b, {}, {}, {9633}, nullptr},
      {"9581 applied", false, &FS::OnApplicationListJoinRsp, Wire().I32(0).b, {}, {}, {9646},
       [](FamilyAnswers& t) {
         EXPECT_EQ(t.ui.chat, std::vector<std::string>{"您已成功加入申请列表，请等待血盟召唤/19"});
       }},
      {"9583 state", false, &FS::OnApplicationStateRsp, Wire().I32(0).I32(1).b, {"UpdateFamilyApplicationState(1)"}, {}, {}, nullptr},
      {"9550 npc list", true, &FS::OnNpcListRsp, Wire().I32(0).I32(1).I32(3101).I32(60).b, {}, {}, {},
       [](FamilyAnswers& t) {
         EXPECT_EQ(FS::GetNpcReviveListNum(), 1);
         EXPECT_EQ(t.Panels(), std::vector<std::string>{"AxFamilyNpcRevive"});
       }},
      {"9589 legion, count past the body", false, &FS::OnLegionInfoRsp,
       Wire().U64(kOtherFamily).I32(1).I32(1000).Bytes_(familytest::MemberEntry({kThird, "Third"})).b, {"LegionFamilySyncSuccess()"}, {}, {},
       [](FamilyAnswers& t) {
         EXPECT_EQ(t.family.GetLegionInfo().GetCurFamilyId(), kOtherFamily);
         // The announced count of 1000 is bounded by the bytes present, so exactly the one
         // complete entry is taken.
         EXPECT_EQ(t.family.GetLegionInfo().GetFamilyMemberList().size(), 1u);
       }},
      {"9509 creation state", false, &FS::OnCreateActorInfoRsp, Wire().U64(11).U64(22).b, {}, {}, {},
       [](FamilyAnswers& t) {
         EXPECT_EQ(t.family.GetSelfCreateInfo().ullCreate_family, 11u);
         EXPECT_EQ(t.family.GetSelfCreateInfo().ullResponse_family, 22u);
       }},
      {"9504 agreed to a family in creation", false, &FS::OnCreateIncResponseRsp, Wire().I32(0).U64(kOtherFamily).b,
       {"FamilyAgreeCreateResponse('Wolves')"}, {}, {}, nullptr},
      {"9505 refused, unknown family", false, &FS::OnCreateDecResponseRsp, Wire().I32(0).U64(99).b, {}, {}, {}, nullptr},
      {"9505 failed", false, &FS::OnCreateDecResponseRsp, Wire().I32(-5).U64(kOtherFamily).b, {}, {"13:hint -5"}, {}, nullptr},
      {"9549 flag created", true, &FS::OnCreateFlagNameRsp, Wire().I32(0).Text("\xC0\xC7", 3).b,
       {"FamilyCreateSNameSuccess('\xC0\xC7', '\xC7\xE0\xC9\xBD')"}, {}, {9615}, nullptr},
      {"9549 refused", true, &FS::OnCreateFlagNameRsp, Wire().I32(-6).Text("", 3).b, {}, {"13:hint -6"}, {},
       [](FamilyAnswers& t) { EXPECT_EQ(t.scripts.Recorder().Count("CreateFamilySNameFail"), 1u); }},
      {"a short body reads zeros", true, &FS::OnBcChangeMemberDuty, Bytes(3, 0xFF),
       {"FamilyMemberDutyChange('', 0, '未知', 0, '未知', '')"}, {}, {}, nullptr},
  };
  // The one family in creation: its id at offset 0 and its name at offset 8. Answers for
  // kOtherFamily find the name "Wolves", while id 99 finds nothing and raises no event.
  CREATE_FAMILY_INFO wolves;
  PutLeU64(wolves.bytes, 0, kOtherFamily);
  std::memcpy(wolves.bytes + 8, "Wolves", 6);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts without a record and builds a fresh one if it wants it, so a member removed
    // or a name changed by one row can't reach the next.
    RemoveFamilyData(kSelf);
    if (row.record) Record();
    // Refilled per row for the same reason, in case a handler alters the list.
    family.GetCreateRespondents().assign(1, wolves);
    // Has to come after Record(), whose own effects must not count for the row, and before the
    // handler is called.
    Forget();
    (family.*row.handler)(NetMsgBody(row.body.data(), int(row.body.size())));
    std::vector<std::string> events = Events();
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(texts, row.shown);
    // Ids are compared in sending order; 9615, for example, must follow a successful level-up and
    // a created flag but no failed answer.
    EXPECT_EQ(SentIds(), row.sent);
    if (row.check) row.check(*this);
  }
}

// Two paths that a plain row can't show: the main player's own join, and a broadcast rename that
// hands the changed block on.
TEST_F(FamilyAnswers, OwnJoinAddsWithoutEventAndARenamePassesTheRecordAgain) {
  Record();
  Forget();
  const Bytes self = MemberBody(0, {kSelf, "Self2"});
  // The record is rebuilt with the mate alone, so the main player's entry is really added and not
  // just updated.
  RemoveFamilyData(kSelf);
  Bytes block = familytest::FamilyBlock(kOwnFamily, {{kMate, "Mate", 20, 1}}, kMate);
  GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  family.OnBcMember(NetMsgBody(self.data(), int(self.size())));
  EXPECT_TRUE(FamilySystem::IsFamilyMember(kSelf));
  // A third player's join raises FamilyMemberJoin; one's own must stay silent.
  EXPECT_TRUE(Events().empty());

  static std::vector<std::string> passed;
  passed.clear();
  // The stub reads the name out of the block it is given. Finding "Hills" there proves that the
  // new name was written to the record before the block was passed on.
  FamilySystem::SetInfoStub([](const NetMsgBody& body) { passed.push_back(body.Text(fb::kName, fb::kNameWidth)); });
  const Bytes rename = Wire().Text("Hills", 16).b;
  family.OnBcRename(NetMsgBody(rename.data(), int(rename.size())));
  EXPECT_EQ(passed, std::vector<std::string>{"Hills"});
  RemoveFamilyData(kSelf);
  family.OnBcRename(NetMsgBody(rename.data(), int(rename.size())));
  EXPECT_EQ(passed.size(), 1u);  // no record: only the event
  EXPECT_EQ(Events().back(), "FamilyRenamed('Hills', false)");
}

// Changes only raise the data version; Update compares it with the version it last saw and raises
// one event for the difference, however many changes lie between.
TEST_F(FamilyAnswers, TwoChangesBetweenTicksRaiseOneDataChange) {
  family.Update(0);  // the first tick sees the missing record
  GeFamilyData* record = Record();
  Forget();
  record->SetMemberMinLevel(20);
  record->SetMemberMinLevel(30);
  family.Update(0);
  // With nothing changed since the tick before, this one must add no event.
  family.Update(0);
  EXPECT_EQ(scripts.Events("FamilyDataChange").size(), 1u);
  const Bytes join = MemberBody(0, {kThird, "Third"});
  family.OnBcMember(NetMsgBody(join.data(), int(join.size())));
  family.Update(0);
  // The count runs on from the first part, as nothing was cleared in between: one event for the
  // two level changes and one for the join.
  EXPECT_EQ(scripts.Events("FamilyDataChange").size(), 2u);
  EXPECT_EQ(family.GetLastDataVersion(), FamilySystem::GetDataVersion());
}

// (record, query -> answer).
TEST_F(FamilyAnswers, QueriesAnswerFromTheRecord) {
  using FS = FamilySystem;
  // Without a record: the neutral answers.
  EXPECT_FALSE(FS::HasFamily());
  EXPECT_TRUE(FS::IsNormalMember());
  // Without a record the flag name is a null pointer, not an empty string, so callers have to test
  // it before use.
  EXPECT_EQ(FS::GetFamilySName(), nullptr);
  EXPECT_EQ(FS::GetFamilyId(), 0u);
  EXPECT_EQ(FS::GetMemberAt(0, FMST_LEVEL, true).ullActor_rid, 0u);
  EXPECT_EQ(FS::GetFort(0).fort_id, 0);
  // -1 means no valid slot, which keeps it apart from a holder id of 0.
  EXPECT_EQ(FS::IsFamilyCustomConValid(1), -1);

  GeFamilyData* record = Record();
  // The test edits a copy of the record's block and passes it through SetInfo as a whole, so the
  // values take the same way in as a server's block.
  Bytes block(record->GetBlock(), record->GetBlock() + fb::kSize);
  std::memcpy(block.data() + fb::kFlagName, "\xC0\xC7", 2);
  PutLeU32(block.data(), fb::kExp, 777);
  PutLeU32(block.data(), fb::kFrozenExp, 55);
  // Stored as 0xFFFFFFFB; a getter that read it as unsigned would answer 4294967291 instead of -5.
  PutLeU32(block.data(), fb::kMoney, uint32_t(-5));
  PutLeU32(block.data(), fb::kInstanceList + 12, 2);
  PutLeU32(block.data(), fb::kInstanceList + 20 + 8, 1201);
  // Building levels are four bytes each, so number 15 lies 60 bytes in. The cases also ask for 16
  // and -1, which must both answer 0.
  PutLeU32(block.data(), fb::kBuilding + 4 * 15, 6);
  PutLeU32(block.data(), fb::kIsDead, 1);
  PutLeU32(block.data(), fb::kKickoutCountToday, 4);
  record->SetInfo(block.data(), block.size());
  // One fort of seven 32-bit numbers: the id 31 comes first and the map 1003 second.
  const Bytes forts = Wire().I32(31).I32(1003).I32(1).I32(2).I32(3).I32(4).I32(5).b;
  record->SetForts(1, forts.data(), forts.size());

  // Both sides are 64 bits wide, so flags, signed amounts and player ids fit one table without
  // loss.
  struct Case {
    const char* what;
    int64_t got, want;
  };
  // An absent member answers as a normal member, yet fails the check for duty 0, so absence is not
  // the same as having duty 0. Sorting by level with true puts the mate (20) first, with false the
  // main player (10). Positions and sort keys out of range yield nothing.
  const Case cases[] = {
      {"HasFamily", FS::HasFamily(), 1},
      {"GetFamilyId", int64_t(FS::GetFamilyId()), int64_t(kOwnFamily)},
      {"GetFamilyLevel", FS::GetFamilyLevel(), 3},
      {"GetFamilyGlory", FS::GetFamilyGlory(), 777},
      {"GetFamilyFrozenGlory", FS::GetFamilyFrozenGlory(), 55},
      {"GetFamilyMoney keeps its sign", FS::GetFamilyMoney(), -5},
      {"HaveFamilyLigeance", FS::HaveFamilyLigeance(), 1},
      {"GetFamilyInstanceID", FS::GetFamilyInstanceID(), 1201},
      {"GetBuildingLevel(15)", FS::GetBuildingLevel(15), 6},
      {"GetBuildingLevel(16)", FS::GetBuildingLevel(16), 0},
      {"GetBuildingLevel(-1)", FS::GetBuildingLevel(-1), 0},
      {"IsFamilyDead", FS::IsFamilyDead(), 1},
      {"GetShaikhId", int64_t(FS::GetShaikhId()), int64_t(kMate)},
      {"GetOnlineMemberCount", FS::GetOnlineMemberCount(), 1},
      {"GetMemberDuty", FS::GetMemberDuty(), 5},
      {"CheckSelfDuty(5)", FS::CheckSelfDuty(5), 1},
      {"CheckMemberDuty(mate, 1)", FS::CheckMemberDuty(kMate, 1), 1},
      {"CheckMemberDuty(stranger, 0)", FS::CheckMemberDuty(kThird, 0), 0},
      {"IsNormalMember (duty 5)", FS::IsNormalMember(), 1},
      {"IsNormalMemberById(leader)", FS::IsNormalMemberById(kMate), 0},
      {"IsNormalMemberById(stranger)", FS::IsNormalMemberById(kThird), 1},
      {"IsFamilyMemberByName", FS::IsFamilyMemberByName("Mate"), 1},
      {"IsFamilyMemberByName(null)", FS::IsFamilyMemberByName(nullptr), 0},
      {"GetFamilyMemCount", FS::GetFamilyMemCount(), 2},
      {"GetMemberAt(0, level, true)", int64_t(FS::GetMemberAt(0, FMST_LEVEL, true).ullActor_rid), int64_t(kMate)},
      {"GetMemberAt(0, level, false): the last row", int64_t(FS::GetMemberAt(0, FMST_LEVEL, false).ullActor_rid), int64_t(kSelf)},
      {"GetMemberValid(2)", FS::GetMemberValid(2, FMST_LEVEL, true), 0},
      {"GetMemberValid(0, key 12)", FS::GetMemberValid(0, FMST_COUNT, true), 0},
      {"GetMemberById", FS::GetMemberById(kMate).iLevel, 20},
      {"GetFort(0)", FS::GetFort(0).map_id, 1003},
      {"GetFort(3)", FS::GetFort(3).fort_id, 0},
      {"HasFort(31)", FS::HasFort(31), 1},
      {"HasFort(32)", FS::HasFort(32), 0},
      {"GetNpcScarRemainTimes without the table", FS::GetNpcScarRemainTimes(1700000000 - 60), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_STREQ(FS::GetFamilySName(), "\xC0\xC7");
  EXPECT_EQ(FS::GetShaikhName(), "");  // the builder leaves the leader's name empty

  // Duty 6 is not normal.
  record->SetMemberDuty(kSelf, 6);
  EXPECT_FALSE(FS::IsNormalMember());
}

// The permission and legion answers as the server packs them: the fields filled by name come
// through the codec to the handlers.
TEST_F(FamilyAnswers, PermissionAndLegionAnswersComeThroughTheWire) {
  // The handlers are bound and the game table registered before a packet is received; the direct
  // calls of the other tests need neither step.
  BindFamilyHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  auto receive = [&](int id, const Bytes& body) {
    const Bytes packet = serverpkt::Packet(id, body);
    // The assertion leaves only this lambda, not the test: a body that doesn't pack is reported
    // and skipped, and the checks after the call still run.
    ASSERT_FALSE(packet.empty()) << id << " does not pack";
    net.Receive(serverpkt::Merge({packet}));
  };
  // The parameter's type is generic because the three permission answers are different structs
  // with the same field names.
  auto permission = [&](auto rsp, int id, uint64_t familyId, int32_t ret, uint8_t duty3) {
    std::memset(static_cast<void*>(&rsp), 0, sizeof rsp);
    rsp.ret = ret;
    rsp.family_rid = familyId;
    rsp.permission_mask[3] = duty3;
    // Byte 20 is the last of the mask, so finding it in the record shows that the mask came
    // through in full length.
    rsp.permission_mask[20] = 0x80;
    receive(id, serverpkt::BodyOf(rsp));
  };
  GeFamilyData* record = Record();
  Forget();
  permission(FAMILY_PERMISSION_CHANGE_RSP{}, 9552, kOwnFamily, 0, 0x06);
  EXPECT_EQ(record->GetPermissions()[3], 0x06);
  EXPECT_EQ(record->GetPermissions()[20], 0x80);
  // The info answer replaces the mask and opens the panel, but raises no event and shows no text,
  // as the two lists below confirm by leaving it out.
  permission(FAMILY_PERMISSION_INFO_RSP{}, 9553, kOwnFamily, 0, 0x01);
  EXPECT_EQ(record->GetPermissions()[3], 0x01);
  EXPECT_EQ(Panels(), std::vector<std::string>{"AxFamilyManage"});
  permission(FAMILY_PERMISSION_RESET_RSP{}, 9554, kOwnFamily, 0, 0x0C);
  EXPECT_EQ(record->GetPermissions()[3], 0x0C);
  permission(FAMILY_PERMISSION_RESET_RSP{}, 9554, kOwnFamily, -7, 0x0F);
  permission(FAMILY_PERMISSION_CHANGE_RSP{}, 9552, kOtherFamily, 0, 0x0F);
  EXPECT_EQ(record->GetPermissions()[3], 0x0C) << "a refusal and another family's answer keep the mask";
  EXPECT_EQ(Events(), (std::vector<std::string>{"FamilyPermissionChangeSuccess()", "FamilyPermissionResetSuccess()"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"13:FAMILY_PERMISSION_CHANGE_SUCCESS", "13:FAMILY_PERMISSION_RESET_SUCCESS",
                                             "13:code -7", "13:FAMILY_PERMISSION_WRONG_FAMILY"}));

  // 9589: info type 1 fills the member list.
  auto legion = std::make_unique<FAMILY_LEGION_INFO_RSP>();
  // Zeroed first because the names below are copied without a terminator and the fields not set
  // must read as zero.
  std::memset(static_cast<void*>(legion.get()), 0, sizeof *legion);
  legion->family_rid = kOtherFamily;
  legion->info_type = 1;
  FAMILY_MEMBER_LIST& list = legion->family_info.member_list;
  // Two entries are filled and two announced; the handler should keep just these, not the unused
  // places of the fixed array.
  list.member_count = 2;
  list.member[0].actor_rid = kThird;
  std::memcpy(list.member[0].actor_name, "Third", 5);
  list.member[1].actor_rid = kMate;
  list.member[1].level = 42;
  Forget();
  receive(9589, serverpkt::BodyOf(*legion));
  const LegionFamily& held = family.GetLegionInfo();
  EXPECT_EQ(held.GetCurFamilyId(), kOtherFamily);
  EXPECT_EQ(held.GetCurInfoType(), 1);
  // Stops the test here if the size is wrong, since the lines below index both entries.
  ASSERT_EQ(held.GetFamilyMemberList().size(), 2u);
  EXPECT_EQ(held.GetFamilyMemberList()[0].ullActor_rid, kThird);
  EXPECT_EQ(held.GetFamilyMemberList()[0].strActorName, "Third");
  EXPECT_EQ(held.GetFamilyMemberList()[1].ullActor_rid, kMate);
  EXPECT_EQ(held.GetFamilyMemberList()[1].iLevel, 42);
  EXPECT_EQ(Events(), std::vector<std::string>{"LegionFamilySyncSuccess()"});
}

// The family instance is open when the instance manager calls it openable and it is the family's.
TEST_F(FamilyAnswers, TheFamilyInstanceIsOpenWhenTheManagerKnowsIt) {
  using FS = FamilySystem;
  // Works on a copy of the hooks in force, so the text recording of the fixture stays while one
  // hook changes.
  SocialWorldHooks hooks = GetSocialWorldHooks();
  // An empty hook stands for an absent instance manager and must answer "not open" rather than be
  // called.
  hooks.isOpenableInstance = nullptr;
  SetSocialWorldHooks(hooks);
  GeFamilyData* record = Record();
  Bytes block(record->GetBlock(), record->GetBlock() + fb::kSize);
  PutLeU32(block.data(), fb::kInstanceList + 20 + 8, 1201);
  record->SetInfo(block.data(), block.size());
  EXPECT_FALSE(FS::IsFamilyInstanceOpened(1201)) << "no instance manager";
  // 1201 is openable and the family's, 1300 is openable only and 1202 is neither, so either
  // condition alone would give a wrong answer in one of the checks.
  hooks.isOpenableInstance = [](uint32_t instance) { return instance == 1201 || instance == 1300; };
  SetSocialWorldHooks(hooks);
  EXPECT_TRUE(FS::IsFamilyInstanceOpened(1201));
  EXPECT_FALSE(FS::IsFamilyInstanceOpened(1300)) << "openable, but not the family's";
  EXPECT_FALSE(FS::IsFamilyInstanceOpened(1202));
  RemoveFamilyData(kSelf);
  EXPECT_FALSE(FS::IsFamilyInstanceOpened(1201)) << "no record";
}

TEST_F(FamilyAnswers, DaysAreServerDaysUnderAnyZone) {
  GeFamilyData* record = Record();
  Bytes block(record->GetBlock(), record->GetBlock() + fb::kSize);
  // 2023-11-14 15:59:59 UTC is 23:59:59 at UTC+8.
  const uint32_t beforeMidnight = 1699977599;
  // The activity and the last kick-out are both put in the final second of a server day, so one
  // more second changes the date.
  PutLeU32(block.data(), fb::kTsActivity, beforeMidnight);
  PutLeU32(block.data(), fb::kKickoutCountToday, 3);
  PutLeU32(block.data(), fb::kLastKickoutTime, beforeMidnight);
  record->SetInfo(block.data(), block.size());
  // In New York the moment of change is 11:00 in the morning. A calculation by the machine's local
  // day would see no new day there and fail this pass.
  for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
    SCOPED_TRACE(zone);
    // A named object, so the zone holds until the end of this loop pass; an unnamed temporary
    // would end at once.
    ScopedTimeZone pinned(zone);
    clock.Set(beforeMidnight);
    // Activity already falls on this server day, so the monster can't be summoned again until the
    // date changes.
    EXPECT_FALSE(FamilySystem::CanSpawnFamilyMonster());
    EXPECT_EQ(FamilySystem::GetFamilyKickCount(), 3);
    clock.Set(beforeMidnight + 1);  // 16:00 UTC
    EXPECT_TRUE(FamilySystem::CanSpawnFamilyMonster());
    EXPECT_EQ(FamilySystem::GetFamilyKickCount(), 0);  // yesterday's count
  }
}

TEST_F(FamilyAnswers, TablesAnswerPermissionsScarsAndCustomSlots) {
  auto permissions = tabletest::StoredTables::Writer<AxFamilyPermissionTable>();
  const size_t p = permissions.AddRecord();
  permissions.PutI32(p, 0, 7);
  permissions.PutText(p, 4, "kick");
  permissions.PutText(p, 8, "member");
  // Five default flags start at offset 12 and five enable flags at 32, one per duty from 1 to 5.
  // Column d belongs to duty d + 1: defaults are set for duties 1 and 2, and enabling only for
  // duty 5.
  for (int d = 0; d < 5; ++d) permissions.PutI32(p, 12 + 4 * size_t(d), d < 2), permissions.PutI32(p, 32 + 4 * size_t(d), d == 4);
  tables.Load<AxFamilyPermissionTable>(permissions);
  EXPECT_EQ(FamilySystem::GetFamilyPermissionNum(), 1);
  EXPECT_EQ(FamilySystem::GetFamilyPermissionName(7), "kick");
  // The two queries differ for an unknown id: the name comes back as an empty string, the type as
  // a null pointer.
  EXPECT_EQ(FamilySystem::GetFamilyPermissionName(8), "");
  EXPECT_STREQ(FamilySystem::GetFamilyPermissionType(7), "member");
  EXPECT_EQ(FamilySystem::GetFamilyPermissionType(8), nullptr);
  EXPECT_TRUE(FamilySystem::GetFamilyPermissionDefault(2, 7));
  EXPECT_FALSE(FamilySystem::GetFamilyPermissionDefault(3, 7));
  // Duties count from 1, so 0 has no column and must answer false, as must 6 below, instead of
  // reading a neighbouring field.
  EXPECT_FALSE(FamilySystem::GetFamilyPermissionDefault(0, 7));
  EXPECT_TRUE(FamilySystem::GetFamilyPermissionEnable(5, 7));
  EXPECT_FALSE(FamilySystem::GetFamilyPermissionEnable(6, 7));

  auto scars = tabletest::StoredTables::Writer<AxFamilyScarTable>();
  const size_t s = scars.AddRecord();
  scars.PutI32(s, 0, 10);
  tables.Load<AxFamilyScarTable>(scars);
  // The 10 in the table is minutes: 600 seconds less the 60 already gone leave 540. After 700
  // seconds the result is held at 0, and a start in the future gives 0 as well.
  EXPECT_EQ(FamilySystem::GetNpcScarRemainTimes(1700000000 - 60), 540);
  EXPECT_EQ(FamilySystem::GetNpcScarRemainTimes(1700000000 - 700), 0);
  EXPECT_EQ(FamilySystem::GetNpcScarRemainTimes(1700000000 + 5), 0);

  auto slots = tabletest::StoredTables::Writer<AxFamilyCustomSlotTable>();
  // Each row is a slot id, the type of entry it looks for and the index of the argument it reads.
  for (auto [id, type, index] : std::vector<std::array<int32_t, 3>>{{1, 2, 1}, {2, 2, 8}, {3, 1, 0}}) {
    const size_t r = slots.AddRecord();
    slots.PutI32(r, 0, id), slots.PutI32(r, 4, type), slots.PutI32(r, 8, index);
  }
  tables.Load<AxFamilyCustomSlotTable>(slots);
  std::array<uint8_t, 72> shortFort{}, fort{};
  PutLeU32(shortFort.data(), 0, 2), PutLeU32(shortFort.data(), 4, 1);  // one argument only: passed over
  // The type is at 0, the argument count at 4 and the 8-byte arguments start at 8, so index 1 lies
  // at 16. The value needs more than 32 bits, which would expose a shortened read.
  PutLeU32(fort.data(), 0, 2), PutLeU32(fort.data(), 4, 2), PutLeU64(fort.data(), 16, 0x1234567890ull);
  family.GetCustomData() = {shortFort, fort};
  EXPECT_EQ(FamilySystem::IsFamilyCustomConValid(1), 0x1234567890ll);
  // A 72-byte entry has room for arguments 0 to 7; index 8 would start at byte 72, just past the
  // end.
  EXPECT_EQ(FamilySystem::IsFamilyCustomConValid(2), -1);  // index 8
  EXPECT_EQ(FamilySystem::IsFamilyCustomConValid(3), -1);  // no capitol entry
  EXPECT_EQ(FamilySystem::IsFamilyCustomConValid(4), -1);  // no row
  // The list belongs to the shared system, so the test empties it itself.
  family.GetCustomData().clear();
}

// "hanzi.data" under a temporary "Config" folder.
// "hanzi.data" served from memory under the tables' "Config" folder.
struct FamilyNames : FamilyAnswers {
  const std::string file = std::string(tabletest::kConfigFolder) + "hanzi.data";
  // The flag characters are remembered after the first read, so a list left by an earlier test has
  // to be dropped before a file is put in place.
  FamilyNames() { FamilySystem::ResetFlagCandidates(); }
  ~FamilyNames() override {
    // The file goes first and the remembered characters after it, so neither is left for the next
    // test.
    Put("");
    FamilySystem::ResetFlagCandidates();
  }
  // The file's bytes; empty: no file.
  void Put(const std::string& bytes) {
    // The stored files are keyed by normalized name; erasing by the raw path could miss the entry
    // and leave the file in place.
    std::string name = file;
    NormalizeFileName(name);
    if (bytes.empty()) tabletest::MemFiles().erase(name);
    else tabletest::PutFile(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
};

TEST_F(FamilyNames, RandomFlagsDrawWholeCharactersOfTheFile) {
  SCOPED_TRACE(file);
  // None: empty every time, nothing sent.
  Put("");
  EXPECT_STREQ(family.RandomSName(), "");
  EXPECT_STREQ(family.RandomSName(), "");
  EXPECT_TRUE(net.Sent().empty());
  // One character (and an odd byte): it eight times.
  FamilySystem::ResetFlagCandidates();
  // Three bytes hold one whole two-byte character; the odd third byte must be dropped, not paired
  // with anything.
  Put(std::string("\xC0\xC7\x41", 3));
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "\xC0\xC7";
  EXPECT_EQ(std::string(family.RandomSName()), eight);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9619);
  // The request carries the number 8 and then eight fields of three bytes, a character and its
  // zero: 4 + 24 = 28 bytes.
  Bytes want = Wire().I32(8).b;
  for (int i = 0; i < 8; ++i) want.insert(want.end(), {0xC0, 0xC7, 0});
  const Bytes sent = net.Sent()[0].body;
  // Compares the beginning only. Taking the smaller size keeps the range inside a short body,
  // which then fails as unequal instead of being read past its end.
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + std::min(want.size(), sent.size())), want);
  // The file is read once: a new file changes nothing in this run.
  Put("\xC7\xE0");
  // The new file is in place but no reset was made, so the answer still comes from the characters
  // remembered earlier.
  EXPECT_EQ(std::string(family.RandomSName()), eight);
  // Many: only the file's characters.
  FamilySystem::ResetFlagCandidates();
  Put("\xC0\xC7\xC7\xE0\xC9\xBD");
  const std::string drawn = family.RandomSName();
  // Eight characters of two bytes. The size is asserted because the loop below takes pairs up to
  // byte 16.
  ASSERT_EQ(drawn.size(), 16u);
  for (size_t i = 0; i < 16; i += 2) {
    const std::string c = drawn.substr(i, 2);
    // A draw that began at an odd byte would give a pair such as C7 C7 or E0 C9, which is none of
    // the three.
    EXPECT_TRUE(c == "\xC0\xC7" || c == "\xC7\xE0" || c == "\xC9\xBD") << i;
  }
}

TEST_F(FamilyNames, NamesAndFlagsAreCheckedBeforeTheyAreSent) {
  EXPECT_FALSE(family.CheckName(""));
  EXPECT_FALSE(family.CheckName("bad name"));
  // Two names were refused but there is one box: the empty name is turned down silently, the one
  // with a space with a message.
  EXPECT_EQ(ui.boxes, std::vector<std::string>{"名字只能包含汉字、英文字母、或数字！/1"});
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_TRUE(family.CheckName("ABCDEFGHIJKLMNOPQ"));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9602);
  const Bytes name = net.Sent()[0].body;
  // Seventeen letters go out as fifteen and a zero, so the 16-byte field stays terminated even for
  // a name that is too long.
  EXPECT_EQ(Bytes(name.begin(), name.begin() + std::min<size_t>(16, name.size())), Wire().Text("ABCDEFGHIJKLMNO", 16).b);
  Forget();
  // Two ASCII letters pass and are sent with the NPC function manager's current function, never
  // the join search's; without the manager nothing is sent. One letter gets the box and reopens
  // the input.
  family.GetSearchLists().iTranslateFuncId = 77;
  static bool managerPresent = false;
  const FamilyWorldHooks saved = GetFamilyWorldHooks();
  FamilyWorldHooks world = saved;
  // The comma expression fills in 31 even when it reports failure, so the refusal has to rest on
  // the returned flag and not on the id.
  world.currentNpcFunction = [](int32_t& id) { return id = 31, managerPresent; };
  SetFamilyWorldHooks(world);
  EXPECT_FALSE(family.CreateFamilySName("AB"));
  EXPECT_TRUE(net.Sent().empty());
  managerPresent = true;
  EXPECT_TRUE(family.CreateFamilySName("AB"));
  // Restored before the first assertion that could leave the test early; the fixture's destructor
  // doesn't reset these hooks.
  SetFamilyWorldHooks(saved);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 5402);
  const Bytes body = net.Sent()[0].body;
  // The body starts with the 8-byte NPC id from the fixture's hook, followed by the function at 8;
  // the two letters of the flag stand from byte 20.
  EXPECT_EQ(GetLeU64(body.data(), 0), 0x9001u);
  EXPECT_EQ(GetLeU32(body.data(), 8), 31u);
  EXPECT_EQ(GetLeU32(body.data(), 12), 89u);
  EXPECT_EQ(GetLeU32(body.data(), 16), 2u);
  EXPECT_EQ(std::string(body.begin() + 20, body.begin() + 22), "AB");
  Forget();
  // One ASCII letter is a single byte, too short for a flag, whereas a two-byte character would
  // fill the same room as "AB".
  EXPECT_FALSE(family.CreateFamilySName("A"));
  EXPECT_TRUE(net.Sent().empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(scripts.Recorder().Count("OpenCreateFamilySNamePanel"), 1u);
}

TEST_F(FamilyAnswers, TheFlagAnswerReachesTheFamilyPanelOnly) {
  // A result followed by eight 3-byte fields, of which two are filled: 4 + 3 + 3 + 18 = 28 bytes.
  const Bytes answer = Wire().I32(9).Text("\xC0\xC7", 3).Text("A", 3).Zero(18).b;
  family.OnAvailableFlagNameRsp(NetMsgBody(answer.data(), int(answer.size())));
  const auto calls = scripts.Recorder().Calls("AxFamilyCheckSNameRsp");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].number, 9);
  // The names are joined without separators and the empty fields add nothing. The literal is split
  // because A is a hex digit and would otherwise be read as part of the escape before it.
  EXPECT_EQ(calls[0].args[1].text, "\xC0\xC7" "A");
  Forget();
  // With no panel to take the answer, the script function must not be called at all.
  ui.familyPanel = false;
  family.OnAvailableFlagNameRsp(NetMsgBody(answer.data(), int(answer.size())));
  EXPECT_EQ(scripts.Recorder().Count("AxFamilyCheckSNameRsp"), 0u);
}

}  // namespace familyanswertest
