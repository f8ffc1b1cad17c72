// Art tips: keyed controllers, the tips' life, layout and drawing, the screen grid and the push
// of older tips out of a newer one's way.
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using uitest::FakeImageset;

GeSize g_screen{400.0f, 400.0f};  // 20 x 20 cells of 20 pixels
GeSize ScreenOf() { return g_screen; }

GePoint3 NoPosition(const AxIdType&) { return GePoint3{}; }
bool NoScreen(const AxIdType&, GePoint&) { return false; }

class ArtTipTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_screen = GeSize{400.0f, 400.0f};
    AxArtTipManager::SetScreenSizeSource(&ScreenOf);
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{&NoPosition, &NoScreen});
    AxArtTipManager::RemoveAll();
    images = new FakeImageset("Tips");
    images->Add("Star", GeSize{16.0f, 8.0f});
    images->Add("Wide", GeSize{40.0f, 20.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(images);
  }
  void TearDown() override {
    AxArtTipManager::RemoveAll();
    AxArtTipManager::SetScreenSizeSource(nullptr);
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{});
    GeScreenModuleImpl::DestroyInstance();
  }
  // A controller-mode tip at a screen point, with one image.
  static AxArtTip* MakeTip(GePoint at, const char* image = "Star", bool avoid = false, float life = 5.0f) {
    const uint32_t id = AxArtTipManager::CreateTip(AxIdType(1, 0), AxIdType(2, 0), life, 1.0f, 1.0f, ATLO_UI_BACK, 0,
                                                   0.1f, 1.0f, "", 0.0f, 0.0f, 1, true, avoid);
    AxArtTipManager::CreateComponent(id, "Tips", image, GeColor{1, 1, 1, 1}, GeColor{1, 1, 1, 1}, 1.0f, GePoint{});
    AxArtTip* tip = AxArtTipManager::FindTip(id);
    tip->screen = at;
    return tip;
  }

  FakeImageset* images = nullptr;
};

TEST_F(ArtTipTest, ControllersFollowTheirKeys) {
  struct Case {
    const char* what;
    std::vector<GePoint> keys;  // (time, value)
    std::vector<std::pair<float, float>> steps;  // advance, expected value
  };
  const std::vector<Case> cases = {
      {"no keys: the value stays", {}, {{1.0f, 0.7f}}},
      {"before, between and after the keys",
       {{0.5f, 2.0f}, {1.5f, 4.0f}},
       {{0.25f, 2.0f}, {0.75f, 3.0f}, {1.0f, 4.0f}, {5.0f, 4.0f}}},
      {"a key at 0 sets the value at once", {{0.0f, 0.2f}, {1.0f, 1.0f}}, {{0.0f, 0.2f}, {0.5f, 0.6f}}},
      {"several keys passed in one step", {{0.1f, 1.0f}, {0.2f, 2.0f}, {0.3f, 3.0f}, {1.3f, 13.0f}}, {{0.8f, 8.0f}}},
  };
  for (const Case& c : cases) {
    AxArtTipController controller(0.7f);
    for (const GePoint& k : c.keys) controller.AddKey(k.x, k.y);
    if (!c.keys.empty() && c.keys[0].x == 0.0f) EXPECT_FLOAT_EQ(controller.value, c.keys[0].y) << c.what;
    for (const auto& [step, expected] : c.steps) {
      controller.Advance(step);
      EXPECT_NEAR(controller.value, expected, 1e-5f) << c.what << " at " << controller.elapsed;
    }
  }
  // The speed controller blends both axes; a tip moves by the mean velocity of each step.
  AxArtTip* tip = MakeTip(GePoint{100.0f, 100.0f});
  AxArtTipManager::CreateSpeedController(tip->id);
  AxArtTipManager::CreateSpeedControllerKey(tip->id, 0.0f, GePoint{0.0f, 0.0f});
  AxArtTipManager::CreateSpeedControllerKey(tip->id, 1.0f, GePoint{10.0f, -20.0f});
  AxArtTipManager::Update(0.5f);
  EXPECT_FLOAT_EQ(tip->screen.x, 100.0f + 2.5f * 0.5f);
  EXPECT_FLOAT_EQ(tip->screen.y, 100.0f - 5.0f * 0.5f);
  // Alpha and scale follow their controllers; keys without a controller do nothing.
  AxArtTipManager::CreateScaleControllerKey(tip->id, 0.0f, 9.0f);
  AxArtTipManager::CreateAlphaController(tip->id);
  AxArtTipManager::CreateAlphaControllerKey(tip->id, 1.0f, 0.0f);
  AxArtTipManager::Update(0.5f);
  EXPECT_FLOAT_EQ(tip->scale, 1.0f);
  EXPECT_FLOAT_EQ(tip->alpha, 0.0f) << "after its only key";
  EXPECT_FLOAT_EQ(tip->components[0].first.a, 0.0f) << "the colours take the tip's alpha";
}

TEST_F(ArtTipTest, LifeRemovalAndUnknownIds) {
  AxArtTip* dead = MakeTip(GePoint{50.0f, 50.0f}, "Star", true, 0.0f);
  const uint32_t deadId = dead->id;
  AxArtTip* kept = MakeTip(GePoint{50.0f, 50.0f}, "Star", true, 1.0f);
  EXPECT_GT(kept->id, deadId);
  AxArtTipManager::Update(0.1f);
  EXPECT_EQ(AxArtTipManager::FindTip(deadId), nullptr) << "deleted before any update";
  EXPECT_FALSE(kept->dirty);
  EXPECT_FLOAT_EQ(kept->life, 0.9f);
  // Unknown ids and names change nothing.
  const uint32_t unknown = kept->id + 100;
  AxArtTipManager::RemoveTip(unknown);
  AxArtTipManager::CreateAlphaController(unknown);
  AxArtTipManager::CreateComponent(kept->id, nullptr, "Star", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::CreateComponent(kept->id, "Tips", nullptr, GeColor{}, GeColor{}, 1.0f, GePoint{});
  EXPECT_EQ(kept->components.size(), 1u);
  EXPECT_EQ(AxArtTipManager::GetTipCount(), 1u);
  const int32_t cell = kept->cell;
  ASSERT_GE(cell, 0);
  AxArtTipManager::RemoveTip(kept->id);
  EXPECT_EQ(AxArtTipManager::GetTipCount(), 0u);
  EXPECT_TRUE(AxArtTipManager::GetCell(cell).empty()) << "the tip left its cell";
  // A tip whose life runs out goes at the update after.
  AxArtTip* brief = MakeTip(GePoint{50.0f, 50.0f}, "Star", false, 0.2f);
  const uint32_t briefId = brief->id;
  AxArtTipManager::Update(0.3f);
  EXPECT_NE(AxArtTipManager::FindTip(briefId), nullptr);
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(AxArtTipManager::FindTip(briefId), nullptr);
  AxArtTipManager::DrawLayer(ATLO_UI_BACK);  // nothing left to draw
}

// The row: widths with margins summed, the tallest height; images that do not resolve take no
// room; components added after the first update do not change the size.
TEST_F(ArtTipTest, ComponentsLayOutAroundTheScreenPoint) {
  AxArtTip* tip = MakeTip(GePoint{200.0f, 100.0f}, "Star");
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Missing", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Wide", GeColor{1, 0, 0, 1}, GeColor{0, 0, 1, 1}, 0.5f,
                                   GePoint{4.0f, 6.0f});
  tip->scale = 2.0f;
  AxArtTipManager::Update(0.0f);
  EXPECT_FLOAT_EQ(tip->contentWidth, 16.0f + 20.0f + 4.0f + 6.0f);
  EXPECT_FLOAT_EQ(tip->contentHeight, 10.0f);
  // Total 92 x 20 centred on (200, 100): the star at 154, the wide image after its left margin.
  EXPECT_EQ(tip->components[0].rect, (GeRect{154.0f, 92.0f, 32.0f, 16.0f}));
  EXPECT_EQ(tip->components[2].rect, (GeRect{194.0f, 90.0f, 40.0f, 20.0f}));
  EXPECT_EQ(tip->bounds, (GeRect{154.0f, 90.0f, 80.0f, 20.0f}));
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Wide", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::Update(0.0f);
  EXPECT_FLOAT_EQ(tip->contentWidth, 46.0f);
}

TEST_F(ArtTipTest, GridCellsAndNeighbours) {
  struct Case {
    GePoint at;
    int32_t cell;  // row + column * 20, -1 for none
    std::vector<int32_t> neighbours;
  };
  const std::vector<Case> cases = {
      {{50.0f, 70.0f}, 3 + 2 * 20, {42, 23, 44, 63}},
      {{10.0f, 10.0f}, 0, {1, 20}},
      {{30.0f, 395.0f}, 19 + 20, {38, 19, 40, 59}},  // the top of the next column is a neighbour
      {{-30.0f, 10.0f}, -1, {}},
      {{10.0f, 405.0f}, -1, {}},
  };
  for (const Case& c : cases) {
    AxArtTip* tip = MakeTip(c.at, "Star", true);
    AxArtTipManager::Update(0.0f);
    EXPECT_EQ(tip->cell, c.cell) << c.at.x << "," << c.at.y;
    EXPECT_EQ(tip->neighbours, c.neighbours) << c.at.x << "," << c.at.y;
    AxArtTipManager::RemoveTip(tip->id);
  }
  // Outside the grid a registered tip keeps its cell; without a screen nothing registers.
  AxArtTip* tip = MakeTip(GePoint{50.0f, 70.0f}, "Star", true);
  AxArtTipManager::Update(0.0f);
  tip->screen = GePoint{-100.0f, 70.0f};
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(tip->cell, 43);
  g_screen = GeSize{10.0f, 10.0f};
  AxArtTip* other = MakeTip(GePoint{5.0f, 5.0f}, "Star", true);
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(other->cell, -1);
}

// A tip placed after 0.16 s pushes the placed tips it overlaps upwards by their boxes' heights;
// tips without the flag, or apart, stay.
TEST_F(ArtTipTest, NewerTipsPushOlderOnesUp) {
  AxArtTip* older = MakeTip(GePoint{100.0f, 100.0f}, "Wide", true);
  AxArtTip* apart = MakeTip(GePoint{300.0f, 300.0f}, "Wide", true);
  AxArtTipManager::Update(0.1f);
  AxArtTipManager::Update(0.1f);
  EXPECT_TRUE(older->placed);
  EXPECT_FLOAT_EQ(older->offset.y, 0.0f) << "alone when placed";
  AxArtTip* newer = MakeTip(GePoint{104.0f, 106.0f}, "Wide", true);
  AxArtTipManager::Update(0.1f);
  EXPECT_FALSE(newer->placed);
  AxArtTipManager::Update(0.1f);
  EXPECT_TRUE(newer->placed);
  // Boxes 40 x 25 (20 * 0.6 < 20): the older one's centre goes 12.5 + 12.5 above the newer one's.
  EXPECT_FLOAT_EQ(older->offset.y, -(100.0f - 106.0f) - 12.5f - 12.5f);
  EXPECT_FLOAT_EQ(older->screen.y, 100.0f) << "a controller-mode tip keeps its place";
  EXPECT_FLOAT_EQ(apart->offset.y, 0.0f);
  EXPECT_FLOAT_EQ(newer->offset.y, 0.0f);
  // Touching boxes overlap; the overlap test is symmetric.
  AxArtTip a, b;
  a.bounds = GeRect{0.0f, 0.0f, 40.0f, 20.0f};
  b.bounds = GeRect{40.0f, 0.0f, 40.0f, 20.0f};
  EXPECT_TRUE(a.Overlaps(b));
  b.bounds.x = 41.0f;
  EXPECT_FALSE(a.Overlaps(b));
  EXPECT_FALSE(b.Overlaps(a));
}

}  // namespace
