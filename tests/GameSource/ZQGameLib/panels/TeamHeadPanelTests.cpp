// The teammate heads over the sample layout: an online mate's bars, texts and place, a mate going
// offline or dead, buffs eight and eight, the soul bar's layers, the refresh of the heads, the
// platform indicator and every control left out of the layout.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelTeamHead.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/widgets/GeBuffGegion.h"

namespace {

using panelharness::PanelHarness;
using MatePanel = ZQUIPanelTeamHead;

// Each of these ids has a bit set above the low 32, so code that cut an id to 32 bits would no
// longer find the mate.
constexpr uint64_t kMateSelf = 0x100000011ull;
constexpr uint64_t kMateA = 0x100000021ull;
constexpr uint64_t kMateB = 0x100000022ull;
constexpr int32_t kMateMap = 1001;

LayoutFixture TeamHeadLayout() { return LayoutFixture("winTeammateHead.fcf", worldlayouts::TeamHeadManifest()); }

// The player is a member, built before the constructor body publishes its address. The destructor
// clears the pointer again before the member is destroyed, so the base class never holds a
// dangling main player.
struct MateWorld : MainWorldState {
  MateWorld() { m_mainPlayer = &player; }
  ~MateWorld() override { m_mainPlayer = nullptr; }
  ManPlayer player;
};

// Keeps the last notice as "kind:text", so one comparison checks both the kind and the wording.
class MateNotices : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override { last = std::to_string(kind) + ":" + text; }
  std::string last;
};

struct MateDebuffRes : bufftest::StubBuffRes {
  bool IsDebuff() const override { return true; }
};

class TeamHeadPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    SetTestMainPlayerId(kMateSelf);
    SetGameInterface(&notices);
    // The script functions get fixed answers before the panel opens. The recorder also logs the
    // calls, which the soul bar test reads back.
    ASSERT_TRUE(h.Lua().Define("GetPlayerHeadIcon", "'head02.tga'"));
    ASSERT_TRUE(h.Lua().Define("AxGetTeammateCBELayerImg", "'Frame.ManaBar'"));
    // The fixture keeps this pointer to add icons in Res and does not delete it.
    icons = new FakeImageset("Icons");
    GeScreenModuleImpl::Instance()->RegisterImageset(icons);
    panel = new MatePanel();
    ASSERT_TRUE(h.Open(panel, TeamHeadLayout()));
    // The full width is taken before the first tick, because the tests state later widths as
    // fractions of it. The check below also stops on the -1 that Width gives for a missing bar.
    lifeWidth = Width("TeammateHead1LifeBar");
    ASSERT_GT(lifeWidth, 0.0f);
  }
  // The team session, the game interface and the main player id are global and outlive the
  // fixture. The interface must be reset here, while the notices member it points to still exists.
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
  }
  // A mate at the head position with 60/100 life, 20/50 mana, level 12 and career 3.
  GeBaseInfoData* Mate(int32_t head, uint64_t id, bool online = true) {
    // One id ties together the world record, the team entry and the base info. The base info is
    // returned so that a test can change single values and redraw.
    h.World().AddRecord(id);
    TeamMemberEntry* entry = GetTeamSystem()->FindOrAddMember(id);
    entry->headPos = head;
    entry->online = online;
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetName("mate" + std::to_string(head));
    base->SetMaxHp(100);
    base->SetHp(60);
    base->SetMaxMp(50);
    base->SetMp(20);
    base->SetLevel(12);
    base->SetCareer(3);
    // The last argument is the line that the tooltip prints after the map's name, here "2线".
    base->SetMapInfo(kMateMap, 0, 2);
    // The tooltip shows these as whole cells, 10 and 20. A plain division by 100 would give 21 for
    // the second.
    base->SetPosition(1040.0f, 2100.0f);
    return base;
  }
  TeamMemberEntry* Entry(uint64_t id) { return GetTeamSystem()->FindMember(id, kTeamSelectMembers); }
  // A missing window gives -1, which cannot be mistaken for an empty bar of width 0.
  float Width(const std::string& name) {
    GeWindow* w = h.Find(name.c_str());
    return w ? w->GetSize().w : -1.0f;
  }
  std::string Text(const std::string& name) {
    GeWindow* w = h.Find(name.c_str());
    return w ? w->GetText() : "<none>";
  }
  // A missing window counts as hidden, so a check for false also holds for a name that the layout
  // does not have.
  bool Shown(const std::string& name) {
    GeWindow* w = h.Find(name.c_str());
    return w && w->IsVisible(false);
  }
  // A head is grey when its form draws through a canvas with this shader; both properties must
  // match. The flag is lower-cased first, so its spelling in capitals does not matter.
  bool Grey(int32_t head) {
    GeWindow* form = panel->Control(head, MatePanel::kForm);
    std::string canvas, shader;
    if (!form || !form->GetProperty("UseCanvas", canvas)) return false;
    form->GetProperty("CanvasShader", shader);
    // The cast is needed because tolower is undefined for a negative char other than EOF.
    for (char& c : canvas) c = char(std::tolower(static_cast<unsigned char>(c)));
    return canvas == "true" && shader == "GeIncinerateCanvas";
  }
  std::string Tip(int32_t head) {
    GeWindow* area = panel->Control(head, MatePanel::kSelArea);
    return area ? area->GetTooltipText() : "<none>";
  }
  // Registers a buff resource with its icon and returns the id, so the call can stand directly
  // inside MakeBuff.
  int32_t Res(int32_t id, bool debuff) {
    bufftest::StubBuffRes* res = debuff ? new MateDebuffRes : new bufftest::StubBuffRes;
    res->id = id;
    res->icon = "m" + std::to_string(id);
    res->name = "n" + std::to_string(id);
    // Ownership passes to the table here. The raw pointer is read once more below for the icon
    // name, which relies on the table keeping the resource alive.
    table.Table().Register(std::unique_ptr<AxBuffRes>(res));
    icons->Add((res->icon + ".tga").c_str());
    return id;
  }
  // The buff ids head 0's frames show, buffs then debuffs, 0 where a frame is hidden.
  std::vector<int32_t> Buffs() {
    std::vector<int32_t> ids;
    // The debuffs start at index kBuffFrames however few buffs are shown, because hidden frames
    // keep their place as 0.
    for (bool debuff : {false, true})
      for (int32_t j = 0; j < MatePanel::kBuffFrames; ++j) {
        // The cast gives null for a missing frame or another kind of widget, and both are reported
        // as 0 like a hidden one.
        auto* frame = dynamic_cast<GeBuffGegion*>(panel->BuffFrame(0, j, debuff));
        ids.push_back(frame && frame->IsVisible(false) ? int32_t(frame->GetTypeId()) : 0);
      }
    return ids;
  }
  // Sends any mouse message to the head, not just clicks: 101 is the click, 107 the mouse entering
  // and 108 the mouse leaving. Both controls are used without a null check, so this needs the full
  // layout; the sweep below tests the area itself.
  int32_t Click(int32_t head, uint32_t msg) {
    return h.Send(msg, panel->Control(head, MatePanel::kSelArea)->GetHandle(), 0, 0, 0,
                  panel->Control(head, MatePanel::kForm)->GetHandle());
  }

  // Members are destroyed in reverse order, so the harness, declared first, outlives the buff
  // table, the world and the notices.
  PanelHarness h;
  bufftest::BuffTableScope table;
  MateWorld world;
  MateNotices notices;
  FakeImageset* icons = nullptr;
  MatePanel* panel = nullptr;
  float lifeWidth = 0.0f;
};

TEST_F(TeamHeadPanelTest, AnOnlineMateShowsHisBarsTextsCareerAndPlaceAndEmptyPlacesStayHidden) {
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t r = maps.AddRecord();
  maps.PutI32(r, 0, kMateMap);
  maps.PutU8(r, 5, 1);  // several lines
  maps.PutText(r, 24, "墨川");
  h.World().tables.Load<AxMapInfoTable>(maps);
  Mate(0, kMateA);
  // Adding the mate draws nothing by itself; the head appears with the tick.
  EXPECT_FALSE(Shown("TeammateHead1Form"));
  h.Tick(0.5f);
  EXPECT_TRUE(Shown("TeammateHead1Form"));
  EXPECT_FALSE(Shown("TeammateHead2Form"));
  EXPECT_EQ(Text("TeammateHead1Name_Txt"), "mate0");
  EXPECT_EQ(Text("TeammateHead1Level_Txt"), "12");
  EXPECT_EQ(Text("TeammateHead1Job_Txt"), "法师");
  // 60 of 100 life gives 0.6 of the width and 20 of 50 mana gives 0.4. The magic bar is measured
  // against the life bar's width, so the layout must make both equally wide.
  EXPECT_NEAR(Width("TeammateHead1LifeBar"), lifeWidth * 0.6f, 0.01f);
  EXPECT_NEAR(Width("TeammateHead1MagicBar"), lifeWidth * 0.4f, 0.01f);
  // The texts are filled in even while their controls are hidden, so they are ready when the mouse
  // enters.
  EXPECT_EQ(Text("TeammateHead1Life_Txt"), "60/100");
  EXPECT_EQ(Text("TeammateHead1Magic_Txt"), "20/50");
  EXPECT_TRUE(Shown("TeammateHead1Icon"));
  EXPECT_FALSE(Grey(0));
  // Out of view: the record's last coordinates, in cells; the map's line.
  EXPECT_EQ(Tip(0), "墨川2线<br>(10, 20)");
  EXPECT_EQ(panel->GetShownId(0), kMateA);

  // The values show while the mouse is over the head.
  EXPECT_FALSE(Shown("TeammateHead1Life_Txt"));
  EXPECT_EQ(Click(0, 107), 1);
  EXPECT_TRUE(Shown("TeammateHead1Life_Txt"));
  EXPECT_TRUE(Shown("TeammateHead1Magic_Txt"));
  EXPECT_EQ(Click(0, 108), 1);
  EXPECT_FALSE(Shown("TeammateHead1Life_Txt"));

  // Values outside their range leave the bar and its text; an unknown map reads "未知".
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kMateA);
  base->SetHp(-5);
  base->SetMapInfo(77, 0, 0);
  // This redraws head 0 without a tick. The tooltip changing to "未知" proves that the redraw ran,
  // so the unchanged life bar is a kept value and not a skipped update.
  panel->UpdateHead(0, false);
  EXPECT_NEAR(Width("TeammateHead1LifeBar"), lifeWidth * 0.6f, 0.01f);
  EXPECT_EQ(Text("TeammateHead1Life_Txt"), "60/100");
  EXPECT_EQ(Tip(0), "未知<br>(10, 20)");
  // A maximum of 0 allows no fraction, so the last good text stays here too.
  base->SetMaxHp(0);
  base->SetHp(0);
  panel->UpdateHead(0, false);
  EXPECT_EQ(Text("TeammateHead1Life_Txt"), "60/100") << "max 0";

  // A click targets the mate.
  base->SetMaxHp(100);
  base->SetHp(60);
  // His bonus hit points are added to the text, not to the bar.
  base->SetShieldRate(2500, 1);
  // The bonus is 80 * 2500 / 10000 = 20, the rate counting in ten-thousandths. 60 life therefore
  // reads as 80, while the bar stays at 0.6.
  base->SetMaxShield(80, 1);
  panel->UpdateHead(0, false);
  EXPECT_EQ(Text("TeammateHead1Life_Txt"), "80/100");
  EXPECT_NEAR(Width("TeammateHead1LifeBar"), lifeWidth * 0.6f, 0.01f);
  EXPECT_EQ(Click(0, 101), 1);
  EXPECT_EQ(world.player.GetTargetId(), kMateA);
}

TEST_F(TeamHeadPanelTest, AnOfflineOrDeadMateTurnsGreyAndAClickSaysWhy) {
  Mate(0, kMateA);
  Mate(1, kMateB);
  Res(101, false);
  // The buff makes the buff form visible first, so that its hiding below is caused by the mate
  // going offline.
  GetOrCreateBaseInfoData(kMateA)->AddBuff(bufftest::MakeBuff(101, 1));
  h.Tick(0.5f);
  ASSERT_TRUE(Shown("bgTeammateHead1BufForm"));

  // Only the team entry changes here, not the mate's record; the tick must notice the flag by
  // itself.
  Entry(kMateA)->online = false;
  h.Tick(0.5f);
  EXPECT_TRUE(Grey(0));
  EXPECT_EQ(Text("TeammateHead1Level_Txt"), "??");
  EXPECT_EQ(Text("TeammateHead1Job_Txt"), "??");
  EXPECT_EQ(Text("TeammateHead1Life_Txt"), "?\?/?\?");
  EXPECT_EQ(Text("TeammateHead1Magic_Txt"), "?\?/?\?");
  EXPECT_EQ(Tip(0), "");
  EXPECT_FALSE(Shown("bgTeammateHead1BufForm"));
  EXPECT_TRUE(Shown("TeammateHead1Form"));
  // The click still counts as handled, but it gives a notice and leaves the target at 0.
  EXPECT_EQ(Click(0, 101), 1);
  EXPECT_EQ(notices.last, "3:该成员不在线!");
  EXPECT_EQ(world.player.GetTargetId(), 0u);

  // This mate stays online; life 0 alone makes him dead. Unlike the -5 in the test above, 0 is
  // within range, so the text is redrawn as 0/100.
  GetOrCreateBaseInfoData(kMateB)->SetHp(0);
  h.Tick(0.5f);
  EXPECT_TRUE(Grey(1)) << "grey through the life";
  EXPECT_EQ(Text("TeammateHead2Life_Txt"), "0/100");
  EXPECT_EQ(Click(1, 101), 1);
  EXPECT_EQ(notices.last, "3:该成员已死亡!");
  EXPECT_EQ(world.player.GetTargetId(), 0u);

  // Back online (the team arranges its heads again, a forced redraw) and alive: normal again.
  Entry(kMateA)->online = true;
  GetOrCreateBaseInfoData(kMateB)->SetHp(1);
  h.Tick(0.5f);
  EXPECT_FALSE(Grey(0));
  EXPECT_EQ(Text("TeammateHead1Level_Txt"), "??") << "the record did not change";
  panel->RefreshHeads(-2);
  EXPECT_FALSE(Grey(0));
  EXPECT_FALSE(Grey(1));
  EXPECT_EQ(Text("TeammateHead1Level_Txt"), "12");
  EXPECT_TRUE(Shown("bgTeammateHead1BufForm"));
}

TEST_F(TeamHeadPanelTest, NineBuffsAndTwoDebuffsShowEightAndTwo) {
  GeBaseInfoData* base = Mate(0, kMateA);
  // The ninth buff, 109, has a resource and an icon like the others, so it is missing below only
  // because the eight frames are taken.
  for (int32_t i = 1; i <= 9; ++i) base->AddBuff(bufftest::MakeBuff(uint32_t(Res(100 + i, false)), uint64_t(i)));
  for (int32_t i = 1; i <= 2; ++i) base->AddBuff(bufftest::MakeBuff(uint32_t(Res(200 + i, true)), uint64_t(20 + i)));
  h.Tick(0.5f);
  EXPECT_EQ(Buffs(), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Shown("bgTeammateHead1BufForm"));
  GeWindow* first = panel->BuffFrame(0, 0, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTooltipText(), "<color|value=FFFFFF00>n101<br>");

  // Without the buffs the frames and their form hide.
  base->ClearBuffs();
  // The tick redraws a head whose record is marked as changed, so the mark makes sure that the
  // emptied list is shown.
  base->MarkChanged();
  h.Tick(0.5f);
  EXPECT_EQ(Buffs(), std::vector<int32_t>(16, 0));
  EXPECT_FALSE(Shown("bgTeammateHead1BufForm"));
}

TEST_F(TeamHeadPanelTest, TheSoulBarShowsTheLayerAndTheRemainder) {
  Mate(0, kMateA);
  AxComboBattleData* soul = GetOrCreateComboBattleData(kMateA);
  soul->SetFirstValue(400);  // four layers of 100
  soul->SetSoulCount(200);
  // The temporary count is added: 200 + 50 = 250, which is two full layers of 100 and 50 of the
  // third, so the bar is half full.
  soul->SetTempSoulCount(50);
  const float full = Width("TeammateHead1SoulBar");
  // Drops the calls recorded so far, so that those read below come from this one redraw.
  h.Lua().Clear();
  h.Tick(0.5f);
  EXPECT_EQ(panel->GetSoulLayer(0), 2);
  EXPECT_NEAR(Width("TeammateHead1SoulBar"), full / 2, 0.01f);
  std::vector<std::string> layers;
  for (const LuaRecorder::Call& c : h.Lua().Calls("AxGetTeammateCBELayerImg")) layers.push_back(c.args.at(0).text);
  // The first image is for layer 3, which the bar is filling; the second is for the full layer 2
  // behind it.
  EXPECT_EQ(layers, (std::vector<std::string>{"3", "2"}));
  EXPECT_TRUE(Shown("TeammateHead1SoulBarBackground"));

  // The same layer asks for no image; layer 0 hides the background; the fourth layer keeps image 4.
  h.Lua().Clear();
  // 230 + 50 = 280 is still layer 2 and only the remainder moves, so the images need no change.
  soul->SetSoulCount(230);
  // The soul count lives in a different record from the base info, so the base info is marked to
  // have the tick redraw the head.
  GetOrCreateBaseInfoData(kMateA)->MarkChanged();
  h.Tick(0.5f);
  EXPECT_EQ(h.Lua().Count("AxGetTeammateCBELayerImg"), 0u);
  // 10 + 0 is less than one layer of 100, so there is no full layer to show behind the bar.
  soul->SetSoulCount(10);
  soul->SetTempSoulCount(0);
  panel->UpdateHead(0, true);
  EXPECT_FALSE(Shown("TeammateHead1SoulBarBackground"));
  h.Lua().Clear();
  // 450 is above the total of 400: all four layers are full, and the first image asked for stays 4
  // instead of going on to 5.
  soul->SetSoulCount(450);
  panel->UpdateHead(0, true);
  ASSERT_FALSE(h.Lua().Calls("AxGetTeammateCBELayerImg").empty());
  EXPECT_EQ(h.Lua().Calls("AxGetTeammateCBELayerImg").front().args.at(0).text, "4");
  // With a total of 0 a layer has no size to divide by, and the bar is emptied. The life text, by
  // contrast, keeps its old value when its maximum is 0.
  soul->SetFirstValue(0);
  panel->UpdateHead(0, true);
  EXPECT_FLOAT_EQ(Width("TeammateHead1SoulBar"), 0.0f) << "no total";
}

TEST_F(TeamHeadPanelTest, RefreshingTheHeadsHidesTheLastOneAfterTheGivenPlace) {
  Mate(0, kMateA);
  Mate(1, kMateB);
  // With -2 both heads are drawn and none is hidden, without waiting for a tick.
  panel->RefreshHeads(-2);
  EXPECT_TRUE(Shown("TeammateHead1Form"));
  EXPECT_TRUE(Shown("TeammateHead2Form"));
  // The second mate leaves the heads: from 0 the last shown head (2) hides, head 1 is redrawn.
  Entry(kMateB)->headPos = -2;
  // The new name shows that head 1 was really redrawn and not just left visible.
  GetOrCreateBaseInfoData(kMateA)->SetName("renamed");
  panel->RefreshHeads(0);
  EXPECT_TRUE(Shown("TeammateHead1Form"));
  EXPECT_FALSE(Shown("TeammateHead2Form"));
  EXPECT_EQ(Text("TeammateHead1Name_Txt"), "renamed");
  // -1 lies before the first place, so the last head still shown, head 1, is hidden although its
  // mate keeps his place in the team.
  panel->RefreshHeads(-1);
  EXPECT_FALSE(Shown("TeammateHead1Form"));
  // Without a member at the place the head stays hidden and forgets its id.
  GetTeamSystem()->ClearSession();
  // After the session is cleared the tick finds no member for place 0. The shown id must go back
  // to 0, or the head would still stand for a mate who has left.
  h.Tick(0.5f);
  EXPECT_FALSE(Shown("TeammateHead1Form"));
  EXPECT_EQ(panel->GetShownId(0), 0u);
}

TEST_F(TeamHeadPanelTest, ThePlatformIndicatorCountsAgreementsAndIgnoresOtherSlots) {
  EXPECT_FALSE(Shown("TeamPlatformStateForm"));
  panel->ShowPlatformState();
  panel->SetPlatformTotal(3);
  panel->SetPlatformStateCount(27);
  panel->SetPlatformAgreement(0, true);
  panel->SetPlatformAgreement(2, true);
  EXPECT_TRUE(Shown("TeamPlatformStateForm"));
  EXPECT_EQ(Text("TeamPlatformStateCount_Txt"), "27");
  EXPECT_EQ(Text("TeamPlatformState_Txt"), "2/3");
  // Neither 5 nor -1 is a slot. The loop below checks the single flags as well, since the count
  // alone would not show a flag set in the wrong slot.
  panel->SetPlatformAgreement(5, true);
  panel->SetPlatformAgreement(-1, true);
  EXPECT_EQ(Text("TeamPlatformState_Txt"), "2/3");
  for (int32_t slot = 0; slot < MatePanel::kPlatformSlots; ++slot)
    EXPECT_EQ(panel->GetPlatformAgreement(slot), slot == 0 || slot == 2) << slot;
  // A negative total is kept as 0.
  panel->SetPlatformTotal(-4);
  EXPECT_EQ(panel->GetPlatformTotal(), 0);
  panel->ShowPlatformState();
  EXPECT_FALSE(panel->GetPlatformAgreement(0)) << "a new showing clears the flags";
  panel->HidePlatformState();
  EXPECT_FALSE(Shown("TeamPlatformStateForm"));
}

// The team system's agreement calls reach the live panel through the interface's hooks.
TEST_F(TeamHeadPanelTest, ThePlatformsAgreementCallsDriveTheLiveIndicator) {
  InstallTeamPanelHooks();
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  const bool marks[3] = {true, false, true};
  // The arguments are the total, the marks already given and the countdown: two of the three marks
  // are set, which gives "2/3" and "20".
  hooks.agreementShow(3, marks, 20);
  EXPECT_TRUE(Shown("TeamPlatformStateForm"));
  EXPECT_EQ(Text("TeamPlatformStateCount_Txt"), "20");
  EXPECT_EQ(Text("TeamPlatformState_Txt"), "2/3");
  // The mark fills the one open slot, so the count rises to three without the indicator being
  // shown anew.
  hooks.agreementSetMark(1, true);
  EXPECT_EQ(Text("TeamPlatformState_Txt"), "3/3");
  hooks.agreementSetCountdown(19);
  EXPECT_EQ(Text("TeamPlatformStateCount_Txt"), "19");
  hooks.agreementHide();
  EXPECT_FALSE(Shown("TeamPlatformStateForm"));
  // The hooks are global, so they are emptied here; otherwise a later test could call into this
  // test's panel after it is gone.
  SetTeamWorldHooks(TeamWorldHooks());
}

TEST(TeamHeadPanelSweep, EveryMissingControlIsNamedAndNothingUsesIt) {
  // Runs the steps below with one control at a time left out of the layout and returns, for each
  // control, the captions of the message boxes that appeared.
  const auto boxes = panelharness::MissingControlSweep<MatePanel>(
      TeamHeadLayout(), [] { return new MatePanel(); },
      [](PanelHarness& h, MatePanel& panel) {
        // The sweep does not use the fixture, so each round sets the player id and the team itself
        // and clears both at the end, leaving nothing for the next round.
        SetTestMainPlayerId(kMateSelf);
        h.World().AddRecord(kMateA);
        TeamMemberEntry* entry = GetTeamSystem()->FindOrAddMember(kMateA);
        entry->headPos = 0;
        GeBaseInfoData* base = GetOrCreateBaseInfoData(kMateA);
        base->SetMaxHp(10);
        base->SetHp(5);
        h.Tick(0.5f);
        panel.RefreshHeads(-2);
        // The area is looked up again for each message and may be null, as it can be the control
        // left out.
        for (uint32_t msg : {101u, 102u, 107u, 108u})
          if (GeWindow* area = panel.Control(0, MatePanel::kSelArea)) h.Send(msg, area->GetHandle());
        entry->online = false;
        h.Tick(0.5f);
        panel.RefreshHeads(0);
        panel.ShowPlatformState();
        panel.SetPlatformStateCount(3);
        panel.SetPlatformAgreement(1, true);
        panel.HidePlatformState();
        GetTeamSystem()->ClearSession();
        SetTestMainPlayerId(0);
      });
  std::vector<std::string> checked;
  for (const auto& [control, captions] : boxes) {
    const auto ends = [&](const std::string& tail) {
      // The size test comes first because the subtraction would wrap around for a name shorter
      // than the tail.
      return control.size() >= tail.size() && control.compare(control.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends("PortraitFrame") || ends("BarBack") || control == "TeamPlatformStateFrame") continue;  // art only
    checked.push_back(control);
    // Without the buff form its frames go too.
    std::vector<std::string> want{control};
    // "bgTeammateHead" has 14 characters, so the character at 14 is the head's number. For head 1
    // the names run TeammateHead1BufferFrame_1, DeTeammateHead1BufferFrame_1, then frame 2, making
    // 17 captions with the form itself. The order matters, as the vectors are compared element by
    // element.
    if (control.rfind("bgTeammateHead", 0) == 0)
      for (int j = 1; j <= 8; ++j) {
        const std::string head = "TeammateHead" + control.substr(14, 1) + "BufferFrame_" + std::to_string(j);
        want.push_back(head);
        want.push_back("De" + head);
      }
    EXPECT_EQ(captions, want) << control;
  }
  // Four heads with 13 controls and 16 buff frames each, plus seven others, make 123. The count
  // guards against a sweep that passes because it tried too few controls.
  EXPECT_EQ(checked.size(), size_t(4 * (13 + 16) + 7)) << "the forms are not swept";
}

}  // namespace
