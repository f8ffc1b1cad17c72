// The mini-map panel over the sample's layout: every window it looks up (one box for each one
// missing), the filters from option 43, the zoom buttons at the default limits, and the fold of its
// lower part with the bounce after unfolding, and the world map's marks of the shown map over the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "engine/modules/GeOptionSet.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/MiniMapLayout.h"
#include "ui/widgets/GeButton.h"

namespace {

using panelharness::PanelHarness;

LayoutFixture MiniMapLayout() { return LayoutFixture::WithPlainButtons(minimaplayout::kFile, minimaplayout::Manifest()); }

// A click on a window of the mini-map's form.
void MiniMapClick(PanelHarness& h, const char* window) {
  h.Send(103, h.Handle(window), 0, 0, 0, h.Handle(minimaplayout::kForm));
}

TEST(MiniMapPanel, FindsItsWindowsAndShowsOneBoxForEachMissingOne) {
  {
    PanelHarness h;
    ASSERT_TRUE(h.Started());
    ASSERT_TRUE(h.Open(new ZQUIPanelMinMap, MiniMapLayout()));
    EXPECT_TRUE(PanelHarness::Boxes().empty());
  }
  const auto boxes = panelharness::MissingControlSweep<ZQUIPanelMinMap>(
      MiniMapLayout(), [] { return new ZQUIPanelMinMap; },
      [](PanelHarness& h, ZQUIPanelMinMap&) {
        for (const char* w : {"MinMapForm2Hide", "MinMap_Show", "MinMap_North", "MinMap_Image"}) MiniMapClick(h, w);
        h.Tick(0.5f);
      });
  for (const char* name : ZQUIPanelMinMap::kControlNames) {
    if (std::string(name) == "MinMapForm4") continue;  // a form: the sweep leaves out only controls
    const auto it = boxes.find(name);
    ASSERT_NE(it, boxes.end()) << name;
    EXPECT_EQ(std::count(it->second.begin(), it->second.end(), name), 1) << name;
  }
}

TEST(MiniMapPanel, Option43SetsTheFiltersAndTheZoomButtonsFollowTheDefaultLimits) {
  PanelHarness h;
  ASSERT_TRUE(h.Started());
  GeOptionSet::Instance()->GetOption(ZQUIPanelMinMap::kFilterOption)->LoadValue("5");
  auto* panel = new ZQUIPanelMinMap;
  ASSERT_TRUE(h.Open(panel, MiniMapLayout()));
  const bool wanted[4] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(panel->GetFilter(i), wanted[i]) << i;
    auto* box = dynamic_cast<GeCheckbox*>(h.Find(("chkBox" + std::to_string(i + 1)).c_str()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->IsChecked(), wanted[i]) << i;
  }
  GeOptionSet::Release();
  // Zoom 1 at the default limits 0.5 and 1.0: only zooming out is possible.
  EXPECT_EQ(panel->GetMinZoom(), 0.5f);
  EXPECT_EQ(panel->GetMaxZoom(), 1.0f);
  EXPECT_FALSE(h.Find("MinMap_ZoomIn")->IsEnabled(false));
  EXPECT_TRUE(h.Find("MinMap_ZoomOut")->IsEnabled(false));
  // The filter form opens on its button and closes when it loses the focus.
  MiniMapClick(h, "MinMap_Show");
  EXPECT_TRUE(h.Find("MinMapForm4")->IsVisible(false));
  h.Send(302, h.Handle("MinMapForm4"), 0, 0, 0, h.Handle("MinMapForm4"));
  EXPECT_FALSE(h.Find("MinMapForm4")->IsVisible(false));
}

TEST(MiniMapPanel, FoldsItsLowerPartAndUnfoldsWithABounce) {
  PanelHarness h;
  ASSERT_TRUE(h.Started());
  auto* panel = new ZQUIPanelMinMap;
  ASSERT_TRUE(h.Open(panel, MiniMapLayout()));
  GeWindow* part = h.Find("MinMapForm2");
  GeWindow* back = h.Find("MinMap_ScrollBG");
  ASSERT_TRUE(part && back && h.Find("MinMapRegion1") && h.Find("MinMapRegion2"));
  // The heights as laid out on the harness's screen: the fold distance and the unfolded height.
  const float height = h.Find("MinMapRegion2")->GetSize().h, distance = h.Find("MinMapRegion1")->GetSize().h;
  ASSERT_GT(distance, 20.0f);
  MiniMapClick(h, "MinMapForm2Hide");
  EXPECT_EQ(panel->GetFoldState(), 2);
  EXPECT_FALSE(h.Find("MinMapForm2Hide")->IsVisible(false));
  EXPECT_TRUE(h.Find("MinMapForm2Show")->IsVisible(false));
  h.Tick(0.1f);
  // After 0.1 s: 20 * 0.1 + 980 * 0.01 / 2 = 6.9 pixels up.
  EXPECT_NEAR(panel->GetFoldOffset(), -6.9f, 0.01f);
  EXPECT_EQ(back->GetPosition().y, -7.0f) << "floored";
  EXPECT_NEAR(part->GetSize().h, height - 6.9f, 0.01f);
  for (int i = 0; i < 20 && panel->GetFoldState() != 1; ++i) h.Tick(0.1f);
  ASSERT_EQ(panel->GetFoldState(), 1);
  EXPECT_EQ(panel->GetFoldOffset(), -distance);
  EXPECT_EQ(part->GetSize().h, height - distance);
  EXPECT_FALSE(h.Find("MinMap_IndicationBg")->IsVisible(false)) << "more than half the view is folded away";
  // Unfolding runs back to 0, then bounces past it and settles.
  MiniMapClick(h, "MinMapForm2Show");
  EXPECT_EQ(panel->GetFoldState(), 3);
  int bounced = 0;
  float highest = 0.0f;
  for (int i = 0; i < 200 && panel->GetFoldState() != 0; ++i) {
    h.Tick(0.01f);
    if (panel->GetFoldState() == 4) ++bounced, highest = std::max(highest, panel->GetFoldOffset());
  }
  EXPECT_EQ(panel->GetFoldState(), 0);
  EXPECT_GT(bounced, 0);
  EXPECT_GT(highest, 0.0f);
  EXPECT_LE(highest, 392.0f * 0.04f - 9800.0f * 0.04f * 0.04f / 2.0f + 0.01f) << "the bounce's top at its end time";
  EXPECT_EQ(panel->GetFoldOffset(), 0.0f);
  EXPECT_EQ(part->GetSize().h, height);
  EXPECT_TRUE(h.Find("MinMap_IndicationBg")->IsVisible(false));
}

WorldMapMark MiniMapMark(float x, float y, int32_t order, const char* text) {
  WorldMapMark mark;
  mark.x = x, mark.y = y, mark.kind = 9998, mark.order = order;
  std::snprintf(mark.text, sizeof mark.text, "%s", text);
  return mark;
}

// The marks of the shown map (any group) stand over the picture, each centred on its point with its
// order; another map's marks wait for their map; replaced lists reuse the windows, emptied ones hide
// them, and a text filling its whole field is read only as far as the field.
TEST(MiniMapPanel, TheShownMapsMarksStandOverThePictureCentredOnTheirPoints) {
  PanelHarness h;
  ASSERT_TRUE(h.Started());
  auto* panel = new ZQUIPanelMinMap;
  ASSERT_TRUE(h.Open(panel, MiniMapLayout()));
  GeWindow* picture = h.Find("MinMap_Image");
  ASSERT_NE(picture, nullptr);
  const uint32_t before = LogicMapId();
  SetLogicMapId(7);
  WorldMapMark full = MiniMapMark(900.0f, 300.0f, 1246, "");
  std::fill(std::begin(full.text), std::end(full.text), 'A');
  panel->SetMapMarks({MiniMapMark(4888.0f, 4368.0f, 1245, "Fort"), full}, 7, 176);
  panel->SetMapMarks({MiniMapMark(100.0f, 200.0f, 1245, "Route")}, 7, 9997);
  panel->SetMapMarks({MiniMapMark(50.0f, 60.0f, 1245, "Elsewhere")}, 8, 176);
  const auto expectPlaced = [&](GeWindow* w, const WorldMapMark& mark) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetParent(), picture);
    EXPECT_EQ(w->GetOrder(), mark.order);
    EXPECT_FALSE(w->HasFlag(GeWindowFlag::MsgHandle)) << "clicks reach the picture under it";
    const GePoint at = panel->WorldToMini(int32_t(mark.x), int32_t(mark.y));
    EXPECT_EQ(w->GetPosition().x, std::floor(at.x - w->GetSize().w / 2.0f));
    EXPECT_EQ(w->GetPosition().y, std::floor(at.y - w->GetSize().h / 2.0f));
  };
  std::vector<GeWindow*> shown = panel->GetShownMarkWindows();
  ASSERT_EQ(shown.size(), 3u) << "the two groups of map 7";
  expectPlaced(shown[0], MiniMapMark(4888.0f, 4368.0f, 1245, "Fort"));
  expectPlaced(shown[1], full);
  expectPlaced(shown[2], MiniMapMark(100.0f, 200.0f, 1245, "Route"));
  const uint32_t first = shown[0]->GetHandle();
  // The fort's list replaced by one mark elsewhere: the same window moves, one hides.
  const WorldMapMark moved = MiniMapMark(2000.0f, 2600.0f, 1245, "Fort");
  panel->SetMapMarks({moved}, 7, 176);
  shown = panel->GetShownMarkWindows();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->GetHandle(), first);
  expectPlaced(shown[0], moved);
  EXPECT_EQ(panel->GetMapMarks(7, 176).size(), 1u);
  // On map 8 its own mark shows in the first window; map 7's wait.
  SetLogicMapId(8);
  panel->SetMapMarks({}, 7, 9997);
  shown = panel->GetShownMarkWindows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetHandle(), first);
  expectPlaced(shown[0], MiniMapMark(50.0f, 60.0f, 1245, "Elsewhere"));
  EXPECT_TRUE(panel->GetMapMarks(7, 9997).empty());
  panel->SetMapMarks({}, 8, 176);
  EXPECT_TRUE(panel->GetShownMarkWindows().empty());
  SetLogicMapId(before);
}

}  // namespace
