/*
 * Checks how the scene camera is placed and which map logic counts as current as scenes, maps and
 * worlds come and go. The controller and the world state make themselves known while they exist,
 * so the tests use scopes and an early reset to end them and then look at what the free functions
 * return. When both have a logic the world's comes first, and the scene's returns once the world
 * is gone. Hooks, procedure index and message boxes outlive a single object, so the tests put them
 * back by hand.
 */
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameSource/ZQGameLib/session/CharacterSceneCamera.h"
#include "GameSource/ZQGameLib/session/EngineHooks.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/util/GeMapChunkHooks.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/NifEngineFixture.h"

namespace {

using CharacterSceneTest = niftest::NifEngineTest;

// Needs a vector of non-zero length, as zero would be divided by zero; each case below therefore
// keeps its two points apart.
GePoint3 Normalized(GePoint3 v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return GePoint3{v.x / n, v.y / n, v.z / n};
}

TEST_F(CharacterSceneTest, PlaceCameraPutsTheCameraAtThePositionFacingThePoint) {
  CharacterSceneCamera::Place(nullptr, GePoint3{1, 2, 3}, GePoint3{4, 5, 6});  // no camera: nothing happens
  NiCameraPtr camera = new NiCamera;
  // Placing needs no glide owner, so null is enough here.
  CharacterSceneCamera scene(camera, nullptr);
  EXPECT_EQ(scene.GetCamera(), camera.Get());

  const struct {
    GePoint3 position, lookAt;
  } cases[] = {
      {{10834.8203f, 16973.8203f, -3089.8169f}, {8837.8633f, 9788.2930f, -2509.5430f}},
      {{0, 0, 0}, {100, 0, 0}},
      {{5, -5, 50}, {-20, 30, 10}},
  };
  for (const auto& c : cases) {
    scene.Place(c.position, c.lookAt);
    const GePoint3 at = camera->GetWorldLocation();
    EXPECT_FLOAT_EQ(at.x, c.position.x);
    EXPECT_FLOAT_EQ(at.y, c.position.y);
    EXPECT_FLOAT_EQ(at.z, c.position.z);
    const GePoint3 want = Normalized(GePoint3{c.lookAt.x - c.position.x, c.lookAt.y - c.position.y, c.lookAt.z - c.position.z});
    const GePoint3 dir = camera->GetWorldDirection();
    EXPECT_NEAR(dir.x, want.x, 1e-5f);
    EXPECT_NEAR(dir.y, want.y, 1e-5f);
    EXPECT_NEAR(dir.z, want.z, 1e-5f);
    // World up stays up: the camera's up vector leans toward +z and is square to the view.
    const GePoint3 up = camera->GetWorldUpVector();
    EXPECT_GT(up.z, 0.0f);
    EXPECT_NEAR(up.x * dir.x + up.y * dir.y + up.z * dir.z, 0.0f, 1e-5f);
    // The world-to-camera matrix follows the placement.
    float x = 0, y = 0;
    // The point looked at must land in the middle of the view, 0.5 on both axes. A matrix left
    // over from the previous case would put it elsewhere.
    EXPECT_TRUE(camera->ProjectToScreen(c.lookAt, x, y));
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
  }
}

TEST_F(CharacterSceneTest, CurrentMapLogicIsTheCharacterScenesOutsideTheWorld) {
  EXPECT_EQ(GetCharacterSceneController(), nullptr);
  EXPECT_EQ(GetCurrentMapLogic(), nullptr);
  InstallMapChunkHooks();
  NotifyMapChunkLoaded(1, 1);  // no scene: ignored
  {
    // The scope ends the controller before the checks below, which expect both getters to return
    // null again.
    CharacterSceneController scene;
    EXPECT_EQ(GetCharacterSceneController(), &scene);
    EXPECT_EQ(GetCurrentMapLogic(), nullptr);  // no map loaded yet
    AxMapLogic* logic = scene.CreateMapLogicOnce();
    ASSERT_NE(logic, nullptr);
    // A second call returns the existing logic, so pointers taken earlier stay good.
    EXPECT_EQ(scene.CreateMapLogicOnce(), logic);
    EXPECT_EQ(GetCurrentMapLogic(), logic);
    NotifyMapChunkLoaded(2, 3);
    SetMapChunkEntitiesState(2, 3, 1);
    NotifyMapChunkReleased(2, 3);
    NotifyMapChunkReleased(2, 3);  // a chunk without entities: nothing
  }
  EXPECT_EQ(GetCharacterSceneController(), nullptr);
  EXPECT_EQ(GetCurrentMapLogic(), nullptr);
  // A release can come after the scene has ended and must cope with no logic being there.
  NotifyMapChunkReleased(2, 3);
  SetCurrentMapLogicGetter(nullptr);
}

}  // namespace

TEST_F(CharacterSceneTest, MapLoadsFeedTheSceneAndWorldMapLogicsAndTheWorldsComesFirst) {
  // Empties the list first, so the later check for no message boxes counts this test's own.
  platform::test::SetMessageBoxEcho(false);
  platform::test::ClearMessageBoxes();
  std::vector<uint8_t> cells(16 * 16, 0);
  // Cells lie row by row, so x 3, y 4 in a grid 16 wide is index 67; a non-zero cell is blocked.
  cells[3 + 4 * 16] = 1;
  // The grid holds a bare pointer into cells, which must outlive it and not be resized.
  const MapWalkGrid grid{cells.data(), 16, 100.0f};
  {
    CharacterSceneController scene;
    scene.OnSceneMapLoaded(grid, "select");
    AxMapLogic* sceneLogic = scene.GetMapLogic();
    ASSERT_NE(sceneLogic, nullptr);
    EXPECT_EQ(GetCurrentMapLogic(), sceneLogic);
    EXPECT_EQ(sceneLogic->GetGridWidth(), 16);
    EXPECT_FALSE(sceneLogic->IsCellPassable(0, 3, 4));
    // The logic files are read by LoadScene, not here.
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
    EXPECT_EQ(GetCurrentMapFolderName(), "select");

    OnMainMapLoaded(grid, "world");  // outside the world: nothing
    EXPECT_EQ(GetMainMapLogic(), nullptr);
    auto world = std::make_unique<MainWorldState>();
    OnMainMapLoaded(grid, "world");  // the main procedure not current: nothing
    EXPECT_EQ(GetMainMapLogic(), nullptr);
    // Both conditions are now met: a world exists and the main procedure, index 3, is current. The
    // two calls above each lacked at least one.
    SetCurProcedureIndex(3);
    OnMainMapLoaded(grid, "world");
    AxMapLogic* worldLogic = GetMainMapLogic();
    ASSERT_NE(worldLogic, nullptr);
    EXPECT_EQ(GetCurrentMapLogic(), worldLogic);
    OnMainMapLoaded(grid, "world2");
    EXPECT_EQ(GetMainMapLogic(), worldLogic);  // kept over map changes
    // No unit 5 was ever created, so its blocker has no owner for the sweep to find and is
    // dropped.
    worldLogic->SetUnitBlocker(5, 1, 8, 8, false);
    worldLogic->Update(5.5f);  // the sweep finds unit 5 gone
    EXPECT_TRUE(worldLogic->GetBlockers().empty());
    // Ending the world takes its logic along, and the scene's logic, alive all the while, becomes
    // the current one again.
    world.reset();
    SetCurProcedureIndex(-1);
    EXPECT_EQ(GetMainMapLogic(), nullptr);
    EXPECT_EQ(GetCurrentMapLogic(), sceneLogic);
  }
  EXPECT_EQ(GetCurrentMapLogic(), nullptr);
  platform::test::ClearMessageBoxes();
}
