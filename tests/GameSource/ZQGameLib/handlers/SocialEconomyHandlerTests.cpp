// The relation, mail, war, shop, mall-store and gold-exchange messages through their handlers:
// the forwarding rows hand their body to the owning operation, the result rows show their texts
// by category, the event rows fire their script events; bodies of any length are read within
// their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace socialecon {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kSelf = 0x5001, kFriend = 0x5002, kStranger = 0x5003, kFamily = 0x9001;
constexpr int32_t kFortId = 5, kFortMap = 1001, kOtherMap = 1002;

// The world holds the war manager.
struct WarWorld : MainWorldState {
  WarWorld() { m_war = new WarManager(); }
  void DropWarManager() { m_war = nullptr; }
};

// The shop panel's answers, one line each with the first byte of the body.
struct ShopRecorder : ShopPanelAnswers {
  std::vector<std::string> calls;
  Bytes last;
  void Add(const char* name, const void* body, int length) {
    calls.push_back(name);
    const auto* b = static_cast<const uint8_t*>(body);
    last.assign(b, b + (length > 0 ? length : 0));
  }
  void ApplyShopRsp(const void* b, int n) override { Add("ApplyShopRsp", b, n); }
  void SetGoodsTabCaption(const void* b, int n) override { Add("SetGoodsTabCaption", b, n); }
  void OnBuyRsp(const void* b, int n) override { Add("OnBuyRsp", b, n); }
  void OnSellRsp(const void* b, int n) override { Add("OnSellRsp", b, n); }
  void OnBuyBackRsp(const void* b, int n) override { Add("OnBuyBackRsp", b, n); }
};

Bytes Filled(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + 7 * i);
  return b;
}
Bytes I32s(std::initializer_list<int32_t> values, size_t size = 0) {
  Bytes b(std::max(size, values.size() * 4), 0);
  size_t at = 0;
  for (int32_t v : values) PutLeU32(b.data(), at, uint32_t(v)), at += 4;
  return b;
}
void PutText(Bytes& b, size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }
// A relation answer: (ret, own id, target id, target name 32).
Bytes Answer(int32_t ret, const std::string& name) {
  Bytes b(52, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU64(b.data(), 4, kSelf);
  PutText(b, 20, name);
  return b;
}

struct TextRow {
  int32_t code, category;
  const char* key;
  const char* text;
};
const TextRow kTexts[] = {
    {-501, GAME_ERROR_RELATION, "RLT_FAIL", "fail [var1]"},
    {-502, GAME_ERROR_RELATION, "ASK_ADD_FRIEND_OK", "asked [var1]"},
    {-503, GAME_ERROR_RELATION, "DEL_FRIEND_OK", "unfriended [var1]"},
    {-504, GAME_ERROR_RELATION, "DEL_ENEMY_OK", "unenemied [var1]"},
    {-505, GAME_ERROR_RELATION, "ADD_MUTE_OK", "muted [var1]"},
    {-506, GAME_ERROR_RELATION, "DEL_MUTE_OK", "unmuted [var1]"},
    {-507, GAME_ERROR_RELATION, "LOCK_ENEMY_OK", "locked [var1]"},
    {-508, GAME_ERROR_RELATION, "UNLOCK_ENEMY_OK", "unlocked [var1]"},
    {-509, GAME_ERROR_RELATION, "WRITE_MOOD_OK", "mood ok"},
    {-510, GAME_ERROR_RELATION, "ACCEPT_ADD_FRIEND_OK", "accepted [var1]"},
    {-511, GAME_ERROR_RELATION, "UPDATE_INSTABLE_OK", "contacts ok"},
    {1, GAME_ERROR_MAIL, "MAIL_NEW", "new mail"},
    {2, GAME_ERROR_MAIL, "MAIL_QUOTA", "mailbox full"},
    {-601, GAME_ERROR_FORT, "FORT_FAIL", "fort fail [var1]"},
    {-602, -1, "FAMILY_SIGN_UP_OK", "signed up"},
    {-603, -1, "FAMILY_INVITE_FORT_OK", "invited [var1] to [var2]"},
    {-604, -1, "FAMILY_FORT_EVENT_SIGN_UP_INFO", "a family signs up at [var1]"},
    {-701, GAME_ERROR_CAPITOL, "CAPITOL_FAIL", "capitol fail"},
    {-702, GAME_ERROR_CAPITOL, "CAPITOL_ASK_INVITION", "[var1] of [var2] asks"},
    {-703, GAME_ERROR_CAPITOL, "FAMILY_SIGN_UP_OK", "capitol signed up"},
    {-801, -1, "EXCH_FAIL", "exchange fail"},
    {-101011, -1, "EXCH_SILENT", "never shown"},
    {-1014012, -1, "EXCH_EMPTY", "empty market"},
    {-901, GAME_ERROR_MALL, "MALL_FAIL", "mall fail"},
    {-999, 77, "UNKNOWN", "a row of no category"},
};

class SocialEconomyHandlers : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    LoadTexts(true);
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t m = maps.AddRecord();
    maps.PutI32(m, 0, kFortMap);
    maps.PutText(m, 24, "RiverFort");
    tables.Load<AxMapInfoTable>(maps);
    auto forts = tabletest::StoredTables::Writer<AxDataFortConfigTable>();
    const size_t f = forts.AddRecord();
    forts.PutI32(f, 0, kFortId);
    forts.PutI32(f, 4, kFortMap);
    tables.Load<AxDataFortConfigTable>(forts);
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("me");
    BindGameHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetRelationSystem()->OnLeave();
    GetMailSystem()->OnLeaveWorld();
    AxWarSystem::Instance()->Reset();
    AxGoldExchangeSupport::Instance().Reset();
    Forget();
  }
  void TearDown() override {
    GetRelationSystem()->OnLeave();
    GetMailSystem()->OnLeaveWorld();
    AxWarSystem::Instance()->Reset();
    AxGoldExchangeSupport::Instance().Reset();
    SetTestMainPlayerId(0);
  }
  // The texts, with or without the capitol invitation's and the fort event's own text.
  void LoadTexts(bool withInvitationTexts) {
    auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
    for (const TextRow& t : kTexts) {
      const std::string key = t.key;
      if (!withInvitationTexts && (key == "CAPITOL_ASK_INVITION" || key == "FAMILY_FORT_EVENT_SIGN_UP_INFO")) continue;
      const size_t r = w.AddRecord();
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
    ASSERT_NE(handler, nullptr) << id;
    handler(body.data(), int(body.size()));
  }
  // The texts shown on channel 1 and the other script calls, one line each.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const std::string& line : handlertest::RecordedLines(scripts))
      if (line.rfind("AxUIShowGameInfo(", 0) != 0) out.push_back(line);
    return out;
  }
  std::vector<int> SentIds() {
    std::vector<int> out;
    for (const auto& m : net.Sent()) out.push_back(m.id);
    return out;
  }
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    ui.notices.clear(), ui.panels.clear(), ui.broadcasts.clear(), ui.chat.clear();
  }
  WarManager* War() { return world.GetWarManager(); }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxRelationUpdateList", "AxRelationUpdateSelfMood"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  handlertest::RecordedInterface ui;
  WarWorld world;
};

// Each mail row reaches its answer: a failure code at the answer's result field shows its text
// of category 10, and nothing else happens.
TEST_F(SocialEconomyHandlers, MailRowsReachTheMailboxsAnswers) {
  const struct {
    int id;
    size_t resultAt, size;
  } cases[] = {{5221, 16, 20}, {5231, 0, 2255}, {5241, 16, 20}, {5251, 16, 20}, {5261, 28020, 28024}, {5271, 16, 20}, {5311, 8, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Bytes body(c.size, 0);
    PutLeU32(body.data(), c.resultAt, 2);
    Receive(c.id, body);
    EXPECT_EQ(Texts(), std::vector<std::string>{"mailbox full"});
    EXPECT_EQ(GetMailSystem()->GetMailCount(), 0);
    Forget();
  }
}

// The forwarders that need a body, and every war-manager row without the manager, do nothing.
TEST_F(SocialEconomyHandlers, EmptyBodiesAndAMissingWarManagerReachNoOperation) {
  const Bytes none;
  for (int id : {13191, 14006, 14065, 14011, 14031, 14052}) {
    SCOPED_TRACE(id);
    Receive(id, none);
  }
  EXPECT_EQ(War()->GetParticipantListType(), -1);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(Events().empty());

  world.DropWarManager();
  ASSERT_EQ(MainWorldState::Instance()->GetWarManager(), nullptr);
  for (int id : {13101, 13121, 13151, 14021, 14031, 14052, 13141, 14091, 14001}) {
    SCOPED_TRACE(id);
    Bytes body = Filled(64, 9);
    PutLeU32(body.data(), 0, 1);
    Receive(id, body);
  }
  Bytes event = I32s({2}, 36);
  Receive(5113, event);
  EXPECT_TRUE(ui.panels.empty());
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(Events().empty());
}

// The answers with a result: a failure's text of its category with the answer's name, or the
// success text; what else each changes.
TEST_F(SocialEconomyHandlers, ResultRowsShowTheirTexts) {
  struct Case {
    int id;
    Bytes body;
    std::vector<std::string> texts;
  };
  Bytes signedUp = I32s({0, kFortId});
  Bytes invited = I32s({0, kFortId}, 24);
  PutText(invited, 8, "Clan");
  Bytes inviteFailed = invited;
  PutLeU32(inviteFailed.data(), 0, uint32_t(-601));
  Bytes inviteElsewhere = invited;
  PutLeU32(inviteElsewhere.data(), 4, 99);
  // FORT_TRANS_RSP: (actor 8, ret, map id, waypoint).
  auto trans = [](int32_t ret, int32_t map) {
    Bytes b(20, 0);
    PutLeU32(b.data(), 8, uint32_t(ret));
    PutLeU32(b.data(), 12, uint32_t(map));
    return b;
  };
  const Case cases[] = {
      {4611, Answer(0, "Ann"), {"asked Ann"}},
      {4611, Answer(-501, "Ann"), {"fail Ann"}},
      {4621, Answer(0, "Bob"), {"unfriended Bob"}},
      {4641, Answer(0, "Cy"), {"unenemied Cy"}},
      {4651, Answer(0, "Di"), {"muted Di"}},
      {4661, Answer(-501, "Di"), {"fail Di"}},
      {4701, Answer(0, "ignored"), {"mood ok"}},
      {4781, Answer(0, "Eve"), {"accepted Eve"}},
      {4801, Answer(0, "ignored"), {"contacts ok"}},
      // A name of 32 bytes without its zero is read to its field's end.
      {4621, Answer(0, std::string(32, 'n')), {"unfriended " + std::string(32, 'n')}},
      {5301, I32s({1}, 20), {"new mail"}},
      {5301, I32s({2}, 20), {"mailbox full"}},
      {5301, I32s({7}, 20), {}},
      {13131, I32s({-601}), {"fort fail [var1]"}},
      {13174, signedUp, {"signed up"}},
      {13174, I32s({-601, kFortId}), {"fort fail [var1]"}},
      {13179, invited, {"invited Clan to RiverFort"}},
      {13179, inviteFailed, {"fort fail Clan"}},
      {13179, inviteElsewhere, {"invited Clan to "}},
      {13182, trans(-601, kFortMap), {"fort fail RiverFort"}},
      {13182, trans(-601, kOtherMap), {}},
      {13182, trans(0, kFortMap), {}},
      {14004, I32s({-701}), {"capitol fail"}},
      {14004, I32s({0}), {}},
      {14011, I32s({0}), {"capitol signed up"}},
      {14011, I32s({-701}), {"capitol fail"}},
      {14957, I32s({11, 2, -901}), {"mall fail"}},
      {14959, I32s({11, 2, -901}, 20), {"mall fail"}},
      {14964, I32s({-901}), {"mall fail"}},
      {15221, I32s({-801}, 12), {"exchange fail"}},
      {15231, I32s({-801}), {"exchange fail"}},
      {15243, I32s({-801}), {"exchange fail"}},
      {15211, I32s({-801, 2}), {"exchange fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Receive(c.id, c.body);
    EXPECT_EQ(Texts(), c.texts);
    Forget();
  }
  // The fort NPC hired: the game broadcast.
  Receive(13131, I32s({0, kFortId}));
  EXPECT_EQ(ui.broadcasts, std::vector<std::string>{"雇佣成功"});
  EXPECT_TRUE(Texts().empty());
}

// Lock answers lock the enemy of the name; without one the enemy list is announced instead.
// The online state and the mood follow their syncs.
TEST_F(SocialEconomyHandlers, RelationAnswersChangeTheirEntries) {
  Receive(4731, rlt::EnemyList({{kStranger, "Foe", 3}}));
  Receive(4711, rlt::FriendList({{kFriend, "Pal", 0}}));
  Forget();
  RELATION_ENEMY_INFO* foe = GetRelationSystem()->FindEnemyByName("Foe");
  ASSERT_NE(foe, nullptr);
  Receive(4681, Answer(0, "foe"));
  EXPECT_EQ(foe->entry.locked, 1);
  EXPECT_TRUE(scripts.Recorder().Calls("AxRelationUpdateList").empty());
  Receive(4691, Answer(-501, "Foe"));
  EXPECT_EQ(foe->entry.locked, 1);
  Receive(4691, Answer(0, "Foe"));
  EXPECT_EQ(foe->entry.locked, 0);
  Receive(4681, Answer(0, "Nobody"));
  ASSERT_EQ(scripts.Recorder().Calls("AxRelationUpdateList").size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls("AxRelationUpdateList")[0].args.at(0).number, kRelationEnemies);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"locked foe", "fail Foe", "unlocked Foe", "locked Nobody"}));
  Forget();

  // (own id, friend id, name 32, online)
  Bytes online(52, 0);
  PutText(online, 16, "Pal");
  PutLeU32(online.data(), 48, 1);
  RELATION_FRIEND_INFO* pal = GetRelationSystem()->FindFriendByName("Pal");
  ASSERT_NE(pal, nullptr);
  pal->info_received = 1;
  Receive(4751, online);
  EXPECT_EQ(pal->entry.online_state, 1);
  EXPECT_EQ(pal->info_received, 0);
  EXPECT_EQ(scripts.Recorder().Calls("AxRelationUpdateList").size(), 1u);

  // (own id, length, mood 100): a length below 100 cuts the text; 0 or 100 keeps it whole.
  struct Mood {
    int32_t length;
    std::string expected;
  };
  for (const Mood& m : {Mood{5, "windy"}, Mood{0, "windy day"}, Mood{100, "windy day"}, Mood{-3, "windy day"}}) {
    Bytes mood(112, 0);
    PutLeU32(mood.data(), 8, uint32_t(m.length));
    PutText(mood, 12, "windy day");
    Forget();
    Receive(4761, mood);
    EXPECT_EQ(std::string(GetRelationSystem()->GetMood().c_str()), m.expected) << m.length;
    ASSERT_EQ(scripts.Recorder().Calls("AxRelationUpdateSelfMood").size(), 1u);
    EXPECT_EQ(scripts.Recorder().Calls("AxRelationUpdateSelfMood")[0].args.at(0).text, m.expected);
  }
}

// The relation notices' rows reach the relation system: a friend request (asked through the
// scripts with the question's text), a watched enemy and an enemy's whereabouts.
TEST_F(SocialEconomyHandlers, RelationNoticesReachTheRelationSystem) {
  scripts.Recorder().Define("AxAddFriendRequest");
  Receive(4731, rlt::EnemyList({{kStranger, "Foe", 3}}));
  Forget();
  Receive(4771, rlt::TellAddFriendReq(kSelf, 77, "Eve"));
  Receive(4855, rlt::WatchEnemy(0, kStranger));
  Receive(4857, rlt::EnemyDetail(kStranger, 60, 0, 1, 1, 5, 6));
  const auto asked = scripts.Recorder().Calls("AxAddFriendRequest");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args.at(2).text, "Eve");
  std::vector<std::string> events;
  for (const auto& c : scripts.Recorder().Calls("FireEvent")) events.push_back(c.args.at(0).text);
  EXPECT_EQ(events, (std::vector<std::string>{"OnWatchEnemySuccess", "OnEnemyDetailInfoUpdate"}));
  EXPECT_EQ(GetRelationSystem()->FindEnemyById(kStranger)->watch_end_time, 60);
  EXPECT_TRUE(net.Sent().empty());
}

// A temporary contact's removal answer changes nothing, whatever its result; the contacts' list
// answer with more entries than the list holds shows its one text.
TEST_F(SocialEconomyHandlers, TemporaryContactAnswers) {
  Receive(4721, rlt::InstableList({{kStranger, "Tmp", 1}}));
  Forget();
  for (int32_t ret : {0, -501}) {
    Receive(4631, Answer(ret, "Tmp"));
    EXPECT_TRUE(handlertest::RecordedLines(scripts).empty());
    EXPECT_TRUE(net.Sent().empty());
    EXPECT_NE(GetRelationSystem()->FindInstableByName("Tmp"), nullptr);
  }
  // RLT_UPDATE_INSTABLE_FRIEND_RSP with 31 entries declared and present.
  Bytes list(16 + 31 * 44, 0);
  PutLeU32(list.data(), 12, 31);
  Receive(4801, list);
  EXPECT_EQ(Texts(), std::vector<std::string>{"contacts ok"});
  EXPECT_EQ(GetRelationSystem()->GetInstable().GetCount(), 1u);
}

// The mall's purchase, present and sign-in answers and the gold exchange's order answer fire
// their events; the present names the friend it went to.
TEST_F(SocialEconomyHandlers, EventRowsFireTheirScriptEvents) {
  Receive(4711, rlt::FriendList({{kFriend, std::string(32, 'p'), 1}}));
  Forget();
  Bytes present = I32s({11, 2, 0}, 20);
  PutLeU64(present.data(), 12, kFriend);
  Bytes noReceiver = I32s({11, 2, 0}, 20);
  Bytes gone = I32s({11, 2, 0}, 20);
  PutLeU64(gone.data(), 12, kStranger);
  Bytes signInfo(9, 0);
  PutLeU32(signInfo.data(), 0, 3);
  signInfo[4] = 1;
  PutLeU32(signInfo.data(), 5, 4455);
  struct Case {
    int id;
    Bytes body;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {14957, I32s({11, 2, 0}), {"FireEvent(MallBuySucceed,11,2,0,)"}},
      {14957, I32s({11, 2, 5}), {"FireEvent(MallBuySucceed,11,2,0,)"}},
      {14959, present, {"FireEvent(MallBuySucceed,11,2,1," + std::string(31, 'p') + ")"}},
      {14959, noReceiver, {"FireEvent(MallBuySucceed,11,2,1,)"}},
      {14959, gone, {"FireEvent(MallBuySucceed,11,2,1,)"}},
      {14962, signInfo, {"FireEvent(MallRequestDailyInfoRsp,3,1,4455)"}},
      {14964, I32s({0}), {"FireEvent(MallDailyActionRsp)"}},
      {15201, I32s({0}), {"FireEvent(GoldExchangeNotifyOrderAccepted)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Receive(c.id, c.body);
    EXPECT_EQ(Events(), c.events);
    EXPECT_TRUE(Texts().empty());
    Forget();
  }
}

// The gold exchange: -101011 is silent and refreshes nothing; other failures show their text;
// both then ask for the market again (kind 1 and 2). An empty market list is silent for kind 2
// only; a cancellation always asks for the pending orders again.
TEST_F(SocialEconomyHandlers, GoldExchangeCodesAndRefreshes) {
  struct Case {
    int id;
    Bytes body;
    std::vector<std::string> texts;
    std::vector<int> sent;
  };
  const Case cases[] = {
      {15201, I32s({-101011}), {}, {}},
      {15201, I32s({-801}), {"exchange fail"}, {15213, 15213}},
      {15201, I32s({0}), {}, {15213, 15213}},
      {15211, I32s({-1014012, 2}), {}, {}},
      {15211, I32s({-1014012, 1}), {"empty market"}, {}},
      {15221, I32s({0}, 12), {}, {15241}},
      {15221, I32s({-801}, 12), {"exchange fail"}, {15241}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    AxGoldExchangeSupport::Instance().Reset();
    Receive(c.id, c.body);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(SentIds(), c.sent);
    Forget();
  }
  // A failed list answer keeps the lists as they were.
  Bytes offers(140, 0);
  PutLeU32(offers.data(), 0, uint32_t(-801));
  PutLeU32(offers.data(), 4, 1);
  PutLeU32(offers.data(), 8, 1);
  PutLeU64(offers.data(), 12, 300);
  Receive(15211, offers);
  EXPECT_EQ(AxGoldExchangeSupport::Instance().GetOnStockCount(true), 0u);
  PutLeU32(offers.data(), 0, 0);
  Receive(15211, offers);
  EXPECT_EQ(AxGoldExchangeSupport::Instance().GetOnStockCount(true), 1u);
}

// The shop answer by its kind; nothing without the shop panel.
TEST_F(SocialEconomyHandlers, TheShopAnswerReachesThePanelByItsKind) {
  Bytes body = Filled(40, 1);
  body[0] = 1;
  Receive(14301, body);
  EXPECT_TRUE(ui.panels.empty());
  ShopRecorder shop;
  ui.shop = &shop;
  struct Case {
    uint8_t kind;
    std::vector<std::string> calls;
    std::vector<std::string> panels;
  };
  const Case cases[] = {
      {1, {"ApplyShopRsp", "SetGoodsTabCaption"}, {"5=1", "17=1"}},
      {2, {"OnBuyRsp"}, {}},
      {3, {"OnSellRsp"}, {}},
      {4, {"OnBuyBackRsp"}, {}},
      {9, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    shop.calls.clear();
    shop.last.clear();
    body[0] = c.kind;
    Receive(14301, body);
    EXPECT_EQ(shop.calls, c.calls);
    if (!c.calls.empty()) { EXPECT_EQ(shop.last, body); }
    EXPECT_EQ(ui.panels, c.panels);
    Forget();
  }
  ui.shop = nullptr;
}

// The capitol invitation: its text or its fallback is asked; an acceptance goes to the chat;
// a start or dealt invitation shows its result's text.
TEST_F(SocialEconomyHandlers, TheCapitolInvitationAsksWithItsTextOrItsFallback) {
  Bytes notify(120, 0);
  PutLeU32(notify.data(), 0, 2);
  PutText(notify, 16, "Clan");
  PutText(notify, 56, "Lord");
  // Each from a family of its own (the queue keeps one invitation per family and map).
  auto invitedText = [&](uint64_t family) {
    PutLeU64(notify.data(), 8, family);
    Receive(14001, notify);
    return War()->GetInviteQueue().empty() ? std::string() : War()->GetInviteQueue().back().text;
  };
  EXPECT_EQ(invitedText(1), "Clan of Lord asks");
  LoadTexts(false);
  EXPECT_EQ(invitedText(2), "血盟Clan盟主Lord邀请您血盟参加协防城战, 是否同意？");
  // Names in mark-up are escaped in the fallback.
  PutText(notify, 16, "<a>|");
  const std::string escaped = invitedText(3);
  EXPECT_EQ(escaped.find("<a>|"), std::string::npos) << escaped;
  LoadTexts(true);

  Bytes broadcast(120, 0);
  PutLeU32(broadcast.data(), 0, 4);
  PutText(broadcast, 40, "Host");
  PutText(broadcast, 88, "Guest");
  Receive(14001, broadcast);
  EXPECT_EQ(ui.chat, std::vector<std::string>{"血盟Guest接受血盟Host的邀请，参加城战协防！/19"});
  EXPECT_TRUE(Texts().empty());
  for (int32_t type : {1, 3}) {
    Forget();
    Receive(14001, I32s({type, -701}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"capitol fail"});
    Receive(14001, I32s({type, 0}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"capitol fail"});
  }
}

// The fort sign-up event names the fort's map, "未知据点" without one, and has a fallback text.
TEST_F(SocialEconomyHandlers, TheFortSignUpEventNamesTheFortsMap) {
  Receive(13185, I32s({kFortId, 1, 0}));
  Receive(13185, I32s({77, 1, 0}));
  Receive(13185, I32s({kFortId, 2, 0}));
  LoadTexts(false);
  Receive(13185, I32s({kFortId, 1, 0}));
  EXPECT_EQ(Events(), (std::vector<std::string>{"FireEvent(FortSignUpEvent,a family signs up at RiverFort)",
                                                "FireEvent(FortSignUpEvent,a family signs up at 未知据点)",
                                                "FireEvent(FortSignUpEvent,血盟报名据点【RiverFort】成功！)"}));
}

// Codes of a category the game does not know show nothing, nor does a row of such a category
// when the lookup takes any category.
TEST_F(SocialEconomyHandlers, CodesOfUnknownCategoriesShowNothing) {
  ShowGameErrorInfoNoArgs(77, -999);
  ShowGameErrorInfoNoArgs(-1, -999);
  ShowGameErrorInfoNoArgs(-2, -701);
  ShowGameErrorInfoNoArgs(43, -701);
  EXPECT_TRUE(Texts().empty());
  ShowGameErrorInfoNoArgs(-1, -701);
  ShowGameErrorInfoNoArgs(GAME_ERROR_CAPITOL, -701);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"capitol fail", "capitol fail"}));
}

// Every handler of these answers takes an empty, an all-zero and an all-0xFF body and every
// prefix of a full one, each its own block of exactly its size (run under AddressSanitizer).
TEST_F(SocialEconomyHandlers, EveryHandlerReadsAnyBodyWithinItsBounds) {
  ShopRecorder shop;
  ui.shop = &shop;
  Receive(4711, rlt::FriendList({{kFriend, "Pal", 1}}));
  War()->GetOrCreateCapitolInstance(3, kFortMap);
  War()->GetOrCreateFortInstance(kFortId, kFortMap);
  GetOrCreateBaseInfoData(kSelf)->SetMapInfo(kFortMap, 0, 0);
  const int ids[] = {4611, 4621, 4631, 4641, 4651, 4661, 4681, 4691, 4701, 4751, 4761, 4771, 4781, 4801, 4821,
                     4855, 4857, 4860, 5221, 5231, 5241, 5251, 5261, 5271, 5301, 5311, 13101, 13121, 13131, 13141,
                     13151, 13174, 13179, 13182, 13185, 13191, 14001, 14004, 14006, 14011, 14021, 14031, 14052,
                     14065, 14091, 5113, 14301, 14957, 14959, 14962, 14964, 15201, 15211, 15221, 15231, 15243};
  constexpr size_t kFull = 1200;
  for (int id : ids) {
    SCOPED_TRACE(id);
    for (uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
      for (size_t n = 0; n <= 130; ++n) Receive(id, Bytes(n, fill));
      Receive(id, Bytes(kFull, fill));
    }
    // A selector byte or word of each kind with the rest 0xFF.
    for (uint8_t kind = 1; kind <= 4; ++kind) {
      Bytes b(kFull, 0xFF);
      PutLeU32(b.data(), 0, kind);
      for (size_t n : {size_t(4), size_t(9), size_t(20), size_t(60), kFull}) Receive(id, Bytes(b.begin(), b.begin() + n));
    }
  }
  ui.shop = nullptr;
}

}  // namespace socialecon
