// The relation lists as the server fills them (views against a reference stable sort, query
// passes, syncs, contacts, near players, bad bodies), the titles and the common event request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/TestMainPlayerId.h"

namespace relation_tests {

constexpr uint64_t kSelf = 10;

NetMsgBody Body(const rlt::Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

std::vector<std::string> g_texts;

class RelationTest : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kSelf);
    GetOrCreateBaseInfoData(kSelf)->SetName("Me");
    SocialWorldHooks hooks;
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
      std::string t = std::to_string(category) + ":" + key;
      for (int32_t i = 0; i < count; ++i) t += std::string(",") + args[i];
      g_texts.push_back(t);
    };
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const* args, int32_t count) {
      g_texts.push_back(std::to_string(category) + ":#" + std::to_string(code) + (count ? std::string(",") + args[0] : ""));
    };
    hooks.refreshTitlePage = [] { g_texts.push_back("title page"); };
    SetSocialWorldHooks(hooks);
    g_texts.clear();
    Forget();
  }
  void TearDown() override {
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
  }
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    g_texts.clear();
  }
  std::vector<int> SentIds() { return net.SentIds(); }
  // The names of a 4673's entries, "kind:name".
  std::vector<std::string> Queried(const std::vector<uint8_t>& body) {
    std::vector<std::string> out;
    const NetMsgBody b(body.data(), int(body.size()));
    for (uint32_t i = 0; i < b.U32(0); ++i)
      out.push_back(std::to_string(b.I32(4 + i * 44)) + ":" + b.Text(4 + i * 44 + 12, 32));
    return out;
  }
  std::vector<std::string> Calls(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls(name)) out.push_back(c.args.empty() ? "" : c.args[0].text);
    return out;
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxRelationUpdateList", "AxRelationUpdateFriendInfo",
                                 "AxRelationUpdateNearInfo", "AxRelationUpdateMuteInfo"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};

template <class T>
std::vector<std::string> Names(const std::vector<T*>& list) {
  std::vector<std::string> out;
  for (const T* r : list) out.push_back(r->entry.actor_name);
  return out;
}
std::vector<std::string> FriendView(const FriendSort& list, int view) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i, view, true)->entry.actor_name);
  return out;
}

TEST(RelationNames, OrderIsFoldedLargerFirstAndLongerOnAPrefix) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"bob", "ann", 1}, {"Ann", "ann", 0}, {"annA", "ann", 1}, {"ann", "annx", -1},
      {"\xb0\xa1", "z", 1},  // double-byte lead bytes rank above ASCII
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaX", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaY", 0},  // only 31 compared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(RelationNameOrder(c.a, c.b), c.order);
  }
  EXPECT_TRUE(RelationNameEquals("MATE", "mate"));
  char out[32];
  RelationCopyName(out, std::string(30, 'a') + "\xb0\xa1");  // a double-byte character across byte 31
  EXPECT_EQ(std::string(out), std::string(30, 'a'));
}

TEST_F(RelationTest, FriendViewsMatchAStableSortOfTheSync) {
  RelationSystem rel;
  std::vector<rlt::Friend> list;
  const char* names[] = {"kay", "Ann", "bob", "zed", "amy", "Bob2", "cat", "dan"};
  for (int i = 0; i < 8; ++i)
    list.push_back({uint64_t(100 + i), names[i], uint8_t(i % 3 == 0), uint32_t(i % 2), uint8_t(i % 4), uint8_t(50 - i % 3)});
  const rlt::Bytes body = rlt::FriendList(list);
  rel.OnSyncFriendList(Body(body));
  const FriendSort& friends = rel.GetFriends();
  ASSERT_EQ(friends.GetCount(), 8u);
  // The oracle: a stable sort of the entries in their order with each view's key, largest first.
  using Key = std::function<bool(const RELATION_FRIEND_INFO*, const RELATION_FRIEND_INFO*)>;
  const Key keys[] = {
      [](auto a, auto b) { return a->entry.special_relation > b->entry.special_relation; },
      [](auto a, auto b) { return RelationNameOrder(a->entry.actor_name, b->entry.actor_name) > 0; },
      [](auto a, auto b) { return a->info.career > b->info.career; },
      [](auto a, auto b) { return a->info.level > b->info.level; },
      [](auto a, auto b) { return a->entry.online_state > b->entry.online_state; },
      [](auto a, auto b) { return a->info.friend_degree > b->info.friend_degree; },
  };
  // Inserted in entry order: the master holds them so; career and level come after insertion.
  std::vector<const RELATION_FRIEND_INFO*> inOrder(friends.GetMaster().begin(), friends.GetMaster().end());
  EXPECT_EQ(Names(friends.GetMaster()), std::vector<std::string>(names, names + 8));
  for (int v : {0, 1, 4, 5}) {
    SCOPED_TRACE(v);
    auto oracle = inOrder;
    std::stable_sort(oracle.begin(), oracle.end(), keys[v]);
    std::vector<std::string> expect;
    for (auto r : oracle) expect.push_back(r->entry.actor_name);
    EXPECT_EQ(FriendView(friends, v), expect);
  }
  EXPECT_EQ(rel.FindFriendById(103)->info.career, 3) << "career and level from the entries";
  EXPECT_EQ(rel.FindFriendByName("BOB")->entry.actor_id, 102u);
}

TEST_F(RelationTest, QueryPassesTakeFifteenAndRepeatTheUnanswered) {
  RelationSystem rel;
  rel.Update(0.1f);
  rel.Update(6.0f);
  EXPECT_TRUE(SentIds().empty()) << "nobody online, empty lists";
  std::vector<rlt::Friend> list;
  for (int i = 0; i < 20; ++i) list.push_back({uint64_t(100 + i), "f" + std::to_string(i + 10), 1});
  list.push_back({200, "gone", 0});
  const rlt::Bytes body = rlt::FriendList(list);
  rel.OnSyncFriendList(Body(body));
  Forget();
  rel.Update(5.5f);  // the countdown went below 0 already once: a pass now
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 4673);
  ASSERT_GE(sent[0].body.size(), 664u);
  auto q = Queried(sent[0].body);
  ASSERT_EQ(q.size(), 15u);
  EXPECT_EQ(q.front(), "2:f10");
  EXPECT_EQ(q.back(), "2:f24");
  // f10..f23 answered, f24 not: the next pass asks f24 again first, then the other 5.
  std::vector<rlt::Detail> answers;
  for (int i = 0; i < 14; ++i) answers.push_back({2, uint64_t(100 + i), "F" + std::to_string(i + 10), 3, 40});
  const rlt::Bytes rsp = rlt::InfoRsp(0, answers);
  rel.OnShowPlayerInfomationRsp(Body(rsp));
  EXPECT_EQ(Calls("AxRelationUpdateFriendInfo").size(), 14u);
  EXPECT_EQ(g_texts.front(), "17:GET_INFO_OK");
  EXPECT_EQ(rel.GetFriends().GetMaster().back()->entry.actor_name, std::string("f23")) << "answered moves to the end";
  EXPECT_TRUE(rel.FindFriendByName("f10")->info_received);
  Forget();
  rel.Update(2.0f);
  EXPECT_TRUE(SentIds().empty());
  rel.Update(3.5f);
  sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  q = Queried(sent[0].body);
  EXPECT_EQ(q, (std::vector<std::string>{"2:f24", "2:f25", "2:f26", "2:f27", "2:f28", "2:f29"}));
}

TEST_F(RelationTest, DetailAnswersSkipErrorsUnknownNamesAndKinds) {
  RelationSystem rel;
  const rlt::Bytes mutes = rlt::MuteList({{5, "pest"}});
  rel.OnSyncMutePlayerList(Body(mutes));
  Forget();
  rlt::Bytes err = rlt::InfoRsp(-7, {{4, 5, "pest", 2}});
  rel.OnShowPlayerInfomationRsp(Body(err));
  EXPECT_EQ(g_texts, std::vector<std::string>{"17:#-7"});
  EXPECT_FALSE(rel.FindMuteByName("pest")->info_received);
  rlt::Bytes ok = rlt::InfoRsp(0, {{9, 5, "pest", 2}, {4, 6, "nobody", 2}, {4, 5, "PEST", 2}});
  rlt::Put32(ok, 4, 1000);  // the count clamps to the entries present
  rel.OnShowPlayerInfomationRsp(Body(ok));
  EXPECT_EQ(Calls("AxRelationUpdateMuteInfo"), std::vector<std::string>{"PEST"});
  EXPECT_EQ(rel.FindMuteByName("pest")->info.career, 2);
}

TEST_F(RelationTest, SyncsReuseNamesDropTheMissingAndClearContacts) {
  struct Case {
    const char* what;
    std::function<void(RelationSystem&, const rlt::Bytes&)> sync;
    std::function<rlt::Bytes(const std::vector<rlt::Named>&)> build;
    std::function<std::vector<std::string>(RelationSystem&)> names;
    int kind;
    bool sendsStates;
  } cases[] = {
      {"friends", [](RelationSystem& r, const rlt::Bytes& b) { r.OnSyncFriendList(Body(b)); },
       [](const std::vector<rlt::Named>& l) {
         std::vector<rlt::Friend> f;
         for (const auto& n : l) f.push_back({n.id, n.name, 0});
         return rlt::FriendList(f);
       },
       [](RelationSystem& r) { return Names(r.GetFriends().GetMaster()); }, 0, false},
      {"enemies", [](RelationSystem& r, const rlt::Bytes& b) { r.OnSyncEnemyPlayerList(Body(b)); }, &rlt::EnemyList,
       [](RelationSystem& r) { return Names(r.GetEnemies().GetMaster()); }, 1, true},
      {"mutes", [](RelationSystem& r, const rlt::Bytes& b) { r.OnSyncMutePlayerList(Body(b)); }, &rlt::MuteList,
       [](RelationSystem& r) { return Names(r.GetMutes().GetMaster()); }, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RelationSystem rel;
    ASSERT_EQ(rel.AddInStable("cat", 3, 2), 1);
    c.sync(rel, c.build({{1, "ann"}, {2, "bob"}}));
    Forget();
    c.sync(rel, c.build({{1, "ANN"}, {3, "cat"}}));
    EXPECT_EQ(c.names(rel), (std::vector<std::string>{"ANN", "cat"})) << "ann kept in place, bob gone";
    EXPECT_EQ(rel.FindInstableByName("cat"), nullptr) << "a contact on the list goes";
    std::vector<int> expect = {4803};
    if (c.sendsStates) expect.push_back(4853);
    EXPECT_EQ(SentIds(), expect);
    std::vector<std::string> kinds;
    for (const auto& call : scripts.Recorder().Calls("AxRelationUpdateList")) kinds.push_back(std::to_string(int(call.args[0].number)));
    EXPECT_EQ(kinds.back(), std::to_string(c.kind));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "3"), 2) << "once per entry";
    EXPECT_TRUE(g_texts.empty()) << "no missing-contact text for entries that were no contacts";
  }
}

TEST_F(RelationTest, ContactsAreCappedCheckedAndKeptOffTheBlockLists) {
  RelationSystem rel;
  const rlt::Bytes mutes = rlt::MuteList({{5, "pest"}});
  rel.OnSyncMutePlayerList(Body(mutes));
  const rlt::Bytes enemies = rlt::EnemyList({{6, "foe"}});
  rel.OnSyncEnemyPlayerList(Body(enemies));
  Forget();
  struct Case {
    const char* name;
    int32_t result;
  } cases[] = {{"mE", 0}, {"", 0}, {"PEST", 1}, {"foe", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rel.AddInStable(c.name, 1, 0), c.result);
  }
  EXPECT_EQ(rel.GetInstable().GetCount(), 0u);
  EXPECT_TRUE(SentIds().empty());
  for (int i = 0; i < 31; ++i) ASSERT_EQ(rel.AddInStable(("c" + std::to_string(i + 10)).c_str(), uint64_t(i), 1), 1);
  EXPECT_EQ(rel.GetInstable().GetCount(), 30u);
  EXPECT_EQ(rel.FindInstableByName("c10"), nullptr) << "the master's front goes";
  const auto sent = net.Sent();
  ASSERT_EQ(sent.back().id, 4803);
  ASSERT_GE(sent.back().body.size(), 1332u);
  EXPECT_EQ(GetLeU64(sent.back().body.data(), 0), kSelf);
  EXPECT_EQ(GetLeU32(sent.back().body.data(), 8), 30u);
  EXPECT_EQ(GetLeU64(sent.back().body.data(), 12), 1u) << "c11 first";

  // Removed as a friend: by a muted player, an enemy, anybody else.
  const rlt::Bytes friends = rlt::FriendList({{5, "pest"}, {6, "foe"}, {7, "pal"}});
  rel.OnSyncFriendList(Body(friends));
  Forget();
  for (const char* name : {"pest", "foe", "pal"}) {
    const rlt::Bytes b = rlt::TellRmFriend(name[0], name);
    rel.OnTellRmFriend(Body(b));
  }
  EXPECT_EQ(g_texts, (std::vector<std::string>{"17:DELED_FROM_FRIEND_IN_MUTE,pest", "17:DELED_FROM_FRIEND_IN_ENEMY,foe",
                                               "17:DELED_FROM_FRIEND,pal"}));
  EXPECT_EQ(rel.GetFriends().GetCount(), 0u);
  EXPECT_EQ(rel.FindInstableByName("pest"), nullptr);
  ASSERT_NE(rel.FindInstableByName("pal"), nullptr);
  EXPECT_EQ(rel.FindInstableByName("pal")->entry.actor_id, uint64_t('p'));

  Forget();
  const rlt::Bytes refused = rlt::AddFriendRsp(-3, 9, "zed");
  rel.OnAddFriendRsp(Body(refused));
  const rlt::Bytes added = rlt::AddFriendRsp(0, 9, "zed");
  rel.OnAddFriendRsp(Body(added));
  EXPECT_EQ(g_texts, (std::vector<std::string>{"17:#-3,zed", "17:REQUEST_ADD_FRIEND_OK,zed"}));
  EXPECT_EQ(rel.FindInstableByName("zed")->entry.actor_id, 9u);
}

TEST_F(RelationTest, NearPlayersLeaveOutThePlayerAndKeepTheListOnAnError) {
  RelationSystem rel;
  const rlt::Bytes ok = rlt::NearRes(0, {{kSelf, "Me"}, {20, "ann", 0, 0, 1, 30}, {21, "bob", 0, 0, 2, 40}});
  rel.OnMapGetActorRes(Body(ok));
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 2u);
  EXPECT_EQ(rel.GetNearPlayers().GetAt(0, NEAR_SORT_LEVEL, true)->actor_rid, 21u);
  EXPECT_EQ(Calls("AxRelationUpdateNearInfo").size(), 1u);
  const rlt::Bytes bad = rlt::NearRes(5, {{30, "cat"}});
  rel.OnMapGetActorRes(Body(bad));
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 2u);
  EXPECT_EQ(Calls("AxRelationUpdateNearInfo").size(), 1u);
  rlt::Bytes cut = rlt::NearRes(0, {{30, "cat"}, {31, "dog"}});
  rlt::Put32(cut, 4, 50);
  cut.resize(8 + 48 + 20);  // the second entry is cut short
  rel.OnMapGetActorRes(Body(cut));
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 1u);
}

TEST_F(RelationTest, ListCountsClampToCapacityAndBody) {
  RelationSystem rel;
  std::vector<rlt::Named> many;
  for (int i = 0; i < 25; ++i) many.push_back({uint64_t(i + 1), "m" + std::to_string(i + 10)});
  rel.OnSyncMutePlayerList(Body(rlt::MuteList(many)));
  EXPECT_EQ(rel.GetMutes().GetCount(), 20u) << "the first 20 apply";
  rlt::Bytes lying = rlt::EnemyList({{1, "a"}});
  rlt::Put32(lying, 8, 20);
  rel.OnSyncEnemyPlayerList(Body(lying));
  EXPECT_EQ(rel.GetEnemies().GetCount(), 1u);
  rlt::Bytes negative = rlt::InstableList({{1, "a"}});
  rlt::Put32(negative, 8, uint32_t(-1));
  rel.OnSyncInstableFriendList(Body(negative));
  EXPECT_EQ(rel.GetInstable().GetCount(), 0u);
  rlt::Bytes mood(112, 0);
  rlt::Put64(mood, 0, 1);
  rlt::Put32(mood, 8, 3);
  rlt::PutText(mood, 12, std::string(120, 'x'), 100);
  rel.OnSyncFriendList(Body(rlt::FriendList({{1, "f"}})));
  rel.OnBroadcastMoodToFriend(Body(mood));
  EXPECT_EQ(std::string(rel.FindFriendById(1)->info.mood), "xxx");
  rlt::Put32(mood, 8, 0);
  rel.OnBroadcastMoodToFriend(Body(mood));
  EXPECT_EQ(std::string(rel.FindFriendById(1)->info.mood), std::string(99, 'x'));
}

class TitleTest : public RelationTest {};

TEST_F(TitleTest, TitlesAreOwnedAnnouncedWornAndSelected) {
  auto w = tabletest::StoredTables::Writer<AxTitleTable>();
  for (const auto& [id, name, kind] : {std::tuple{3, "Hero", 0}, std::tuple{7, "Spouse", 1}}) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 4, name);
    w.PutI32(r, 8, kind);
  }
  tables.Load<AxTitleTable>(w);
  TitleSystem titles;
  EXPECT_FALSE(titles.HasAnyTitle());
  // The socket passes its decoded message buffer, longer than the record.
  std::vector<uint8_t> data(4096, 0);
  data[0] = 3;
  data[1 + 31] = 0x80;
  titles.OnActorTitleData(NetMsgBody(data.data(), 1056));
  EXPECT_FALSE(titles.HasTitle(255)) << "only a whole record is taken";
  titles.OnActorTitleData(NetMsgBody(data.data(), int(data.size())));
  EXPECT_TRUE(titles.HasTitle(255));
  EXPECT_FALSE(titles.HasTitle(254));
  EXPECT_EQ(FindBaseInfoData(kSelf)->GetTitleId(), 3);
  EXPECT_EQ(g_texts, std::vector<std::string>{"title page"});
  struct Case {
    uint8_t id;
    std::vector<std::string> texts;
    std::vector<int> sent;
  } cases[] = {
      {9, {"title page"}, {}},
      {3, {"-1:HAVE_NEW_TITLE1,3,Hero", "-1:HAVE_NEW_TITLE2,3,Hero", "title page"}, {}},
      {7, {"-1:HAVE_NEW_TITLE1,7,Spouse", "-1:HAVE_NEW_TITLE2,7,Spouse", "title page"}, {1101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.id));
    Forget();
    titles.OnNotifyActorAcquireTitle(NetMsgBody(&c.id, 1));
    EXPECT_TRUE(titles.HasTitle(c.id));
    EXPECT_EQ(titles.GetData().timestamp[c.id], 1u);
    EXPECT_EQ(g_texts, c.texts);
    EXPECT_EQ(SentIds(), c.sent);
  }
  EXPECT_EQ(net.Sent().back().body.at(0), 7);
  Forget();
  const uint8_t unowned = 100;
  titles.OnNotifyActorDeleteTitle(NetMsgBody(&unowned, 1));
  EXPECT_FALSE(titles.HasTitle(100));
  EXPECT_EQ(g_texts, std::vector<std::string>{"title page"});
  const uint8_t select = 9;
  titles.OnNotifyActorSelectTitle(NetMsgBody(&select, 1));
  EXPECT_EQ(FindBaseInfoData(kSelf)->GetTitleId(), 9);
  EXPECT_EQ(titles.GetData().sel_title, 3) << "the kept record waits for the next data";
}

TEST_F(RelationTest, CommonEventRequestsFillTheirFields) {
  struct Case {
    std::function<void()> send;
    std::vector<uint32_t> words;  // the nine 32-bit words
  } cases[] = {
      {[] { SubmitUpComment(5); }, {5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {[] { SubmitUpComment(5, 1, 2); }, {5, 1, 2, 0, 0, 0, 0, 0, 0}},
      {[] { SubmitUpComment(5, 1, 2, 3, 4, 0x1122334455667788ull); }, {5, 1, 2, 3, 4, 0x55667788, 0x11223344, 0, 0}},
      {[] { SubmitUpComment(-1, 1, 2, 3, 4, 1, 0x100000000ull); }, {0xffffffff, 1, 2, 3, 4, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    Forget();
    c.send();
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 2230);
    ASSERT_GE(sent[0].body.size(), 36u);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < 9; ++i) words.push_back(GetLeU32(sent[0].body.data(), i * 4));
    EXPECT_EQ(words, c.words);
  }
}

}  // namespace relation_tests
