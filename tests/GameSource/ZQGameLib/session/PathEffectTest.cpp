// Guide arrows over a map logic that answers routes as told, a loaded flat scene map (ground
// height 7 on [0, 64000)) and a main player moved by the test: reach, reuse, removal, the route's
// directions and the bound on path continuations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/GameSource/ZQGameLib/session/PathArrowSupport.h"
#include "tests/support/LoadedSceneMap.h"
#include "tests/support/NifEngineFixture.h"

namespace {

constexpr float kGround = 7.0f;

using namespace arrowtest;

class PathArrows : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    NifEngineTest::SetUp();
    RegisterRecordingArrows();
    scene = std::make_unique<scenemaptest::LoadedSceneMap>(64000.0f, kGround);
    ASSERT_TRUE(scene->loaded);
    world = std::make_unique<ArrowWorld>();
  }
  void TearDown() override {
    PathEffectManager::Destroy();
    world.reset();
    scene.reset();
    EntityKindRows() = GeEntityKindRows{};
    NifEngineTest::TearDown();
  }
  RouteMapLogic& Logic() { return *world->logic; }
  // A straight route along y = 0: x = 0, step, 2 step, ...
  void RouteAlongX(int32_t count, int32_t step) {
    Logic().route.clear();
    for (int32_t i = 0; i < count; ++i) Logic().route.push_back(MapPoint{i * step, 0});
  }
  void PlayerAt(float x, float y = 0.0f, float z = kGround) { GetMainPlayer()->SetPosition(GePoint3{x, y, z}); }
  static size_t Attached() { return GeSceneModuleImpl::Peek()->GetSceneMap()->GetAttached().size(); }
  // The route indices that show an arrow, as "first-last" runs.
  static std::string Shown(const PathEffect& effect) {
    std::string out;
    int32_t runStart = -1, previous = -2;
    auto flush = [&] {
      if (runStart < 0) return;
      if (!out.empty()) out += ",";
      out += std::to_string(runStart) + (previous != runStart ? "-" + std::to_string(previous) : "");
    };
    for (int32_t i = 0; i < int32_t(effect.GetPoints().size()); ++i) {
      if (!effect.GetArrow(i)) continue;
      if (i != previous + 1) {
        flush();
        runStart = i;
      }
      previous = i;
    }
    flush();
    return out;
  }

  std::unique_ptr<scenemaptest::LoadedSceneMap> scene;
  std::unique_ptr<ArrowWorld> world;
};

TEST_F(PathArrows, ArrowsFollowThePlayerAndThoseLeftBehindAreReusedAhead) {
  RouteAlongX(21, 1000);  // x = 0 ... 20000
  PathEffectManager* manager = PathEffectManager::Get();
  manager->Add(0.0f, 0.0f, 20000.0f, 0.0f);
  ASSERT_EQ(manager->GetEffectCount(), 1u);
  const PathEffect& effect = *manager->GetEffect(0);
  ASSERT_EQ(effect.GetPoints().size(), 21u);
  EXPECT_EQ(Logic().asked, (std::vector<float>{0.0f, 0.0f, 20000.0f, 0.0f, 1.0f}));  // the short search

  struct Step {
    float playerX;
    const char* shown;
    int created;  // in total
    const char* why;
  };
  const Step steps[] = {
      {-10000.0f, "", 0, "every point beyond 5000"},
      {-5001.0f, "", 0, "the first point just out of reach"},
      {-5000.0f, "0", 1, "exactly 5000 away shows"},
      {0.0f, "0-5", 6, "approaching"},
      {3000.0f, "0-8", 9, "nothing behind yet: three made"},
      {10000.0f, "5-15", 11, "five left behind reused, two made"},
      {10000.0f, "5-15", 11, "standing still changes nothing"},
      {16000.0f, "11-20", 11, "more behind than needed ahead"},
  };
  for (const Step& s : steps) {
    PlayerAt(s.playerX);
    manager->Update();
    EXPECT_EQ(Shown(effect), s.shown) << s.why;
    EXPECT_EQ(Arrows().created, s.created) << s.why;
    EXPECT_EQ(Attached(), effect.GetArrowCount()) << s.why;
  }
  // The spare arrow of the last step left the map and was released.
  EXPECT_EQ(Arrows().deleted, 1);
  for (const std::string& file : Arrows().files) EXPECT_EQ(file, "Arrow_FX_area_001.nif");
  EXPECT_FALSE(Arrows().async);

  // A shown arrow stands on its point and is not touched again while it stays in reach.
  auto* arrow = static_cast<RecordingArrow*>(effect.GetArrow(12));
  ASSERT_NE(arrow, nullptr);
  EXPECT_FLOAT_EQ(arrow->GetPosition().x, 12000.0f);
  EXPECT_FLOAT_EQ(arrow->GetPosition().z, kGround);
  const int moves = arrow->moves;
  PlayerAt(15000.0f);
  manager->Update();
  EXPECT_EQ(effect.GetArrow(12), arrow);
  EXPECT_EQ(arrow->moves, moves);

  // Far away from the whole route: every arrow leaves the map.
  PlayerAt(90000.0f);
  manager->Update();
  EXPECT_EQ(effect.GetArrowCount(), 0u);
  EXPECT_EQ(Attached(), 0u);
  EXPECT_EQ(Arrows().deleted, Arrows().created);
}

TEST_F(PathArrows, DistanceIsMeasuredInThreeDimensions) {
  RouteAlongX(1, 1000);
  PathEffectManager::Get()->Add(0, 0, 0, 0);
  PlayerAt(3000.0f, 0.0f, kGround + 4001.0f);  // planar 3000, height 4001: 5000.6 away
  PathEffectManager::Get()->Update();
  EXPECT_EQ(Arrows().created, 0);
  PlayerAt(3000.0f, 0.0f, kGround + 3999.0f);
  PathEffectManager::Get()->Update();
  EXPECT_EQ(Arrows().created, 1);
}

TEST_F(PathArrows, ClearAndDestructionDetachEveryArrow) {
  RouteAlongX(11, 500);
  PathEffectManager* manager = PathEffectManager::Get();
  manager->Add(0, 0, 5000, 0);
  Logic().route = {{0, 100}, {0, 600}};
  manager->Add(0, 100, 0, 600);
  PlayerAt(0.0f);
  manager->Update();
  ASSERT_EQ(Attached(), 13u);
  manager->Clear();
  EXPECT_EQ(manager->GetEffectCount(), 0u);
  EXPECT_EQ(Attached(), 0u);
  EXPECT_EQ(Arrows().deleted, 13);
  manager->Update();  // nothing left to show
  EXPECT_EQ(Arrows().created, 13);

  manager->Add(0, 0, 5000, 0);
  manager->Update();
  ASSERT_EQ(Attached(), 2u);
  PathEffectManager::Destroy();
  EXPECT_EQ(Attached(), 0u);
  EXPECT_EQ(Arrows().deleted, Arrows().created);
}

// The scene map is replaced, or taken away, while arrows stand on it: they are moved, detached
// and released on whichever map is current, never through the map that went.
TEST_F(PathArrows, ArrowsOutliveTheSceneMapTheyWereAttachedTo) {
  RouteAlongX(21, 1000);
  PathEffectManager* manager = PathEffectManager::Get();
  manager->Add(0, 0, 20000, 0);
  PlayerAt(0.0f);
  manager->Update();
  ASSERT_EQ(Attached(), 6u);

  ASSERT_TRUE(GeSceneModuleImpl::Peek()->LoadMap("flat"));  // a new map in place of the old
  PlayerAt(10000.0f);
  manager->Update();
  EXPECT_EQ(Shown(*manager->GetEffect(0)), "5-15");
  EXPECT_EQ(Attached(), 11u);
  GeSceneModuleImpl::Peek()->GetSceneMap()->Update(0.1f);  // the map updates the arrows it holds

  GeSceneModuleImpl::Peek()->UnloadMap();  // no map: nothing moves, nothing is lost
  PlayerAt(20000.0f);
  manager->Update();
  EXPECT_EQ(Shown(*manager->GetEffect(0)), "5-15");
  manager->Clear();
  EXPECT_EQ(Arrows().deleted, Arrows().created);
  ASSERT_TRUE(GeSceneModuleImpl::Peek()->LoadMap("flat"));
  EXPECT_EQ(Attached(), 0u) << "no arrow is left attached for the next map";
}

TEST_F(PathArrows, NoRouteNoPlayerOrNoMapShowsNothing) {
  RouteAlongX(3, 100);
  PlayerAt(0.0f);
  struct Case {
    const char* why;
    int32_t code;
    bool logic;
    size_t points;
  };
  const Case cases[] = {{"route found", 0, true, 3}, {"no route", 4, true, 0}, {"start is goal", 3, true, 0},
                        {"no map logic", 0, false, 0}};
  for (const Case& c : cases) {
    Logic().code = c.code;
    SetCurrentMapLogicSource(c.logic ? &ArrowWorld::CurrentLogic : +[]() -> AxMapLogic* { return nullptr; });
    PathEffect effect(0, 0, 200, 0);
    EXPECT_EQ(effect.GetPoints().size(), c.points) << c.why;
    effect.Update();
    EXPECT_EQ(effect.GetArrowCount(), c.points) << c.why;
  }
  const int made = Arrows().created;

  // A route with no local player, and one with no scene map, shows nothing.
  SetCurrentMapLogicSource(&ArrowWorld::CurrentLogic);
  Logic().code = 0;
  PathEffect effect(0, 0, 200, 0);
  world->SwapMainPlayer();
  effect.Update();
  EXPECT_EQ(effect.GetArrowCount(), 0u);
  world->SwapMainPlayer();
  GeSceneModuleImpl::Peek()->UnloadMap();
  effect.Update();
  EXPECT_EQ(effect.GetArrowCount(), 0u);
  EXPECT_EQ(Arrows().created, made);
}

TEST_F(PathArrows, RoutePointsCarryGroundAndDirectionAndTheLastKeepsThePreviousDirection) {
  // The continuation starts where the first batch ended: a point repeated in place.
  Logic().route = {{-100, 0}, {100, 0}, {100, 100}};
  Logic().batches = {{{100, 100}, {100, 300}}};
  PathEffectManager::Get()->Add(-100, 0, 100, 300);
  const PathEffect& effect = *PathEffectManager::Get()->GetEffect(0);
  const PathEffect::RoutePoint expected[] = {
      {-100, 0, 0, 1, 0},         // off the map: no ground
      {100, 0, kGround, 0, 1},    //
      {100, 100, kGround, 0, 1},  // towards its twin: the previous direction
      {100, 100, kGround, 0, 1},  //
      {100, 300, kGround, 0, 1},  // the last: the previous direction
  };
  ASSERT_EQ(effect.GetPoints().size(), std::size(expected));
  PlayerAt(0.0f);
  PathEffectManager::Get()->Update();
  for (size_t i = 0; i < std::size(expected); ++i) {
    const PathEffect::RoutePoint& p = effect.GetPoints()[i];
    const PathEffect::RoutePoint& e = expected[i];
    EXPECT_EQ(p.x, e.x) << i;
    EXPECT_EQ(p.y, e.y) << i;
    EXPECT_FLOAT_EQ(p.z, e.z) << i;
    EXPECT_FLOAT_EQ(p.dx, e.dx) << i;
    EXPECT_FLOAT_EQ(p.dy, e.dy) << i;
    // The arrow's rotation: columns (v x z, v, z) with v = -(dx, dy, 0).
    auto* arrow = static_cast<RecordingArrow*>(effect.GetArrow(int32_t(i)));
    ASSERT_NE(arrow, nullptr) << i;
    GePoint3 w, v, up;
    arrow->m_rotation.GetCol(0, w);
    arrow->m_rotation.GetCol(1, v);
    arrow->m_rotation.GetCol(2, up);
    EXPECT_FLOAT_EQ(v.x, -e.dx) << i;
    EXPECT_FLOAT_EQ(v.y, -e.dy) << i;
    EXPECT_FLOAT_EQ(w.x, -e.dy) << i;
    EXPECT_FLOAT_EQ(w.y, e.dx) << i;
    EXPECT_EQ(up.z, 1.0f) << i;
    EXPECT_EQ(v.z + w.z + up.x + up.y, 0.0f) << i;
    EXPECT_EQ(arrow->GetPosition().x, e.x) << i;
  }

  // A lone point has no direction; its arrow stands unrotated, with no NaN.
  Logic().route = {{50, 50}};
  Logic().batches.clear();
  PathEffect lone(50, 50, 50, 50);
  ASSERT_EQ(lone.GetPoints().size(), 1u);
  EXPECT_EQ(lone.GetPoints()[0].dx, 0.0f);
  EXPECT_EQ(lone.GetPoints()[0].dy, 0.0f);
  lone.Update();
  auto* arrow = static_cast<RecordingArrow*>(lone.GetArrow(0));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->m_rotation, GeMatrix3());
}

// Over the real search: a short search that misses round a long wall falls back to the regions,
// and the batches of its continuation make one unbroken route of cells to the goal.
TEST_F(PathArrows, ARegionRouteOfTheMapLogicIsLaidOutWhole) {
  using navitest::C;
  navitest::TestGrid grid(128);
  grid.Block(20, 0, 20, 126);  // open only at the bottom row
  SetCurrentMapFolderName(navitest::kUncachedMap);
  AxMapLogic logic;
  logic.LoadOrBuildNaviQuad(grid.Walk());  // built from the grid; no cache is written
  ASSERT_GT(logic.GetRegionMap(0).Regions().size(), 1u);
  static AxMapLogic* current = nullptr;
  current = &logic;
  SetCurrentMapLogicSource(+[]() { return current; });
  const float goalX = float(C(30) + 5), goalY = float(C(10) - 5);
  PathEffect effect(float(C(10)), float(C(10)), goalX, goalY);
  SetCurrentMapLogicSource(&ArrowWorld::CurrentLogic);
  current = nullptr;

  const auto& points = effect.GetPoints();
  ASSERT_GT(points.size(), size_t(logic.GetWaypointLimit()));  // more than one batch
  EXPECT_EQ(points.front().x, float(C(10)));
  EXPECT_EQ(points.back().x, goalX);
  EXPECT_EQ(points.back().y, goalY);
  bool underTheWall = false;
  for (size_t i = 1; i < points.size(); ++i) {
    const int32_t x = AxMapLogic::CellOfWorld(int32_t(points[i].x)), y = AxMapLogic::CellOfWorld(int32_t(points[i].y));
    const int32_t px = AxMapLogic::CellOfWorld(int32_t(points[i - 1].x)), py = AxMapLogic::CellOfWorld(int32_t(points[i - 1].y));
    ASSERT_LE(std::abs(x - px) + std::abs(y - py), 1) << "a gap before point " << i;
    ASSERT_TRUE(logic.IsCellPassableInMode(0, x, y, 1)) << i;
    ASSERT_FLOAT_EQ(std::hypot(points[i].dx, points[i].dy), 1.0f) << i;
    underTheWall = underTheWall || (x == 20 && y == 127);
  }
  EXPECT_TRUE(underTheWall);

  // Under the wall the arrows show the points near the player only.
  PlayerAt(float(C(20)), float(C(127)));
  effect.Update();
  ASSERT_GT(effect.GetArrowCount(), 0u);
  for (size_t i = 0; i < points.size(); ++i) {
    const float d = std::hypot(points[i].x - float(C(20)), points[i].y - float(C(127)), points[i].z - kGround);
    EXPECT_EQ(effect.GetArrow(int32_t(i)) != nullptr, d <= PathEffect::kShowDistance) << i;
  }
}

TEST_F(PathArrows, PathContinuationsAreAppendedAndBounded) {
  Logic().route = {{0, 0}, {10, 0}};
  Logic().batches = {{{10, 0}, {20, 0}}, {{20, 0}, {30, 0}, {40, 0}}};
  PathEffect finite(0, 0, 40, 0);
  EXPECT_EQ(Logic().continuations, 3);  // two batches, then nothing left
  EXPECT_EQ(finite.GetPoints().size(), 7u);
  EXPECT_EQ(finite.GetPoints().back().x, 40.0f);

  // A map logic that always has more stops being asked after 64 continuations.
  Logic().continuations = 0;
  Logic().endless = true;
  Logic().batches = {{{10, 0}, {20, 0}}};
  PathEffect endless(0, 0, 20, 0);
  EXPECT_EQ(Logic().continuations, PathEffect::kMaxContinuations);
  EXPECT_EQ(endless.GetPoints().size(), 2u + 2u * PathEffect::kMaxContinuations);
}

}  // namespace
