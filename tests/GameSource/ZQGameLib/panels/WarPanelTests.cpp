// The capitol and fort panels over their sample layouts with the war manager's lists and war
// instances: the invite request (14002) and its name checks, the invitation box's answers, the
// capitol frame's times, the income box and post list refreshed by their dirty flags, and the fort
// frame that opens on a fort map at war and closes off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFort.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "ui/widgets/GeListview.h"
#include "net/NetMsgBody.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WarPanelsLayout.h"

namespace {

using panelharness::PanelHarness;
namespace wl = warpanelslayout;

// Plays war answers and button clicks against the panels and reads back window texts, visibility,
// message boxes and sent requests. WarFixture sets up the main player, a war manager and a
// recording game interface, then opens panels through the harness. The manager's answer handlers
// and the fort instance's setters change shared data, which the panels take up on a direct call
// such as FillInstrumentList or on a later Tick. The game interface, the main player id and the
// role's record are global, so the fixture's destructor puts them back for the next test.
constexpr uint64_t kRole = 0x10000000777ull;
constexpr uint64_t kFamily = 0x4401;
// The fixture starts the player on kElsewhere, so the fort frame has no reason to open until a
// test moves the role to kFortMap.
constexpr int32_t kFortId = 8, kFortMap = 2001, kElsewhere = 2003;

// Keeps the box texts and the trace switches in call order. The returned number is the count so
// far, 1 for the first box, so zero is not returned.
class WarGame : public GameInterface {
public:
  uint32_t ShowMessageBox(const char* text, int32_t, uint32_t) override {
    boxes.push_back(text);
    return uint32_t(boxes.size());
  }
  void SwitchQuestTracePanel(bool big) override { traces.push_back(big); }
  std::vector<std::string> boxes;
  std::vector<bool> traces;
};

// Members are destroyed in reverse order, so game, declared first, outlives the harness and the
// panels opened in it.
struct WarFixture {
  WarGame game;
  PanelHarness h;
  NiPointer<WarManager> war = new WarManager();
  WarFixture() {
    SetGameInterface(&game);
    SetTestMainPlayerId(kRole);
    GetOrCreateBaseInfoData(kRole)->SetMapInfo(kElsewhere, 0, 0);
    h.Net();
  }
  // This body runs before the members go, so the global interface pointer is cleared while game
  // still exists. Removing the role's record keeps its map and family from carrying over into the
  // next test.
  ~WarFixture() {
    war = nullptr;
    RemoveEntityData(kRole);
    SetTestMainPlayerId(0);
    SetGameInterface(nullptr);
  }
  // Gives null when the harness could not open the panel, so one assert on the pointer covers it
  // in the test.
  template <class Panel>
  Panel* Open(const char* file, const layoutmanifest::Manifest& manifest) {
    auto* panel = new Panel();
    return h.Open(panel, LayoutFixture::WithPlainButtons(file, manifest)) ? panel : nullptr;
  }
  int32_t Click(const char* name, uint32_t msg = 401) {
    GeWindow* w = h.Find(name);
    // The climb stops one level below the root. For a chain of root, form, content and button it
    // goes from the button to content, then to the form, and stops there because the root has no
    // parent. A missing control sends zero handles instead of crashing.
    GeWindow* form = w;
    while (form && form->GetParent() && form->GetParent()->GetParent()) form = form->GetParent();  // the layout form
    return h.Send(msg, w ? w->GetHandle() : 0, 0, 0, 0, form ? form->GetHandle() : 0);
  }
  std::string TextOf(const char* name) {
    GeWindow* w = h.Find(name);
    return w ? w->GetText() : "<none>";
  }
  bool Shown(const char* name) {
    GeWindow* w = h.Find(name);
    return w && w->IsVisible(false);
  }
};

TEST(WarPanelTest, TheInviteFormSendsTheFamilysNameCutOnACharacterBoundary) {
  // The golden record: operation 1, the NPC, the capitol, 10037, the name and its zero.
  const std::string name = "\xCF\xC0\xBF\xCD";  // 侠客
  // The record is built by a static call, so its bytes and the cutting of names are checked before
  // a panel is opened.
  const auto record = AxUIPanelCapitol::InviteRecord(0x1122334455667788ull, 3, name);
  // The numbers are little-endian: 10037 is 0x2735 and reads 35 27 0 0 from byte 16. The name
  // field takes the last 16 of the 36 bytes, from 20 to 35.
  const std::vector<uint8_t> golden = {1, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 3, 0, 0, 0,
                                       0x35, 0x27, 0, 0, 0xCF, 0xC0, 0xBF, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), golden);
  // The name may take 15 bytes at most, as the last of its 16 stays zero. Eight double-byte
  // characters are 16 bytes; cutting at 15 would leave half a character, so 14 are kept. With one
  // single-byte letter in front, seven pairs fit exactly: 1 + 14 = 15.
  struct Cut {
    std::string name;
    size_t kept;
  } cuts[] = {
      {std::string(15, 'a'), 15},
      {std::string(20, 'a'), 15},
      {"a" + std::string(8 * 2, '\xC0'), 15},  // "a" and seven double-byte characters
      {std::string(8 * 2, '\xC0'), 14},         // seven of eight: the eighth would split
      {std::string(14, 'a') + "\xC0\xC0", 14},
  };
  for (const Cut& c : cuts) {
    const auto r = AxUIPanelCapitol::InviteRecord(0, 0, c.name);
    // Counts the bytes from 20 up to the first zero, which works because none of the names above
    // contains one.
    const size_t kept = size_t(std::find(r.begin() + 20, r.end(), uint8_t(0)) - (r.begin() + 20));
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(r[35], 0u);
  }

  WarFixture f;
  auto* capitol = f.Open<AxUIPanelCapitol>(wl::kInstruments.file, wl::CapitolManifest());
  ASSERT_NE(capitol, nullptr);
  EXPECT_TRUE(PanelHarness::Boxes().empty()) << ::testing::PrintToString(PanelHarness::Boxes());
  // The capitol id, the NPC and later the name must be those of the golden record, because the
  // sent body is compared with the same bytes.
  capitol->SetCapitolId(3);
  capitol->SetTalkNpc(0x1122334455667788ull);
  capitol->ShowInviteForm(true);
  EXPECT_TRUE(f.Shown("InviteJoinCapitolForm"));
  GeWindow* input = f.h.Find("InviteJoinCapitolFamilyNameInput");
  ASSERT_NE(input, nullptr);
  // Empty, then invalid: a box each, nothing sent, the form stays.
  EXPECT_EQ(f.Click("InviteJoinCapitolQueding"), 1);
  input->SetText("a b!");
  f.Click("InviteJoinCapitolQueding");
  EXPECT_EQ(f.game.boxes, (std::vector<std::string>{"请输入血盟名称！", "请输入合法的血盟名称！"}));
  EXPECT_TRUE(f.h.Net().Sent().empty());
  EXPECT_TRUE(f.Shown("InviteJoinCapitolForm"));
  input->SetText(name.c_str());
  f.Click("InviteJoinCapitolQueding");
  const std::vector<RecordingNetSystem::Message> sent = f.h.Net().Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 14002);
  // The body may be longer than the record; the first 36 bytes are compared, and this check keeps
  // that range inside it.
  ASSERT_GE(sent[0].body.size(), golden.size());
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 36), golden);
  EXPECT_FALSE(f.Shown("InviteJoinCapitolForm"));
  EXPECT_EQ(input->GetText(), "") << "hiding empties the box";
  // Cancel and close hide it without a request.
  for (const char* button : {"InviteJoinCapitolQuxiao", "InviteJoinCapitolClose"}) {
    capitol->ShowInviteForm(true);
    // Cleared after the form is shown, so whatever is recorded afterwards comes from the click.
    f.h.Net().Clear();
    f.Click(button);
    EXPECT_FALSE(f.Shown("InviteJoinCapitolForm")) << button;
    EXPECT_TRUE(f.h.Net().Sent().empty()) << button;
  }
}

TEST(WarPanelTest, TheInvitationBoxAnswersOnlyByItsTwoButtons) {
  WarFixture f;
  auto* capitol = f.Open<AxUIPanelCapitol>(wl::kInstruments.file, wl::CapitolManifest());
  ASSERT_NE(capitol, nullptr);
  // Closing the box sends no answer at all, while Cancel does send one: refusing and ignoring an
  // invitation are different outcomes.
  struct Case {
    const char* button;
    bool answered;
    uint8_t agree;
  } cases[] = {{"CheckInviteJoinCapitolFormClose", false, 0},
               {"CheckInviteJoinCapitolFormOK", true, 1},
               {"CheckInviteJoinCapitolFormCancel", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    f.h.Net().Clear();
    capitol->ShowInvitation("邀请你参加城战");
    EXPECT_EQ(f.TextOf("CheckInviteJoinCapitolFormCaption"), "邀请你参加城战");
    EXPECT_EQ(f.Click(c.button), 1);
    EXPECT_FALSE(f.Shown("CheckInviteJoinCapitolForm"));
    const std::vector<RecordingNetSystem::Message> sent = f.h.Net().Sent();
    ASSERT_EQ(sent.size(), c.answered ? 1u : 0u);
    if (c.answered) {
      EXPECT_EQ(sent[0].id, 14002);
      // The answer shares message id 14002 with the invite request. The first 32-bit value tells
      // them apart: 1 in the invite record, 3 here.
      EXPECT_EQ(NetMsgBody(sent[0].body.data(), int(sent[0].body.size())).U32(0), 3u) << "the answer's operation";
    } else {
      EXPECT_EQ(f.TextOf("CheckInviteJoinCapitolFormCaption"), "") << "closed: the caption emptied";
    }
  }
}

TEST(WarPanelTest, TheCapitolListsFillFromTheWarManagerAndTheCaptionFollowsTheWarState) {
  WarFixture f;
  auto* capitol = f.Open<AxUIPanelCapitol>(wl::kInstruments.file, wl::CapitolManifest());
  ASSERT_NE(capitol, nullptr);
  // Two instruments; a count beyond the records is clamped to them.
  std::vector<uint8_t> body(12 + 2 * 13, 0);
  // The body has a 12-byte head and two records of 13 bytes, but the count byte claims 200.
  // Trusting it would read far past the end, so two rows are expected below.
  body[8] = 200;
  // The second record starts at 25, which is not a multiple of four, so values are copied in as
  // bytes rather than written through an integer pointer.
  const auto put = [&](size_t at, uint32_t v) { std::memcpy(body.data() + at, &v, 4); };
  // Positions are shown divided by 104 with the remainder dropped: 312 and 520 give 3 and 5, while
  // 10 and 2000 give 0 and 19. The byte at 24 marks the first instrument as placed; the second
  // record's byte, at 37, stays zero.
  put(12, 7), put(16, 104 * 3), put(20, 104 * 5), body[24] = 1;
  put(25, 8), put(29, 10), put(33, 2000);
  ASSERT_TRUE(f.war->OnInstListRsp(NetMsgBody(body.data(), int(body.size()))));
  capitol->FillInstrumentList();
  auto* view = dynamic_cast<GeListview*>(f.h.Find("CapitolBuyToolView"));
  // The cast gives null both for a missing window and for one of another type, so this check
  // covers the two.
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetRowCount(), 2);
  EXPECT_EQ(view->GetRow(0).size(), 6u);
  EXPECT_EQ(view->GetRow(0)[2].text, "<3,5>");
  EXPECT_EQ(view->GetRow(0)[5].text, "已布置");
  EXPECT_EQ(view->GetRow(1)[2].text, "<0,19>");
  EXPECT_EQ(view->GetRow(1)[5].text, "未布置");
  // The participants under the caption of the list's type: "Text2" for 4 only.
  for (const auto& [type, caption] : std::vector<std::pair<int32_t, std::string>>{{4, "攻城血盟"}, {1, "参战血盟"}}) {
    // A 20-byte head and one 24-byte record: the type is at 12, the count at 16, and the name 8
    // bytes into the record, at 28.
    std::vector<uint8_t> list(20 + 24, 0);
    std::memcpy(list.data() + 12, &type, 4);
    list[16] = 1;
    std::memcpy(list.data() + 28, "\xC7\xE0\xC9\xBD", 4);
    f.war->OnPartiListRsp(NetMsgBody(list.data(), int(list.size())));
    capitol->ShowFamilyList();
    EXPECT_EQ(f.TextOf("CapitolListCaption"), caption) << type;
    EXPECT_TRUE(f.Shown("CapitolListForm"));
    auto* families = dynamic_cast<GeListview*>(f.h.Find("CapitolListView"));
    ASSERT_NE(families, nullptr);
    ASSERT_EQ(families->GetRowCount(), 1);
    // The row holds the same bytes as the answer, so the name reaches the list without a change of
    // encoding.
    EXPECT_EQ(families->GetRow(0)[1].text, "\xC7\xE0\xC9\xBD");
  }
}

TEST(WarPanelTest, CapitolDurationsShowSecondsBelowAMinuteElseHoursAndMinutes) {
  // Leftover seconds are dropped from a minute up: 3725 is 3600 + 120 + 5 and shows one hour and
  // two minutes. Zero minutes are still written after an hour, and a negative time shows as zero
  // seconds.
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {{59, "59秒"}, {61, "1分"}, {60, "1分"}, {3600, "1小时0分"}, {3725, "1小时2分"}, {0, "0秒"}, {-5, "0秒"}};
  for (const Case& c : cases) EXPECT_EQ(AxUIPanelCapitolInfo::DurationText(c.seconds), c.text) << c.seconds;
}

TEST(WarPanelTest, TheIncomeBoxAndThePostListRefreshOnceAfterEachAnswer) {
  WarFixture f;
  auto* income = f.Open<AxUIPanelFortIncome>(wl::kFortIncome.file, wl::FortIncomeManifest());
  auto* list = f.Open<AxUIPanelFortNpcList>(wl::kFortList.file, wl::FortListManifest());
  ASSERT_TRUE(income && list);
  f.war->OnIncomeRsp(1200, 2, kFortId);
  f.h.Tick(0.2f);
  // The update that fills in the texts also clears the flag, so later ticks have nothing to redo.
  EXPECT_FALSE(income->IsDirty());
  EXPECT_EQ(f.TextOf("FortIncomeTotalIncomeValue"), "1200");
  // A second answer while the box is open: its texts on the next update.
  f.war->OnIncomeRsp(1500, 2, kFortId);
  // The answer does not write to the open window itself: the old total stays until an update runs
  // with the flag set.
  EXPECT_EQ(f.TextOf("FortIncomeTotalIncomeValue"), "1200");
  income->SetDirty();
  f.h.Tick(0.2f);
  EXPECT_EQ(f.TextOf("FortIncomeTotalIncomeValue"), "1500");
  // Close hides the box.
  f.h.OpenForm("FortIncomeForm");
  EXPECT_EQ(f.Click("FortIncomeClose"), 1);
  EXPECT_FALSE(f.Shown("FortIncomeForm"));
  // The list's OK without a selected row closes it and sends nothing.
  f.h.OpenForm("HireFortNpcListForm");
  // Emptied so that the check below sees what the OK click sent and nothing earlier.
  f.h.Net().Clear();
  EXPECT_EQ(f.Click("HireFortNpcListOk"), 1);
  EXPECT_FALSE(f.Shown("HireFortNpcListForm"));
  EXPECT_TRUE(f.h.Net().Sent().empty());
  // Without the war manager the income box keeps its flag, the list clears its own.
  f.war = nullptr;
  income->SetDirty();
  list->SetDirty();
  f.h.Tick(0.2f);
  // With its flag kept, the income box still has a refresh due on a later update. The list has
  // given its flag up and would need SetDirty again.
  EXPECT_TRUE(income->IsDirty());
  EXPECT_FALSE(list->IsDirty());
}

TEST(WarPanelTest, TheFortFrameOpensOnAFortMapAtWarAndClosesOffIt) {
  WarFixture f;
  auto* info = f.Open<AxUIPanelFortInfo>(wl::kFortInfo.file, wl::FortInfoManifest());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(PanelHarness::Boxes().empty()) << ::testing::PrintToString(PanelHarness::Boxes());
  // The player's family is set before the fort has an owner. Giving the fort this same family
  // later is what turns the attack image into the defend one.
  GetOrCreateBaseInfoData(kRole)->SetFamily(kFamily, "青山");
  AxFortInstance* fort = f.war->GetOrCreateFortInstance(kFortId, kFortMap);
  ASSERT_NE(fort, nullptr);
  fort->SetState(FW_STATE_NORMAL, 600);
  f.h.Tick(0.2f);
  // A fort in a war state is not enough to open the frame; the player's map has to be the fort's
  // map as well.
  EXPECT_FALSE(f.Shown("FortInfoForm")) << "not on the fort's map";
  GetOrCreateBaseInfoData(kRole)->SetMapInfo(kFortMap, 0, 0);
  f.h.Tick(0.2f);
  EXPECT_TRUE(f.Shown("FortInfoForm"));
  // The exact list shows one switch to the small quest trace on opening, with no repeat.
  EXPECT_EQ(f.game.traces, (std::vector<bool>{false}));
  // No owner: the attack image; the totem hidden outside state 2.
  EXPECT_FALSE(f.Shown("FortInfoDefImgDefend"));
  EXPECT_TRUE(f.Shown("FortInfoDefImgAttack"));
  EXPECT_FALSE(f.Shown("FortInfoTotemHp"));
  // Owner and state change together before a single tick, so one update must bring both the defend
  // image and the totem's bar.
  fort->SetOwner(kFamily);
  fort->SetState(FW_STATE_TOTEM_WEAK, 300);
  f.h.Tick(0.2f);
  EXPECT_TRUE(f.Shown("FortInfoDefImgDefend"));
  EXPECT_FALSE(f.Shown("FortInfoDefImgAttack"));
  EXPECT_TRUE(f.Shown("FortInfoTotemHp"));
  EXPECT_EQ(f.TextOf("FortInfoAttkResurrectionTime"), "00秒");
  // Folding the content.
  f.Click("FortInfoHideButton");
  EXPECT_FALSE(f.Shown("FortInfoContent"));
  EXPECT_TRUE(f.Shown("FortInfoShowButton"));
  f.Click("FortInfoShowButton");
  EXPECT_TRUE(f.Shown("FortInfoContent"));
  // Leaving the fort map: closed on the next update, the big trace back.
  GetOrCreateBaseInfoData(kRole)->SetMapInfo(kElsewhere, 0, 0);
  // The fort's state is left as it was, so the change of map alone closes the frame. The
  // comparison below then finds one small and one big switch, in that order.
  f.h.Tick(0.2f);
  EXPECT_FALSE(f.Shown("FortInfoForm"));
  EXPECT_EQ(f.game.traces, (std::vector<bool>{false, true}));
}

}  // namespace
