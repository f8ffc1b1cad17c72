// The world map's position file (counts clamped, cut records, duplicate areas, long mark texts),
// the panel's family mates (the packed position's rules) without a layout, and the panel over the
// sample layout: opening, clicks, routes, battlefield marks and the filter list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/MapPositionFile.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetMsgBody.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldMapLayout.h"
#include "tools/map/MapPositionWriter.h"
#include "ui/widgets/GeButton.h"

namespace {

using mappositionwrite::MapPositionWriter;

MapPositionWriter TwoAreas() {
  MapPositionWriter w;
  w.categories.push_back({5, "地名", "Icons.Place"});
  mappositionwrite::Area a;
  a.mapId = 1001, a.iconX = 10.0f, a.iconY = 20.0f, a.labelX = 10.0f, a.labelY = 40.0f;
  a.name = "渡口", a.icon = "world", a.tooltip = "tip";
  a.marks.push_back({100.0f, 200.0f, 5, 1245, "house"});
  mappositionwrite::Area b = a;
  b.mapId = 1002, b.marks.clear();
  w.areas = {a, b};
  return w;
}

MapPositionData Read(const std::vector<uint8_t>& bytes, bool& ok, std::string& error) {
  MapPositionData data;
  ok = ReadMapPosition(bytes.data(), bytes.size(), data, error);
  return data;
}

TEST(MapPositionFile, ReadsCategoriesAreasAndMarks) {
  bool ok = false;
  std::string error;
  const MapPositionData data = Read(TwoAreas().Write(), ok, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(data.categories.size(), 1u);
  EXPECT_EQ(data.categories[0].id, 5);
  EXPECT_EQ(data.categories[0].icon, "Icons.Place");
  ASSERT_EQ(data.areas.size(), 2u);
  EXPECT_EQ(data.areas[0].mapId, 1001);
  EXPECT_EQ(data.areas[0].labelY, 40.0f);
  EXPECT_EQ(data.areas[0].tooltip, "tip");
  ASSERT_EQ(data.areas[0].marks.size(), 1u);
  EXPECT_EQ(data.areas[0].marks[0].kind, 5);
  EXPECT_EQ(data.areas[0].marks[0].order, 1245);
  EXPECT_STREQ(data.areas[0].marks[0].text, "house");
  EXPECT_TRUE(data.areas[1].marks.empty());
}

// A record cut anywhere empties the whole list; counts past their limits read only the first ones
// and negative counts read none.
TEST(MapPositionFile, CutRecordsEmptyTheListAndCountsAreClamped) {
  const std::vector<uint8_t> whole = TwoAreas().Write();
  for (size_t cut : {size_t(0), size_t(10), size_t(16 + 50), size_t(16 + 132 + 400), whole.size() - 1}) {
    bool ok = true;
    std::string error;
    const MapPositionData data = Read(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)), ok, error);
    EXPECT_FALSE(ok) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    EXPECT_TRUE(data.areas.empty() && data.categories.empty()) << cut;
  }
  MapPositionWriter w = TwoAreas();
  w.areaCount = -3;
  w.categoryCount = -1;
  bool ok = false;
  std::string error;
  MapPositionData data = Read(w.Write(), ok, error);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(data.areas.empty());
  // 150 categories claimed and written: 100 read, the areas then start at the 101st record.
  MapPositionWriter many;
  for (int i = 0; i < 150; ++i) many.categories.push_back({i + 1, "c", "i"});
  data = Read(many.Write(), ok, error);
  EXPECT_TRUE(ok);
  EXPECT_EQ(data.categories.size(), 100u);
}

TEST(MapPositionFile, MarkTextsAreCutAt255Characters) {
  MapPositionWriter w = TwoAreas();
  w.areas[0].marks[0].text = std::string(300, 'a');
  bool ok = false;
  std::string error;
  const MapPositionData data = Read(w.Write(), ok, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(data.areas[0].marks[0].text), std::string(255, 'a'));
}

// Family mates: x = nPos / 10000 * 10, y = nPos % 10000 * 10, each within 1 .. 1048574.
TEST(WorldMapPanel, FamilyMatePositionsFollowThePackedRules) {
  const uint32_t before = LogicMapId();
  SetLogicMapId(1001);
  ZQUIPanelWorldMap panel;
  panel.OpenAtPosition(1001, false);
  struct Case {
    int32_t nPos;
    bool shown;
  } cases[] = {{104857 * 10000 + 1, true}, {104858 * 10000 + 1, false}, {20000, false}, {9999, false},
               {10001, true}, {-10001, false}};
  std::vector<WorldMapFamilymateInfo> list;
  for (const Case& c : cases) list.push_back({0x200 + uint64_t(list.size()), c.nPos, "m"});
  panel.SetFamilymate(list);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(panel.GetFamilymateSlot(i).shown, cases[i].shown) << cases[i].nPos;
  EXPECT_FALSE(panel.GetFamilymateSlot(std::size(cases)).shown) << "beyond the list";
  panel.ClearFamilymate();
  EXPECT_FALSE(panel.GetFamilymateSlot(0).shown);
  SetLogicMapId(before);
}

TEST(WorldMapPanel, TooltipListsTheNearbyMatesWithBreaks) {
  const uint32_t before = LogicMapId();
  SetLogicMapId(1001);
  ZQUIPanelWorldMap panel;
  panel.OpenAtPosition(1001, false);
  panel.SetFamilymate({{0x300, 10001, "甲"}, {0x301, 20002, "乙"}});
  // Without a map logic every position maps to the picture's corner: both are near it.
  EXPECT_EQ(panel.GetFamilymateTooltip(GePoint{0.0f, 0.0f}), "甲<br>乙<br>");
  EXPECT_EQ(panel.GetFamilymateTooltip(GePoint{40.0f, 0.0f}), "");
  SetLogicMapId(before);
}

TEST(WorldMapPanel, MarksForAMapWithoutAnAreaAreKeptForCallersButNotDrawn) {
  ZQUIPanelWorldMap panel;
  WorldMapMark mark;
  mark.x = 1.0f;
  panel.SetMapMarks({mark}, 77, 9997);
  EXPECT_EQ(panel.GetMapMarks(77, 9997).size(), 1u);
  EXPECT_TRUE(panel.GetAreas().empty());
  panel.SetMapMarks({}, 77, 9997);
  EXPECT_TRUE(panel.GetMapMarks(77, 9997).empty());
  EXPECT_EQ(panel.GetUpdateCount(), 2);
}

}  // namespace

// ---- the panel over the sample layout

namespace worldmapharness {

constexpr uint64_t kMapSelf = 0x100000081ull;
constexpr int32_t kTownMap = 10, kFieldMap = 20;
constexpr int32_t kFileMarkKind = 5;

struct PlayerWorld : MainWorldState {
  PlayerWorld() {
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMapSelf);
    m_mainPlayer->SetPosition(GePoint3{3328.0f, 3328.0f, 0.0f});
  }
};

// Maps 10 (the player's, "town") and 20 ("field") of 64 cells (104 units), each a 512-pixel
// picture of the whole map; the LYZC range 10 .. 19; the position file gives map 10 an area with
// one mark of kind 5. The panel's picture frame is 512 x 472: the picture shows 472 square.
class WorldMapHarness {
public:
  WorldMapHarness() {
    world = std::make_unique<PlayerWorld>();
    current = &logic;
    SetCurrentMapLogicSource([] { return current; });
    before = LogicMapId();
    SetLogicMapId(kTownMap);
    SetTestMainPlayerId(kMapSelf);
    h.Lua().Define("GetLYZCMapIDLow", "10");
    h.Lua().Define("GetLYZCMapIDHigh", "19");
    h.Lua().Define("CheckUseableInGTS", "true");
    h.Lua().Define("FireEvent");
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    for (const auto& [id, dir] : {std::pair{kTownMap, "town"}, std::pair{kFieldMap, "field"}}) {
      const size_t r = maps.AddRecord();
      maps.PutI32(r, 0, id);
      maps.PutText(r, 16, dir);
      maps.PutText(r, 24, dir);
      maps.PutI32(r, 68, 64);
      const std::string ini = std::string("[MapImg]\r\nMapImgName=") + dir +
                              ".tga\r\nClipW=512\r\nClipH=512\r\nOriginalSize=512\r\n";
      tabletest::PutFile(std::string(tabletest::kMapFolder) + dir + "\\" + dir + ".ini",
                         std::vector<uint8_t>(ini.begin(), ini.end()));
      auto* picture = new uitest::FakeImageset((std::string("worldMap\\") + dir + ".tga").c_str());
      picture->Add("", GeSize{512.0f, 512.0f});
      GeScreenModuleImpl::Instance()->RegisterImageset(picture);
    }
    h.World().tables.Load<AxMapInfoTable>(maps);
    h.World().tables.Load<AxAuxMapConfigTable>(tabletest::StoredTables::Writer<AxAuxMapConfigTable>());
    auto* worldPicture = new uitest::FakeImageset("worldMap\\world.tga");
    worldPicture->Add("", GeSize{512.0f, 472.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(worldPicture);
    MapPositionWriter file;
    mappositionwrite::Area town;
    town.mapId = kTownMap, town.iconX = 100.0f, town.iconY = 100.0f, town.name = "town", town.icon = "town";
    town.marks.push_back({1000.0f, 2000.0f, kFileMarkKind, 1245, "well"});
    file.categories.push_back({kFileMarkKind, "wells", "Btn.well"});
    file.areas = {town};
    tabletest::PutFile(std::string(tabletest::kConfigFolder) + "zqmapposition.bin", file.Write());
    panel = new ZQUIPanelWorldMap;
    opened = h.Open(panel, LayoutFixture::WithPlainButtons(worldmaplayout::kFile, worldmaplayout::Manifest()));
  }
  ~WorldMapHarness() {
    // The picture helper is one for the process: the next harness reads its pictures again.
    AxMapUIHelper::Instance().ChangeMapImage(-1, 0);
    world.reset();
    SetCurrentMapLogicSource(nullptr);
    current = nullptr;
    SetLogicMapId(before);
    SetTestMainPlayerId(0);
  }
  // A message from a window to the panel, at a screen point.
  int32_t Send(uint32_t msg, GeWindow* from, GePoint at = {}) {
    GeUIMSG m;
    m.Msg = msg;
    m.SrcWindowId = from ? from->GetHandle() : 0;
    m.wParam = uint32_t(int32_t(at.x));
    m.lParam = uint32_t(int32_t(at.y));
    return panel->OnMessage(m);
  }
  GeWindow* Control(ZQUIPanelWorldMap::Control c) { return panel->GetControl(c); }

  static inline AxMapLogic* current = nullptr;
  AxMapLogic logic;
  uint32_t before = 0;
  panelharness::PanelHarness h;
  std::unique_ptr<PlayerWorld> world;
  ZQUIPanelWorldMap* panel = nullptr;
  bool opened = false;
};

// Opening scales the picture into the frame and shows the file's mark; the shown map again only
// redraws the path; a click on the own map walks the player to the clicked cell's middle, on
// another map it closes the panel and leaves him standing.
TEST(WorldMapPanelLayout, OpensScalesAndClicksWalkOnlyOnTheOwnMap) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  EXPECT_TRUE(panelharness::PanelHarness::Boxes().empty()) << "the sample layout has every control";
  ASSERT_EQ(w.panel->GetAreas().size(), 1u);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  EXPECT_TRUE(w.panel->IsOwnMap());
  // The picture's frame is the layout's (the picture fills the map view): the square picture is
  // scaled to its smaller side and centred.
  GeWindow* small = w.Control(ZQUIPanelWorldMap::kSmall);
  const GeWindow* frame = w.Control(ZQUIPanelWorldMap::kBig);
  ASSERT_TRUE(small && frame);
  const float side = std::min(frame->GetSize().w, frame->GetSize().h);
  EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / 512.0f);
  EXPECT_FLOAT_EQ(small->GetSize().w, side);
  EXPECT_FLOAT_EQ(small->GetSize().h, side);
  EXPECT_FLOAT_EQ(small->GetPosition().x + side / 2.0f, frame->GetSize().w / 2.0f) << "centred in its frame";
  EXPECT_FLOAT_EQ(small->GetPosition().y + side / 2.0f, frame->GetSize().h / 2.0f);
  ASSERT_EQ(w.panel->GetShownMarkLabels().size(), 1u);
  const GePoint well = w.panel->WorldToMap(1000, 2000);
  GeWindow* label = w.panel->GetShownMarkLabels()[0];
  EXPECT_FLOAT_EQ(label->GetPosition().x + label->GetSize().w / 2.0f, well.x * w.panel->GetZoom());
  // The same map again: true, the picture's frame not set again.
  small->SetSize(GeSize{10.0f, 10.0f});
  EXPECT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  EXPECT_EQ(small->GetSize().w, 10.0f);
  small->SetSize(GeSize{side, side});

  w.h.OpenForm(worldmaplayout::kForm);
  const GeRect r = small->GetScreenRect();
  const GePoint click{r.x + 230.0f, r.y + 100.0f};
  EXPECT_EQ(w.Send(101, small, click), UMR_HANDLE);
  auto* tracker = dynamic_cast<PosTargetTracker*>(w.world->GetMainPlayer()->GetTargetTracker());
  ASSERT_NE(tracker, nullptr) << "the own map's click walks";
  GePoint3 to{};
  ASSERT_TRUE(tracker->GetTargetPosition(to));
  const GePoint cell = w.panel->MapToWorld(int32_t(230.0f / w.panel->GetZoom()), int32_t(100.0f / w.panel->GetZoom()));
  EXPECT_EQ(to.x, cell.x);
  EXPECT_EQ(to.y, cell.y);
  EXPECT_EQ(int32_t(to.x) % 104, 52) << "a cell's middle";
  w.world->GetMainPlayer()->SetTargetTracker(nullptr);

  ASSERT_TRUE(w.panel->OpenAtPosition(kFieldMap, false));
  EXPECT_FALSE(w.panel->IsOwnMap());
  EXPECT_FALSE(w.Control(ZQUIPanelWorldMap::kRoad)->IsVisible(false));
  EXPECT_TRUE(w.panel->GetShownMarkLabels().empty()) << "map 20 has no area";
  EXPECT_TRUE(w.panel->IsMainFormVisible());
  w.Send(101, small, click);
  EXPECT_EQ(w.world->GetMainPlayer()->GetTargetTracker(), nullptr) << "another map's click never walks";
  EXPECT_FALSE(w.panel->IsMainFormVisible()) << "it navigates and closes";
  // Closing reopens the player's map for next time.
  w.panel->OnSwitch(0, false);
  EXPECT_EQ(w.panel->GetShownMap(), kTownMap);
}

// Battlefield marks stay while maps inside the LYZC range open and go with one outside it; the
// base family name's index 4 does nothing, index 3 moves on any map.
TEST(WorldMapPanelLayout, BattlefieldMarksFollowTheLyzcRange) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  w.panel->SetInfernoRelive(1000, 1000, 2, "", "revive");
  w.panel->SetInfernoTower(1500, 1500, 7, "", "tower");
  w.panel->SetFamilymate({{0x900, 30003, "mate"}});
  ASSERT_TRUE(w.panel->GetInfernoWindow(0, 2)->IsVisible(false));
  ASSERT_TRUE(w.panel->GetFamilymateSlot(0).shown);
  w.panel->SetInfernoRelive(1000, 1000, 4, "", "out of range");
  EXPECT_FALSE(w.panel->GetInfernoWindow(0, 3)->IsVisible(false));
  w.panel->OpenAtPosition(15, false);  // inside, no such map
  EXPECT_TRUE(w.panel->GetInfernoWindow(0, 2)->IsVisible(false));
  EXPECT_TRUE(w.panel->GetFamilymateSlot(0).shown);
  ASSERT_TRUE(w.panel->OpenAtPosition(kFieldMap, false));
  EXPECT_FALSE(w.panel->GetInfernoWindow(0, 2)->IsVisible(false));
  EXPECT_FALSE(w.panel->GetInfernoWindow(1, 7)->IsVisible(false));
  EXPECT_FALSE(w.panel->GetFamilymateSlot(0).shown);
  // On another map: the set operations do nothing, the base family name still moves.
  w.panel->SetInfernoRelive(1000, 1000, 0, "", "revive");
  EXPECT_FALSE(w.panel->GetInfernoWindow(0, 0)->IsVisible(false));
  GeWindow* name = w.panel->GetInfernoWindow(3, 3);
  ASSERT_NE(name, nullptr);
  const GePoint was = name->GetPosition();
  w.panel->SetInfernoBaseFamilyName(4, 3000, 3000, "");
  EXPECT_EQ(name->GetPosition().x, was.x);
  w.panel->SetInfernoBaseFamilyName(3, 3000, 3000, "");
  const GePoint at = w.panel->WorldToMap(3000, 3000);
  EXPECT_FLOAT_EQ(name->GetPosition().x + name->GetSize().w / 2.0f, at.x * w.panel->GetZoom());
  EXPECT_NE(name->GetPosition().x, was.x);
}

// A route of one point is one icon; longer routes put icons 8 pixels apart along each leg and one
// at the end; at most 2000 stay; clearing hides them all.
TEST(WorldMapPanelLayout, RoutesPlaceIconsEightPixelsApart) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  w.panel->DrawRoute({GePoint{1000.0f, 1000.0f}}, "Btn.dot");
  EXPECT_EQ(w.panel->GetRouteIcons().GetUsed(), 1u);
  w.panel->ClearRoute();
  EXPECT_EQ(w.panel->GetRouteIcons().GetUsed(), 0u);
  // 40 cells east: 40 x 8 picture pixels x zoom.
  w.panel->DrawRoute({GePoint{1040.0f, 1040.0f}, GePoint{1040.0f + 40 * 104.0f, 1040.0f}}, "Btn.dot");
  const size_t used = w.panel->GetRouteIcons().GetUsed();
  const float length = (w.panel->WorldToMap(1040 + 40 * 104, 1040).x - w.panel->WorldToMap(1040, 1040).x) * w.panel->GetZoom();
  EXPECT_EQ(used, size_t(std::floor(length / 8.0f)) + 2) << length;
  for (size_t i = 1; i + 1 < used; ++i) {
    const GeWindow* a = w.panel->GetRouteIcons().GetMark(i - 1);
    const GeWindow* b = w.panel->GetRouteIcons().GetMark(i);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->GetPosition().x - a->GetPosition().x, 8.0f, 0.01f) << i;
    EXPECT_EQ(b->GetParent(), w.Control(ZQUIPanelWorldMap::kRoad));
  }
  std::vector<GePoint> zigzag;
  for (int i = 0; i < 400; ++i) zigzag.push_back(GePoint{i % 2 ? 6000.0f : 200.0f, 200.0f + 10.0f * float(i)});
  w.panel->DrawRoute(zigzag, "Btn.dot");
  EXPECT_EQ(w.panel->GetRouteIcons().GetUsed(), 2000u);
}

// The filter list: a kind's box turned off hides that kind's marks, on again shows them; the
// position tip waits half a second after a move over the picture and a leave stops it.
TEST(WorldMapPanelLayout, TheFilterListAndThePositionTip) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  ASSERT_EQ(w.panel->GetShownMarkLabels().size(), 1u);
  GeWindow* box = w.h.UI()->CreateAndRegisterWindow("GeCheckbox", "box", "");
  auto* check = dynamic_cast<GeCheckbox*>(box);
  ASSERT_NE(check, nullptr);
  check->SetChecked(false);
  GeUIMSG m;
  m.Msg = 1801;
  m.SrcWindowId = box->GetHandle();
  m.wParam = uint32_t(kFileMarkKind);
  EXPECT_EQ(w.panel->OnMessage(m), UMR_HANDLE);
  EXPECT_FALSE(w.panel->GetCheckList().IsChecked(kFileMarkKind));
  EXPECT_TRUE(w.panel->GetShownMarkLabels().empty());
  check->SetChecked(true);
  w.panel->OnMessage(m);
  EXPECT_EQ(w.panel->GetShownMarkLabels().size(), 1u);

  GeWindow* small = w.Control(ZQUIPanelWorldMap::kSmall);
  GeWindow* tip = w.h.Find("WorldMapPositionTipsBg");
  ASSERT_TRUE(small && tip);
  const GeRect r = small->GetScreenRect();
  w.Send(106, small, GePoint{r.x + 50.0f, r.y + 60.0f});
  EXPECT_FALSE(tip->IsVisible(false));
  EXPECT_EQ(std::string(w.h.Find("WorldMapPositionTips")->GetText()).rfind("X:", 0), 0u);
  w.panel->GetCheckList().Update(0.3f);
  EXPECT_FALSE(tip->IsVisible(false));
  w.panel->GetCheckList().Update(0.3f);
  EXPECT_TRUE(tip->IsVisible(false)) << "half a second after the move";
  w.Send(108, small);
  EXPECT_FALSE(tip->IsVisible(false));
  w.panel->GetCheckList().Update(1.0f);
  EXPECT_FALSE(tip->IsVisible(false)) << "no tip again until the next move";
}

// Map 10's pictures as its .ini describes them ("inner.tga" 256 px, "corner.tga" 128 px) and the
// region table's records of those indices.
bool LoadTownRegions(WorldMapHarness& w, const std::string& ini, std::initializer_list<int32_t> indices) {
  tabletest::PutFile(std::string(tabletest::kMapFolder) + "town\\town.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
  for (const auto& [name, side] : {std::pair{"worldMap\\inner.tga", 256.0f}, std::pair{"worldMap\\corner.tga", 128.0f}}) {
    auto* picture = new uitest::FakeImageset(name);
    picture->Add("", GeSize{side, side});
    GeScreenModuleImpl::Instance()->RegisterImageset(picture);
  }
  auto regions = tabletest::StoredTables::Writer<AxAuxMapConfigTable>();
  for (int32_t index : indices) {
    const size_t r = regions.AddRecord();
    regions.PutI32(r, 0, index);
    regions.PutI32(r, 4, kTownMap);
  }
  return w.h.World().tables.Reload(*FindStoredTable<AxAuxMapConfigTable>(), regions);
}

// Map 10 with two region pictures (index 1 of 256 px, index 2 of 128 px, in the 512-pixel space
// of the whole map: u = x / 13, v = 512 - y / 13): the picture follows the player's region, the
// same region again changes nothing, leaving every region keeps the picture until one is entered.
TEST(WorldMapPanelLayout, RegionPicturesFollowThePlayer) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  const std::string ini =
      "[MapImg]\r\nMapImgName=town.tga\r\nClipW=512\r\nClipH=512\r\nOriginalSize=512\r\n"
      "[MapImg1]\r\nMapImgName=inner.tga\r\nClipX=200\r\nClipY=200\r\nClipW=100\r\nClipH=100\r\nOriginalSize=512\r\n"
      "[MapImg2]\r\nMapImgName=corner.tga\r\nClipX=0\r\nClipY=0\r\nClipW=100\r\nClipH=100\r\nOriginalSize=512\r\n";
  ASSERT_TRUE(LoadTownRegions(w, ini, {1, 2}));
  ManPlayer* player = w.world->GetMainPlayer();
  GeWindow* small = w.Control(ZQUIPanelWorldMap::kSmall);
  const GeWindow* frame = w.Control(ZQUIPanelWorldMap::kBig);
  ASSERT_TRUE(small && frame);
  const float side = std::min(frame->GetSize().w, frame->GetSize().h);
  // Opening with the player (3328, 3328: u 256, v 256) inside region 1 shows its picture.
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / 256.0f);
  EXPECT_EQ(AxMapUIHelper::Instance().GetCachedPicture(), 1);
  const struct {
    const char* what;
    float x, y;
    bool result, reloaded;
    float pictureSide;  // the picture shown after the check
  } kSteps[] = {
      {"a step inside region 1", 3400.0f, 3300.0f, true, false, 256.0f},
      {"into region 2", 650.0f, 6006.0f, true, true, 128.0f},
      {"outside every region", 5500.0f, 500.0f, false, false, 128.0f},
      {"region 2 again after leaving", 650.0f, 6006.0f, true, true, 128.0f},
      {"back into region 1", 3328.0f, 3328.0f, true, true, 256.0f},
  };
  for (const auto& s : kSteps) {
    player->SetPosition(GePoint3{s.x, s.y, 0.0f});
    small->SetSize(GeSize{10.0f, 10.0f});
    EXPECT_EQ(w.panel->CheckAuxRegion(0.5f), s.result) << s.what;
    EXPECT_EQ(small->GetSize().w != 10.0f, s.reloaded) << s.what;
    EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / s.pictureSide) << s.what;
  }
  // Update checks the region too, shown or not.
  player->SetPosition(GePoint3{650.0f, 6006.0f, 0.0f});
  w.panel->Update(0.5f);
  EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / 128.0f);
  EXPECT_EQ(AxMapUIHelper::Instance().GetCachedPicture(), 2);
}

// Opening map 10 from map 20 looks the player's region up anew: in region 0 (the map's first
// picture, 256 px, clipped to the middle) its picture loads and replaces map 20's; outside every
// region nothing loads (false) until he steps into one.
TEST(WorldMapPanelLayout, OpeningAMapLoadsThePictureOfThePlayersRegionZeroToo) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  const std::string ini =
      "[MapImg]\r\nMapImgName=inner.tga\r\nClipX=200\r\nClipY=200\r\nClipW=100\r\nClipH=100\r\nOriginalSize=512\r\n"
      "[MapImg2]\r\nMapImgName=corner.tga\r\nClipX=0\r\nClipY=0\r\nClipW=100\r\nClipH=100\r\nOriginalSize=512\r\n";
  ASSERT_TRUE(LoadTownRegions(w, ini, {0, 2}));
  ManPlayer* player = w.world->GetMainPlayer();
  const GeWindow* frame = w.Control(ZQUIPanelWorldMap::kBig);
  ASSERT_NE(frame, nullptr);
  const float side = std::min(frame->GetSize().w, frame->GetSize().h);
  const struct {
    const char* what;
    float x, y;
    bool opened;
    float pictureSide;  // the picture shown after the opening
  } kOpenings[] = {
      {"in region 0", 3328.0f, 3328.0f, true, 256.0f},
      {"in region 2", 650.0f, 6006.0f, true, 128.0f},
      {"outside every region", 5500.0f, 500.0f, false, 512.0f},
  };
  for (const auto& o : kOpenings) {
    ASSERT_TRUE(w.panel->OpenAtPosition(kFieldMap, false)) << o.what;
    ASSERT_FLOAT_EQ(w.panel->GetZoom(), side / 512.0f) << o.what;
    player->SetPosition(GePoint3{o.x, o.y, 0.0f});
    EXPECT_EQ(w.panel->OpenAtPosition(kTownMap, false), o.opened) << o.what;
    EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / o.pictureSide) << o.what;
  }
  EXPECT_EQ(w.panel->GetAuxRegion(), -1);
  // Outside every region the field's picture stayed; the step into region 0 loads its picture.
  player->SetPosition(GePoint3{3328.0f, 3328.0f, 0.0f});
  EXPECT_TRUE(w.panel->CheckAuxRegion(0.5f));
  EXPECT_FLOAT_EQ(w.panel->GetZoom(), side / 256.0f);
  EXPECT_EQ(AxMapUIHelper::Instance().GetCachedPicture(), 0);
}

// The enemies standing on the shown map with a watch still running get icons from a pool; the
// others (another map, no detail answer yet, a watch that ended) none; icons left over hide.
TEST(WorldMapPanelLayout, EnemyIconsMarkTheWatchedEnemiesOfTheShownMap) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));
  SetSecondsCounter(1000);
  const struct {
    uint64_t id;
    const char* name;
    bool detail;
    int32_t watchEnd, map, x, y;
    bool shown;
  } kEnemies[] = {
      {0x301, "near", true, 5000, kTownMap, 1000, 2000, true},
      {0x302, "elsewhere", true, 5000, kFieldMap, 1000, 2000, false},
      {0x303, "unknown", false, 0, 0, 0, 0, false},
      {0x304, "ended", true, 1000, kTownMap, 3000, 3000, false},  // ends now
      {0x305, "far", true, 1001, kTownMap, 5000, 600, true},
  };
  std::vector<rlt::Named> list;
  for (const auto& e : kEnemies) list.push_back({e.id, e.name});
  RelationSystem* relations = GetRelationSystem();
  ASSERT_NE(relations, nullptr);
  const rlt::Bytes names = rlt::EnemyList(list);
  relations->OnSyncEnemyPlayerList(NetMsgBody(names.data(), int(names.size())));
  for (const auto& e : kEnemies) {
    if (!e.detail) continue;
    rlt::Bytes detail(29, 0);
    rlt::Put64(detail, 0, e.id);
    rlt::Put32(detail, 8, uint32_t(e.watchEnd));
    rlt::Put32(detail, 13, uint32_t(e.map));
    rlt::Put32(detail, 21, uint32_t(e.x));
    rlt::Put32(detail, 25, uint32_t(e.y));
    relations->OnGetEnemyDetailInfoRsp(NetMsgBody(detail.data(), int(detail.size())));
  }
  w.panel->RefreshEnemies();
  std::vector<GeWindow*> icons = w.panel->GetShownEnemyIcons();
  std::map<std::string, GeWindow*> byName;
  for (GeWindow* icon : icons) byName[icon->GetTooltipText()] = icon;
  for (const auto& e : kEnemies) {
    ASSERT_EQ(byName.count(e.name), size_t(e.shown)) << e.name;
    if (!e.shown) continue;
    const GeWindow* icon = byName[e.name];
    const GePoint at = w.panel->WorldToMap(e.x, e.y);
    EXPECT_FLOAT_EQ(icon->GetPosition().x + icon->GetSize().w / 2.0f, at.x * w.panel->GetZoom()) << e.name;
    EXPECT_FLOAT_EQ(icon->GetPosition().y + icon->GetSize().h / 2.0f, at.y * w.panel->GetZoom()) << e.name;
    EXPECT_EQ(icon->GetParent(), w.Control(ZQUIPanelWorldMap::kSmall)) << e.name;
  }
  EXPECT_EQ(icons.size(), 2u);
  // One second later "far"'s watch has ended: its icon hides, "near" keeps the first pooled one.
  SetSecondsCounter(1001);
  w.panel->RefreshEnemies();
  const std::vector<GeWindow*> later = w.panel->GetShownEnemyIcons();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(std::string(later[0]->GetTooltipText()), "near");
  EXPECT_EQ(later[0], icons[0]) << "the pool's first icon is reused";
  // Another map shows none of them.
  ASSERT_TRUE(w.panel->OpenAtPosition(kFieldMap, false));
  w.panel->RefreshEnemies();
  ASSERT_EQ(w.panel->GetShownEnemyIcons().size(), 1u) << "the enemy on map 20";
  EXPECT_EQ(std::string(w.panel->GetShownEnemyIcons()[0]->GetTooltipText()), "elsewhere");
  const rlt::Bytes none = rlt::EnemyList({});
  relations->OnSyncEnemyPlayerList(NetMsgBody(none.data(), int(none.size())));
}

// Quest NPC marks on the shown map: quest 1 is ready to hand in at NPC 601, which also gives
// quest 2; NPC 602 gives quest 3; NPC 603 gives quest 4 on map 20. An NPC is marked once, the
// hand-in mark first; turning a row off takes its marks away and lets the next kind show.
TEST(WorldMapPanelLayout, QuestNpcMarksFollowTheHandInAndAcceptRows) {
  WorldMapHarness w;
  ASSERT_TRUE(w.opened);
  constexpr uint32_t kNoon = 20000u * 86400u + 4u * 3600u;
  ServerClock clock{kNoon};
  GetOrCreateBaseInfoData(kMapSelf)->SetLevel(30);
  const char* kImages[] = {"worldMap\\handin.tga", "worldMap\\accept.tga"};
  for (const char* name : kImages) {
    auto* picture = new uitest::FakeImageset(name);
    picture->Add("", GeSize{12.0f, 16.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(picture);
  }
  SetUIGlobeResName(88, kImages[0]);
  SetUIGlobeResName(85, kImages[1]);
  auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
  for (int32_t id : {1, 2, 3, 4}) {
    const size_t row = quests.AddRecord();
    quests.PutI32(row, 0, id);
    quests.PutI32(row, 116, 25);  // from level 25 (of 30)
  }
  quests.PutI32(0, 12, 601);  // handed in at 601
  for (const auto& [row, npc] : {std::pair{1u, 601}, std::pair{2u, 602}, std::pair{3u, 603}}) {
    quests.PutI32(row, 88, 2);  // given by an NPC
    quests.PutI32(row, 92, npc);
  }
  w.h.World().tables.Load<AxQuestTable>(quests);
  auto paths = tabletest::StoredTables::Writer<GePathListTable>();
  const struct {
    int32_t npc, map, x, y;
    const char* name;
  } kPaths[] = {{601, kTownMap, 1000, 1000, "ferryman"}, {602, kTownMap, 3000, 2000, "elder"},
                {603, kFieldMap, 2000, 2000, "hunter"}};
  for (const auto& p : kPaths) {
    const size_t r = paths.AddRecord();
    paths.PutI32(r, 0, p.npc + 1000);
    paths.PutI32(r, 4, p.npc);
    paths.PutText(r, 8, p.name);
    paths.PutI32(r, 16, p.map);
    paths.PutI32(r, 20, p.x);
    paths.PutI32(r, 24, p.y);
    paths.PutI32(r, 28, 1);  // the NPC's entry
  }
  w.h.World().tables.Load<GePathListTable>(paths);
  static NiPointer<ZQQuestGlobalManager> root;
  root = new ZQQuestGlobalManager();
  QuestWorldHooks hooks;
  hooks.instanceManager = [] { return root ? root->GetInstanceManager().Get() : nullptr; };
  hooks.trigManager = [] { return root ? root->GetTrigManager().Get() : nullptr; };
  hooks.uiManager = [] { return root ? root->GetUIManager().Get() : nullptr; };
  SetQuestWorldHooks(hooks);
  QuestInfoBuilder info(kMapSelf, kNoon);
  info.Accept(1, QUEST_STATUS_DONE);
  std::vector<uint8_t>& b = info.Bytes();
  root->GetInstanceManager()->OnQuestInfo(b.data() + QuestInfoBuilder::kBasic, 3004, b.data() + QuestInfoBuilder::kCommitted, 0);
  ASSERT_TRUE(w.panel->OpenAtPosition(kTownMap, false));

  GeWindow* box = w.h.UI()->CreateAndRegisterWindow("GeCheckbox", "box", "");
  auto* check = dynamic_cast<GeCheckbox*>(box);
  ASSERT_NE(check, nullptr);
  const auto toggle = [&](int32_t row, bool on) {
    check->SetChecked(on);
    GeUIMSG m;
    m.Msg = 1801;
    m.SrcWindowId = box->GetHandle();
    m.wParam = uint32_t(row);
    w.panel->OnMessage(m);
  };
  const struct {
    bool handIn, accept;
    std::map<std::string, std::string> marks;  // NPC name -> image
  } kCases[] = {
      {true, true, {{"ferryman", kImages[0]}, {"elder", kImages[1]}}},
      {false, true, {{"ferryman", kImages[1]}, {"elder", kImages[1]}}},
      {true, false, {{"ferryman", kImages[0]}}},
      {false, false, {}},
      {true, true, {{"ferryman", kImages[0]}, {"elder", kImages[1]}}},
  };
  for (const auto& c : kCases) {
    toggle(-2, c.handIn);
    toggle(-3, c.accept);
    std::map<std::string, std::string> shown;
    EXPECT_EQ(w.panel->GetShownQuestMarks().size(), c.marks.size()) << "one mark an NPC";
    for (GeWindow* mark : w.panel->GetShownQuestMarks()) {
      std::string image;
      mark->GetProperty("Image", image);
      shown[mark->GetTooltipText()] = image;
      if (mark->GetTooltipText() != "elder") continue;
      const GePoint at = w.panel->WorldToMap(3000, 2000);
      EXPECT_FLOAT_EQ(mark->GetPosition().x, std::floor(at.x * w.panel->GetZoom() - 6.0f)) << "centred on the NPC";
      EXPECT_FLOAT_EQ(mark->GetPosition().y, std::floor(at.y * w.panel->GetZoom() - 8.0f));
    }
    EXPECT_EQ(shown, c.marks) << c.handIn << c.accept;
  }
  SetQuestWorldHooks(QuestWorldHooks());
  root = nullptr;
}

}  // namespace worldmapharness
