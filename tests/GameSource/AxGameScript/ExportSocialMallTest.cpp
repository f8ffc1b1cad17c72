// The relation, mail and mall facades as the scripts call them over the script test world: the
// refusals and the requests' bytes, the lists by name and by position, the mall's prices, limits
// and groups over a loaded archive, the buff functions and the spells' client ids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/SignedData.h"
#include "net/NetMsgBody.h"
#include "tests/support/ItemProWriter.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "tools/rbin/MallArchive.h"
#include "zqproto.h"

namespace export_social_mall_test {

using namespace scriptworld;

// Shared log of whatever the player would see, in call order. The text hooks append the bare key,
// while the interface below puts "notice " or "box " in front, so one comparison checks the text
// and the way it was shown. Being static, it outlives a world and has to be emptied through
// Forget.
std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}

// Stands in as the game interface for exactly its own lifetime: the constructor registers it and
// the destructor sets the interface back to null, so no pointer to a dead object stays behind.
class SocialInterface : public GameInterface {
public:
  SocialInterface() { SetGameInterface(this); }
  ~SocialInterface() override { SetGameInterface(nullptr); }
  void ShowScreenNotice(const char* text, int32_t) override { Shown().push_back(std::string("notice ") + text); }
  // Answers 1 without waiting, so a script call that opens a box runs on to its return value.
  uint32_t ShowMessageBox(const char* text, int32_t, uint32_t) override {
    Shown().push_back(std::string("box ") + text);
    return 1;
  }
};

// The world with an ASCII-named player (for letter case), the texts recorded by key, a bag of
// seven goods in places 20.. and the Lua state with "GameScript" as G.
struct SocialWorld : ScriptTestWorld {
  // The names passed to the base are script functions whose calls the tests look up later through
  // the recorder, such as AxRelationUpdateList. The members, ui among them, are built before this
  // body runs, so the interface is already registered here.
  SocialWorld() : ScriptTestWorld({"AxUIShowGameInfo", "FireEvent", "AxMailInfoAddDestName", "AxRelationUpdateList",
                                   "AxHideWritePanel", "AxChat_OnSysNotifyBubbleClick"}) {
    // Has to come first: the next line uses the result of Peek() without a null check, so the
    // script module must exist by then.
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the module left on the Lua stack, so the evaluations start from an
    // empty one.
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    Base().SetName("Moke");
    SocialWorldHooks hooks;
    // Keeps the key and ignores the arguments. Both hooks share it, so the log cannot tell a text
    // from a hint.
    const auto record = [](int32_t, const char* key, const char* const*, int32_t) { Shown().push_back(key); };
    hooks.showTextByKey = record;
    hooks.showHintByKey = record;
    SetSocialWorldHooks(hooks);
    SetItemManager(&items);
    auto* bag = new GeOtherBagInfoData();
    bag->SetSlotCount(200);
    tables.Store().Add(6, kSelf, bag);
    // Goods 0..6 get the guids 0x9000..0x9006 and the places 20..26. SetItem takes no position, so
    // the place is set on the item beforehand, and Rebuild follows once all seven are in.
    for (int i = 0; i < 7; ++i) {
      ItemProWriter w;
      w.Type(2).TypeId(9001).Guid(0x9000 + uint64_t(i));
      ZQItem* item = items.AddItem(w.Record(), 1);
      item->SetSlot(20 + i);
      bag->SetItem(item);
    }
    bag->Rebuild();
    m_bag = bag;
    // The relation and mail systems are reached through global getters and outlive a world, so
    // what an earlier test left in them is dropped before this one starts.
    GetRelationSystem()->OnLeave();
    GetMailSystem()->OnLeaveWorld();
    // Moves the mail system's time on by its first-list delay here. Whatever it sends in that
    // stretch is wiped by the Forget below and cannot turn up in a test's list of sent ids.
    GetMailSystem()->Update(MailSystem::kFirstListSeconds);
    Forget();
  }
  // Undoes the global registrations while the members still live: items is destroyed after this
  // body, so the item manager pointer must be null by then. The mall is a singleton too, and its
  // session is reset so prices and purchase history do not reach the next test.
  ~SocialWorld() {
    GetRelationSystem()->OnLeave();
    GetMailSystem()->OnLeaveWorld();
    AxMallSystem::Instance()->ResetSession();
    SetItemManager(nullptr);
    SetSocialWorldHooks({});
  }
  // Clears the three records (network, shown texts, script calls) but leaves the state of the
  // systems alone. Call it after a setup step and before the action whose effects are compared.
  void Forget() {
    net.Clear();
    Shown().clear();
    scripts.Recorder().Clear();
  }
  // Gives the outcome as text: "ok:" and the returned value, with nil and booleans spelled out, or
  // "err:" and the message when the script fails.
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  // The friends: the mate (level 30), "Bo" (level 50, offline) and "al" (level 10).
  void Friends() {
    // Fills the lists through the same handlers that take the server's messages, so names, levels
    // and ids pass through the real parsing. In a friend entry the third field is the online flag
    // and the last the level; in an enemy entry the third is the kill count.
    const auto list = rlt::FriendList({{kMateId(), kMateName, 1, 0, 1, 30}, {0x51, "Bo", 0, 2, 2, 50}, {0x52, "al", 1, 0, 0, 10}});
    GetRelationSystem()->OnSyncFriendList(NetMsgBody(list.data(), int(list.size())));
    const auto enemies = rlt::EnemyList({{0x61, "Foe", 3}, {0x62, "Rival", 9}});
    GetRelationSystem()->OnSyncEnemyPlayerList(NetMsgBody(enemies.data(), int(enemies.size())));
    const auto mutes = rlt::MuteList({{0x71, "Pest"}});
    GetRelationSystem()->OnSyncMutePlayerList(NetMsgBody(mutes.data(), int(mutes.size())));
    Forget();
  }
  static uint64_t kMateId() { return kMate; }
  // Borrowed pointer to the bag handed to the table store. A test uses it to move an item behind
  // the mail system's back.
  GeOtherBagInfoData* m_bag = nullptr;
  ZQItemManager items;
  SocialInterface ui;
  lua_State* L = nullptr;
};

// Reads a text from a fixed-width field of a message body. It ends at the first zero byte, at the
// field's width or at the body's end, whichever comes first, so an unterminated name is not read
// past the buffer.
std::string Field(const std::vector<uint8_t>& body, size_t at, size_t size) {
  // Without this return, body.size() - at would wrap round to a huge unsigned length.
  if (at >= body.size()) return {};
  const char* text = reinterpret_cast<const char*>(body.data() + at);
  return std::string(text, strnlen(text, std::min(size, body.size() - at)));
}

// One world serves the whole test, so state builds up from step to step: attachments, the
// unanswered letter and the send cool-down carry over. Reordering the steps changes the results.
TEST(ExportSocialMall, RefusalsAndRequestsGoThroughTheFacades) {
  SocialWorld world;
  world.Friends();
  // Sixty mails in the list.
  auto list = std::make_unique<MAIL_GETLIST_RES>();
  list->mail_num = 60;
  // Ids 1000..1059, so an id in the clear request tells which position of the list it came from.
  for (int i = 0; i < 60; ++i) list->mail[i].mail_id = 1000 + uint64_t(i);
  GetMailSystem()->OnGetlistRes(NetMsgBody(list.get(), int(sizeof *list)));
  world.Forget();
  std::string seven;
  // Chains seven script calls that add the guids 0x9000..0x9006. AxIdType takes the high half
  // first and the low half second, so the guid goes in the second place.
  for (int i = 0; i < 7; ++i) seven += "G.ZQMailSystem_AddSendAffix(G.AxIdType(0, " + std::to_string(0x9000 + i) + ")) ";
  const std::string write = "return G.ZQMailSystem_WriteMail(1, '" + kMateName + "', 'hi', 'text', G.AxIdType(0, 0), G.AxIdType(0, 0))";
  struct Case {
    const char* what;
    std::string code;
    std::string result;
    std::vector<int> sent;
    std::vector<std::string> shown;
  } cases[] = {
      {"own name in upper case", "return G.ZQRelationSystem_RequestAddFriend('MOKE')", "ok:0", {}, {"ADD_FRIEND_SELF"}},
      {"a friend already", "return G.ZQRelationSystem_RequestAddFriend('BO')", "ok:0", {}, {"ADD_FRIEND_EXIST"}},
      {"a new friend", "return G.ZQRelationSystem_RequestAddFriend('Zed')", "ok:1", {RLT_MSGID_ADD_FRIEND_REQ}, {"ADD_FRIEND_REQ"}},
      {"nil name", "return G.ZQRelationSystem_RequestDelFriend(nil)", "ok:0", {}, {}},
      {"lock a stranger", "return G.ZQRelationSystem_RequestLockEnemy('Nobody')", "ok:0", {}, {"LOCK_ENEMY_NO_EXIST"}},
      {"mute twice", "return G.ZQRelationSystem_RequestAddMute('pest')", "ok:0", {}, {"ADD_MUTE_EXIST"}},
      {"mail to self", "return G.ZQMailSystem_WriteMail(1, 'mOKE', 't', 'c', G.AxIdType(0, 0), G.AxIdType(0, 0))", "ok:0", {},
       {"MAIL_TO_SELF"}},
      {"seven attachments", seven + write, "ok:1", {MAIL_MSGID_WRITE_REQ}, {"box "}},
      {"again before the answer", write, "ok:0", {}, {"box 上一封信尚未发送完毕，请稍后再发!"}},
      {"clear sixty", "return G.ZQMailSystem_ClearMail()", "ok:1", {MAIL_MSGID_EMPTY_REQ}, {}},
      {"watch", "G.ZQRelationSystem_RequestWatchEnemy(G.AxIdType(1, 0x61), 2) return 1", "ok:1", {RLT_MSGID_WATCH_ENEMY_REQ}, {}},
      {"details", "G.ZQRelationSystem_RequestEnemyDetailInfo() G.ZQRelationSystem_RequestFriendDetailInfo() return 1", "ok:1",
       {RLT_MSGID_GET_ENEMY_DETAIL_INFO_REQ, RLT_MSGID_GET_FRIENDS_DETAIL_INFO_REQ}, {}},
      {"remove a buff", "G.RemovePlayerBuff(77, G.AxIdType(1, 0x123)) return 1", "ok:1", {REQ_BUFF_REMOVE}, {}},
  };
  // Forget wipes the network record before the next case, so the bodies are copied here for the
  // checks after the loop. The key is the message id: a second message with the same id would
  // replace the first.
  std::map<int, std::vector<uint8_t>> bodies;
  // The cases depend on their order. "again before the answer" is refused because the letter of
  // the case before it has had no reply yet, and the name checks ignore letter case: 'MOKE' meets
  // "Moke" and 'BO' meets "Bo".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.Forget();
    EXPECT_EQ(world.Eval(c.code), c.result);
    EXPECT_EQ(world.net.SentIds(), c.sent);
    EXPECT_EQ(Shown(), c.shown);
    for (const auto& m : world.net.Sent()) bodies[m.id] = m.body;
  }
  // The mail: 2259 bytes, five of the seven attachments, the receiver's name.
  const std::vector<uint8_t>& mail = bodies[MAIL_MSGID_WRITE_REQ];
  static_assert(sizeof(MAIL_WRITE_REQ) == 2259);
  // Guards the copy below against reading past the body. It also catches a letter that was never
  // sent, since bodies[] then yields an empty vector.
  ASSERT_GE(mail.size(), sizeof(MAIL_WRITE_REQ));
  auto w = std::make_unique<MAIL_WRITE_REQ>();
  std::memcpy(w.get(), mail.data(), sizeof *w);
  // Seven were added and five fit: the first five stay in the order they were added,
  // 0x9000..0x9004, and the last two are left out without failing the call.
  EXPECT_EQ(w->mail_info.acce_num, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w->mail_info.acce_guid[i], 0x9000u + uint64_t(i)) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w->mail_info.receiver_name)), kMateName);
  // The empty request names the first 50 of the 60 mails.
  const std::vector<uint8_t>& empty = bodies[MAIL_MSGID_EMPTY_REQ];
  static_assert(sizeof(MAIL_EMPTY_REQ) == 1612);
  ASSERT_GE(empty.size(), sizeof(MAIL_EMPTY_REQ));
  // The count stands at offset 8 and the ids follow from 12, eight bytes apiece: number 49 lies at
  // 12 + 392 = 404 and holds 1049, number 50 at 412 is zero. The message's 1612 bytes leave 1600
  // for ids, so the limit of 50 does not come from a lack of room.
  EXPECT_EQ(GetLeU32(empty.data(), 8), 50u);
  EXPECT_EQ(GetLeU64(empty.data(), 12), 1000u);
  EXPECT_EQ(GetLeU64(empty.data(), 12 + 49 * 8), 1049u);
  EXPECT_EQ(GetLeU64(empty.data(), 12 + 50 * 8), 0u);
  // The watch: 12 bytes {enemy; option}; the buff removal names no character.
  const auto head = [&](int id, size_t n) {
    const std::vector<uint8_t>& b = bodies[id];
    // Clips to the body's real length, so a short or unsent message shows up as a failed
    // comparison and not as a read past the end.
    return std::vector<uint8_t>(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
  };
  // Numbers travel low byte first: AxIdType(1, 0x61) becomes 0x61 in the first four bytes and 1 in
  // the next four, followed by the option 2.
  EXPECT_EQ(head(RLT_MSGID_WATCH_ENEMY_REQ, 12), (std::vector<uint8_t>{0x61, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
  // The buff id 77 leads, and the 0x123 that the script passed is nowhere in the 20 bytes.
  EXPECT_EQ(head(REQ_BUFF_REMOVE, 20), (std::vector<uint8_t>{77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Field(bodies[RLT_MSGID_ADD_FRIEND_REQ], 8, 32), "Zed");

  // Answered; within the cool-down the next write is refused by it.
  MAIL_WRITE_RES ok{};
  // The reply ends the wait for an answer, so the next refusal comes from the cool-down and shows
  // a notice instead of the box.
  GetMailSystem()->OnWriteRes(NetMsgBody(&ok, sizeof ok));
  world.Forget();
  EXPECT_EQ(world.Eval(write), "ok:0");
  EXPECT_EQ(Shown(), std::vector<std::string>{"notice 您发送邮件过快!"});
  // Past the cool-down, an attachment that left its place is refused locally and nothing goes out.
  GetMailSystem()->Update(MailSystem::kSendSeconds);
  // The third attachment moves from place 22 to 40. Its guid is still in the bag, so the refusal
  // below rests on the place noted when it was attached.
  world.m_bag->GetItemById(0x9002)->SetSlot(40);
  world.Forget();
  EXPECT_EQ(world.Eval(write), "ok:0");
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{"MAIL_AFFIX_GONE"});
  // The attachments survive both the accepted letter and the refused one, so they have to be
  // cleared by hand. The same write then goes out with no further Update, which shows that a local
  // refusal does not start the cool-down again.
  world.Eval("G.ZQMailSystem_ClearSendAffix()");
  EXPECT_EQ(world.Eval(write), "ok:1");
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{MAIL_MSGID_WRITE_REQ});
}

TEST(ExportSocialMall, TheMailListIsAskedOnceInFiveSeconds) {
  SocialWorld world;
  // Lets a full interval pass first, so the first call below may send at once.
  GetMailSystem()->Update(MailSystem::kListSeconds);
  world.Forget();
  EXPECT_EQ(world.Eval("return G.ZQMailSystem_GetListRes()"), "ok:1");
  // Also answers 1 although nothing goes out: the call falls within the interval and is kept as a
  // pending refresh. The Update below sends it without another script call, which makes the second
  // entry in the record.
  EXPECT_EQ(world.Eval("return G.ZQMailSystem_GetListRes()"), "ok:1");
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{MAIL_MSGID_GETLIST_REQ});
  GetMailSystem()->Update(MailSystem::kListSeconds);
  EXPECT_EQ(world.net.SentIds(), (std::vector<int>{MAIL_MSGID_GETLIST_REQ, MAIL_MSGID_GETLIST_REQ})) << "the noted refresh";
  // Without a bag panel there is no empty place.
  EXPECT_EQ(world.Eval("return G.ZQMailSystem_GetEmptyPos()"), "ok:-1");
}

TEST(ExportSocialMall, ListsReadByNameAndByPositionWithTheirOrders) {
  SocialWorld world;
  world.Friends();
  // Quoted because the name is spliced into Lua source.
  const std::string mate = "'" + kMateName + "'";
  struct Case {
    std::string code;
    std::string result;
  } cases[] = {
      {"G.ZQRelationSystem_GetFriendCount()", "ok:3"},
      // The level view keeps the sync's order: the levels come from its entries without re-sort.
      {"G.ZQRelationSystem_GetFriendName(0, G.fst_Lv, true)", "ok:" + kMateName},
      {"G.ZQRelationSystem_GetFriendName(0, G.fst_Lv, false)", "ok:al"},
      {"G.ZQRelationSystem_GetFriendName(0, 6, true)", "ok:nil"},
      {"G.ZQRelationSystem_GetFriendName(-1, 1, true)", "ok:nil"},
      {"G.ZQRelationSystem_GetFriendName(3, 1, true)", "ok:nil"},
      {"G.ZQRelationSystem_GetFriendLv(1, 3, true)", "ok:50"},
      {"G.ZQRelationSystem_GetFriendLv('BO')", "ok:50"},
      {"G.ZQRelationSystem_GetFriendLv(" + mate + ")", "ok:30"},
      {"G.ZQRelationSystem_GetFriendIsOnline('bo')", "ok:false"},
      {"G.ZQRelationSystem_GetFriendSpecialRlt('Bo')", "ok:2"},
      {"G.ZQRelationSystem_GetFriendUid(1, 3, true):ToDouble()", "ok:81"},
      {"G.ZQRelationSystem_GetFriendUid(9, 3, true):ToDouble()", "ok:0"},
      {"G.ZQRelationSystem_IsFriend(nil)", "ok:false"},
      {"G.ZQRelationSystem_IsFriend('AL')", "ok:true"},
      {"G.ZQRelationSystem_IsFriend(G.AxIdType(0, 0x52))", "ok:true"},
      {"G.ZQRelationSystem_IsFriend(G.AxIdType(0, 0))", "ok:false"},
      {"G.ZQRelationSystem_GetFriendFamilyName('nobody')", "ok:nil"},
      {"G.ZQRelationSystem_GetEnemyUid(0, 3, true):ToDouble() > 0", "ok:true"},
      {"G.ZQRelationSystem_GetEnemyName(0, G.est_KillCount, true)", "ok:Rival"},
      {"G.ZQRelationSystem_GetEnemyKillCount(99, 2, true)", "ok:0"},
      {"G.ZQRelationSystem_GetInstableUid(0, 3, true):ToDouble()", "ok:0"},
      {"G.ZQRelationSystem_GetMuteName(0, 2, true)", "ok:nil"},
      {"G.ZQRelationSystem_GetMuteName(0, 1, true)", "ok:Pest"},
      {"G.ZQRelationSystem_IsInMute('PEST')", "ok:true"},
      {"G.ZQRelationSystem_GetNearPlayerCareer(99, 0, true)", "ok:-1"},
      {"G.ZQRelationSystem_GetNearPlayerName(0, 0, true)", "ok:nil"},
      {"G.ZQRelationSystem_GetNearTeamLeaderLv(-1)", "ok:-1"},
      {"G.ZQRelationSystem_GetNearTeammateNum(0)", "ok:-1"},
      {"G.AxGetWatchEnemyPayType(3)", "ok:0"},
      {"G.AxGetWatchEnemyPayValue(0)", "ok:0"},
      {"G.ZQRelationSystem_GetEnemyDetailInfo(G.AxIdType(0, 5)).iMapId", "ok:0"},
      {"G.ZQRelationSystem_IsEnemyPlayer(G.AxIdType(0, 0x62))", "ok:true"},
  };
  // A miss returns a value that fits the type: nil for names, 0 for friend ids and kill counts, -1
  // for the near-player numbers. Position 1 in order 3 is Bo, hence level 50 and id 0x51 = 81. The
  // last flag turns the order round: the level view starts with the mate for true and with "al"
  // for false.
  for (const Case& c : cases) EXPECT_EQ(world.Eval("return " + c.code), c.result) << c.code;
  // A number is not accepted where the prototype wants a bool, so neither overload fits and the
  // error lists both.
  const std::string wrong = world.Eval("return G.ZQRelationSystem_GetFriendLv(0, 3, 1)");
  EXPECT_NE(wrong.find("Wrong arguments for overloaded function 'ZQRelationSystem_GetFriendLv'\n  Possible C/C++ prototypes "
                       "are:\n    GetFriendLv(char const *)\n    ZQRelationSystem::GetFriendLv(int,int,bool)\n"),
            std::string::npos)
      << wrong;
  // A temporary contact: added and announced as list 3; a friend's name is refused but announced too.
  world.Forget();
  EXPECT_EQ(world.Eval("return G.ZQRelationSystem_AddInStable('Tom', G.AxIdType(0, 0x81), G.iat_Deal)"), "ok:true");
  // Bo is a friend already, so this returns false. The script still gets its list update, which
  // makes two recorded calls, while the network carries a single request, that of Tom.
  EXPECT_EQ(world.Eval("return G.ZQRelationSystem_AddInStable('bo', G.AxIdType(0, 0x51), 0)"), "ok:false");
  EXPECT_EQ(world.Eval("return G.ZQRelationSystem_GetInstableMakeType(0, G.ist_Name, true)"), "ok:2");
  const auto updates = world.scripts.Recorder().Calls("AxRelationUpdateList");
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].args.at(0).number, 3);
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{RLT_MSGID_UPDATE_INSTABLE_FRIEND_LIST_REQ});
}

// Commodities 1..5 from the archive writer: 1 and 2 of group 7, 3..5 without a group; 4 has
// step prices and a daily limit, 5 a discount window.
std::vector<uint8_t> SampleArchive() {
  std::vector<rbin::MallCommodityRow> rows;
  for (int32_t id = 1; id <= 5; ++id) {
    rbin::MallCommodityRow r;
    r.id = id;
    r.name = "c" + std::to_string(id);
    r.itemId = 5000 + id;
    r.originalPrice = 100;
    // Prices are quoted for this kind of money alone: asking commodity 1 for kind 3 gives -1, for
    // kind 2 gives 100.
    r.priceType = 2;
    r.states[0] = 1;
    // Group 0 means no group, and such commodities count singly. Five commodities therefore make
    // four entries: group 7 plus 3, 4 and 5.
    r.groupId = id <= 2 ? 7 : 0;
    rows.push_back(r);
  }
  // Rows count from 0 and ids from 1, so rows[3] is commodity 4 and rows[4] is commodity 5.
  rows[3].multiPrice = 1;
  rows[3].limitSellType = 1;
  rows[3].limitSellAmount = 30;
  // The discount from 22:30 to 00:10 of the next day (the clock stands at 23:30).
  rows[4].discountedPrice = 60;
  // Day and time are separate numbers, the time written as hours and minutes: 2230 is 22:30 and 10
  // is 00:10. The expiry's time is smaller than the start's, so the window holds only if the day
  // is compared as well.
  rows[4].discountStart[0] = 20260310, rows[4].discountStart[1] = 2230;
  rows[4].discountExpiry[0] = 20260311, rows[4].discountExpiry[1] = 10;
  rbin::MallMultiPriceRow steps;
  // The step prices find their commodity by this id, not by their position in the list.
  steps.id = 4;
  steps.prices[0] = 90, steps.prices[1] = 80, steps.prices[2] = 0;  // step 3 falls back to 2
  return rbin::MallArchive(rows, {steps});
}

// Feeds the mall a purchase-history answer with one record: the count 1, then 28 bytes with the
// commodity at offset 4 of the body, the item at 8 and the day's purchases at 16. A new answer
// replaces the old figure and does not add to it: after 1, 2, 3 and 25 the mall reports 25, not
// 31.
void History(int32_t commodity, int32_t item, int32_t daily) {
  std::vector<uint8_t> body(4 + 28, 0);
  PutLeU32(body.data(), 0, 1);
  PutLeU32(body.data(), 4, uint32_t(commodity));
  PutLeU32(body.data(), 8, uint32_t(item));
  PutLeU32(body.data(), 16, uint32_t(daily));
  AxMallSystem::Instance()->OnBuyLimitRsp(body.data(), body.size());
}

TEST(ExportSocialMall, MallPricesLimitsAndGroupsOverTheLoadedArchive) {
  // 2026-03-10 23:30 in Beijing: half an hour before the day's end.
  const uint32_t evening = uint32_t(DateTime::FromFields(2026, 3, 10, 23, 30, 0));
  // Set before the world and the history, because the mall judges the history's age by this clock.
  ServerClock clock(evening);
  SocialWorld world;
  AxMallSystem& mall = *AxMallSystem::Instance();
  const std::vector<uint8_t> archive = SampleArchive();
  uint8_t digest[16];
  ASSERT_TRUE(Md5Digest(archive.data(), archive.size(), digest));
  ASSERT_TRUE(mall.LoadPriceTables(digest, int32_t(archive.size()), archive.data()));
  // Gives the mall a history of the current day with nothing bought. That keeps
  // EnsureLimitedMallBoughtCountReady true with no request, and leaves commodity 4 at its original
  // 100, since the steps begin with the first purchase.
  History(4, 5004, 0);
  world.Forget();
  struct Case {
    std::string code;
    std::string result;
  } cases[] = {
      {"G.GetGroupedItemCount(G.AxGetMallCommodities('', 2))", "ok:4"},
      {"G.AxGetMallCommodities('', 2):isValid()", "ok:true"},
      {"G.AxGetMallCommodities('', 2):getCount()", "ok:5"},
      {"G.AxMallGetCurrentPrice(1, 3)", "ok:-1"},
      {"G.AxMallGetCurrentPrice(99, 2)", "ok:-1"},
      {"G.AxMallGetCurrentPrice(1, 2)", "ok:100"},
      {"G.AxMallGetCurrentPrice(5, 2)", "ok:60"},
      {"G.AxMallGetCurrentPrice(4, 2)", "ok:100"},
      {"G.AxGetMallSingleCommodity(99).commodityId", "ok:0"},
      {"G.AxGetMallSingleCommodity(3).commodityName", "ok:c3"},
      {"G.AxMallGetBuyLimited(4, 5004, 5)", "ok:0"},
      {"G.AxMallBatchBuyMaxCount(0, 0, 7, 2)", "ok:1"},
      {"G.AxMallBatchBuyMaxCount(0, 0, 2, 3)", "ok:0"},
      {"G.AxMallBatchBuyMaxCount(0, 0, 0, 2)", "ok:0"},
      {"G.AxMallBatchBuyMaxCount(0, 0, 10, 9)", "ok:0"},
      {"G.AxMallPresentGift(1, 1, 'stranger')", "ok:false"},
      {"G.EnsureLimitedMallBoughtCountReady()", "ok:true"},
  };
  // The batch count divides the money held by the unit price: 7 / 7 gives 1. A price of 0 gives 0
  // and no division, and so does a kind of money that the player does not hold.
  for (const Case& c : cases) EXPECT_EQ(world.Eval("return " + c.code), c.result) << c.code;
  EXPECT_TRUE(world.net.Sent().empty()) << "nothing asked while the history is fresh";
  // Step prices: bought 1 → step 1, 2 → step 2, 3 → step 3 is 0, so step 2; 25 → past the 20 steps, back to 2.
  for (const auto& [bought, price] : std::vector<std::pair<int, int>>{{1, 90}, {2, 80}, {3, 80}, {25, 80}}) {
    History(4, 5004, bought);
    EXPECT_EQ(world.Eval("return G.AxMallGetCurrentPrice(4, 2)"), "ok:" + std::to_string(price)) << bought;
  }
  // This is the number bought, not what is left: with a limit of 30 the remainder would be 5.
  EXPECT_EQ(world.Eval("return G.AxMallGetBuyLimited(4, 5004, 1)"), "ok:25");
  // The money of kind 2 (7) over a unit price of 2: not rounded.
  EXPECT_EQ(world.Eval("return G.AxMallBatchBuyMaxCount(0, 0, 2, 2)"), "ok:3.5");
  // A purchase: the price of its step; a count of 0 sends nothing; a number for the flag is refused.
  world.Forget();
  // Both calls run in one script, so the single request in the record must be that of the second,
  // with a count of 2.
  EXPECT_EQ(world.Eval("G.AxMallBuyItem(4, 0, false) G.AxMallBuyItem(4, 2, false) return 1"), "ok:1");
  ASSERT_EQ(world.net.SentIds(), std::vector<int>{SCENE_STORE_MSGID_BUY_REQ});
  // The field holds the price of one piece: two are bought at 80, and it reads 80, not 160. The
  // history still stands at 25, which puts the price at step 2.
  EXPECT_EQ(GetLeU32(world.net.Sent()[0].body.data(), 8), 80u);
  EXPECT_NE(world.Eval("G.AxMallBuyItem(7, 1, 1) return 1").find("expected 'bool' got 'number'"), std::string::npos);
  // Past midnight in Beijing the history is a day old: asked again.
  world.Forget();
  // One hour on is 00:30 on 11 March, past both midnight and the discount's end at 00:10, so this
  // one move serves the two checks that follow.
  clock.Set(evening + 3600);
  // False means that the history is not usable yet; the same call sends the request for a new one.
  EXPECT_EQ(world.Eval("return G.EnsureLimitedMallBoughtCountReady()"), "ok:false");
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{SCENE_STORE_MSGID_BUY_LIMIT_REQ});
  // Outside the discount window the original price stands again.
  EXPECT_EQ(world.Eval("return G.AxMallGetCurrentPrice(5, 2)"), "ok:100");
}

TEST(ExportSocialMall, BuffFunctionsClampAndReadTheBaseRecord) {
  SocialWorld world;
  world.Base().SetHp(90);
  world.Base().SetMp(10);
  struct Case {
    std::string code;
    int hp, mp;
  } cases[] = {
      {"G.AxGameBuffSetHpMp(G.AxIdType(0x10000, 0x123), 50, -5)", 100, 5},
      {"G.AxGameBuffSetHpMp(G.AxIdType(0x10000, 0x123), -300, 100)", 0, 50},
      {"G.AxGameBuffSetHpMp(G.AxIdType(0x10000, 0x123), 40, -2147483647)", 40, 0},
      {"G.AxGameBuffSetHpMp(G.AxIdType(0, 1), 40, 40)", 40, 0},  // no such character
  };
  // The numbers are changes, not new values, and the rows build on each other. HP 90 + 50 stops at
  // the maximum of 100, then 100 - 300 stops at 0, then + 40 gives 40. MP goes 10 - 5 = 5, then 5
  // + 100 stops at 50, then the huge negative change ends at 0 and does not wrap.
  for (const Case& c : cases) {
    EXPECT_EQ(world.Eval(c.code + " return 1"), "ok:1") << c.code;
    EXPECT_EQ(world.Base().GetHp(), c.hp) << c.code;
    EXPECT_EQ(world.Base().GetMp(), c.mp) << c.code;
  }
  EXPECT_EQ(world.Eval("return G.GetPlayerBuffCount(G.AxIdType(0x10000, 0x123))"), "ok:0");
  // A position past the end gives an object that reports itself invalid, not nil, so a script may
  // call IsValid on the result without checking it first.
  EXPECT_EQ(world.Eval("return G.GetPlayerBuffAt(G.AxIdType(0x10000, 0x123), 200):IsValid()"), "ok:false");
  EXPECT_EQ(world.Eval("return G.GetPlayerBuffCount(G.AxIdType(0, 9))"), "ok:0");
  // On the NPC (no player character) the look changes nothing.
  world.Forget();
  EXPECT_EQ(world.Eval("G.AxGameBuff_ChangeEquip(G.AxIdType(0x20000, 0x777), 40) G.AxGameBuff_RestoreEquip(G.AxIdType(0x20000, "
                       "0x777)) return 1"),
            "ok:1");
  EXPECT_TRUE(world.net.Sent().empty());
  // The system notice bubble calls its script handler.
  EXPECT_EQ(world.Eval("G.AxUseBubbleBySystemNotify(3, 4) G.AxUseBubbleByTeam(-1, 0) G.AxUseBubbleByCapitol(-1, 0) return 1"),
            "ok:1");
  // Three bubble calls were made and one reached this handler: the team and capitol forms with -1
  // do not go through it.
  EXPECT_EQ(world.scripts.Recorder().Calls("AxChat_OnSysNotifyBubbleClick").size(), 1u);
}

// One name, two forms: an id object names a spell instance, a number a spell, buff or trap id
// that the spell table, the buff table and the trap table answer in turn.
TEST(ExportSocialMall, SpellClientIdsOfInstancesAndOfTheTableChain) {
  SocialWorld world;
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), "ok:0");  // outside the world
  NiPointer<USpellManager> spells = new USpellManager;
  // The current manager is global, so the test sets it back to null at its end; a later test would
  // otherwise not start outside the world.
  SetCurrentSpellManager(spells);
  spells->AddSpellProperty(300, 77);
  NiPointer<USpellInstance> instance = new USpellInstance(300);
  instance->SetProperty(spells->FindSpellProperty(300));
  instance->SetRequestSerial(5000);
  // The instance carries the request serial 5000 and is confirmed with 6000. The lookup below uses
  // 5000, so the serial still finds it after confirmation.
  spells->Confirm(6000, instance);
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(G.AxIdType(0, 5000))"), "ok:77");
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(G.AxIdType(0, 5))"), "ok:0");  // no such instance
  // With no table to answer, a number comes back unchanged; this is the end of the chain that the
  // following steps fill from the back.
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), "ok:5");

  rbin::RbinTableWriter traps = tabletest::StoredTables::Writer<AxDataTrapSpellTable>();
  const size_t trap = traps.AddRecord();
  // The id stands at offset 0 of the trap record and the client id at 32, so 5 now leads to 7100.
  traps.PutI32(trap, 0, 5);
  traps.PutI32(trap, 32, 7100);
  world.tables.Load<AxDataTrapSpellTable>(traps);
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), "ok:7100");
  // A buff that gives 0 passes the id on; one that gives a value answers before the trap.
  for (const int32_t effect : {0, 6000}) {
    auto* buffs = new AxDataBuffTable();
    auto res = std::make_unique<bufftest::StubBuffRes>();
    res->id = 900;
    // The buff is found by this key and not by its id 900: the lookup of 5 reaches it.
    res->altKey = 5;
    res->effect = effect;
    buffs->Register(std::move(res));
    // The second round adds a new table under the same key, and the lookup then sees 6000, so the
    // later table takes the place of the earlier.
    world.tables.Store().Add(0, AxDataBuffTable::kTableId, buffs);
    EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), effect ? "ok:6000" : "ok:7100");
  }
  // The spell row answers first, once the manager has read its section.
  rbin::RbinTableWriter rows = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  const size_t row = rows.AddRecord();
  rows.PutI32(row, 0, 5);
  rows.PutI32(row, 28, 5000);
  world.tables.Load<AxDataResSpellTable>(rows);
  // The row is loaded, yet the buff still answers: the spell table is consulted only after the
  // manager has read its properties, which happens below.
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), "ok:6000");
  tabletest::PutTable("spell.test", std::vector<uint8_t>(4, 0));
  NiPointer<UBinaryReader> reader = new UBinaryReader;
  ASSERT_TRUE(reader->Open("Data\\Table\\spell.test"));
  ASSERT_TRUE(spells->LoadSpellProperties(*reader));
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(5)"), "ok:5000");
  // Above 2147483647, the largest signed 32-bit value, so the number has to stay unsigned all the
  // way through and back to Lua.
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(4000000000)"), "ok:4000000000");

  // A negative number picks the numeric form and fails there with its own message, whereas no
  // argument or a text like '5x' fits neither form and gets the overload error.
  EXPECT_EQ(world.Eval("return G.GetSpellClientID(-5)"), "err:number must not be negative");
  const std::string overload = "err:Wrong arguments for overloaded function 'GetSpellClientID'\n"
                               "  Possible C/C++ prototypes are:\n"
                               "    GetSpellClientID(AxIdType)\n"
                               "    GetSpellClientID(unsigned int)\n";
  EXPECT_EQ(world.Eval("return G.GetSpellClientID()"), overload);
  EXPECT_EQ(world.Eval("return G.GetSpellClientID('5x')"), overload);
  SetCurrentSpellManager(nullptr);
}

}  // namespace export_social_mall_test

namespace export_social_mall_test {

// The overloaded entries and a few plain ones with the prototypes their errors name.
TEST(ExportSocialMall, TheFacadesAreRegisteredWithTheirPrototypes) {
  // The prototypes are compared as text because scripts see them word for word in argument errors.
  // Optional trailing arguments appear as separate overloads, the longest first, as with
  // AxGetMallCommodities.
  const auto registered = bindingtest::Registered(true);
  bindingtest::ExpectListed(
      {
          {"ZQRelationSystem_IsFriend", "IsFriend(char const *)", "ZQRelationSystem::IsFriend(AxIdType)"},
          {"ZQRelationSystem_GetFriendMood", "GetFriendMood(char const *)", "ZQRelationSystem::GetFriendMood(int,int,bool)"},
          {"ZQRelationSystem_GetFriendIsOnline", "GetFriendIsOnline(char const *)",
           "ZQRelationSystem::GetFriendIsOnline(int,int,bool)"},
          {"ZQRelationSystem_GetEnemyDetailInfo", "ZQRelationSystem::GetEnemyDetailInfo(AxIdType)"},
          {"ZQRelationSystem_AddInStable", "ZQRelationSystem::AddInStable(char const *,AxIdType,int)"},
          {"ZQMailSystem_GetEmptyPos", "ZQMailSystem::GetEmptyPos()"},
          {"AxGetMallCommodities", "AxGetMallCommodities(char const *,int,char const *,bool)",
           "AxGetMallCommodities(char const *,int,char const *)", "AxGetMallCommodities(char const *,int)"},
          {"AxMallBuyItem", "AxMallBuyItem(int,int,bool)"},
          {"AxMallBatchBuyMaxCount", "AxMallBatchBuyMaxCount(client_id_type,double,double,int)"},
          {"GetGroupedItemCount", "GetGroupedItemCount(AxMallCommodityVec &)"},
          {"RemovePlayerBuff", "RemovePlayerBuff(unsigned int,AxIdType)"},
          {"GetSpellClientID", "GetSpellClientID(AxIdType)", "GetSpellClientID(unsigned int)"},
          {"AxUseBubbleByTeam", "AxUseBubbleByTeam(int,int)"},
          {"AxGetWatchEnemyPayType", "AxGetWatchEnemyPayType(int)"},
      },
      registered);
  SocialWorld world;
  // The fourth argument is a number where a bool is wanted, so none of the three overloads accepts
  // the call.
  const std::string overload = world.Eval("return G.AxGetMallCommodities('a', 1, 'b', 1)");
  EXPECT_NE(overload.find("Wrong arguments for overloaded function 'AxGetMallCommodities'"), std::string::npos) << overload;
  EXPECT_NE(world.Eval("return G.GetGroupedItemCount(nil)").find("AxMallCommodityVec &"), std::string::npos);
  // Commodities compare by containerState as a number: 3 comes before 25, and the reverse
  // comparison is false.
  EXPECT_EQ(world.Eval("local c = G.AxMallCommodity() c.containerState = 3 local d = G.AxMallCommodity() "
                       "d.containerState = 25 return tostring(c < d) .. tostring(d < c)"),
            "ok:truefalse");
  // Two entries of group 5 count as one group while getCount still says 2, the same rule as over
  // the loaded archive but on a list built by the script.
  EXPECT_EQ(world.Eval("local v = G.AxMallCommodityVec(true) local c = G.AxMallCommodity() c.groupId = 5 v:add(c) v:add(c) "
                       "return G.GetGroupedItemCount(v) .. ' ' .. v:getCount() .. ' ' .. tostring(v:isValid())"),
            "ok:1 2 true");
}

}  // namespace export_social_mall_test
