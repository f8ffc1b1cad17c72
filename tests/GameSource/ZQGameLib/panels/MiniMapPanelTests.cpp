// The mini-map panel over the sample's layout: every window it looks up (one box for each one
// missing), the filters from option 43, the zoom buttons at the default limits, and the fold of its
// lower part with the bounce after unfolding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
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

}  // namespace
