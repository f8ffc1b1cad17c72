// Family invitations become "Family" bubbles once each (refused at once under the player's
// option), the current one is answered byte for byte and the next one opened; the founding list
// pages, the respondent and join rows copy within their arrays, gather notices open, close and
// delete; the family's voice room follows the shell's answers, one check at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace familyinvitationtest {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t kSelf = 0x7101, kAnn = 0x7201, kBob = 0x7202;
constexpr uint64_t kInk = 0x5C01, kPine = 0x5C02;

struct Wire {
  Bytes b;
  Wire& U8(uint8_t v) { return b.push_back(v), *this; }
  Wire& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Wire& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Wire& Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Wire& Zero(size_t n) { return b.insert(b.end(), n, 0), *this; }
};

NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// 9567 {invitor_rid, invitor_name[32], family_rid, family_name[32]}.
Bytes JoinNotice(uint64_t invitor, const std::string& name, uint64_t family, const std::string& familyName) {
  return Wire().U64(invitor).Text(name, 32).U64(family).Text(familyName, 32).b;
}
// 9514 {family_rid, family_name[16], invitor_rid, invitor_name[32]}.
Bytes CreateNotice(uint64_t family, const std::string& familyName, uint64_t invitor, const std::string& name) {
  return Wire().U64(family).Text(familyName, 16).U64(invitor).Text(name, 32).b;
}
// A family in creation (916 bytes): id, name, leader, notice, member_count, members named "m<i>".
Bytes Respondent(uint64_t family, const std::string& name, int32_t members) {
  Wire w;
  w.U64(family).Text(name, 16).U64(kAnn).Text("Ann", 32).Text("come", 68).I32(members);
  for (int i = 0; i < 15; ++i) w.U64(0x8000 + uint64_t(i)).Text("m" + std::to_string(i), 32).I32(5).I32(10 + i).I32(99);
  return w.b;
}
// 57-byte join row.
Bytes JoinRow(uint64_t rid, const std::string& name, int32_t level) {
  return Wire().I32(1).U64(rid).Text(name, 32).U8(1).I32(level).I32(2).I32(1).b;
}

class Interface : public handlertest::RecordedInterface {
public:
  ZQUIPanelFamily familyPanel;
  FamilyPanelView* GetFamilyPanelView() override { return &familyPanel; }
};

struct FamilyInvitations : ::testing::Test {
  std::unique_ptr<GeDataStorage> store;
  RecordingScriptModule scripts{{"FireEvent", "AxAddBubble", "AxDelBubble", "ShowInviteFamilyPanel", "ShowFamilyGatherPanel",
                                 "ShowFamilyRespondForm", "AxSocialitySwitchPanel", "SwitchScriptPanel", "CreateFamilyOK",
                                 "CreateFamilyFail"}};
  RecordingNetSystem net;
  Interface ui;
  FamilySystem& family = *GetFamilySystem();
  static inline std::vector<std::string> texts;
  static inline std::vector<std::string> shell;

  FamilyInvitations() {
    StartEngineMemory();
    if (!GetDataStorage()) store = std::make_unique<GeDataStorage>(), SetDataStorage(store.get());
    SetTestMainPlayerId(kSelf);
    SocialWorldHooks hooks;
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
      std::string t = std::to_string(category) + ":" + key;
      for (int32_t i = 0; i < count; ++i) t += std::string("[") + args[i] + "]";
      texts.push_back(t);
    };
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const* args, int32_t count) {
      std::string t = std::to_string(category) + ":#" + std::to_string(code);
      for (int32_t i = 0; i < count; ++i) t += std::string("[") + args[i] + "]";
      texts.push_back(t);
    };
    SetSocialWorldHooks(hooks);
    FamilySystem::VoiceShell voice;
    voice.enterRoom = [](const char* room) { shell.push_back(std::string("enter ") + room); };
    voice.createRoom = [](const char* name) { shell.push_back(std::string("create ") + name); };
    voice.checkRoom = [](const char* room) { shell.push_back(std::string("check ") + room); };
    voice.getSelfRoom = [] { shell.push_back("own rooms"); };
    FamilySystem::SetVoiceShell(voice);
    family.OnLeave(), family.ClearSession();
    GeOptionSet::Instance()->GetOption(9)->SetInt(0);
    texts.clear(), shell.clear();
  }
  ~FamilyInvitations() override {
    family.OnLeave(), family.ClearSession();
    family.GetCreateRespondents().clear();
    GeOptionSet::Release();
    FamilySystem::SetVoiceShell(FamilySystem::VoiceShell());
    HWChatSystem::SetFamilyRoomSink(HWChatSystem::FamilyRoomSink());
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
    if (store) SetDataStorage(nullptr);
    texts.clear(), shell.clear();
  }
  // The script calls named, one line each.
  std::vector<std::string> Calls(std::initializer_list<std::string> names) {
    std::vector<std::string> out;
    for (const std::string& line : handlertest::RecordedLines(scripts))
      for (const std::string& n : names)
        if (line.rfind(n + "(", 0) == 0) out.push_back(line);
    return out;
  }
  // The messages sent: "id:hex of the record's first n bytes".
  std::vector<std::string> Sent(size_t n) {
    std::vector<std::string> out;
    for (const auto& m : net.Sent()) {
      std::string line = std::to_string(m.id) + ":";
      char pair[3];
      for (size_t i = 0; i < n && i < m.body.size(); ++i) std::snprintf(pair, sizeof pair, "%02x", m.body[i]), line += pair;
      out.push_back(line);
    }
    return out;
  }
  void Forget() { scripts.Recorder().Clear(), net.Clear(), texts.clear(), shell.clear(); }
  void OwnFamily() {
    const Bytes block = familytest::FamilyBlock(kPine, {{kSelf, "me"}}, kSelf, -1, "Pine");
    GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  }
  std::string Hex(const Bytes& b) {
    std::string out;
    char pair[3];
    for (uint8_t v : b) std::snprintf(pair, sizeof pair, "%02x", v), out += pair;
    return out;
  }
};

// ---- invitations

TEST_F(FamilyInvitations, NoticesBecomeOneBubbleEachOrAreRefusedUnderTheOption) {
  struct Step {
    bool create;
    uint64_t family, invitor;
  };
  struct Case {
    const char* name;
    bool deny;
    std::vector<Step> steps;
    std::vector<std::string> bubbles;
    std::vector<std::string> sent;  // id and the first 17 bytes
  };
  const std::string refuseJoin = "9631:00" + Hex(Wire().U64(kAnn).U64(kInk).b);
  const std::string refuseCreate = "9613:" + Hex(Wire().I32(0).U64(kInk).Zero(5).b);
  const Case cases[] = {
      {"the same join invitation twice", false, {{false, kInk, kAnn}, {false, kInk, kAnn}}, {"AxAddBubble(Family,0,0,血盟,-1)"}, {}},
      {"join and founding from one player", false, {{false, kInk, kAnn}, {true, kInk, kAnn}},
       {"AxAddBubble(Family,0,0,血盟,-1)", "AxAddBubble(Family,1,0,血盟,-1)"}, {}},
      {"the same founding invitation twice", false, {{true, kInk, kAnn}, {true, kInk, kAnn}}, {"AxAddBubble(Family,0,0,血盟,-1)"}, {}},
      {"another invitor to the same family", false, {{false, kInk, kAnn}, {false, kInk, kBob}},
       {"AxAddBubble(Family,0,0,血盟,-1)", "AxAddBubble(Family,1,0,血盟,-1)"}, {}},
      {"refused at once under the option", true, {{false, kInk, kAnn}, {true, kInk, kAnn}}, {}, {refuseJoin, refuseCreate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    family.OnLeave();
    Forget();
    GeOptionSet::Instance()->GetOption(9)->SetInt(c.deny ? 1 : 0);
    for (const Step& s : c.steps) {
      if (s.create) family.OnCreateInviteNotify(Body(CreateNotice(s.family, "Ink", s.invitor, "Ann")));
      else family.OnInviteNotify("join?", Body(JoinNotice(s.invitor, "Ann", s.family, "Ink")));
    }
    EXPECT_EQ(Calls({"AxAddBubble"}), c.bubbles);
    EXPECT_EQ(Sent(17), c.sent);
    EXPECT_EQ(family.GetInvites().size(), c.bubbles.size());
  }
  // The founding question: the built-in text with both names when the table has none.
  family.OnLeave();
  GeOptionSet::Instance()->GetOption(9)->SetInt(0);
  family.OnCreateInviteNotify(Body(CreateNotice(kInk, "Ink", kAnn, "Ann")));
  ASSERT_EQ(family.GetInvites().size(), 1u);
  EXPECT_EQ(family.GetInvites()[0].strQuestion, "Ann邀请你响应他的血盟【Ink】, 是否同意？");
  EXPECT_EQ(family.GetInvites()[0].iType, 1);
}

TEST_F(FamilyInvitations, TheCurrentInvitationIsAnsweredAndTheNextOneOpened) {
  family.OnInviteNotify("join Ink?", Body(JoinNotice(kAnn, "Ann", kInk, "Ink")));
  family.OnCreateInviteNotify(Body(CreateNotice(kPine, "Pine", kBob, "Bob")));
  Forget();
  // Nothing current: nothing is sent, and the first invitation opens.
  EXPECT_TRUE(family.SendInviteRsp(true));
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(Calls({"ShowInviteFamilyPanel", "AxDelBubble", "FireEvent"}),
            (std::vector<std::string>{"ShowInviteFamilyPanel(join Ink?)", "AxDelBubble(Family,0,0)",
                                      "FireEvent(OpenFamilyBtnFlash,true)"}));
  // The same invitation again while it is open: no bubble.
  family.OnInviteNotify("join Ink?", Body(JoinNotice(kAnn, "Ann", kInk, "Ink")));
  EXPECT_TRUE(Calls({"AxAddBubble"}).empty());
  Forget();
  EXPECT_TRUE(family.SendInviteRsp(true));
  EXPECT_EQ(Sent(17), std::vector<std::string>{"9631:01" + Hex(Wire().U64(kAnn).U64(kInk).b)});
  EXPECT_EQ(Calls({"FireEvent"}), std::vector<std::string>{"FireEvent(OpenFamilyBtnFlash,false)"}) << "the last one opened";
  Forget();
  EXPECT_FALSE(family.SendInviteRsp(false)) << "none waits";
  EXPECT_EQ(Sent(12), std::vector<std::string>{"9613:" + Hex(Wire().I32(0).U64(kPine).b)});
  Forget();
  EXPECT_FALSE(family.SendInviteRsp(true));
  EXPECT_TRUE(net.Sent().empty()) << "answered already";
  // An unknown key opens nothing and keeps the bubble.
  family.OnInviteNotify("again?", Body(JoinNotice(kBob, "Bob", kInk, "Ink")));
  EXPECT_FALSE(family.UseBubbleByFamily(77, 0));
  EXPECT_EQ(family.GetInvites().size(), 1u);
}

TEST_F(FamilyInvitations, TheSocialityPanelOpensAnInvitationTheFamilyOrTheIntroduction) {
  family.ShowSocialityPanel();
  OwnFamily();
  family.ShowSocialityPanel();
  family.OnInviteNotify("join Ink?", Body(JoinNotice(kAnn, "Ann", kInk, "Ink")));
  family.ShowSocialityPanel();
  EXPECT_EQ(Calls({"SwitchScriptPanel", "AxSocialitySwitchPanel", "ShowInviteFamilyPanel"}),
            (std::vector<std::string>{"SwitchScriptPanel(FamilyIntroPanel,0)", "AxSocialitySwitchPanel()",
                                      "ShowInviteFamilyPanel(join Ink?)"}));
}

// ---- founding answers and lists

TEST_F(FamilyInvitations, TheFoundingListPagesAndItsRowsFollowTheInformationAnswers) {
  const auto list = [&](int32_t page, int32_t total, int32_t count, int32_t rows) {
    Wire w;
    w.I32(0).I32(page).I32(total).I32(count);
    for (int32_t i = 0; i < rows; ++i) {
      const Bytes row = Respondent(0x6000 + uint64_t(i), "F" + std::to_string(i), 1);
      w.b.insert(w.b.end(), row.begin(), row.end());
    }
    return w.b;
  };
  struct Case {
    const char* name;
    Bytes body;
    std::string form;
    int32_t rows;
  };
  const Case cases[] = {
      {"25 families: 3 pages", list(0, 25, 10, 10), "ShowFamilyRespondForm(true,1,3)", 10},
      {"10 families: 1 page", list(1, 10, 2, 2), "ShowFamilyRespondForm(true,2,1)", 2},
      {"none: 1 page", list(0, 0, 0, 0), "ShowFamilyRespondForm(true,1,1)", 0},
      {"a count past the page keeps the list", list(0, 30, 11, 10), "ShowFamilyRespondForm(true,1,3)", 0},
      {"a count past the body takes the rows it holds", list(0, 30, 5, 3), "ShowFamilyRespondForm(true,1,3)", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    family.GetCreateRespondents().clear();
    Forget();
    family.OnCreateListRsp(Body(c.body));
    EXPECT_EQ(Calls({"ShowFamilyRespondForm"}), std::vector<std::string>{c.form});
    EXPECT_EQ(family.GetRespondListNum(), c.rows);
  }
  Forget();
  family.OnCreateListRsp(Body(Wire().I32(7).Zero(12).b));
  EXPECT_TRUE(Calls({"ShowFamilyRespondForm"}).empty());
  EXPECT_EQ(texts, std::vector<std::string>{"13:#7"});
  // An unknown family is added without the form; a known one is replaced, a failure removes it.
  family.GetCreateRespondents().clear();
  Forget();
  const auto info = [&](int32_t ret, uint64_t id, const std::string& name) {
    Wire w;
    w.I32(ret);
    const Bytes row = Respondent(id, name, 3);
    w.b.insert(w.b.end(), row.begin(), row.end());
    return w.b;
  };
  family.OnCreateInfoRsp(Body(info(0, kInk, "Ink")));
  EXPECT_TRUE(Calls({"ShowFamilyRespondForm"}).empty());
  ASSERT_EQ(family.GetRespondListNum(), 1);
  family.OnCreateInfoRsp(Body(info(0, kInk, "Ink2")));
  EXPECT_EQ(family.GetRespondMember(0).szFamily_name, "Ink2");
  family.OnCreateInfoRsp(Body(info(5, kInk, "Ink")));
  EXPECT_EQ(family.GetRespondListNum(), 0);
  EXPECT_EQ(Calls({"ShowFamilyRespondForm"}), (std::vector<std::string>{"ShowFamilyRespondForm(false)", "ShowFamilyRespondForm(false)"}));
}

TEST_F(FamilyInvitations, RespondentAndJoinRowsCopyWithinTheirArrays) {
  struct Case {
    int32_t memberCount, expected;
    size_t filled;
  };
  for (const Case& c : {Case{120, 100, 15}, Case{-3, 0, 0}, Case{4, 4, 4}}) {
    SCOPED_TRACE(c.memberCount);
    family.GetCreateRespondents().clear();
    CREATE_FAMILY_INFO row;
    const Bytes bytes = Respondent(kInk, "Ink", c.memberCount);
    std::memcpy(row.bytes, bytes.data(), bytes.size());
    family.GetCreateRespondents().assign(1, row);
    const FAMILY_CREATE_RESPONSE_INFO info = family.GetRespondMember(0);
    EXPECT_EQ(info.iMember_count, c.expected);
    EXPECT_EQ(info.szShaikh_name, "Ann");
    EXPECT_EQ(info.szNotic, "come");
    size_t filled = 0;
    for (int32_t i = 0; i < FAMILY_CREATE_RESPONSE_INFO::RESPONSE_MEMBER_NUM; ++i) filled += info.GetMemberInfo(i).ullActor_rid != 0;
    EXPECT_EQ(filled, c.filled);
    if (c.filled) { EXPECT_EQ(info.GetMemberInfo(int32_t(c.filled) - 1).iLevel, 10 + int32_t(c.filled) - 1); }
  }
  EXPECT_EQ(family.GetRespondMember(1).ullFamily_rid, 0u);
  EXPECT_EQ(family.GetRespondMember(-1).iMember_count, 0);

  struct Names {
    const char *a, *b;
    bool greater;
  };
  for (const Names& n : {Names{"abc", "ABD", false}, Names{"abcd", "ABC", true}, Names{"ABD", "abc", true},
                         Names{"Abc", "aBC", false}, Names{"\xC7\xE0", "a", true}})
    EXPECT_EQ(FamilyJoinSort::NameGreater(n.a, n.b), n.greater) << n.a << " " << n.b;

  GetOrCreateBaseInfoData(kSelf);
  Wire list;
  list.I32(0).I32(3);
  for (const auto& [rid, name, level] : {std::tuple{0x8001ull, "bo", 30}, std::tuple{0x8002ull, "al", 10}, std::tuple{0x8003ull, "cy", 20}}) {
    const Bytes row = JoinRow(rid, name, level);
    list.b.insert(list.b.end(), row.begin(), row.end());
  }
  family.OnJoinListRsp(Body(list.b));
  EXPECT_EQ(family.GetJoinMember(0, 0, false).szActor_name, "al") << "the last of the name order";
  EXPECT_EQ(family.GetJoinMember(0, 0, true).szActor_name, "cy");
  EXPECT_EQ(family.GetJoinMember(0, 1, true).iLevel, 30);
  EXPECT_EQ(family.GetJoinMember(3, 0, true).ullActor_rid, 0u);
  EXPECT_EQ(family.GetJoinMember(0, 3, true).ullActor_rid, 0u);
  FamilyJoinSort& sort = family.GetJoinSort();
  EXPECT_TRUE(sort.Remove(sort.Find(0x8001)));
  EXPECT_EQ(sort.Find(0x8001), nullptr);
  EXPECT_EQ(sort.all.size(), 2u);
  for (const auto& view : sort.views) EXPECT_EQ(view.size(), 2u);
  EXPECT_EQ(family.GetApplicationListMember(0).ullActor_rid, 0u);
}

TEST_F(FamilyInvitations, GatherNoticesOpenCloseAndDelete) {
  family.AddFamilyBubble(nullptr, "x");
  family.AddFamilyBubble("first", "血盟集结令");
  family.OnBcGatherMonster("second", Body(Bytes(80, 0)));
  EXPECT_EQ(Calls({"AxAddBubble"}), (std::vector<std::string>{"AxAddBubble(Family_Gather,0,1,血盟集结令,-1)",
                                                               "AxAddBubble(Family_Gather,1,1,血盟集结令,-1)"}));
  Forget();
  EXPECT_TRUE(family.UseBubbleByFamily(-1, 1));
  family.CloseGatherMsg();
  family.DelGatherMsg();
  EXPECT_EQ(family.GetGatherBubbles().size(), 2u) << "closed: nothing current";
  EXPECT_FALSE(family.UseBubbleByFamily(9, 1));
  EXPECT_TRUE(family.UseBubbleByFamily(1, 2));
  family.DelGatherMsg();
  EXPECT_EQ(Calls({"ShowFamilyGatherPanel", "AxDelBubble"}),
            (std::vector<std::string>{"ShowFamilyGatherPanel(first)", "ShowFamilyGatherPanel(second)",
                                      "AxDelBubble(Family_Gather,1,1)"}));
  ASSERT_EQ(family.GetGatherBubbles().size(), 1u);
  EXPECT_STREQ(family.GetGatherBubbles()[0].szText, "first");
  EXPECT_EQ(family.GetCurGather(), nullptr);
  // A long text is cut to 511 bytes on a character.
  std::string longText = "a";
  while (longText.size() < 700) longText += "\xC7\xE0";
  family.AddFamilyBubble(longText.c_str(), "t");
  EXPECT_EQ(std::string(family.GetGatherBubbles().back().szText), longText.substr(0, 511));
}

TEST_F(FamilyInvitations, FoundingAnswersShowTheirTextsAndAskForTheLists) {
  family.OnPrecreateRsp(Body(Wire().I32(0).U64(kInk).Text("Ink", 16).b));
  EXPECT_EQ(texts, std::vector<std::string>{"13:FAMILY_PRECREATE_SUCCESS[Ink]"});
  EXPECT_EQ(Sent(4), (std::vector<std::string>{"9608:00000000", "9604:00000000"}));
  EXPECT_EQ(Calls({"CreateFamilyOK", "CreateFamilyFail"}), std::vector<std::string>{"CreateFamilyOK()"});
  Forget();
  family.OnPrecreateRsp(Body(Wire().I32(12).b));
  EXPECT_EQ(texts, std::vector<std::string>{"13:#12"});
  EXPECT_EQ(Calls({"CreateFamilyOK", "CreateFamilyFail"}), std::vector<std::string>{"CreateFamilyFail()"});
  Forget();
  family.OnCreateRsp(Body(Wire().I32(0).U64(kInk).Text("Ink", 16).b));
  EXPECT_EQ(texts, std::vector<std::string>{"13:FAMILY_CREATE_SUCCESS[Ink]"});
  EXPECT_EQ(Calls({"AxAddBubble"}), std::vector<std::string>{"AxAddBubble(Family_Gather,0,1,血盟创建成功,-1)"});
  EXPECT_STREQ(family.GetGatherBubbles().back().szText, "【Ink】血盟创建成功！");
  Forget();
  family.OnInviteRsp(Body(Wire().I32(3).Text("Bob", 32).b));
  family.OnInviteRsp(Body(Wire().I32(0).Text("Bob", 32).b));
  family.OnInviteResult(Body(Wire().I32(0).Text("Bob", 32).b));
  family.OnDealInviteRsp(Body(Wire().I32(0).U8(1).U64(kInk).Text("Ink", 16).b));
  family.OnCreateInviteRsp(Body(Wire().I32(0).Text("Bob", 32).b));
  family.OnCreateInviteRsp(Body(Wire().I32(4).Text("Bob", 32).b));
  family.OnCreateInviteResultRsp(Body(Wire().I32(1).Text("Bob", 32).b));
  EXPECT_EQ(texts, (std::vector<std::string>{"13:#3[Bob]", "13:FAMILY_INVITE_SEND_OK[Bob]", "13:FAMILY_INVITE_FAIL[Bob]",
                                             "13:FAMILY_ENTER_OK[Ink]", "13:#4[Bob]", "13:FAMILY_INVITE_RESPONSE_ACCEPT[Bob]"}));
}

// ---- the voice room

TEST_F(FamilyInvitations, TheVoiceRoomIsCheckedOneAtATimeAndSetOnlyByASetCheck) {
  EXPECT_EQ(family.GetFamilyHWRoom(), "无") << "no family record";
  OwnFamily();
  family.OnRoomCreated("7");
  EXPECT_EQ(family.GetFamilyHWRoom(), "无") << "a one-byte room";
  family.EnterRoom();
  EXPECT_TRUE(shell.empty());
  EXPECT_EQ(Sent(12), std::vector<std::string>{"9621:" + Hex(Wire().Text("7", 12).b)});
  Forget();
  family.CheckRoom("123", "OTHER");
  family.JoinRoom("456");
  EXPECT_EQ(texts, std::vector<std::string>{"-1:FAMILY_PZTALK_IS_CHECKING"});
  EXPECT_EQ(family.GetCheckingRoomId(), "123");
  EXPECT_EQ(family.GetCheckPurpose(), "OTHER");
  family.OnRoomChecked(true);
  EXPECT_EQ(family.GetFamilyHWRoom(), "无") << "another purpose sets nothing";
  family.JoinRoom("456789");
  family.OnRoomChecked(true);
  EXPECT_EQ(family.GetFamilyHWRoom(), "456789");
  family.EnterRoom();
  family.JoinRoom("999");
  family.OnRoomChecked(false);
  EXPECT_EQ(family.GetFamilyHWRoom(), "无");
  EXPECT_EQ(shell, (std::vector<std::string>{"check 123", "check 456789", "enter 456789", "check 999"}));
  EXPECT_EQ(Calls({"FireEvent"}), (std::vector<std::string>{"FireEvent(CheckHWRoomValid,true,OTHER,123)",
                                                             "FireEvent(CheckHWRoomValid,true,CHECK_WHEN_SET,456789)",
                                                             "FireEvent(CheckHWRoomValid,false,CHECK_WHEN_SET,999)"}));
  EXPECT_EQ(Sent(12), std::vector<std::string>{"9621:" + Hex(Wire().Text("456789", 12).b)}) << "the failed set tells no server";
  EXPECT_EQ(texts.back(), "-1:FAMILY_PZTALK_CHECK_FAIL");
  // An unanswered check ends after its time and on leaving the world; a late answer is dropped.
  Forget();
  family.CheckRoom("1", "CHECK_WHEN_SET");
  family.Update(FamilySystem::kRoomCheckSeconds / 2);
  family.CheckRoom("2", "CHECK_WHEN_SET");
  family.Update(FamilySystem::kRoomCheckSeconds);
  family.OnRoomChecked(true);
  for (const std::string& line : Calls({"FireEvent"})) EXPECT_EQ(line.find("CheckHWRoomValid"), std::string::npos) << "the late answer";
  family.CheckRoom("3", "CHECK_WHEN_SET");
  family.OnLeave();
  family.CheckRoom("4", "CHECK_WHEN_SET");
  EXPECT_EQ(shell, (std::vector<std::string>{"check 1", "check 3", "check 4"}));
  // Creation by name, or the family's name and the default's end.
  OwnFamily();
  family.CreateRoom("");
  family.CreateRoom("ours");
  family.GetSelfRoom();
  EXPECT_EQ(std::vector<std::string>(shell.end() - 3, shell.end()),
            (std::vector<std::string>{"create Pine血盟de房间", "create ours", "own rooms"}));
}

TEST_F(FamilyInvitations, TheShellsAnswersReachTheFamilyAtAnyLength) {
  BindVoiceChatHandlers(net.Net());
  OwnFamily();
  HWChatSystem* chat = GetHWChatSystem();
  // Created: code 0 and a room text far past the request's 12 bytes.
  Bytes created(516 + 200, 0);
  std::memset(created.data() + 516, '8', 200);
  chat->OnFamilyRoomResult(12, created.data(), uint32_t(created.size()));
  EXPECT_EQ(family.GetFamilyHWRoom(), std::string(128, '8')) << "the shell's 128-byte field";
  EXPECT_EQ(Sent(12), std::vector<std::string>{"9621:" + Hex(Wire().Text(std::string(11, '8'), 12).b)});
  // Own rooms: three texts of the shell's list, only on success.
  Bytes own(520 + 3 * 152, 0);
  PutLeU32(own.data(), 516, 5);
  for (int i = 0; i < 3; ++i) std::memset(own.data() + 520 + size_t(i) * 152, 'a' + i, 3);
  chat->OnFamilyRoomResult(14, own.data(), uint32_t(own.size()));
  PutLeU32(own.data(), 0, 1);
  chat->OnFamilyRoomResult(14, own.data(), uint32_t(own.size()));
  Bytes checked(520, 0);
  PutLeU32(checked.data(), 516, 1);
  family.JoinRoom("55");
  chat->OnFamilyRoomResult(16, checked.data(), uint32_t(checked.size()));
  chat->OnFamilyRoomResult(16, checked.data(), 3);  // too short for a result: nothing
  EXPECT_EQ(Calls({"FireEvent"}), (std::vector<std::string>{"FireEvent(UpdateSelPZRoom,aaa,bbb,ccc)",
                                                             "FireEvent(CheckHWRoomValid,true,CHECK_WHEN_SET,55)"}));
  EXPECT_EQ(family.GetFamilyHWRoom(), "55");
  // A failed creation shows the family's failure text.
  texts.clear();
  Bytes failed(516, 0);
  PutLeU32(failed.data(), 0, 9);
  chat->OnFamilyRoomResult(12, failed.data(), uint32_t(failed.size()));
  EXPECT_EQ(texts, std::vector<std::string>{"-1:PZTALK_CREATE_FAMILY_ROOM_FAIL"});
}

TEST_F(FamilyInvitations, PZGroupsOutsideTheListAreTheZeroRow) {
  // 16801 {ret, count, groups}: two groups.
  Wire list;
  list.I32(0).I32(2);
  for (uint32_t uin : {4401u, 4402u}) list.I32(int32_t(uin)).I32(4).Text("G" + std::to_string(uin), 30);
  family.OnCsGetListRsp(Body(list.b));
  ASSERT_EQ(family.GetPZGroupListSize(), 2);
  EXPECT_EQ(family.GetPZGroup(1).pzgroup_uin, 4402u);
  EXPECT_STREQ(family.GetPZGroup(1).pzgroup_name, "G4402");
  for (int32_t index : {-1, 2}) {
    const PZGROUP_INFO none = family.GetPZGroup(index);
    EXPECT_EQ(none.pzgroup_uin, 0u);
    EXPECT_EQ(none.pzgroup_name_len, 0);
    EXPECT_EQ(none.pzgroup_name[0], 0);
  }
}

}  // namespace familyinvitationtest
