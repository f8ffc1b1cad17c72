// Chat lines, notices, refusals and reports, the chat objects' texts, the family group's copy,
// play-time notices, bag answers and the trade: what each message shows, stores, sends and fires.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/TestMainPlayerId.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

using handlertest::RecordedDeal;
using handlertest::RecordedInterface;
using handlertest::RecordedLines;

namespace chat_trade_tests {

constexpr uint64_t kPlayer = 0x10000000077ull;
// The low half is 5 and the high half 2. The report test passes these halves separately and
// expects this id to be put together from them.
constexpr uint64_t kMate = 0x200000005ull;
constexpr int32_t kGoodsId = 200;

template <class T>
std::unique_ptr<T> Zeroed() {
  auto r = std::make_unique<T>();
  // The records go to handlers as raw bytes, so clearing the entire block makes every field that a
  // test leaves alone, and the padding between fields, read as zero.
  std::memset(r.get(), 0, sizeof(T));
  return r;
}

template <class T>
void Deliver(void (*handler)(const void*, int), const T& record) {
  // The length passed is always the full record, so bodies that are too short are tested by
  // calling the handler directly with a smaller number.
  handler(&record, int(sizeof record));
}

template <size_t N>
void Put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  // Copying at most N - 1 bytes into a cleared field leaves the last byte zero, so a longer text
  // is cut and still terminated.
  std::strncpy(field, text, N - 1);
}

ITEM_PRO GoodsRecord(uint64_t guid) {
  return ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kGoodsId).Guid(guid).Record();
}

CHAT_OBJ Object(uint8_t type, const std::function<void(CHAT_OBJ_DATA&)>& fill = {}) {
  CHAT_OBJ o;
  std::memset(&o, 0, sizeof o);
  o.obj_type = type;
  // Without a fill function the object has only its type, and its data are all zero. That is
  // enough for kinds whose text does not depend on data.
  if (fill) fill(o.obj_data);
  return o;
}

CHAT_OBJ Value(uint8_t type, int32_t value) {
  // Every number kind is filled through this one member, which works as long as those kinds keep
  // their number at the same place in the object data.
  return Object(type, [value](CHAT_OBJ_DATA& d) { d.tower_level.value = value; });
}

struct ChatFixture {
  // The script functions that the tests expect calls to are named here. The recorder turns each
  // call into a line such as AxChat_ChatSilence(60), and the tests compare whole lists of such
  // lines.
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo", "OnNetEvent_Chat_RecvChat",
                                 "OnNetEvent_Chat_ServerNotify", "AxChat_ChatWaitCooldown", "AxChat_AddCurrChannel",
                                 "AxChat_ChatSilence", "AxChat_ChatPrivateCountLimit", "AxShowReportSpamSuccInfo",
                                 "AxAddBubble", "AxDelBubble", "GetChannelNameById", "AxRecvSuperlink",
                                 "AxGetLatentProfileByLatentType", "GetGodLevelDesc", "GetGodNameByType"}};
  itemtest::ItemTables items;
  // Refers into items, so it has to be declared after it; members are built in the order of their
  // declaration.
  tabletest::StoredTables& tables = items.tables;
  ZQItemManager manager;
  RecordedInterface ui;

  ChatFixture() {
    // The number 3 in each row comes back as the second argument of AxUIShowGameInfo. The category
    // separates rows for chat (19) from those for the trade (18), and [var1] takes the name of the
    // player who refused.
    handlertest::LoadGameErrors(tables, {{-5, -1, "BAG_FAIL", 3, 0, "背包失败"},
                                         {7, 19, "CHAT_FAIL", 3, 0, "发言失败"},
                                         {9, 18, "DEAL_FAIL", 3, 0, "交易失败"},
                                         {1, 18, "DEAL_REJECT_INVITE_RSP", 3, 0, "[var1]拒绝交易"}});
    items.LoadGoods({itemtest::GoodsRow{kGoodsId, "药水"}});
    items.LoadEquip({itemtest::EquipRow{100, "剑"}});
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    // One map with id 7 is named 墨川. Chat objects of kinds 12, 13, 14 and 18 find their name
    // through it, while id 8 has no row and shows how an unknown map reads.
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, 7);
    maps.PutText(r, 24, "墨川");
    tables.Load<AxMapInfoTable>(maps);
    SetItemManager(&manager);
    SetTestMainPlayerId(kPlayer);
    // The family's name is stored both in the player's base record and in the family data. Actor
    // objects are compared with it to tell whether a notice concerns the player's own family.
    GetOrCreateBaseInfoData(kPlayer)->SetFamily(3, "青山");
    const std::vector<uint8_t> family = familytest::FamilyBlock(3, {}, 0, -1, "青山");
    GetOrCreateFamilyData(kPlayer)->SetInfo(family.data(), family.size());
    InstallGameChatServices();
  }
  // Everything undone here is global state that would reach the next test: the item manager, the
  // main player's id, the relations with their mute list, and the family data. The item manager is
  // also a member, so the pointer must not outlive it.
  ~ChatFixture() {
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
    GetRelationSystem()->OnLeave();
    RemoveFamilyData(kPlayer);
  }
  std::vector<std::string> Run(const std::function<void()>& run) {
    // Earlier calls are dropped first, so the result holds only what the given function caused,
    // and set-up steps do not have to be listed in the expected lines.
    scripts.Recorder().Clear();
    run();
    return RecordedLines(scripts);
  }
};

std::unique_ptr<CHAT_FORWARD> Forward(const char* sender, const char* content, uint8_t flag = 0) {
  auto f = Zeroed<CHAT_FORWARD>();
  f->type = 3;
  f->subtype = 1;
  Put(f->src_actor.name, sender);
  f->src_actor.id = kMate;
  f->src_actor.career = 2;
  f->src_actor.flag[0] = flag;
  // The two parties carry different server numbers, 9 and 4, so a mix-up of sender and receiver
  // would show when the remembered servers are read.
  f->src_actor.server_id = 9;
  Put(f->dst_actor.name, "我");
  f->dst_actor.id = kPlayer;
  f->dst_actor.server_id = 4;
  Put(f->content, content);
  return f;
}

TEST(ChatHandlers, ReceivedLinesPassTheMuteListAndShowTheirText) {
  ChatFixture f;
  // The marker <chatobj> stands for the attached object, so the line is expected as hi<mood|id=5>!
  // after it has been replaced.
  auto mood = Forward("友", "hi<chatobj>!");
  mood->param_obj_num = 1;
  mood->param_obj_arr[0] = Object(32, [](CHAT_OBJ_DATA& d) { d.mood.id = 5; });
  // With flag 2 the text is not read as mark-up. Each special character is escaped with a leading
  // '<': '<' becomes <<, '>' becomes <> and '|' becomes <|, so a<b>|c arrives as a<<b<><|c.
  auto raw = Forward("友", "a<b>|c", 2);
  auto unbalanced = Forward("友", "a<b");
  auto muted = Forward("pest", "hi");
  auto lines = Forward("友", "a\nb");
  // Sender, receiver and channel are the same for every case, so the rows below spell out only the
  // text and the last argument.
  const std::string recv = "OnNetEvent_Chat_RecvChat(3,nil,友,2,nil,nil,我,0,";
  struct Case {
    const char* what;
    const CHAT_FORWARD* message;
    std::vector<std::string> calls;
  } cases[] = {
      {"a mood object", mood.get(), {recv + "hi<mood|id=5>!,1)"}},
      {"flag 2: the raw text with '<', '>' and '|' escaped", raw.get(), {recv + "a<<b<><|c,1)"}},
      {"unbalanced brackets: empty text", unbalanced.get(), {recv + ",1)"}},
      {"line feeds become blanks", lines.get(), {recv + "a b,1)"}},
      {"a muted name: no call", muted.get(), {}},
  };
  GetRelationSystem()->OnSyncMutePlayerList(
      [] {
        // The bytes are static, so they outlive the lambda that returns a NetMsgBody made from
        // their pointer.
        static const rlt::Bytes b = rlt::MuteList({{0x9, "pest", 0}});
        return NetMsgBody(b.data(), int(b.size()));
      }());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.Run([&] { Deliver(&On_CHAT_FORWARD_MSGID, *c.message); }), c.calls);
  }
  // Both parties' servers are remembered.
  EXPECT_EQ(AxGameServerManager::Instance().GetRoleServer(kMate), 9);
  EXPECT_EQ(AxGameServerManager::Instance().GetRoleServer(kPlayer), 4);
  // A short body reads zero past its end, and nothing is called for an empty one.
  EXPECT_EQ(f.Run([&] { On_CHAT_FORWARD_MSGID(mood.get(), 40); }).size(), 1u);
  // An empty body must be told from a short one: 40 bytes still give one call with the rest read
  // as zero, while 0 bytes give none.
  EXPECT_TRUE(f.Run([&] { On_CHAT_FORWARD_MSGID(mood.get(), 0); }).empty());
}

TEST(ChatHandlers, NoticesFireOncePerLaneBitWithTheirObjects) {
  ChatFixture f;
  auto notice = Zeroed<SYSTEM_MSG_NOTICE>();
  // Each set bit among the lower 16 gives one call that carries the bit's value and not its index:
  // bit 0 gives 1 and bit 3 gives 8. Bit 20 gives no call.
  notice->type = (1u << 0) | (1u << 3) | (1u << 20);  // bits above 15 are no lane
  // There are three marks for two objects, so the last mark becomes empty text and the line ends
  // after the blank.
  Put(notice->content, "%s 击败 %s 于 %s");
  notice->param_obj_num = 2;
  // The inserted name itself contains a mark. It must stay as written, otherwise the second object
  // would land inside the name.
  notice->param_obj_arr[0] = Object(5, [](CHAT_OBJ_DATA& d) { Put(d.actor_name.name, "%s甲"); });
  notice->param_obj_arr[1] = Object(4, [](CHAT_OBJ_DATA& d) {
    Put(d.actor.actor_name, "乙");
    // This is the player's own family, which makes the last argument of the notice true.
    Put(d.actor.family_name, "青山");
  });
  const std::string text = "%s甲 击败 <superlink|type=0|text=乙> 于 ";
  EXPECT_EQ(f.Run([&] { Deliver(&On_SYSTEM_NOTICE_MSGID, *notice); }),
            (std::vector<std::string>{"OnNetEvent_Chat_ServerNotify(1," + text + ",,true)",
                                      "OnNetEvent_Chat_ServerNotify(8," + text + ",,true)"}));
  // An object count beyond the array reads no further than its 16 objects.
  notice->type = 2;
  // The content has no mark, so none of the attached objects is used. The own family's actor is
  // still in the array, yet the last argument is false.
  notice->param_obj_num = 200;
  Put(notice->content, "x");
  EXPECT_EQ(f.Run([&] { Deliver(&On_SYSTEM_NOTICE_MSGID, *notice); }),
            (std::vector<std::string>{"OnNetEvent_Chat_ServerNotify(2,x,,false)"}));
}

TEST(ChatObjects, EachKindHasItsText) {
  ChatFixture f;
  const std::string potion = [&] {
    // The expected link is taken from a real item of the same type and not written out. The link
    // is read before the item is removed, as the handle is of no use afterwards.
    ZQItem* item = f.manager.AddItem(GoodsRecord(1), 31);
    const std::string link = AxGetItemLinkString(item->GetHandle());
    f.manager.RemoveItem(item->GetHandle(), 31);
    return link;
  }();
  // If the link were empty, the rows that expect it would also pass for a handler that shows
  // nothing.
  ASSERT_FALSE(potion.empty());
  CHAT_OBJ expanded = Object(35, [](CHAT_OBJ_DATA& d) {
    d.sk_info.sk_item_info = GoodsRecord(3);
    // A length of 56 is accepted with the item, while the 128 of the next object is too long for
    // the attached block. Both end in the same link, so a bad length costs the addition but not
    // the item.
    d.sk_info.sk_add_info.data_len = 56;
  });
  CHAT_OBJ oversized = Object(35, [](CHAT_OBJ_DATA& d) {
    d.sk_info.sk_item_info = GoodsRecord(4);
    d.sk_info.sk_add_info.data_len = 128;  // more than the attached block: the item goes without it
  });
  struct Case {
    CHAT_OBJ object;
    // Some rows carry a rule: an actor named 甲|< is escaped to 甲<|<< inside its link, a name that
    // fills all 32 bytes without a terminator stops at the field's end, kind 7 adds a percent
    // sign, and kind 37 has names for 0 to 9 while -1 and 10 give nothing.
    std::string text;
  } cases[] = {
      {Object(0), ""},
      {Object(1, [](CHAT_OBJ_DATA& d) { d.item = GoodsRecord(2); }), potion},
      {Object(1, [](CHAT_OBJ_DATA& d) { d.item = ItemProWriter().Type(99).TypeId(55).Record(); }), "无效物品 55"},
      {Object(2, [](CHAT_OBJ_DATA& d) { Put(d.family.family_name, "青山"); }), "<FAMILY,青山,青山>"},
      {Value(3, 12), "12"}, {Value(6, -3), "-3"}, {Value(8, 9), "9"}, {Value(15, 400), "400"},
      {Value(24, 2), "2"}, {Value(26, 77), "77"}, {Value(28, 5), "5"}, {Value(34, 100), "100"},
      {Object(4, [](CHAT_OBJ_DATA& d) { Put(d.actor.actor_name, "甲|<"); }), "<superlink|type=0|text=甲<|<<>"},
      {Object(5, [](CHAT_OBJ_DATA& d) { std::memset(d.actor_name.name, 'n', sizeof d.actor_name.name); }),
       std::string(32, 'n')},
      {Value(7, 80), "80%"},
      {Value(9, 4242), "无效任务ID"},
      {Object(10, [](CHAT_OBJ_DATA& d) { d.monster = {1, 99}; }), ""},
      {Value(11, 0), "无效物品 0"},
      {Value(12, 7), "墨川"}, {Value(12, 8), "未知副本"},
      {Value(13, 7), "墨川"}, {Value(13, 8), "未知地图"},
      {Object(14, [](CHAT_OBJ_DATA& d) { d.pos = {7, 30, 40}; }), "<POS,[墨川 30 40],7 30 40 0>"},
      {Object(14, [](CHAT_OBJ_DATA& d) { d.pos = {8, 30, 40}; }), ""},
      {Object(16), "内部数据-战神榜分数对比"},
      {Object(17), "内部数据-坐骑颜色"},
      {Value(18, 7), "墨川"}, {Value(18, 8), "未知据点"},
      {Value(20, 5), "未知物件"},
      {Object(21, [](CHAT_OBJ_DATA& d) { Put(d.family_flag.name, "旗"); }), "旗"},
      {Value(25, 1), ""},
      {Object(31, [](CHAT_OBJ_DATA& d) { d.common.type = 2; }), ""},
      {Object(32, [](CHAT_OBJ_DATA& d) { d.mood.id = 12; }), "<mood|id=12>"},
      {expanded, potion},
      {oversized, potion},
      {Value(36, 1), ""},
      {Value(37, 0), "银币"}, {Value(37, 3), "金票"}, {Value(37, 9), "预留"}, {Value(37, 10), ""}, {Value(37, -1), ""},
      {Object(39, [](CHAT_OBJ_DATA& d) { d.equip_god.god_id = 1; }), ""},
      {Object(19), "未知数据"}, {Object(200), "未知数据"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.object.obj_type));
    // The last argument may be null when the caller does not care about the own family.
    EXPECT_EQ(ChatObjectToText(c.object, 5, 0, nullptr), c.text);
    // Every item made for the text is gone again.
    EXPECT_EQ(f.manager.GetCount(), 0u);
  }
  // A template shows as its display item's link.
  const std::string sword = ChatObjectToText(Value(11, 100), 0, 0, nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the link: type 2, an equipment link, because 100 is a row of the equipment table.
  EXPECT_EQ(sword.rfind("<superlink|type=2|", 0), 0u) << sword;
  EXPECT_EQ(f.manager.GetCount(), 0u);
  // Only actor objects of the own family set the flag.
  bool flag = false;
  CHAT_OBJ stranger = Object(4, [](CHAT_OBJ_DATA& d) { Put(d.actor.family_name, "别家"); });
  // The flag starts as false and must stay so, since the actor's family differs from 青山.
  ChatObjectToText(stranger, 0, 0, &flag);
  EXPECT_FALSE(flag);
  CHAT_OBJ own = Object(4, [](CHAT_OBJ_DATA& d) { Put(d.actor.family_name, "青山"); });
  ChatObjectToText(own, 0, 0, &flag);
  EXPECT_TRUE(flag);
  // The allowed-kind look-up ends for every kind.
  for (int t = 0; t < 256; ++t) (void)IsPlayerChatObjectType(uint8_t(t));
  EXPECT_TRUE(IsPlayerChatObjectType(32));
  EXPECT_FALSE(IsPlayerChatObjectType(250));
}

TEST(ChatObjects, NoticesTakeObjectsInOrderAndNeverSearchWhatTheyInserted) {
  ChatFixture f;
  // The first object's text is itself a mark. For %s-%s-%s the result must be %s-4-, which shows
  // that the search goes on behind the inserted text.
  const CHAT_OBJ objects[2] = {Object(5, [](CHAT_OBJ_DATA& d) { Put(d.actor_name.name, "%s"); }), Value(3, 4)};
  struct Case {
    const char* content;
    uint32_t count;
    // Only %s is a mark. Other percent signs, such as %d, %n or one at the very end, are copied,
    // so content from the server is never used as a format string.
    std::string text;
  } cases[] = {
      {"%s-%s-%s", 2, "%s-4-"},
      {"%s", 0, ""},
      {"%d %n %s", 1, "%d %n %s"},
      {"no marks", 2, "no marks"},
      {"%", 2, "%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(FormatNoticeWithObjects(c.content, 2048, c.count, objects, nullptr), c.text);
  }
  // The content is read to its field's width.
  const char unterminated[4] = {'a', 'b', '%', 's'};
  // The array has four bytes and no terminator, so the width is the only limit on reading. Passing
  // objects + 1 makes the number 4 the first object.
  EXPECT_EQ(FormatNoticeWithObjects(unterminated, sizeof unterminated, 1, objects + 1, nullptr), "ab4");
}

TEST(ChatRequests, FamilyLinesReachTheMessengerGroupOnlyWithAGroup) {
  ChatFixture f;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ASSERT_TRUE(SendChatRequest("hi<mood|id=5>", 5, 0, 0, nullptr, 0));
  // Without a group id the family line goes out once, to the channel itself.
  EXPECT_EQ(net.SentIds(), (std::vector<int>{CHAT_REQ_MSGID}));
  net.Clear();
  // A group id is the only thing changed between the two sends, so the second message must come
  // from it.
  GetOrCreateFamilyData(kPlayer)->SetPZGroupId(88);
  ASSERT_TRUE(SendChatRequest("hi<mood|id=5>", 5, 0, 0, nullptr, 0));
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  CHAT_REQ copy;
  // The length is checked before the copy, as a shorter body would be read past its end.
  ASSERT_GE(sent[1].body.size(), sizeof copy);
  std::memcpy(&copy, sent[1].body.data(), sizeof copy);
  EXPECT_EQ(copy.type, 12);
  EXPECT_EQ(copy.src_id, kPlayer);
  EXPECT_EQ(copy.des_actor.type, 0);
  EXPECT_EQ(copy.param_obj_num, 0);
  // The copy holds plain text: the mood tag is replaced by a word in brackets, and accordingly no
  // objects are attached.
  EXPECT_STREQ(copy.content, "hi[心情]");
  // Other channels never copy.
  net.Clear();
  ASSERT_TRUE(SendChatRequest("x", 4, 0, 0, nullptr, 0));
  EXPECT_EQ(net.SentIds().size(), 1u);
  // A report carries the line to 2047 bytes.
  net.Clear();
  // The first two numbers are the low and the high half of the reported player's id: 2 × 2^32 + 5
  // = 0x200000005.
  ASSERT_TRUE(SendChatReportRequest(5, 2, 3, std::string(3000, 'r').c_str()));
  const auto report = net.Sent();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].id, CHAT_REPORT_REQ_MSGID);
  CHAT_REPORT_REQ r;
  ASSERT_GE(report[0].body.size(), sizeof r);
  std::memcpy(&r, report[0].body.data(), sizeof r);
  EXPECT_EQ(r.dst_id, 0x200000005ull);
  EXPECT_EQ(r.channel_id, 3);
  // Of 3000 characters 2047 remain. The count is limited to the field's size, so a missing
  // terminator would fail the test without reading beyond the record.
  EXPECT_EQ(strnlen(r.chat_msg, sizeof r.chat_msg), 2047u);
}

TEST(ChatHandlers, RefusalsReportsPlayTimeAndBagAnswers) {
  ChatFixture f;
  // The context type selects the reaction and the context data is its number, such as the seconds
  // or the level passed on to the script. The channel is 2 in each case, which is why the level
  // case asks for the name of channel 2.
  auto refusal = [](int32_t ctx, int32_t data, int32_t ret) {
    CHAT_RSP r{};
    r.chat_type = 2;
    r.ret = ret;
    r.ctx_type = ctx;
    r.ctx_data = data;
    return r;
  };
  auto bag = [](int32_t code, int32_t type, uint64_t gem) {
    BAG_RSP_PKG b{};
    b.errcode = code;
    b.rsp_type = type;
    // The guid is written for every answer type, although only the devour case passes one that is
    // not zero.
    b.rsp_data.cover.new_gem_guid = gem;
    return b;
  };
  const std::string chatFail = "AxUIShowGameInfo(发言失败,3)";
  const std::string bagFail = "AxUIShowGameInfo(背包失败,3)";
  struct Case {
    const char* what;
    std::function<void()> run;
    // Calls are compared in order and in full. A code without a special reaction shows its text
    // twice, with 3 from the error row and then with 0. For the play-time notice, 0, 3 and 9 hours
    // give 1, 3 and 5.
    std::vector<std::string> calls;
  } cases[] = {
      {"4914 cooldown", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(1, 30, 7)); }, {"AxChat_ChatWaitCooldown(30)"}},
      {"4914 level: the channel's name, then the level text",
       [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(2, 20, 7)); },
       {"GetChannelNameById(2)", "AxChat_AddCurrChannel((null))"}},
      {"4914 item: the hint with the item's name", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(3, kGoodsId, 7)); },
       {chatFail}},
      {"4914 silence", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(4, 60, 7)); }, {"AxChat_ChatSilence(60)"}},
      {"4914 private count", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(5, 9, 7)); }, {"AxChat_ChatPrivateCountLimit(9)"}},
      {"4914 other: the code's text", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(9, 0, 7)); },
       {chatFail, "AxUIShowGameInfo(发言失败,0)"}},
      {"4914 other without a code", [&] { Deliver(&On_CHAT_RSP_MSGID, refusal(0, 0, 0)); }, {}},
      {"4917 0", [&] { Deliver(&On_CHAT_REPORT_RSP_MSGID, CHAT_REPORT_RSP{0}); }, {"AxShowReportSpamSuccInfo()"}},
      {"4917 -67028", [&] { Deliver(&On_CHAT_REPORT_RSP_MSGID, CHAT_REPORT_RSP{-67028}); }, {"AxShowReportSpamSuccInfo()"}},
      {"4917 -67029", [&] { Deliver(&On_CHAT_REPORT_RSP_MSGID, CHAT_REPORT_RSP{-67029}); }, {"AxShowReportSpamSuccInfo()"}},
      {"4917 other", [&] { Deliver(&On_CHAT_REPORT_RSP_MSGID, CHAT_REPORT_RSP{7}); }, {chatFail, "AxUIShowGameInfo(发言失败,0)"}},
      {"13250 0 hours", [&] { Deliver(&On_AA_MSGID_CLOCK_NOTIFY_RES, AA_PKG_CLOCK_NOTIFY_RES{0}); }, {"FireEvent(AAClockNotify,1)"}},
      {"13250 9 hours", [&] { Deliver(&On_AA_MSGID_CLOCK_NOTIFY_RES, AA_PKG_CLOCK_NOTIFY_RES{9}); }, {"FireEvent(AAClockNotify,5)"}},
      {"13250 3 hours", [&] { Deliver(&On_AA_MSGID_CLOCK_NOTIFY_RES, AA_PKG_CLOCK_NOTIFY_RES{3}); }, {"FireEvent(AAClockNotify,3)"}},
      {"2041 failed devour", [&] { Deliver(&On_SCENE_MSGID_BAG_RSP, bag(-5, 6, 0)); },
       {bagFail, "AxUIShowGameInfo(背包失败,0)", "FireEvent(GemLickFail)"}},
      {"2041 failed merge", [&] { Deliver(&On_SCENE_MSGID_BAG_RSP, bag(-5, 1, 0)); }, {bagFail, "AxUIShowGameInfo(背包失败,0)"}},
      {"2041 devoured", [&] { Deliver(&On_SCENE_MSGID_BAG_RSP, bag(0, 6, 0x100000002ull)); }, {"FireEvent(GemLickSuccess,nil)"}},
      {"2041 merged: the sorter steps", [&] { Deliver(&On_SCENE_MSGID_BAG_RSP, bag(0, 1, 0)); }, {}},
      {"15852 refused", [&] { Deliver(&On_E_CBE_BURST_RSP, CBE_BURST_RSP{-5}); }, {bagFail, "AxUIShowGameInfo(背包失败,0)"}},
      {"15852 done", [&] { Deliver(&On_E_CBE_BURST_RSP, CBE_BURST_RSP{0}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.Run(c.run), c.calls);
    // Some answers make an item only to learn its name, so the manager must be empty again after
    // every case.
    EXPECT_EQ(f.manager.GetCount(), 0u);
  }
  // Of all the cases only the successful merge moves the sorter on; the failed merge and the
  // devour answers must not.
  EXPECT_EQ(f.ui.sorterSteps, 1);
  // The adult flag is 3 before any answer.
  ResetRoleIsAdult();
  EXPECT_EQ(AxGetRoleIsAdult(), 3);
  Deliver(&On_AA_MSGID_LOGIN_RES, AA_PKG_LOGIN_RES{0, 1});
  EXPECT_EQ(AxGetRoleIsAdult(), 1);
  On_AA_MSGID_LOGIN_RES(nullptr, 0);
  // An empty body must not be taken for an answer of zero; the value stored before it stays.
  EXPECT_EQ(AxGetRoleIsAdult(), 1);
  ResetRoleIsAdult();
}

RSP_DEAL_ACTION_RESULT DealAction(uint8_t code, int32_t error = 0) {
  RSP_DEAL_ACTION_RESULT r;
  // The result part is cleared along with the rest, so a case that fills in nothing sends zeros
  // and no leftover stack bytes.
  std::memset(&r, 0, sizeof r);
  r.action_code = code;
  r.errcode = error;
  return r;
}

std::unique_ptr<RSP_DEAL_EVENT> DealEvent(uint8_t code) {
  auto e = Zeroed<RSP_DEAL_EVENT>();
  e->event_code = code;
  return e;
}

// Each result and event calls the trade panel's operations of its code, with the notices of the
// code; window positions past 14 and bodies short of their fields call nothing.
TEST(TradeHandlers, ResultsAndEventsCallThePanelOperationsOfTheirCodes) {
  ChatFixture f;
  RecordedDeal& deal = f.ui.deal;
  GetOrCreateBaseInfoData(kMate)->SetName("友");
  // Player 0x9 is muted for the case where an invitation from this player must be ignored.
  GetRelationSystem()->OnSyncMutePlayerList([] {
    static const rlt::Bytes b = rlt::MuteList({{0x9, "pest", 0}});
    return NetMsgBody(b.data(), int(b.size()));
  }());
  const auto bytes = [](const auto& record, size_t size = sizeof(record)) {
    // Each body is turned into plain bytes so that whole, shortened and damaged messages can stand
    // in one table and be sent the same way.
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + size);
  };
  const auto result = [&](uint8_t code, auto fill, int32_t error = 0) {
    RSP_DEAL_ACTION_RESULT r = DealAction(code, error);
    fill(r.result);
    return bytes(r);
  };
  const auto event = [&](uint8_t code, auto fill) {
    auto e = DealEvent(code);
    fill(e->event);
    return bytes(*e);
  };
  const auto none = [](auto&) {};
  const auto cut = [](std::vector<uint8_t> body, size_t size) {
    // Shrinking drops the end of the message and leaves the beginning intact, so the code is still
    // valid and only the missing fields can stop the handler.
    body.resize(size);
    return body;
  };
  const std::string mate = std::to_string(kMate);
  // The three numbers are told apart by what they cause: 12 and 4 reach the panel as ownPut(12,4),
  // and 7 becomes the new serial number.
  const auto put = result(3, [](DEAL_ACT_RESULT& r) { r.put_item = {12, 4, 7}; });
  // The position of the item inside the event is worked out from the record layouts, so the case
  // below still hits the right byte if fields before it move.
  const size_t itemAt = offsetof(RSP_DEAL_EVENT, event) + offsetof(DEAL_EVENT_PUT_ITEM, item);
  const auto partnerPut = event(3, [](DEAL_EVENT& e) {
    e.put_item.serial_no = 11;
    // 14 is the last valid position, and 15 is used elsewhere as the first that must be refused,
    // so the two together fix the limit.
    e.put_item.idx_in_dealwnd = 14;
    e.put_item.item = GoodsRecord(40);
  });
  std::vector<uint8_t> unreadable = partnerPut;
  // Only the item's first byte is changed. Position and serial number stay valid, so the item
  // itself must be the reason why neither the put nor the serial call happens.
  unreadable[itemAt] = 0;  // no item type
  struct Case {
    const char* what;
    void (*handler)(const void*, int);
    std::vector<uint8_t> body;
    // The three lists separate the panel's operations, the notices with their number, and the
    // windows shown or hidden. A case that leaves one empty also demands that nothing of that sort
    // happened. Own money uses 5000000000, which needs more than 32 bits.
    std::vector<std::string> calls, notices, panels;
  } cases[] = {
      {"partner invites", &On_DLMSG_RSP_DEAL_EVENT, event(0, [](DEAL_EVENT& e) { e.invite.src_rid = kMate; }),
       {"partner(" + mate + ")", "invited(1)"}, {}, {}},
      {"a muted inviter is ignored", &On_DLMSG_RSP_DEAL_EVENT, event(0, [](DEAL_EVENT& e) { e.invite.src_rid = 0x9; }),
       {}, {}, {}},
      {"deal opens: the deal and bag panels show", &On_DLMSG_RSP_DEAL_EVENT,
       event(2, [](DEAL_EVENT& e) { e.deal_open.counterpart_rid = kMate; }), {"partner(" + mate + ")"}, {}, {"21=1", "5=1"}},
      {"invite sent", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(0, none), {}, {"交易请求已发出，等待对方确认！/3"}, {}},
      {"own item into position 4", &On_DLMSG_RSP_DEAL_ACTION_RESULT, put, {"ownPut(12,4)", "serial(7)"}, {}, {}},
      {"own position 15", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(3, [](DEAL_ACT_RESULT& r) { r.put_item = {13, 15, 99}; }),
       {}, {}, {}},
      {"own put cut short", &On_DLMSG_RSP_DEAL_ACTION_RESULT, cut(put, 12), {}, {}, {}},
      {"own money", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(5, [](DEAL_ACT_RESULT& r) { r.set_money = {5000000000ull, 6}; }),
       {"confirmed(5000000000)", "serial(6)"}, {}, {}},
      {"own item out", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(4, [](DEAL_ACT_RESULT& r) { r.take_item = {4, 8}; }),
       {"ownTaken(4)", "serial(8)"}, {}, {}},
      {"partner's item in position 14 (one byte)", &On_DLMSG_RSP_DEAL_EVENT, partnerPut,
       {"partnerPut(14," + std::to_string(sizeof(ITEM_PRO)) + ")", "serial(11)"}, {}, {}},
      {"partner's position 15", &On_DLMSG_RSP_DEAL_EVENT, event(3, [](DEAL_EVENT& e) {
         // The serial number is left at zero and must not be passed on either: a refused position
         // stops the message as a whole.
         e.put_item.idx_in_dealwnd = 15;
         e.put_item.item = GoodsRecord(41);
       }), {}, {}, {}},
      {"partner's item that does not read", &On_DLMSG_RSP_DEAL_EVENT, unreadable, {}, {}, {}},
      {"partner's money", &On_DLMSG_RSP_DEAL_EVENT, event(5, [](DEAL_EVENT& e) { e.set_money = {12, 300}; }),
       {"partnerMoney(300)", "serial(12)"}, {}, {}},
      {"partner's money cut short", &On_DLMSG_RSP_DEAL_EVENT, cut(event(5, [](DEAL_EVENT& e) { e.set_money = {12, 300}; }), 9),
       {}, {}, {}},
      {"partner takes position 2", &On_DLMSG_RSP_DEAL_EVENT, event(4, [](DEAL_EVENT& e) { e.take_item = {13, 2}; }),
       {"partnerTaken(2)", "serial(13)"}, {}, {}},
      {"own lock", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(6, none), {"ownLock(1)"}, {"锁定交易！/3"}, {}},
      {"partner's lock", &On_DLMSG_RSP_DEAL_EVENT, event(6, none), {"partnerLock(1)"}, {"对方锁定交易！/3"}, {}},
      {"own unlock of both", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(7, none), {"ownLock(0)", "partnerLock(0)"},
       {"解除交易锁定！/3"}, {}},
      {"partner unlocks both", &On_DLMSG_RSP_DEAL_EVENT, event(7, none), {"ownLock(0)", "partnerLock(0)"},
       {"对方解除交易锁定！/3"}, {}},
      {"own commit", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(8, none), {}, {"确定交易！/3"}, {}},
      {"partner's commit", &On_DLMSG_RSP_DEAL_EVENT, event(8, none), {}, {"对方确定交易！/3"}, {}},
      {"events 9, 12 and 13 do nothing", &On_DLMSG_RSP_DEAL_EVENT, event(9, none), {}, {}, {}},
      {"", &On_DLMSG_RSP_DEAL_EVENT, event(12, none), {}, {}, {}},
      {"", &On_DLMSG_RSP_DEAL_EVENT, event(13, none), {}, {}, {}},
      {"a refused action shows its text only", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(9, none, 9), {}, {}, {}},
      {"a result without its error code", &On_DLMSG_RSP_DEAL_ACTION_RESULT, std::vector<uint8_t>{9, 0, 0}, {}, {}, {}},
      {"an empty event", &On_DLMSG_RSP_DEAL_EVENT, std::vector<uint8_t>{}, {}, {}, {}},
      {"own cancel", &On_DLMSG_RSP_DEAL_ACTION_RESULT, result(9, none), {"closed"}, {"取消交易！/3"}, {}},
      {"partner cancels", &On_DLMSG_RSP_DEAL_EVENT, event(10, none), {"closed"}, {"对方取消交易！/3"}, {"21=2"}},
      {"finish: the partner joins list 2", &On_DLMSG_RSP_DEAL_EVENT, event(11, none), {"closed"}, {"交易完成！/3"},
       {"21=2"}},
  };
  // The cases share one panel and run in order. Clearing the lists removes what was recorded but
  // not the partner set by the invitation and the opening, which the finish case at the end needs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.ui.notices.clear();
    f.ui.panels.clear();
    deal.calls.clear();
    // The size is the real one of the body, so the handler sees the shortened and empty cases as
    // they would come from the net.
    c.handler(c.body.data(), int(c.body.size()));
    EXPECT_EQ(deal.calls, c.calls);
    EXPECT_EQ(f.ui.notices, c.notices);
    EXPECT_EQ(f.ui.panels, c.panels);
  }
  // Checked after the loop because it is the lasting effect of the finished trade: the partner,
  // known from the earlier cases, is now in the relation list.
  EXPECT_NE(GetRelationSystem()->FindInstableById(kMate), nullptr);
  // Without the trade panel nothing happens.
  f.ui.hasDeal = false;
  f.ui.notices.clear();
  // A lock and a cancel would both show a notice with the panel present, so the empty list proves
  // that the missing panel stops results and events alike.
  Deliver(&On_DLMSG_RSP_DEAL_ACTION_RESULT, DealAction(6));
  On_DLMSG_RSP_DEAL_EVENT(DealEvent(10).get(), int(sizeof(RSP_DEAL_EVENT)));
  EXPECT_TRUE(f.ui.notices.empty());
}

TEST(TradeHandlers, BubblesAndRejectionTexts) {
  ChatFixture f;
  auto invite = DealEvent(0);
  invite->event.invite.src_rid = kMate;
  // The bubble is removed before it is added, so a repeated invitation replaces the old bubble and
  // does not stack a second one.
  EXPECT_EQ(f.Run([&] { Deliver(&On_DLMSG_RSP_DEAL_EVENT, *invite); }),
            (std::vector<std::string>{"AxDelBubble(Deal,1,1)", "AxAddBubble(Deal,1,1,交易,-1)"}));
  auto reject = DealEvent(1);
  // The name comes from the message itself, so no base record is needed. It replaces [var1] in the
  // row with the key DEAL_REJECT_INVITE_RSP.
  Put(reject->event.reject_invite.rejector_name, "友");
  EXPECT_EQ(f.Run([&] { Deliver(&On_DLMSG_RSP_DEAL_EVENT, *reject); }),
            (std::vector<std::string>{"AxUIShowGameInfo(友拒绝交易,3)"}));
}

TEST(ChatHelpers, UnionRecordsCopyBelowTheirSizeAndTheTotemEffectIsMadeOnce) {
  auto info = std::make_unique<UNION_INFO_MSG>();
  const std::vector<uint8_t> bytes(300, 7);
  info->SetData(bytes.data(), 300);
  EXPECT_EQ(info->Length(), 300u);
  // The last of the 300 bytes is checked, so a copy that stops too early would be noticed.
  EXPECT_EQ(info->Data()[299], 7);
  const std::vector<uint8_t> whole(UNION_INFO_MSG::kDataSize, 1);
  // Data must be smaller than the area; an equal size is already refused. The length falls from
  // 300 to 0, so a refused copy does not leave the earlier record looking valid.
  info->SetData(whole.data(), UNION_INFO_MSG::kDataSize);  // not fewer than the area
  EXPECT_EQ(info->Length(), 0u);
  // A null pointer with a length that is not zero must be caught before anything is copied from
  // it.
  info->SetData(nullptr, 4);
  EXPECT_EQ(info->Length(), 0u);
  AxFamilyTotemEffect* effect = GetFamilyTotemEffect();
  EXPECT_NE(effect, nullptr);
  // The second request must return the same object, so callers share one effect and none of them
  // may delete it; DestroyFamilyTotemEffect() ends it for all.
  EXPECT_EQ(GetFamilyTotemEffect(), effect);
  DestroyFamilyTotemEffect();
}

}  // namespace chat_trade_tests
