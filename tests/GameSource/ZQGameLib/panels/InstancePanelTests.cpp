// The instance panels over their sample layouts: the info and point panels' timer, fold-out and
// leave question, the QSZ panel's combo and progress texts, and the tower panel's five dialogs with
// their countdowns, the retry cost against the money and the choices sent back (14601).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

// The file name of the first dialog stands for all five: the whole tower manifest is laid out
// under it, so one Open of the tower panel has to find the controls of each dialog.
LayoutFixture TowerLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kTowerDialogs[0].file, worldlayouts::TowerManifest());
}
LayoutFixture QszLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kQszInfo.file, worldlayouts::QszInfoManifest());
}
// The flag picks the file and the manifest together; the two must match, since the tests look the
// controls up by the names in the manifest.
LayoutFixture InfoLayout(bool point) {
  return LayoutFixture::WithPlainButtons(point ? worldlayouts::kInstancePoint.file : worldlayouts::kInstanceInfo.file,
                                         worldlayouts::InstanceInfoManifest(point));
}

std::string TextOf(PanelHarness& h, const char* name) {
  GeWindow* w = h.Find(name);
  return w ? w->GetText() : "<none>";
}

// The boxes the panels open and the ones the tower cancels.
class BoxGame : public GameInterface {
public:
  // The text and the kind are kept as one string, so "question/3" in an expectation means the
  // question asked with kind 3. The returned handle is what a test must send back for the panel to
  // take the answer as its own.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    boxes.push_back(std::string(text) + "/" + std::to_string(kind));
    requesters.push_back(requester);
    return ++lastBox;
  }
  // Only the handle is recorded and the answer value is dropped: the tests check which box was
  // closed from the code, not with what answer.
  void AnswerMessageBox(uint32_t handle, bool answer) override { cancelled.push_back(handle); }
  std::vector<std::string> boxes;
  std::vector<uint32_t> requesters, cancelled;
  // Counted up before it is returned, so the first box is 101. No handle is ever 0, which the
  // panels report when they have no box open.
  uint32_t lastBox = 100;
};

// Holds the recording game and installs it for its own lifetime. The destructor body runs before
// the member is destroyed, so the global pointer is cleared while the game still exists.
struct GameScope {
  BoxGame game;
  GameScope() { SetGameInterface(&game); }
  ~GameScope() { SetGameInterface(nullptr); }
};

// The world's instance manager for the leave request.
NiPointer<AxInstanceManager>& HeldManager() {
  // Static, because the source installed by InstanceManagerScope is a lambda without captures and
  // can reach the manager only through this function.
  static NiPointer<AxInstanceManager> manager;
  return manager;
}
// Gives the panels an instance manager for the length of a scope. A test that needs the case
// without one runs that part before creating the scope.
struct InstanceManagerScope {
  InstanceManagerScope() {
    HeldManager() = new AxInstanceManager();
    SetInstanceManagerSource([]() -> AxInstanceManager* { return HeldManager().Get(); });
  }
  ~InstanceManagerScope() {
    // The source is removed before the reference is dropped, so nothing can ask for the manager
    // while it is being released.
    SetInstanceManagerSource(nullptr);
    HeldManager() = nullptr;
  }
};

// Runs the same checks over both panels. Only the control names differ, so each name is chosen by
// the flag at the top of the round.
TEST(InstancePanelTest, TheInfoAndPointPanelsShowTheirTimeHideAtInitAndFoldOut) {
  for (bool point : {false, true}) {
    SCOPED_TRACE(point ? "76" : "35");
    PanelHarness h;
    // The point panel is held as its base class: everything below goes through the info panel's
    // interface, SetPoint included.
    AxUIPanelInstanceInfo* panel = point ? new AxUIPanelInstancePoint() : new AxUIPanelInstanceInfo();
    const LayoutFixture layout = InfoLayout(point);
    ASSERT_TRUE(h.Open(panel, layout));
    EXPECT_TRUE(PanelHarness::Boxes().empty());
    const char* form = point ? "InstancePointForm" : "InstanceInfoForm";
    const char* timer = point ? "InstancePoint_Timer" : "InstanceInfo_Timer";
    // Opening the panel hides its form, as the last part of this test checks, so the form is shown
    // by hand before the tick.
    h.Find(form)->SetVisible(true);
    h.Tick(0.1f);
    EXPECT_EQ(TextOf(h, timer), "00:00:00");
    // 3725 is 1 h (3600) + 2 min (120) + 5 s. Hours are neither wrapped at 24 nor cut to two
    // digits: 360000 s is 100 h, and INT32_MAX is 596523 h with 847 s left, which is 14 min 7 s. A
    // negative rest reads as zero.
    for (const auto& [seconds, text] : std::vector<std::pair<int32_t, std::string>>{
             {3725, "01:02:05"}, {600, "00:10:00"}, {59, "00:00:59"}, {360000, "100:00:00"},
             {INT32_MAX, "596523:14:07"}, {-5, "00:00:00"}}) {
      panel->SetRemainingSeconds(seconds);
      // The text is refreshed by a direct call and not by a tick, so no time runs off the value
      // between setting and reading it.
      panel->UpdateTimerText();
      EXPECT_EQ(TextOf(h, timer), text) << seconds;
      EXPECT_EQ(std::string(panel->GetTimerText()), text);
    }
    // Called on both panels: the info layout has no point window, and there the call must simply
    // find nothing to write to.
    panel->SetPoint(42);
    EXPECT_EQ(TextOf(h, "InstancePoint_Point"), point ? "42" : "<none>");
    // Show, then hide the fold-out area; a click elsewhere is taken and changes nothing.
    const std::string p = point ? "InstancePoint" : "Instance";
    // The area's name does not follow the prefix the two buttons share, so it is chosen
    // separately.
    const char* area = point ? "InstancePointInterForm" : "InsInfoForm";
    const uint32_t formHandle = h.Handle(form);
    // Message 401 with the control's handle and the form's handle is a click; a result of 1 means
    // that the panel took it.
    EXPECT_EQ(h.Send(401, h.Handle((p + "ShowBtn").c_str()), 0, 0, 0, formHandle), 1);
    EXPECT_TRUE(h.Find(area)->IsVisible(false));
    EXPECT_TRUE(h.Find((p + "HideBtn").c_str())->IsVisible(false));
    // The two buttons swap with the area: while it is open just the hide button shows, and after
    // closing just the show button.
    EXPECT_FALSE(h.Find((p + "ShowBtn").c_str())->IsVisible(false));
    EXPECT_EQ(h.Send(401, h.Handle(timer), 0, 0, 0, formHandle), 1);
    EXPECT_TRUE(h.Find(area)->IsVisible(false));
    EXPECT_EQ(h.Send(401, h.Handle((p + "HideBtn").c_str()), 0, 0, 0, formHandle), 1);
    EXPECT_FALSE(h.Find(area)->IsVisible(false));
    EXPECT_TRUE(h.Find((p + "ShowBtn").c_str())->IsVisible(false));
    // Another message for the same control is not taken: the result is 0, where the click on it
    // gave 1.
    EXPECT_EQ(h.Send(102, h.Handle(timer), 0, 0, 0, formHandle), 0);
  }
  // A layout without a control: its box once, the panel hides its form all the same.
  PanelHarness h;
  auto* panel = new AxUIPanelInstanceInfo();
  ASSERT_TRUE(h.Open(panel, InfoLayout(false).Without("InstanceInfo_Timer")));
  // The missing control is reported by its name, and nothing else is reported with it.
  EXPECT_EQ(PanelHarness::Boxes(), (std::vector<std::string>{"InstanceInfo_Timer"}));
  EXPECT_FALSE(h.Find("InstanceInfoForm")->IsVisible(false));
  panel->SetRemainingSeconds(5);
  panel->UpdateTimerText();
  // The text is formed even with no window to hold it, so GetTimerText does not depend on the
  // layout.
  EXPECT_EQ(std::string(panel->GetTimerText()), "00:00:05");
}

TEST(InstancePanelTest, TheLeaveQuestionSendsTheLeaveRequestOnlyWhenConfirmed) {
  GameScope g;
  PanelHarness h;
  auto* panel = new AxUIPanelInstanceInfo();
  ASSERT_TRUE(h.Open(panel, InfoLayout(false)));
  RecordingNetSystem& net = h.Net();
  const uint32_t form = h.Handle("InstanceInfoForm");
  // Without the instance manager a confirmation sends nothing.
  panel->AskLeave();
  // The box is opened with kind 3, the part after the slash in the recorded string.
  EXPECT_EQ(g.game.boxes, (std::vector<std::string>{std::string(AxUIPanelInstanceInfo::kLeaveQuestion) + "/3"}));
  // The requester is the form's own handle, because the answer comes back as a message to that
  // form.
  EXPECT_EQ(g.game.requesters, (std::vector<uint32_t>{form}));
  // Message 10003 carries the answer (1 confirms, 2 refuses) and then the handle of the box it
  // belongs to.
  EXPECT_EQ(h.Send(10003, 0, 1, panel->GetLeaveBox(), 0, form), 1);
  // The box is forgotten once answered, even when there was no manager to give the request its
  // data.
  EXPECT_EQ(panel->GetLeaveBox(), 0u);
  EXPECT_TRUE(net.Sent().empty());

  InstanceManagerScope instances;
  // The id has eight different bytes, so a wrong byte order or a cut to 32 bits would show in the
  // record compared below.
  HeldManager()->SetNpcLeaveInfo(0x1122334455667788ull, 9);
  struct Case {
    const char* what;
    uint32_t answer;
    bool otherBox;
    bool sent;
  } cases[] = {
      {"cancelled", 2, false, false},
      {"another box's answer", 1, true, false},
      {"confirmed", 1, false, true},
  };
  // The box handle is read anew in each round, since every AskLeave may bring another one. The
  // confirmed case comes last and so also shows that a refusal or a stray answer does not block a
  // later question.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net.Clear();
    panel->AskLeave();
    const uint32_t box = panel->GetLeaveBox();
    // 50 above the current handle lies beyond any handle given out so far, so the answer can
    // belong to no box of this panel.
    EXPECT_EQ(h.Send(10003, 0, c.answer, c.otherBox ? box + 50 : box, 0, form), 1);
    // Stops the test on a wrong count, since the first message is read by index just below.
    ASSERT_EQ(net.Sent().size(), c.sent ? 1u : 0u);
    if (c.sent) {
      const RecordingNetSystem::Message m = net.Sent()[0];
      EXPECT_EQ(m.id, 2121);
      // NPC id and function; the record as the server reads it is zero beyond them.
      const std::vector<uint8_t> golden = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 9, 0, 0, 0};
      // The id is stored low byte first, 0x1122334455667788 as 88 77 up to 11, followed by the
      // function 9 in four bytes: 12 in all. A shorter body has to stop the test here, because the
      // next lines step 12 bytes into it.
      ASSERT_GE(m.body.size(), golden.size());
      EXPECT_EQ(std::vector<uint8_t>(m.body.begin(), m.body.begin() + 12), golden);
      // The number of zero bytes after the twelfth must equal the number of bytes there, so a
      // single stray value fails.
      EXPECT_EQ(std::count(m.body.begin() + 12, m.body.end(), 0), std::ptrdiff_t(m.body.size() - 12));
      EXPECT_EQ(panel->GetLeaveBox(), 0u);
      // Its box answered, a second answer sends nothing.
      net.Clear();
      h.Send(10003, 0, 1, box, 0, form);
      EXPECT_TRUE(net.Sent().empty());
    }
  }
}

TEST(InstancePanelTest, TheQszPanelShowsTimerComboAndProgress) {
  PanelHarness h;
  auto* qsz = new AxUIPanelInstanceQSZInfo();
  ASSERT_TRUE(h.Open(qsz, QszLayout()));
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  // The starting texts are there right after opening, with no tick or setter call before them.
  EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Timer"), "00:00:00");
  EXPECT_EQ(TextOf(h, "InstancePoint_Point"), "0 连击");
  EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Progress"), "0%");
  // The percentage is cut, not rounded: 2 of 3 is 200 / 3 = 66. A total of 0 gives 0% instead of a
  // division. With 2000000000 the product with 100 is far above the 32-bit range, so the 100%
  // holds only if it is computed wider.
  struct Progress {
    int32_t current, total;
    const char* text;
  } progress[] = {{3, 10, "30%"}, {5, 0, "0%"}, {10, 10, "100%"}, {2, 3, "66%"}, {2000000000, 2000000000, "100%"}};
  for (const Progress& p : progress) {
    qsz->SetProgress(p.current, p.total);
    EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Progress"), p.text) << p.current << "/" << p.total;
  }
  // The same setter as the point panel's, but here the number is written with the combo word after
  // it.
  qsz->SetPoint(12);
  EXPECT_EQ(TextOf(h, "InstancePoint_Point"), "12 连击");
  qsz->SetRemainingSeconds(3725);
  qsz->UpdateTimerText();
  EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Timer"), "01:02:05");
  // The fold-out area opens and closes with its two buttons.
  const uint32_t form = h.Handle(worldlayouts::kQszInfo.form);
  // The button names are spelled exactly as the panel and its layout have them; a lookup under any
  // other spelling finds nothing.
  EXPECT_EQ(h.Send(401, h.Handle("InsranceQSZInfoShowBtn"), 0, 0, 0, form), 1);
  EXPECT_TRUE(h.Find("Pad_QSZ")->IsVisible(false));
  EXPECT_FALSE(h.Find("InsranceQSZInfoShowBtn")->IsVisible(false));
  EXPECT_EQ(h.Send(401, h.Handle("InsranceQSZInfoHideBtn"), 0, 0, 0, form), 1);
  EXPECT_FALSE(h.Find("Pad_QSZ")->IsVisible(false));
  EXPECT_TRUE(h.Find("InsranceQSZInfoShowBtn")->IsVisible(false));
}

// The point panel (76) and the QSZ panel name their point text alike ("InstancePoint_Point"), as
// 35 and the QSZ panel do their effect: each panel writes into its own form's windows.
TEST(InstancePanelTest, ThePointAndQszPanelsEachKeepTheirOwnSharedNamedWindows) {
  // Both panels are open in one harness at the same time, which is what makes a lookup by name
  // alone ambiguous.
  PanelHarness h;
  auto* point = new AxUIPanelInstancePoint();
  ASSERT_TRUE(h.Open(point, InfoLayout(true)));
  auto* qsz = new AxUIPanelInstanceQSZInfo();
  ASSERT_TRUE(h.Open(qsz, QszLayout()));
  // Searches from the given form downwards. TextOf would look the name up in the whole interface
  // and could return either panel's window.
  const auto pointText = [&](const char* form) {
    GeWindow* f = h.Find(form);
    GeWindow* w = f ? f->FindChild("InstancePoint_Point") : nullptr;
    return w ? w->GetText() : std::string("<none>");
  };
  // The two forms start with different texts, so a mix-up already shows before anything is set.
  EXPECT_EQ(pointText(worldlayouts::kQszInfo.form), "0 连击");
  EXPECT_EQ(pointText(worldlayouts::kInstancePoint.form), "0");
  // Both values are set before either is read: if the panels shared one window, the 12 would have
  // overwritten the 7.
  point->SetPoint(7);
  qsz->SetPoint(12);
  EXPECT_EQ(pointText(worldlayouts::kInstancePoint.form), "7");
  EXPECT_EQ(pointText(worldlayouts::kQszInfo.form), "12 连击");
}

// ---- the tower

struct TowerFixture {
  // Needs more than 32 bits, so an id cut short anywhere on the way would miss the money record.
  static constexpr uint64_t kRole = 0x10000000123ull;
  // Declared before the harness, so the game interface is in place before the panel opens and
  // outlives the harness when the fixture is taken down.
  GameScope g;
  PanelHarness h;
  AxUIPanelInstanceTTT* tower = new AxUIPanelInstanceTTT();
  bool opened = false;
  TowerFixture() {
    SetTestMainPlayerId(kRole);
    // Kept as a flag and tested in each test, because a fatal gtest assertion cannot be used in a
    // constructor.
    opened = h.Open(tower, TowerLayout());
    h.Net();
  }
  ~TowerFixture() {
    // The same role id serves each tower test; without the removal the money of one would still be
    // there in the next.
    RemoveEntityData(kRole);
    SetTestMainPlayerId(0);
  }
  void Money(int64_t silver, int64_t notes) {
    // The listed amounts are kinds 0 and 1, the two the retry cost is weighed against; further
    // kinds, if there are any, are zero.
    const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {silver, notes};
    GetOrCreateMainPlayerData(kRole)->SetMoney(0, AxIdType{}, amounts);
  }
  uint32_t Form(int32_t dialog) { return tower->GetDialogForm(dialog)->GetHandle(); }
  // Returns what the panel answered, so 1 means that the click was taken, whether or not it led to
  // a request.
  int32_t Click(const char* button, int32_t dialog) { return h.Send(401, h.Handle(button), 0, 0, 0, Form(dialog)); }
  // The operations of the 14601 requests sent, each checked for its record.
  std::vector<int32_t> Requests() {
    std::vector<int32_t> ops;
    for (const RecordingNetSystem::Message& m : h.Net().Sent()) {
      EXPECT_EQ(m.id, 14601);
      // The record as the server reads it: kind and operation, zeros after them.
      EXPECT_GE(m.body.size(), AxUIPanelInstanceTTT::kRequestBytes);
      // The size expectation above does not end the test, so a body too short for the two numbers
      // is skipped before they are copied out.
      if (m.body.size() < 8) continue;
      int32_t kind = 0, op = 0;
      // Copied rather than read through a cast pointer, since the body is a plain byte buffer with
      // no promised alignment.
      std::memcpy(&kind, m.body.data(), 4);
      std::memcpy(&op, m.body.data() + 4, 4);
      EXPECT_EQ(kind, 2);
      for (size_t i = 8; i < m.body.size(); ++i)
        if (m.body[i] != 0) {
          // One report per request is enough, so the loop ends at the first byte that is not zero.
          ADD_FAILURE() << "byte " << i << " of the request";
          break;
        }
      ops.push_back(op);
    }
    // Clearing here makes each call return just the requests since the one before, so calls can
    // follow one another within a test.
    h.Net().Clear();
    return ops;
  }
};

TEST(InstancePanelTest, TheTowerDialogsShowTheirTextsAndCountDown) {
  TowerFixture f;
  ASSERT_TRUE(f.opened);
  PanelHarness& h = f.h;
  AxUIPanelInstanceTTT* tower = f.tower;
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  // -1 stands for no dialog, since 0 is a valid dialog number.
  EXPECT_EQ(tower->GetShownDialog(), -1);

  // A countdown of 5 (kept as 5.5) shows "5" at once and closes the dialog about 5.5 s later.
  tower->ShowChallengeSuccess(12, 240, 20, 5);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kSuccess);
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessCD"), "5");
  EXPECT_FLOAT_EQ(tower->GetCountdown(), 5.5f);
  // Ten steps of 0.5 take 5.0 off 5.5 and leave 0.5, which reads "0" with the dialog still up. The
  // 0.6 that follows passes the end. Steps of 0.5 are exact in floating point, so no rounding
  // builds up.
  for (int i = 0; i < 10; ++i) h.Tick(0.5f);
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessCD"), "0");
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kSuccess);
  h.Tick(0.6f);
  EXPECT_EQ(tower->GetShownDialog(), -1);
  EXPECT_TRUE(f.Requests().empty()) << "time up sends nothing";

  // Floors are shown one higher than passed where the next one is meant: 12 gives 13, 30 gives 31,
  // 19 gives 20, while 140 stays 140. The record dialog is given the HP lost and shows what is
  // left, 100 - 40 = 60% and 100 - 55 = 45%; the failure dialog shows the boss's values as passed.
  struct Case {
    const char* what;
    void (*show)(AxUIPanelInstanceTTT&);
    int32_t dialog;
    std::vector<std::pair<const char*, const char*>> texts;
  } cases[] = {
      {"success: the next floor, the powers and rewards (no tables: 0 and no box)",
       [](AxUIPanelInstanceTTT& t) { t.ShowChallengeSuccess(12, 240, 20, 9); }, AxUIPanelInstanceTTT::kSuccess,
       {{"TTTChallengeSuccessLevel", "第13层"}, {"TTTChallengeSuccessCD", "9"}, {"TTTChallengeSuccessSelfPower", "0"},
        {"TTTChallengeSuccessMonsterPower", "0"}, {"TTTChallengeSuccessExpReward", "0"},
        {"TTTChallengeSuccessItemReward", ""}}},
      {"record: times and HP left now and before",
       [](AxUIPanelInstanceTTT& t) { t.ShowHistorySuccess(30, 75, 90, 40, 55, 30); }, AxUIPanelInstanceTTT::kHistory,
       {{"TTTHistorySuccessLevel", "第31层"}, {"TTTHistorySuccessCD", "30"}, {"TTTHistorySuccessTime", "75秒"},
        {"TTTHistorySuccessOldTime", "90秒"}, {"TTTHistorySuccessActorHp", "60%"},
        {"TTTHistorySuccessOldActorHp", "45%"}}},
      {"finished: 140", [](AxUIPanelInstanceTTT& t) { t.ShowChallengeFinish(140, 10, 0, 8); },
       AxUIPanelInstanceTTT::kFinish,
       {{"TTTChallengeFinishLevelTitle", "140"}, {"TTTChallengeFinishLevelContent", "140"}, {"TTTChallengeFinishCD", "8"}}},
      {"the next floor closed", [](AxUIPanelInstanceTTT& t) { t.ShowCannotEnterNext(19, true, 0); },
       AxUIPanelInstanceTTT::kCannotEnter, {{"TTTCannotEnterNextLevel", "第20层"}, {"TTTCannotEnterNextCD", "0"}}},
      {"failure: the boss's HP now and before",
       [](AxUIPanelInstanceTTT& t) { t.ShowChallengeFail(35, 60, 12, true, 0); }, AxUIPanelInstanceTTT::kFail,
       {{"TTTChallengeFailBossHp", "35%"}, {"TTTChallengeFailOldBossHp", "60%"}, {"TTTChallengeFailCD", "12"}}},
      {"a negative countdown reads as 0", [](AxUIPanelInstanceTTT& t) { t.ShowChallengeFinish(140, 0, 0, -30); },
       AxUIPanelInstanceTTT::kFinish, {{"TTTChallengeFinishCD", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Floor 1 and a countdown of 100 leave texts that no case expects, so a success case passes
    // only if its texts are really written anew.
    tower->ShowChallengeSuccess(1, 0, 0, 100);  // each dialog replaces the one shown
    c.show(*tower);
    EXPECT_EQ(tower->GetShownDialog(), c.dialog);
    // Looks at all five forms, so a dialog left open beneath the new one fails as well as one that
    // did not appear.
    for (int32_t d = 0; d < AxUIPanelInstanceTTT::kDialogCount; ++d)
      EXPECT_EQ(tower->GetDialogForm(d)->IsVisible(false), d == c.dialog) << d;
    for (const auto& [name, text] : c.texts) EXPECT_EQ(TextOf(h, name), text) << name;
  }
  // A dialog shown with no time left closes half a second later.
  tower->ShowCannotEnterNext(19, false, 0);
  // A countdown of 0 is kept as 0.5: the first 0.3 leaves 0.2 and the second passes the end.
  h.Tick(0.3f);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kCannotEnter);
  h.Tick(0.3f);
  EXPECT_EQ(tower->GetShownDialog(), -1);
}

TEST(InstancePanelTest, TheFailureDialogWeighsTheRetryCostAgainstBothMoneyKinds) {
  TowerFixture f;
  ASSERT_TRUE(f.opened);
  // The sum is 1000, while neither amount alone covers it, so the case at exactly 1000 needs both
  // kinds.
  f.Money(600, 400);
  struct Case {
    const char* what;
    bool allowed;
    int64_t cost;
    bool groupShown, enabled;
    bool enough;  // the cost's style
  } cases[] = {
      {"above the sum of kinds 0 and 1: red, retry off", true, 1001, true, false, false},
      {"equal to the sum: retry on", true, 1000, true, true, true},
      {"below it", true, 1, true, true, true},
      {"no cost: the group hidden, retry on", true, 0, false, true, true},
      {"retry not allowed: hidden and off", false, 5, false, false, true},
  };
  // The money stays the same throughout and only the cost and the permission change. Since a case
  // with the button off comes before one with it on, each showing must set the button both ways.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.tower->ShowChallengeFail(10, 20, 30, c.allowed, c.cost);
    EXPECT_EQ(f.h.Find("TTTFailCostGroup")->IsVisible(false), c.groupShown);
    EXPECT_EQ(f.h.Find("TTTChallengeFailReChallenge")->IsEnabled(false), c.enabled);
    // With the group hidden the cost text is not looked at, so the last column has no part in
    // those two cases.
    if (c.groupShown) {
      EXPECT_EQ(TextOf(f.h, "TTTFailRetryCost"), AxFormatMoneyText(c.cost, 1, true, c.enough, false));
    }
  }
  // Proves that the flag alters the text at all; if it did not, the comparisons in the loop would
  // say nothing about the colour.
  EXPECT_NE(AxFormatMoneyText(1001, 1, true, false, false), AxFormatMoneyText(1001, 1, true, true, false));
  // Sums beyond 64 bits do not wrap into "not enough".
  f.Money(INT64_MAX, INT64_MAX);
  // The two amounts add up to more than 64 bits hold. Wrapped, the sum would be -2, less than any
  // cost, and retry would be off.
  f.tower->ShowChallengeFail(10, 20, 30, true, INT64_MAX);
  EXPECT_TRUE(f.h.Find("TTTChallengeFailReChallenge")->IsEnabled(false));
}

TEST(InstancePanelTest, TheTowerButtonsSendThePlayersChoiceAndAskOnceBeforeGivingUp) {
  TowerFixture f;
  ASSERT_TRUE(f.opened);
  using T = AxUIPanelInstanceTTT;
  // Retry, next and leave: the dialog closes and the choice goes out.
  struct Case {
    const char* what;
    void (*show)(T&);
    int32_t dialog;
    const char* button;
    std::vector<int32_t> ops;
  } cases[] = {
      {"retry", [](T& t) { t.ShowChallengeFail(10, 20, 30, true, 0); }, T::kFail, "TTTChallengeFailReChallenge", {3}},
      {"next after a success", [](T& t) { t.ShowChallengeSuccess(3, 1, 1, 30); }, T::kSuccess, "TTTChallengeSuccessNext", {2}},
      {"next after a record", [](T& t) { t.ShowHistorySuccess(3, 1, 1, 1, 1, 30); }, T::kHistory, "TTTHistorySuccessNext",
       {2}},
      {"the finished dialog's leave", [](T& t) { t.ShowChallengeFinish(140, 1, 1, 30); }, T::kFinish,
       "TTTChallengeFinishCancel", {4}},
      {"the closed floor's leave", [](T& t) { t.ShowCannotEnterNext(3, true, 30); }, T::kCannotEnter,
       "TTTCannotEnterNextLeave", {4}},
      {"a text is no button", [](T& t) { t.ShowChallengeSuccess(3, 1, 1, 30); }, T::kSuccess,
       "TTTChallengeSuccessSelfPower", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.show(*f.tower);
    EXPECT_EQ(f.Click(c.button, c.dialog), 1);
    EXPECT_EQ(f.Requests(), c.ops);
    // The dialog closes exactly when a choice went out; the click on a text is taken but leaves it
    // open.
    EXPECT_EQ(f.tower->GetShownDialog(), c.ops.empty() ? c.dialog : -1);
  }
  // Leaving from the finished and the closed-floor dialog has sent its 4 without any question,
  // unlike the Cancel buttons below.
  EXPECT_TRUE(f.g.game.boxes.empty());

  // Cancel asks once; a second Cancel while the box is open opens no second box.
  f.tower->ShowChallengeSuccess(3, 1, 1, 30);
  EXPECT_EQ(f.Click("TTTChallengeSuccessCancel", T::kSuccess), 1);
  EXPECT_EQ(f.Click("TTTChallengeSuccessCancel", T::kSuccess), 1);
  ASSERT_EQ(f.g.game.boxes, (std::vector<std::string>{std::string(T::kGiveUpQuestion) + "/3"}));
  // The form of the dialog shown is the requester, so the answer reaches the dialog the question
  // came from.
  EXPECT_EQ(f.g.game.requesters, (std::vector<uint32_t>{f.Form(T::kSuccess)}));
  const uint32_t box = f.tower->GetGiveUpBox();
  EXPECT_TRUE(f.Requests().empty());
  // Refused: the dialog stays; confirmed: give up (4) and the dialog closes.
  EXPECT_EQ(f.h.Send(10003, 0, 2, box, 0, f.Form(T::kSuccess)), 1);
  EXPECT_EQ(f.tower->GetGiveUpBox(), 0u);
  EXPECT_EQ(f.tower->GetShownDialog(), T::kSuccess);
  EXPECT_TRUE(f.Requests().empty());
  // After a refusal Cancel asks again with a new box, so the handle is fetched afresh for the
  // answer.
  f.Click("TTTChallengeSuccessCancel", T::kSuccess);
  EXPECT_EQ(f.h.Send(10003, 0, 1, f.tower->GetGiveUpBox(), 0, f.Form(T::kSuccess)), 1);
  EXPECT_EQ(f.Requests(), (std::vector<int32_t>{4}));
  EXPECT_EQ(f.tower->GetShownDialog(), -1);

  // The countdown running out while the box is open closes the box without a request, and the
  // box's late answer is no choice any more.
  f.tower->ShowChallengeFail(10, 20, 2, true, 0);
  f.Click("TTTChallengeFailCancel", T::kFail);
  const uint32_t late = f.tower->GetGiveUpBox();
  // Must be a real handle, or the 0 expected after the tick would prove nothing.
  ASSERT_NE(late, 0u);
  // A countdown of 2 runs 2.5 s, so one step of 3 passes its end while the question is still open.
  f.h.Tick(3.0f);
  EXPECT_EQ(f.tower->GetShownDialog(), -1);
  EXPECT_EQ(f.tower->GetGiveUpBox(), 0u);
  EXPECT_EQ(f.g.game.cancelled, (std::vector<uint32_t>{late}));
  f.h.Send(10003, 0, 1, late, 0, f.Form(T::kFail));
  EXPECT_TRUE(f.Requests().empty());
  // A new dialog also cancels an open box.
  f.tower->ShowHistorySuccess(3, 1, 1, 1, 1, 30);
  f.Click("TTTHistorySuccessCancel", T::kHistory);
  f.tower->ShowChallengeFinish(140, 1, 1, 30);
  // One from the countdown above and one from the dialog just replaced.
  EXPECT_EQ(f.g.game.cancelled.size(), 2u);
  EXPECT_EQ(f.tower->GetGiveUpBox(), 0u);
}

TEST(InstancePanelTest, TowerControlsMissingFromTheLayoutAreNamedOnce) {
  // One of each sort: a plain text, a whole form and a button the failure dialog switches on and
  // off.
  for (const char* name : {"TTTChallengeFailCD", "TTTConnotEnterNextForm", "TTTChallengeFailReChallenge"}) {
    SCOPED_TRACE(name);
    PanelHarness h;
    auto* tower = new AxUIPanelInstanceTTT();
    ASSERT_TRUE(h.Open(tower, TowerLayout().Without(name)));
    const std::string control(name);
    std::vector<std::string> expected;
    // Without the form its child controls are gone too, so each of them is expected in the order
    // of kControlNames. The form's own name is spelled differently from its children's, which is
    // why it is compared in full and not by the common part.
    if (control == "TTTConnotEnterNextForm") {
      for (const char* c : AxUIPanelInstanceTTT::kControlNames)
        if (std::string(c).find("CannotEnter") != std::string::npos || std::string(c) == control) expected.push_back(c);
    } else {
      expected.push_back(control);
    }
    EXPECT_EQ(PanelHarness::Boxes(), expected);
    // The dialogs still show what they have.
    tower->ShowCannotEnterNext(20, false, 3);
    tower->ShowChallengeFail(1, 2, 3, true, 500);
    // The dialog shown just before may have no form at all; that must not keep the failure dialog
    // from appearing.
    EXPECT_EQ(h.Find("TTTChallengeFailForm") != nullptr, tower->GetShownDialog() == AxUIPanelInstanceTTT::kFail);
    // A countdown of 3 runs 3.5 s, so this closes the dialog even when the text that displays the
    // countdown is missing.
    h.Tick(4.0f);
    EXPECT_EQ(tower->GetShownDialog(), -1);
  }
}

}  // namespace
