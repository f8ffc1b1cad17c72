// The game camera drawn through the OpenGL backend: a square beside the player moves on the screen
// where the test projects it after a 40-pixel right drag turned the camera by 10 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/winuser.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/ScreenShotReader.h"

namespace {

constexpr float kGrey = 0.3f;

class GameCameraDrawTest : public actorload::ActorDrawTest {
protected:
  void TearDown() override {
    system.reset();
    for (GeActor* actor : actors) {
      if (scene && scene->GetSceneMap()) scene->GetSceneMap()->RemoveActor(actor);
      delete actor;
    }
    actors.clear();
    ActorDrawTest::TearDown();
  }
  // A loaded actor of a square of the half size and grey at the point.
  GeActor* Square(const char* file, float half, const GePoint3& at) {
    NiPointer<NiNode> root = new NiNode;
    root->SetName("Root");
    root->AttachChild(actortest::MakeSquare("Face", half, NiColor{kGrey, kGrey, kGrey}, false, 0));
    root->Update(0.0f, false);
    PutNif(std::string("Data\\Actor\\") + file, root);
    GeActor* actor = CreateNif(file, "", 0);
    if (!actor) return nullptr;
    for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
      actor->Update(0.0f);
      PumpLoader();
    }
    actor->SetPosition(at);
    actor->Update(0.0f);
    scene->GetSceneMap()->AddActor(actor);
    actors.push_back(actor);
    return actor;
  }
  const uint8_t* Pixel(const ScreenShot& shot, const GePoint3& point) {
    const uint8_t* p = At(shot, point);
    if (!p) ADD_FAILURE() << "off screen: " << point.x << "," << point.y;
    return p;
  }
  // The camera eases towards its view: two seconds of frames, then one drawn.
  void Frame(ScreenShot& shot) {
    for (int i = 0; i < 40; ++i) scene->Update(0.05f);
    ASSERT_TRUE(DrawFrame(shot));
  }

  std::vector<GeActor*> actors;
  std::unique_ptr<AxGameCamera> system;
};

TEST_F(GameCameraDrawTest, ARightDragOfFortyPixelsTurnsTheViewByTenDegrees) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  ASSERT_NE(LoadFlatTown(), nullptr);
  const GePoint3 centre{500.0f, 500.0f, 0.0f};
  GeActor* focus = Square("Focus.nif", 1.0f, centre);
  ASSERT_NE(focus, nullptr);
  // Beyond the player on the line of sight: a turn about the player moves it across the screen.
  const GePoint3 at{500.0f, 100.0f, 15.0f};
  GeActor* square = Square("Square.nif", 25.0f, GePoint3{at.x, at.y, 0.0f});
  ASSERT_NE(square, nullptr);
  scene->SetFocusActor(focus);
  GeSceneCameraImpl* camera = scene->GetSceneCamera();
  camera->SetYawDegrees(180.0f);
  system = std::make_unique<AxGameCamera>();
  system->OnEnterWorld();

  ScreenShot shot;
  Frame(shot);
  const uint8_t* p = Pixel(shot, at);
  ASSERT_NE(p, nullptr);
  ASSERT_FALSE(IsClear(p)) << "the square is drawn";

  // A right drag of 40 pixels at the start speed turns the camera by 10 degrees.
  float before[2] = {0, 0};
  ASSERT_TRUE(scene->ProjectToScreen(at, before[0], before[1]));
  const float yaw = camera->GetYawDegrees();
  ::SetCursorPos(320, 240);
  GeInputEvent press;
  press.kind = GE_INPUT_MOUSE_BUTTON;
  press.body.button = GeMouseButtonBody{0, GE_ACTION_DOWN, GE_BUTTON_RIGHT, 320, 240};
  system->OnInputEvent(press);
  system->Update(0.06f);
  ASSERT_TRUE(system->IsDragging());
  ::SetCursorPos(360, 240);
  GeInputEvent move;
  move.kind = GE_INPUT_MOUSE_MOVE;
  move.body.move = GeMouseMoveBody{0, 360, 240, 40, 0};
  system->OnInputEvent(move);
  EXPECT_NEAR(camera->GetYawDegrees(), yaw + 10.0f, 1e-3f);
  Frame(shot);
  EXPECT_NEAR(camera->GetYawDegrees(), yaw + 10.0f, 1e-3f) << "after the frames";
  float after[2] = {0, 0};
  ASSERT_TRUE(scene->ProjectToScreen(at, after[0], after[1]));
  EXPECT_GT(std::abs(after[0] - before[0]), 10.0f) << "the turn moves the square on the screen";
  p = Pixel(shot, at);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(IsClear(p)) << "the square is where its point projects now";
  const uint8_t* old = shot.At(int(before[0]), int(before[1]));
  EXPECT_TRUE(IsClear(old)) << "and no longer where it was";
  press.body.button.action = GE_ACTION_UP;
  system->OnInputEvent(press);
  EXPECT_FALSE(system->IsDragging());
}

}  // namespace
