// The mini-map over a world: a 256-pixel picture of a 128-cell map (52 world units a pixel), the
// player at the map's lower left corner (no actor: he stands at (0, 0)), NPCs, other players and
// team mates around him. Zoom, the arrow's filter, the flipped picture, clicks on the picture, the
// rule while loading; the unit icons with their range, reuse and quest marks; team mates as icons
// and edge arrows; the route's dots and the script marks' limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/MiniMapLayout.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeStaticImage.h"

namespace {

using panelharness::PanelHarness;

constexpr int32_t kMmMap = 7;
constexpr int32_t kMmCells = 128;
constexpr float kMmPerPixel = 52.0f;  // 128 cells of 104 units on 256 pixels
constexpr uint64_t kMmSelf = 0x100000001ull;
constexpr uint64_t kMmInstance = 0x5000;

struct MiniWorld : MainWorldState {
  MiniWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMmSelf);
  }
  Man* Add(int32_t type, uint64_t id, float x, float y) {
    auto* man = static_cast<Man*>(m_objects->Create(type));
    man->SetId(id);
    man->SetPosition(GePoint3{x, y, 0.0f});
    (type == kObjManNPC ? m_npcs : m_players)->Add(man);
    return man;
  }
  ManMng* Npcs() { return m_npcs; }
};

class LoadingGame : public GameInterface {
public:
  bool IsUILoading() override { return loading; }
  bool loading = false;
};

class MiniMapWorldTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    current = &logic;
    SetCurrentMapLogicSource([] { return current; });
    SetTestMainPlayerId(kMmSelf);
    SetGameInterface(&game);
    savedMap = LogicMapId();
    SetLogicMapId(kMmMap);
    ZQUIPanelMinMap::ResetLastDrawnCount();
    auto icons = new FakeImageset("Icons");
    for (int kind = 1; kind <= 12; ++kind) {
      const std::string name = "R" + std::to_string(kind + ZQUIPanelMinMap::kIconResBase);
      icons->Add(name.c_str(), GeSize{8.0f, 8.0f});
      SetUIGlobeResName(kind + ZQUIPanelMinMap::kIconResBase, ("Icons." + name).c_str());
    }
    icons->Add("Mark", GeSize{6.0f, 6.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(icons);
    auto art = new FakeImageset("MiniMap");
    art->Add("Dot", GeSize{4.0f, 4.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(art);
    GeOptionSet::Instance();
    auto picture = new FakeImageset("worldMap\\mini.tga");
    picture->Add("", GeSize{256.0f, 256.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(picture);
    GetOrCreateBaseInfoData(kMmSelf)->SetMapInfo(kMmMap, kMmInstance, 0);
    worldPtr = std::make_unique<MiniWorld>();
  }
  void TearDown() override {
    worldPtr.reset();
    GeOptionSet::Release();
    GetTeamSystem()->ClearSession();
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
    SetCurrentMapLogicSource(nullptr);
    SetLogicMapId(savedMap);
    current = nullptr;
  }
  // The map's row (rotate 0, the flip flag) and its picture's description, then the panel.
  void Open(bool flipped = false) {
    auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, kMmMap);
    w.PutText(r, 16, "town");
    w.PutText(r, 36, "mini.tga");
    w.PutI32(r, 44, flipped ? 1 : 0);
    w.PutI32(r, 68, kMmCells);
    h.World().tables.Load<AxMapInfoTable>(w);
    const std::string ini = "[MapImg]\r\nMapImgName=mini.tga\r\nClipW=256\r\nClipH=256\r\nOriginalSize=256\r\n";
    tabletest::PutFile(std::string(tabletest::kMapFolder) + "town\\town.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    AxMapUIHelper::Instance().ChangeMapImage(0, 1);
    AxMapUIHelper::Instance().ChangeMapImage(kMmMap, 0);
    panel = new ZQUIPanelMinMap;
    ASSERT_TRUE(h.Open(panel, LayoutFixture::WithPlainButtons(minimaplayout::kFile, minimaplayout::Manifest())));
    panel->Refresh(true);
    ASSERT_EQ(panel->GetFrame().imageW, 256.0f);
    ASSERT_EQ(panel->GetFitScale(), 1.0f);
  }
  void Click(const char* window, uint32_t x = 0, uint32_t y = 0) {
    h.Send(103, h.Handle(window), 0, x, y, h.Handle(minimaplayout::kForm));
  }
  bool Shown(const char* name) {
    GeWindow* w = h.Find(name);
    return w && w->IsVisible(false);
  }
  GeWindow* IconWindow(uint64_t id) {
    const ZQUIPanelMinMap::IconEntry* e = panel->FindIcon(id);
    return e ? GeWindow::Resolve(e->window) : nullptr;
  }
  bool IconShown(uint64_t id) {
    GeWindow* w = IconWindow(id);
    return w && w->IsVisible(false);
  }
  std::string IconImage(uint64_t id) {
    std::string image;
    if (GeWindow* w = IconWindow(id)) w->GetProperty("Image", image);
    return image;
  }
  // An NPC record of the data kind.
  void NpcData(uint64_t id, int32_t kind) {
    uint8_t block[71] = {};
    GetOrCreateNPCData(id)->SetState(kind, block, sizeof block);
  }

  PanelHarness h;
  static inline AxMapLogic* current = nullptr;
  AxMapLogic logic;
  LoadingGame game;
  uint32_t savedMap = 0;
  ZQUIPanelMinMap* panel = nullptr;
  std::unique_ptr<MiniWorld> worldPtr;
};

// Zoom moves by 0.1 inside its limits and ends on the bound exactly; at the bound its button is off
// and a click changes nothing.
TEST_F(MiniMapWorldTest, ZoomStaysWithinItsLimitsAndItsButtonsFollow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Click("MinMap_ZoomIn");
  EXPECT_EQ(panel->GetZoom(), 1.0f) << "at the maximum";
  EXPECT_FALSE(h.Find("MinMap_ZoomIn")->IsEnabled(false));
  for (int i = 0; i < 8; ++i) Click("MinMap_ZoomOut");
  EXPECT_EQ(panel->GetZoom(), 0.5f);
  EXPECT_FALSE(h.Find("MinMap_ZoomOut")->IsEnabled(false));
  EXPECT_TRUE(h.Find("MinMap_ZoomIn")->IsEnabled(false));
  EXPECT_EQ(h.Find("MinMap_Image")->GetSize().w, 128.0f) << "the picture at half its size";
  const GePoint half = panel->WorldToMini(6656, 6656);
  EXPECT_FLOAT_EQ(half.x, 64.0f);
  for (int i = 0; i < 8; ++i) Click("MinMap_ZoomIn");
  EXPECT_EQ(panel->GetZoom(), 1.0f) << "0.5 + 5 x 0.1 ends on the bound";
  EXPECT_EQ(h.Find("MinMap_Image")->GetSize().w, 256.0f);
}

// The arrow's filter, the flipped picture (turned by pi, the arrow's angle turned once), and the
// rule given while the interface loads applied at the end of the reload.
TEST_F(MiniMapWorldTest, TheArrowsFilterTheFlippedPictureAndTheRuleWhileLoading) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  auto* picture = dynamic_cast<GeStaticImage*>(h.Find("MinMap_Image"));
  auto* arrow = dynamic_cast<GeStaticImage*>(h.Find("MinMap_Indication"));
  ASSERT_TRUE(picture && arrow);
  EXPECT_NEAR(picture->GetRotate(), 3.1415925f, 1e-6f);
  EXPECT_NEAR(arrow->GetRotate(), -3.1415925f, 1e-6f) << "no facing: 0, plus pi once";
  // Flipped, the player's corner (0, 0) is the picture's top right.
  EXPECT_EQ(panel->GetPlayerPoint().x, 256.0f);
  EXPECT_EQ(panel->GetPlayerPoint().y, 0.0f);
  EXPECT_TRUE(Shown("MinMap_Indication"));
  EXPECT_TRUE(Shown("MinMap_Camera"));
  auto* box = dynamic_cast<GeCheckbox*>(h.Find("chkBox4"));
  ASSERT_NE(box, nullptr);
  box->SetChecked(false);
  Click("chkBox4");
  EXPECT_FALSE(panel->GetFilter(3));
  EXPECT_EQ(GeOptionSet::Instance()->GetOption(ZQUIPanelMinMap::kFilterOption)->GetInt(), 7) << "saved";
  panel->Refresh(false);
  EXPECT_FALSE(Shown("MinMap_Indication"));
  EXPECT_FALSE(Shown("MinMap_Camera"));

  game.loading = true;
  panel->SetPKRule(1);
  EXPECT_EQ(panel->GetPKRuleClass(), 1);
  EXPECT_FALSE(Shown("MiniMapNameEffect2")) << "only stored while loading";
  game.loading = false;
  panel->OnEndReload();
  EXPECT_TRUE(Shown("MiniMapNameEffect2"));
  EXPECT_FALSE(Shown("MiniMapNameEffect1"));
  std::string style;
  h.Find("MinMapName")->GetProperty("Style", style);
  EXPECT_EQ(style, "V5_MMap_MapTitle");
  panel->SetPKRule(0);
  EXPECT_TRUE(Shown("MiniMapNameEffect1"));
  EXPECT_FALSE(Shown("MiniMapNameEffect2"));
}

// A click on the picture walks the player to the middle of the cell under it, but only inside the
// view around him.
TEST_F(MiniMapWorldTest, AClickInsideTheViewWalksToTheClickedCellsMiddle) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ManPlayer* player = GetMainPlayer();
  const GeRect at = h.Find("MinMap_Image")->GetScreenRect();
  const GePoint p = panel->GetPlayerPoint();  // (0, 256): the lower left corner
  // 70 pixels right: outside the 120-pixel view.
  Click("MinMap_Image", uint32_t(at.x + p.x + 70.0f), uint32_t(at.y + p.y - 10.0f));
  EXPECT_EQ(player->GetTargetTracker(), nullptr);
  // 20 right and 10 up: picture pixel (20, 246), cell (10, 5), its middle (1092, 572).
  Click("MinMap_Image", uint32_t(at.x + p.x + 20.0f), uint32_t(at.y + p.y - 10.0f));
  TargetTracker* tracker = player->GetTargetTracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(&tracker->GetType(), &PosTargetTracker::kType);
  GePoint3 goal{};
  ASSERT_TRUE(tracker->GetTargetPosition(goal));
  EXPECT_EQ(goal.x, 1092.0f);
  EXPECT_EQ(goal.y, 572.0f);
}

// NPCs and players near the player: classified by kind, their icons centred on them; one leaving
// the 3000-unit range keeps its entry hidden and a newcomer reuses its window; a quest mark that
// changes swaps the picture on the same window; a despawned unit's window is hidden and reused.
TEST_F(MiniMapWorldTest, UnitIconsFollowRangeQuestMarksAndReuseTheirWindows) {
  ASSERT_NO_FATAL_FAILURE(Open());
  MiniWorld& world = *worldPtr;
  constexpr uint64_t kQuestNpc = 0x200000001ull, kFarNpc = 0x200000002ull, kHostile = 0x200000003ull;
  constexpr uint64_t kPlayer = 0x100000009ull;
  auto* quest = static_cast<ManNPC*>(world.Add(kObjManNPC, kQuestNpc, 1040.0f, 520.0f));
  NpcData(kQuestNpc, 2);
  quest->SetQuestMarkState(1);
  Man* far = world.Add(kObjManNPC, kFarNpc, 2600.0f, 2600.0f);  // 3677 units away
  NpcData(kFarNpc, 2);
  world.Add(kObjManNPC, kHostile, 520.0f, 1040.0f);
  NpcData(kHostile, 1);
  world.Add(kObjManOther, kPlayer, 2000.0f, 100.0f);
  GetOrCreateBaseInfoData(kPlayer);
  panel->Refresh(false);

  struct Want {
    uint64_t id;
    int32_t kind;
    float x, y;
  } const wants[] = {{kQuestNpc, 12, 1040.0f, 520.0f}, {kHostile, 1, 520.0f, 1040.0f}, {kPlayer, 5, 2000.0f, 100.0f}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.kind);
    const ZQUIPanelMinMap::IconEntry* e = panel->FindIcon(w.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, w.kind);
    EXPECT_EQ(IconImage(w.id), "Icons.R" + std::to_string(w.kind + 76));
    GeWindow* icon = IconWindow(w.id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetParent(), h.Find("MinMap_Image"));
    EXPECT_EQ(icon->GetOrder(), w.kind + 1230);
    const GePoint at = panel->WorldToMini(int32_t(w.x), int32_t(w.y));
    EXPECT_EQ(icon->GetPosition().x, std::floor(at.x - 4.0f));
    EXPECT_EQ(icon->GetPosition().y, std::floor(at.y - 4.0f));
    EXPECT_TRUE(icon->IsVisible(false));
  }
  EXPECT_EQ(panel->FindIcon(kFarNpc), nullptr) << "beyond 3000 units";

  // The quest mark from 1 to 2: resource 88 becomes 85 on the same window.
  GeWindow* questWindow = IconWindow(kQuestNpc);
  quest->SetQuestMarkState(2);
  panel->Refresh(false);
  EXPECT_EQ(IconWindow(kQuestNpc), questWindow);
  EXPECT_EQ(IconImage(kQuestNpc), "Icons.R85");

  // The quest NPC walks out of range: hidden, kept; the far one comes near and takes its window.
  quest->SetPosition(GePoint3{3000.0f, 3000.0f, 0.0f});
  panel->Refresh(false);
  ASSERT_NE(panel->FindIcon(kQuestNpc), nullptr);
  EXPECT_TRUE(panel->FindIcon(kQuestNpc)->hidden);
  EXPECT_FALSE(questWindow->IsVisible(false));
  far->SetPosition(GePoint3{1500.0f, 1500.0f, 0.0f});
  panel->Refresh(false);
  EXPECT_EQ(IconWindow(kFarNpc), questWindow) << "the hidden window reused";
  EXPECT_TRUE(IconShown(kFarNpc));
  EXPECT_EQ(IconImage(kFarNpc), "Icons.R78");
  EXPECT_EQ(panel->FindIcon(kQuestNpc), nullptr);

  // The filter of NPCs off: their icons hide; on again they come back.
  dynamic_cast<GeCheckbox*>(h.Find("chkBox2"))->SetChecked(false);
  Click("chkBox2");
  EXPECT_FALSE(IconShown(kFarNpc));
  EXPECT_TRUE(IconShown(kHostile)) << "hostile NPCs are chkBox3's";
  dynamic_cast<GeCheckbox*>(h.Find("chkBox2"))->SetChecked(true);
  Click("chkBox2");
  EXPECT_TRUE(IconShown(kFarNpc));

  // The hostile NPC despawns: its window hides and the next unit may take it.
  GeWindow* hostileWindow = IconWindow(kHostile);
  world.Npcs()->Remove(kHostile);
  panel->Refresh(false);
  EXPECT_FALSE(hostileWindow->IsVisible(false));
  constexpr uint64_t kNewcomer = 0x200000004ull;
  world.Add(kObjManNPC, kNewcomer, 300.0f, 300.0f);
  NpcData(kNewcomer, 1);
  panel->Refresh(false);
  EXPECT_EQ(IconWindow(kNewcomer), hostileWindow);
  EXPECT_TRUE(hostileWindow->IsVisible(false));
}

// Team mates: inside the view an icon of kind 6; outside, the edge arrows in order 1, 2 whatever
// their head positions; offline, on another instance or at a stored 0 or 1048575: nothing.
TEST_F(MiniMapWorldTest, TeamMatesShowAsIconsInsideTheViewAndEdgeArrowsOutside) {
  ASSERT_NO_FATAL_FAILURE(Open());
  GetTeamSystem()->FindOrAddMember(kMmSelf)->headPos = -1;
  struct Mate {
    int32_t head;
    uint64_t id;
    float x, y;
    bool online;
    uint64_t instance;
  } const mates[] = {
      {0, 0x100000021ull, 1040.0f, 1040.0f, true, kMmInstance},  // 20 pixels: inside
      {1, 0x100000022ull, 9000.0f, 520.0f, true, kMmInstance},   // far right
      {2, 0x100000023ull, 520.0f, 9000.0f, true, kMmInstance},   // far up
      {3, 0x100000024ull, 1040.0f, 1040.0f, false, kMmInstance}, // offline
  };
  for (const Mate& m : mates) {
    h.World().AddRecord(m.id);
    TeamMemberEntry* entry = GetTeamSystem()->FindOrAddMember(m.id);
    ASSERT_NE(entry, nullptr);
    entry->headPos = m.head;
    entry->online = m.online;
    GeBaseInfoData* base = GetOrCreateBaseInfoData(m.id);
    base->SetName("mate" + std::to_string(m.head));
    base->SetMapInfo(kMmMap, m.instance, 0);
    base->SetPosition(m.x, m.y);
  }
  panel->Refresh(false);
  ASSERT_NE(panel->FindIcon(mates[0].id), nullptr);
  EXPECT_EQ(panel->FindIcon(mates[0].id)->kind, 6);
  EXPECT_TRUE(IconShown(mates[0].id));
  EXPECT_EQ(panel->FindIcon(mates[3].id), nullptr) << "offline";
  // Arrow 1 on the right edge for the mate to the right, arrow 2 on the top edge for the one above.
  ASSERT_TRUE(Shown("MinMap_Teammate1"));
  ASSERT_TRUE(Shown("MinMap_Teammate2"));
  EXPECT_FALSE(Shown("MinMap_Teammate3"));
  EXPECT_FALSE(Shown("MinMap_Teammate4"));
  GeWindow* right = h.Find("MinMap_Teammate1");
  GeWindow* top = h.Find("MinMap_Teammate2");
  const float W = h.Find("MinMap_IndicationBg")->GetSize().w;
  EXPECT_EQ(right->GetPosition().x, std::floor(W - right->GetSize().w)) << "on the right edge";
  EXPECT_EQ(top->GetPosition().y, 0.0f) << "on the top edge";
  EXPECT_NEAR(dynamic_cast<GeStaticImage*>(right)->GetRotate(), std::atan2(1.0f, 0.0f), 0.1f);

  // Moved to another instance, or to a stored 0 or 1048575: the arrows go.
  GetOrCreateBaseInfoData(mates[1].id)->SetMapInfo(kMmMap, kMmInstance + 1, 0);
  GetOrCreateBaseInfoData(mates[2].id)->SetPosition(520.0f, 1048575.0f);
  GetOrCreateBaseInfoData(mates[0].id)->SetPosition(0.0f, 1040.0f);
  panel->Refresh(false);
  EXPECT_FALSE(Shown("MinMap_Teammate1"));
  EXPECT_FALSE(Shown("MinMap_Teammate2"));
  EXPECT_FALSE(IconShown(mates[0].id)) << "at 0 the mate's icon hides";
}

// The walked route's dots: 5 samples show none, a first route of 6 shows 5, one shrinking from 7 to
// 6 hides them; a stop hides every dot. Script marks stop at 2000.
TEST_F(MiniMapWorldTest, RouteDotsFollowTheSampleCountsAndMarksStopAt2000) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A straight route to the right from (104, 520): 30, 33 and 41 pixels long.
  const auto route = [&](float pixels) {
    panel->ResetRoute(true);
    panel->AddRoutePoint(104.0f, 520.0f);
    panel->AddRoutePoint(104.0f + pixels * kMmPerPixel, 520.0f);
    panel->FinishRoute();
    return panel->GetShownDots().size();
  };
  EXPECT_EQ(route(30.0f), 0u) << "5 samples";
  EXPECT_EQ(ZQUIPanelMinMap::GetLastDrawnCount(), 0);
  EXPECT_EQ(route(33.0f), 5u) << "a first route of 6 samples";
  const std::vector<GeWindow*> dots = panel->GetShownDots();
  const GePoint from = panel->WorldToMini(104, 520);
  for (size_t i = 0; i + 1 < dots.size(); ++i) {
    EXPECT_EQ(dots[i]->GetParent(), h.Find("MinMap_Image"));
    EXPECT_EQ(dots[i]->GetPosition().x, std::floor(from.x + 8.0f * float(i + 1) - 2.0f)) << i;
  }
  EXPECT_EQ(route(41.0f), 6u) << "7 samples";
  EXPECT_EQ(route(33.0f), 0u) << "from 7 to 6";
  EXPECT_EQ(route(41.0f), 6u);
  EXPECT_EQ(panel->GetShownDots()[0], dots[0]) << "the dots reused";
  panel->ResetRoute(false);
  EXPECT_TRUE(panel->GetShownDots().empty());

  // A script route: every sample a mark; a second route's marks reuse the first's.
  panel->DrawRoute({GePoint{104.0f, 520.0f}, GePoint{104.0f + 40.0f * kMmPerPixel, 520.0f}}, "Icons.Mark");
  EXPECT_EQ(panel->GetMarks().GetUsed(), 7u) << "first, 5 samples, last";
  GeWindow* mark = panel->GetMarks().GetMark(0);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetSize().w, 6.0f);
  EXPECT_EQ(mark->GetOrder(), 1240);
  EXPECT_FALSE(mark->IsEnabled(false));
  panel->ClearRoute();
  EXPECT_EQ(panel->GetMarks().GetUsed(), 0u);
  EXPECT_FALSE(mark->IsVisible(false));
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(panel->AttachMark(GePoint{10.0f, 10.0f}, "Icons.Mark"));
  EXPECT_FALSE(panel->AttachMark(GePoint{10.0f, 10.0f}, "Icons.Mark")) << "the 2001st";
  EXPECT_EQ(panel->GetMarks().GetPooled(), 2000u);
  // A script route far longer than 2000 marks is cut there.
  panel->ClearRoute();
  std::vector<GePoint> zigzag;
  for (int i = 0; i < 60; ++i) zigzag.push_back(GePoint{i % 2 ? 13000.0f : 0.0f, i % 4 < 2 ? 0.0f : 13000.0f});
  panel->DrawRoute(zigzag, "Icons.Mark");
  EXPECT_EQ(panel->GetMarks().GetUsed(), 2000u);
}

// The sampler: a step every 8 pixels with the carry running on over segments; a zero-length
// segment adds nothing; one segment adds at most 10000.
TEST(MapRouteSampling, SamplesCarryOverSegmentsAndAreBounded) {
  struct Case {
    const char* what;
    std::vector<MapVec2> points;
    std::vector<float> xs;  // the samples' x
  } const cases[] = {
      {"no point", {}, {}},
      {"one point: first and last", {{3, 0}}, {3, 3}},
      {"20 pixels", {{0, 0}, {20, 0}}, {0, 8, 16, 20}},
      {"5 then 5: the carry", {{0, 0}, {5, 0}, {10, 0}}, {0, 8, 10}},
      {"5, 0 and 11", {{0, 0}, {5, 0}, {5, 0}, {16, 0}}, {0, 8, 16, 16}},
      // The carry reaches a whole step just at a point: that sample is kept, at the point.
      {"6 pixels eight times", {{0, 0}, {6, 0}, {12, 0}, {18, 0}, {24, 0}, {30, 0}, {36, 0}, {42, 0}, {48, 0}},
       {0, 8, 16, 24, 32, 40, 48}},
      {"4 then 4", {{0, 0}, {4, 0}, {8, 0}, {12, 0}}, {0, 8, 12}},
  };
  for (const Case& c : cases) {
    const std::vector<MapVec2> out = SampleMapRoute(c.points);
    ASSERT_EQ(out.size(), c.xs.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i].x, c.xs[i], 1e-4f) << c.what << " " << i;
  }
  float carry = 0.0f;
  std::vector<MapVec2> out;
  SampleMapSegment(carry, 8.0f, MapVec2{0, 0}, MapVec2{1e9f, 0}, out);
  EXPECT_EQ(out.size(), kMapSegmentSampleLimit);
  EXPECT_GE(carry, 0.0f);
  EXPECT_LT(carry, 1.0f);
}

}  // namespace
