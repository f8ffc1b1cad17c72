// The head panel over the sample head layout: the player's bars running to their values from the
// drawn width, the target's bars and texts, retargeting, the PK selector, and every control left
// out of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

// Both ids need more than 32 bits, so an id cut to its low half would no longer match. The low
// half of this one is 7, which the monster ownership cases below use as a stranger's id.
constexpr uint64_t kHeadSelf = 0x100000007ull;
constexpr uint64_t kHeadOther = 0x200000009ull;

LayoutFixture HeadLayout() { return LayoutFixture(worldlayouts::kShown[0].file, worldlayouts::HeadManifest()); }

// Adds the id to the world before asking for its base record, then fills in both maxima and
// values. The pointer is returned so that a caller can change a value later and let a refresh, or
// a new target, pick it up.
GeBaseInfoData* HeadRecord(PanelHarness& h, uint64_t id, int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
  h.World().AddRecord(id);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  base->SetMaxHp(maxHp);
  base->SetHp(hp);
  base->SetMaxMp(maxMp);
  base->SetMp(mp);
  return base;
}

class HeadPanelTest : public ::testing::Test {
protected:
  // The player id, his record and the script functions are in place before the panel opens,
  // because its first run already goes to these values. The bar's width is measured last: hit
  // points are 100/100 and the run has ended, so the width read is that of a full bar.
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    SetTestMainPlayerId(kHeadSelf);
    self = HeadRecord(h, kHeadSelf, 100, 100, 50, 50);
    self->SetName("墨客");
    self->SetLevel(14);
    ASSERT_TRUE(h.Lua().Define("GetPlayerHeadIcon", "'head01.tga'"));
    ASSERT_TRUE(h.Lua().Define("FireEvent"));
    // The fixture keeps only a plain pointer and deletes nothing; the panel is handed to the
    // harness when it is opened.
    panel = new ZQUIPanelHead();
    ASSERT_TRUE(h.Open(panel, HeadLayout()));
    h.Tick(0.3f);  // the first run to the values
    fullBar = Width("PlayerLifeBar");
    ASSERT_GT(fullBar, 0.0f);
  }
  // The player id is set through a free function and not held by the fixture, so it is put back to
  // 0 or the next test would start with this player.
  void TearDown() override { SetTestMainPlayerId(0); }
  // A missing control gives -1, which no drawn bar has, so it cannot pass for an empty bar of
  // width 0.
  float Width(const char* name) {
    GeWindow* w = h.Find(name);
    return w ? w->GetSize().w : -1.0f;
  }
  std::string Text(const char* name) {
    GeWindow* w = h.Find(name);
    return w ? w->GetText() : "<none>";
  }
  // A refresh reads the records (every 0.5 s).
  void Refresh() { h.Tick(0.5f); }

  PanelHarness h;
  GeBaseInfoData* self = nullptr;
  ZQUIPanelHead* panel = nullptr;
  float fullBar = 0.0f;  // the fill's width at full life, as the layout gives it
  // A click of the head form's window.
  void Click(GeWindow* w) { h.Send(103, w ? w->GetHandle() : 0, 0, 0, 0, h.Handle("PlayerHeadForm")); }
};

// Two clocks matter here: records are read every 0.5 s, and a run of the bar takes 0.2 s, so 0.1 s
// of it covers half the distance.
TEST_F(HeadPanelTest, ThePlayersBarsRunToTheirValuesAndAChangeMidwayGoesOnFromTheDrawnWidth) {
  EXPECT_EQ(Text("PlayerHpValue_Txt"), "100/100");
  EXPECT_EQ(Text("PlayerName_Txt"), "墨客");
  EXPECT_EQ(Text("PlayerLevel_Txt"), "14");
  ASSERT_NE(h.Find("PlayerHeadIcon"), nullptr);
  EXPECT_TRUE(h.Find("PlayerHeadIcon")->IsVisible(false));

  self->SetHp(0);
  Refresh();  // the refresh starts the run; the same tick takes it its first 0.5 s: done
  EXPECT_FLOAT_EQ(Width("PlayerLifeBar"), 0.0f);
  self->SetHp(100);
  // 0.4 s does not reach the next refresh, so the new value is still unread. The following 0.1 s
  // completes the interval and also moves the new run on by 0.1 s. A single tick of 0.5 s would
  // end the run and show no halfway point.
  h.Tick(0.4f);
  h.Tick(0.1f);  // the refresh, then 0.1 s of the run: halfway from 0 to 100
  EXPECT_NEAR(Width("PlayerLifeBar"), fullBar / 2, 1.0f);
  self->SetHp(0);
  // The direct call reads the record at once; the short ticks that follow would not reach the next
  // timed refresh. From 50 to 0, half the run leaves 25, a quarter of the full width, while a
  // restart from 100 would show half.
  panel->RefreshPlayer();  // back to 0 from where the bar stands (50), not from 100
  h.Tick(0.1f);
  EXPECT_NEAR(Width("PlayerLifeBar"), fullBar / 4, 1.0f);
  h.Tick(0.1f);
  // The second 0.1 s completes the 0.2 s run, so the width is compared with exactly 0 and not with
  // a tolerance of a pixel.
  EXPECT_FALSE(panel->PlayerLifeAnimation().active);
  EXPECT_FLOAT_EQ(Width("PlayerLifeBar"), 0.0f);
}

// Works on the animation alone, without the panel's drawing, so that the whole numbers behind the
// widths can be checked.
TEST_F(HeadPanelTest, AnimationsStartFromTheDrawnValue) {
  AxHeadBarAnimation a;
  // The run goes from 0 by +100; after 0.1 s of its 0.2 s the value is 0 + 100 / 2 = 50.
  a.Start(0, 100, 100);
  int32_t v = 0;
  ASSERT_TRUE(a.Advance(0.1f, v));
  EXPECT_EQ(v, 50);
  // This start asks for 100 - 100 = 0 as its end. As a run is under way with 50 drawn, the start
  // becomes 50 and the change 0 - 50 = -50, so the end stays where the caller wanted it and the
  // bar does not jump.
  a.Start(100, -100, 100);  // to 0 from the drawn 50
  EXPECT_EQ(a.start, 50);
  EXPECT_EQ(a.delta, -50);
  // The step that ends the run still returns true and writes the end value, so the caller can draw
  // it. Only the step after that returns false.
  ASSERT_TRUE(a.Advance(0.2f, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(a.active);
  EXPECT_FALSE(a.Advance(0.1f, v));
}

TEST_F(HeadPanelTest, HitPointsOutsideTheirRangeAreClampedAndHugeOnesComputeWithoutOverflow) {
  struct Case {
    int32_t hp, max;
    float width;
    const char* text;
  };
  // The order of the cases matters: the last one leaves the bar at half, and the check with a
  // maximum of 0 after the loop expects to find that width kept. Its 15000000 also no longer fits
  // 32 bits once multiplied by 144 or more, so the product with a width or a scale needs a wider
  // type.
  const Case cases[] = {
      {-40, 100, 0.0f, "0/100"},
      {250, 100, fullBar, "100/100"},
      {15000000, 30000000, fullBar / 2, "15000000/30000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    self->SetMaxHp(c.max);
    self->SetHp(c.hp);
    Refresh();
    h.Tick(0.3f);
    EXPECT_NEAR(Width("PlayerLifeBar"), c.width, 0.01f);
    EXPECT_EQ(Text("PlayerHpValue_Txt"), c.text);
  }
  // Max 0: the bar keeps what it drew.
  self->SetMaxHp(0);
  // With a maximum of 0 there is no share to compute, so the refresh must leave the width alone
  // instead of dividing; the hit points are still 15000000 here.
  Refresh();
  h.Tick(0.3f);
  EXPECT_NEAR(Width("PlayerLifeBar"), fullBar / 2, 0.01f);
}

// Percentages are cut, not rounded: 1 of 150 is 0.67 and reads 0%, 2 of 150 is 1.33 and reads 1%.
// 25000000 * 100 is 2500000000, beyond a signed 32-bit number, and must still give 83%. A maximum
// of 0 reads 0% without a division.
TEST(HeadPanelTexts, TargetValuesReadAsPercentForNonPlayersInSixtyFourBits) {
  struct Case {
    bool player;
    int32_t value, max;
    const char* text;
  };
  const Case cases[] = {
      {false, 1, 150, "0%"},  {false, 2, 150, "1%"},     {false, 0, 150, "0%"},
      {false, 30000000, 30000000, "100%"}, {false, 25000000, 30000000, "83%"},
      {true, 70, 150, "70/150"}, {false, 5, 0, "0%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZQUIPanelHead::TargetValueText(c.player, c.value, c.max, 0), c.text) << c.value << "/" << c.max;
}

// The player's and a player target's HP texts add the bonus hit points (64-bit sums).
TEST_F(HeadPanelTest, TheHitPointTextsAddTheBonusHitPoints) {
  // Each bonus is its maximum times its rate in ten-thousandths: 400 * 2500 / 10000 = 100 for the
  // first and 20 * 10000 / 10000 = 20 for the second.
  self->SetShieldRate(2500, 1);
  self->SetMaxShield(400, 1);
  self->SetShieldRate(10000, 2);
  self->SetMaxShield(20, 2);
  Refresh();
  EXPECT_EQ(Text("PlayerHpValue_Txt"), "220/100") << "100 + 100 + 20";
  EXPECT_NEAR(Width("PlayerLifeBar"), fullBar, 0.01f) << "the bar shows the hit points alone";
  // The first bonus of 100 still stands, so the sum is 2147483647 + 100 + 2147483647 = 4294967394.
  // It does not fit 32 bits, signed or unsigned.
  self->SetMaxHp(0x7FFFFFFF);
  self->SetHp(0x7FFFFFFF);
  self->SetShieldRate(10000, 2);
  self->SetMaxShield(0x7FFFFFFF, 2);
  Refresh();
  EXPECT_EQ(Text("PlayerHpValue_Txt"), "4294967394/2147483647");

  GeBaseInfoData* other = HeadRecord(h, kHeadOther, 30, 150, 10, 20);
  // The target's bonus is 40 * 5000 / 10000 = 20, which turns 30 hit points into the 50 of the
  // text.
  other->SetShieldRate(5000, 1);
  other->SetMaxShield(40, 1);
  panel->SetTarget(kHeadOther, false);
  EXPECT_EQ(Text("TargetHpValue_Txt"), "50/150");
  EXPECT_EQ(Text("TargetMpValue_Txt"), "10/20") << "mana has no bonus";
  EXPECT_EQ(ZQUIPanelHead::TargetValueText(true, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), "4294967294/2147483647");
  // 30 of 150 is 20%; adding the 500 would give 353%.
  EXPECT_EQ(ZQUIPanelHead::TargetValueText(false, 30, 150, 500), "20%") << "no bonus on a percentage";
}

// The player's and a player target's achievement badges: the level row of their points gives the
// image "achv_badge\\<badge>.tga" and the description tooltip; no table, no badge.
TEST_F(HeadPanelTest, TheAchievementBadgesShowTheLevelOfThePoints) {
  // The script answers a bare format, so the tooltip shows the four values put into it: badge
  // name, level, points and the threshold of the next level.
  ASSERT_TRUE(h.Lua().Define("GetStringTableString", "'%s/%d/%d/%d'"));
  GeWindow* badge = h.Find("PlayerAchvLevel");
  ASSERT_NE(badge, nullptr);
  // The points are set while no table is loaded, so the badge stays hidden for want of a level row
  // and not for want of points.
  self->SetGuardedCounter(50);
  Refresh();
  EXPECT_FALSE(badge->IsVisible(false)) << "no level table";
  auto levels = tabletest::StoredTables::Writer<AxAchLevelTable>();
  const std::pair<int32_t, const char*> rows[] = {{0, "bronze"}, {10, "silver"}, {100, "gold"}};
  int32_t level = 1;
  // Writes one record per level: the level number from 1 at offset 0, the points it starts at in
  // offset 4 and the badge name at offset 8.
  for (const auto& [threshold, name] : rows) {
    const size_t rec = levels.AddRecord();
    levels.PutI32(rec, 0, level++);
    levels.PutI32(rec, 4, threshold);
    levels.PutText(rec, 8, name);
  }
  // The table arrives after the panel is open; the next refresh must find it without the panel
  // being opened again.
  h.World().tables.Load<AxAchLevelTable>(levels);
  struct Case {
    uint32_t points;
    const char* image;
    const char* tip;
  };
  // The row used is the highest whose threshold the points reach: 50 lies between 10 and 100, so
  // it is silver, with 100 as the next goal. Gold has no next row and shows its own threshold. The
  // largest unsigned count still picks gold, but is shown as 2147483647, the largest signed 32-bit
  // number.
  const Case cases[] = {
      {0, "achv_badge\\bronze.tga", "bronze/1/0/10"},
      {50, "achv_badge\\silver.tga", "silver/2/50/100"},
      {0xFFFFFFFFu, "achv_badge\\gold.tga", "gold/3/2147483647/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    self->SetGuardedCounter(c.points);
    Refresh();
    EXPECT_EQ(ZQUIPanelHead::AchvBadgeImage(c.points), c.image);
    EXPECT_EQ(badge->GetTooltipText(), c.tip);
    EXPECT_TRUE(badge->IsVisible(false));
  }
  GeBaseInfoData* other = HeadRecord(h, kHeadOther, 30, 150, 10, 20);
  other->SetGuardedCounter(12);
  // A new target's badge is filled by this call itself, with no refresh in between: 12 points
  // reach 10 but not 100, so silver.
  panel->SetTarget(kHeadOther, false);
  GeWindow* targetBadge = h.Find("TargetOtherplayerAchvLevel");
  ASSERT_NE(targetBadge, nullptr);
  EXPECT_EQ(targetBadge->GetTooltipText(), "silver/2/12/100");
  EXPECT_TRUE(targetBadge->IsVisible(false));
}

TEST_F(HeadPanelTest, TheVoiceButtonShowsInATeamFromLevelFifteen) {
  GeWindow* voice = h.Find("PlayerTeamHWForm");
  ASSERT_NE(voice, nullptr);
  struct Case {
    uint8_t level;
    uint64_t team;
    bool shown;
  };
  // Level and team must both fit: the first case fails by level alone, the last by team alone. The
  // level is cast to int for the message because a uint8_t would be printed as a character.
  for (const Case& c : {Case{14, 5, false}, Case{15, 5, true}, Case{15, 0, false}}) {
    self->SetLevel(c.level);
    self->SetTeam(c.team, 0, 0);
    Refresh();
    EXPECT_EQ(voice->IsVisible(false), c.shown) << int(c.level) << " team " << c.team;
  }
}

TEST_F(HeadPanelTest, ATargetShowsItsFrameBarsAndTextsAndTheSameIdWithoutForceDoesNothing) {
  GeBaseInfoData* other = HeadRecord(h, kHeadOther, 30, 150, 10, 20);
  other->SetName("艄公");
  other->SetLevel(40);
  GeWindow* form = h.Find("TargetHeadForm");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsVisible(false));
  // Forgets the calls recorded so far, so the events looked at below come from the new target
  // alone; the defined functions stay.
  h.Lua().Clear();
  panel->SetTarget(kHeadOther, false);
  EXPECT_TRUE(form->IsVisible(false));
  EXPECT_EQ(panel->GetTargetId(), kHeadOther);
  // A new target's bar is drawn at once, without a run: 30 of 150 is a fifth. Comparing with the
  // player's full width works because both bars are equally wide in this layout.
  EXPECT_FLOAT_EQ(Width("TargetLifeBar"), fullBar / 5);
  EXPECT_EQ(Text("TargetName_Txt"), "艄公");
  EXPECT_EQ(Text("TargetLevel_Txt"), "40");
  // Not in view with a base record: a player.
  EXPECT_EQ(panel->GetTargetKind(), ZQUIPanelHead::kPlayerTarget);
  EXPECT_EQ(Text("TargetHpValue_Txt"), "30/150");
  const std::vector<LuaRecorder::Call> events = h.Lua().Calls("FireEvent");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().args.at(0).text, "TargetBloodUpdate");

  h.Lua().Clear();
  // The record changes before the second call, so a redraw would show: the bar would leave its
  // fifth. The unchanged width and the missing event prove that the call returned early.
  other->SetHp(150);
  panel->SetTarget(kHeadOther, false);
  EXPECT_EQ(h.Lua().Count("FireEvent"), 0u) << "the same id without force";
  EXPECT_FLOAT_EQ(Width("TargetLifeBar"), fullBar / 5);
  Refresh();
  h.Tick(0.3f);
  EXPECT_FLOAT_EQ(Width("TargetLifeBar"), fullBar) << "the refresh runs the bar on";

  // Id 0 stands for no target and hides the form.
  panel->SetTarget(0, false);
  EXPECT_FALSE(form->IsVisible(false));
}

// A script error and an answer that is not a string both end in an empty icon name. The number 7
// is the subtle case: Lua would convert it to text on request, yet it must not be taken as a file
// name.
TEST_F(HeadPanelTest, TheHeadIconIsEmptyWhenTheScriptFailsOrAnswersNoText) {
  ASSERT_TRUE(h.Lua().Raise("GetPlayerHeadIcon", "broken"));
  EXPECT_EQ(ZQUIPanelHead::HeadIcon(1, 2), "");
  ASSERT_TRUE(h.Lua().Define("GetPlayerHeadIcon", "7"));
  EXPECT_EQ(ZQUIPanelHead::HeadIcon(1, 2), "");
  ASSERT_TRUE(h.Lua().Define("GetPlayerHeadIcon", "'a.tga'"));
  EXPECT_EQ(ZQUIPanelHead::HeadIcon(1, 2), "a.tga");
}

TEST_F(HeadPanelTest, ThePkModeSelectsItsBoxAndButton) {
  GeWindow* peace = h.Find("PKSelBtn1");
  GeWindow* other = h.Find("PKSelBtn2");
  ASSERT_TRUE(peace && other);
  panel->ShowPkMode(1);
  EXPECT_TRUE(peace->IsVisible(false));
  EXPECT_FALSE(other->IsVisible(false));
  // Changing the mode must also hide the button of the mode before, or both would be shown
  // together.
  panel->ShowPkMode(8);
  EXPECT_FALSE(peace->IsVisible(false));
  EXPECT_TRUE(other->IsVisible(false));
  EXPECT_EQ(Text("PKState2"), "军团");
  // The selector opens on the button and closes on a click elsewhere.
  GeWindow* selector = h.Find("PlayerPKSelForm");
  ASSERT_NE(selector, nullptr);
  Click(other);
  EXPECT_TRUE(selector->IsVisible(false));
  Click(h.Find("PlayerName_Txt"));
  EXPECT_FALSE(selector->IsVisible(false));
}

// The question boxes asked for (their texts), each answered by handle 77.
class HeadVoiceBoxes : public GameInterface {
public:
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    // Text and kind are joined into one string, so a single comparison checks both.
    asked.push_back(std::string(text ? text : "") + " kind " + std::to_string(kind));
    return 77;
  }
  std::vector<std::string> asked;
};

// The voice button asks first; a cancel sends nothing, a confirmation joins the team's channel and
// invites the teammates (15951).
TEST_F(HeadPanelTest, TheVoiceButtonAsksAndOnlyAConfirmationInvitesTheTeammates) {
  HeadVoiceBoxes boxes;
  SetGameInterface(&boxes);
  RecordingNetSystem& net = h.Net();
  self->SetLevel(15);
  self->SetTeam(5, 0, 0);
  Refresh();
  GeWindow* button = h.Find("PlayerTeamHWBtn");
  ASSERT_NE(button, nullptr);
  const uint32_t form = h.Handle("PlayerHeadForm");
  // Counts in everything sent so far, so the result is a running total and the steps below need no
  // clearing in between.
  const auto invites = [&] {
    const std::vector<int> ids = net.SentIds();
    return std::count(ids.begin(), ids.end(), 15951);
  };
  Click(button);
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0], "是否进入组队频道，并且邀请其他队友加入组队频道？ kind 3");
  // The third argument is the answer, 2 for cancel and 1 for confirm, and the fourth is the handle
  // of the box. Any answer to the waiting box ends the question, so the confirmation that follows
  // with the same handle finds nothing to confirm.
  h.Send(10003, 0, 2, 77, 0, form);
  EXPECT_EQ(invites(), 0) << "cancelled";
  h.Send(10003, 0, 1, 77, 0, form);
  EXPECT_EQ(invites(), 0) << "the box was answered already";
  // Asks anew and gets handle 77 again. The answer for box 78 must neither invite nor use up the
  // waiting question, which is why the confirmation for 77 after it still counts.
  Click(button);
  h.Send(10003, 0, 1, 78, 0, form);
  EXPECT_EQ(invites(), 0) << "another box's answer";
  h.Send(10003, 0, 1, 77, 0, form);
  EXPECT_EQ(invites(), 1);
  // The boxes object lives in this function, so the global pointer to it is cleared before it
  // goes.
  SetGameInterface(nullptr);
}

// The team's leader mark over a head form and hidden again.
TEST_F(HeadPanelTest, TheLeaderMarkMovesOverTheGivenFormAndHides) {
  GeWindow* mark = h.Find("PlayerLeaderForm");
  GeWindow* head = h.Find("TargetHeadForm");
  ASSERT_TRUE(mark && head);
  EXPECT_FALSE(mark->IsVisible(false));
  panel->ShowLeaderMark(head, true);
  EXPECT_TRUE(mark->IsVisible(false));
  EXPECT_FLOAT_EQ(mark->GetScreenPosition().x, head->GetScreenPosition().x);
  EXPECT_FLOAT_EQ(mark->GetScreenPosition().y, head->GetScreenPosition().y);
  // A null form wins over the true beside it: without a place to stand, the mark is hidden.
  panel->ShowLeaderMark(nullptr, true);
  EXPECT_FALSE(mark->IsVisible(false)) << "no form: hidden";
  panel->ShowLeaderMark(head, false);
  EXPECT_FALSE(mark->IsVisible(false));
}

// Who may loot a monster: nobody owns it, or the player, his team or his family does; the script
// may free it; not an NPC: no.
TEST_F(HeadPanelTest, TheMainPlayerOwnsAMonsterOfNobodyOrOfHimselfHisTeamOrHisFamily) {
  constexpr uint64_t kMonster = 0x300000011ull;
  EXPECT_FALSE(ZQUIPanelHead::AxIsManPlayerOwnMonsterImpl(kMonster)) << "no NPC record";
  self->SetTeam(5, 0, 0);
  self->SetFamily(9, "墨门");
  h.World().AddRecord(kMonster);
  GeNPCData* npc = GetOrCreateNPCData(kMonster);
  ASSERT_NE(npc, nullptr);
  npc->SetTemplateId(201);
  struct Case {
    uint64_t role, team, family;
    bool freed;  // "IsMonsterNoOwner" answers true
    bool owns;
  };
  // The player is in team 5 and family 9, and each owning case matches by one owner alone. Owner 7
  // equals the low 32 bits of the player's id, so a comparison of cut ids would wrongly let him
  // own the monster of team 6 and family 8. The last case repeats those owners with the script
  // freeing the monster.
  for (const Case& c : {Case{0, 0, 0, false, true}, Case{kHeadSelf, 0, 0, false, true}, Case{7, 5, 0, false, true},
                        Case{7, 0, 9, false, true}, Case{7, 6, 8, false, false}, Case{7, 6, 8, true, true}}) {
    npc->SetOwners(c.role, c.team, c.family);
    ASSERT_TRUE(h.Lua().Define("IsMonsterNoOwner", c.freed ? "true" : "false"));
    EXPECT_EQ(ZQUIPanelHead::AxIsManPlayerOwnMonsterImpl(kMonster), c.owns)
        << c.role << " " << c.team << " " << c.family << (c.freed ? " freed" : "");
  }
}

TEST(HeadPanelSweep, EveryControlLeftOutIsReportedAndNothingUsesIt) {
  const auto boxes = panelharness::MissingControlSweep<ZQUIPanelHead>(
      HeadLayout(), [] { return new ZQUIPanelHead(); },
      [](PanelHarness& h, ZQUIPanelHead& panel) {
        // There is no fixture here to do it, so the steps set the player id themselves and put it
        // back to 0 at their end.
        SetTestMainPlayerId(kHeadSelf);
        HeadRecord(h, kHeadSelf, 10, 100, 5, 50)->SetTeam(3, 0, 0);
        HeadRecord(h, kHeadOther, 10, 100, 5, 50)->SetTeamLeaderName("x");
        h.Lua().Define("GetPlayerHeadIcon", "'h.tga'");
        h.Lua().Define("FireEvent");
        // The panel was made before these records and functions existed, so its set-up runs again
        // with them in place.
        panel.OnInit();
        // 0.6 s passes both the 0.5 s refresh and the 0.2 s run, so the code that reads records
        // and the code that moves bars both meet the left out control. The second tick does the
        // same with a target.
        h.Tick(0.6f);
        panel.SetTarget(kHeadOther, true);
        h.Tick(0.6f);
        panel.ShowPkMode(3);
        panel.ShowLeaderMark(h.Find("PlayerHeadForm"), true);
        for (const char* w : {"PKSelBtn1", "PKSelBtn2", "PlayerPKModelBox2", "PlayerName_Txt"}) h.Send(103, h.Handle(w), 0, 0, 0, h.Handle("PlayerHeadForm"));
        h.Send(101, h.Handle("PlayerSelArea01"), 0, 0, 0, h.Handle("PlayerHeadForm"));
        SetTestMainPlayerId(0);
      });
  const std::vector<std::string> looked = {"PlayerLifeBar", "TargetLifeBar", "PKSelBtn2", "PlayerPKSelForm",
                                           "TargetName_Txt", "MonsterFlag04", "GameHeadCastForm"};
  for (const std::string& name : looked) {
    const auto it = boxes.find(name);
    // Stops here when a name has no entry, as the next line reads through the iterator.
    ASSERT_NE(it, boxes.end()) << name;
    EXPECT_NE(std::find(it->second.begin(), it->second.end(), name), it->second.end()) << name;
  }
}

}  // namespace
