// The relation lists as the server fills them (views against a reference stable sort, query
// passes, syncs, contacts, near players, bad bodies), the titles and the common event request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "engine/util/GeMarkupText.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/TestMainPlayerId.h"

namespace relation_tests {

// The main player's id, process-wide while a fixture test runs. No other record in these tests
// uses 10, so an entry carrying it can only mean the player. In request bodies it reads as 0a
// followed by seven zero bytes.
constexpr uint64_t kSelf = 10;

// Wraps the bytes by pointer and length. Where a builder's result is passed inline, as in
// Body(rlt::MuteList(many)), the temporary lives to the end of the full expression, which covers
// the handler call. A body kept in a variable needs its bytes kept in one too.
NetMsgBody Body(const rlt::Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// Texts shown through the hooks, in order. The hook lambdas capture nothing, so they share this
// vector instead of a fixture member; Forget empties it between the steps of a test.
std::vector<std::string> g_texts;

// Common ground for the tests that look at side effects. It points the world hooks at g_texts,
// records script calls and sent messages, and gives the main player an id and a name. Tests
// written with plain TEST have none of this and check the lists alone.
class RelationTest : public ::testing::Test {
public:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kSelf);
    // The checks for adding or muting oneself compare with this name, which is why later cases try
    // "mE" and "me".
    GetOrCreateBaseInfoData(kSelf)->SetName("Me");
    SocialWorldHooks hooks;
    // Writes category, key and all arguments as one string, such as "17:DELED_FROM_FRIEND,pal", so
    // that a whole sequence of texts can be compared as a vector.
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
      std::string t = std::to_string(category) + ":" + key;
      for (int32_t i = 0; i < count; ++i) t += std::string(",") + args[i];
      g_texts.push_back(t);
    };
    // Result codes get a '#' to tell them from keys: code -3 with the argument zed becomes
    // "17:#-3,zed". Just the first argument is recorded.
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const* args, int32_t count) {
      g_texts.push_back(std::to_string(category) + ":#" + std::to_string(code) + (count ? std::string(",") + args[0] : ""));
    };
    hooks.refreshTitlePage = [] { g_texts.push_back("title page"); };
    SetSocialWorldHooks(hooks);
    g_texts.clear();
    Forget();
  }
  // Hooks and player id are set through free functions and outlive the fixture object, so they are
  // put back to empty and 0 before the next test.
  void TearDown() override {
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
  }
  // Drops recorded calls, messages and texts together, so that the expectations after it cover one
  // step. Records held by a RelationSystem are untouched.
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
    // The message is a 32-bit count, then 44-byte entries with the kind at 0 and a 32-byte name at
    // 12. Entry 14 starts at 4 + 14 * 44 = 620 and ends at 664, the size the query test asks for
    // before it reads 15 entries.
    for (uint32_t i = 0; i < b.U32(0); ++i)
      out.push_back(std::to_string(b.I32(4 + i * 44)) + ":" + b.Text(4 + i * 44 + 12, 32));
    return out;
  }
  // Gives the text of each call's first argument, in call order, and an empty string for a call
  // without arguments, so the size is also the number of calls.
  std::vector<std::string> Calls(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls(name)) out.push_back(c.args.empty() ? "" : c.args[0].text);
    return out;
  }

  // Script functions recorded from the start. Tests that expect another one, such as
  // AxAddFriendRequest, add it with Define.
  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent", "AxRelationUpdateList", "AxRelationUpdateFriendInfo",
                                 "AxRelationUpdateNearInfo", "AxRelationUpdateMuteInfo"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};

// Works for friends, enemies, mutes and contacts, whose records hold the name in entry.actor_name.
// Near players keep it directly in name and can't be passed here.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& list) {
  std::vector<std::string> out;
  for (const T* r : list) out.push_back(r->entry.actor_name);
  return out;
}
// Reads one sorted view from its front, largest key first. The master list is a separate order,
// that of placing, and is read with Names.
std::vector<std::string> FriendView(const FriendSort& list, int view) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i, view, true)->entry.actor_name);
  return out;
}

// The order is exactly -1, 0 or 1, and the list views are built on it. Letter case is folded, so
// "Ann" equals "ann", and a name ranks above its own prefix, so "annA" comes before "ann" in a
// descending view.
TEST(RelationNames, OrderIsFoldedLargerFirstAndLongerOnAPrefix) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"bob", "ann", 1}, {"Ann", "ann", 0}, {"annA", "ann", 1}, {"ann", "annx", -1},
      {"\xb0\xa1", "z", 1},  // double-byte lead bytes rank above ASCII
      {"\x81\x41", "\x81\x61", -1},  // trail bytes are not letters: compared as they are
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaX", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaY", 0},  // only 31 compared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(RelationNameOrder(c.a, c.b), c.order);
  }
  EXPECT_TRUE(RelationNameEquals("MATE", "mate"));
  // Folding must skip the second byte of a double-byte character: 0x41 and 0x61 look like 'A' and
  // 'a' there but belong to two different characters.
  EXPECT_FALSE(RelationNameEquals("\x81\x41", "\x81\x61"));
  char out[32];
  RelationCopyName(out, std::string(30, 'a') + "\xb0\xa1");  // a double-byte character across byte 31
  // The buffer has room for 31 bytes and the terminator, so just the lead byte at index 30 would
  // fit. The character is dropped whole, as half of one would pair up with whatever follows it.
  EXPECT_EQ(std::string(out), std::string(30, 'a'));
}

// Checks the incremental sorting against std::stable_sort. Four views are compared with the
// oracle, and the career and level views with the plain order of insertion.
TEST_F(RelationTest, FriendViewsMatchAStableSortOfTheSync) {
  RelationSystem rel;
  std::vector<rlt::Friend> list;
  // The fields set below repeat with short periods (i % 2, i % 3, i % 4), so the number-keyed
  // views have many ties and a sort that isn't stable shows up. Entry 3, zed, gets id 103 and
  // career 3 % 4 = 3.
  const char* names[] = {"kay", "Ann", "bob", "zed", "amy", "Bob2", "cat", "dan"};
  for (int i = 0; i < 8; ++i)
    list.push_back({uint64_t(100 + i), names[i], uint8_t(i % 3 == 0), uint32_t(i % 2), uint8_t(i % 4), uint8_t(50 - i % 3)});
  const rlt::Bytes body = rlt::FriendList(list);
  rel.OnSyncFriendList(Body(body));
  const FriendSort& friends = rel.GetFriends();
  ASSERT_EQ(friends.GetCount(), 8u);
  // The oracle: a stable sort of the entries in their order with each view's key, largest first.
  using Key = std::function<bool(const RELATION_FRIEND_INFO*, const RELATION_FRIEND_INFO*)>;
  // Indexed by view number, so the position of a lambda matters: entry 4 must be the key of view
  // 4. The comparisons are strict, as std::stable_sort requires, and equal keys return false.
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
    // Each view starts from a fresh copy in entry order. Sorting the previous result again would
    // break ties by the previous key.
    auto oracle = inOrder;
    std::stable_sort(oracle.begin(), oracle.end(), keys[v]);
    std::vector<std::string> expect;
    for (auto r : oracle) expect.push_back(r->entry.actor_name);
    EXPECT_EQ(FriendView(friends, v), expect);
  }
  EXPECT_EQ(rel.FindFriendById(103)->info.career, 3) << "career and level from the entries";
  // A name is looked up folded but whole: "BOB" finds bob with id 102, not Bob2 with 105.
  EXPECT_EQ(rel.FindFriendByName("BOB")->entry.actor_id, 102u);
  // Career and level are set after the records are placed, without re-sort: those two views keep
  // the order of insertion, also over a second sync of the same list.
  for (int pass = 0; pass < 2; ++pass) {
    // In the second pass the records already carry career and level from the first sync, and the
    // order still holds: a sync leaves the records it recognises where they are.
    for (int v : {2, 3}) EXPECT_EQ(FriendView(friends, v), std::vector<std::string>(names, names + 8)) << v;
    rel.OnSyncFriendList(Body(body));
  }
}

// Update counts down and then sends one 4673 that asks for the details of online friends not yet
// answered, at most 15 at a time. An answer moves its record to the master's end, which leaves the
// unanswered ones at the front for the next pass.
TEST_F(RelationTest, QueryPassesTakeFifteenAndRepeatTheUnanswered) {
  RelationSystem rel;
  rel.Update(0.1f);
  rel.Update(6.0f);
  EXPECT_TRUE(SentIds().empty()) << "nobody online, empty lists";
  std::vector<rlt::Friend> list;
  for (int i = 0; i < 20; ++i) list.push_back({uint64_t(100 + i), "f" + std::to_string(i + 10), 1});
  // An offline friend, who must not turn up in either query although the details are missing.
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
  // Kind 2 stands for a friend. Fifteen of the twenty fit, so f10 to f24 are asked and f25 to f29
  // wait.
  EXPECT_EQ(q.back(), "2:f24");
  // f10..f23 answered, f24 not: the next pass asks f24 again first, then the other 5.
  std::vector<rlt::Detail> answers;
  // The answers spell the names with a capital F, so they match by folded name. The record keeps
  // its own spelling, which is why the master's last entry still reads f23.
  for (int i = 0; i < 14; ++i) answers.push_back({2, uint64_t(100 + i), "F" + std::to_string(i + 10), 3, 40});
  const rlt::Bytes rsp = rlt::InfoRsp(0, answers);
  rel.OnShowPlayerInfomationRsp(Body(rsp));
  EXPECT_EQ(Calls("AxRelationUpdateFriendInfo").size(), 14u);
  EXPECT_EQ(g_texts.front(), "17:GET_INFO_OK");
  EXPECT_EQ(rel.GetFriends().GetMaster().back()->entry.actor_name, std::string("f23")) << "answered moves to the end";
  EXPECT_TRUE(rel.FindFriendByName("f10")->info_received);
  Forget();
  // Two seconds after a pass nothing is due; after 2.0 + 3.5 = 5.5 seconds the next one goes out.
  rel.Update(2.0f);
  EXPECT_TRUE(SentIds().empty());
  rel.Update(3.5f);
  sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  q = Queried(sent[0].body);
  // Six remain: f24, asked but unanswered, and the five that found no room. The offline friend and
  // the 14 answered ones are passed over.
  EXPECT_EQ(q, (std::vector<std::string>{"2:f24", "2:f25", "2:f26", "2:f27", "2:f28", "2:f29"}));
}

// Answers are matched by kind first and then by name, and a muted player has kind 4. What can't be
// matched is skipped without stopping the entries after it.
TEST_F(RelationTest, DetailAnswersSkipErrorsUnknownNamesAndKinds) {
  RelationSystem rel;
  const rlt::Bytes mutes = rlt::MuteList({{5, "pest"}});
  rel.OnSyncMutePlayerList(Body(mutes));
  Forget();
  // A result other than 0 shows the text of its code and applies no entry, even though this one
  // would match pest.
  rlt::Bytes err = rlt::InfoRsp(-7, {{4, 5, "pest", 2}});
  rel.OnShowPlayerInfomationRsp(Body(err));
  EXPECT_EQ(g_texts, std::vector<std::string>{"17:#-7"});
  EXPECT_FALSE(rel.FindMuteByName("pest")->info_received);
  // Three entries in turn: an unknown kind, a name on no list, and a match in other letter case.
  // One script call comes out of them, and it carries the answer's spelling, "PEST".
  rlt::Bytes ok = rlt::InfoRsp(0, {{9, 5, "pest", 2}, {4, 6, "nobody", 2}, {4, 5, "PEST", 2}});
  rlt::Put32(ok, 4, 1000);  // the count clamps to the entries present
  rel.OnShowPlayerInfomationRsp(Body(ok));
  EXPECT_EQ(Calls("AxRelationUpdateMuteInfo"), std::vector<std::string>{"PEST"});
  EXPECT_EQ(rel.FindMuteByName("pest")->info.career, 2);
}

// One scenario for three lists: sync ann and bob, then ANN and cat, with cat a contact beforehand.
// A sync replaces the list's contents but keeps a record whose name comes again, and it takes the
// listed names out of the contacts.
TEST_F(RelationTest, SyncsReuseNamesDropTheMissingAndClearContacts) {
  struct Case {
    const char* what;
    std::function<void(RelationSystem&, const rlt::Bytes&)> sync;
    std::function<rlt::Bytes(const std::vector<rlt::Named>&)> build;
    std::function<std::vector<std::string>(RelationSystem&)> names;
    // The number passed to AxRelationUpdateList: 0 for friends, 1 for enemies, 2 for mutes. The
    // contacts have 3.
    int kind;
    // An enemy sync also asks for the enemies' online states with 4853; the other two lists don't.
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
    // Placed before the syncs so that the second one finds cat among the contacts. The first sync
    // has no cat and must leave it there.
    ASSERT_EQ(rel.AddInStable("cat", 3, 2), 1);
    c.sync(rel, c.build({{1, "ann"}, {2, "bob"}}));
    Forget();
    // ANN matches ann and takes over the new spelling, bob is missing and goes, and cat is new.
    c.sync(rel, c.build({{1, "ANN"}, {3, "cat"}}));
    EXPECT_EQ(c.names(rel), (std::vector<std::string>{"ANN", "cat"})) << "ann kept in place, bob gone";
    EXPECT_EQ(rel.FindInstableByName("cat"), nullptr) << "a contact on the list goes";
    // The contact list is sent once, for cat. ANN was no contact, so nothing changed for the
    // server there.
    std::vector<int> expect = {4803};
    if (c.sendsStates) expect.push_back(4853);
    EXPECT_EQ(SentIds(), expect);
    std::vector<std::string> kinds;
    for (const auto& call : scripts.Recorder().Calls("AxRelationUpdateList")) kinds.push_back(std::to_string(int(call.args[0].number)));
    // The list's own refresh comes last, after the contact refreshes its entries caused.
    EXPECT_EQ(kinds.back(), std::to_string(c.kind));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "3"), 2) << "once per entry";
    EXPECT_TRUE(g_texts.empty()) << "no missing-contact text for entries that were no contacts";
  }
}

// Covers who may become a contact, the limit of 30, and the notices that turn a former friend or a
// requested one into a contact.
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
  // Thirty-one adds, c10 with id 0 up to c40 with id 30. The last one exceeds the limit and pushes
  // out the oldest, so c11 with id 1 leads the list that is sent.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(rel.AddInStable(("c" + std::to_string(i + 10)).c_str(), uint64_t(i), 1), 1);
  EXPECT_EQ(rel.GetInstable().GetCount(), 30u);
  EXPECT_EQ(rel.FindInstableByName("c10"), nullptr) << "the master's front goes";
  const auto sent = net.Sent();
  ASSERT_EQ(sent.back().id, 4803);
  // Owner id (8 bytes), count (4) and a fixed array of 30 entries at 44 bytes: 12 + 30 * 44 =
  // 1332.
  ASSERT_GE(sent.back().body.size(), 1332u);
  EXPECT_EQ(GetLeU64(sent.back().body.data(), 0), kSelf);
  EXPECT_EQ(GetLeU32(sent.back().body.data(), 8), 30u);
  EXPECT_EQ(GetLeU64(sent.back().body.data(), 12), 1u) << "c11 first";

  // Removed as a friend: by a muted player, an enemy, anybody else.
  const rlt::Bytes friends = rlt::FriendList({{5, "pest"}, {6, "foe"}, {7, "pal"}});
  rel.OnSyncFriendList(Body(friends));
  Forget();
  for (const char* name : {"pest", "foe", "pal"}) {
    // The id is just the name's first letter and matches no friend's id, yet all three friends go:
    // the notice finds them by name. The contact made for pal then takes the notice's id, 'p'.
    const rlt::Bytes b = rlt::TellRmFriend(name[0], name);
    rel.OnTellRmFriend(Body(b));
  }
  EXPECT_EQ(g_texts, (std::vector<std::string>{"17:DELED_FROM_FRIEND_IN_MUTE,pest", "17:DELED_FROM_FRIEND_IN_ENEMY,foe",
                                               "17:DELED_FROM_FRIEND,pal"}));
  // The friend is removed in all three cases; the block lists decide which text is shown and keep
  // pest from becoming a contact.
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

// An answer with result 0 replaces the whole near list, without the player's own entry, and tells
// the script once. Any entry cut off by the end of the body is left out.
TEST_F(RelationTest, NearPlayersLeaveOutThePlayerAndKeepTheListOnAnError) {
  RelationSystem rel;
  const rlt::Bytes ok = rlt::NearRes(0, {{kSelf, "Me"}, {20, "ann", 0, 0, 1, 30}, {21, "bob", 0, 0, 2, 40}});
  rel.OnMapGetActorRes(Body(ok));
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 2u);
  // bob has level 40 and ann 30, so bob leads the level view although ann was sent first.
  EXPECT_EQ(rel.GetNearPlayers().GetAt(0, NEAR_SORT_LEVEL, true)->actor_rid, 21u);
  EXPECT_EQ(Calls("AxRelationUpdateNearInfo").size(), 1u);
  const rlt::Bytes bad = rlt::NearRes(5, {{30, "cat"}});
  rel.OnMapGetActorRes(Body(bad));
  // With the error result 5 the old two players stay, cat is not added, and the script isn't
  // called again.
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 2u);
  EXPECT_EQ(Calls("AxRelationUpdateNearInfo").size(), 1u);
  rlt::Bytes cut = rlt::NearRes(0, {{30, "cat"}, {31, "dog"}});
  rlt::Put32(cut, 4, 50);
  // The header takes 8 bytes and an entry 48, so cat is complete and dog has 20 of its 48 bytes.
  // The count says 50, but the body's length decides and one player remains.
  cut.resize(8 + 48 + 20);  // the second entry is cut short
  rel.OnMapGetActorRes(Body(cut));
  EXPECT_EQ(rel.GetNearPlayers().GetCount(), 1u);
}

// A count in a message is an upper bound at best. It is limited by the list's capacity and by the
// entries the body really holds, and a negative one counts as none.
TEST_F(RelationTest, ListCountsClampToCapacityAndBody) {
  RelationSystem rel;
  std::vector<rlt::Named> many;
  for (int i = 0; i < 25; ++i) many.push_back({uint64_t(i + 1), "m" + std::to_string(i + 10)});
  rel.OnSyncMutePlayerList(Body(rlt::MuteList(many)));
  EXPECT_EQ(rel.GetMutes().GetCount(), 20u) << "the first 20 apply";
  rlt::Bytes lying = rlt::EnemyList({{1, "a"}});
  // The count sits at offset 8, after the owner's id. It claims 20 entries where the body has one.
  rlt::Put32(lying, 8, 20);
  rel.OnSyncEnemyPlayerList(Body(lying));
  EXPECT_EQ(rel.GetEnemies().GetCount(), 1u);
  rlt::Bytes negative = rlt::InstableList({{1, "a"}});
  rlt::Put32(negative, 8, uint32_t(-1));
  rel.OnSyncInstableFriendList(Body(negative));
  EXPECT_EQ(rel.GetInstable().GetCount(), 0u);
  // A mood message has the friend's id (8 bytes), the length (4) and a text field of 100 bytes,
  // 112 in all. Length 3 takes "xxx" from it.
  rlt::Bytes mood(112, 0);
  rlt::Put64(mood, 0, 1);
  rlt::Put32(mood, 8, 3);
  rlt::PutText(mood, 12, std::string(120, 'x'), 100);
  rel.OnSyncFriendList(Body(rlt::FriendList({{1, "f"}})));
  rel.OnBroadcastMoodToFriend(Body(mood));
  EXPECT_EQ(std::string(rel.FindFriendById(1)->info.mood), "xxx");
  rlt::Put32(mood, 8, 0);
  rel.OnBroadcastMoodToFriend(Body(mood));
  // Length 0 stands for the whole text, here cut to 99 characters. The player's own mood, tested
  // further down, keeps all 100.
  EXPECT_EQ(std::string(rel.FindFriendById(1)->info.mood), std::string(99, 'x'));
}

// Uses the same fixture under its own suite name.
class TitleTest : public RelationTest {};

// Follows titles through the full data message, new titles, a deletion and a selection. The title
// worn is kept in the player's base info as well as in the title record, and the two may differ
// for a time.
TEST_F(TitleTest, TitlesAreOwnedAnnouncedWornAndSelected) {
  auto w = tabletest::StoredTables::Writer<AxTitleTable>();
  // Title 9 gets no row on purpose: it can be acquired later, but without a name there is nothing
  // to announce.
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
  // The owned titles are a bit set that starts after the selected title's byte. Bit 7 of its byte
  // 31 is title 31 * 8 + 7 = 255, the highest id a byte can hold, and 254 beside it stays clear.
  data[1 + 31] = 0x80;
  titles.OnActorTitleData(NetMsgBody(data.data(), 1056));
  // With 1056 bytes the body is shorter than the record, so nothing of it is applied, not even the
  // title bits that lie inside it.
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
  // Each acquired title sets its bit and a timestamp of 1 and refreshes the page. Titles with a
  // table row are also announced twice, and Spouse, the row of kind 1, sends 1101 in addition.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.id));
    Forget();
    titles.OnNotifyActorAcquireTitle(NetMsgBody(&c.id, 1));
    EXPECT_TRUE(titles.HasTitle(c.id));
    EXPECT_EQ(titles.GetData().timestamp[c.id], 1u);
    EXPECT_EQ(g_texts, c.texts);
    EXPECT_EQ(SentIds(), c.sent);
  }
  // Forget runs at the start of each case, so this reads the message of the last one. The case for
  // title 7 has to stay at the end of the table.
  EXPECT_EQ(net.Sent().back().body.at(0), 7);
  Forget();
  const uint8_t unowned = 100;
  // Deleting a title the player doesn't own changes no bit but still refreshes the page.
  titles.OnNotifyActorDeleteTitle(NetMsgBody(&unowned, 1));
  EXPECT_FALSE(titles.HasTitle(100));
  EXPECT_EQ(g_texts, std::vector<std::string>{"title page"});
  const uint8_t select = 9;
  titles.OnNotifyActorSelectTitle(NetMsgBody(&select, 1));
  EXPECT_EQ(FindBaseInfoData(kSelf)->GetTitleId(), 9);
  EXPECT_EQ(titles.GetData().sel_title, 3) << "the kept record waits for the next data";
}

// The body is five 32-bit values followed by two 64-bit ones, 5 * 4 + 2 * 8 = 36 bytes. The first
// 64-bit value starts at offset 20, so the record is packed: natural alignment would move it to
// 24. Arguments left out are sent as 0.
TEST_F(RelationTest, CommonEventRequestsFillTheirFields) {
  struct Case {
    std::function<void()> send;
    // A 64-bit value shows as two words, low one first: 0x1122334455667788 gives 0x55667788 and
    // then 0x11223344, and 0x100000000 gives 0 and 1.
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

// ---- the lists read by position, by name and by age

TEST(RelationOrders, NamesReadDescendingFromTheFrontAscendingFromTheBackAndNullOutside) {
  RelationSystem rel;
  // Names that differ in letter case and in a prefix; one friend online.
  const rlt::Bytes body = rlt::FriendList({{1, "ann"}, {2, "Bob"}, {3, "bo"}, {4, "ANNa"}, {5, "carl"}});
  rel.OnSyncFriendList(Body(body));
  ASSERT_EQ(rel.GetFriendCount(), 5);
  std::vector<std::string> front, back;
  for (int32_t i = 0; i < rel.GetFriendCount(); ++i) {
    front.push_back(rel.GetFriendAt(i, FRIEND_SORT_NAME, true)->entry.actor_name);
    back.push_back(rel.GetFriendAt(i, FRIEND_SORT_NAME, false)->entry.actor_name);
  }
  EXPECT_EQ(front, (std::vector<std::string>{"carl", "Bob", "bo", "ANNa", "ann"})) << "folded bytes, larger first, longer before its prefix";
  EXPECT_EQ(back, (std::vector<std::string>{"ann", "ANNa", "bo", "Bob", "carl"}));
  // One before the first and one past the last of five: both directions must check the bounds, as
  // reading from the back computes its position from the count.
  for (int32_t index : {-1, 5}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(rel.GetFriendAt(index, FRIEND_SORT_NAME, true), nullptr);
    EXPECT_EQ(rel.GetFriendAt(index, FRIEND_SORT_NAME, false), nullptr);
  }
  // The number of views is itself no view, so it gives null even though the list has entries.
  EXPECT_EQ(rel.GetFriendAt(0, FRIEND_SORT_COUNT, true), nullptr);
  EXPECT_EQ(rel.GetEnemyAt(0, ENEMY_SORT_NAME, true), nullptr) << "an empty list";
  EXPECT_EQ(rel.GetEnemyCount() + rel.GetMuteCount() + rel.GetInstableCount() + rel.GetNearPlayerCount(), 0);
}

TEST(RelationOrders, EqualKeysKeepTheirPlacingOrderAndNamesFindFoldedButRemoveExactly) {
  RelationSystem rel;
  const rlt::Bytes near = rlt::NearRes(0, {{20, "ann", 0, 0, 1, 30}, {21, "bob", 0, 0, 2, 40}, {22, "cat", 0, 0, 3, 30},
                                           {23, "dan", 0, 0, 4, 30}});
  rel.OnMapGetActorRes(Body(near));
  std::vector<uint64_t> levels;
  for (int32_t i = 0; i < rel.GetNearPlayerCount(); ++i) levels.push_back(rel.GetNearPlayerAt(i, NEAR_SORT_LEVEL, true)->actor_rid);
  // bob's level 40 comes first; the three players at level 30 follow in the order they were sent.
  EXPECT_EQ(levels, (std::vector<uint64_t>{21, 20, 22, 23}));

  const rlt::Bytes mutes = rlt::MuteList({{5, "Pest"}, {6, "mole"}});
  rel.OnSyncMutePlayerList(Body(mutes));
  ASSERT_NE(rel.FindMuteByName("PEST"), nullptr);
  EXPECT_EQ(rel.FindMuteByName("PEST")->entry.actor_id, 5u);
  EXPECT_EQ(rel.FindMuteByName("Pes"), nullptr) << "the whole name";
  // Remove goes by the exact name of the entry it is given.
  MuteSort& list = const_cast<MuteSort&>(rel.GetMutes());
  RELATION_MUTE_INFO other{};
  RelationCopyName(other.entry.actor_name, "PEST");
  // Stricter than the lookup above: PEST finds Pest but doesn't remove it, and 0 reports that
  // nothing was taken out.
  EXPECT_EQ(list.Remove(&other), 0);
  EXPECT_EQ(rel.GetMuteCount(), 2);
  RelationCopyName(other.entry.actor_name, "Pest");
  // The record passed in is a local one with just a name, so the entry is found by that name and
  // not by its address.
  list.Remove(&other);
  EXPECT_EQ(rel.GetMuteCount(), 1);
  EXPECT_EQ(rel.GetMuteAt(0, MUTE_SORT_NAME, true)->entry.actor_id, 6u);
  EXPECT_EQ(rel.GetMuteAt(0, MUTE_SORT_CAREER, false)->entry.actor_id, 6u) << "gone from every order";
  tagSCENE_BRIEF_ACTOR gone{};
  RelationCopyName(gone.name, "bob");
  EXPECT_EQ(const_cast<RelationNearPlayerSort&>(rel.GetNearPlayers()).Remove(&gone), 1);
  EXPECT_EQ(rel.GetNearPlayerCount(), 3);
  EXPECT_EQ(rel.GetNearPlayers().FindByName("BOB"), nullptr);
  // The second call meets lists that are already empty and must cope with that.
  rel.OnLeave();
  rel.OnLeave();
  EXPECT_EQ(rel.GetFriendCount() + rel.GetMuteCount() + rel.GetNearPlayerCount(), 0);
}

// The age of a request grows while it is pending, unanswered and at most 5 seconds old. The limit
// is tested before adding, so 5.0 still becomes 5.5 with a step of 0.5, while 5.1 stays.
TEST(RelationOrders, TickAgesOutstandingRequestsUpToFiveSecondsAndOnlyOnlineFriends) {
  struct Case {
    const char* what;
    uint8_t online, received, pending;
    // The two results differ just in the offline case: a friend's age stands still at 1.0, an
    // enemy's goes on to 1.5, because enemies aren't checked for being online.
    float age, friendAfter, enemyAfter;
  } cases[] = {
      {"asked, online", 1, 0, 1, 4.9f, 5.4f, 5.4f},
      {"exactly five", 1, 0, 1, 5.0f, 5.5f, 5.5f},
      {"above five", 1, 0, 1, 5.1f, 5.1f, 5.1f},
      {"offline friend", 0, 0, 1, 1.0f, 1.0f, 1.5f},
      {"answered", 1, 1, 1, 1.0f, 1.0f, 1.0f},
      {"never asked", 1, 0, 0, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FriendSort friends;
    EnemySort enemies;
    // The pointers are kept because the ages are read through them after Tick; AppendNew must
    // place these very records and not copies.
    auto* f = new RELATION_FRIEND_INFO();
    f->entry.online_state = c.online;
    f->info_received = c.received;
    f->info_pending = c.pending;
    f->query_age = c.age;
    friends.AppendNew(f);
    auto* e = new RELATION_ENEMY_INFO();
    e->info_received = c.received;
    e->info_pending = c.pending;
    e->query_age = c.age;
    enemies.AppendNew(e);
    friends.Tick(0.5f);
    enemies.Tick(0.5f);
    EXPECT_FLOAT_EQ(f->query_age, c.friendAfter);
    EXPECT_FLOAT_EQ(e->query_age, c.enemyAfter);
  }
}

// ---- requests and notices

// A recording interface: flashed forms and the main layer's presence.
class RelationInterface : public GameInterface {
public:
  // Registers itself as the game's interface, and the destructor sets it back to null. As a
  // fixture member it is in place before SetUp and stays until after TearDown.
  RelationInterface() { SetGameInterface(this); }
  ~RelationInterface() override { SetGameInterface(nullptr); }
  bool IsMainLayerCurrent() override { return mainLayer; }
  void FlashForm(const char* form, bool on) override { flashes.push_back(std::string(form) + (on ? " on" : " off")); }
  bool mainLayer = true;
  std::vector<std::string> flashes;
};

class RelationRequestTest : public RelationTest {
public:
  void SetUp() override {
    RelationTest::SetUp();
    // Adds to the hooks the base fixture has just set. Starting from an empty SocialWorldHooks
    // would lose the text and title hooks.
    SocialWorldHooks hooks = GetSocialWorldHooks();
    // Hints carry the prefix "hint ", so a test notices when a message takes the other route: the
    // refusals for muting are plain texts, those for friends and enemies are hints.
    hooks.showHintByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
      g_texts.push_back("hint " + std::to_string(category) + ":" + key + (count ? std::string(",") + args[0] : ""));
    };
    SetSocialWorldHooks(hooks);
  }
  // A friend Pal (7), enemies Foe (8, open) and Lox (12, locked), the muted Pest (9) and the
  // contacts Kit (11) and Ned (13).
  void Populate(RelationSystem& rel) {
    rel.OnSyncFriendList(Body(rlt::FriendList({{7, "Pal"}})));
    rlt::Bytes enemies = rlt::EnemyList({{8, "Foe"}, {12, "Lox"}});
    // Sets the lock of the second enemy, Lox: 12 bytes of header, one entry of 52 for Foe, then
    // offset 44 within the entry.
    rlt::Put32(enemies, 12 + 52 + 44, 1);
    rel.OnSyncEnemyPlayerList(Body(enemies));
    rel.OnSyncMutePlayerList(Body(rlt::MuteList({{9, "Pest"}})));
    rel.OnSyncInstableFriendList(Body(rlt::InstableList({{11, "Kit", 2}, {13, "Ned", 4}})));
    // The syncs above send messages and call scripts of their own, which must not count in the
    // test.
    Forget();
  }
  std::string Hex(const std::vector<uint8_t>& b, size_t at, size_t n) {
    std::string out;
    char pair[3];
    // Stops at the end of the body, so a message that is too short gives a shorter string and a
    // failed comparison, not a read past the end.
    for (size_t i = at; i < at + n && i < b.size(); ++i) std::snprintf(pair, sizeof pair, "%02x", b[i]), out += pair;
    return out;
  }
  RelationInterface ui;
};

// A refused request shows its reason and sends nothing. An accepted one takes the id from the
// record found but the name as the caller wrote it: unfriending "pal" sends id 7 with "pal",
// although the list says Pal.
TEST_F(RelationRequestTest, EachRequestIsCheckedLocallyThenSentByteForByte) {
  const std::string self = "0a00000000000000";  // kSelf
  const auto name = [](const std::string& n) {
    std::string out;
    char pair[3];
    // The name field has a fixed width of 32 bytes, zero-filled, which makes 64 hex digits.
    for (size_t i = 0; i < 32; ++i) std::snprintf(pair, sizeof pair, "%02x", i < n.size() ? uint8_t(n[i]) : 0), out += pair;
    return out;
  };
  struct Case {
    const char* what;
    std::function<int32_t(RelationSystem&)> call;
    int32_t result;
    std::vector<std::string> texts;
    // Order counts. Muting the contact Kit first sends the contact list without Kit, with Ned (id
    // 13, 0d) left, and then the mute itself. The mood's text field is 100 bytes: name("calm")
    // covers 32 and the 136 zeros the other 68.
    std::vector<std::string> sent;  // "id:hex bytes"
  } cases[] = {
      {"befriend oneself in other case", [](RelationSystem& r) { return r.RequestAddFriend("mE"); }, 0, {"hint 17:ADD_FRIEND_SELF"}, {}},
      {"befriend a friend", [](RelationSystem& r) { return r.RequestAddFriend("PAL"); }, 0, {"hint 17:ADD_FRIEND_EXIST,PAL"}, {}},
      {"befriend", [](RelationSystem& r) { return r.RequestAddFriend("Zed"); }, 1, {"hint 17:ADD_FRIEND_REQ,Zed"},
       {"4603:" + self + name("Zed")}},
      {"unfriend", [](RelationSystem& r) { return r.RequestDelFriend("pal"); }, 1, {}, {"4623:" + self + "0700000000000000" + name("pal")}},
      {"unfriend a stranger", [](RelationSystem& r) { return r.RequestDelFriend("Zed"); }, 0, {"hint 17:DEL_FRIEND_NO_EXIST,Zed"}, {}},
      {"drop an enemy", [](RelationSystem& r) { return r.RequestDelEnemy("FOE"); }, 1, {}, {"4643:" + self + "0800000000000000" + name("FOE")}},
      {"drop a non-enemy", [](RelationSystem& r) { return r.RequestDelEnemy("Pal"); }, 0, {"hint 17:DEL_ENEMY_NO_EXIST,Pal"}, {}},
      {"unmute", [](RelationSystem& r) { return r.RequestDelMute("pest"); }, 1, {}, {"4663:" + self + "0900000000000000" + name("pest")}},
      {"unmute the unmuted", [](RelationSystem& r) { return r.RequestDelMute("Foe"); }, 0, {"hint 17:DEL_MUTE_NO_EXIST,Foe"}, {}},
      {"lock", [](RelationSystem& r) { return r.RequestLockEnemy("foe"); }, 1, {}, {"4683:" + self + "0800000000000000" + name("foe")}},
      {"lock the locked", [](RelationSystem& r) { return r.RequestLockEnemy("Lox"); }, 0, {"hint 17:LOCK_ENEMY_EXIST,Lox"}, {}},
      {"lock a non-enemy", [](RelationSystem& r) { return r.RequestLockEnemy("Pal"); }, 0, {"hint 17:LOCK_ENEMY_NO_EXIST,Pal"}, {}},
      {"unlock", [](RelationSystem& r) { return r.RequestUnlockEnemy("LOX"); }, 1, {}, {"4693:" + self + "0c00000000000000" + name("LOX")}},
      {"unlock the unlocked", [](RelationSystem& r) { return r.RequestUnlockEnemy("Foe"); }, 0, {"hint 17:UNLOCK_ENEMY_EXIST,Foe"}, {}},
      {"unlock a non-enemy", [](RelationSystem& r) { return r.RequestUnlockEnemy("x"); }, 0, {"hint 17:UNLOCK_ENEMY_NO_EXIST,x"}, {}},
      {"mute the muted", [](RelationSystem& r) { return r.RequestAddMute("PEST"); }, 0, {"17:ADD_MUTE_EXIST,PEST"}, {}},
      {"mute oneself", [](RelationSystem& r) { return r.RequestAddMute("me"); }, 0, {"17:ADD_MUTE_SELF"}, {}},
      {"mute a contact: the rest of the list first", [](RelationSystem& r) { return r.RequestAddMute("kit"); }, 1, {},
       {"4803:" + self + "01000000" + "0d00000000000000" + name("Ned") + "04000000", "4653:" + self + name("kit")}},
      {"drop a non-contact", [](RelationSystem& r) { return r.DelInstable("Pal"); }, 0, {"hint 17:DEL_INSTABLE_NO_EXIST,Pal"}, {}},
      {"answer no name", [](RelationSystem& r) { return r.TellAddFriendReq(nullptr, 0); }, 0, {}, {}},
      {"refuse a friend request", [](RelationSystem& r) { return r.TellAddFriendReq("Amy", -1); }, 1, {},
       {"4613:ffffffff" + self + name("Amy")}},
      {"write the mood", [](RelationSystem& r) { return r.RequestWriteMood("calm", 4); }, 1, {},
       {"4703:" + self + "04000000" + name("calm") + std::string(136, '0')}},
      {"ask for the near players", [](RelationSystem& r) { return r.GetNearPlayer(); }, 1, {}, {"2139:" + self}},
      {"ask for the enemies' states", [](RelationSystem& r) { return r.RequestEnemyOnlineState(); }, 1, {}, {"4853:00000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh system for each case, as a request may change the lists; muting Kit, for one,
    // removes a contact.
    RelationSystem rel;
    Populate(rel);
    EXPECT_EQ(c.call(rel), c.result);
    EXPECT_EQ(g_texts, c.texts);
    std::vector<std::string> sent;
    for (const auto& m : net.Sent()) {
      // The records' own bytes (the contact list only to its one entry: it is zero-filled past it).
      const size_t size = std::map<int, size_t>{{4603, 40}, {4623, 48}, {4643, 48}, {4663, 48}, {4683, 48}, {4693, 48},
                                                {4803, 1332}, {4653, 40}, {4613, 44}, {4703, 112}, {2139, 8}, {4853, 4}}
                              .at(m.id);
      ASSERT_GE(m.body.size(), size);
      sent.push_back(std::to_string(m.id) + ":" + Hex(m.body, 0, m.id == 4803 ? 12 + 44 : size));
    }
    EXPECT_EQ(sent, c.sent);
  }
  // A mood of more than 99 bytes is cut to 99 (a double-byte character is kept whole).
  Forget();
  RelationSystem rel;
  rel.RequestWriteMood((std::string(98, 'm') + "\xc4\xab").c_str(), 200);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 8), 200u);
  // The text would be 98 + 2 = 100 bytes, one too many. Cutting at 99 would split the last
  // character, so 98 remain. The length field still carries the 200 it was given.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data() + 12)), std::string(98, 'm'));
}

// A request from a muted player is answered with a refusal at once. Any other is handed to the
// script as a question and answered later, by the player.
TEST_F(RelationRequestTest, FriendRequestsAreRefusedFromMutedPlayersAndOtherwiseAskedWithTheNameEscaped) {
  // Populate clears the recorder after this, and the call is still expected further down: clearing
  // drops the calls, not the defined functions.
  scripts.Recorder().Define("AxAddFriendRequest");
  RelationSystem rel;
  Populate(rel);
  rel.OnTellAddFriendReq(Body(rlt::TellAddFriendReq(kSelf, 9, "PEST")));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 4613);
  // The answer holds the result at 0, the player's id at 4 and the asker's name at 12; -1 refuses.
  EXPECT_EQ(int32_t(GetLeU32(net.Sent()[0].body.data(), 0)), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(net.Sent()[0].body.data() + 12)), "PEST");
  EXPECT_TRUE(scripts.Recorder().Calls("AxAddFriendRequest").empty());
  EXPECT_TRUE(ui.flashes.empty());

  Forget();
  // The name contains markup characters. Put into the question unescaped, it would be read as
  // formatting, so the text gets it escaped.
  const std::string asking = "<b>Amy|";
  rel.OnTellAddFriendReq(Body(rlt::TellAddFriendReq(kSelf, 0x100000004ull, asking)));
  EXPECT_TRUE(net.Sent().empty()) << "the player answers";
  const auto asked = scripts.Recorder().Calls("AxAddFriendRequest");
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].args.size(), 3u);
  const std::string question = asked[0].args[0].text;
  EXPECT_EQ(question.find(asking), std::string::npos) << question;
  EXPECT_EQ(question.rfind(GeEscapeMarkupText(asking), 0), 0u) << "the fallback question starts with the name: " << question;
  // The answer is sent by name, so the script needs the raw spelling; the escaped one would name
  // nobody.
  EXPECT_EQ(asked[0].args[2].text, asking) << "the name as sent, for the answer";
  EXPECT_EQ(ui.flashes, std::vector<std::string>{"BN_SM_Friends on"});
}

// Runs one notice per case against the populated lists. Notices about strangers still return 1, as
// the body was read, while an empty body returns 0.
TEST_F(RelationRequestTest, NoticesUpdateTheListsAndTellTheScripts) {
  scripts.Recorder().Define("AxRelationUpdateSelfMood");
  struct Case {
    const char* what;
    int id;
    rlt::Bytes body;
    int32_t result;
    // Comparing the whole sequence also catches an event too many, and the order: the online
    // change is reported before the new whereabouts.
    std::vector<std::string> events;  // FireEvent's first argument, in order
    std::vector<int> sent;
    std::function<void(RelationSystem&)> check;
  } cases[] = {
      {"an enemy's whereabouts, online unchanged", 4857, rlt::EnemyDetail(8, 900, 0, 3, 2, 40, 50), 1,
       {"OnEnemyDetailInfoUpdate"}, {},
       [](RelationSystem& r) {
         const RELATION_ENEMY_INFO* e = r.FindEnemyById(8);
         EXPECT_EQ(std::vector<int32_t>({e->watch_end_time, e->online_state, e->map_id, e->map_index, e->x, e->y}),
                   std::vector<int32_t>({900, 0, 3, 2, 40, 50}));
       }},
      {"an enemy comes online", 4857, rlt::EnemyDetail(8, 0, 1, 3, 2, 40, 50), 1, {"OnEnemyOnlineChanged", "OnEnemyDetailInfoUpdate"},
       {4853}, [](RelationSystem& r) { EXPECT_EQ(r.FindEnemyById(8)->online_state, 1); }},
      {"a stranger's whereabouts", 4857, rlt::EnemyDetail(99, 0, 1, 3, 2, 40, 50), 1, {}, {}, nullptr},
      {"an empty whereabouts", 4857, {}, 0, {}, {}, nullptr},
      {"a friend's whereabouts", 4860, rlt::FriendDetail(7, 1, 3, 2, 40, 50), 1, {"OnFriendDetailInfoRsp"}, {}, nullptr},
      {"a stranger's friend whereabouts", 4860, rlt::FriendDetail(70, 1, 3, 2, 40, 50), 1, {}, {}, nullptr},
      {"a watched enemy", 4855, rlt::WatchEnemy(0, 8), 1, {"OnWatchEnemySuccess"}, {}, nullptr},
      {"a refused watch", 4855, rlt::WatchEnemy(5, 8), 1, {}, {}, nullptr},
      {"an empty watch", 4855, {}, 0, {}, {}, nullptr},
      {"a friend's level-up", 4821, rlt::FriendLevelUp(7, "PAL", 3, 44), 1, {"OnRelationChange"}, {},
       [](RelationSystem& r) { EXPECT_EQ(r.FindFriendById(7)->info.level, 44); }},
      {"a stranger's level-up", 4821, rlt::FriendLevelUp(70, "Zed", 3, 44), 1, {}, {}, nullptr},
      {"a friend goes online", 4751,
       [] {
         // Built by hand: the name is at offset 16 with 32 bytes, and the state follows at 48,
         // making 52.
         rlt::Bytes b(52, 0);
         rlt::PutText(b, 16, "pal", 32);
         rlt::Put32(b, 48, 0x101);  // the low byte counts
         return b;
       }(),
       1, {"OnRelationChange"}, {}, [](RelationSystem& r) {
         EXPECT_EQ(r.FindFriendById(7)->entry.online_state, 1);
         EXPECT_EQ(r.FindFriendById(7)->info_received, 0);
       }},
      {"an enemy locked", 4681, rlt::Answer(0, 8, "foe"), 1, {}, {}, [](RelationSystem& r) { EXPECT_EQ(r.FindEnemyById(8)->entry.locked, 1); }},
      {"a stranger locked", 4681, rlt::Answer(0, 8, "nobody"), 1, {"OnRelationChange"}, {}, nullptr},
      {"an unlock refused", 4691, rlt::Answer(-3, 12, "Lox"), 1, {}, {}, [](RelationSystem& r) { EXPECT_EQ(r.FindEnemyById(12)->entry.locked, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RelationSystem rel;
    Populate(rel);
    const NetMsgBody body = Body(c.body);
    // The handlers capture rel and body by reference, so the map is built anew for each case. The
    // id in the case picks the handler.
    const std::map<int, std::function<int32_t()>> handlers = {
        {4857, [&] { return rel.OnGetEnemyDetailInfoRsp(body); }}, {4860, [&] { return rel.OnGetFriendsDetailInfoRsp(body); }},
        {4855, [&] { return rel.OnWatchEnemyRsp(body); }},         {4821, [&] { return rel.OnActorLevelupToFriend(body); }},
        {4751, [&] { return rel.OnSyncFriendOnlineState(body); }}, {4681, [&] { return rel.OnLockEnemyPlayerRsp(body); }},
        {4691, [&] { return rel.OnUnlockEnemyPlayerRsp(body); }},
    };
    EXPECT_EQ(handlers.at(c.id)(), c.result);
    EXPECT_EQ(Calls("FireEvent"), c.events);
    EXPECT_EQ(SentIds(), c.sent);
    if (c.check) c.check(rel);
    const auto events = scripts.Recorder().Calls("FireEvent");
    // Looks at the last event, since the online change may come before it.
    if (c.id == 4857 && c.result == 1 && !events.empty()) {
      EXPECT_EQ(events.back().args.size(), 3u) << "the name, the id and the detail record";
    }
    if (c.id == 4860 && !events.empty()) {
      std::vector<std::string> args;
      for (const auto& a : events[0].args) args.push_back(a.type == LUA_TNUMBER ? std::to_string(int(a.number)) : a.text);
      // The friend's online state, 1 in the body, isn't passed on: after the name come map 3,
      // index 2 and the position 40, 50.
      EXPECT_EQ(args, (std::vector<std::string>{"OnFriendDetailInfoRsp", "Pal", "3", "2", "40", "50"}));
    }
    if (c.id == 4857 && c.events.size() == 2) {
      EXPECT_EQ(events[0].args[1].text, "Foe");
      EXPECT_EQ(events[0].args[2].number, 1);
    }
  }
  // Without the main layer a level-up changes nothing.
  RelationSystem rel;
  Populate(rel);
  ui.mainLayer = false;
  // The notice counts as handled and returns 1, but the friend's level stays 0 and no event is
  // fired.
  EXPECT_EQ(rel.OnActorLevelupToFriend(Body(rlt::FriendLevelUp(7, "Pal", 3, 44))), 1);
  EXPECT_EQ(rel.FindFriendById(7)->info.level, 0);
  EXPECT_TRUE(Calls("FireEvent").empty());
}

// A positive length is taken exactly, up to the 100 bytes of the field, so 250 gives 100. Zero or
// a negative length means the text as it stands, up to its end.
TEST_F(RelationRequestTest, TheOwnMoodKeepsItsLengthOrItsWholeText) {
  scripts.Recorder().Define("AxRelationUpdateSelfMood");
  const std::string hundred(100, 'q');
  struct Case {
    int32_t length;
    std::string text;
    std::string mood;
  } cases[] = {
      {100, hundred, hundred}, {250, hundred, hundred}, {0, hundred, hundred}, {-4, "calm", "calm"},
      {3, "calm", "cal"},      {6, "calm", std::string("calm\0\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    RelationSystem rel;
    EXPECT_EQ(rel.OnSyncMood(Body(rlt::SyncMood(c.length, c.text))), 1);
    // Compares by length and not up to a zero byte: length 6 on "calm" keeps two zero bytes, which
    // the script then doesn't get to see.
    EXPECT_EQ(rel.GetMood(), c.mood);
    const auto told = scripts.Recorder().Calls("AxRelationUpdateSelfMood");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().args[0].text, std::string(c.mood.c_str())) << "the text to its first zero byte";
  }
}

// Eight handlers read the same answer layout. Result 0 shows the handler's own success text, any
// other the text of the code, and both return 1, so the return value says nothing about the
// server's result.
TEST_F(RelationRequestTest, ResultsShowTheirSuccessTextOrTheCodesText) {
  struct Case {
    std::function<int32_t(RelationSystem&, const NetMsgBody&)> handle;
    std::string success;  // for result 0
  } cases[] = {
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnWriteMoodRsp(b); }, "17:WRITE_MOOD_OK"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnResponseAddFriendRsp(b); }, "17:ASK_ADD_FRIEND_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnTellAddFriendRsp(b); }, "17:ACCEPT_ADD_FRIEND_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnRmFriendRsp(b); }, "17:DEL_FRIEND_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnRmEnemyPlayerRsp(b); }, "17:DEL_ENEMY_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnAddMutePlayerRsp(b); }, "17:ADD_MUTE_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnRmMutePlayerRsp(b); }, "17:DEL_MUTE_OK,Amy"},
      {[](RelationSystem& r, const NetMsgBody& b) { return r.OnUpdateInstableFriendListRsp(b); }, "17:UPDATE_INSTABLE_OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.success);
    RelationSystem rel;
    g_texts.clear();
    const rlt::Bytes ok = rlt::Answer(0, 4, "Amy"), failed = rlt::Answer(-8, 4, "Amy");
    EXPECT_EQ(c.handle(rel, Body(ok)), 1);
    EXPECT_EQ(c.handle(rel, Body(failed)), 1);
    // A handler that names the player on success must do so on failure as well; those for the mood
    // and the contact list name nobody in either case.
    const bool named = c.success.find(',') != std::string::npos;
    EXPECT_EQ(g_texts, (std::vector<std::string>{c.success, std::string("17:#-8") + (named ? ",Amy" : "")}));
  }
  // A name filling its whole field is taken at the field's width.
  RelationSystem rel;
  g_texts.clear();
  rlt::Bytes wide = rlt::Answer(0, 4, std::string(40, 'w'));
  rel.OnRmFriendRsp(Body(wide));
  ASSERT_EQ(g_texts.size(), 1u);
  // Forty letters leave no terminator within the 32-byte field, so the handler has to stop at its
  // width and not read on into the bytes behind it.
  EXPECT_LE(g_texts[0].size(), std::string("17:DEL_FRIEND_OK,").size() + 32);
}

}  // namespace relation_tests
