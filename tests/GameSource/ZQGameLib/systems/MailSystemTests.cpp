// The mailbox with the server: list answers merged into the kept mails, reads that turn
// attachments into items, the answers that remove mails or ask again, the list's pacing on a
// stepping clock, and the written mail's record, refusals, cooldown and time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace {

std::vector<std::string> g_mailTexts;

class MailInterface : public GameInterface {
public:
  MailInterface() { SetGameInterface(this); }
  ~MailInterface() override { SetGameInterface(nullptr); }
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(std::string(text) + "/" + std::to_string(kind)); }
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(text);
    return uint32_t(boxes.size());
  }
  void AnswerMessageBox(uint32_t handle, bool) override { answered.push_back(handle); }
  std::vector<std::string> notices, boxes;
  std::vector<uint32_t> answered;
};

template <size_t N>
void PutText(uint8_t (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

MAIL_SUM Summary(uint64_t id, const std::string& title, int32_t source = 1, const std::string& sender = "ann") {
  MAIL_SUM s{};
  s.mail_id = id;
  s.mail_type = 2;
  s.mail_source = source;
  s.status = 1;
  s.sender_id = 0x500 + id;
  PutText(s.sender_name, sender);
  PutText(s.title, title);
  return s;
}

std::vector<uint8_t> ListBody(const std::vector<MAIL_SUM>& mails, int32_t result = 0) {
  MAIL_GETLIST_RES r{};
  r.mail_num = int32_t(mails.size());
  for (size_t i = 0; i < mails.size(); ++i) r.mail[i] = mails[i];
  r.result = result;
  std::vector<uint8_t> out(sizeof r);
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

ITEM_PRO Goods(uint64_t guid) {
  ItemProWriter w;
  w.Type(2).TypeId(9001).Guid(guid);
  return w.Record();
}

std::vector<uint8_t> ReadBody(uint64_t id, const std::string& content, std::vector<uint64_t> goods, int8_t acceNum = -1) {
  MAIL_READ_RES r{};
  r.mail_info.mail_id = id;
  r.mail_info.mail_type = 2;
  PutText(r.mail_info.content, content);
  r.mail_info.acce_num = acceNum >= 0 ? acceNum : int8_t(goods.size());
  for (size_t i = 0; i < goods.size(); ++i) r.mail_info.acce[i] = Goods(goods[i]);
  std::vector<uint8_t> out(sizeof r);
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

std::vector<uint8_t> IdResult(uint64_t id, int32_t result) {
  MAIL_DELETE_RES r{};
  r.mail_id = id;
  r.result = result;
  std::vector<uint8_t> out(sizeof r);
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

NetMsgBody Body(const std::vector<uint8_t>& bytes) { return NetMsgBody(bytes.data(), int(bytes.size())); }

class MailSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    g_mailTexts.clear();
    SocialWorldHooks hooks;
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const*, int32_t) {
      g_mailTexts.push_back(std::to_string(category) + ":" + key);
    };
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const*, int32_t) {
      g_mailTexts.push_back(std::to_string(category) + ":" + std::to_string(code));
    };
    hooks.formatTextByKey = [](int32_t, const char* key, const char* const*, int32_t) { return std::string("text ") + key; };
    hooks.talkNpcId = [] { return uint64_t(0x77); };
    SetSocialWorldHooks(hooks);
    items.MainPlayer(1, 10).SetName("Mary");
    SetItemManager(&manager);
  }
  void TearDown() override {
    mail.OnLeaveWorld();
    SetItemManager(nullptr);
    SetSocialWorldHooks({});
  }
  // Lets the first list go out (10 s after the system came) and forgets what was sent.
  void PastFirstList() {
    mail.Update(MailSystem::kFirstListSeconds);
    mail.Update(MailSystem::kListSeconds);
    net.Clear();
    g_mailTexts.clear();
  }
  std::vector<RecordingNetSystem::Message> SentOf(int id) {
    std::vector<RecordingNetSystem::Message> out;
    for (const auto& m : net.Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }
  template <class Record>
  static Record As(const RecordingNetSystem::Message& m) {
    Record r{};
    std::memcpy(&r, m.body.data(), std::min(sizeof r, m.body.size()));
    return r;
  }
  // A bag of the player's holding goods in places 20 on.
  GeOtherBagInfoData& Bag(int count) {
    auto* bag = new GeOtherBagInfoData();
    bag->SetSlotCount(200);
    items.tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
    for (int i = 0; i < count; ++i) {
      ZQItem* item = manager.AddItem(Goods(0x9000 + uint64_t(i)), 1);
      item->SetSlot(20 + i);
      bag->SetItem(item);
    }
    bag->Rebuild();
    return *bag;
  }

  RecordingNetSystem net;
  itemtest::ItemTables items;
  ZQItemManager manager;
  MailInterface ui;
  RecordingScriptModule scripts{{"AxUpdateMailList", "AxInBoxSwitchPanel", "AxSetNearNpc", "AxMailInfoAddDestName",
                                 "AxMailInfoDelDestName", "AxHideWritePanel", "AxMailInfoWriteTo", "FireEvent"}};
  MailSystem mail;
};

TEST_F(MailSystemTest, ListAnswersMergeIntoTheKeptMailsAndMarkRefusedOnes) {
  PastFirstList();
  mail.OnGetlistRes(Body(ListBody({Summary(1, "one"), Summary(2, "two")})));
  mail.OnReadRes(Body(ReadBody(1, "hello", {0x7001})));
  const int32_t handle = int32_t(mail.GetMail(1).GetAcce(0));
  ASSERT_NE(handle, 0);
  mail.OnReadRes(Body(ReadBody(2, "bye", {0x7002})));
  const uint32_t dropped = mail.GetMail(2).GetAcce(0);
  ASSERT_NE(manager.Find(dropped), nullptr);

  // 63 bytes of two-byte characters and one letter: after the 6-byte prefix the cut must fall
  // between characters.
  std::string refusedTitle;
  for (int i = 0; i < 31; ++i) refusedTitle += "\xD6\xD0";
  refusedTitle += "a";
  g_mailTexts.clear();
  mail.OnGetlistRes(Body(ListBody({Summary(3, refusedTitle, 3), Summary(1, "one again")})));
  EXPECT_EQ(g_mailTexts, std::vector<std::string>{"10:GET_MAIL_OK"});
  ASSERT_EQ(mail.GetMailCount(), 2);
  EXPECT_EQ(mail.GetMailAt(0).ullMail_id.ToValue(), 3u);
  const MailInfoStruct kept = mail.GetMailAt(1);
  EXPECT_TRUE(kept.bReadyed);
  EXPECT_EQ(kept.szContent, "hello");
  EXPECT_EQ(kept.szTitle, "one again");
  EXPECT_EQ(int32_t(kept.GetAcce(0)), handle);
  EXPECT_NE(manager.Find(uint32_t(handle)), nullptr);
  EXPECT_EQ(manager.Find(dropped), nullptr) << "the mail no longer listed took its item with it";

  const std::string refused = mail.GetMailAt(0).szTitle;
  const std::string prefix = "\xCD\xCB\xD0\xC5\xA3\xBA";  // 退信： in GBK
  EXPECT_EQ(refused.substr(0, prefix.size()), prefix);
  EXPECT_LE(refused.size(), 63u);
  EXPECT_EQ(GbkCut(refused, refused.size()).size(), refused.size()) << "cut inside a character";
  EXPECT_EQ(refused.size(), 62u);
  EXPECT_FALSE(mail.GetMailAt(0).bReadyed);
  EXPECT_FALSE(mail.GetMail(99).bValid);
  EXPECT_TRUE(mail.GetMail(3).bValid);

  // A mail listed twice stays where it first came, whether the list meets the kept mails in
  // their places or not.
  for (const std::vector<uint64_t>& ids : {std::vector<uint64_t>{3, 1, 1}, std::vector<uint64_t>{1, 3, 3, 1}}) {
    std::vector<MAIL_SUM> repeated;
    for (uint64_t id : ids) repeated.push_back(Summary(id, "again"));
    mail.OnGetlistRes(Body(ListBody(repeated)));
    ASSERT_EQ(mail.GetMailCount(), 2);
    EXPECT_EQ(mail.GetMailAt(0).ullMail_id.ToValue(), ids[0]);
    EXPECT_EQ(mail.GetMailAt(1).ullMail_id.ToValue(), ids[1]);
    EXPECT_EQ(mail.GetMail(1).szContent, "hello");
  }

  // A failed list changes nothing but its text.
  g_mailTexts.clear();
  mail.OnGetlistRes(Body(ListBody({}, -12)));
  EXPECT_EQ(g_mailTexts, std::vector<std::string>{"10:-12"});
  EXPECT_EQ(mail.GetMailCount(), 2);
}

TEST_F(MailSystemTest, ServerRecordsAreReadWithinTheirFields) {
  PastFirstList();
  MAIL_SUM full = Summary(5, "");
  std::memset(full.title, 'T', sizeof full.title);  // no terminator
  std::memset(full.sender_name, 'S', sizeof full.sender_name);
  mail.OnGetlistRes(Body(ListBody({full})));
  EXPECT_EQ(mail.GetMail(5).szTitle, std::string(63, 'T'));
  EXPECT_EQ(mail.GetMail(5).szSender_name, std::string(31, 'S'));

  // Nine attachments claimed: five kept; a read whose content fills its field stays in it.
  std::vector<uint8_t> body = ReadBody(5, "", {1, 2, 3, 4, 5}, 9);
  std::memset(body.data() + 4 + offsetof(MAIL_INFO, content), 'C', 1024);
  mail.OnReadRes(Body(body));
  const MailInfoStruct m = mail.GetMail(5);
  EXPECT_EQ(m.chAcce_num, 5);
  EXPECT_EQ(m.szContent, std::string(1024, 'C'));
  // A list claiming more than 200 mails or a body shorter than its count reads what is there.
  std::vector<uint8_t> shortList = ListBody({Summary(6, "six")});
  PutLeU32(shortList.data(), 16, 5000);
  shortList.resize(offsetof(MAIL_GETLIST_RES, mail) + sizeof(MAIL_SUM));
  mail.OnGetlistRes(Body(shortList));  // result 0 past the end
  EXPECT_EQ(mail.GetMailCount(), 1);
  EXPECT_EQ(mail.GetMailAt(0).ullMail_id.ToValue(), 6u);
}

// Attachments of every read take the container's slots 0..4, whatever was read before.
TEST_F(MailSystemTest, ReadsNumberTheirAttachmentsFromZeroInTheMailContainer) {
  PastFirstList();
  mail.SetMailAffixMaxNum(3);
  GeOtherBagInfoData* container = mail.GetMailContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetSlotCountSetting(), 5);
  mail.OnGetlistRes(Body(ListBody({Summary(1, "a"), Summary(2, "b")})));
  for (uint64_t id : {1, 2, 1}) {
    SCOPED_TRACE(id);
    mail.OnReadRes(Body(ReadBody(id, "", {0x100 * id + 1, 0x100 * id + 2})));
    const MailInfoStruct m = mail.GetMail(id);
    for (int32_t i = 0; i < 2; ++i) {
      const ZQItem* item = manager.Find(m.GetAcce(i));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->GetSlot(), i);
      EXPECT_EQ(container->GetItemAt(i), item);
    }
  }
  // Leaving the world frees the container once, into the living item manager.
  const uint32_t handle = mail.GetMail(1).GetAcce(0);
  mail.OnLeaveWorld();
  EXPECT_EQ(manager.Find(handle), nullptr);
  EXPECT_EQ(FindContainerData(kOtherBagInfoKey), nullptr);
}

TEST_F(MailSystemTest, AnswersRemoveTakeAndEmptyMails) {
  PastFirstList();
  std::vector<MAIL_SUM> list;
  for (uint64_t id = 1; id <= 200; ++id) list.push_back(Summary(id, "m"));
  mail.OnGetlistRes(Body(ListBody(list)));
  EXPECT_TRUE(mail.IsListFull());
  mail.Update(0.1f);
  EXPECT_EQ(g_mailTexts.back(), "10:MAIL_LIST_FULL");
  net.Clear();
  // A delete at 200 mails first asks for the list from the last one.
  mail.Update(MailSystem::kListSeconds);
  mail.OnDeleteRes(Body(IdResult(7, 0)));
  const auto lists = SentOf(MAIL_MSGID_GETLIST_REQ);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(As<MAIL_GETLIST_REQ>(lists[0]).start_mail_id, 200u);
  EXPECT_EQ(As<MAIL_GETLIST_REQ>(lists[0]).actor_id, itemtest::ItemTables::kPlayer);
  EXPECT_EQ(mail.GetMailCount(), 199);
  EXPECT_FALSE(mail.GetMail(7).bValid);
  EXPECT_TRUE(mail.IsListNearlyFull());
  g_mailTexts.clear();
  mail.Update(0.1f);
  mail.Update(599.0f);
  EXPECT_EQ(g_mailTexts, std::vector<std::string>({"10:MAIL_LIST_WILL_FULL"}));
  mail.Update(1.0f);
  EXPECT_EQ(g_mailTexts.size(), 2u) << "the warning again after 600 s";

  // Takes: the only attachment of a mail without content is not read again; one of two is.
  const struct {
    uint64_t id;
    const char* content;
    std::vector<uint64_t> goods;
    uint64_t money;
    bool readAgain;
  } takes[] = {{10, "", {0xA1}, 0, false}, {11, "", {0xB1, 0xB2}, 0, true}, {12, "", {0xC1}, 50, true},
               {13, "words", {0xD1}, 0, true}, {14, "", {}, 0, false}};
  for (const auto& t : takes) {
    SCOPED_TRACE(t.id);
    std::vector<uint8_t> read = ReadBody(t.id, t.content, t.goods);
    PutLeU64(read.data(), 4 + offsetof(MAIL_INFO, money_num), t.money);
    mail.OnReadRes(Body(read));
    net.Clear();
    mail.OnUpdateRes(Body(IdResult(t.id, 0)));
    EXPECT_EQ(SentOf(MAIL_MSGID_READ_REQ).size(), t.readAgain ? 1u : 0u);
  }
  g_mailTexts.clear();
  mail.OnUpdateRes(Body(IdResult(10, -3)));
  EXPECT_EQ(g_mailTexts, std::vector<std::string>{"10:-3"});
  ASSERT_EQ(scripts.Recorder().Calls("FireEvent").size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls("FireEvent")[0].args.at(0).text, "MailUpdateResFailed");

  mail.OnRefuseRes(Body(IdResult(8, 0)));
  EXPECT_FALSE(mail.GetMail(8).bValid);
  EXPECT_EQ(g_mailTexts.back(), "10:REFUSE_MAIL_OK");
  // Emptying names at most 50 from the start; its answer frees every mail.
  net.Clear();
  EXPECT_EQ(mail.EmptyMails(190, -1), 1);
  EXPECT_EQ(As<MAIL_EMPTY_REQ>(SentOf(MAIL_MSGID_EMPTY_REQ).at(0)).mail_count, 8);
  EXPECT_EQ(mail.ClearMail(), 1);
  const MAIL_EMPTY_REQ all = As<MAIL_EMPTY_REQ>(SentOf(MAIL_MSGID_EMPTY_REQ).at(1));
  EXPECT_EQ(all.mail_count, 50);
  EXPECT_EQ(all.mail_id[0], 1u);
  EXPECT_EQ(all.mail_id[49], 52u);  // 7 and 8 are gone
  EXPECT_EQ(mail.EmptyMails(198, 1), 0);
  mail.OnEmptyRes(Body(std::vector<uint8_t>(12, 0)));
  EXPECT_EQ(mail.GetMailCount(), 0);
  EXPECT_EQ(mail.ClearMail(), 0);
}

// The list request's pacing on a stepping clock: (time, asked?) → requests sent so far.
TEST_F(MailSystemTest, ListRequestsGoOutAtMostEveryFiveSeconds) {
  const struct {
    float step;
    bool ask;
    size_t sent;
  } steps[] = {
      {0.0f, true, 0},  {9.5f, false, 0}, {0.5f, false, 1},  // the first 10 s after the system came
      {5.0f, false, 1},                                       // nothing pending
      {0.0f, true, 2},  {0.5f, true, 2},  {0.25f, true, 2},   // three within a second: one now
      {4.0f, false, 2}, {0.25f, false, 3},                    // one more 5 s after the first
      {5.0f, false, 3},
  };
  size_t n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    mail.Update(s.step);
    if (s.ask) { EXPECT_TRUE(mail.GetListRes(0)); }
    EXPECT_EQ(SentOf(MAIL_MSGID_GETLIST_REQ).size(), s.sent);
  }
  // A new-mail notice raises the flag once and asks for the list.
  MAIL_NOTIFY notice{};
  notice.type = 1;
  mail.JustReceiveNewMail();
  mail.OnNotify(NetMsgBody(&notice, sizeof notice));
  EXPECT_TRUE(mail.JustReceiveNewMail());
  EXPECT_FALSE(mail.JustReceiveNewMail());
  mail.Update(5.0f);
  EXPECT_EQ(SentOf(MAIL_MSGID_GETLIST_REQ).size(), 4u);
}

TEST_F(MailSystemTest, RequestsCarryTheMailThePlayerAndTheMailbox) {
  PastFirstList();
  mail.OnGetlistRes(Body(ListBody({Summary(4, "x")})));
  net.Clear();
  EXPECT_TRUE(mail.ReadMail(4));
  EXPECT_TRUE(mail.SendBackMail(4));
  EXPECT_TRUE(mail.UpdateMail(4, 30, 2, 0));
  EXPECT_EQ(mail.DelMail(0), 1);
  EXPECT_EQ(mail.DelMail(1), 0);
  EXPECT_EQ(mail.DelMail(-1), 0);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{MAIL_MSGID_READ_REQ, MAIL_MSGID_REFUSE_REQ, MAIL_MSGID_UPDATE_REQ,
                                             MAIL_MSGID_DELETE_REQ}));
  const auto refuse = As<MAIL_REFUSE_REQ>(SentOf(MAIL_MSGID_REFUSE_REQ)[0]);
  EXPECT_EQ(refuse.mailbox_id, 0x77u);
  const auto update = As<MAIL_UPDATE_REQ>(SentOf(MAIL_MSGID_UPDATE_REQ)[0]);
  EXPECT_EQ(update.mail_id, 4u);
  EXPECT_EQ(update.actor_id, itemtest::ItemTables::kPlayer);
  EXPECT_EQ(update.money, 30u);
  EXPECT_EQ(update.acce_index, 3);
  EXPECT_EQ(update.bag_index, 0);
  EXPECT_EQ(update.mailbox_id, 0x77u);
  EXPECT_EQ(As<MAIL_DELETE_REQ>(SentOf(MAIL_MSGID_DELETE_REQ)[0]).mail_id, 4u);
}

TEST_F(MailSystemTest, AWrittenMailGoesOutOnceWithAtMostFiveItems) {
  PastFirstList();
  Bag(7);
  mail.OnGetlistRes(Body(ListBody({Summary(1, "from ann", 1, "ann")})));
  for (int i = 0; i < 7; ++i) mail.AddSendAffix(0x9000 + uint64_t(i));
  mail.AddSendAffix(0xDEAD);  // not in the bag
  ASSERT_EQ(mail.GetSendPositions().size(), 7u);
  net.Clear();
  g_mailTexts.clear();

  // Oneself in other letter case: refused, nothing sent.
  EXPECT_FALSE(mail.WriteMail(1, "mARY", "t", "c", 0, 0));
  EXPECT_EQ(g_mailTexts, std::vector<std::string>{"10:MAIL_TO_SELF"});
  EXPECT_TRUE(net.Sent().empty());

  // A reply to another sender than the typed one: receiver id 0.
  EXPECT_TRUE(mail.WriteMail(2, "bob", "title", "content", 1234, 1));
  auto sent = SentOf(MAIL_MSGID_WRITE_REQ);
  ASSERT_EQ(sent.size(), 1u);
  const MAIL_WRITE_REQ w = As<MAIL_WRITE_REQ>(sent[0]);
  EXPECT_EQ(w.mail_info.mail_type, 2);
  EXPECT_EQ(w.mail_info.receiver_id, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(w.mail_info.receiver_name), "bob");
  EXPECT_STREQ(reinterpret_cast<const char*>(w.mail_info.sender_name), "Mary");
  EXPECT_EQ(w.mail_info.sender_id, itemtest::ItemTables::kPlayer);
  EXPECT_EQ(w.mail_info.money_num, 1234u);
  EXPECT_EQ(w.mail_info.acce_num, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.mail_info.acce_pos[i], 20 + i);
    EXPECT_EQ(w.mail_info.acce_guid[i], 0x9000u + uint64_t(i));
  }
  EXPECT_EQ(w.mailbox_id, 0x77u);
  EXPECT_EQ(ui.boxes, std::vector<std::string>{"text MAIL_SENDING"});
  EXPECT_EQ(mail.GetLastReceiver(), "bob");

  // Answered at 1 s; a second write 2 s after the answer is refused by the cooldown.
  mail.Update(1.0f);
  MAIL_WRITE_RES ok{};
  mail.OnWriteRes(NetMsgBody(&ok, sizeof ok));
  EXPECT_EQ(ui.answered, std::vector<uint32_t>{1});
  EXPECT_EQ(g_mailTexts.back(), "10:WRITE_MAIL_OK");
  EXPECT_EQ(scripts.Recorder().Count("AxHideWritePanel"), 1u);
  mail.Update(2.0f);
  EXPECT_FALSE(mail.WriteMail(1, "bob", "again", "", 0, 0));
  EXPECT_EQ(ui.notices, std::vector<std::string>{"您发送邮件过快!/3"});
  mail.Update(2.0f);

  // A reply to its sender carries his id; without an answer in 5 s the busy box comes and a
  // write is possible again.
  net.Clear();
  EXPECT_TRUE(mail.WriteMail(1, "ann", "re", "", 0, 1));
  EXPECT_EQ(As<MAIL_WRITE_REQ>(SentOf(MAIL_MSGID_WRITE_REQ).at(0)).mail_info.receiver_id, 0x501u);
  mail.Update(4.5f);
  EXPECT_TRUE(mail.IsSending());
  mail.Update(0.5f);
  EXPECT_FALSE(mail.IsSending());
  EXPECT_EQ(ui.boxes.back(), "邮件服务器忙，请稍后再发!");
  // A typed receiver longer than the field, cut between characters.
  std::string longName;
  for (int i = 0; i < 20; ++i) longName += "\xC0\xEE";
  EXPECT_TRUE(mail.WriteMail(1, longName.c_str(), "", "", 0, 0));
  EXPECT_EQ(mail.GetLastReceiver(), longName.substr(0, 30));

  // A failure of the kind -49011 takes the receiver out of the recent names.
  MAIL_WRITE_RES gone{};
  gone.result = MailSystem::kResultDestGone;
  mail.OnWriteRes(NetMsgBody(&gone, sizeof gone));
  ASSERT_EQ(scripts.Recorder().Calls("AxMailInfoDelDestName").size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls("AxMailInfoDelDestName")[0].args.at(0).text, longName.substr(0, 30));
  EXPECT_EQ(g_mailTexts.back(), "10:-49011");
}

}  // namespace
