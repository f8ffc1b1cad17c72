// The server-close notice, the secondary-password answers, the stall broadcast, the extra-experience
// answers, the voice-chat acknowledgements and the farm answers through the handler tables: each id's event or system call with
// its fields, failures as game texts of their category, and bodies cut anywhere, empty or full of
// 0xFF bytes handled within their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace servernoticefarm {

namespace fw = farm_wire;

class NoticeAndFarmHandlers : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    handlertest::LoadGameErrors(tables, {{-2144, 33, "EXTRA_EXP_FULL", 1, 0, "extra experience full"},
                                         {-2145, 33, "EXTRA_EXP_FROZEN", 1, 0, "already frozen"}});
    BindGameHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetPassportManager()->Reset();
  }
  void TearDown() override { GetPassportManager()->Reset(); }

  void Deliver(int table, int id, const HostRecordBuilder& body) {
    NetMsgHandler handler = net.Net().GetTableHandler(table, id);
    ASSERT_NE(handler, nullptr) << id;
    body.Deliver(handler);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo")) out.push_back(c.args.at(0).text);
    return out;
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxExtraExp_Get", "AxExtraExp_Freeze",
                                 "AxExtraExp_Unfreeze"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};

TEST_F(NoticeAndFarmHandlers, TheServerCloseAndPassportAnswersReachTheirSystems) {
  Deliver(NetSystem::kLoginTable, 251, HostRecordBuilder().Put<int32_t>(0, 60));
  Deliver(NetSystem::kLoginTable, 251, HostRecordBuilder(3));  // short: nothing
  const auto close = scripts.Events("ServerClose");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].args.at(1).number, 60);

  AxPassportManager& passport = *GetPassportManager();
  const struct {
    uint8_t type;
    int32_t state;
    int32_t expectedState;
  } queries[] = {{1, SEC_PASSWD_STATE_HAS_PWD, 1},   // the initial sync stores the state only
                 {0, SEC_PASSWD_STATE_DELING, 4},    // the query's answer too (no panel: nothing else)
                 {2, SEC_PASSWD_STATE_FORBID, 4}};   // other types: nothing
  for (const auto& q : queries) {
    Deliver(NetSystem::kLoginTable, 14771,
            HostRecordBuilder(17).Put<uint8_t>(0, q.type).Put<int32_t>(1, q.state).Put<int32_t>(5, 30).Put<int32_t>(9, 40).Put<int32_t>(13, 9));
    EXPECT_EQ(passport.GetState(), q.expectedState) << int(q.type);
  }
  Deliver(NetSystem::kLoginTable, 14771, HostRecordBuilder(16).Put<uint8_t>(0, 1).Put<int32_t>(1, 5));  // short
  EXPECT_EQ(passport.GetState(), 4);
  // A refused set keeps the state; an accepted one records the password as set.
  Deliver(NetSystem::kLoginTable, 14791, HostRecordBuilder().Put<int32_t>(0, -2144));
  EXPECT_EQ(passport.GetState(), 4);
  Deliver(NetSystem::kLoginTable, 14791, HostRecordBuilder().Put<int32_t>(0, 0));
  EXPECT_EQ(passport.GetState(), SEC_PASSWD_STATE_HAS_PWD);
  Deliver(NetSystem::kLoginTable, 14791, HostRecordBuilder(3));  // short: nothing
  for (int id : {14811, 14831, 14833, 14861}) Deliver(NetSystem::kLoginTable, id, HostRecordBuilder().Put<int32_t>(0, -id));
  Deliver(NetSystem::kLoginTable, 14841, HostRecordBuilder());
  EXPECT_EQ(passport.GetState(), SEC_PASSWD_STATE_HAS_PWD);
}

TEST_F(NoticeAndFarmHandlers, ExtraExperienceSucceedsToItsScriptOrFailsAsACategory33Text) {
  const struct {
    int id;
    int32_t ret;
    const char* function;
  } answers[] = {{2144, 0, "AxExtraExp_Get"}, {2145, 0, "AxExtraExp_Freeze"}, {2146, 0, "AxExtraExp_Unfreeze"},
                 {2144, -2144, "AxExtraExp_Get"}, {2145, -2145, "AxExtraExp_Freeze"}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.id);
    scripts.Recorder().Clear();
    Deliver(NetSystem::kGameTable, a.id,
            HostRecordBuilder(16).Put<int32_t>(0, a.ret).Put<int32_t>(4, 7).Put<int32_t>(8, 3600).Put<int32_t>(12, 1));
    const auto calls = scripts.Recorder().Calls(a.function);
    if (a.ret == 0) {
      ASSERT_EQ(calls.size(), 1u);
      ASSERT_EQ(calls[0].args.size(), 2u) << "the experience kind is not passed on";
      EXPECT_EQ(calls[0].args[0].number, 3600);
      EXPECT_EQ(calls[0].args[1].number, 1);
      EXPECT_TRUE(Texts().empty());
    } else {
      EXPECT_TRUE(calls.empty());
      ASSERT_FALSE(Texts().empty());
      EXPECT_EQ(Texts()[0], a.ret == -2144 ? "extra experience full" : "already frozen");
    }
  }
  scripts.Recorder().Clear();
  Deliver(NetSystem::kGameTable, 2144, HostRecordBuilder(15));
  EXPECT_TRUE(scripts.Recorder().Calls().empty()) << "a short body is dropped";
  // The stall broadcast of a character not in view does nothing.
  Deliver(NetSystem::kGameTable, 13011, HostRecordBuilder(10).Put<uint64_t>(0, 0x42));
  Deliver(NetSystem::kGameTable, 13011, HostRecordBuilder(3));
}

// The voice-chat acknowledgements (20 bytes: conversation, result, invitee) show their "sent"
// text for result 0 and the result's text otherwise; the result is read at 8 also from the
// older 12-byte form, and a body that ends before it shows nothing.
TEST_F(NoticeAndFarmHandlers, VoiceChatAcknowledgementsShowSentOrTheirResultText) {
  handlertest::LoadGameErrors(tables, {{-15901, 0, "PZTALK_BUSY", 1, 0, "voice busy"},
                                       {1, 0, "PZTALK_INVITE_SEND_OK", 1, 0, "invitation sent"},
                                       {2, 0, "PZTALK_NOTIFY_SEND_OK", 1, 0, "room number sent"}});
  InstallGameTextDisplay();
  const struct {
    int id;
    size_t size;
    int32_t ret;
    const char* text;  // nullptr: nothing shown
  } acks[] = {{15901, 20, 0, "invitation sent"}, {15931, 20, 0, "room number sent"},
              {15901, 20, -15901, "voice busy"},  {15931, 20, -15901, "voice busy"},
              {15931, 12, -15901, "voice busy"},  {15901, 12, 0, "invitation sent"},
              {15901, 11, -15901, nullptr},       {15931, 0, 0, nullptr}};
  for (const auto& a : acks) {
    SCOPED_TRACE(testing::Message() << a.id << " of " << a.size << " bytes, ret " << a.ret);
    scripts.Recorder().Clear();
    HostRecordBuilder body(20);
    body.Put<uint64_t>(0, 0x1111222233334444ull).Put<int32_t>(8, a.ret).Put<uint64_t>(12, 0xFFFFFFFFFFFFFFFFull);
    Deliver(NetSystem::kGameTable, a.id, body.Resize(a.size));
    const std::vector<std::string> shown = Texts();
    if (!a.text) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_FALSE(shown.empty());
    for (const std::string& text : shown) EXPECT_EQ(text, a.text);
  }
  SetGameTextByKeyDisplay(nullptr);
}

// A farm answer's full body: ret, then its ids and numbers as the answer places them.
struct FarmAnswer {
  int id;
  size_t size;
  size_t header;  // the fields before the records: shorter bodies fire nothing
  const char* event;
  size_t arguments;  // after the event name
};
constexpr FarmAnswer kFarmAnswers[] = {
    {16602, fw::kDataRspSize, 16, "FarmDataRsp", 2},
    {16612, fw::kPlantRspSize, 16, "FarmPlantOneRsp", 4},
    {16614, fw::kOneLandRspSize, 16, "FarmPlowOneRsp", 5},
    {16616, fw::kOneLandRspSize, 16, "FarmHarvestOneRsp", 5},
    {16618, fw::kHarvestAllSize, 16, "FarmHarvestAllRsp", 2},
    {16622, fw::kStolenOneSize, 32, "FarmStolenAllRsp", 2},
    {16624, fw::kStolenAllSize, 36, "FarmStolenAllRsp", 2},
    {16632, fw::kFeedRspSize, 22, "FarmSpccropFeedRsp", 5},
    {16634, fw::kCropHarvestSize, 14, "FarmSpccropHarvestRsp", 5},
    {16642, fw::kLogRspSize, 14, "FarmLogRsp", 2},
    {16652, fw::kStatusRspSize, 20, "FarmRoleListStatus", 2},
};

TEST_F(NoticeAndFarmHandlers, EachFarmAnswerFiresItsEventWithItsRetAlsoWhenItFailed) {
  for (const FarmAnswer& a : kFarmAnswers) {
    SCOPED_TRACE(a.event);
    scripts.Recorder().Clear();
    // ret -7 (a failure still fires), the land or crop index 12 where the answer has one.
    HostRecordBuilder body(a.size);
    body.Put<int32_t>(0, -7);
    if (a.id == 16612 || a.id == 16614 || a.id == 16616) body.Put<int32_t>(12, 12);
    if (a.id == 16632) body.Put<int16_t>(20, 12);
    if (a.id == 16634) body.Put<int16_t>(12, 12);
    Deliver(NetSystem::kGameTable, a.id, body);
    const auto events = scripts.Events(a.event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args.size(), 1 + a.arguments);
    EXPECT_EQ(events[0].args.at(1).number, -7);
    if (a.arguments >= 4) { EXPECT_EQ(events[0].args.at(a.id == 16634 ? 3 : a.id == 16632 ? 4 : 3).number, 12); }
  }
}

TEST_F(NoticeAndFarmHandlers, CutEmptyAndWildFarmAndNoticeBodiesStayInsideTheirBytes) {
  for (const FarmAnswer& a : kFarmAnswers) {
    SCOPED_TRACE(a.event);
    for (size_t cut = 0; cut <= a.size; cut += (cut < 160 || a.size - cut < 160) ? 1 : 89) {
      scripts.Recorder().Clear();
      Deliver(NetSystem::kGameTable, a.id, HostRecordBuilder(cut));
      EXPECT_EQ(scripts.Events(a.event).size(), cut >= a.header ? 1u : 0u) << cut;
    }
    std::vector<uint8_t> wild(a.size + 64, 0xFF);
    Deliver(NetSystem::kGameTable, a.id, HostRecordBuilder().Raw(0, wild.data(), wild.size()));
  }
  const struct {
    int table, id;
    size_t size;
  } notices[] = {{NetSystem::kLoginTable, 251, 4},   {NetSystem::kLoginTable, 14771, 17},
                 {NetSystem::kLoginTable, 14791, 4}, {NetSystem::kLoginTable, 14841, 4},
                 {NetSystem::kGameTable, 13011, 10}, {NetSystem::kGameTable, 2146, 16},
                 {NetSystem::kGameTable, 15901, 20}, {NetSystem::kGameTable, 15931, 20}};
  for (const auto& n : notices)
    for (size_t cut = 0; cut <= n.size; ++cut) {
      std::vector<uint8_t> wild(cut, 0xFF);
      Deliver(n.table, n.id, HostRecordBuilder().Raw(0, wild.data(), wild.size()));
    }
}

}  // namespace servernoticefarm
